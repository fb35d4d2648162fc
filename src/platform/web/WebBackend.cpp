/*
 * Gives each backend a file writer with one to four threads (hardware_concurrency may answer 0)
 * and looks up the engine's backend, adding one at first use.
 */
#include "platform/web/WebBackend.h"

#include <algorithm>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/web/CurlWebBackend.h"

namespace brindle {

WebBackend::WebBackend(std::size_t maxQueuedBodyBytes)
    : writer_(std::make_shared<DownloadWriter>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u),
                                               maxQueuedBodyBytes)) {}

// Requests may still share the writer after this; once stopped, it settles their files on the
// calling thread.
WebBackend::~WebBackend() { writer_->Stop(); }

void WebBackend::DeliverWritten() {
    for (auto& complete : writer_->TakeFinished()) complete();
}

WebBackend& WebBackend::Current() {
    Engine& engine = Engine::Current();
    if (auto* backend = engine.FindService<WebBackend>()) return *backend;
    return static_cast<WebBackend&>(*engine.AddService(std::make_unique<CurlWebBackend>()));
}

}  // namespace brindle
