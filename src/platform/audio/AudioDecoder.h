#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioSamples.h"

namespace brindle {

// Decodes sounds (AudioSamples::Decode, pure work) on one worker thread, so
// that a long file costs no frame its decoding: an 8 s Ogg Vorbis track took
// 20-30 ms. Jobs are handed over and results taken on the main thread, which
// makes the clip. Destroying the decoder drops the jobs not begun and waits
// for the one running.
class AudioDecoder {
public:
    struct Result {
        std::optional<AudioSamples> samples;
        std::string failure;  // why there are none
    };

    AudioDecoder() = default;
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

    // Queues the file's bytes; answers the job's number for Take.
    std::uint64_t Submit(std::vector<std::uint8_t> bytes, AudioType type, AudioSamples::Output output);
    // The job's result once it is decoded, once; none before.
    std::optional<Result> Take(std::uint64_t job);
    // A job whose result nobody will take: dropped, decoded or not.
    void Forget(std::uint64_t job);

private:
    struct Job {
        std::uint64_t number = 0;
        std::vector<std::uint8_t> bytes;
        AudioType type = AudioType::WAV;
        AudioSamples::Output output;
    };

    void Work(std::stop_token stop);
    static Result Run(const Job& job);

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::deque<Job> queue_;
    std::map<std::uint64_t, Result> finished_;
    std::set<std::uint64_t> forgotten_;  // running when forgotten: dropped when done
    std::uint64_t lastJob_ = 0;
    std::jthread worker_;  // last: stopped and joined before the state above goes
};

}  // namespace brindle
