/*
 * Converts script delegates to host callbacks and calls them. The shape is compared once, at
 * construction, and Invoke acts on that stored answer.
 */
#include "scripthost/ScriptCallback.h"

#include <string>

#include "platform/log/Log.h"
#include "scripthost/ScriptCatalogue.h"
#include "scripthost/ScriptError.h"

namespace brindle {

ScriptCallback::ScriptCallback(MonoObject* delegate, ScriptCallbackShape expected)
    : delegate_(std::make_shared<const ScriptDelegate>(delegate)),
      expected_(std::move(expected)),
      fits_(expected_.Fits(delegate_->Shape())) {}

ScriptCallback ScriptCallback::ForConverter(MonoObject* delegate, std::string_view concrete) {
    const ScriptCallbackShape* shape = ScriptCatalogue::Converter(concrete);
    if (!shape) {
        throw ScriptError("no converter is registered for " + std::string(concrete));
    }
    // The shape is copied, so the callback does not depend on the catalogue entry afterwards.
    return ScriptCallback(delegate, *shape);
}

std::optional<ScriptValue> ScriptCallback::Invoke(std::span<const ScriptValue> args) const {
    if (!fits_) {
        Log::Error("Specified cast is not valid: expected " + expected_.Name() + ", got " +
                   delegate_->Shape().Name());
        return std::nullopt;
    }
    return delegate_->Invoke(args);
}

}  // namespace brindle
