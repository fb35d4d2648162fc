#pragma once

#include <filesystem>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/ui/Sprite.h"

namespace brindle {

// The sounds and pictures shipped with the program, addressed like the
// content's files but without their extension ("Sounds/click" finds
// Sounds/click.wav, .ogg or .mp3). They live in resources/assets of the
// install tree's data directory (InstallLayout).
class BuiltInResources {
public:
    // None (and no log line) when there is no such resource or it does not decode.
    static AudioClipPtr LoadAudio(const std::string& path);
    static SpritePtr LoadSprite(const std::string& path);

    static std::filesystem::path Directory();
    // Tests point the look-up elsewhere; empty restores the default.
    static void SetDirectory(std::filesystem::path directory);

private:
    // The first file named path plus one of the extensions, or empty.
    template <std::size_t N>
    static std::filesystem::path Find(const std::string& path, const char* const (&extensions)[N]);
};

}  // namespace brindle
