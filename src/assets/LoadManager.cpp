/*
 * Loads audio clips, textures, sprites and text from content files, and downloads audio into a
 * local directory. Clip loads and downloads answer through callbacks: Load picks between a content
 * file and a built-in sound, and a file goes through a frame task that reads it, decodes it and
 * calls back. Textures and text are read at once in the calling code, with textures cached by full
 * path. Awake sets LocalAudioPath, which downloads need, and tasks run on this component's node.
 */
#include "assets/LoadManager.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

#include "assets/AssetPath.h"
#include "assets/BuiltInResources.h"
#include "hotfix/ContentKey.h"
#include "hotfix/HotFixManager.h"
#include "hotfix/UtilsHash.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneNode.h"
#include "platform/log/Log.h"
#include "platform/web/WebRequest.h"

namespace brindle {

LoadManager* LoadManager::instance = nullptr;

namespace {

constexpr double kRetryDelay = 0.3;

// The error_code overload turns a file system error into false instead of an exception. A
// directory does not count as a file.
bool FileExists(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

std::string Lower(std::string text) {
    // The unsigned char parameter matters: tolower is undefined for the negative values a plain
    // char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool IsHttp(const std::string& url) { return url.starts_with("https://") || url.starts_with("http://"); }

// Ends the transfer when the task that waits for it goes away first.
struct AbortOnExit {
    std::shared_ptr<WebRequest> request;
    ~AbortOnExit() { request->Abort(); }
};

// A decode whose task may end (its node destroyed) before the result is
// taken: the decoder is told nobody will take it. The task holds the decoder,
// so it outlives the loader that made it.
struct DecodeJob {
    std::shared_ptr<AudioDecoder> decoder;
    std::uint64_t number = 0;  // 0 once taken
    ~DecodeJob() {
        if (number != 0) decoder->Forget(number);
    }
};

// Turns the exception into a null clip plus a text in failure, which LoadAudioClip logs.
AudioClipPtr MadeClip(AudioSamples samples, std::string& failure) {
    try {
        return AudioClip::FromSamples(std::move(samples));
    } catch (const std::runtime_error& error) {
        failure = error.what();
        return nullptr;
    }
}

// The whole file with one read; a short read is logged and what arrived is kept.
std::vector<std::uint8_t> ReadTextureFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        Log::Error("loadTexture fail! error msg:cannot open " + path + ": " + std::strerror(errno));
        return bytes;
    }
    std::error_code error;
    // Sized before the read, so after a short read the missing tail stays zero.
    bytes.resize(static_cast<std::size_t>(std::filesystem::file_size(path, error)));
    std::fseek(file, 0, SEEK_SET);
    std::size_t read = std::fread(bytes.data(), 1, bytes.size(), file);
    if (read != bytes.size()) {
        Log::Error("loadTexture fail! error msg:read " + std::to_string(read) + " of " +
                   std::to_string(bytes.size()) + " bytes of " + path);
    }
    std::fclose(file);
    return bytes;
}

}  // namespace

void LoadManager::Awake() {
    instance = this;
    LocalAudioPath = AssetPath::Join(GetEngine().App().persistentDataPath.string(), "DownloadAudio");
}

void LoadManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// With one of these set, a path that does not exist as given is also looked for below
// HotFixResourcePath. With none set, Load turns straight to the built-in sounds.
bool LoadManager::PlatformFlag() { return HotFixManager::ANDROID || HotFixManager::IOS || HotFixManager::TEST_HOT_FIX; }

// Runs the callback before it returns, with null when nothing was found, so a caller needs its own
// state ready before it asks. The extension is dropped because BuiltInResources tries its own: a
// request for Sounds/click.mp3 can be answered by click.wav.
void LoadManager::LoadBuiltIn(const std::string& assetPath, const char* step, const ClipCallback& callback) {
    AudioClipPtr clip = BuiltInResources::LoadAudio(AssetPath::WithoutExtension(assetPath));
    if (!clip) Log::Error(std::string("LoadManager.") + step + ", cannot find asset, assetPath:" + assetPath);
    callback(clip);
}

void LoadManager::Load(const std::string& assetPath, ClipCallback callback) {
    if (!FileExists(assetPath) && !PlatformFlag()) {
        LoadBuiltIn(assetPath, "Load2", callback);
        return;
    }
    LoadAsset(assetPath, std::move(callback));
}

void LoadManager::LoadAsset(const std::string& assetPath, ClipCallback callback) {
    const std::string& root = HotFixManager::HotFixResourcePath;
    std::string path;
    // The first existing file wins. For Sounds/Click.wav these are the path as given, the same
    // path below the root, and sounds/click.wav below the root, which matters on a case-sensitive
    // file system.
    for (std::string candidate : {assetPath, AssetPath::Join(root, assetPath), AssetPath::Join(root, Lower(assetPath))}) {
        if (FileExists(candidate)) {
            path = std::move(candidate);
            break;
        }
    }
    if (path.empty()) {
        LoadBuiltIn(assetPath, "Load1", callback);
        return;
    }
    Node().StartTask(LoadAudioClip(std::move(path), std::move(callback)));
}

// Path and callback are taken by value because the task outlives the call that started it;
// reference parameters would dangle once it resumes after a wait.
FrameTask LoadManager::LoadAudioClip(std::string path, ClipCallback callback) {
    std::string extension = AssetPath::Extension(path);
    auto type = AudioTypes.find(extension);
    if (type == AudioTypes.end()) {
        Log::Error("LoadManager.LoadAudioClip, cannot load audio, path:" + path + ", extension:" + extension);
        co_return;
    }
    AudioType audioType = type->second;
    auto request = WebRequest::Get(WebRequest::FileUrl(path));
    // Lives in the coroutine frame, so it acts on each co_return below and also when the frame is
    // destroyed during a wait.
    AbortOnExit release{request};
    request->SetMaxBytes(kDownloadMaxBytes);
    co_await request->Send();
    if (request->Result() == WebResult::ConnectionError) {
        Log::Error("LoadManager.LoadAudioClip, " + request->Error());
        co_return;
    }
    AudioClipPtr clip;
    std::string failure;
    const std::optional<AudioSamples::Output> output = AudioClip::Output();
    // Decoding on the worker needs a known output format and a type the decoder can handle.
    // Otherwise the clip is decoded right here, which holds up the frame until it is done.
    if (output && AudioSamples::Decodes(audioType)) {
        // Decoded on the worker, the clip made here once the samples are ready.
        std::shared_ptr<AudioDecoder> decoder = Decoder();
        // The worker gets its own copy of the bytes. From here on the job's number marks a result
        // still owed, so ending the task in the waiting loop makes the destructor call Forget.
        DecodeJob job{decoder, decoder->Submit({request->Bytes().begin(), request->Bytes().end()}, audioType, *output)};
        std::optional<AudioDecoder::Result> result;
        while (!(result = decoder->Take(job.number))) co_await NextFrame{};
        // The result has been taken, so the destructor must no longer call Forget for it.
        job.number = 0;
        failure = result->failure;
        if (result->samples) clip = MadeClip(std::move(*result->samples), failure);
    } else {
        try {
            clip = AudioClip::Decode(request->Bytes(), audioType);
        } catch (const std::runtime_error& error) {
            failure = error.what();
        }
    }
    // A decode failure still reaches the callback, as a null clip.
    if (!failure.empty()) Log::Error("LoadManager.LoadAudioClip, cannot decode " + path + ": " + failure);
    callback(std::move(clip));
}

// Created by the first decode that needs it, then shared by later ones. Jobs hold their own
// reference.
std::shared_ptr<AudioDecoder> LoadManager::Decoder() {
    if (!decoder_) decoder_ = std::make_shared<AudioDecoder>();
    return decoder_;
}

std::string LoadManager::GetFullPath(const std::string& path) const {
    // An absolute path joins to itself, so only a relative one needs the look
    // at the disk (a stat costs more than a cached sprite's whole answer).
    if (!PlatformFlag() || path.starts_with('/') || FileExists(path)) return path;
    return AssetPath::Join(HotFixManager::HotFixResourcePath, path);
}

std::optional<std::string> LoadManager::ReadText(const std::string& path) {
    const std::string& root = HotFixManager::HotFixResourcePath;
    // The path is the script's, maybe built from a server's answer: it names a
    // file below the content, never one elsewhere.
    if (root.empty() || !ContentKey::IsSafe(path)) {
        Log::Warning("LoadManager.ReadText, refused path:" + path);
        return std::nullopt;
    }
    const std::string full = AssetPath::Join(root, path);
    std::error_code error;
    // The size is checked before memory is taken, so an oversized file costs nothing. FileExists
    // is needed as well because a path may name something other than a regular file.
    const std::uintmax_t size = std::filesystem::file_size(full, error);
    if (error || !FileExists(full)) {
        Log::Warning("LoadManager.ReadText, no such file:" + full);
        return std::nullopt;
    }
    if (size > kTextMaxBytes) {
        Log::Warning("LoadManager.ReadText, " + full + " holds " + std::to_string(size) + " bytes, more than " +
                     std::to_string(kTextMaxBytes));
        return std::nullopt;
    }
    std::ifstream in(full, std::ios::binary);
    std::string text(static_cast<std::size_t>(size), '\0');
    // A file that shrank after its size was taken fails here instead of giving padded text. An
    // empty file succeeds with zero bytes, so empty text and nullopt mean different things.
    if (!in.read(text.data(), static_cast<std::streamsize>(size))) {
        Log::Warning("LoadManager.ReadText, cannot read " + full);
        return std::nullopt;
    }
    return text;
}

// isReload skips the cache look-up but still stores the new texture. When a reload fails, null is
// returned and the older entry stays cached. Failures are not cached, so the next call looks at
// the disk again.
TexturePtr LoadManager::loadTexture(const std::string& path, bool isReload) {
    std::string full = GetFullPath(path);
    if (!isReload) {
        if (auto cached = textures.find(full); cached != textures.end()) return cached->second;
    }
    if (!FileExists(full)) return nullptr;
    TexturePtr texture = TextureLoader::Decode(ReadTextureFile(full));
    if (!texture) return nullptr;
    textures.insert_or_assign(std::move(full), texture);
    return texture;
}

// The texture is cached but the sprite is made anew on each call. When no texture can be loaded,
// the built-in pictures are tried without the extension: ui/icon.jpg can be answered by
// ui/icon.png.
SpritePtr LoadManager::GetSprite(const std::string& path, bool isReload) {
    TexturePtr texture;
    if (PlatformFlag() || FileExists(path)) texture = loadTexture(path, isReload);
    if (!texture) return BuiltInResources::LoadSprite(AssetPath::WithoutExtension(path));
    return TextureLoader::WholeSprite(path, std::move(texture));
}

// Maps a web address to a repeatable file name, a hash of the whole address plus its extension, so
// a second download of the same address finds the first one's file. Other text comes back
// unchanged.
std::string LoadManager::GetLocalPath(const std::string& url) {
    if (!IsHttp(url)) return url;
    return UtilsHash::Get2(url) + AssetPath::Extension(url);
}

// Writes to a neighbouring .part file and renames it at the end, because downloadAudio takes an
// existing target as a finished download. A half-written file under the final name would be served
// from then on. Failures are thrown as filesystem_error.
void LoadManager::SaveAudioToLocal(std::span<const std::uint8_t> audioData, const std::string& fullPath) {
    std::filesystem::path target(fullPath);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path());
    std::filesystem::path part = target;
    part += ".part";
    std::FILE* file = std::fopen(part.c_str(), "wb");
    if (!file) throw std::filesystem::filesystem_error("cannot create", part, std::error_code(errno, std::generic_category()));
    bool written = std::fwrite(audioData.data(), 1, audioData.size(), file) == audioData.size();
    // Kept at once, since fclose may overwrite errno. fclose also flushes buffered bytes, so its
    // failure counts as a failed write even when fwrite succeeded.
    int error = errno;
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        std::filesystem::remove(part);
        throw std::filesystem::filesystem_error("cannot write", part, std::error_code(error, std::generic_category()));
    }
    std::filesystem::rename(part, target);
}

