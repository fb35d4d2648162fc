/*
 * Turns a raw request target into decoded segments and joins them again as text. Parse is the way
 * in: it cuts the query, decodes, then splits, and gives nullopt for a target it refuses. The
 * private constructor receives only segments that passed those checks.
 */
#include "RequestPath.h"

namespace brindle {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // An escape needs two more characters: "%4" at the end is refused, "%41" becomes "A".
        if (i + 2 >= text.size()) return std::nullopt;
        int high = HexValue(text[i + 1]);
        int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return out;
}

}  // namespace

RequestPath::RequestPath(std::vector<std::string> segments) : segments_(std::move(segments)) {
    for (const auto& segment : segments_) {
        text_.push_back('/');
        text_ += segment;
    }
    if (text_.empty()) text_.push_back('/');
}

std::optional<RequestPath> RequestPath::Parse(std::string_view target) {
    // Cut before decoding, so an escaped "%3F" stays part of the path.
    target = target.substr(0, target.find_first_of("?#"));
    if (target.empty() || target.front() != '/') return std::nullopt;
    // Decoding comes before the split, so "%2e%2e" is caught as ".." and "%2F" separates segments
    // like a plain slash.
    auto decoded = PercentDecode(target);
    if (!decoded || decoded->find('\0') != std::string::npos) return std::nullopt;

    std::vector<std::string> segments;
    std::string_view rest = *decoded;
    while (!rest.empty()) {
        auto slash = rest.find('/');
        std::string_view segment = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        // "/a//./b/" gives the segments a and b.
        if (segment.empty() || segment == ".") continue;
        if (segment == "..") return std::nullopt;
        segments.emplace_back(segment);
    }
    return RequestPath(std::move(segments));
}

bool RequestPath::StartsWith(std::string_view firstSegment) const {
    return !segments_.empty() && segments_.front() == firstSegment;
}

std::filesystem::path RequestPath::Under(const std::filesystem::path& root) const {
    std::filesystem::path path = root;
    // No segment contains a slash, so on POSIX each is appended; an absolute one would replace the
    // root.
    for (const auto& segment : segments_) path /= segment;
    return path;
}

}  // namespace brindle
