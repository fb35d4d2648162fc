// Clips through the loader: the three look-ups, the built-in fallback, and
// what each kind of bad file gets.

#include <gtest/gtest.h>

#include <fstream>

#include "AssetScene.h"
#include "hotfix/HotFixManager.h"

namespace brindle {
namespace {

// Both are generated test clips. Their names give the tone, channels, sample rate and length in
// seconds, which the checks below rely on.
constexpr const char* kWav = "tone440_mono_22050_1.0.wav";
constexpr const char* kOgg = "tone880_stereo_44100_0.5.ogg";

class LoadManagerAudioTest : public testing::Test {
protected:
    test::AssetScene scene;
    test::AssetScene::ClipAnswer answer;

    // Returns after the first answer or when RunUntil gives up. The result is not passed on, so
    // tests must check the answer before they use it.
    void Load(const std::string& path) {
        scene.loader->Load(path, scene.Record(answer));
        scene.RunUntil([&] { return answer.calls > 0; });
    }
};

TEST_F(LoadManagerAudioTest, AbsolutePathLoadsThatFile) {
    // The space and the # have a special meaning in URLs, so this name shows that a path is not
    // cut or altered on its way to the file.
    std::string path = (scene.Content() / "a b#1.wav").string();
    scene.PlaceClip(kWav, path);
    Load(path);
    // Two conditions: an answer came, and it holds a clip rather than null.
    ASSERT_TRUE(answer.clip && *answer.clip);
    EXPECT_EQ((*answer.clip)->Channels(), 1);
    EXPECT_EQ(answer.calls, 1);
}

// Relative paths look below the resource directory only with a platform flag.
TEST_F(LoadManagerAudioTest, RelativePathExistingOnlyInLowerCaseIsFound) {
    HotFixManager::ANDROID = true;
    // On a file system that respects case, the path requested below does not exist, so only a
    // look-up in lower case can find this file.
    scene.PlaceClip(kOgg, scene.Content() / "sounds/click.ogg");
    Load("Sounds/Click.ogg");
    ASSERT_TRUE(answer.clip && *answer.clip);
    EXPECT_EQ((*answer.clip)->Type(), AudioType::OGGVORBIS);
    EXPECT_TRUE(scene.Errors().empty());
}

TEST_F(LoadManagerAudioTest, CapitalExtensionIsNoKnownTypeAndGetsNoAnswer) {
    std::string path = (scene.Content() / "b.MP3").string();
    scene.PlaceClip("tone660_stereo_44100_0.75.mp3", path);
    // The Load helper would wait its full five seconds here, since no answer is expected. A few
    // frames are enough.
    scene.loader->Load(path, scene.Record(answer));
    scene.test.engine().RunFrames(5);
    EXPECT_EQ(answer.calls, 0);
    EXPECT_EQ(scene.Errors(), std::vector<std::string>{"LoadManager.LoadAudioClip, cannot load audio, path:" + path +
                                                       ", extension:.MP3"});
}

// Each kind of file: WAV and Ogg Vorbis decoded on the worker, MP3 by the mixer.
TEST_F(LoadManagerAudioTest, EveryKnownTypeIsDecodedAndAnsweredOnce) {
    const std::vector<std::pair<const char*, AudioType>> cases = {
        {kWav, AudioType::WAV}, {kOgg, AudioType::OGGVORBIS}, {"tone660_stereo_44100_0.75.mp3", AudioType::MPEG}};
    for (const auto& [clip, type] : cases) {
        SCOPED_TRACE(clip);
        // Starts the call count again for each clip, so that the check for one answer holds per
        // file.
        answer = {};
        std::string path = (scene.Content() / clip).string();
        scene.PlaceClip(clip, path);
        Load(path);
        ASSERT_TRUE(answer.clip && *answer.clip);
        EXPECT_EQ((*answer.clip)->Type(), type);
        // The shortest of the three clips lasts 0.5 seconds, so 0.4 leaves room for inexact
        // lengths.
        EXPECT_GT((*answer.clip)->Length(), 0.4);
        // A second answer for the same request would show up in these extra frames.
        scene.test.engine().RunFrames(3);
        EXPECT_EQ(answer.calls, 1);
    }
    EXPECT_TRUE(scene.Errors().empty());
}

// The loader goes while the clip is read or decoded: its callback never comes.
TEST_F(LoadManagerAudioTest, ALoaderDestroyedBeforeTheClipIsReadyNeverAnswers) {
    std::string path = (scene.Content() / "music.ogg").string();
    scene.PlaceClip(kOgg, path);
    scene.loader->Load(path, scene.Record(answer));
    // One frame lets the request get under way, so the loader is destroyed with work still
    // pending.
    scene.test.engine().RunFrames(1);
    scene.test.engine().DestroyImmediate(&scene.loader->Node());
    // The loader went with its node, so the scene must not keep the old pointer.
    scene.loader = nullptr;
    int frames = 0;
    // The condition counts its own calls and turns true on the 51st, after 50 frames of 10 ms
    // each.
    scene.RunUntil([&] { return ++frames > 50; });  // half a second, far beyond the decode
    EXPECT_EQ(answer.calls, 0);
    EXPECT_TRUE(scene.Errors().empty());
}

// The flag decides which branch of the loader gives up, and each branch logs its own line.
struct MissingCase {
    const char* name;
    bool platformFlag;
    const char* line;
};

void PrintTo(const MissingCase& c, std::ostream* out) { *out << c.name; }

class LoadManagerMissingTest : public LoadManagerAudioTest, public testing::WithParamInterface<MissingCase> {};

TEST_P(LoadManagerMissingTest, FallsBackToTheBuiltInSoundByPathWithoutExtension) {
    HotFixManager::TEST_HOT_FIX = GetParam().platformFlag;
    // Only an .ogg file exists while an .mp3 is requested, so the match has to ignore the
    // extension.
    scene.PlaceClip(kOgg, scene.BuiltIn() / "Sounds/click.ogg");
    Load("Sounds/click.mp3");
    ASSERT_TRUE(answer.clip && *answer.clip);
    EXPECT_EQ((*answer.clip)->Type(), AudioType::OGGVORBIS);
    EXPECT_TRUE(scene.Errors().empty());
}

TEST_P(LoadManagerMissingTest, NoBuiltInSoundEitherIsLoggedAndAnsweredWithNone) {
    HotFixManager::TEST_HOT_FIX = GetParam().platformFlag;
    Load("Sounds/none.wav");
    // The optional is read on the next line, so the test must stop here if no answer came.
    ASSERT_EQ(answer.calls, 1);
    EXPECT_EQ(*answer.clip, nullptr);
    // The whole list is compared, so a second error line would fail the test too.
    EXPECT_EQ(scene.Errors(), std::vector<std::string>{std::string(GetParam().line) + "Sounds/none.wav"});
}

INSTANTIATE_TEST_SUITE_P(
    Flags, LoadManagerMissingTest,
    testing::Values(MissingCase{"NoPlatformFlag", false, "LoadManager.Load2, cannot find asset, assetPath:"},
                    MissingCase{"PlatformFlag", true, "LoadManager.Load1, cannot find asset, assetPath:"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(LoadManagerAudioTest, BuiltInLookUpStaysInItsDirectory) {
    // The file lies beside the built-in directory, exactly where "../secret" would lead from
    // inside it. An answer without a clip shows that the look-up did not leave the directory.
    scene.PlaceClip(kOgg, scene.test.dir() / "secret.ogg");
    Load("../secret.wav");
    ASSERT_EQ(answer.calls, 1);
    EXPECT_EQ(*answer.clip, nullptr);
}

// The bytes are a std::string because the cut files hold binary data, where a zero byte would end
// a C string early.
struct BadFileCase {
    const char* name;
    const char* file;
    std::string bytes;
};

void PrintTo(const BadFileCase& c, std::ostream* out) { *out << c.name; }

class LoadManagerBadFileTest : public LoadManagerAudioTest, public testing::WithParamInterface<BadFileCase> {};

TEST_P(LoadManagerBadFileTest, IsAnsweredWithNoneAndAnErrorLine) {
    std::string path = (scene.Content() / GetParam().file).string();
    scene.Write(path, GetParam().bytes);
    Load(path);
    ASSERT_EQ(answer.calls, 1);
    EXPECT_EQ(*answer.clip, nullptr);
    ASSERT_EQ(scene.Errors().size(), 1u);
    // Only the start of the line is compared, so more text may follow the path.
    EXPECT_TRUE(scene.Errors()[0].starts_with("LoadManager.LoadAudioClip, cannot decode " + path)) << scene.Errors()[0];
}

// Gives the first bytes of a clip. The string has its full length from the start, so a shorter
// file would leave zeros at the end.
std::string Head(const char* clip, std::size_t bytes) {
    std::ifstream in(test::AssetScene::ClipPath(clip), std::ios::binary);
    std::string data(bytes, '\0');
    in.read(data.data(), static_cast<std::streamsize>(bytes));
    return data;
}

// Head runs while the cases are being built, before a fixture exists, which works because ClipPath
// is static. The four files fail at different depths: no bytes at all, text under a sound's name,
// an Ogg file cut after 200 bytes, and the first 44 bytes of a WAV file without samples.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadManagerBadFileTest,
    testing::Values(BadFileCase{"Empty", "empty.wav", ""},
                    BadFileCase{"TextNamedOgg", "notes.ogg", "these are not sounds"},
                    BadFileCase{"TruncatedOgg", "cut.ogg", Head(kOgg, 200)},
                    BadFileCase{"WavHeaderOnly", "cut.wav", Head(kWav, 44)}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace brindle
