/*
 * Builds tweens that read and write a script's value through two managed delegates, and lets
 * script code configure, watch and end them. ToValue makes a Motion and a tween whose callbacks
 * share it, and returns a handle, which is a TweenPtr on the heap. The other functions copy the
 * pointer out with TweenOf and do nothing, or answer false, for a null handle. Release frees the
 * handle.
 */
#include "scripthost/TweenBindings.h"

#include <mono/metadata/object.h>

#include <array>
#include <exception>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/tween/TweenManager.h"
#include "scripthost/ScriptCallback.h"
#include "scripthost/ScriptDomain.h"
#include "scripthost/ScriptText.h"
#include "scripthost/ScriptTweenValue.h"

namespace brindle {
namespace {

TweenPtr TweenOf(void* handle) {
    return handle ? *static_cast<TweenPtr*>(handle) : nullptr;
}

// What the getter answered when the tween started, and where it goes.
struct Motion {
    ScriptCallback getter, setter;
    ScriptTweenValue from, to;
    std::string kind;

    // Runs from the tween's start callback, not when the tween is made, so the motion begins at
    // the value the script holds at that moment, even if it changed in between.
    void Start() {
        const std::optional<ScriptValue> start = getter.Invoke({});
        from = start ? ScriptTweenValue::From(*start, kind) : ScriptTweenValue();
        if (!from.Valid()) Log::Error("Tweens.To: the getter answered no " + kind);
    }
    void Apply(double t) const {
        const std::array<ScriptValue, 1> args{ScriptTweenValue::Between(from, to, t)};
        setter.Invoke(args);
    }
};

void* ToValue(MonoObject* getter, MonoObject* setter, MonoObject* endValue, float duration, MonoString* kindName) {
    if (!Engine::HasCurrent()) return nullptr;
    const std::string kind = ScriptText::FromManaged(kindName);
    // Failures are caught and logged here because a C++ exception must not unwind through the
    // managed frames that called this function.
    try {
        // Both callbacks below hold the same Motion through the shared pointer. With a copy each,
        // the `from` stored by Start would not reach Apply.
        auto motion = std::make_shared<Motion>(Motion{
            ScriptCallback::ForConverter(getter, "Brindlemoor.Tweening.TweenGetter<" + kind + ">"),
            ScriptCallback::ForConverter(setter, "Brindlemoor.Tweening.TweenSetter<" + kind + ">"),
            {}, ScriptTweenValue::From(ScriptValue(ScriptHandle(endValue)), kind), kind});
        // The end value is known already, so a wrong type is reported now and the script gets no
        // handle; the start value can only be checked in Start.
        if (!motion->to.Valid()) {
            Log::Error("Tweens.To: the end value is no " + kind);
            return nullptr;
        }
        TweenPtr tween = TweenManager::NewTween(duration, [motion](double t) { motion->Apply(t); });
        tween->OnStart([motion] { motion->Start(); });
        return new TweenPtr(std::move(tween));
    } catch (const std::exception& error) {
        Log::Error(std::string("Tweens.To: ") + error.what());
        return nullptr;
    }
}

// what: 0 ease, 1 delay, 2 loops (number) and loop type (value), 3 real time.
void Configure(void* handle, int32_t what, int32_t number, float value) {
    TweenPtr tween = TweenOf(handle);
    if (!tween) return;
    switch (what) {
        case 0:
            // Only numbers from 0 to OutBack become an Ease, and others leave the ease as it was.
            // An ease added after OutBack needs this bound moved.
            if (number >= 0 && number <= static_cast<int32_t>(Ease::OutBack)) tween->SetEase(static_cast<Ease>(number));
            break;
        case 1: tween->SetDelay(value); break;
        // A number of 3 with a value of 1 calls SetLoops(3, Yoyo); with a value of 0 it is
        // Restart.
        case 2: tween->SetLoops(number, value >= 1 ? LoopType::Yoyo : LoopType::Restart); break;
        case 3: tween->SetUpdate(number != 0); break;
        default: break;
    }
}

void SetComplete(void* handle, MonoObject* action) {
    TweenPtr tween = TweenOf(handle);
    if (!tween) return;
    try {
        auto done = ScriptCallback::ForConverter(action, "Brindlemoor.Tweening.TweenCallback");
        // The lambda holds its own copy of the callback, since `done` ends with this block.
        tween->OnComplete([done] { done.Invoke({}); });
    } catch (const std::exception& error) {
        Log::Error(std::string("Tween.OnComplete: ") + error.what());
    }
}

void KillTween(void* handle, MonoBoolean complete) {
    // The local pointer keeps the tween alive until Kill returns, even if the handle is released
    // during the call.
    if (TweenPtr tween = TweenOf(handle)) tween->Kill(complete);
}

MonoBoolean Active(void* handle) {
    TweenPtr tween = TweenOf(handle);
    return tween && tween->IsActive();
}

// Gives up the script's reference only; it does not kill the tween, which lives on while another
// pointer holds it.
void Release(void* handle) {
    delete static_cast<TweenPtr*>(handle);
}

}  // namespace

void TweenBindings::Register() {
    ScriptDomain::BindApi("Tweening.Tweens", "ToValue", &ToValue);
    ScriptDomain::BindApi("Tweening.Tween", "Configure", &Configure);
    ScriptDomain::BindApi("Tweening.Tween", "SetComplete", &SetComplete);
    ScriptDomain::BindApi("Tweening.Tween", "KillTween", &KillTween);
    ScriptDomain::BindApi("Tweening.Tween", "Active", &Active);
    ScriptDomain::BindApi("Tweening.Tween", "Release", &Release);
}

}  // namespace brindle
