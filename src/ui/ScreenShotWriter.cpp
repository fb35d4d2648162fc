#include "ui/ScreenShotWriter.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <system_error>

#include "platform/engine/NextJob.h"

namespace brindle {
namespace {

// Beside the file, so the rename stays on one file system; numbered, so a
// save on the main thread and the worker's never share one.
std::filesystem::path TemporaryName(const std::filesystem::path& path) {
    static std::atomic<std::uint64_t> counter{0};
    std::filesystem::path name = path;
    name += "." + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".part";
    return name;
}

std::string Failure(const std::filesystem::path& path, int error) {
    return "cannot write " + path.string() + ": " + std::strerror(error);
}

}  // namespace

ScreenShotWriter::~ScreenShotWriter() {
    worker_.request_stop();
    if (worker_.joinable()) worker_.join();
}

std::uint64_t ScreenShotWriter::Submit(std::shared_ptr<const Texture2D> image, std::string path) {
    std::uint64_t number;
    {
        std::lock_guard lock(mutex_);
        number = ++lastJob_;
        queue_.push_back({number, std::move(image), std::move(path)});
        open_.insert(number);
    }
    // Started on the first shot: most runs never take one.
    if (!worker_.joinable()) worker_ = std::jthread([this](std::stop_token stop) { Work(stop); });
    wake_.notify_one();
    return number;
}

std::optional<ScreenShotWriter::Result> ScreenShotWriter::Take(std::uint64_t job) {
    std::lock_guard lock(mutex_);
    // Both jobs can finish between two shots' polls in one frame.
    if (open_.empty() || *open_.begin() != job) return std::nullopt;
    for (auto it = finished_.begin(); it != finished_.end(); ++it) {
        if (it->job != job) continue;
        Result result = std::move(*it);
        finished_.erase(it);
        open_.erase(open_.begin());
        return result;
    }
    return std::nullopt;
}

void ScreenShotWriter::GiveUp(std::uint64_t job) {
    std::lock_guard lock(mutex_);
    open_.erase(job);
    std::erase_if(finished_, [job](const Result& result) { return result.job == job; });
}

void ScreenShotWriter::Work(std::stop_token stop) {
    while (std::optional<Job> job = NextJob(mutex_, wake_, queue_, stop)) {
        Result result = Run(*job, stop);
        // The picture goes here, on this thread, unless the shot still shows it.
        job->image.reset();
        std::lock_guard lock(mutex_);
        if (open_.contains(result.job)) finished_.push_back(std::move(result));
    }
}

ScreenShotWriter::Result ScreenShotWriter::Run(const Job& job, const std::stop_token& stop) {
    Result result{job.number, std::nullopt, std::nullopt};
    try {
        result.jpeg = job.image->EncodeToJPG();
    } catch (const std::exception& error) {
        result.failure = error.what();
        return result;
    }
    // Stopping: nobody is left to be told of the file, so none is made.
    if (stop.stop_requested()) {
        result.failure = "stopped before writing " + job.path;
        return result;
    }
    result.failure = WriteWhole(job.path, *result.jpeg);
    return result;
}

std::optional<std::string> ScreenShotWriter::WriteWhole(const std::filesystem::path& path,
                                                        std::span<const std::uint8_t> bytes) {
    const std::filesystem::path part = TemporaryName(path);
    std::FILE* file = std::fopen(part.c_str(), "wb");
    if (!file) return Failure(path, errno);
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    int error = errno;
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && std::rename(part.c_str(), path.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (written) return std::nullopt;
    std::error_code ignored;
    std::filesystem::remove(part, ignored);
    return Failure(path, error);
}

}  // namespace brindle
