#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/Texture2D.h"

namespace brindle {

// Encodes captured pictures as JPEG and writes them to their files on one
// worker thread, so that a shot does not hold up its frame. Jobs are handed
// over and results taken on the main thread, which does all the logging.
// A file only ever appears whole: it is written under a temporary name in
// its directory, then renamed. Destroying the writer drops the jobs not yet
// begun and waits for the one running, which then writes nothing.
class ScreenShotWriter {
public:
    struct Result {
        std::uint64_t job = 0;
        // The encoded picture; none when the encoder failed (see `failure`).
        std::optional<std::vector<std::uint8_t>> jpeg;
        // Why encoding or writing failed; none once the file is complete.
        std::optional<std::string> failure;
    };

    ScreenShotWriter() = default;
    ~ScreenShotWriter();
    ScreenShotWriter(const ScreenShotWriter&) = delete;
    ScreenShotWriter& operator=(const ScreenShotWriter&) = delete;

    // Queues the picture for `path`; the picture must not change meanwhile.
    // Answers the job's number, which Take hands back.
    std::uint64_t Submit(std::shared_ptr<const Texture2D> image, std::string path);
    // The job's result once it is done and every earlier job's result has
    // been taken or given up, so that shots are reported in the order they
    // were taken (each is taken once).
    std::optional<Result> Take(std::uint64_t job);
    // A job whose result will not be taken (its shot was stopped): the jobs
    // after it no longer wait for it.
    void GiveUp(std::uint64_t job);

    // Writes bytes to path whole, replacing what is there; the failure's
    // description (naming the path) when it cannot.
    static std::optional<std::string> WriteWhole(const std::filesystem::path& path,
                                                 std::span<const std::uint8_t> bytes);

private:
    struct Job {
        std::uint64_t number;
        std::shared_ptr<const Texture2D> image;
        std::string path;
    };

    void Work(std::stop_token stop);
    static Result Run(const Job& job, const std::stop_token& stop);

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::deque<Job> queue_;
    std::vector<Result> finished_;
    std::uint64_t lastJob_ = 0;
    std::set<std::uint64_t> open_;  // submitted, neither taken nor given up
    std::jthread worker_;  // last: stopped and joined before the state above goes
};

}  // namespace brindle
