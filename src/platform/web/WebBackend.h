#pragma once

#include <memory>

#include "platform/engine/EngineService.h"
#include "platform/web/DownloadWriter.h"

namespace brindle {

class WebRequest;

// Carries web requests for the engine. Completions are delivered from Pump
// (on the main thread), never from a transport callback. Bodies streamed to
// files go through the backend's writer, whose finished files complete their
// requests from Pump too.
class WebBackend : public EngineService {
public:
    explicit WebBackend(std::size_t maxQueuedBodyBytes = DownloadWriter::kMaxQueuedBytes);
    ~WebBackend() override;

    virtual void Start(std::shared_ptr<WebRequest> request) = 0;
    virtual void Abort(WebRequest& request) = 0;

    // Shared with the requests that stream to files, so a request that
    // outlives its backend still closes its file.
    const std::shared_ptr<DownloadWriter>& Writer() const { return writer_; }

    // The running engine's backend: the one installed, else a libcurl one with
    // the system's roots, installed on first use.
    static WebBackend& Current();

protected:
    // Completes the requests whose files the writer has finished with.
    void DeliverWritten();

private:
    std::shared_ptr<DownloadWriter> writer_;
};

}  // namespace brindle
