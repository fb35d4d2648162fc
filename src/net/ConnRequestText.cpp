#include "net/ConnRequestText.h"

#include <algorithm>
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

// The bytes a string holds as they stand: printable ASCII but for the
// quote and the backslash.
constexpr auto kPlainBytes = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x7f; ++c) plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
    return plain;
}();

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
// Walks the text by pointer: every request passes through here.
class Scanner {
public:
    explicit Scanner(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

    bool Request();
    std::size_t Count() const { return count_; }
    Member At(std::size_t i) const {
        const Noted& member = members_[i];
        return {{member.key.at, member.key.size}, {member.value.at, member.value.size}};
    }
    bool Spaced() const { return spaced_; }

private:
    // The keys of the objects being read, outer ones first, for the check
    // for a repeated key.
    struct Key {
        const char* at;
        std::size_t size;
    };
    // A member as noted: trivial, so that the array of them is not filled
    // with zeros for every request.
    struct Noted {
        Key key;
        Key value;
    };
    static constexpr std::size_t kMaxKeys = 64;

    char Peek() const { return at_ < end_ ? *at_ : '\0'; }
    bool Eat(char c);
    // Called before every token: most find no space, and return at once.
    void SkipSpace() {
        if (at_ < end_ && IsSpace(*at_)) SkipSpaces();
    }
    void SkipSpaces();
    bool Value(int depth);
    bool Object(int depth);
    bool NewKey(const char* keyAt, std::size_t from);
    bool Array(int depth);
    bool String();
    bool Number();
    bool Literal(std::string_view word);

    const char* at_;
    const char* end_;
    bool spaced_ = false;
    // Not initialised: only the first count_ / keyCount_ are ever read.
    Noted members_[kMaxMembers];
    std::size_t count_ = 0;
    Key keys_[kMaxKeys];
    std::size_t keyCount_ = 0;
};

bool Scanner::Request() {
    SkipSpace();
    if (Peek() != '{' || !Object(1)) return false;
    SkipSpace();
    return at_ == end_;
}

bool Scanner::Eat(char c) {
    SkipSpace();
    if (Peek() != c) return false;
    ++at_;
    return true;
}

// At a space.
void Scanner::SkipSpaces() {
    while (at_ < end_ && IsSpace(*at_)) ++at_;
    spaced_ = true;
}

bool Scanner::Value(int depth) {
    SkipSpace();
    switch (Peek()) {
        case '{':
            return depth < kMaxDepth && Object(depth + 1);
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

// At '{'; the request itself at depth 1, whose members are noted.
bool Scanner::Object(int depth) {
    ++at_;
    const std::size_t from = keyCount_;
    if (!Eat('}')) {
        do {
            SkipSpace();
            const char* keyAt = at_;
            if (Peek() != '"' || !String() || !NewKey(keyAt, from) || !Eat(':')) return false;
            SkipSpace();
            const char* valueAt = at_;
            if (!Value(depth)) return false;
            if (depth == 1) {
                if (count_ == kMaxMembers) return false;
                members_[count_++] = {{keyAt, keys_[keyCount_ - 1].size},
                                      {valueAt, static_cast<std::size_t>(at_ - valueAt)}};
            }
        } while (Eat(','));
        if (!Eat('}')) return false;
    }
    keyCount_ = from;
    return true;
}

// The key just read, unless this object (its keys from `from` on) has it
// already: a repeated key leaves one member where the text has two.
bool Scanner::NewKey(const char* keyAt, std::size_t from) {
    const auto size = static_cast<std::size_t>(at_ - keyAt);
    if (keyCount_ == kMaxKeys) return false;
    for (std::size_t i = from; i < keyCount_; ++i)
        if (keys_[i].size == size && std::string_view(keys_[i].at, size) == std::string_view(keyAt, size)) return false;
    keys_[keyCount_++] = {keyAt, size};
    return true;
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
    for (++at_; at_ < end_; ++at_) {
        const auto c = static_cast<unsigned char>(*at_);
        if (kPlainBytes[c]) continue;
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
    const bool negative = Peek() == '-';
    if (negative) ++at_;
    const char* integerAt = at_;
    if (Peek() == '0') {
        ++at_;
    } else {
        while (IsDigit(Peek())) ++at_;
    }
    const std::string_view integer(integerAt, static_cast<std::size_t>(at_ - integerAt));
    if (integer.empty() || Peek() == 'e' || Peek() == 'E') return false;
    if (Peek() != '.') return integer.size() <= kMaxIntegerDigits && !(negative && integer == "0");
    const char* fractionAt = ++at_;
    while (IsDigit(Peek())) ++at_;
    const std::string_view fraction(fractionAt, static_cast<std::size_t>(at_ - fractionAt));
    if (fraction.empty() || Peek() == 'e' || Peek() == 'E') return false;
    return IsShortestDecimal(integer, fraction);
}

bool Scanner::Literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - at_) < word.size() || std::string_view(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
}

// The Put functions write at `out`, into room sized beforehand, and answer
// where they stopped.
char* Put(char* out, std::string_view text) {
    return std::copy(text.begin(), text.end(), out);
}

// A value's text without the spaces between its tokens.
char* PutCompact(char* out, std::string_view value) {
    bool inString = false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (!inString && IsSpace(c)) continue;
        *out++ = c;
        if (c == '\\') {
            *out++ = value[++i];
        } else if (c == '"') {
            inString = !inString;
        }
    }
    return out;
}

constexpr std::string_view kCmd = R"({"isreconnect":false,"cmd":)";
constexpr std::string_view kAction = R"(,"body":{"action":)";
constexpr std::string_view kData = R"(,"data":{)";
constexpr std::string_view kEnd = "}}";
constexpr std::string_view kNull = "null";
// What the config adds to the request's own bytes, at most: a member's key,
// colon, value and comma are written as they stand or shorter.
constexpr std::size_t kAddedBytes = kCmd.size() + kAction.size() + kData.size() + kEnd.size() + 2 * kNull.size();

}  // namespace

bool ConnRequestText::AppendConfig(std::string_view text, std::string& out) {
    Scanner scanner(text);
    if (!scanner.Request()) return false;
    std::size_t module = scanner.Count();
    std::size_t action = scanner.Count();
    for (std::size_t i = 0; i < scanner.Count(); ++i) {
        if (scanner.At(i).key == R"("module")") module = i;
        if (scanner.At(i).key == R"("action")") action = i;
    }
    const std::size_t start = out.size();
    out.resize(start + text.size() + kAddedBytes);
    char* at = out.data() + start;
    auto put = [&](std::string_view value) { at = scanner.Spaced() ? PutCompact(at, value) : Put(at, value); };
    at = Put(at, kCmd);
    put(module < scanner.Count() ? scanner.At(module).value : kNull);
    at = Put(at, kAction);
    put(action < scanner.Count() ? scanner.At(action).value : kNull);
    at = Put(at, kData);
    bool first = true;
    for (std::size_t i = 0; i < scanner.Count(); ++i) {
        if (i == module || i == action) continue;
        const Member member = scanner.At(i);
        if (!first) *at++ = ',';
        first = false;
        at = Put(at, member.key);
        *at++ = ':';
        put(member.value);
    }
    at = Put(at, kEnd);
    out.resize(static_cast<std::size_t>(at - out.data()));
    return true;
}

}  // namespace brindle
