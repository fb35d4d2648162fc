#pragma once

#include <mono/metadata/object-forward.h>
#include <mono/utils/mono-forward.h>

#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "scripthost/ScriptAssembly.h"

namespace brindle {

// Runs the script API's JSON code (Brindlemoor.JsonWarmUp.Run) once on a
// worker thread attached to the script domain, so that Mono compiles it there:
// the first message a script builds or parses then costs its frame nothing
// extra (about 20 ms of first-call compiling on the shell's machine). Only that
// pure managed code runs on the worker — no script code, no internal call —
// and the host runs no managed code until it has ended (two threads setting up
// the same classes can deadlock in Mono); compiled code is shared by the whole
// domain, so the main thread's calls find it ready. The outcome is taken on the
// main thread, which logs it.
class ScriptWarmUp {
public:
    // Starts the worker at once; without the method in `api` there is no
    // worker and the outcome says so.
    explicit ScriptWarmUp(ScriptAssembly& api);
    // Waits for the worker (it runs for tens of milliseconds at most).
    ~ScriptWarmUp();
    ScriptWarmUp(const ScriptWarmUp&) = delete;
    ScriptWarmUp& operator=(const ScriptWarmUp&) = delete;

    // Once the worker has finished, and only once: "" when the code ran and
    // read and wrote its JSON as expected, else why not. Nothing before.
    std::optional<std::string> TakeOutcome();

    static constexpr const char* kClass = "Brindlemoor.JsonWarmUp";
    static constexpr const char* kMethod = "Run";

private:
    void Work(MonoDomain* domain, MonoMethod* method);
    void Finish(std::string outcome);

    std::mutex mutex_;
    std::optional<std::string> outcome_;
    bool taken_ = false;
    std::jthread worker_;  // last: joined before the state above goes
};

}  // namespace brindle
