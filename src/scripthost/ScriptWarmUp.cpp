/*
 * Runs one static script method without parameters on a background thread and keeps a line of text
 * about how it went. The constructor starts the thread, or records a failure at once when the
 * method is not found. Finish and TakeOutcome share the outcome under mutex_.
 */
#include "scripthost/ScriptWarmUp.h"

#include <mono/jit/jit.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>
#include <mono/metadata/threads.h>

#include "scripthost/ScriptText.h"

namespace brindle {

ScriptWarmUp::ScriptWarmUp(ScriptAssembly& api) {
    MonoClass* klass = api.FindClass(kClass);
    MonoMethod* method = klass ? mono_class_get_method_from_name(klass, kMethod, 0) : nullptr;
    if (!method) {
        Finish(std::string("no ") + kClass + "." + kMethod + " in " + api.Name());
        return;
    }
    // The domain is read on the constructing thread, because the new one has none until it
    // attaches.
    worker_ = std::jthread([this, domain = mono_domain_get(), method] { Work(domain, method); });
}

// Destroying a std::jthread joins it, so this waits for a method still running.
ScriptWarmUp::~ScriptWarmUp() = default;

void ScriptWarmUp::Work(MonoDomain* domain, MonoMethod* method) {
    // Mono must know every thread that runs managed code, and forget it after.
    MonoThread* thread = mono_thread_attach(domain);
    MonoObject* exception = nullptr;
    MonoObject* answer = mono_runtime_invoke(method, nullptr, nullptr, &exception);
    // The managed answer is copied before the detach, while this thread may still touch managed
    // objects.
    std::string outcome = exception ? std::string(kClass) + "." + kMethod + " threw"
                          : answer  ? ScriptText::FromManaged(reinterpret_cast<MonoString*>(answer))
                                    : std::string(kClass) + "." + kMethod + " answered nothing";
    mono_thread_detach(thread);
    Finish(std::move(outcome));
}

void ScriptWarmUp::Finish(std::string outcome) {
    std::lock_guard lock(mutex_);
    outcome_ = std::move(outcome);
}

std::optional<std::string> ScriptWarmUp::TakeOutcome() {
    std::lock_guard lock(mutex_);
    // No value means either not finished yet or already taken; the outcome is handed out once.
    if (!outcome_ || taken_) return std::nullopt;
    taken_ = true;
    return outcome_;
}

}  // namespace brindle
