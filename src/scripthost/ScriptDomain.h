#pragma once

#include <mono/metadata/object-forward.h>
#include <mono/utils/mono-forward.h>

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "scripthost/ScriptAssembly.h"

namespace brindle {

// The process's one embedded Mono runtime and its domain. Mono cannot be
// started twice in a process, nor cleanly stopped while anything may still
// call into it, so the domain is made on first use and lives until the process
// ends. Script code runs on the thread that made it (or the one recorded
// later); calls from any other thread are refused, because Mono aborts on a
// thread it does not know.
class ScriptDomain {
public:
    static ScriptDomain& Instance();

    ScriptDomain(const ScriptDomain&) = delete;
    ScriptDomain& operator=(const ScriptDomain&) = delete;

    // Makes the calling thread the one that runs script code.
    void RecordMainThread();
    static bool IsMainThread() { return std::this_thread::get_id() == mainThread_; }
    // False, with an error line naming the call (owner.member, or owner
    // alone), off the main thread.
    static bool CheckMainThread(std::string_view owner, std::string_view member = {});

    // Loads an assembly from its bytes, with its symbol bytes when given
    // (Mono's .mdb or a portable PDB) so that stack traces carry file and
    // line. name must differ between loads: Mono keeps images by name. The
    // bytes are copied. Throws ScriptError when Mono rejects the image.
    ScriptAssembly& Load(const std::string& name, std::span<const std::byte> image,
                         std::span<const std::byte> symbols = {});

    // Binds a managed `extern` method marked InternalCall to a C function;
    // name is "Namespace.Class::Method". Register before the first managed
    // call that reaches the method. The function must not let a C++
    // exception escape into managed code.
    static void AddInternalCall(const std::string& name, const void* function);
    // The same for the script API's classes: binds "Brindlemoor.<owner>::<method>".
    template <typename F>
    static void BindApi(std::string_view owner, std::string_view method, F* function) {
        AddInternalCall("Brindlemoor." + std::string(owner) + "::" + std::string(method),
                        reinterpret_cast<const void*>(function));
    }

    // A full collection, every generation.
    static void CollectGarbage();

private:
    ScriptDomain();

    static inline std::thread::id mainThread_;

    MonoDomain* domain_;
    std::vector<std::unique_ptr<ScriptAssembly>> assemblies_;
};

}  // namespace brindle
