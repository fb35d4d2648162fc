/*
 * Finds and decodes the sounds and pictures shipped with the program. A load passes its path to
 * Find, which refuses one that leaves the resource directory and tries the known extensions in
 * order; the file found is read whole and decoded. Failure to find or decode gives a null result.
 * The directory is the installed one unless SetDirectory has replaced it, a setting shared by both
 * loaders.
 */
#include "assets/BuiltInResources.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "assets/AssetPath.h"
#include "assets/TextureLoader.h"
#include "platform/install/InstallLayout.h"

namespace brindle {
namespace {

// A static inside the function is built on first use, so it is ready even for a call made during
// static initialisation.
std::filesystem::path& Override() {
    static std::filesystem::path directory;
    return directory;
}

// A name from the game's data may not climb out of the resource directory.
bool StaysInside(const std::string& path) {
    // An absolute path must be refused because joining it with operator/ would discard the
    // resource directory.
    if (path.empty() || path.starts_with('/')) return false;
    // Compares whole path parts, so "a/../b" is refused although it would stay inside, while
    // "a..b" passes.
    for (const auto& part : std::filesystem::path(path)) {
        if (part == "..") return false;
    }
    return true;
}

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::filesystem::path BuiltInResources::Directory() {
    if (!Override().empty()) return Override();
    return InstallLayout::DataDir() / "resources" / "assets";
}

void BuiltInResources::SetDirectory(std::filesystem::path directory) { Override() = std::move(directory); }

template <std::size_t N>
std::filesystem::path BuiltInResources::Find(const std::string& path, const char* const (&extensions)[N]) {
    if (!StaysInside(path)) return {};
    std::filesystem::path base = Directory() / path;
    std::error_code error;
    for (const char* extension : extensions) {
        std::filesystem::path file = base;
        // Appends to the name without replacing an extension: "Sounds/click.v2" becomes
        // "Sounds/click.v2.wav". The array order decides when several files exist, so .wav wins
        // over .ogg.
        file += extension;
        if (std::filesystem::is_regular_file(file, error)) return file;
    }
    return {};
}

AudioClipPtr BuiltInResources::LoadAudio(const std::string& path) {
    static constexpr const char* kExtensions[] = {".wav", ".ogg", ".mp3"};
    static constexpr AudioType kTypes[] = {AudioType::WAV, AudioType::OGGVORBIS, AudioType::MPEG};
    std::filesystem::path file = Find(path, kExtensions);
    if (file.empty()) return nullptr;
    std::string extension = file.extension().string();
    // The two arrays run in step: a file ending in .ogg matches index 1 and is decoded as
    // OGGVORBIS. A new extension needs its type at the same index.
    for (std::size_t i = 0; i < std::size(kExtensions); ++i) {
        if (extension != kExtensions[i]) continue;
        try {
            AudioClipPtr clip = AudioClip::Decode(ReadAll(file), kTypes[i]);
            clip->name = AssetPath::NameWithoutExtension(path);
            return clip;
        } catch (const std::runtime_error&) {
            return nullptr;
        }
    }
    return nullptr;
}

SpritePtr BuiltInResources::LoadSprite(const std::string& path) {
    static constexpr const char* kExtensions[] = {".png", ".jpg"};
    std::filesystem::path file = Find(path, kExtensions);
    if (file.empty()) return nullptr;
    auto texture = TextureLoader::Decode(ReadAll(file));
    return texture ? TextureLoader::WholeSprite(AssetPath::NameWithoutExtension(path), texture) : nullptr;
}

}  // namespace brindle
