#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "ui/UiTemplate.h"

namespace brindle {

class Engine;
class SceneNode;

// Finds a UI template by its path ("Prefabs/UI/LoadingUI/LoadingUI") and
// instantiates it under a parent. The path is lower-cased; a bundle file of
// that name below the content directory's bundle root wins (it arrives with a
// content update, scrambled); otherwise the built-in bundle of the same name
// plus ".json" below the built-in resource directory is used. A bundle that
// cannot be read, parsed or instantiated is logged at error level and the
// built-in one is used instead.
class UiTemplateLoader {
public:
    // nullptr when neither source yields the template (logged).
    static SceneNode* Instantiate(Engine& engine, const std::string& templatePath,
                                  const std::filesystem::path& bundleRoot, SceneNode* parent);

    // The template read once, for making many copies (UiTemplate::Instantiate
    // throws UiBundleError for a malformed node); nullopt when neither source
    // has a usable bundle with it (logged).
    static std::optional<UiTemplate> Load(const std::string& templatePath, const std::filesystem::path& bundleRoot);

    // Where downloaded bundles live: the updater's resource path, or before the
    // updater has started the same place below the persistent data directory.
    static std::filesystem::path BundleRoot(Engine& engine);

    static std::string Lower(const std::string& path);
    // The object name inside a bundle: the path's last element, lower-cased, without extension.
    static std::string ObjectName(const std::string& templatePath);

    // resources/ui next to the executable, else the source tree's (for builds run in place).
    static std::filesystem::path BuiltInDirectory();
    // Tests point the built-in resources elsewhere; an empty path restores the default.
    static void SetBuiltInDirectory(std::filesystem::path directory);
};

}  // namespace brindle
