#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "scripthost/ScriptCallbackShape.h"

namespace brindle {

// The fixed catalogue of callback shapes that script code may hand to shell
// operations, in registration order: method signatures (actions), function
// signatures (functions with a result), and converters from a generic shape
// to a concrete host callback type. The script assembly is built against it,
// so its order and contents are part of the contract.
class ScriptCatalogue {
public:
    enum class Kind { MethodSignature, FunctionSignature, Converter };
    struct Entry {
        Kind kind;
        ScriptCallbackShape shape;
        // The concrete callback type, for converters only.
        std::string concrete;
    };

    static constexpr size_t TweenConverterCount = 21;
    static constexpr size_t ConverterCount = 34;
    static constexpr size_t SignatureCount = 79;

    // Registers the tween converters, then the rest, once per domain; later
    // calls do nothing.
    static void RegisterDelegate();
    static bool IsRegistered() { return !registered_.empty(); }
    // Everything registered so far, in order.
    static const std::vector<Entry>& Registered() { return registered_; }

    // The generic shape a converter wraps; nullptr when the concrete type is
    // not registered.
    static const ScriptCallbackShape* Converter(std::string_view concrete);
    // Whether a signature of this shape (method or function) is registered.
    static bool HasSignature(const ScriptCallbackShape& shape);

private:
    static void RegisterTweenDelegate();
    static void Add(std::vector<Entry> entries);

    static inline std::vector<Entry> registered_;
};

}  // namespace brindle
