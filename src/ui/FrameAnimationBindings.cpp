#include "ui/FrameAnimationBindings.h"

#include <mono/metadata/object.h>

#include <vector>

#include "scripthost/ComponentBindings.h"
#include "scripthost/ScriptDomain.h"
#include "scripthost/SpriteBindings.h"
#include "ui/FrameAnimation.h"

namespace brindle {
namespace {

using Bindings = ComponentBindings;

void Play(void* node, void* component) {
    if (auto* frames = Bindings::Writable<FrameAnimation>(node, component, "FrameAnimation.Play")) frames->Play();
}
void Stop(void* node, void* component) {
    if (auto* frames = Bindings::Writable<FrameAnimation>(node, component, "FrameAnimation.Stop")) frames->Stop();
}
// The script's sprite references, null entries left out; null for none.
void SetFrames(void* node, void* component, MonoArray* handles) {
    auto* frames = Bindings::Writable<FrameAnimation>(node, component, "FrameAnimation.SetFrames");
    if (!frames) return;
    std::vector<SpritePtr> sprites;
    const uintptr_t count = handles ? mono_array_length(handles) : 0;
    for (uintptr_t i = 0; i < count; ++i) {
        if (SpritePtr sprite = SpriteBindings::SpriteOf(mono_array_get(handles, void*, i))) sprites.push_back(std::move(sprite));
    }
    frames->SetFrames(std::move(sprites));
}
int32_t CurrentFrame(void* node, void* component) {
    auto* frames = Bindings::As<FrameAnimation>(node, component);
    return frames ? frames->GetCurrentFrameIndex() : 0;
}
int32_t FrameCount(void* node, void* component) {
    auto* frames = Bindings::As<FrameAnimation>(node, component);
    return frames ? static_cast<int32_t>(frames->frames.size()) : 0;
}

}  // namespace

void FrameAnimationBindings::Register() {
    ComponentBindings::RegisterKind<FrameAnimation>("FrameAnimation", true);
    ScriptDomain::BindApi("FrameAnimation", "PlayNow", &Play);
    ScriptDomain::BindApi("FrameAnimation", "StopNow", &Stop);
    ScriptDomain::BindApi("FrameAnimation", "SetFrameHandles", &SetFrames);
    ScriptDomain::BindApi("FrameAnimation", "CurrentFrame", &CurrentFrame);
    ScriptDomain::BindApi("FrameAnimation", "FrameCount", &FrameCount);
}

}  // namespace brindle
