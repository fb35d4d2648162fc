#include "platform/web/DownloadWriter.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace brindle {
namespace {

namespace fs = std::filesystem;

// Pieces of one file queued back to back are joined up to this size, so a
// busy worker takes many small pieces in one write.
constexpr std::size_t kJoinBytes = 1 << 20;
constexpr std::size_t kReadBytes = 256 << 10;
constexpr std::uint64_t kWriteBackBytes = 8 << 20;

struct DigestFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t wrote = ::write(fd, data, size);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        data += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
    return true;
}

}  // namespace

// Worker side of one file; only `failed` is read by the main thread.
class DownloadWriter::Stream {
public:
    Stream(Target target, std::size_t worker) : target_(std::move(target)), worker_(worker) {}
    ~Stream() {
        if (fd_ >= 0) ::close(fd_);
    }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    std::size_t WorkerIndex() const { return worker_; }
    bool Failed() const { return failed_.load(std::memory_order_acquire); }
    void Append(const char* data, std::size_t size);
    Outcome Finish(bool success, bool keepPart);

private:
    void Open();
    void WriteValidator();
    // Hashes what a continued part already holds.
    void HashKept();
    void Fail(const fs::path& path, int error);
    // Moves the complete part into place (flushed when durable); false, with
    // the failure recorded, when that failed.
    bool Place();
    void CloseFile();
    void RemovePart() const;
    std::string Digest() const;

    Target target_;
    std::size_t worker_;
    std::atomic<bool> failed_{false};
    std::string error_;
    bool opened_ = false;
    // Bytes this stream appended, and how many of them are being written back.
    std::uint64_t written_ = 0;
    std::uint64_t writtenBack_ = 0;
    bool validatorMissing_ = false;
    int fd_ = -1;
    std::unique_ptr<EVP_MD_CTX, DigestFree> digest_{EVP_MD_CTX_new()};
};

void DownloadWriter::Stream::Fail(const fs::path& path, int error) {
    if (Failed()) return;
    error_ = "Cannot write " + path.string() + ": " + std::strerror(error);
    failed_.store(true, std::memory_order_release);
}

void DownloadWriter::Stream::Open() {
    if (opened_) return;
    opened_ = true;
    if (!digest_ || EVP_DigestInit_ex(digest_.get(), EVP_sha1(), nullptr) != 1) {
        Fail(target_.part, ENOMEM);
        return;
    }
    std::error_code ec;
    fs::create_directories(target_.file.parent_path(), ec);
    if (ec) {
        Fail(target_.file.parent_path(), ec.value());
        return;
    }
    if (!target_.validatorText.empty()) WriteValidator();
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (target_.append ? O_APPEND : O_TRUNC);
    if (target_.append) flags = (flags & ~O_WRONLY) | O_RDWR;
    fd_ = ::open(target_.part.c_str(), flags, 0644);
    if (fd_ < 0) {
        Fail(target_.part, errno);
        return;
    }
    if (target_.append) HashKept();
}

