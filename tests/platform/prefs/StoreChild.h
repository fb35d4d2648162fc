#pragma once

#include <filesystem>
#include <functional>

#include "ChildProcess.h"
#include "platform/prefs/PrefsStore.h"

namespace brindle::test {

// A child process that opens a PrefsStore on one file, runs a body on it
// that reports progress, then idles with the store open until it is killed.
class StoreChild : public ChildProcess {
public:
    using Body = std::function<void(PrefsStore&, const Report&)>;

    StoreChild(const std::filesystem::path& file, const Body& body);
};

}  // namespace brindle::test
