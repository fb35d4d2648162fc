/*
 * Runs web requests over libcurl's multi interface. Start turns a request into an easy handle and
 * enters it in transfers_, which owns the transfer; Pump then drives the handles, and curl calls
 * OnHeader and OnBody with the Transfer as their user pointer. Finish or Abort takes the entry
 * out, frees the handle and completes the request. A transfer whose body must wait is paused until
 * the writer has room. Between pumps, a caller can poll on what AddWaitDescriptors gathers.
 */
#include "platform/web/CurlWebBackend.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>
#include <string_view>

#include "platform/log/Log.h"
#include "platform/web/WebRequest.h"

namespace brindle {
namespace {

// Header names ignore case, and HTTP/2 sends them in lower case. Passing both ends makes names of
// different length unequal, so a prefix does not match.
bool SameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Returns a view into the caller's buffer, so OnHeader copies the value into a string before curl
// reuses that memory.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
    return text;
}

// "HTTP/1.1 206 Partial Content" or "HTTP/2 200": the code after the first space.
long StatusOf(std::string_view line) {
    auto space = line.find(' ');
    if (space == std::string_view::npos) return 0;
    // from_chars stops at the first non-digit, and status stays 0 when no number follows the
    // space.
    long status = 0;
    std::from_chars(line.data() + space + 1, line.data() + line.size(), status);
    return status;
}

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

}  // namespace

// stallSeconds is raised to at least 1 because curl takes a low-speed time of 0 as no stall check
// at all.
CurlWebBackend::CurlWebBackend(std::string caFile, long stallSeconds, bool http2, std::size_t maxQueuedBodyBytes)
    : WebBackend(maxQueuedBodyBytes),
      caFile_(std::move(caFile)), stallSeconds_(std::max(1L, stallSeconds)), http2_(http2) {
    // A function-local static: curl's global setup runs once, before the first multi handle,
    // however many backends are made.
    static CurlGlobal global;
    multi_ = curl_multi_init();
    if (!multi_) throw std::runtime_error("curl_multi_init failed");
    curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS, kMaxConnections);
    curl_multi_setopt(multi_, CURLMOPT_PIPELINING, http2_ ? CURLPIPE_MULTIPLEX : CURLPIPE_NOTHING);
}

CurlWebBackend::~CurlWebBackend() {
    for (auto& [easy, transfer] : transfers_) {
        curl_multi_remove_handle(multi_, easy);
        curl_easy_cleanup(easy);
        // curl does not copy the header list, so it is freed only after the handle that points to
        // it.
        curl_slist_free_all(transfer->headers);
    }
    curl_multi_cleanup(multi_);
}

std::size_t CurlWebBackend::OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    // Asked before any byte is taken, because curl delivers the whole piece again after a pause
    // and a part already stored would arrive twice.
    if (transfer.request->BodyMustWait()) {
        // curl offers the same piece again once the transfer is resumed.
        transfer.paused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    // A short count makes curl end the transfer.
    return transfer.request->AppendBody(data, size * count) ? size * count : 0;
}

std::size_t CurlWebBackend::OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    std::string_view line(data, size * count);
    WebRequest::ResponseHead& head = transfer.head;
    if (line.starts_with("HTTP/")) {
        // Each response in a redirect chain opens with its own status line. Starting afresh keeps
        // an ETag from an earlier answer out of the last one's head.
        head = WebRequest::ResponseHead{};
        head.status = StatusOf(line);
    } else if (Trim(line).empty()) {
        // Interim 1xx responses end in a blank line too, but the real answer is still to come, so
        // they do not begin the body.
        if (head.status >= 200) transfer.request->BeginBody(head);
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
        // Split at the first colon only, so the time in a Last-Modified value stays whole.
        std::string_view name = line.substr(0, colon);
        std::string value(Trim(line.substr(colon + 1)));
        if (SameName(name, "ETag")) head.etag = std::move(value);
        if (SameName(name, "Last-Modified")) head.lastModified = std::move(value);
        if (SameName(name, "Content-Range")) head.contentRange = std::move(value);
    }
    return size * count;
}

// curl copies the URL string but keeps bare pointers to the transfer, its error buffer, the header
// list and the POST body. All of these must stay in place until the easy handle is cleaned up.
CURL* CurlWebBackend::MakeEasy(Transfer& transfer) {
    WebRequest& request = *transfer.request;
    CURL* easy = curl_easy_init();
    if (!easy) throw std::runtime_error("curl_easy_init failed");
    curl_easy_setopt(easy, CURLOPT_URL, request.Url().c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.error);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &CurlWebBackend::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    // A redirect may never leave TLS: an https answer pointing at http:// fails.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    // A peer that goes quiet mid-transfer fails it instead of holding it for ever.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, stallSeconds_);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, 10000L);
    // h2 where the server's ALPN offers it (HTTPS only); plain HTTP stays 1.1.
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, http2_ ? CURL_HTTP_VERSION_2TLS : CURL_HTTP_VERSION_1_1);
    // Lets a request wait for a connection being set up to the same host and share it, rather than
    // open another at once.
    curl_easy_setopt(easy, CURLOPT_PIPEWAIT, http2_ ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile_.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, caFile_.c_str());
    // A Timeout() of 30 becomes 30000 ms; zero or less sets no overall limit, leaving the connect
    // and stall limits.
    if (request.Timeout() > 0) {
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request.Timeout() * 1000));
    }
    if (request.Method() == "POST") {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // The explicit size lets the body hold zero bytes; without it curl would measure the body
        // as a C string.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.RequestBody().size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.RequestBody().data());
    }
    for (const auto& [name, value] : request.Headers()) {
        transfer.headers = curl_slist_append(transfer.headers, (name + ": " + value).c_str());
    }
    // An empty Expect avoids a round trip before every POST body.
    transfer.headers = curl_slist_append(transfer.headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
    return easy;
}

