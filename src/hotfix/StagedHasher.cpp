#include "hotfix/StagedHasher.h"

#include <fcntl.h>
#include <unistd.h>

#include "hotfix/UtilsHash.h"
#include "platform/engine/NextJob.h"

namespace brindle {
namespace {

// A verified file is promoted by a rename alone, so its bytes must reach the
// disk before then: writing them back starts here, on a worker, while the
// download goes on, and the promotion's one flush of the file system then
// finds little left to do.
void StartWriteBack(const std::filesystem::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    ::close(fd);
}

}  // namespace

StagedHasher::StagedHasher(unsigned threads) {
    for (unsigned i = 0; i < std::max(1u, threads); ++i) {
        workers_.emplace_back([this](std::stop_token stop) { Work(stop); });
    }
}

StagedHasher::~StagedHasher() {
    for (auto& worker : workers_) worker.request_stop();
    wake_.notify_all();
    workers_.clear();
}

void StagedHasher::Submit(std::string key, std::filesystem::path file) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({std::move(key), std::move(file), generation_});
    }
    wake_.notify_one();
}

std::vector<StagedHasher::Result> StagedHasher::TakeFinished() {
    std::lock_guard lock(mutex_);
    std::vector<Result> results;
    results.swap(finished_);
    return results;
}

void StagedHasher::Cancel() {
    std::lock_guard lock(mutex_);
    ++generation_;
    queue_.clear();
    finished_.clear();
}

void StagedHasher::Work(std::stop_token stop) {
    while (std::optional<Job> job = NextJob(mutex_, wake_, queue_, stop)) {
        Result result{job->key, std::nullopt};
        try {
            result.hash = UtilsHash::GetHashCode(job->file);
            StartWriteBack(job->file);
        } catch (const std::exception&) {
            result.hash.reset();
        }
        std::lock_guard lock(mutex_);
        // A job that was running during Cancel() belongs to a forgotten pass.
        if (job->generation == generation_) finished_.push_back(std::move(result));
    }
}

}  // namespace brindle
