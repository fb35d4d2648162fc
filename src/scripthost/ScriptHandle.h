#pragma once

#include <mono/metadata/object-forward.h>

#include <cstdint>

namespace brindle {

// Keeps a managed object alive, and findable, across garbage collections. The
// collector moves objects, so a raw pointer is only good until the next
// allocation; Target() always answers the object's current address. Copies
// hold their own handle on the same object.
class ScriptHandle {
public:
    ScriptHandle() = default;
    explicit ScriptHandle(MonoObject* object);
    ScriptHandle(const ScriptHandle& other);
    ScriptHandle& operator=(const ScriptHandle& other);
    ScriptHandle(ScriptHandle&& other) noexcept;
    ScriptHandle& operator=(ScriptHandle&& other) noexcept;
    ~ScriptHandle();

    // nullptr for an empty handle or a null object.
    MonoObject* Target() const;

    // Reference equality, as managed code compares objects.
    bool operator==(const ScriptHandle& other) const { return Target() == other.Target(); }

private:
    void Release();

    uint32_t handle_ = 0;
};

}  // namespace brindle
