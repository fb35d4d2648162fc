#pragma once

#include <mono/metadata/object-forward.h>

#include <optional>
#include <span>

#include "scripthost/ScriptHandle.h"
#include "scripthost/ScriptMethod.h"
#include "scripthost/ScriptShape.h"
#include "scripthost/ScriptValue.h"

namespace brindle {

// A managed delegate that script code handed over, kept alive across frames
// and collections by a GC handle until this is dropped. It is called through
// its Invoke method, which works in every suspend mode, unlike Mono's
// delegate-invoke entry point. Its shape is read from that Invoke method's
// signature.
class ScriptDelegate {
public:
    // Throws ScriptError when delegate is null or not a delegate.
    explicit ScriptDelegate(MonoObject* delegate);

    const ScriptShape& Shape() const { return shape_; }
    // The delegate object itself, at its current address.
    MonoObject* Object() const { return handle_.Target(); }
    bool Matches(const ScriptShape& expected) const { return shape_ == expected; }
    // Throws ScriptCastError naming both shapes when they differ.
    void Expect(const ScriptShape& expected) const;

    // As ScriptMethod::Invoke; a delegate with a result answers it.
    std::optional<ScriptValue> Invoke(std::span<const ScriptValue> args) const;

private:
    ScriptHandle handle_;
    ScriptMethod invoke_;
    ScriptShape shape_;
};

}  // namespace brindle
