#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/engine/FrameTask.h"

namespace brindle {

// Fetches one live content file again after a reader found that its bytes are
// not the ones the live manifest names (changed on this device after the
// update): downloaded into the staging folder (hashed as it is written),
// compared with the live manifest's entry and renamed over the damaged file
// on a worker thread.
// The live manifest is left as it is: the file is brought back to what it
// already names. A transfer that fails is tried again after a growing wait,
// a few times at most; bytes that do not match are not fetched again.
class ContentRepair {
public:
    using Done = std::function<void(const std::string& error)>;

    struct Source {
        std::string url;
        std::uint64_t maxBytes = 0;
        // The whole transfer's deadline.
        double seconds = 0;
    };

    static constexpr int kAttempts = 3;

    // Run on the updater's object once its update has completed (the staging
    // folder is free). `done` is called once: "" when the file is whole again,
    // else why not.
    static FrameTask Fetch(std::string key, Source source, std::filesystem::path live,
                           std::filesystem::path staging, Done done);

private:
    // The worker's part: "" once the staged file, whose hash is `actual`, has
    // the expected one and is live, else why not (the staged file is removed
    // either way).
    static std::string Install(const std::string& key, const std::string& expected, const std::string& actual,
                               const std::filesystem::path& live,
                               const std::filesystem::path& staging);
};

}  // namespace brindle
