/*
 * Converts between UTF-8 and UTF-16 one code point at a time. ToManaged decodes the bytes and
 * splits large code points into surrogate pairs; FromManaged joins the pairs again and encodes
 * them as UTF-8. Malformed input is replaced on the way, so such text does not survive a round
 * trip unchanged.
 */
#include "scripthost/ScriptText.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include <cstdint>
#include <vector>

namespace brindle {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at text[i] and advances i; overlong forms,
// surrogates and truncated sequences decode as the replacement character.
char32_t DecodeUtf8(std::string_view text, size_t& i) {
    // The caller must ensure that i is inside the text. The lead byte is consumed at once, so the
    // caller's loop moves on even after a bad byte.
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) {
        return lead;
    }
    // length counts the bytes that follow the lead, and the mask keeps the lead's payload bits:
    // 0xE2 gives length 2 and point 2.
    int length = 0;
    char32_t point = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 1, point = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 2, point = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 3, point = lead & 0x07;
    } else {
        return kReplacement;
    }
    for (int k = 0; k < length; ++k) {
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // The offending byte is not consumed and gets decoded afresh: E2 41 gives U+FFFD and
            // then "A".
            return kReplacement;
        }
        point = (point << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    // The smallest code point allowed for each count of following bytes. C0 80 decodes to 0, below
    // 0x80, and is therefore overlong.
    static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    const bool surrogate = point >= 0xD800 && point <= 0xDFFF;
    return point < kSmallest[length] || point > 0x10FFFF || surrogate ? kReplacement : point;
}

void AppendUtf8(std::string& out, char32_t point) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

bool IsHigh(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLow(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

MonoString* ScriptText::ToManaged(std::string_view text) {
    if (text.empty()) {
        return mono_string_empty(mono_domain_get());
    }
    std::vector<mono_unichar2> units;
    // UTF-16 never needs more units than UTF-8 has bytes, so this one reservation is enough.
    units.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const char32_t point = DecodeUtf8(text, i);
        if (point >= 0x10000) {
            // The 20 bits above 0x10000 are split into two halves of ten: U+1F600 leaves 0xF600,
            // which gives D83D and DE00.
            units.push_back(static_cast<mono_unichar2>(0xD800 + ((point - 0x10000) >> 10)));
            units.push_back(static_cast<mono_unichar2>(0xDC00 + ((point - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<mono_unichar2>(point));
        }
    }
    return mono_string_new_utf16(mono_domain_get(), units.data(),
                                 static_cast<int32_t>(units.size()));
}

std::string ScriptText::FromManaged(MonoString* text) {
    std::string out;
    if (!text) {
        return out;
    }
    const mono_unichar2* units = mono_string_chars(text);
    // The length counts UTF-16 units, not characters, and an embedded zero does not end the text.
    const int length = mono_string_length(text);
    out.reserve(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) {
        const char16_t unit = units[i];
        // A high surrogate counts only with a low one right behind it, and the pair consumes both
        // units. The bounds test must come before units[i + 1] is read.
        if (IsHigh(unit) && i + 1 < length && IsLow(units[i + 1])) {
            const char16_t low = units[++i];
            AppendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(low) - 0xDC00));
        } else {
            AppendUtf8(out, IsHigh(unit) || IsLow(unit) ? kReplacement : unit);
        }
    }
    return out;
}

}  // namespace brindle
