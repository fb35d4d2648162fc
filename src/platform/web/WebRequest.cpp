/*
 * Turns a transfer's events into a body in memory or a part file that becomes the download. Send
 * comes first, as it sets the writer used for files; then the response head chooses through
 * BeginBody what AppendBody does with each piece, and Complete ends the transfer. A request in
 * memory finishes right there, a download only once the writer has settled its file and Written
 * runs. A non-empty refusal_ turns even a successful transfer into a ConnectionError.
 */
#include "platform/web/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/engine/TaskScheduler.h"
#include "platform/web/WebBackend.h"

namespace brindle {
namespace {

std::string UrlEncode(const std::string& text) {
    // A length of 0 makes curl measure the text itself, which still gives an empty result for an
    // empty string.
    char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    std::string result = escaped ? escaped : "";
    curl_free(escaped);
    return result;
}

bool IsHttp(const std::string& url) { return url.starts_with("http://") || url.starts_with("https://"); }

// The first byte of a Content-Range value ("bytes 100-199/200"); none when unreadable.
std::optional<std::uint64_t> RangeStart(std::string_view value) {
    constexpr std::string_view unit = "bytes ";
    if (!value.starts_with(unit)) return std::nullopt;
    value.remove_prefix(unit.size());
    std::uint64_t start = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), start);
    if (ec != std::errc{} || end == value.data() + value.size() || *end != '-') return std::nullopt;
    return start;
}

}  // namespace

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::shared_ptr<WebRequest>(new WebRequest("GET", std::move(url)));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body, std::string contentType) {
    auto request = std::shared_ptr<WebRequest>(new WebRequest("POST", std::move(url)));
    request->requestBody_ = std::move(body);
    request->SetHeader("Content-Type", std::move(contentType));
    return request;
}

std::shared_ptr<WebRequest> WebRequest::PostForm(std::string url, const Form& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        // A field with an empty name and value still leaves "=" behind, so the next one gets its
        // separator.
        if (!body.empty()) body += '&';
        body += UrlEncode(name) + "=" + UrlEncode(value);
    }
    return Post(std::move(url), std::move(body), "application/x-www-form-urlencoded");
}

std::string WebRequest::FileUrl(const std::filesystem::path& path) {
    const std::string absolute = std::filesystem::absolute(path).string();
    std::string url = "file://";
    // Each segment is escaped on its own; the separators stay.
    std::size_t start = 0;
    while (start <= absolute.size()) {
        std::size_t end = std::min(absolute.find('/', start), absolute.size());
        url += UrlEncode(absolute.substr(start, end - start));
        if (end < absolute.size()) url += '/';
        start = end + 1;
    }
    return url;
}

WebRequest::~WebRequest() {
    // With closing_ set, Complete has already made the stream's last call.
    if (part_ && !closing_) writer_->Close(part_, false, KeepsPart(), nullptr);
}

std::filesystem::path WebRequest::PartPath() const {
    std::filesystem::path part = downloadFile_;
    part += ".part";
    return part;
}

std::filesystem::path WebRequest::ValidatorPath() const {
    std::filesystem::path validator = downloadFile_;
    validator += ".part.validator";
    return validator;
}

void WebRequest::RemovePart() const {
    std::error_code ignored;
    std::filesystem::remove(PartPath(), ignored);
    std::filesystem::remove(ValidatorPath(), ignored);
}

void WebRequest::PrepareResume() {
    std::error_code ec;
    std::uint64_t kept = std::filesystem::file_size(PartPath(), ec);
    // No part, nothing to continue: a fresh download costs one look-up here.
    if (ec) return;
    std::ifstream in(ValidatorPath(), std::ios::binary);
    std::string validator;
    std::getline(in, validator);
    if (kept == 0 || validator.empty()) {
        RemovePart();
        return;
    }
    resumeFrom_ = kept;
    // With 1000 bytes kept this asks for "bytes=1000-". If-Range has the server send the whole
    // file with a 200 when the validator no longer matches, and BeginBody then starts afresh.
    SetHeader("Range", "bytes=" + std::to_string(kept) + "-");
    SetHeader("If-Range", validator);
}

void WebRequest::BeginBody(const ResponseHead& head) {
    if (downloadFile_.empty()) return;
    if (head.status == 206) {
        partMode_ = PartMode::Append;
        // Bytes from another offset would corrupt the file: with 100 kept, only a range starting
        // at 100 passes. An unreadable Content-Range compares unequal and is refused as well.
        if (resumeFrom_ == 0 || RangeStart(head.contentRange) != resumeFrom_) {
            refusal_ = "the server answered another range than asked: \"" + head.contentRange + "\"";
            discardPart_ = true;
        }
    } else if (head.status >= 200 && head.status < 300) {
        partMode_ = PartMode::Fresh;
        resumeFrom_ = 0;
        if (resumable_) KeepValidator(head);
    } else {
        // An error page is not the file; the kept part stays for a later attempt.
        partMode_ = PartMode::Ignore;
        // The server cannot serve a range from the kept length, so keeping the part would only
        // repeat the same request.
        if (head.status == 416) discardPart_ = true;
    }
}

void WebRequest::KeepValidator(const ResponseHead& head) {
    // A weak ETag may not guard a range.
    const std::string& validator = !head.etag.empty() && !head.etag.starts_with("W/") ? head.etag : head.lastModified;
    // With neither a strong ETag nor a Last-Modified date, a later attempt could not tell whether
    // the file changed, so a failed part is not kept.
    discardPart_ = validator.empty();
    // Written by the writer before the part.
    validator_ = validator;
}

