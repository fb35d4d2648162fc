#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/FrameTask.h"
#include "platform/web/DownloadWriter.h"

namespace brindle {

class WebBackend;

enum class WebResult { InProgress, Success, ConnectionError, ProtocolError };

// One HTTP(S) or file:// request. Made by the static factories, started by
// Send() on the running engine's web backend, and awaited in a FrameTask with
// `co_await *request`. The outcome classes are those callers test: Success,
// ConnectionError (no answer: refused, DNS, TLS, time-out, unreadable file)
// and ProtocolError (an HTTP status outside 2xx).
class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    using Form = std::vector<std::pair<std::string, std::string>>;

    static std::shared_ptr<WebRequest> Get(std::string url);
    static std::shared_ptr<WebRequest> Post(std::string url, std::string body, std::string contentType);
    // application/x-www-form-urlencoded body from the fields, in order.
    static std::shared_ptr<WebRequest> PostForm(std::string url, const Form& fields);
    // The file:// URL of a local path, made absolute and percent-encoded, so a
    // space, '#', '%' or '?' in a directory name stays part of the path.
    static std::string FileUrl(const std::filesystem::path& path);

    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    void SetHeader(std::string name, std::string value);
    // Seconds without completion before the request fails; 0 = no limit.
    void SetTimeout(double seconds) { timeout_ = seconds; }
    // Streams the body to a file instead of memory, so large downloads stay
    // off the heap: bytes go, through the backend's writer, to `path` +
    // ".part", which is renamed to `path` on success and removed otherwise;
    // a failed write fails the request. The request completes once the file
    // is in place (or the part settled). Text() and Bytes() stay empty. Set
    // before Send().
    void SetDownloadFile(std::filesystem::path path) { downloadFile_ = std::move(path); }
    const std::filesystem::path& DownloadFile() const { return downloadFile_; }
    // A download file that outlives a failed or interrupted transfer: the part
    // keeps what arrived, and the server's validator (a strong ETag, else
    // Last-Modified) is kept beside it in ValidatorPath(). The next request
    // for the file asks only for the rest (Range, guarded by If-Range) and
    // appends it; an answer of the whole file (200: no range support, or the
    // file changed) starts the part afresh. Set before Send().
    void SetResumable(bool resumable) { resumable_ = resumable; }
    // The download file is on the disk (bytes, size and name) when the request
    // succeeds, not only handed to the system. Set before Send().
    void SetDurable(bool durable) { durable_ = durable; }
    bool Durable() const { return durable_; }
    // Bytes of the file kept from earlier attempts that this transfer
    // continues after; 0 when it starts from the first byte.
    std::uint64_t ResumedFrom() const { return resumeFrom_; }
    std::filesystem::path PartPath() const;
    std::filesystem::path ValidatorPath() const;
    // The most body bytes accepted (none unless set); the first byte over
    // fails the request as a connection error. Set before Send().
    void SetMaxBytes(std::uint64_t bytes) { maxBytes_ = bytes; }
    std::optional<std::uint64_t> MaxBytes() const { return maxBytes_; }

    // Starts the request; returns *this so it can be awaited directly.
    WebRequest& Send();
    void Abort();

    const std::string& Url() const { return url_; }
    const std::string& Method() const { return method_; }
    const std::string& RequestBody() const { return requestBody_; }
    const std::vector<std::pair<std::string, std::string>>& Headers() const { return headers_; }
    double Timeout() const { return timeout_; }

