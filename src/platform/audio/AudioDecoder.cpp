/*
 * Passes jobs from a queue through a worker thread to a map of results keyed by job number. One
 * mutex guards the queue, the results and the forgotten numbers, but is not held while a sound is
 * decoded, so the main thread can submit and poll meanwhile. A finished result stays in the map
 * until it is taken or forgotten.
 */
#include "platform/audio/AudioDecoder.h"

#include <SDL.h>

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "platform/engine/NextJob.h"

namespace brindle {

AudioDecoder::~AudioDecoder() {
    worker_.request_stop();
    // The thread exists only once a job was submitted, and joining one that never started would
    // throw.
    if (worker_.joinable()) worker_.join();
}

std::uint64_t AudioDecoder::Submit(std::vector<std::uint8_t> bytes, AudioType type, AudioSamples::Output output) {
    std::uint64_t number;
    {
        std::lock_guard lock(mutex_);
        // Numbers start at 1, so 0 is never a job.
        number = ++lastJob_;
        queue_.push_back({number, std::move(bytes), type, output});
    }
    // Started with the first sound: a run may never load one.
    if (!worker_.joinable()) worker_ = std::jthread([this](std::stop_token stop) { Work(stop); });
    wake_.notify_one();
    return number;
}

std::optional<AudioDecoder::Result> AudioDecoder::Take(std::uint64_t job) {
    std::lock_guard lock(mutex_);
    auto found = finished_.find(job);
    if (found == finished_.end()) return std::nullopt;
    Result result = std::move(found->second);
    finished_.erase(found);
    return result;
}

void AudioDecoder::Forget(std::uint64_t job) {
    std::lock_guard lock(mutex_);
    const auto queued = std::ranges::find(queue_, job, &Job::number);
    if (queued != queue_.end()) {
        queue_.erase(queued);
    } else if (finished_.erase(job) == 0) {
        // Neither queued nor finished means the worker has it now; Work sees the number and drops
        // the result.
        forgotten_.insert(job);
    }
}

void AudioDecoder::Work(std::stop_token stop) {
    // SDL keeps per-thread state (its error text) that only this thread can free.
    struct SdlThreadState {
        ~SdlThreadState() { SDL_TLSCleanup(); }
    } sdlState;
    while (std::optional<Job> job = NextJob(mutex_, wake_, queue_, stop)) {
        Result result = Run(*job);
        std::lock_guard lock(mutex_);
        // Under the same lock as Forget, so a job cannot be forgotten between this check and the
        // storing of its result.
        if (forgotten_.erase(job->number) == 0) finished_.emplace(job->number, std::move(result));
    }
}

AudioDecoder::Result AudioDecoder::Run(const Job& job) {
    // An exception leaving the worker thread would end the process, so it travels to the main
    // thread as text.
    try {
        return {AudioSamples::Decode(job.bytes, job.type, job.output), ""};
    } catch (const std::exception& error) {
        return {std::nullopt, error.what()};
    }
}

}  // namespace brindle
