#pragma once

#include <functional>
#include <string>

#include "platform/engine/EngineService.h"
#include "platform/ui/Sprite.h"

namespace brindle {

class Engine;

// Where UI components get pictures by asset path (frame animations). The
// asset loader sits beside this folder, not below it, so the shell installs
// one on its engine that asks the loader; tests install their own.
class UiSpriteSource : public EngineService {
public:
    using Load = std::function<SpritePtr(const std::string& assetPath)>;

    explicit UiSpriteSource(Load load) : load_(std::move(load)) {}

    static void Install(Engine& engine, Load load);
    // The engine's source; nullptr when none is installed.
    static UiSpriteSource* Of(Engine& engine);

    SpritePtr GetSprite(const std::string& assetPath) const { return load_ ? load_(assetPath) : nullptr; }

    void Pump() override {}
    bool HasActivity() const override { return false; }

private:
    Load load_;
};

}  // namespace brindle
