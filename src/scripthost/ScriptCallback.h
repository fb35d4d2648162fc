#pragma once

#include <mono/metadata/object-forward.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "scripthost/ScriptCallbackShape.h"
#include "scripthost/ScriptDelegate.h"
#include "scripthost/ScriptValue.h"

namespace brindle {

// A managed delegate converted to a host callback of a catalogued shape. The
// delegate stays alive (GC handle) for as long as any copy of this, or of a
// function made from it, lives. A delegate of another shape converts, but
// every call of it logs the invalid-cast error naming the expected shape and
// invokes nothing.
class ScriptCallback {
public:
    // Throws ScriptError when delegate is null or not a delegate.
    ScriptCallback(MonoObject* delegate, ScriptCallbackShape expected);
    // For a registered converter's concrete type; throws ScriptError when the
    // type is not in the catalogue.
    static ScriptCallback ForConverter(MonoObject* delegate, std::string_view concrete);

    bool Fits() const { return fits_; }
    // The script's delegate, at its current address.
    MonoObject* Delegate() const { return delegate_->Object(); }
    const ScriptCallbackShape& Expected() const { return expected_; }
    // No result when the shape does not fit, or as ScriptMethod::Invoke.
    std::optional<ScriptValue> Invoke(std::span<const ScriptValue> args) const;

    // A host function without result over these arguments.
    template <typename... Args>
    std::function<void(Args...)> Action() const {
        return [self = *this](Args... args) {
            const std::array<ScriptValue, sizeof...(Args)> values{ScriptValue(args)...};
            self.Invoke(values);
        };
    }

    // A host function with a result; fallback when the call answers none of type R.
    template <typename R, typename... Args>
    std::function<R(Args...)> Function(R fallback = R()) const {
        return [self = *this, fallback](Args... args) {
            const std::array<ScriptValue, sizeof...(Args)> values{ScriptValue(args)...};
            const std::optional<ScriptValue> result = self.Invoke(values);
            const R* typed = result ? std::get_if<R>(&*result) : nullptr;
            return typed ? *typed : fallback;
        };
    }

private:
    std::shared_ptr<const ScriptDelegate> delegate_;
    ScriptCallbackShape expected_;
    bool fits_;
};

}  // namespace brindle