void DownloadWriter::Stream::WriteValidator() {
    int fd = ::open(target_.validator.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::string line = target_.validatorText + '\n';
    bool written = fd >= 0 && WriteAll(fd, line.data(), line.size());
    if (fd >= 0 && ::close(fd) != 0) written = false;
    // Without its validator a part is never continued, so it is not kept either.
    validatorMissing_ = !written;
}

void DownloadWriter::Stream::HashKept() {
    auto buffer = std::make_unique_for_overwrite<char[]>(kReadBytes);
    for (off_t at = 0;;) {
        ssize_t got = ::pread(fd_, buffer.get(), kReadBytes, at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            Fail(target_.part, errno);
            return;
        }
        if (got == 0) {
            // The kept bytes are written back by now or soon; what is appended follows them.
            written_ = writtenBack_ = static_cast<std::uint64_t>(at);
            return;
        }
        EVP_DigestUpdate(digest_.get(), buffer.get(), static_cast<std::size_t>(got));
        at += got;
    }
}

void DownloadWriter::Stream::Append(const char* data, std::size_t size) {
    Open();
    if (Failed()) return;
    EVP_DigestUpdate(digest_.get(), data, size);
    if (!WriteAll(fd_, data, size)) {
        Fail(target_.part, errno);
        return;
    }
    written_ += size;
    // A large file's bytes go to the disk while the rest arrives, so its
    // flush at the end waits for its last stretch only.
    if (written_ - writtenBack_ >= kWriteBackBytes) {
        ::sync_file_range(fd_, static_cast<off_t>(writtenBack_), static_cast<off_t>(written_ - writtenBack_),
                          SYNC_FILE_RANGE_WRITE);
        writtenBack_ = written_;
    }
}

DownloadWriter::Outcome DownloadWriter::Stream::Finish(bool success, bool keepPart) {
    // An empty body never wrote a piece, yet makes an (empty) file.
    if (success) Open();
    Outcome outcome;
    if (success && !Failed() && Place()) {
        std::error_code ec;
        fs::remove(target_.validator, ec);
        outcome.written = true;
        outcome.sha1 = Digest();
        return outcome;
    }
    CloseFile();
    if (!keepPart || Failed() || validatorMissing_) RemovePart();
    outcome.writeFailed = Failed();
    outcome.error = error_;
    return outcome;
}

bool DownloadWriter::Stream::Place() {
    // The file is promoted by a rename alone, so its bytes must reach the
    // disk before then: writing them back starts now, and the promotion's
    // flush finds little left to do.
    if (!target_.durable) ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
    std::error_code ec;
    fs::rename(target_.part, target_.file, ec);
    if (ec) {
        Fail(target_.file, ec.value());
        return false;
    }
    // Flushed after the move, so the flush also writes the folder's entry
    // under the file's final name.
    if (target_.durable && ::fdatasync(fd_) != 0) Fail(target_.file, errno);
    CloseFile();
    if (!Failed()) return true;
    // Not known to be on the disk: not reported as a file either.
    fs::remove(target_.file, ec);
    return false;
}

void DownloadWriter::Stream::CloseFile() {
    if (fd_ < 0) return;
    if (::close(fd_) != 0) Fail(target_.part, errno);
    fd_ = -1;
}

void DownloadWriter::Stream::RemovePart() const {
    std::error_code ignored;
    fs::remove(target_.part, ignored);
    fs::remove(target_.validator, ignored);
}

std::string DownloadWriter::Stream::Digest() const {
    static constexpr char kDigits[] = "0123456789abcdef";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(digest_.get(), digest, &length);
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kDigits[digest[i] >> 4];
        hex += kDigits[digest[i] & 0xf];
    }
    return hex;
}

bool DownloadWriter::Failed(const Stream& stream) { return stream.Failed(); }

DownloadWriter::DownloadWriter(unsigned threads, std::size_t maxQueuedBytes)
    : threads_(std::max(1u, threads)), maxQueued_(maxQueuedBytes) {
    wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
}

DownloadWriter::~DownloadWriter() {
    Stop();
    ::close(wake_);
}

std::shared_ptr<DownloadWriter::Stream> DownloadWriter::Open(Target target) {
    return std::make_shared<Stream>(std::move(target), next_++ % threads_);
}

DownloadWriter::Worker& DownloadWriter::WorkerFor(Stream& stream) {
    while (workers_.size() < threads_) {
        Worker& worker = *workers_.emplace_back(std::make_unique<Worker>());
        worker.thread = std::jthread([this, &worker](std::stop_token stop) { Work(worker, stop); });
    }
    return *workers_[stream.WorkerIndex()];
}

void DownloadWriter::Write(const std::shared_ptr<Stream>& stream, const char* data, std::size_t size) {
    if (stopped_) {
        stream->Append(data, size);
        return;
    }
    queued_ += size;
    Enqueue(WorkerFor(*stream), Op{stream, {}, false, false, false, nullptr}, data, size);
}

