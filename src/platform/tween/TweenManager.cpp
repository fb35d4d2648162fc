#include "platform/tween/TweenManager.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace brindle {

TweenManager* TweenManager::instance = nullptr;

TweenManager& TweenManager::Ensure(Engine& engine) {
    if (instance && &instance->GetEngine() == &engine) return *instance;
    SceneNode* node = engine.CreateNode("TweenManager");
    node->KeepAcrossScenes();
    return *node->AddComponent<TweenManager>();
}

SequencePtr TweenManager::NewSequence() {
    return Ensure(Engine::Current()).Add(std::make_shared<Sequence>());
}

SequencePtr TweenManager::Add(SequencePtr sequence) {
    sequences.push_back(sequence);
    return sequence;
}

void TweenManager::Update() {
    Engine& engine = GetEngine();
    // Index loop: a callback may add sequences while we step.
    for (std::size_t i = 0; i < sequences.size(); ++i) {
        SequencePtr sequence = sequences[i];
        sequence->Step(sequence->IgnoresTimeScale() ? engine.UnscaledDeltaTime() : engine.DeltaTime());
    }
    std::erase_if(sequences, [](const SequencePtr& sequence) { return !sequence->IsActive(); });
}

void TweenManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

}  // namespace brindle
