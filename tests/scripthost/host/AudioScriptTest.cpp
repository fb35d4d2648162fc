// The loader and the audio manager called from script code in the host; the
// script says what it did in log lines, and this side checks the managers.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "HostScene.h"
#include "assets/AudioManager.h"
#include "assets/LoadManager.h"
#include "hotfix/HotFixManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Texture2D.h"

namespace brindle::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTests = "HotFix_Project.AudioTests";

// Brings up a host scene and then adds the two managers that the scripts talk to. Both exist once
// the constructor returns, so a test can call into script code straight away. The pointers do not
// own the components.
struct AudioScriptScene {
    AudioScriptScene() {
        scene.Publish();
        scene.connected = true;
        scene.Load();
        Engine& engine = scene.test.engine();
        loader = engine.CreateNode("LoadManager")->AddComponent<LoadManager>();
        audio = engine.CreateNode("AudioManager")->AddComponent<AudioManager>();
    }

    // copy_file throws when the target exists, so a scene can place each clip once.
    fs::path PlaceClip(const char* clip) const {
        fs::path to = scene.test.dir().Path() / clip;
        fs::copy_file(fs::path(BRINDLE_TEST_CLIPS) / clip, to);
        return to;
    }

    // The text after prefix in the first info line that starts with it.
    std::string After(const std::string& prefix) const {
        // An empty result means no such line or nothing behind the prefix, so a caller that needs
        // the text has to check for it.
        for (const auto& line : scene.log.StartingWith(prefix)) return line.text.substr(prefix.size());
        return "";
    }

    HostScene scene;
    LoadManager* loader = nullptr;
    AudioManager* audio = nullptr;
};

TEST(AudioScriptTest, SettingsFromScriptCodeReachTheManagerAndTheStore) {
    RunIsolated([] {
        AudioScriptScene side;
        side.scene.host.CallMethod(kTests, "Settings", {});
        EXPECT_EQ(side.scene.Count("audio settings done"), 1);
        EXPECT_EQ(side.scene.Errors(), 0) << side.scene.ErrorWith("");
        EXPECT_EQ(side.audio->user_id, 42);
        // 0.25 has an exact binary form, so no tolerance is needed.
        EXPECT_EQ(side.audio->SoundVolume(), 0.25f);
        EXPECT_TRUE(side.audio->GetMusicOn());
        // The key is the setting's name followed by user_id, here 42. The default of -1 differs
        // from the stored 1, so a missing entry fails the test.
        EXPECT_EQ(side.scene.test.engine().Prefs().GetInt("SoundEffectOn42", -1), 1);
    });
}

// No motor on the desktop: each vibration is an info line a developer can see.
TEST(AudioScriptTest, AVibrationFromScriptCodeIsAnInfoLineThatHonoursTheSwitch) {
    RunIsolated([] {
        AudioScriptScene side;
        side.scene.host.CallMethod(kTests, "Vibrate", {});
        ASSERT_EQ(side.scene.Count("vibrations done"), 1);
        const auto lines = side.scene.log.StartingWith("PlayVibrate: ");
        // One request met the switch on and the next met it off. Both are logged, and the switch
        // is on again at the end.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].text, "PlayVibrate: vibrate (no vibration motor on this device)");
        EXPECT_EQ(lines[1].text, "PlayVibrate: vibration is switched off");
        for (const auto& line : lines) EXPECT_EQ(line.level, LogLevel::Info) << line.text;
        EXPECT_TRUE(side.audio->GetVibrateOn());
        EXPECT_EQ(side.scene.Errors(), 0) << side.scene.ErrorWith("");
    });
}

