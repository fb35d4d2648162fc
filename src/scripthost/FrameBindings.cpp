/*
 * Gives script code the frame clock, screen size and application state by asking the current
 * engine on each call. The engine may be absent, so the functions that use it check for it first:
 * reads then answer a default and changes do nothing.
 */
#include "scripthost/FrameBindings.h"

#include <mono/metadata/object.h>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "scripthost/SceneBindings.h"
#include "scripthost/ScriptDomain.h"

namespace brindle {
namespace {

// In the order of Time's fields 0 to 5.
double Get(int32_t field) {
    // Without an engine the time scale reads as 1, normal speed, and the other fields as 0.
    if (!Engine::HasCurrent()) return field == 5 ? 1 : 0;
    const Engine& engine = Engine::Current();
    switch (field) {
        case 0: return engine.DeltaTime();
        case 1: return engine.Time();
        case 2: return engine.UnscaledTime();
        case 3: return engine.UnscaledDeltaTime();
        // All fields share one double result; a frame count stays exact in it up to 2^53.
        case 4: return static_cast<double>(engine.FrameCount());
        case 5: return engine.TimeScale();
        default: return 0;
    }
}

void SetScale(double scale) {
    if (Engine::HasCurrent()) Engine::Current().SetTimeScale(scale);
}

int32_t Size(MonoBoolean width) {
    const Vec2 size = SceneBindings::ScreenSize();
    // The cast drops the fraction, so 1079.6 becomes 1079.
    return static_cast<int32_t>(width ? size.x : size.y);
}

MonoBoolean IsHeadless() { return Engine::HasCurrent() && Engine::Current().App().isHeadless; }

void Quit() {
    if (!Engine::HasCurrent()) return;
    // Logged before quitting, so the log shows that a script ended the run.
    Log::Info("Application.Quit: the script ends the run");
    Engine::Current().App().Quit();
}

}  // namespace

void FrameBindings::Register() {
    ScriptDomain::BindApi("Time", "Get", &Get);
    ScriptDomain::BindApi("Time", "SetScale", &SetScale);
    ScriptDomain::BindApi("Screen", "Size", &Size);
    ScriptDomain::BindApi("Application", "Headless", &IsHeadless);
    ScriptDomain::BindApi("Application", "End", &Quit);
}

}  // namespace brindle
