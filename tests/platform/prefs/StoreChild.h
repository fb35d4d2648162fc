#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "platform/prefs/PrefsStore.h"

namespace brindle::test {

// A forked process that opens a PrefsStore on one file, runs a body that
// reports progress through a pipe, then idles until it is killed. The parent
// reads the reports and kills the child where it wants a crash.
class StoreChild {
public:
    using Report = std::function<void(std::int32_t)>;
    using Body = std::function<void(PrefsStore&, const Report&)>;

    StoreChild(const std::filesystem::path& file, const Body& body);
    ~StoreChild();
    StoreChild(const StoreChild&) = delete;
    StoreChild& operator=(const StoreChild&) = delete;

    // The next report, or nullopt when the child exits or stays silent too long.
    std::optional<std::int32_t> NextReport();
    // SIGKILL now; true when the child died of that signal (and not earlier).
    bool Kill();
    // After Kill: the reports written before it that were not read yet.
    std::vector<std::int32_t> RemainingReports();

private:
    pid_t pid_ = -1;
    int readFd_ = -1;
};

}  // namespace brindle::test
