#include "platform/web/WebBackend.h"

#include "platform/engine/Engine.h"
#include "platform/settings/Settings.h"
#include "platform/web/CurlWebBackend.h"

namespace brindle {

WebBackend& WebBackend::Current() {
    Engine& engine = Engine::Current();
    if (auto* backend = engine.FindService<WebBackend>()) return *backend;
    const Settings& settings = Settings::Current();
    auto backend = std::make_unique<CurlWebBackend>(settings.StringOr("CAFile", ""),
                                                    settings.IntOr("WebStallSeconds", CurlWebBackend::kStallSeconds));
    return static_cast<WebBackend&>(*engine.AddService(std::move(backend)));
}

}  // namespace brindle
