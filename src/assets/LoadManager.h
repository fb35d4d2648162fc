#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>

#include "assets/TextureLoader.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/engine/Component.h"
#include "platform/engine/FrameTask.h"

namespace brindle {

// Sounds and pictures for the audio manager, the UI components and the script
// code: clips and textures from the content directory (files as they lie on
// disk, falling back to the built-in resources), and sounds downloaded over
// HTTP(S) into a cache named after the URL. Main thread only.
class LoadManager : public Component {
public:
    using ClipCallback = std::function<void(AudioClipPtr)>;
    using DownloadCallback = std::function<void(std::string, bool)>;

    static LoadManager* instance;
    static LoadManager* Instance() { return instance; }

    // Decoded textures by full file path; entries live for the process.
    std::unordered_map<std::string, TexturePtr> textures;
    // Container type by extension, compared as written (".MP3" is unknown).
    std::map<std::string, AudioType> AudioTypes{
        {".wav", AudioType::WAV}, {".mp3", AudioType::MPEG}, {".ogg", AudioType::OGGVORBIS}};
    std::string LocalAudioPath;

    // The clip at a content path; callback gets it or none, and for an
    // unknown extension or an unreadable file is never called.
    void Load(const std::string& assetPath, ClipCallback callback);
    void LoadAsset(const std::string& assetPath, ClipCallback callback);
    FrameTask LoadAudioClip(std::string path, ClipCallback callback);

    // A new sprite over the (cached) texture; none when there is no picture.
    SpritePtr GetSprite(const std::string& path, bool isReload = false);
    TexturePtr loadTexture(const std::string& path, bool isReload);
    std::string GetFullPath(const std::string& path) const;

    // The text of a content file, by its path below the resource directory;
    // none (and a warning) for a path that could leave it (absolute, "..",
    // "." or empty segments), a missing file, or one over kTextMaxBytes.
    static std::optional<std::string> ReadText(const std::string& path);
    static constexpr std::uintmax_t kTextMaxBytes = 1u << 20;

    // Downloads into the cache (or answers from it) with up to count
    // attempts 0.3 s apart; callback (may be empty) gets (path, true) or (url, false).
    void DownloadAudio(std::string url, DownloadCallback callback, int count);
    FrameTask downloadAudio(std::string url, DownloadCallback callback, int count);
    // The cache file name of an http(s) URL; anything else unchanged.
    static std::string GetLocalPath(const std::string& url);
    // Writes beside fullPath and renames into place, so the cache never holds
    // part of a file. Throws std::filesystem::filesystem_error.
    static void SaveAudioToLocal(std::span<const std::uint8_t> audioData, const std::string& fullPath);

    // Bounds of one download.
    static constexpr double kDownloadTimeout = 60;
    static constexpr std::uint64_t kDownloadMaxBytes = 32u << 20;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static bool PlatformFlag();
    // The built-in resource for a path, with the Load1/Load2 line when there is none.
    static void LoadBuiltIn(const std::string& assetPath, const char* step, const ClipCallback& callback);
    void FinishDownload(const std::string& url, std::span<const std::uint8_t> body, const std::string& fullPath,
                        const DownloadCallback& callback);
    // Decodes WAV and Ogg Vorbis clips off the main thread; made with the first.
    std::shared_ptr<AudioDecoder> Decoder();

    std::shared_ptr<AudioDecoder> decoder_;
};

}  // namespace brindle
