/*
 * Keeps the running sequences and tweens in two lists and steps them on each Update, sequences
 * first, erasing the killed ones after each pass. NewSequence and NewTween reach the manager
 * through Ensure and register what they create, sharing ownership with the caller.
 */
#include "platform/tween/TweenManager.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace brindle {

TweenManager* TweenManager::instance = nullptr;

TweenManager& TweenManager::Ensure(Engine& engine) {
    // A manager that belongs to another engine is not reused.
    if (instance && &instance->GetEngine() == &engine) return *instance;
    SceneNode* node = engine.CreateNode("TweenManager");
    node->KeepAcrossScenes();
    return *node->AddComponent<TweenManager>();
}

SequencePtr TweenManager::NewSequence() {
    return Ensure(Engine::Current()).Add(std::make_shared<Sequence>());
}

TweenPtr TweenManager::NewTween(double duration, Tween::Apply apply) {
    return Ensure(Engine::Current()).Add(std::make_shared<Tween>(duration, std::move(apply)));
}

TweenPtr TweenManager::Add(TweenPtr tween) {
    tweens.push_back(tween);
    return tween;
}

SequencePtr TweenManager::Add(SequencePtr sequence) {
    sequences.push_back(sequence);
    return sequence;
}

void TweenManager::Update() {
    Engine& engine = GetEngine();
    // Index loop: a callback may add sequences while we step.
    for (std::size_t i = 0; i < sequences.size(); ++i) {
        // The copied pointer keeps the object alive and reachable even if a callback's Add
        // reallocates the vector during the step.
        SequencePtr sequence = sequences[i];
        sequence->Step(sequence->IgnoresTimeScale() ? engine.UnscaledDeltaTime() : engine.DeltaTime());
    }
    std::erase_if(sequences, [](const SequencePtr& sequence) { return !sequence->IsActive(); });
    for (std::size_t i = 0; i < tweens.size(); ++i) {
        TweenPtr tween = tweens[i];
        tween->Step(tween->IgnoresTimeScale() ? engine.UnscaledDeltaTime() : engine.DeltaTime());
    }
    std::erase_if(tweens, [](const TweenPtr& tween) { return !tween->IsActive(); });
}

void TweenManager::OnDestroy() {
    // Another manager may have taken over instance since, and its pointer must stay.
    if (instance == this) instance = nullptr;
}

}  // namespace brindle
