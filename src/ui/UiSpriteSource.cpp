/*
 * Registers the sprite source as an engine service; a repeated Install swaps the loader inside it,
 * so pointers from Of stay valid.
 */
#include "ui/UiSpriteSource.h"

#include "platform/engine/Engine.h"

namespace brindle {

void UiSpriteSource::Install(Engine& engine, Load load) {
    if (UiSpriteSource* existing = Of(engine)) {
        existing->load_ = std::move(load);
        return;
    }
    engine.AddService(std::make_unique<UiSpriteSource>(std::move(load)));
}

UiSpriteSource* UiSpriteSource::Of(Engine& engine) {
    return engine.FindService<UiSpriteSource>();
}

}  // namespace brindle
