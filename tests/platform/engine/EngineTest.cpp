/*
 * Drives an Engine from a clock that the tests advance by hand and checks which component hooks
 * run, in what order and at what game time. Probe components append "label:hook" entries to a
 * shared Journal, which the tests clear between frames so that a comparison covers one stretch of
 * work. Other tests cover messages, scene changes, key input and frame pacing. The last group
 * checks where the engine's preferences are stored and when they are committed, the latter by
 * polling in real time.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "TestEngine.h"
#include "platform/engine/ManualClock.h"
#include "platform/log/LogCapture.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/prefs/SqliteConnection.h"
#include "platform/prefs/SqliteStatement.h"

namespace brindle {
namespace {

using Journal = std::vector<std::string>;

// Records every hook it receives, prefixed with its label.
class Probe : public Component {
public:
    // Keeps a reference to the journal, so the journal must outlive the component, including its
    // OnDestroy.
    Probe(Journal& journal, std::string label) : journal_(journal), label_(std::move(label)) {}
    // Lets a test act in the middle of the update pass. It runs after "Update" is recorded, so its
    // effects appear later in the journal.
    std::function<void()> onUpdate;

    bool ReceiveMessage(std::string_view method, std::string_view text) override {
        // False tells the engine that this component did not take the message; when no component
        // takes it, SendMessage logs a warning.
        if (method != "OnAnswer") return false;
        journal_.push_back(label_ + ":OnAnswer(" + std::string(text) + ")");
        return true;
    }

protected:
    void Awake() override { Add("Awake"); }
    void OnEnable() override { Add("OnEnable"); }
    void Start() override { Add("Start"); }
    void Update() override {
        Add("Update");
        if (onUpdate) onUpdate();
    }
    void FixedUpdate() override { Add("FixedUpdate"); }
    void LateUpdate() override { Add("LateUpdate"); }
    void OnDisable() override { Add("OnDisable"); }
    void OnDestroy() override { Add("OnDestroy"); }

private:
    void Add(const char* hook) { journal_.push_back(label_ + ":" + hook); }
    Journal& journal_;
    std::string label_;
};

// Overrides nothing: the engine must stop visiting it.
class Idle : public Component {};

class EngineTest : public ::testing::Test {
protected:
    Journal journal;  // outlives the engine, whose teardown still reports OnDestroy
    test::TestEngine t;
    // Bound to the engine inside t, so it must be declared after t: members are initialized in
    // declaration order.
    Engine& engine = t.engine();
};

TEST_F(EngineTest, FrameRunsHooksInOrder) {
    SceneNode* node = engine.CreateNode("A");
    node->AddComponent<Probe>(journal, "a");
    // On an active node AddComponent runs Awake and OnEnable at once, while Start waits for the
    // next frame.
    EXPECT_EQ(journal, (Journal{"a:Awake", "a:OnEnable"}));
    journal.clear();

    t.clock().Advance(0.02);  // one physics step is due in the first frame
    engine.RunFrame();
    EXPECT_EQ(journal, (Journal{"a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate"}));
    journal.clear();

    t.clock().Advance(0.05);  // 0.05 s of game time: two 50 Hz steps
    engine.RunFrame();
    // 0.05 s holds two steps of 0.02 s, with 0.01 s left over. Start does not appear again, since
    // it runs once per component.
    EXPECT_EQ(journal, (Journal{"a:FixedUpdate", "a:FixedUpdate", "a:Update", "a:LateUpdate"}));
}

TEST_F(EngineTest, PhysicsStepsFollowScaledGameTime) {
    SceneNode* node = engine.CreateNode("A");
    node->AddComponent<Probe>(journal, "a");
    // Gets Start out of the way at time 0, so that the following frame measures the scaled 0.1 s
    // alone.
    engine.RunFrame();
    engine.SetTimeScale(0.5);
    journal.clear();
    t.clock().Advance(0.1);  // 0.05 s of game time
    engine.RunFrame();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a:FixedUpdate"), 2);
    EXPECT_NEAR(engine.Time(), 0.05, 1e-9);
    EXPECT_NEAR(engine.UnscaledTime(), 0.1, 1e-9);
}

// A stall of 5.5 s counts in full as unscaled time, but the game time step is capped at
// kMaximumDeltaTime, so game logic sees no huge jump.
TEST_F(EngineTest, StalledProcessDoesNotJumpGameTime) {
    engine.RunFrame();
    t.clock().Advance(5.5);
    engine.RunFrame();
    EXPECT_NEAR(engine.DeltaTime(), Engine::kMaximumDeltaTime, 1e-9);
    EXPECT_NEAR(engine.UnscaledTime(), 5.5, 1e-9);
}

TEST_F(EngineTest, InactiveNodeDefersAwakeAndSkipsUpdates) {
    SceneNode* parent = engine.CreateNode("P");
    parent->SetActive(false);
    SceneNode* child = engine.CreateNode("C", parent);
    child->AddComponent<Probe>(journal, "c");
    engine.RunFrame();
    EXPECT_TRUE(journal.empty());

    parent->SetActive(true);
    engine.RunFrame();
    // No FixedUpdate is expected because the clock has not moved, so no physics step is due.
    EXPECT_EQ(journal, (Journal{"c:Awake", "c:OnEnable", "c:Start", "c:Update", "c:LateUpdate"}));
    journal.clear();

    parent->SetActive(false);
    engine.RunFrame();
    EXPECT_EQ(journal, (Journal{"c:OnDisable"}));
}

TEST_F(EngineTest, DestroyIsQueuedToEndOfFrameChildrenFirst) {
    SceneNode* parent = engine.CreateNode("P");
    parent->AddComponent<Probe>(journal, "p");
    SceneNode* child = engine.CreateNode("C", parent);
    auto* probe = child->AddComponent<Probe>(journal, "c");
    engine.RunFrame();
    journal.clear();

    // Destroys the caller's own parent during the update pass. Both nodes must still finish the
    // frame with LateUpdate, and the teardown then goes from child to parent, with OnDisable
    // before OnDestroy on each.
    probe->onUpdate = [parent] { parent->Destroy(); };
    engine.RunFrame();
    EXPECT_EQ(journal, (Journal{"p:Update", "c:Update", "p:LateUpdate", "c:LateUpdate", "c:OnDisable",
                                "c:OnDestroy", "p:OnDisable", "p:OnDestroy"}));
    EXPECT_EQ(engine.Find("P"), nullptr);
    EXPECT_EQ(engine.Find("C"), nullptr);
    journal.clear();
    // One more frame shows that the destroyed components are no longer visited.
    engine.RunFrame();
    EXPECT_TRUE(journal.empty());
}

TEST_F(EngineTest, DestroyingAnotherNodeDuringUpdateIsSafe) {
    SceneNode* a = engine.CreateNode("A");
    auto* first = a->AddComponent<Probe>(journal, "a");
    SceneNode* b = engine.CreateNode("B");
    b->AddComponent<Probe>(journal, "b");
    engine.RunFrame();
    journal.clear();
    // Unlike Destroy, this tears b down inside a's Update. As b comes later in the same pass, the
    // engine must skip its entry: neither b:Update nor b:LateUpdate may appear.
    first->onUpdate = [&] { engine.DestroyImmediate(b); };
    engine.RunFrame();
    EXPECT_EQ(journal, (Journal{"a:Update", "b:OnDisable", "b:OnDestroy", "a:LateUpdate"}));
}

TEST_F(EngineTest, ComponentWithoutFrameHooksIsDroppedFromLists) {
    SceneNode* node = engine.CreateNode("A");
    // Added ahead of the probe, so dropping it from the lists must not make the engine skip the
    // component behind it: three frames still give three updates.
    node->AddComponent<Idle>();
    node->AddComponent<Probe>(journal, "a");
    engine.RunFrames(3);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a:Update"), 3);
}

TEST_F(EngineTest, FindChildAndSendMessage) {
    SceneNode* root = engine.CreateNode("CommonManager");
    SceneNode* panel = engine.CreateNode("Panel", root);
    engine.CreateNode("Ok", panel);
    EXPECT_EQ(root->FindChild("Panel/Ok")->Name(), "Ok");
    EXPECT_EQ(root->FindChild("Panel/Missing"), nullptr);

    // Stands in front of the probe, so the message has to get past a component that does not
    // handle it.
    root->AddComponent<Idle>();
    root->AddComponent<Probe>(journal, "m");
    LogCapture log;
    engine.SendMessage("CommonManager", "OnAnswer", "a,|split|,b");
    engine.SendMessage("CommonManager", "OnOther", "x");
    // Still the last entry after both messages, so OnOther recorded nothing, and the text arrived
    // with its separators unchanged.
    EXPECT_EQ(journal.back(), "m:OnAnswer(a,|split|,b)");
    EXPECT_EQ(log.Count(LogLevel::Warning, "SendMessage OnOther has no receiver on CommonManager"), 1);
}

TEST_F(EngineTest, ChangeSceneKeepsMarkedRoots) {
    engine.CreateNode("Scene");
    engine.CreateNode("Managers")->KeepAcrossScenes();
    // Takes effect without a frame being run: the unmarked root can no longer be found right after
    // the call.
    engine.ChangeScene();
    EXPECT_EQ(engine.Find("Scene"), nullptr);
    EXPECT_NE(engine.Find("Managers"), nullptr);
}

// An injected key is not visible until the next frame begins, then stays down for that one frame,
// so code polling in Update sees a press once.
TEST_F(EngineTest, KeyDownLastsOneFrame) {
    engine.GetInput().InjectKeyDown(KeyCode::Escape);
    EXPECT_FALSE(engine.GetInput().GetKeyDown(KeyCode::Escape));
    engine.RunFrame();
    EXPECT_TRUE(engine.GetInput().GetKeyDown(KeyCode::Escape));
    engine.RunFrame();
    EXPECT_FALSE(engine.GetInput().GetKeyDown(KeyCode::Escape));
}

TEST_F(EngineTest, IdleKeepsTargetFrameRate) {
    engine.App().targetFrameRate = 30;
    // RunFrames also waits out the rest of each frame, which moves the manual clock: 30 frames of
    // 1/30 s make 1.0 s. The tests that call RunFrame rely on it leaving the clock alone.
    engine.RunFrames(30);
    EXPECT_NEAR(t.clock().RealSeconds(), 1.0, 1e-6);
}

}  // namespace
}  // namespace brindle

namespace brindle {
namespace {

TEST(EnginePrefsTest, StoreLivesBelowThePersistentDataDirectory) {
    test::TestEngine t;
    t.engine().Prefs().SetString("data_agreed_privacy", "true");
    t.engine().Prefs().Save();
    EXPECT_TRUE(std::filesystem::exists(t.dir() / "prefs.sqlite"));
}

// Saves do not wake the store's writer; the frame's end does, without a
// wait or a close.
TEST(EnginePrefsTest, AFramesSavesAreCommittedAfterItsEnd) {
    test::TestEngine t;
    t.engine().Prefs().SetString("data_agreed_privacy", "true");
    t.engine().Prefs().Save();
    t.engine().RunFrames(1);
    // A second connection sees committed data only, so finding the row proves that the writer has
    // finished its transaction.
    SqliteConnection other = SqliteConnection::Open(t.dir() / "prefs.sqlite");
    SqliteStatement query(other.Handle(), "SELECT value FROM prefs WHERE key = 'data_agreed_privacy'");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool committed = false;
    // Step gives false while the row is missing. Reset then ends that read, so the next Step can
    // see a newer commit. On success the loop stops before Reset, which keeps the row readable for
    // ColumnText.
    while (!(committed = query.Step()) && std::chrono::steady_clock::now() < deadline) {
        query.Reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(committed);
    EXPECT_EQ(query.ColumnText(0), "true");
}

TEST(EnginePrefsTest, WithoutDataDirectoryTheStoreIsInMemory) {
    LogCapture log;
    // Built directly instead of through TestEngine, so no data directory is set. The log capture
    // is already in place and would catch a warning from the constructor too.
    Engine engine(std::make_unique<ManualClock>());
    engine.Prefs().SetInt("k", 7);
    EXPECT_EQ(engine.Prefs().GetInt("k"), 7);
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace brindle
