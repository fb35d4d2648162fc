// The audio manager on the real loader and mixer (dummy driver): clips are
// files of the test's content directory, loaded through file requests.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>

#include "AssetScene.h"
#include "assets/AudioManager.h"
#include "net/ConnManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/SceneNode.h"
#include "platform/prefs/PrefsStore.h"

namespace brindle {
namespace {

using namespace std::chrono_literals;

// The scene is declared before the manager because the manager is created on its engine. Tests
// look directly into the manager's records, its list of playing sources and its pool.
class AudioManagerTest : public testing::Test {
protected:
    AudioManagerTest() {
        // Three files with the same sound but different paths, so that tests can tell records
        // apart by path.
        for (const char* name : {"a", "b", "click"}) {
            scene.PlaceClip("tone880_stereo_44100_0.5.ogg", scene.Content() / (std::string(name) + ".ogg"));
        }
        // This clip lasts two seconds, so it is still playing when a test checks a source soon
        // after loading.
        scene.PlaceClip("tone1000_stereo_44100_2.0.wav", scene.Content() / "long.wav");
    }

    // The full path is also the key of the records in clips and soundEffectClips.
    std::string Clip(const char* name) const { return (scene.Content() / name).string(); }
    // Throws if the effect was never requested, so a missing record fails the test instead of
    // being created by the look-up.
    AudioManager::ClipInfo& Effect(const char* name) { return audio->soundEffectClips.at(Clip(name)); }
    // Runs frames until every load record has its answer.
    void LoadAll() {
        // "loaded" means answered, also for a clip that could not be decoded. With no records at
        // all the condition holds at once, so no frame is run.
        auto loaded = [](const auto& records) {
            return std::all_of(records.begin(), records.end(), [](const auto& r) { return r.second.state == "loaded"; });
        };
        // A failed assertion here leaves only this helper. The calling test goes on with its own
        // checks.
        ASSERT_TRUE(scene.RunUntil([&] { return loaded(audio->clips) && loaded(audio->soundEffectClips); }));
    }
    // Asks whether the id is in the manager's list, not whether the mixer is still producing
    // sound. A finished source stays listed until a frame collects it.
    bool Playing(const std::string& id) const {
        return std::any_of(audio->playingAudioSources.begin(), audio->playingAudioSources.end(),
                           [&](const auto& entry) { return entry.first == id; });
    }
    // Returns null when the id has no source, so tests assert on the result before using it.
    AudioSource* SourceOf(const std::string& id) const {
        for (const auto& [playId, source] : audio->playingAudioSources) {
            if (playId == id) return source;
        }
        return nullptr;
    }
    int Lines(const std::string& prefix) const { return static_cast<int>(scene.log.StartingWith(prefix).size()); }

