#include "platform/web/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/engine/TaskScheduler.h"
#include "platform/web/WebBackend.h"

namespace brindle {
namespace {

std::string UrlEncode(const std::string& text) {
    char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    std::string result = escaped ? escaped : "";
    curl_free(escaped);
    return result;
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
    if (part_) {
        std::fclose(part_);
        std::error_code ignored;
        std::filesystem::remove(PartPath(), ignored);
    }
}

std::filesystem::path WebRequest::PartPath() const {
    std::filesystem::path part = downloadFile_;
    part += ".part";
    return part;
}

bool WebRequest::AppendBody(const char* data, std::size_t size) {
    received_ += size;
    if (maxBytes_ && received_ > *maxBytes_) {
        refusal_ = "the body is longer than " + std::to_string(*maxBytes_) + " bytes";
        return false;
    }
    if (downloadFile_.empty()) {
        body_.append(data, size);
        return true;
    }
    if (writeFailed_) return false;
    if (!part_ && !OpenPart()) return false;
    if (std::fwrite(data, 1, size, part_) != size) {
        FailWrite(PartPath(), errno);
        return false;
    }
    return true;
}

bool WebRequest::OpenPart() {
    std::error_code ec;
    std::filesystem::create_directories(downloadFile_.parent_path(), ec);
    if (ec) {
        FailWrite(downloadFile_.parent_path(), ec.value());
        return false;
    }
    part_ = std::fopen(PartPath().c_str(), "wb");
    if (!part_) FailWrite(PartPath(), errno);
    return part_ != nullptr;
}

void WebRequest::FailWrite(const std::filesystem::path& path, int error) {
    if (writeFailed_) return;
    writeFailed_ = true;
    refusal_ = "Cannot write " + path.string() + ": " + std::strerror(error);
}

std::string WebRequest::FinishDownload(bool success) {
    std::error_code ec;
    // An empty body never opened the part file.
    if (!part_ && success && !writeFailed_) OpenPart();
    if (part_ && std::fclose(part_) != 0) FailWrite(PartPath(), errno);
    part_ = nullptr;
    if (success && !writeFailed_) {
        std::filesystem::rename(PartPath(), downloadFile_, ec);
        if (!ec) return "";
        FailWrite(downloadFile_, ec.value());
    }
    std::filesystem::remove(PartPath(), ec);
    return writeFailed_ ? refusal_ : "";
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
        backend_ = &WebBackend::Current();
        backend_->Start(shared_from_this());
    }
    return *this;
}

void WebRequest::Abort() {
    if (backend_ && !IsDone()) backend_->Abort(*this);
}

void WebRequest::Complete(WebResult result, long responseCode, std::string error) {
    if (IsDone()) return;
    if (!downloadFile_.empty()) {
        std::string writeError = FinishDownload(result == WebResult::Success);
        if (!writeError.empty()) {
            result = WebResult::ConnectionError;
            error = std::move(writeError);
        }
    }
    if (!refusal_.empty()) {
        result = WebResult::ConnectionError;
        error = refusal_;
    }
    result_ = result;
    responseCode_ = responseCode;
    error_ = std::move(error);
    std::vector<std::function<void()>> callbacks;
    callbacks.swap(onComplete_);
    for (auto& callback : callbacks) callback();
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
    request.OnComplete([scheduler, ref] { scheduler->Wake(ref); });
}

}  // namespace brindle
