// The per-user settings in the key-value store and the switch messages to the
// game server (through a connection manager that is not connected: its queue
// holds what was sent).

#include <gtest/gtest.h>

#include "AssetScene.h"
#include "assets/AudioManager.h"
#include "net/ConnManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/json/Json.h"
#include "platform/prefs/PrefsStore.h"

namespace brindle {
namespace {

// The members are built in the order they are declared. The scene must stay first, because the
// initialisers of conn and audio already use its engine.
class AudioManagerSettingsTest : public testing::Test {
protected:
    PrefsStore& Prefs() { return scene.test.engine().Prefs(); }
    // A second manager on the same engine shares the stored settings but has its own memory, which
    // tells stored state from state held in the object.
    AudioManager* NewManager() { return scene.test.engine().CreateNode("AudioManager2")->AddComponent<AudioManager>(); }

    test::AssetScene scene;
    ConnManager* conn = scene.test.engine().CreateNode("ConnManager")->AddComponent<ConnManager>(ConnLinks{}, -1, "ws://127.0.0.1:9/");
    AudioManager* audio = scene.test.engine().CreateNode("AudioManager")->AddComponent<AudioManager>();
};

TEST_F(AudioManagerSettingsTest, UserSettingsAreReadFromKeysEndingInTheUserId) {
    // 0.25 and 0.75 are exact in binary, so the reads below can be compared with plain equality.
    Prefs().SetFloat("MusicVolume5", 0.25f);
    Prefs().SetFloat("SoundVolume5", 0.75f);
    Prefs().SetInt("MusicOn5", 0);
    Prefs().SetInt("SoundEffectOn5", 0);
    audio->UpdateAudioSet(5);
    EXPECT_EQ(audio->user_id, 5);
    EXPECT_EQ(audio->MusicVolume(), 0.25f);
    EXPECT_EQ(audio->SoundVolume(), 0.75f);
    EXPECT_FALSE(audio->GetMusicOn());
    EXPECT_FALSE(audio->GetSoundEffectOn());
    EXPECT_EQ(scene.log.Count(LogLevel::Info, "Save SetMusicVolume value=0.25"), 1);

    audio->UpdateAudioSet(6);  // never seen: defaults, and the volumes written back
    EXPECT_EQ(audio->MusicVolume(), 1.0f);
    EXPECT_EQ(audio->SoundVolume(), 1.0f);
    EXPECT_TRUE(audio->GetMusicOn());
    EXPECT_TRUE(audio->GetSoundEffectOn());
    // The fallback of -1 is not a legal result here, so a key that was never written fails the
    // check.
    EXPECT_EQ(Prefs().GetFloat("MusicVolume6", -1), 1.0f);
    EXPECT_EQ(Prefs().GetInt("MusicOn6", -1), 1);  // it changed from user 5's value
    EXPECT_EQ(scene.log.Count(LogLevel::Info, "Save SetMusicVolume value=1"), 1);
}

// The setters are lambdas without captures, which is what lets them convert to plain function
// pointers. The flag isFloat picks the typed getter, and an integer is turned into a float so that
// one field can hold either expectation.
struct WriteCase {
    const char* name;  // the key's name; the key is the name and the user id
    void (*write)(AudioManager&);
    bool isFloat;
    float stored;
};

void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

// The base fixture already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class AudioManagerWriteTest : public AudioManagerSettingsTest, public testing::WithParamInterface<WriteCase> {};

TEST_P(AudioManagerWriteTest, StoresUnderTheNameAndTheUserId) {
    const WriteCase& c = GetParam();
    // The id is set directly rather than through UpdateAudioSet, so nothing but the setter under
    // test writes a key for user 17.
    audio->user_id = 17;
    c.write(*audio);
    std::string key = std::string(c.name) + "17";
    // No case expects -7, so a missing key cannot pass as a stored value.
    float stored = c.isFloat ? Prefs().GetFloat(key, -7) : static_cast<float>(Prefs().GetInt(key, -7));
    EXPECT_EQ(stored, c.stored);
    // A key ending in 0 would mean that the setter used another id than the one just set.
    EXPECT_FALSE(Prefs().HasKey(std::string(c.name) + "0"));
}

// Each value differs from the default of a new user (volume 1, switches on). This matters for the
// switches, since setting one to the value it already has stores nothing.
INSTANTIATE_TEST_SUITE_P(
    Setters, AudioManagerWriteTest,
    testing::Values(WriteCase{"MusicVolume", [](AudioManager& a) { a.SetMusicVolume(0.5f); }, true, 0.5f},
                    WriteCase{"SoundVolume", [](AudioManager& a) { a.SetSoundVolume(0.125f); }, true, 0.125f},
                    WriteCase{"MusicOn", [](AudioManager& a) { a.SetMusicOn(false); }, false, 0},
                    WriteCase{"SoundEffectOn", [](AudioManager& a) { a.SetSoundEffectOn(false); }, false, 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(AudioManagerSettingsTest, SettingsMessageHasItsMembersInOrder) {
    // The comparison is on text, so the order of the members counts as well as their values.
    EXPECT_EQ(AudioManager::SettingsMessage("ismusic", false),
              R"({"module":"setting","action":"save","key":"ismusic","value":false})");
}

// The key is the name used in the message to the server, which is not the name used in the
// preference store: "ismusic" here, "MusicOn" there.
struct SwitchCase {
    const char* name;
    void (*flip)(AudioManager&);
    bool (*state)(const AudioManager&);
    const char* key;
};

void PrintTo(const SwitchCase& c, std::ostream* out) { *out << c.name; }

class AudioManagerSwitchTest : public AudioManagerSettingsTest, public testing::WithParamInterface<SwitchCase> {};

// Each flip sends its new state, twice over: off, then on again.
TEST_P(AudioManagerSwitchTest, EveryFlipIsSentAsASettingsSave) {
    const SwitchCase& c = GetParam();
    c.flip(*audio);
    EXPECT_FALSE(c.state(*audio));
    c.flip(*audio);
    EXPECT_TRUE(c.state(*audio));
    const JsonArray& queue = conn->ToBeSendMsgs();
    // This must stop the test on failure, because the loop below indexes two entries.
    ASSERT_EQ(queue.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        // A queued entry wraps the request twice: the command is in config, and the action and its
        // data are in config's body.
        const JsonObject& config = queue[i].at("config").as_object();
        EXPECT_EQ(config.at("cmd"), "setting");
        EXPECT_EQ(config.at("body").at("action"), "save");
        // The first entry (i = 0) must carry false and the second (i = 1) true, matching off and
        // then on. Serialising both sides also checks that the key comes before the value.
        EXPECT_EQ(Json::Serialize(config.at("body").at("data")),
                  Json::Serialize(JsonObject{{"key", c.key}, {"value", i == 1}}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Switches, AudioManagerSwitchTest,
    testing::Values(SwitchCase{"Music", [](AudioManager& a) { a.SwitchMusic(); },
                               [](const AudioManager& a) { return a.GetMusicOn(); }, "ismusic"},
                    SwitchCase{"SoundEffect", [](AudioManager& a) { a.SwitchSoundEffect(); },
                               [](const AudioManager& a) { return a.GetSoundEffectOn(); }, "issoundeffect"},
                    SwitchCase{"Vibrate", [](AudioManager& a) { a.SwitchVibrate(); },
                               [](const AudioManager& a) { return a.GetVibrateOn(); }, "isvibrate"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(AudioManagerSettingsTest, VibrationIsKeptInMemoryOnly) {
    audio->SwitchVibrate();
    EXPECT_FALSE(audio->GetVibrateOn());
    // Several likely spellings are tried with the id 0, since there is no official key name to
    // look for.
    for (const char* key : {"isVibrateOn0", "VibrateOn0", "isvibrate0", "Vibrate0"}) EXPECT_FALSE(Prefs().HasKey(key));
    // The first manager is still switched off at this point, so a new one that starts switched on
    // shows that the state was not shared or stored.
    EXPECT_TRUE(NewManager()->GetVibrateOn());
}

}  // namespace
}  // namespace brindle
