/*
 * Splits and joins asset paths as plain text, without touching the file system. The methods share
 * two helpers that find where the name and the extension start, so they agree on where a path is
 * cut.
 */
#include "assets/AssetPath.h"

namespace brindle {
namespace {

std::size_t NameStart(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

// Where the extension starts, or the path's length when it has none.
std::size_t ExtensionStart(std::string_view path) {
    std::size_t dot = path.rfind('.');
    // A dot inside a directory does not count: in "a.b/c" it is at 1 and the name starts at 4. A
    // final dot stays part of the name.
    if (dot == std::string_view::npos || dot < NameStart(path) || dot + 1 == path.size()) return path.size();
    return dot;
}

}  // namespace

std::string AssetPath::Directory(std::string_view path) {
    std::size_t start = NameStart(path);
    // For "ui/icon.png" the name starts at 3, so two characters, "ui", remain.
    return std::string(path.substr(0, start == 0 ? 0 : start - 1));
}

std::string AssetPath::NameWithoutExtension(std::string_view path) {
    std::size_t start = NameStart(path);
    return std::string(path.substr(start, ExtensionStart(path) - start));
}

std::string AssetPath::Extension(std::string_view path) { return std::string(path.substr(ExtensionStart(path))); }

std::string AssetPath::Join(std::string_view first, std::string_view second) {
    if (first.empty() || second.starts_with('/')) return std::string(second);
    std::string joined(first);
    if (!joined.ends_with('/')) joined += '/';
    return joined += second;
}

std::string AssetPath::WithoutExtension(std::string_view path) {
    return Join(Directory(path), NameWithoutExtension(path));
}

}  // namespace brindle
