#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brindle {

// The path of a request target, percent-decoded and split into segments.
// Parsing refuses anything that could name a file outside the served root:
// "..", NUL, targets that do not start with "/", bad escapes. Repeated slashes
// collapse, so a base URL with a trailing slash still finds its files.
class RequestPath {
public:
    static std::optional<RequestPath> Parse(std::string_view target);

    // The decoded path with single slashes, "/" for the root.
    const std::string& Text() const { return text_; }
    const std::vector<std::string>& Segments() const { return segments_; }
    bool StartsWith(std::string_view firstSegment) const;
    std::filesystem::path Under(const std::filesystem::path& root) const;

private:
    explicit RequestPath(std::vector<std::string> segments);

    std::vector<std::string> segments_;
    std::string text_;
};

}  // namespace brindle
