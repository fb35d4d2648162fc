#pragma once

#include <mono/metadata/object.h>

#include <string>
#include <string_view>

namespace brindle {

// Text crossing into and out of managed code: UTF-8 on our side, UTF-16 on
// Mono's. Both directions are total: malformed input (bad UTF-8 bytes, a lone
// surrogate) becomes U+FFFD instead of a null string that script code would
// trip over.
class ScriptText {
public:
    // A new managed string in the current domain.
    static MonoString* ToManaged(std::string_view text);
    // The empty string for null.
    static std::string FromManaged(MonoString* text);
};

}  // namespace brindle