bool WebRequest::AppendBody(const char* data, std::size_t size) {
    received_ += size;
    if (!refusal_.empty()) return false;
    // A continued file counts its kept part against the limit.
    std::uint64_t total = received_ + (partMode_ == PartMode::Append ? resumeFrom_ : 0);
    // Checked before the piece is stored: with a limit of 1000 and 600 bytes kept, the 401st
    // received byte is refused.
    if (maxBytes_ && total > *maxBytes_) {
        refusal_ = "the body is longer than " + std::to_string(*maxBytes_) + " bytes";
        discardPart_ = true;
        return false;
    }
    if (downloadFile_.empty()) {
        body_.append(data, size);
        return true;
    }
    // Dropped but accepted, so an error page does not look like a failed write.
    if (partMode_ == PartMode::Ignore) return true;
    const auto& part = Part();
    // The writer says why at the close.
    if (DownloadWriter::Failed(*part)) return false;
    writer_->Write(part, data, size);
    return true;
}

bool WebRequest::BodyMustWait() const {
    // Full() is asked last because it also wakes workers and requests a signal for when there is
    // room; only bodies bound for a file should cause that.
    return !downloadFile_.empty() && partMode_ != PartMode::Ignore && writer_ && writer_->Full();
}

const std::shared_ptr<DownloadWriter::Stream>& WebRequest::Part() {
    // Opened late, because the target depends on the mode BeginBody chose. A continued part
    // already has its validator beside it, so only a fresh one passes the text.
    if (!part_) {
        part_ = writer_->Open({PartPath(), downloadFile_, ValidatorPath(),
                               partMode_ == PartMode::Fresh ? validator_ : "", partMode_ == PartMode::Append,
                               durable_});
    }
    return part_;
}

void WebRequest::SetHeader(std::string name, std::string value) {
    for (auto& header : headers_) {
        if (header.first == name) {
            header.second = std::move(value);
            return;
        }
    }
    headers_.emplace_back(std::move(name), std::move(value));
}

WebRequest& WebRequest::Send() {
    if (!backend_) {
        // The range headers must be in place before the backend starts the transfer.
        if (resumable_ && !downloadFile_.empty() && IsHttp(url_)) PrepareResume();
        backend_ = &WebBackend::Current();
        writer_ = backend_->Writer();
        backend_->Start(shared_from_this());
    }
    return *this;
}

void WebRequest::Abort() {
    if (backend_ && !IsDone()) backend_->Abort(*this);
}

void WebRequest::Complete(WebResult result, long responseCode, std::string error) {
    // closing_ covers the time until the writer answers, so a second report cannot close the
    // stream twice.
    if (IsDone() || closing_) return;
    bool success = result == WebResult::Success && refusal_.empty();
    transferSucceeded_ = success;
    if (downloadFile_.empty()) {
        Finish(result, responseCode, std::move(error));
        return;
    }
    closing_ = true;
    // Those waiting for the transfer alone go on here, before the file is in place.
    RunAll(onTransferEnd_);
    // The writer holds the request until it has settled the file.
    writer_->Close(Part(), success, resumable_ && !discardPart_,
                   [self = shared_from_this(), result, responseCode, error = std::move(error)](
                       DownloadWriter::Outcome outcome) mutable {
                       self->Written(std::move(outcome), result, responseCode, std::move(error));
                   });
}

void WebRequest::Written(DownloadWriter::Outcome outcome, WebResult result, long responseCode, std::string error) {
    part_.reset();
    if (outcome.writeFailed) {
        writeFailed_ = true;
        // Stored as the refusal, the disk error replaces the transfer's own result in Finish.
        refusal_ = std::move(outcome.error);
    }
    sha1_ = std::move(outcome.sha1);
    Finish(result, responseCode, std::move(error));
}

void WebRequest::Finish(WebResult result, long responseCode, std::string error) {
    if (!refusal_.empty()) {
        result = WebResult::ConnectionError;
        error = refusal_;
    }
    result_ = result;
    responseCode_ = responseCode;
    error_ = std::move(error);
    // The results are set before the callbacks run, so they can read them. For a download, this
    // list holds only what was added while the file was being settled.
    RunAll(onTransferEnd_);
    RunAll(onComplete_);
}

void WebRequest::RunAll(std::vector<std::function<void()>>& callbacks) {
    std::vector<std::function<void()>> taken;
    // Taking the list first lets a callback add others without disturbing the loop, and each one
    // runs once.
    taken.swap(callbacks);
    for (auto& callback : taken) callback();
}

void WebRequest::OnComplete(std::function<void()> callback) {
    if (IsDone()) {
        callback();
        return;
    }
    onComplete_.push_back(std::move(callback));
}

void WebRequest::Awaiter::await_suspend(FrameTask::Handle handle) {
    TaskScheduler* scheduler = handle.promise().scheduler;
    TaskRef ref = handle.promise().ref;
    // Captures the scheduler and the task's ref, not the awaiter, so the callback does not depend
    // on the awaiter's lifetime.
    auto wake = [scheduler, ref] { scheduler->Wake(ref); };
    if (transferOnly) {
        request.onTransferEnd_.push_back(std::move(wake));
    } else {
        request.OnComplete(std::move(wake));
    }
}

}  // namespace brindle