TEST(AudioScriptTest, PlaysFromScriptCodeStartTheManagersSources) {
    RunIsolated([] {
        AudioScriptScene side;
        std::string music = side.PlaceClip("tone1000_stereo_44100_2.0.wav").string();
        std::string effect = side.PlaceClip("tone880_stereo_44100_0.5.ogg").string();
        side.scene.host.CallMethod(kTests, "Play", {ScriptValue(music), ScriptValue(effect)});
        std::string id = side.After("playing effect ");
        ASSERT_FALSE(id.empty());
        // The clips are decoded on a worker, so the frames leave it real time.
        auto started = [&] { return side.audio->audioMusic->IsPlaying() && !side.audio->playingAudioSources.empty(); };
        // Up to 1000 rounds of a frame and a 5 ms sleep give the clips at least five seconds. The
        // loop ends early once the music and an effect are playing; an effect that did not start
        // in time fails the size check below.
        for (int frame = 0; frame < 1000 && !started(); ++frame) {
            side.scene.RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(side.audio->playingAudioSources.size(), 1u);
        // first is the id that the script was given and logged, second the source playing the
        // effect.
        EXPECT_EQ(side.audio->playingAudioSources.front().first, id);
        EXPECT_TRUE(side.audio->playingAudioSources.front().second->loop);
        EXPECT_EQ(side.audio->audioMusic->Clip()->name, music);
        side.scene.host.CallMethod(kTests, "StopAll", {});
        EXPECT_FALSE(side.audio->audioMusic->IsPlaying());
        EXPECT_EQ(side.scene.Errors(), 0) << side.scene.ErrorWith("");
    });
}

TEST(AudioScriptTest, SpritesAndDownloadsFromScriptCode) {
    RunIsolated([] {
        AudioScriptScene side;
        fs::path picture = side.scene.test.dir().Path() / "dot.png";
        Texture2D image(3, 2);
        auto png = image.EncodeToPNG();
        // The temporary stream closes at the end of this statement, so the picture is written out
        // before the script asks for it.
        std::ofstream(picture, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        side.scene.host.CallMethod(kTests, "Sprites", {ScriptValue(picture.string())});
        side.scene.RunFrames(3);
        EXPECT_EQ(side.After("download answer: "), "ftp://x/b.mp3 False");
        // Two errors are expected here. The next check pins one to the c.mp3 address, which is not
        // the one in the answer above.
        EXPECT_EQ(side.scene.Errors(), 2) << side.scene.ErrorWith("FAIL");
        EXPECT_NE(side.scene.ErrorWith("downloadAudio fail, url is not support, url:ftp://x/c.mp3"), "");
        EXPECT_EQ(side.loader->textures.size(), 1u);
    });
}

// A path that could leave the content is refused however it is written.
TEST(AudioScriptTest, ContentFilesReadFromScriptCodeStayBelowTheContent) {
    RunIsolated([] {
        AudioScriptScene side;
        const fs::path root = side.scene.ContentDir() / "AssetBundles";
        // Relative paths are read below this static path, so it has to be set before the script
        // runs.
        HotFixManager::HotFixResourcePath = root.string();
        auto write = [](const fs::path& file, const std::string& text) {
            fs::create_directories(file.parent_path());
            std::ofstream(file, std::ios::binary) << text;
        };
        write(root / "data/theme.json", "{\"name\":\"Frühling ★\",\"count\":3}");
        // One file exactly at the limit and one a single byte longer, to pin the comparison:
        // 1048577 bytes are reported as more than 1048576.
        write(root / "data/limit.txt", std::string(LoadManager::kTextMaxBytes, 'x'));
        write(root / "data/over.txt", std::string(LoadManager::kTextMaxBytes + 1, 'x'));
        write(root / "data/broken.json", "{\"name\":");
        // A real file one level above the root. It exists, so a refusal of ../secret.txt cannot be
        // mistaken for a missing file.
        const fs::path secret = side.scene.ContentDir() / "secret.txt";
        write(secret, "not for scripts");
        side.scene.host.CallMethod("HotFix_Project.ContentTests", "ReadFiles", {ScriptValue(secret.string())});
        EXPECT_EQ(side.scene.Count("content files read"), 1);
        // Refused, missing and oversized files are logged as warnings, so they do not add to the
        // errors.
        EXPECT_EQ(side.scene.Errors(), 0) << side.scene.ErrorWith("");
        auto warnings = [&side](const std::string& text) { return side.scene.log.Count(LogLevel::Warning, text); };
        // The check goes by how a path is written and not just by where it leads:
        // data/../secret.txt and data//theme.json stay below the root and are refused all the
        // same.
        for (std::string refused : {std::string("data/../../secret.txt"), std::string("../secret.txt"),
                                    std::string("data/../secret.txt"), std::string("data/./theme.json"),
                                    std::string("data//theme.json"), std::string("/data/theme.json"), secret.string()}) {
            EXPECT_EQ(warnings("LoadManager.ReadText, refused path:" + refused), 1) << refused;
        }
        // An acceptable path that names nothing gets another message, with the full path instead
        // of the relative one.
        EXPECT_EQ(warnings("LoadManager.ReadText, no such file:" + (root / "data/none.json").string()), 1);
        EXPECT_EQ(warnings("LoadManager.ReadText, " + (root / "data/over.txt").string() +
                           " holds 1048577 bytes, more than 1048576"),
                  1);
        // Matched by its start only, so text that follows the message does not matter.
        EXPECT_EQ(side.scene.log.StartingWith("LoadManager.ReadJson, data/broken.json is not JSON").size(), 1u);
    });
}

}  // namespace
}  // namespace brindle::test
