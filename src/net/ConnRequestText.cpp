#include "net/ConnRequestText.h"

#include <array>
#include <cstddef>

namespace brindle {
namespace {

// Deeper or wider texts go to the parser.
constexpr int kMaxDepth = 16;
constexpr std::size_t kMaxMembers = 32;
// A decimal of at most this many digits reads back exactly (its digits are
// an exact integer, divided once by an exact power of ten) and is the
// shortest text of its double, which the writer prints.
constexpr std::size_t kMaxDecimalDigits = 15;
constexpr std::size_t kMaxIntegerDigits = 18;
// The writer prints a fraction below 1e-6 with an exponent.
constexpr std::size_t kMaxLeadingFractionZeros = 5;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The digits of a decimal around its point, as the writer prints the
// double it reads as: no zero at the end of the fraction but a lone one
// (2.0), the point within 21 digits, a small number without an exponent.
bool IsShortestDecimal(std::string_view integer, std::string_view fraction) {
    const bool wholeNumber = fraction.find_first_not_of('0') == std::string_view::npos;
    if (wholeNumber) return fraction.size() == 1 && integer.size() + 1 <= kMaxDecimalDigits;
    if (fraction.back() == '0') return false;
    if (integer != "0") return integer.size() + fraction.size() <= kMaxDecimalDigits;
    return fraction.size() <= kMaxDecimalDigits && fraction.find_first_not_of('0') <= kMaxLeadingFractionZeros;
}

// A member of the request's object: its key with the quotes, its value.
struct Member {
    std::string_view key;
    std::string_view value;
};

// Checks that a text is one object in the plain form, noting its members.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    bool Request();
    std::size_t Count() const { return count_; }
    const Member& At(std::size_t i) const { return members_[i]; }
    bool Spaced() const { return spaced_; }

private:
    char Peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
    bool Eat(char c);
    void SkipSpace();
    bool Value(int depth);
    bool Object(int depth, bool top);
    bool Array(int depth);
    bool String();
    bool Number();
    bool Literal(std::string_view word);

    std::string_view text_;
    std::size_t at_ = 0;
    bool spaced_ = false;
    std::array<Member, kMaxMembers> members_{};
    std::size_t count_ = 0;
};

bool Scanner::Request() {
    SkipSpace();
    if (Peek() != '{' || !Object(1, true)) return false;
    SkipSpace();
    return at_ == text_.size();
}

bool Scanner::Eat(char c) {
    SkipSpace();
    if (Peek() != c) return false;
    ++at_;
    return true;
}

void Scanner::SkipSpace() {
    const std::size_t from = at_;
    while (at_ < text_.size() && IsSpace(text_[at_])) ++at_;
    spaced_ = spaced_ || at_ != from;
}

bool Scanner::Value(int depth) {
    SkipSpace();
    switch (Peek()) {
        case '{':
            return depth < kMaxDepth && Object(depth + 1, false);
        case '[':
            return depth < kMaxDepth && Array(depth + 1);
        case '"':
            return String();
        case 't':
            return Literal("true");
        case 'f':
            return Literal("false");
        case 'n':
            return Literal("null");
        default:
            return Number();
    }
}

// At '{'. A repeated key would leave one member where the text has two.
bool Scanner::Object(int depth, bool top) {
    ++at_;
    std::array<std::string_view, kMaxMembers> keys{};
    std::size_t count = 0;
    if (Eat('}')) return true;
    do {
        SkipSpace();
        const std::size_t keyAt = at_;
        if (Peek() != '"' || !String() || count == kMaxMembers) return false;
        const std::string_view key = text_.substr(keyAt, at_ - keyAt);
        for (std::size_t i = 0; i < count; ++i)
            if (keys[i] == key) return false;
        keys[count++] = key;
        if (!Eat(':')) return false;
        SkipSpace();
        const std::size_t valueAt = at_;
        if (!Value(depth)) return false;
        if (top) members_[count_++] = {key, text_.substr(valueAt, at_ - valueAt)};
    } while (Eat(','));
    return Eat('}');
}

// At '['.
bool Scanner::Array(int depth) {
    ++at_;
    if (Eat(']')) return true;
    do {
        if (!Value(depth)) return false;
    } while (Eat(','));
    return Eat(']');
}

// At '"'. Escapes other than these are written back otherwise (\/ as /,
// \u0041 as A), and other bytes are left to the parser's checks.
bool Scanner::String() {
    for (++at_; at_ < text_.size(); ++at_) {
        const auto c = static_cast<unsigned char>(text_[at_]);
        if (c == '"') {
            ++at_;
            return true;
        }
        if (c == '\\') {
            ++at_;
            if (std::string_view(R"("\bfnrt)").find(Peek()) == std::string_view::npos) return false;
        } else if (c < 0x20 || c >= 0x7f) {
            return false;
        }
    }
    return false;
}

// No exponents, no -0: the writer prints those otherwise.
bool Scanner::Number() {
    const bool negative = Eat('-');
    const std::size_t integerAt = at_;
    if (Peek() == '0') {
        ++at_;
    } else {
        while (IsDigit(Peek())) ++at_;
    }
    const std::string_view integer = text_.substr(integerAt, at_ - integerAt);
    if (integer.empty() || Peek() == 'e' || Peek() == 'E') return false;
    if (Peek() != '.') return integer.size() <= kMaxIntegerDigits && !(negative && integer == "0");
    const std::size_t fractionAt = ++at_;
    while (IsDigit(Peek())) ++at_;
    const std::string_view fraction = text_.substr(fractionAt, at_ - fractionAt);
    if (fraction.empty() || Peek() == 'e' || Peek() == 'E') return false;
    return IsShortestDecimal(integer, fraction);
}

bool Scanner::Literal(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
}

// A value's text without the spaces between its tokens.
void AppendCompact(std::string& out, std::string_view value) {
    bool inString = false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (!inString && IsSpace(c)) continue;
        out += c;
        if (c == '\\') {
            out += value[++i];
        } else if (c == '"') {
            inString = !inString;
        }
    }
}

}  // namespace

bool ConnRequestText::AppendConfig(std::string_view text, std::string& out) {
    Scanner scanner(text);
    if (!scanner.Request()) return false;
    const Member* module = nullptr;
    const Member* action = nullptr;
    for (std::size_t i = 0; i < scanner.Count(); ++i) {
        const Member& member = scanner.At(i);
        if (member.key == R"("module")") module = &member;
        if (member.key == R"("action")") action = &member;
    }
    auto append = [&](std::string_view value) {
        if (scanner.Spaced()) {
            AppendCompact(out, value);
        } else {
            out.append(value);
        }
    };
    out.append(R"({"isreconnect":false,"cmd":)");
    append(module ? module->value : "null");
    out.append(R"(,"body":{"action":)");
    append(action ? action->value : "null");
    out.append(R"(,"data":{)");
    const char* separator = "";
    for (std::size_t i = 0; i < scanner.Count(); ++i) {
        const Member& member = scanner.At(i);
        if (&member == module || &member == action) continue;
        out.append(separator);
        out.append(member.key);
        out += ':';
        append(member.value);
        separator = ",";
    }
    out.append("}}");
    return true;
}

}  // namespace brindle