    test::AssetScene scene;
    AudioManager* audio = scene.test.engine().CreateNode("AudioManager")->AddComponent<AudioManager>();
};

TEST_F(AudioManagerTest, MusicSourceIsTheManagersOwnAndLoops) {
    EXPECT_EQ(AudioManager::Instance(), audio);
    ASSERT_TRUE(audio->audioMusic);
    // Comparing addresses shows that the source sits on the manager's own node and not on an
    // equal-looking one.
    EXPECT_EQ(&audio->audioMusic->Node(), &audio->Node());
    EXPECT_TRUE(audio->audioMusic->loop);
    EXPECT_FALSE(audio->audioMusic->IsPlaying());
}

TEST_F(AudioManagerTest, SoundEffectWhileOffGetsAFreshIdAndNothingElse) {
    audio->SetSoundEffectOn(false);
    std::string first = audio->PlaySoundEffect(Clip("click.ogg"), false);
    std::string second = audio->PlaySoundEffect(Clip("click.ogg"), false);
    // The caller gets an id even though nothing will play, and two refused calls still do not
    // share one.
    EXPECT_NE(first, second);
    EXPECT_TRUE(audio->soundEffectClips.empty());
    EXPECT_TRUE(audio->playingAudioSources.empty());
}

// The first call's loop flag goes to every waiting play; the throttle lets
// only the first start, since they all start in the same frame.
TEST_F(AudioManagerTest, ThreePlaysOfALoadingClipStartOnceWithTheFirstLoopFlag) {
    std::string looping = audio->PlaySoundEffect(Clip("click.ogg"), true);
    std::string second = audio->PlaySoundEffect(Clip("click.ogg"), false);
    std::string third = audio->PlaySoundEffect(Clip("click.ogg"), false);
    // The ids wait in call order, which decides which play starts first once the clip arrives.
    EXPECT_EQ(Effect("click.ogg").playIds, (std::vector<std::string>{looping, second, third}));
    LoadAll();
    ASSERT_EQ(audio->playingAudioSources.size(), 1u);
    ASSERT_TRUE(SourceOf(looping));
    EXPECT_TRUE(SourceOf(looping)->loop);
    EXPECT_TRUE(SourceOf(looping)->IsPlaying());
    EXPECT_EQ(SourceOf(looping)->Clip()->name, Clip("click.ogg"));
}

TEST_F(AudioManagerTest, TwoQuickPlaysOfOneClipStartOneSource) {
    // This play only brings the clip into memory. Once it is stopped, the next two calls find a
    // loaded clip and follow each other with no frame between them.
    audio->PlaySoundEffect(Clip("long.wav"), false);
    LoadAll();
    audio->StopSoundEffect(audio->playingAudioSources.front().first);
    std::string first = audio->PlaySoundEffect(Clip("long.wav"), false);
    std::string second = audio->PlaySoundEffect(Clip("long.wav"), false);
    EXPECT_TRUE(Playing(first));
    EXPECT_FALSE(Playing(second));
    // The refused id has no source, and stopping it must not touch the source that plays the same
    // clip.
    audio->StopSoundEffect(second);
    EXPECT_TRUE(SourceOf(first)->IsPlaying());
    // Other clips are not held back by this one.
    audio->SetPlaySpace(0.05f);
    std::string other = audio->PlaySoundEffect(Clip("b.ogg"), false);
    LoadAll();
    EXPECT_TRUE(Playing(other));
}

TEST_F(AudioManagerTest, PlayAfterThePlaySpaceStartsASecondSource) {
    audio->PlaySoundEffect(Clip("long.wav"), false);
    LoadAll();
    // 120 ms is longer than the default play space, and far shorter than the two-second clip, so
    // the first source is still listed and the count reaches two.
    std::this_thread::sleep_for(120ms);
    std::string later = audio->PlaySoundEffect(Clip("long.wav"), false);
    EXPECT_TRUE(Playing(later));
    EXPECT_EQ(audio->playingAudioSources.size(), 2u);
}

TEST_F(AudioManagerTest, OnlyTheLatestMusicRequestPlays) {
    audio->PlayMusic(Clip("a.ogg"));
    audio->PlayMusic(Clip("b.ogg"));
    LoadAll();
    // The older track is still loaded and kept. Only its isplay mark is gone, so its late answer
    // cannot take over the music source.
    ASSERT_TRUE(audio->clips.at(Clip("a.ogg")).clip);
    EXPECT_FALSE(audio->clips.at(Clip("a.ogg")).isplay);
    EXPECT_EQ(audio->audioMusic->Clip(), audio->clips.at(Clip("b.ogg")).clip);
    EXPECT_TRUE(audio->audioMusic->IsPlaying());
    // curChipInfo points at the record inside clips, not at a copy, so the record must stay at its
    // address while it is current.
    EXPECT_EQ(audio->curChipInfo, &audio->clips.at(Clip("b.ogg")));
}

TEST_F(AudioManagerTest, MusicOffThenOnRestartsTheLastTrack) {
    audio->PlayMusic(Clip("a.ogg"));
    LoadAll();
    audio->SetMusicOn(false);
    EXPECT_FALSE(audio->audioMusic->IsPlaying());
    audio->PlayMusic(Clip("b.ogg"));  // remembered only
    // No record means that no load was started while music was off.
    EXPECT_FALSE(audio->clips.contains(Clip("b.ogg")));
    // Turning music on requests the remembered track, b.ogg. Its clip was never loaded, so LoadAll
    // has to run before it can be heard.
    audio->SetMusicOn(true);
    LoadAll();
    EXPECT_TRUE(audio->audioMusic->IsPlaying());
    EXPECT_EQ(audio->audioMusic->Clip()->name, Clip("b.ogg"));
    EXPECT_EQ(Lines("Save MusicOn value="), 2);
    EXPECT_EQ(scene.log.Count(LogLevel::Info, "Save MusicOn value=False"), 1);
}

TEST_F(AudioManagerTest, MusicOnWithoutAnyTrackStartsNothing) {
    audio->SetMusicOn(false);
    audio->SetMusicOn(true);
    // A few frames give a wrongly started load or play the chance to show itself.
    scene.test.engine().RunFrames(3);
    EXPECT_FALSE(audio->audioMusic->IsPlaying());
    EXPECT_TRUE(audio->clips.empty());
}

TEST_F(AudioManagerTest, SwitchValueAlreadyInEffectStoresAndLogsNothing) {
    audio->SetMusicOn(true);
    audio->SetSoundEffectOn(true);
    // The key is looked for rather than its value, because reading a missing key would give the
    // same "on" as the default.
    EXPECT_FALSE(scene.test.engine().Prefs().HasKey("MusicOn0"));
    EXPECT_FALSE(scene.test.engine().Prefs().HasKey("SoundEffectOn0"));
    EXPECT_EQ(Lines("Save MusicOn"), 0);
}

TEST_F(AudioManagerTest, SoundEffectsOffWhileLoadingPlayNothingWhenTheClipComes) {
    audio->PlaySoundEffect(Clip("click.ogg"), false);
    audio->SetSoundEffectOn(false);
    LoadAll();
    EXPECT_TRUE(audio->playingAudioSources.empty());
    EXPECT_EQ(Effect("click.ogg").state, "loaded");
    audio->SetSoundEffectOn(true);
    // The clip is loaded by now, so the play starts within the call and needs no frame.
    EXPECT_TRUE(Playing(audio->PlaySoundEffect(Clip("click.ogg"), false)));
}

TEST_F(AudioManagerTest, SoundEffectsOffStopAndPoolThePlayingSources) {
    // A play space of 0 lifts the throttle, so both waiting plays start when the clip arrives.
    audio->SetPlaySpace(0);
    audio->PlaySoundEffect(Clip("long.wav"), true);
    audio->PlaySoundEffect(Clip("long.wav"), false);
    LoadAll();
    ASSERT_EQ(audio->playingAudioSources.size(), 2u);
    audio->SetSoundEffectOn(false);
    EXPECT_TRUE(audio->playingAudioSources.empty());
    // The sources are kept for reuse instead of being removed from the node.
    EXPECT_EQ(audio->audioSourcePool.size(), 2u);
    for (AudioSource* source : audio->audioSourcePool) EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioManagerTest, StoppingAWaitingIdCancelsOnlyThatPlay) {
    audio->SetPlaySpace(0);
    std::string first = audio->PlaySoundEffect(Clip("click.ogg"), false);
    std::string cancelled = audio->PlaySoundEffect(Clip("click.ogg"), false);
    std::string third = audio->PlaySoundEffect(Clip("click.ogg"), false);
    // The id has no source yet. Stopping it must take it out of the waiting ids and leave the
    // plays before and after it in place.
    audio->StopSoundEffect(cancelled);
    LoadAll();
    EXPECT_TRUE(Playing(first));
    EXPECT_FALSE(Playing(cancelled));
    EXPECT_TRUE(Playing(third));
}

TEST_F(AudioManagerTest, FinishedSourcesGoBackOnePerFrameAndAreReusedFirstInFirstOut) {
    audio->SetPlaySpace(0);
    std::string first = audio->PlaySoundEffect(Clip("click.ogg"), false);
    std::string second = audio->PlaySoundEffect(Clip("click.ogg"), false);
    LoadAll();
    AudioSource* firstSource = SourceOf(first);
    AudioSource* secondSource = SourceOf(second);
    ASSERT_TRUE(firstSource && secondSource);
    // No frame runs during the sleep, so both sources finish while they are still in the list. The
    // frames below then show that each one collects a single source.
    std::this_thread::sleep_for(700ms);  // the clip is 0.5 s long
    // A mixer run late by a loaded machine gets up to 10 s more to finish both.
    for (int wait = 0; wait < 1000 && (firstSource->IsPlaying() || secondSource->IsPlaying()); ++wait) {
        std::this_thread::sleep_for(10ms);
    }
    scene.test.engine().RunFrames(1);
    EXPECT_EQ(audio->audioSourcePool, (std::deque<AudioSource*>{firstSource}));
    scene.test.engine().RunFrames(1);
    EXPECT_EQ(audio->audioSourcePool, (std::deque<AudioSource*>{firstSource, secondSource}));
    EXPECT_TRUE(audio->playingAudioSources.empty());

    std::string again = audio->PlaySoundEffect(Clip("click.ogg"), false);
    // The pool hands out its front, which is the source that was returned first.
    EXPECT_EQ(SourceOf(again), firstSource);
    // A reused source must begin at the start of the clip and not where its former play ended.
    EXPECT_LT(firstSource->Time(), 0.05);
    EXPECT_EQ(audio->audioSourcePool, (std::deque<AudioSource*>{secondSource}));
}

TEST_F(AudioManagerTest, SourcesAreAddedOnlyWhenThePoolIsEmpty) {
    audio->SetPlaySpace(0);
    // The first round waits for the file. In the later rounds the clip is loaded, so the plays
    // start at once and LoadAll returns without running a frame. Six plays in all share two
    // sources.
    for (int round = 0; round < 3; ++round) {
        std::string a = audio->PlaySoundEffect(Clip("long.wav"), false);
        std::string b = audio->PlaySoundEffect(Clip("long.wav"), false);
        LoadAll();
        audio->StopSoundEffect(a);
        audio->StopSoundEffect(b);
    }
    std::set<const AudioSource*> sources;
    // The node holds components of other types too, so the cast picks out the audio sources,
    // pooled ones included.
    for (const auto& component : audio->Node().Components()) {
        if (auto* source = dynamic_cast<const AudioSource*>(component.get())) sources.insert(source);
    }
    EXPECT_EQ(sources.size(), 3u);  // music and two sound effects
}

TEST_F(AudioManagerTest, ClipThatFailedToLoadLeavesEveryLaterRequestSilent) {
    scene.Write(scene.Content() / "broken.ogg", "not a sound");
    audio->PlaySoundEffect(Clip("broken.ogg"), false);
    LoadAll();
    EXPECT_EQ(Effect("broken.ogg").state, "loaded");
    audio->PlaySoundEffect(Clip("broken.ogg"), false);
    scene.test.engine().RunFrames(3);
    EXPECT_TRUE(audio->playingAudioSources.empty());
    // One line for two requests shows that the failed clip is not decoded again.
    EXPECT_EQ(Lines("LoadManager.LoadAudioClip, cannot decode"), 1);
}

// A missing file without a platform flag is answered from the built-in
// sounds within the call itself.
TEST_F(AudioManagerTest, BuiltInSoundAnsweredAtOncePlaysAtOnce) {
    scene.PlaceClip("tone880_stereo_44100_0.5.ogg", scene.BuiltIn() / "Sounds/tap.ogg");
    // The built-in file is found although its extension differs: .mp3 is asked for and .ogg is
    // there.
    std::string id = audio->PlaySoundEffect("Sounds/tap.mp3", false);
    EXPECT_TRUE(Playing(id));
    audio->PlayMusic("Sounds/tap.wav");
    EXPECT_TRUE(audio->audioMusic->IsPlaying());
    // The music request uses a third extension, and its record is kept under the path as it was
    // asked for.
    EXPECT_EQ(audio->curChipInfo, &audio->clips.at("Sounds/tap.wav"));
}

TEST_F(AudioManagerTest, SoundVolumeReachesPlayingSources) {
    audio->PlaySoundEffect(Clip("long.wav"), true);
    LoadAll();
    audio->SetSoundVolume(0.25f);
    // No frame runs after the setter, so the volume must reach the source within the call itself.
    EXPECT_EQ(audio->playingAudioSources.front().second->Volume(), 0.25f);
    EXPECT_EQ(audio->SoundVolume(), 0.25f);
}

}  // namespace
}  // namespace brindle
