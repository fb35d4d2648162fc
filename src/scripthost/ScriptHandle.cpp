/*
 * Owns one Mono GC handle per object, where a value of 0 means empty and is never passed to Mono.
 */
#include "scripthost/ScriptHandle.h"

#include <mono/metadata/object.h>

#include <utility>

namespace brindle {

// Passing false asks for an unpinned handle, so the collector may still move the object.
ScriptHandle::ScriptHandle(MonoObject* object)
    : handle_(object ? mono_gchandle_new(object, false) : 0) {}

ScriptHandle::ScriptHandle(const ScriptHandle& other) : ScriptHandle(other.Target()) {}

ScriptHandle& ScriptHandle::operator=(const ScriptHandle& other) {
    if (this != &other) {
        // The copy takes its new handle before the move assignment releases the old one.
        ScriptHandle copy(other);
        *this = std::move(copy);
    }
    return *this;
}

ScriptHandle::ScriptHandle(ScriptHandle&& other) noexcept
    : handle_(std::exchange(other.handle_, 0)) {}

ScriptHandle& ScriptHandle::operator=(ScriptHandle&& other) noexcept {
    if (this != &other) {
        Release();
        handle_ = std::exchange(other.handle_, 0);
    }
    return *this;
}

ScriptHandle::~ScriptHandle() {
    Release();
}

MonoObject* ScriptHandle::Target() const {
    return handle_ ? mono_gchandle_get_target(handle_) : nullptr;
}

void ScriptHandle::Release() {
    if (handle_) {
        mono_gchandle_free(handle_);
        // Zeroing marks the handle as freed, so a repeated Release does nothing.
        handle_ = 0;
    }
}

}  // namespace brindle
