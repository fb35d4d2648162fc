/*
 * Turns tagged text into styled runs in three passes: Tokens cuts the source into literals and
 * well-formed tags, Pair marks the tags that have a partner, and Parse walks the tokens with a
 * stack of styles. Pairing has to finish before the walk, because whether an opening tag is markup
 * depends on a closing tag further on. Tags left unmarked go out as their own source text, so
 * malformed markup loses no characters.
 */
#include "platform/ui/RichText.h"

#include <charconv>

namespace brindle {
namespace {

enum class TagKind { B, I, Color, Size };

// One piece of the source: plain text, or a tag that may turn out to be markup.
struct Token {
    // A view into the string given to Parse, so a token must not outlive it. For a tag it includes
    // the angle brackets, which lets an unpaired tag be shown whole.
    std::string_view source;
    bool isTag = false;
    bool closing = false;
    TagKind kind = TagKind::B;
    Color color;
    int size = 0;
    bool markup = false;  // paired with its partner
};

Token Literal(std::string_view source) {
    Token token;
    token.source = source;
    return token;
}

std::optional<int> Number(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops quietly at the first character it cannot use, so the end check is what
    // refuses "12px". Zero is refused because size 0 in a run means the Text's own size.
    if (error != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
    return value;
}

// The tag spelled by `inside` (the text between < and >); nullopt when it is no known tag.
std::optional<Token> ReadTag(std::string_view inside) {
    Token token;
    token.isTag = true;
    if (!inside.empty() && inside[0] == '/') {
        token.closing = true;
        inside.remove_prefix(1);
        if (inside == "b") token.kind = TagKind::B;
        else if (inside == "i") token.kind = TagKind::I;
        else if (inside == "color") token.kind = TagKind::Color;
        else if (inside == "size") token.kind = TagKind::Size;
        else return std::nullopt;
        return token;
    }
    if (inside == "b") return token;
    if (inside == "i") {
        token.kind = TagKind::I;
        return token;
    }
    if (inside.starts_with("color=")) {
        auto color = RichText::HexColor(inside.substr(6));
        if (!color) return std::nullopt;
        token.kind = TagKind::Color;
        token.color = *color;
        return token;
    }
    if (inside.starts_with("size=")) {
        auto size = Number(inside.substr(5));
        if (!size) return std::nullopt;
        token.kind = TagKind::Size;
        token.size = *size;
        return token;
    }
    return std::nullopt;
}

std::vector<Token> Tokens(std::string_view text) {
    std::vector<Token> tokens;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find('<', at);
        // With no '<' left, or no '>' after it, close is npos and the whole rest becomes one
        // literal.
        const std::size_t close = open == std::string_view::npos ? open : text.find('>', open);
        if (close == std::string_view::npos) {
            tokens.push_back(Literal(text.substr(at)));
            break;
        }
        if (open > at) tokens.push_back(Literal(text.substr(at, open - at)));
        if (auto tag = ReadTag(text.substr(open + 1, close - open - 1))) {
            tag->source = text.substr(open, close - open + 1);
            tokens.push_back(*tag);
            at = close + 1;
        } else {
            // Not a tag: the '<' is text, and a tag may still start after it.
            tokens.push_back(Literal(text.substr(open, 1)));
            // In "a<<b>" the first try reads "<b", which is no tag; going on one character later
            // finds "<b>".
            at = open + 1;
        }
    }
    return tokens;
}

// Marks the tags that close, or are closed by, their partner.
void Pair(std::vector<Token>& tokens) {
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (!tokens[i].isTag) continue;
        if (!tokens[i].closing) {
            open.push_back(i);
            continue;
        }
        // It closes the innermost open tag of its kind; those opened inside
        // that one and still open stay text.
        for (std::size_t depth = open.size(); depth-- > 0;) {
            if (tokens[open[depth]].kind != tokens[i].kind) continue;
            tokens[open[depth]].markup = tokens[i].markup = true;
            // Drops the partner and whatever was opened inside it, so pairs never cross: in
            // "<b><i></b></i>" the <i> goes at </b>, and </i> then finds nothing to close.
            open.resize(depth);
            break;
        }
    }
}

void Append(std::vector<RichRun>& runs, const RichRun& style, std::string_view text) {
    if (text.empty()) return;
    if (!runs.empty()) {
        RichRun& last = runs.back();
        // Rejoins text that Tokens split at a stray '<' or an unpaired tag, since those pieces
        // share one style.
        if (last.bold == style.bold && last.italic == style.italic && last.color == style.color &&
            last.size == style.size) {
            last.text += text;
            return;
        }
    }
    RichRun run = style;
    run.text = std::string(text);
    runs.push_back(std::move(run));
}

}  // namespace

std::optional<Color> RichText::HexColor(std::string_view text) {
    if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9)) return std::nullopt;
    std::uint8_t channels[4] = {0, 0, 0, 255};
    // Seven characters give three pairs, starting at 1, 3 and 5; nine give a fourth at 7. Without
    // it alpha stays 255.
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        const char* first = text.data() + 1 + i * 2;
        auto [end, error] = std::from_chars(first, first + 2, channels[i], 16);
        // A pair such as "1G" parses as 1 without an error, so the end must be checked too.
        if (error != std::errc() || end != first + 2) return std::nullopt;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

std::vector<RichRun> RichText::Parse(std::string_view text) {
    std::vector<Token> tokens = Tokens(text);
    Pair(tokens);
    // The bottom entry is the unstyled run. Marked tags come in properly nested pairs, so each pop
    // removes an earlier push and back() stays valid.
    std::vector<RichRun> styles{RichRun{}};
    std::vector<RichRun> runs;
    for (const Token& token : tokens) {
        if (!token.markup) {
            Append(runs, styles.back(), token.source);
        } else if (token.closing) {
            styles.pop_back();
        } else {
            // Starts from a copy of the enclosing style, so <i> inside <b> gives both.
            RichRun style = styles.back();
            switch (token.kind) {
                case TagKind::B: style.bold = true; break;
                case TagKind::I: style.italic = true; break;
                case TagKind::Color: style.color = token.color; break;
                case TagKind::Size: style.size = token.size; break;
            }
            styles.push_back(style);
        }
    }
    return runs;
}

}  // namespace brindle
