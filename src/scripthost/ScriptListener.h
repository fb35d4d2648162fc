#pragma once

#include <array>

#include "scripthost/ScriptBox.h"
#include "scripthost/ScriptCallback.h"

namespace brindle {

// A script delegate as the listener of a host event (UiEvent): each call of
// the event calls the delegate with the event's values. A named type, so a
// binding can find the listener it added inside the event's std::function
// (target<ScriptListener<...>>()) and compare its delegate.
template <typename... Args>
struct ScriptListener {
    ScriptCallback callback;

    void operator()(Args... args) const {
        const std::array<ScriptValue, sizeof...(Args)> values{ScriptBox::Argument(args)...};
        callback.Invoke(values);
    }
};

}  // namespace brindle
