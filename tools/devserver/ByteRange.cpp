/*
 * Turns the text of a Range header and a file's size into a start and a length, and writes the
 * matching Content-Range value. Text that does not parse falls back to the whole file, while a
 * well-formed range outside the file is unsatisfiable. Header bounds are inclusive and the stored
 * form is a length, so one is added on the way in and taken off on the way out.
 */
#include "ByteRange.h"

#include <charconv>
#include <optional>

namespace brindle {
namespace {

std::optional<std::uint64_t> Number(std::string_view text) {
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

ByteRange Part(std::uint64_t first, std::uint64_t last) { return {ByteRange::Kind::Part, first, last - first + 1}; }

}  // namespace

ByteRange ByteRange::Resolve(std::string_view header, std::uint64_t size) {
    constexpr std::string_view unit = "bytes=";
    if (!header.starts_with(unit) || header.find(',') != std::string_view::npos) return {};
    std::string_view bounds = header.substr(unit.size());
    auto dash = bounds.find('-');
    if (dash == std::string_view::npos) return {};
    std::string_view firstText = bounds.substr(0, dash);
    std::string_view lastText = bounds.substr(dash + 1);
    if (firstText.empty()) {
        // "-N": the last N bytes.
        auto suffix = Number(lastText);
        if (!suffix) return {};
        if (*suffix == 0 || size == 0) return {Kind::Unsatisfiable};
        // With size 100, "-30" gives start 70 and length 30, and "-500" is cut to 0-99.
        return Part(size - std::min(*suffix, size), size - 1);
    }
    auto first = Number(firstText);
    auto last = lastText.empty() ? std::optional<std::uint64_t>(UINT64_MAX) : Number(lastText);
    if (!first || !last || *last < *first) return {};
    // An empty file ends here too, so size - 1 below cannot wrap. For 100 bytes, "90-" is clamped
    // to 90-99.
    if (*first >= size) return {Kind::Unsatisfiable};
    return Part(*first, std::min(*last, size - 1));
}

std::string ByteRange::ContentRange(std::uint64_t size) const {
    if (kind != Kind::Part) return "bytes */" + std::to_string(size);
    return "bytes " + std::to_string(start) + "-" + std::to_string(start + length - 1) + "/" + std::to_string(size);
}

}  // namespace brindle