void DownloadWriter::Close(const std::shared_ptr<Stream>& stream, bool success, bool keepPart, Done done) {
    if (stopped_) {
        // Nothing takes results any more: the file is settled here and now.
        stream->Finish(success, keepPart);
        return;
    }
    if (done) ++pending_;
    Enqueue(WorkerFor(*stream), Op{stream, {}, true, success, keepPart, std::move(done)}, nullptr, 0);
}

void DownloadWriter::Enqueue(Worker& worker, Op op, const char* data, std::size_t size) {
    std::lock_guard lock(worker.mutex);
    worker.unannounced = true;
    Op* last = worker.queue.empty() ? nullptr : &worker.queue.back();
    if (!op.close && last && !last->close && last->stream == op.stream && last->data.size() + size <= kJoinBytes) {
        last->data.append(data, size);
        return;
    }
    if (!op.close) op.data.assign(data, size);
    worker.queue.push_back(std::move(op));
}

void DownloadWriter::WakeWorkers() {
    for (auto& worker : workers_) {
        if (!std::exchange(worker->unannounced, false)) continue;
        bool idle = false;
        {
            std::lock_guard lock(worker->mutex);
            idle = std::exchange(worker->idle, false);
        }
        if (idle) worker->wake.notify_one();
    }
}

bool DownloadWriter::Full() {
    if (QueuedBytes() <= maxQueued_) return false;
    WakeWorkers();
    wantsRoom_.store(true);
    // The workers may have drained the queue before they could see the flag.
    return !HasRoom();
}

void DownloadWriter::Signal() const {
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t ignored = ::write(wake_, &one, sizeof one);
}

void DownloadWriter::Work(Worker& worker, std::stop_token stop) {
    std::vector<Op> batch;
    while (TakeBatch(worker, stop, batch)) {
        for (Op& op : batch) Run(op);
        batch.clear();
    }
}

bool DownloadWriter::TakeBatch(Worker& worker, const std::stop_token& stop, std::vector<Op>& batch) {
    std::unique_lock lock(worker.mutex);
    // Only the waker clears `idle`: a wake-up that finds the queue already
    // taken leaves the worker waiting with `idle` set again, so it is woken
    // for the next work.
    while (worker.queue.empty()) {
        // Stopped with everything written.
        if (stop.stop_requested()) return false;
        worker.idle = true;
        worker.wake.wait(lock, stop, [&] { return !worker.idle; });
    }
    worker.idle = false;
    batch.swap(worker.queue);
    return true;
}

void DownloadWriter::Run(Op& op) {
    if (!op.close) {
        op.stream->Append(op.data.data(), op.data.size());
        std::size_t size = op.data.size();
        // Freed now, not with the rest of the batch: the main thread already counts it as room.
        std::string().swap(op.data);
        std::size_t left = queued_ -= size;
        if (left <= maxQueued_ / 2 && wantsRoom_.exchange(false)) Signal();
        return;
    }
    Outcome outcome = op.stream->Finish(op.success, op.keepPart);
    if (!op.done) return;
    bool first = false;
    {
        std::lock_guard lock(finishedMutex_);
        first = finished_.empty();
        finished_.push_back([done = std::move(op.done), outcome = std::move(outcome)] { done(outcome); });
    }
    if (first) Signal();
}

std::vector<std::function<void()>> DownloadWriter::TakeFinished() {
    std::uint64_t count = 0;
    [[maybe_unused]] ssize_t ignored = ::read(wake_, &count, sizeof count);
    std::vector<std::function<void()>> finished;
    {
        std::lock_guard lock(finishedMutex_);
        finished.swap(finished_);
    }
    pending_ -= std::min(pending_, finished.size());
    return finished;
}

void DownloadWriter::Stop() {
    if (stopped_) return;
    stopped_ = true;
    for (auto& worker : workers_) worker->thread.request_stop();
    workers_.clear();
    std::vector<std::function<void()>> forgotten;
    {
        std::lock_guard lock(finishedMutex_);
        forgotten.swap(finished_);
    }
    pending_ = 0;
}

}  // namespace brindle
