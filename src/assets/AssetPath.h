#pragma once

#include <string>
#include <string_view>

namespace brindle {

// The loader's path rules, on plain text with "/" as the only separator (the
// content's paths come from the game's data, not from this file system).
class AssetPath {
public:
    // Before the last "/"; empty without one.
    static std::string Directory(std::string_view path);
    // After the last "/", without the extension.
    static std::string NameWithoutExtension(std::string_view path);
    // From the last "." after the last "/", dot included; empty when there is
    // no such dot or it ends the path.
    static std::string Extension(std::string_view path);
    // One "/" between the parts unless the first ends with one; an empty first
    // part or an absolute second part gives the second alone.
    static std::string Join(std::string_view first, std::string_view second);
    // The directory joined with the name: the path without its extension.
    static std::string WithoutExtension(std::string_view path);
};

}  // namespace brindle