    bool IsDone() const { return result_ != WebResult::InProgress; }
    WebResult Result() const { return result_; }
    long ResponseCode() const { return responseCode_; }
    const std::string& Text() const { return body_; }
    // The body, moved out (Text() is empty afterwards): a large document is not copied.
    std::string TakeText() { return std::move(body_); }
    std::span<const std::uint8_t> Bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(body_.data()), body_.size()};
    }
    // Empty on success; otherwise what went wrong, as the transport said it.
    const std::string& Error() const { return error_; }
    std::uint64_t BytesReceived() const { return received_; }
    // The failure was on this device (the download file could not be
    // written), not on the network or the server.
    bool LocalWriteFailed() const { return writeFailed_; }
    // The hex SHA-1 of the downloaded file (kept part included), computed as
    // its bytes were written; empty unless the download succeeded.
    const std::string& Sha1() const { return sha1_; }

    // Backend side: the head of each final (not 1xx) response, before its body.
    struct ResponseHead {
        long status = 0;
        std::string etag;
        std::string lastModified;
        std::string contentRange;
    };
    void BeginBody(const ResponseHead& head);
    // Backend side: body arrives in pieces, then exactly one Complete. False
    // when the piece is refused (over the size limit, or not writable): the
    // transfer is to be stopped, and Complete then reports why.
    bool AppendBody(const char* data, std::size_t size);
    // Backend side: the writer holds more unwritten body than it may, so the
    // transfer is to wait, without taking the piece it was offered, until
    // the writer has room again.
    bool BodyMustWait() const;
    void Complete(WebResult result, long responseCode, std::string error);

    // Runs when the request completes (on the main thread, from the backend's pump).
    void OnComplete(std::function<void()> callback);

    // The transfer itself is over: every body byte arrived and was handed
    // on, while a download file may still be being written. A caller that
    // bounds the transfers in flight can start the next one now.
    bool TransferEnded() const { return closing_ || IsDone(); }
    // The transfer brought the whole body; the request may still fail if its
    // file cannot be written.
    bool TransferSucceeded() const { return TransferEnded() && transferSucceeded_; }

    struct Awaiter {
        WebRequest& request;
        bool transferOnly = false;
        bool await_ready() const noexcept { return transferOnly ? request.TransferEnded() : request.IsDone(); }
        void await_suspend(FrameTask::Handle handle);
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() { return Awaiter{*this}; }
    // `co_await request.Transfer()` resumes once TransferEnded().
    Awaiter Transfer() { return Awaiter{*this, true}; }

private:
    WebRequest(std::string method, std::string url) : method_(std::move(method)), url_(std::move(url)) {}
    // Where the body of the answer goes: a fresh part, the end of the kept
    // one, or nowhere (an error page).
    enum class PartMode { Fresh, Append, Ignore };

    // Asks for the rest of a kept part, or drops a part that cannot be continued.
    void PrepareResume();
    void KeepValidator(const ResponseHead& head);
    // A failed resumable transfer leaves its part for the next attempt.
    bool KeepsPart() const { return resumable_ && !writeFailed_ && !discardPart_; }
    void RemovePart() const;
    // The writer's stream of the part file, made when first needed.
    const std::shared_ptr<DownloadWriter::Stream>& Part();
    // The writer is done with the file: the request completes.
    void Written(DownloadWriter::Outcome outcome, WebResult result, long responseCode, std::string error);
    void Finish(WebResult result, long responseCode, std::string error);
    static void RunAll(std::vector<std::function<void()>>& callbacks);

    std::string method_;
    std::string url_;
    std::string requestBody_;
    std::vector<std::pair<std::string, std::string>> headers_;
    double timeout_ = 0;
    WebBackend* backend_ = nullptr;

    WebResult result_ = WebResult::InProgress;
    long responseCode_ = 0;
    std::string body_;
    std::uint64_t received_ = 0;
    std::optional<std::uint64_t> maxBytes_;
    // Why the body was refused, reported by Complete instead of the transport's text.
    std::string refusal_;
    std::filesystem::path downloadFile_;
    bool resumable_ = false;
    bool durable_ = false;
    std::uint64_t resumeFrom_ = 0;
    PartMode partMode_ = PartMode::Fresh;
    bool discardPart_ = false;
    // Kept beside a fresh part of a resumable download.
    std::string validator_;
    std::shared_ptr<DownloadWriter> writer_;
    std::shared_ptr<DownloadWriter::Stream> part_;
    // Complete came; the writer is closing the file.
    bool closing_ = false;
    bool transferSucceeded_ = false;
    bool writeFailed_ = false;
    std::string sha1_;
    std::string error_;
    std::vector<std::function<void()>> onComplete_;
    std::vector<std::function<void()>> onTransferEnd_;
};

}  // namespace brindle
