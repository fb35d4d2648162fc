#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace brindle {

// Hashes content files on worker threads so that checking a few hundred
// megabytes never holds up a frame, and starts writing each back to the disk. Jobs are submitted and results taken on
// the main thread; Cancel() forgets every job submitted so far.
class StagedHasher {
public:
    struct Result {
        std::string key;
        // The file's SHA-1 ("" when it does not exist); none when reading failed.
        std::optional<std::string> hash;
    };

    explicit StagedHasher(unsigned threads);
    ~StagedHasher();
    StagedHasher(const StagedHasher&) = delete;
    StagedHasher& operator=(const StagedHasher&) = delete;

    void Submit(std::string key, std::filesystem::path file);
    std::vector<Result> TakeFinished();
    void Cancel();

private:
    struct Job {
        std::string key;
        std::filesystem::path file;
        std::uint64_t generation;
    };

    void Work(std::stop_token stop);

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::deque<Job> queue_;
    std::vector<Result> finished_;
    std::uint64_t generation_ = 0;
    std::vector<std::jthread> workers_;
};

}  // namespace brindle
