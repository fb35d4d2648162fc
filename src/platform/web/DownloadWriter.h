#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace brindle {

// Writes download bodies to their part files on worker threads, so the main
// thread only hands over bytes: a worker creates the part (and the validator
// beside it), appends each piece, hashes the whole file as it grows, and at
// the end closes it and moves it into place, or keeps or removes it. Results
// come back to the main thread through TakeFinished(), with Descriptor()
// readable when there is something to take. Bytes handed over and not yet
// written are counted: over the cap, the transfers are to wait.
class DownloadWriter {
public:
    static constexpr std::size_t kMaxQueuedBytes = 8 << 20;

    struct Target {
        std::filesystem::path part;
        std::filesystem::path file;
        std::filesystem::path validator;
        // Written to `validator` before the part; none when empty.
        std::string validatorText;
        // Continue the kept part (hashing what it holds first) instead of starting it afresh.
        bool append = false;
        // The file (bytes, size, its name and any new folder above it) is on
        // the disk before it is reported written: flushed right after its
        // move into place, so nothing is left for a flush of the whole file
        // system. Otherwise only its write-back is started.
        bool durable = false;
    };
    struct Outcome {
        // The part was moved to the file's place.
        bool written = false;
        // The failure was on this device; `error` says what and where.
        bool writeFailed = false;
        std::string error;
        // Hex SHA-1 of the whole file, when written.
        std::string sha1;
    };
    using Done = std::function<void(Outcome)>;
    // One file being written; owned by its request and the writer's queue.
    class Stream;

    explicit DownloadWriter(unsigned threads, std::size_t maxQueuedBytes = kMaxQueuedBytes);
    ~DownloadWriter();
    DownloadWriter(const DownloadWriter&) = delete;
    DownloadWriter& operator=(const DownloadWriter&) = delete;

    // Main thread. Nothing touches the disk before the first Write or Close;
    // the workers start with the first stream.
    std::shared_ptr<Stream> Open(Target target);
    void Write(const std::shared_ptr<Stream>& stream, const char* data, std::size_t size);
    // The last call for a stream. On success the part becomes the file; otherwise
    // it is kept for a later attempt when `keepPart` and it was written cleanly.
    // `done` (may be empty) runs from TakeFinished.
    void Close(const std::shared_ptr<Stream>& stream, bool success, bool keepPart, Done done);
    // A write of this stream failed: further bytes are wasted.
    static bool Failed(const Stream& stream);

    std::size_t QueuedBytes() const { return queued_.load(std::memory_order_relaxed); }
    std::size_t MaxQueuedBytes() const { return maxQueued_; }
    // Over the cap: hand over nothing more. Descriptor() turns readable once
    // HasRoom() again, after a Full() answer.
    bool Full();
    // Wakes the idle workers that were handed work since the last call: the
    // main thread calls it once per pump, so a burst of pieces and files
    // costs one wake-up per worker, not one per piece or file. A busy worker
    // takes what was queued without one.
    void WakeWorkers();
    bool HasRoom() const { return QueuedBytes() <= maxQueued_ / 2; }
    // Closes whose results have not been taken yet.
    bool Busy() const { return pending_ > 0; }
    int Descriptor() const { return wake_; }
    // The completions of finished closes, to run on the main thread.
    std::vector<std::function<void()>> TakeFinished();
    // Finishes what is queued, ends the workers and forgets untaken results;
    // later calls run on the calling thread.
    void Stop();

private:
    struct Op {
        std::shared_ptr<Stream> stream;
        std::string data;
        bool close = false;
        bool success = false;
        bool keepPart = false;
        Done done;
    };
    struct Worker {
        std::mutex mutex;
        std::condition_variable_any wake;
        std::vector<Op> queue;
        bool idle = false;
        // Main thread only: work queued since the last WakeWorkers().
        bool unannounced = false;
        std::jthread thread;
    };

    Worker& WorkerFor(Stream& stream);
    // Queues a piece (joined to the last one of the same file when it can be) or a close.
    void Enqueue(Worker& worker, Op op, const char* data, std::size_t size);
    void Work(Worker& worker, std::stop_token stop);
    // Waits for work; false once stopped with the queue empty.
    static bool TakeBatch(Worker& worker, const std::stop_token& stop, std::vector<Op>& batch);
    void Run(Op& op);
    void Signal() const;

    unsigned threads_;
    std::size_t maxQueued_;
    std::atomic<std::size_t> queued_{0};
    std::atomic<bool> wantsRoom_{false};
    std::vector<std::unique_ptr<Worker>> workers_;
    std::size_t next_ = 0;
    bool stopped_ = false;
    // Main thread's count of closes with a completion still to run.
    std::size_t pending_ = 0;
    std::mutex finishedMutex_;
    std::vector<std::function<void()>> finished_;
    int wake_ = -1;
};

}  // namespace brindle
