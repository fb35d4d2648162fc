/*
 * Finds the bundle file for a template path, parses it and hands the resulting template to a
 * callback. Instantiate and Load differ only in that callback; FromFirstUsable does the search,
 * trying the downloaded file first and the built-in one second. Exceptions from reading, parsing
 * or the callback are caught there and logged, so callers see an empty result instead.
 */
#include "ui/UiTemplateLoader.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "crypto/AESStream.h"
#include "hotfix/HotFixManager.h"
#include "platform/engine/Engine.h"
#include "platform/install/InstallLayout.h"
#include "platform/log/Log.h"
#include "ui/UiTemplate.h"

namespace brindle {

namespace {

// An empty path means no override is set. As a function-local static it is created on first use,
// whatever the initialisation order of other globals.
std::filesystem::path& BuiltInOverride() {
    static std::filesystem::path directory;
    return directory;
}

// Closes the stream on both ways out; the exception travels on so that FromFirstUsable can turn to
// the built-in file.
std::vector<std::uint8_t> ReadScrambled(const std::filesystem::path& path) {
    AESStream stream(path, FileMode::Open, FileAccess::Read);
    try {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stream.Length()));
        stream.Read(bytes, 0, static_cast<std::int32_t>(bytes.size()));
        stream.Close();
        return bytes;
    } catch (...) {
        stream.Close();
        throw;
    }
}

std::vector<std::uint8_t> ReadPlain(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw UiBundleError("cannot open " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

UiTemplate FromBytes(const std::vector<std::uint8_t>& bytes, const std::string& objectName) {
    auto bundle = std::make_shared<const UiBundle>(UiBundle::Parse(bytes));
    const JsonObject* tree = bundle->Object(objectName);
    if (!tree) throw UiBundleError("UI bundle has no object " + objectName);
    // The template shares ownership of the bundle, which keeps tree valid after the local pointer
    // is gone.
    return UiTemplate(bundle, *tree);
}

// Hands the template's bytes to `use`, from the downloaded bundle when there
// is one and it works, else from the built-in one; Result{} (logged) when
// neither does.
template <typename Result, typename Use>
Result FromFirstUsable(const std::string& templatePath, const std::filesystem::path& bundleRoot, Use use) {
    // "Prefabs/UI/LoadingUI/LoadingUI" gives the file "prefabs/ui/loadingui/loadingui" and the
    // object "loadingui"; the built-in file has ".json" added.
    std::string lower = UiTemplateLoader::Lower(templatePath);
    std::string objectName = UiTemplateLoader::ObjectName(templatePath);
    std::filesystem::path bundlePath = bundleRoot / lower;
    std::error_code error;
    // An empty root skips the download, as the path would otherwise be looked up in the working
    // directory. The error_code overload does not throw, so a missing file leads quietly to the
    // built-in one.
    if (!bundleRoot.empty() && std::filesystem::is_regular_file(bundlePath, error)) {
        try {
            // use runs inside the try block, so a template that parses but fails to instantiate
            // also falls back.
            return use(FromBytes(ReadScrambled(bundlePath), objectName));
        } catch (const std::exception& e) {
            Log::Error("UI bundle " + bundlePath.string() + " unusable, using the built-in template: " + e.what());
        }
    }
    std::filesystem::path builtIn = UiTemplateLoader::BuiltInDirectory() / (lower + ".json");
    try {
        return use(FromBytes(ReadPlain(builtIn), objectName));
    } catch (const std::exception& e) {
        Log::Error("built-in UI template " + builtIn.string() + " unusable: " + e.what());
        return Result{};
    }
}

}  // namespace

std::filesystem::path UiTemplateLoader::BundleRoot(Engine& engine) {
    if (!HotFixManager::HotFixResourcePath.empty()) return HotFixManager::HotFixResourcePath;
    return engine.App().persistentDataPath / HotFixManager::HotFixDir / "AssetBundles";
}

std::string UiTemplateLoader::Lower(const std::string& path) {
    std::string lower = path;
    // std::tolower is undefined for negative values other than EOF, hence the unsigned char
    // parameter for bytes above 127.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::string UiTemplateLoader::ObjectName(const std::string& templatePath) {
    return std::filesystem::path(Lower(templatePath)).stem().string();
}

SceneNode* UiTemplateLoader::Instantiate(Engine& engine, const std::string& templatePath,
                                         const std::filesystem::path& bundleRoot, SceneNode* parent) {
    return FromFirstUsable<SceneNode*>(templatePath, bundleRoot, [&](const UiTemplate& found) {
        return found.Instantiate(engine, parent);
    });
}

// Nothing is instantiated here, so a malformed node in a downloaded bundle does not trigger the
// fallback and surfaces when the copy is made.
std::optional<UiTemplate> UiTemplateLoader::Load(const std::string& templatePath,
                                                const std::filesystem::path& bundleRoot) {
    return FromFirstUsable<std::optional<UiTemplate>>(templatePath, bundleRoot,
                                                      [](const UiTemplate& found) { return found; });
}

std::filesystem::path UiTemplateLoader::BuiltInDirectory() {
    if (!BuiltInOverride().empty()) return BuiltInOverride();
    return InstallLayout::DataDir() / "resources" / "ui";
}

void UiTemplateLoader::SetBuiltInDirectory(std::filesystem::path directory) {
    BuiltInOverride() = std::move(directory);
}

}  // namespace brindle
