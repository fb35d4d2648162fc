#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/web/WebBackend.h"
#include "platform/web/WebRequest.h"

namespace brindle {

// Web requests on libcurl's multi interface: many transfers at once on the
// main thread, connections kept alive and reused, TLS verified (against the
// system roots or a given CA file), redirects to https only, and a transfer
// that receives nothing for `stallSeconds` fails. With `http2`, a server that
// offers HTTP/2 (ALPN h2) carries all transfers to it on one connection: a new
// transfer waits for a connection being opened rather than opening its own.
// Bodies streamed to files wait (paused) while more than `maxQueuedBodyBytes`
// of them are still to be written.
class CurlWebBackend final : public WebBackend {
public:
    static constexpr long kStallSeconds = 20;

    explicit CurlWebBackend(std::string caFile = "", long stallSeconds = kStallSeconds, bool http2 = true,
                            std::size_t maxQueuedBodyBytes = DownloadWriter::kMaxQueuedBytes);
    ~CurlWebBackend() override;
    CurlWebBackend(const CurlWebBackend&) = delete;
    CurlWebBackend& operator=(const CurlWebBackend&) = delete;

    void Start(std::shared_ptr<WebRequest> request) override;
    void Abort(WebRequest& request) override;
    void Pump() override;
    double AddWaitDescriptors(std::vector<pollfd>& fds, double maxSeconds) const override;
    bool HasActivity() const override { return !transfers_.empty() || Writer()->Busy(); }

    // Connections kept for reuse; at least the number of parallel downloads.
    static constexpr long kMaxConnections = 32;

private:
    static constexpr double kNoDescriptorSeconds = 0.01;

    struct Transfer {
        std::shared_ptr<WebRequest> request;
        WebRequest::ResponseHead head;
        curl_slist* headers = nullptr;
        char error[CURL_ERROR_SIZE] = {};
        // Waiting for the writer to have room.
        bool paused = false;
    };

    CURL* MakeEasy(Transfer& transfer);
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user);
    void ResumePaused();
    void Perform();
    // One header line of the response: the status line starts a head, the
    // blank line ends it and hands it to the request.
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user);
    void Finish(CURL* easy, CURLcode code);

    std::string caFile_;
    long stallSeconds_;
    bool http2_;
    CURLM* multi_;
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> transfers_;
};

}  // namespace brindle
