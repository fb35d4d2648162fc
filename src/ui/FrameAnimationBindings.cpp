/*
 * Gives script code control of FrameAnimation through functions that take a node and a component
 * handle. Calls that change something use Writable and do nothing when it returns null; reads use
 * As and fall back to fixed values. Register makes the component type known and binds each
 * function under its managed name, which can differ from the C++ one, as PlayNow does for Play.
 */
#include "ui/FrameAnimationBindings.h"

#include <mono/metadata/object.h>

#include <vector>

#include "scripthost/ComponentBindings.h"
#include "scripthost/ScriptDomain.h"
#include "scripthost/ScriptText.h"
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
    // Replaces the whole list. A null array leaves it empty, and Update then returns at once, so
    // the image keeps the sprite it has.
    frames->SetFrames(std::move(sprites));
}
int32_t CurrentFrame(void* node, void* component) {
    auto* frames = Bindings::As<FrameAnimation>(node, component);
    return frames ? frames->GetCurrentFrameIndex() : 0;
}
int32_t FrameCount(void* node, void* component) {
    auto* frames = Bindings::As<FrameAnimation>(node, component);
    // Counts the frames held, which can be fewer than were asked for when some did not load.
    return frames ? static_cast<int32_t>(frames->frames.size()) : 0;
}

void LoadFrames(void* node, void* component, MonoString* path, int32_t count) {
    if (auto* frames = Bindings::Writable<FrameAnimation>(node, component, "FrameAnimation.LoadFrames")) {
        // The path is a format: one ending in "a{0}" with count 3 asks for a0000, a0001 and a0002.
        frames->LoadFrames(ScriptText::FromManaged(path), count);
    }
}
// fps (field 0) and loop (field 1, as 0 or 1).
float GetSetting(void* node, void* component, int32_t field) {
    auto* frames = Bindings::As<FrameAnimation>(node, component);
    // The same values a new FrameAnimation starts with: 30 fps and looping.
    if (!frames) return field == 0 ? 30.0f : 1.0f;
    return field == 0 ? frames->fps : (frames->loop ? 1.0f : 0.0f);
}
// One float call serves both settings: field 0 is fps, and any other field is treated as loop,
// where a nonzero value means on. A new fps does not alter the countdown already running; it
// counts from the next interval.
void SetSetting(void* node, void* component, int32_t field, float value) {
    auto* frames = Bindings::Writable<FrameAnimation>(node, component, field == 0 ? "FrameAnimation.fps" : "FrameAnimation.loop");
    if (!frames) return;
    if (field == 0) frames->fps = value;
    else frames->loop = value != 0;
}

}  // namespace

void FrameAnimationBindings::Register() {
    ComponentBindings::RegisterKind<FrameAnimation>("FrameAnimation", true);
    ScriptDomain::BindApi("FrameAnimation", "PlayNow", &Play);
    ScriptDomain::BindApi("FrameAnimation", "StopNow", &Stop);
    ScriptDomain::BindApi("FrameAnimation", "SetFrameHandles", &SetFrames);
    ScriptDomain::BindApi("FrameAnimation", "CurrentFrame", &CurrentFrame);
    ScriptDomain::BindApi("FrameAnimation", "FrameCount", &FrameCount);
    ScriptDomain::BindApi("FrameAnimation", "Load", &LoadFrames);
    ScriptDomain::BindApi("FrameAnimation", "GetSetting", &GetSetting);
    ScriptDomain::BindApi("FrameAnimation", "SetSetting", &SetSetting);
}

}  // namespace brindle