void CurlWebBackend::Start(std::shared_ptr<WebRequest> request) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    CURL* easy = MakeEasy(*transfer);
    // Moving the unique_ptr leaves the Transfer at its address, so the pointers MakeEasy gave curl
    // stay valid.
    transfers_.emplace(easy, std::move(transfer));
    curl_multi_add_handle(multi_, easy);
}

void CurlWebBackend::Abort(WebRequest& request) {
    auto it = std::find_if(transfers_.begin(), transfers_.end(),
                           [&](const auto& entry) { return entry.second->request.get() == &request; });
    if (it == transfers_.end()) return;
    CURL* easy = it->first;
    // Holding the transfer locally keeps the request alive through Complete, while the map no
    // longer lists it.
    std::unique_ptr<Transfer> transfer = std::move(it->second);
    transfers_.erase(it);
    curl_multi_remove_handle(multi_, easy);
    curl_easy_cleanup(easy);
    curl_slist_free_all(transfer->headers);
    transfer->request->Complete(WebResult::ConnectionError, 0, "Request aborted");
    Writer()->WakeWorkers();
}

void CurlWebBackend::Finish(CURL* easy, CURLcode code) {
    auto it = transfers_.find(easy);
    if (it == transfers_.end()) return;
    std::unique_ptr<Transfer> transfer = std::move(it->second);
    transfers_.erase(it);
    // Status and error text are fetched first, since the handle cannot be asked after its cleanup.
    // The error buffer may be empty, in which case curl's general text for the code is used.
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    std::string error = transfer->error[0] ? transfer->error : curl_easy_strerror(code);
    curl_multi_remove_handle(multi_, easy);
    curl_easy_cleanup(easy);
    curl_slist_free_all(transfer->headers);

    WebRequest& request = *transfer->request;
    // Callers log failures at information level and retry; this line is the
    // one that says, with the address, that the network is failing.
    if (code != CURLE_OK) {
        Log::Warning("web request failed: " + request.Url() + ": " + error);
        // A transport error outranks the status: a connection cut in the middle of a 200 answer
        // ends here, with status 200.
        request.Complete(WebResult::ConnectionError, status, error);
    } else if (status != 0 && (status < 200 || status >= 300)) {
        // file:// answers no status; HTTP answers outside 2xx are protocol errors.
        Log::Warning("web request failed: " + request.Url() + ": HTTP " + std::to_string(status));
        request.Complete(WebResult::ProtocolError, status, "HTTP/1.1 " + std::to_string(status));
    } else {
        request.Complete(WebResult::Success, status, "");
    }
}

void CurlWebBackend::ResumePaused() {
    if (!Writer()->HasRoom()) return;
    for (auto& [easy, transfer] : transfers_) {
        if (!transfer->paused) continue;
        // Cleared before the call because curl_easy_pause may deliver the held piece at once, and
        // OnBody may then set it again.
        transfer->paused = false;
        curl_easy_pause(easy, CURLPAUSE_CONT);
    }
}

void CurlWebBackend::Pump() {
    DeliverWritten();
    if (!transfers_.empty()) Perform();
    // What the transfers handed the writer goes to its workers now, one wake-up each.
    Writer()->WakeWorkers();
}

void CurlWebBackend::Perform() {
    // Resumed before curl_multi_perform, so these transfers can move on in the same pass.
    ResumePaused();
    int running = 0;
    curl_multi_perform(multi_, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
        // Finish takes the handle and code by value, as the message is no longer valid once the
        // handle leaves the multi handle.
        if (message->msg == CURLMSG_DONE) Finish(message->easy_handle, message->data.result);
    }
}

// Appends to the caller's poll list and returns how long, in seconds, the caller may wait, at most
// maxSeconds. curl reports its sockets as select sets, which are translated into poll entries
// here.
double CurlWebBackend::AddWaitDescriptors(std::vector<pollfd>& fds, double maxSeconds) const {
    fd_set read, write, error;
    FD_ZERO(&read);
    FD_ZERO(&write);
    FD_ZERO(&error);
    int maxFd = -1;
    curl_multi_fdset(multi_, &read, &write, &error, &maxFd);
    // Readable when the writer has finished files to hand back, or room again.
    fds.push_back({Writer()->Descriptor(), POLLIN, 0});
    for (int fd = 0; fd <= maxFd; ++fd) {
        short events = (FD_ISSET(fd, &read) ? POLLIN : 0) | (FD_ISSET(fd, &write) ? POLLOUT : 0) |
                       (FD_ISSET(fd, &error) ? POLLPRI : 0);
        if (events) fds.push_back({fd, events, 0});
    }
    // No descriptor yet (a name being resolved): curl asks to be called
    // again shortly rather than waited on.
    if (maxFd < 0) maxSeconds = std::min(maxSeconds, kNoDescriptorSeconds);
    long timeoutMs = -1;
    curl_multi_timeout(multi_, &timeoutMs);
    // A negative timeout means curl has no timer set, and 0 means it wants a call at once. With
    // maxSeconds 1, a timeout of 250 ms gives 0.25.
    return timeoutMs >= 0 ? std::min(maxSeconds, timeoutMs / 1000.0) : maxSeconds;
}

}  // namespace brindle
