#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/UiTypes.h"

namespace brindle {

// A stretch of text in one style.
struct RichRun {
    std::string text;
    bool bold = false;
    bool italic = false;
    std::optional<Color> color;  // none: the Text's own colour
    int size = 0;                // design units; 0: the Text's own size
    bool operator==(const RichRun&) const = default;
};

// The markup of a rich text: <b>, <i>, <color=#RRGGBB> (or #RRGGBBAA) and
// <size=N>, each closed by </b>, </i>, </color>, </size>, nested in any
// depth. A closing tag closes the innermost open tag of its kind. Only tags
// that pair up are markup: an opening tag never closed (one opened inside a
// tag that closes before it, too), a closing tag with nothing to close, an
// unknown tag or a malformed value are text, shown as written.
class RichText {
public:
    // The runs of the text in order, neighbours of one style merged; none for "".
    static std::vector<RichRun> Parse(std::string_view text);
    // "#RRGGBB" or "#RRGGBBAA"; nullopt for anything else.
    static std::optional<Color> HexColor(std::string_view text);
};

}  // namespace brindle
