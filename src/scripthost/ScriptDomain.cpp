#include "scripthost/ScriptDomain.h"

#include <mono/jit/jit.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/image.h>
#include <mono/metadata/mono-config.h>
#include <mono/metadata/mono-debug.h>
#include <mono/metadata/mono-gc.h>
#include <mono/metadata/threads.h>

#include <cstdlib>

#include "platform/log/Log.h"
#include "scripthost/ScriptError.h"

namespace brindle {

ScriptDomain& ScriptDomain::Instance() {
    // Deliberately never destroyed; see the class comment.
    static ScriptDomain* domain = new ScriptDomain();
    return *domain;
}

ScriptDomain::ScriptDomain() {
    // Mono 6.8's default cooperative suspend aborts ("Cannot transition thread
    // ... from STATE_BLOCKING") once managed code has called back into us
    // through an internal call or a delegate; preemptive suspend does not. It
    // is read during initialisation, so it must be set first.
    setenv("MONO_THREADS_SUSPEND", "preemptive", 1);
    mono_set_dirs(BRINDLE_MONO_ASSEMBLY_DIR, BRINDLE_MONO_CONFIG_DIR);
    mono_config_parse(nullptr);
    // Before the JIT starts, so that every compiled method keeps its line
    // table for stack traces.
    mono_debug_init(MONO_DEBUG_FORMAT_MONO);
    domain_ = mono_jit_init_version("Brindlemoor", "v4.0.30319");
    if (!domain_) {
        throw ScriptError("the Mono runtime did not start");
    }
    mainThread_ = std::this_thread::get_id();
}

void ScriptDomain::RecordMainThread() {
    mono_thread_attach(domain_);
    mainThread_ = std::this_thread::get_id();
}

bool ScriptDomain::CheckMainThread(std::string_view owner, std::string_view member) {
    if (IsMainThread()) {
        return true;
    }
    const std::string call = std::string(owner) + (member.empty() ? "" : ".") + std::string(member);
    Log::Error("script call " + call + ": not on the script main thread");
    return false;
}

ScriptAssembly& ScriptDomain::Load(const std::string& name, std::span<const std::byte> image,
                                   std::span<const std::byte> symbols) {
    for (const auto& loaded : assemblies_) {
        if (loaded->Name() == name) {
            throw ScriptError("script assembly " + name + " is already loaded");
        }
    }
    MonoImageOpenStatus status = MONO_IMAGE_OK;
    auto* data = const_cast<char*>(reinterpret_cast<const char*>(image.data()));
    MonoImage* opened = mono_image_open_from_data_with_name(
        data, static_cast<uint32_t>(image.size()), true, &status, false, name.c_str());
    if (!opened) {
        throw ScriptError("script assembly " + name +
                          " is not readable: " + mono_image_strerror(status));
    }
    // Symbols must be attached before the assembly loads: loading looks for
    // them itself (beside the name, on disk) and keeps whatever it found.
    if (!symbols.empty()) {
        mono_debug_open_image_from_memory(opened,
                                          reinterpret_cast<const mono_byte*>(symbols.data()),
                                          static_cast<int>(symbols.size()));
    }
    MonoAssembly* assembly = mono_assembly_load_from_full(opened, name.c_str(), &status, false);
    if (!assembly) {
        mono_image_close(opened);
        throw ScriptError("script assembly " + name +
                          " did not load: " + mono_image_strerror(status));
    }
    assemblies_.push_back(
        std::make_unique<ScriptAssembly>(name, mono_assembly_get_image(assembly)));
    return *assemblies_.back();
}

void ScriptDomain::AddInternalCall(const std::string& name, const void* function) {
    mono_add_internal_call(name.c_str(), function);
}

void ScriptDomain::CollectGarbage() {
    mono_gc_collect(mono_gc_max_generation());
}

}  // namespace brindle
