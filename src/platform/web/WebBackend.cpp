#include "platform/web/WebBackend.h"

#include "platform/engine/Engine.h"
#include "platform/web/CurlWebBackend.h"

namespace brindle {

WebBackend& WebBackend::Current() {
    Engine& engine = Engine::Current();
    if (auto* backend = engine.FindService<WebBackend>()) return *backend;
    return static_cast<WebBackend&>(*engine.AddService(std::make_unique<CurlWebBackend>()));
}

}  // namespace brindle
