/*
 * Drives a script iterator from the frame loop by calling one managed step method and awaiting
 * whatever its number asks for. Start rejects a null routine and hands the coroutine to the node;
 * Run then repeats step and wait until it is told to stop.
 */
#include "scripthost/ScriptRoutine.h"

#include <array>

#include "platform/engine/SceneNode.h"
#include "platform/log/Log.h"
#include "scripthost/ScriptApiAssembly.h"
#include "scripthost/ScriptAssembly.h"

namespace brindle {
namespace {

// What Brindlemoor.RoutineStep.Step answers besides a number of seconds.
constexpr double kFinished = -1;
constexpr double kEndOfFrame = -2;

}  // namespace

TaskRef ScriptRoutine::Start(SceneNode& node, MonoObject* routine) {
    if (!routine) {
        Log::Error("StartCoroutine: the routine is null");
        return {};
    }
    return node.StartTask(Run(ScriptHandle(routine)));
}

// The handle is taken by value, so the coroutine frame keeps its own copy across every wait.
FrameTask ScriptRoutine::Run(ScriptHandle routine) {
    ScriptAssembly* api = ScriptApiAssembly::Get();
    const ScriptMethod* step = api ? api->FindMethod("Brindlemoor.RoutineStep", "Step", 1) : nullptr;
    if (!step) {
        Log::Error("StartCoroutine: the script API has no RoutineStep.Step");
        co_return;
    }
    const std::array<ScriptValue, 1> args{ScriptValue(routine)};
    for (;;) {
        const std::optional<ScriptValue> wait = step->Invoke(nullptr, args);
        const double* seconds = wait ? std::get_if<double>(&*wait) : nullptr;
        // A failed call and an answer that is not a double end the routine just as kFinished does.
        if (!seconds || *seconds == kFinished) {
            co_return;
        }
        // An answer of 0.5 waits half a second and -2 waits for the end of the frame; 0 falls
        // through to the next frame.
        if (*seconds == kEndOfFrame) {
            co_await EndOfFrame{};
        } else if (*seconds > 0) {
            co_await WaitSeconds{*seconds};
        } else {
            co_await NextFrame{};
        }
    }
}

}  // namespace brindle