void LoadManager::DownloadAudio(std::string url, DownloadCallback callback, int count) {
    Node().StartTask(downloadAudio(std::move(url), std::move(callback), count));
}

// count is the total number of tries. With 3, failed tries run with count 3, 2 and 1, each
// followed by a wait of kRetryDelay, and the third reports failure. A count of 1 or less still
// makes one try. A file already on disk is answered without a request.
FrameTask LoadManager::downloadAudio(std::string url, DownloadCallback callback, int count) {
    if (!IsHttp(url)) {
        Log::Error("downloadAudio fail, url is not support, url:" + url);
        if (callback) callback(url, false);
        co_return;
    }
    std::string fullPath = AssetPath::Join(LocalAudioPath, GetLocalPath(url));
    if (FileExists(fullPath)) {
        if (callback) callback(fullPath, true);
        co_return;
    }
    auto request = WebRequest::Get(url);
    AbortOnExit release{request};
    request->SetTimeout(kDownloadTimeout);
    request->SetMaxBytes(kDownloadMaxBytes);
    co_await request->Send();
    // Stricter than LoadAudioClip, which stops only on a connection error: here an outcome other
    // than Success leads to a retry.
    if (request->Result() != WebResult::Success) {
        co_await WaitSeconds{kRetryDelay};
        if (count >= 2) {
            // The next try is a new task with its own request; url and callback move into it, so
            // they must not be used here afterwards.
            Node().StartTask(downloadAudio(std::move(url), std::move(callback), count - 1));
        } else {
            Log::Error("downloadAudio fail, url:" + url);
            if (callback) callback(url, false);
        }
        co_return;
    }
    FinishDownload(url, request->Bytes(), fullPath, callback);
}

// Checks the body before saving it, because once on disk it would be returned for this address
// without another check. A refused body is reported as a failure and not retried, since the retry
// covers the transfer alone.
void LoadManager::FinishDownload(const std::string& url, std::span<const std::uint8_t> body,
                                 const std::string& fullPath, const DownloadCallback& callback) {
    const char* refused = body.empty()                  ? "the downloaded data is empty"
                          : !AudioFormat::Probe(body) ? "the downloaded data is not audio"
                                                        : nullptr;
    if (refused) {
        Log::Error(std::string("downloadAudio fail, ") + refused + ", url:" + url);
        if (callback) callback(url, false);
        return;
    }
    try {
        SaveAudioToLocal(body, fullPath);
    } catch (const std::exception& error) {
        Log::Error("downloadAudio fail, cannot save " + fullPath + ": " + error.what());
        return;
    }
    if (callback) callback(fullPath, true);
}

}  // namespace brindle
