/*
 * Moves nodes with colliders about, runs the engine and checks which enter, stay and exit reports
 * come, to whom and in what order. A Recorder on the nodes turns enters and exits into lines of a
 * shared trace and counts stays in a map; Take() hands out the trace and empties it, so a
 * comparison covers what came since the last one. New contacts are found as the engine runs, while
 * switching off a node or collider reports its exits within the call. Trace and map are declared
 * before the engine, so they outlive the Recorders that refer to them.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsWorld2D.h"
#include "platform/physics/TriggerListener2D.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"

namespace brindle {
namespace {

// Writes "<object> enter|exit <other>" for every report it gets; stays are counted.
class Recorder : public Component, public TriggerListener2D {
public:
    Recorder(std::vector<std::string>& trace, std::map<std::string, int>& stays) : trace_(trace), stays_(stays) {}

    void OnTriggerEnter2D(Collider2D& other) override { trace_.push_back(Node().Name() + " enter " + other.Node().Name()); }
    void OnTriggerStay2D(Collider2D& other) override { ++stays_[Node().Name() + " " + other.Node().Name()]; }
    void OnTriggerExit2D(Collider2D& other) override { trace_.push_back(Node().Name() + " exit " + other.Node().Name()); }

private:
    std::vector<std::string>& trace_;
    std::map<std::string, int>& stays_;
};

class PhysicsWorld2DTest : public ::testing::Test {
protected:
    // Gives the node a Recorder but no collider, so it stays out of the physics until one is
    // added.
    SceneNode* Object(const char* name, Vec2 at, SceneNode* parent = nullptr) {
        SceneNode* node = t.engine().CreateNode(name, parent);
        node->GetTransform().position = {at.x, at.y, 0};
        node->AddComponent<Recorder>(trace, stays);
        return node;
    }
    SceneNode* Box(const char* name, Vec2 at, Vec2 size = {10, 10}) {
        SceneNode* node = Object(name, at);
        node->AddComponent<BoxCollider2D>(size);
        return node;
    }
    // Moves the node by `step` on x every frame, from the next frame on, as a tween would.
    void Slide(SceneNode* node, float step) {
        // Each loop waits 1/30 s and then moves the node, without end, so the node has to live as
        // long as the engine runs.
        TweenManager::NewSequence()->SetLoops(-1).AppendInterval(1.0 / 30).AppendCallback(
            [node, step] { node->GetTransform().position.x += step; });
    }
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        // Swapping empties the trace but leaves the vector itself in place, which the Recorders
        // refer to.
        taken.swap(trace);
        return taken;
    }

    std::vector<std::string> trace;
    std::map<std::string, int> stays;
    test::TestEngine t;
};

using Trace = std::vector<std::string>;

TEST_F(PhysicsWorld2DTest, TweenedObjectEntersStaysAndExitsAndBothObjectsHearOfIt) {
    SceneNode* mover = Box("Mover", {-60, 0});
    Box("Panel", {0, 0}, {20, 20});
    // 2 units a frame; the boxes overlap while the mover is within 15 of the panel.
    Slide(mover, 2);
    // At 30 moves a second the mover is near x = -45 after 0.25 s, near 0 after 1 s and near 60
    // after 2 s; it touches the panel from about 0.75 s to 1.25 s.
    t.RunFor(0.25);
    EXPECT_EQ(Take(), Trace{});
    t.RunFor(0.75);
    EXPECT_EQ(Take(), (Trace{"Mover enter Panel", "Panel enter Mover"}));
    t.RunFor(1.0);
    EXPECT_EQ(Take(), (Trace{"Mover exit Panel", "Panel exit Mover"}));
    // Every fixed step between the two reports the pair as staying, to both.
    EXPECT_GT(stays["Mover Panel"], 5);
    // Indexing a missing key creates a zero, so this would also hold with no stays at all; the
    // check above rules that out.
    EXPECT_EQ(stays["Mover Panel"], stays["Panel Mover"]);
}

TEST_F(PhysicsWorld2DTest, ShapesTouchAsTheirGeometrySays) {
    struct Case {
        const char* name;
        bool circleA, circleB;
        Vec2 at;            // of B; A sits at the origin, 10 units across
        float degreesB;
        bool touching;
    };
    // Two shapes side by side touch below 5 + 5 = 10 units. Turned by 45 degrees, a box reaches 5
    // * 1.414 = 7.07 to the side, and 5 + 7.07 is more than 11.5. The circle at (10, 10) is 7.07
    // from the box's corner at (5, 5), beyond its radius of 5, although the bounding boxes meet.
    const Case cases[] = {
        {"boxes side by side, 1 unit apart", false, false, {11, 0}, 0, false},
        {"boxes overlapping by 1 unit", false, false, {9, 0}, 0, true},
        {"box turned 45 degrees reaches a gap its side would not", false, false, {11.5f, 0}, 45, true},
        {"circles 11 apart", true, true, {11, 0}, 0, false},
        {"circles 9 apart", true, true, {9, 0}, 0, true},
        {"circle beside a box's corner", false, true, {10, 10}, 0, false},
        {"circle inside a box", false, true, {2, 2}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneNode* a = Object("A", {0, 0});
        SceneNode* b = Object("B", c.at);
        b->GetTransform().eulerAngles.z = c.degreesB;
        for (auto [node, circle] : {std::pair{a, c.circleA}, std::pair{b, c.circleB}}) {
            if (circle) node->AddComponent<CircleCollider2D>(5.0f);
            else node->AddComponent<BoxCollider2D>(Vec2{10, 10});
        }
        t.RunFor(0.1);
        EXPECT_EQ(Take(), (c.touching ? Trace{"A enter B", "B enter A"} : Trace{}));
        t.engine().DestroyImmediate(a);
        t.engine().DestroyImmediate(b);
        // Destroying A while it touches B can leave an exit report, which must not count towards
        // the next case.
        Take();
    }
}

TEST_F(PhysicsWorld2DTest, SimultaneousReportsComeInColliderOrderExitsFirst) {
    // Panels made in the order 3, 1, 2; the mover lands on all three at once.
    Box("Panel3", {100, 0});
    Box("Panel1", {100, 0});
    Box("Panel2", {100, 0});
    SceneNode* mover = Box("Mover", {0, 0});
    t.RunFor(0.1);
    // Pairs follow the order in which the colliders were made, and within a pair the earlier one
    // hears first: 3 with 1, 3 with 2, 1 with 2.
    EXPECT_EQ(Take(), (Trace{"Panel3 enter Panel1", "Panel1 enter Panel3", "Panel3 enter Panel2",
                             "Panel2 enter Panel3", "Panel1 enter Panel2", "Panel2 enter Panel1"}));
    mover->GetTransform().position.x = 100;
    t.RunFor(0.1);
    // The panels touch each other already, so their own pairs bring no new enters.
    EXPECT_EQ(Take(), (Trace{"Panel3 enter Mover", "Mover enter Panel3", "Panel1 enter Mover", "Mover enter Panel1",
                             "Panel2 enter Mover", "Mover enter Panel2"}));
    // Leaving Panel1 only: its exit comes before the others' stays.
    stays.clear();
    t.engine().Find("Panel1")->GetTransform().position.y = 50;
    t.RunFor(0.05);
    EXPECT_EQ(Take(), (Trace{"Panel3 exit Panel1", "Panel1 exit Panel3", "Panel1 exit Panel2", "Panel2 exit Panel1",
                             "Panel1 exit Mover", "Mover exit Panel1"}));
    // Uses count() because indexing would add the key.
    EXPECT_EQ(stays.count("Panel1 Mover"), 0u);
    EXPECT_GT(stays["Panel3 Mover"], 0);
}

TEST_F(PhysicsWorld2DTest, LeavingTheWorldEndsPairsAtOnce) {
    SceneNode* mover = Box("Mover", {0, 0});
    SceneNode* kept = Box("Kept", {0, 0});
    SceneNode* hidden = Box("Hidden", {0, 0});
    SceneNode* gone = Box("Gone", {0, 0});
    t.RunFor(0.1);
    Take();

    // Deactivated: its own components are off, so only the other side hears.
    hidden->SetActive(false);
    // Taken without running the engine: the exits are reported during SetActive() itself, in the
    // order the three others were made.
    EXPECT_EQ(Take(), (Trace{"Mover exit Hidden", "Kept exit Hidden", "Gone exit Hidden"}));
    // Only the collider disabled: the object's other components still hear.
    kept->GetComponent<BoxCollider2D>()->SetEnabled(false);
    // Here the side that remains hears first, even where its collider is the younger one: "Gone
    // exit Kept" comes before "Kept exit Gone".
    EXPECT_EQ(Take(), (Trace{"Mover exit Kept", "Kept exit Mover", "Gone exit Kept", "Kept exit Gone"}));
    gone->Destroy();
    t.RunFor(0.1);
    EXPECT_EQ(Take(), (Trace{"Mover exit Gone"}));
    // Mover's collider is what remains: Hidden is inactive, Kept's collider is off and Gone is
    // destroyed. Kept stays off below, so Hidden then meets Mover alone.
    EXPECT_EQ(PhysicsWorld2D::Ensure(t.engine()).ColliderCount(), 1u);

    // Back in the world, the pairs start again.
    hidden->SetActive(true);
    t.RunFor(0.1);
    EXPECT_EQ(Take(), (Trace{"Mover enter Hidden", "Hidden enter Mover"}));
    EXPECT_EQ(mover->GetComponent<BoxCollider2D>()->Id(), 1u);
}

TEST_F(PhysicsWorld2DTest, ResizingKeepsALastingPairAndEndsOneThatNoLongerTouches) {
    Box("Panel", {0, 0}, {10, 10});
    SceneNode* near = Box("Near", {8, 0}, {10, 10});
    Box("Far", {-12, 0}, {10, 10});
    t.RunFor(0.1);
    // Near spans x from 3 to 13 and Panel from -5 to 5, so they overlap; Far ends at -7, short of
    // both.
    EXPECT_EQ(Take(), (Trace{"Panel enter Near", "Near enter Panel"}));
    // Near grows over Far (reaching x = -12 + 5) and keeps touching Panel.
    near->GetComponent<BoxCollider2D>()->SetSize({40, 10});
    t.RunFor(0.1);
    // Near now spans -12 to 28. Panel gets neither an exit nor a second enter, as a changed shape
    // doesn't restart a pair that still touches.
    EXPECT_EQ(Take(), (Trace{"Near enter Far", "Far enter Near"}));
    // The offset moves the collider and not its node: the centre goes to x = 108 and the left side
    // to 88, clear of both others.
    near->GetComponent<BoxCollider2D>()->SetOffset({100, 0});
    t.RunFor(0.1);
    EXPECT_EQ(Take(), (Trace{"Panel exit Near", "Near exit Panel", "Near exit Far", "Far exit Near"}));
}

TEST_F(PhysicsWorld2DTest, UiObjectsCollideWhereTheyAreDrawn) {
    SceneNode* canvas = Canvas::CreateRoot(t.engine(), "CanvasUI", 0);
    // A child of a moved parent, and an object anchored to the canvas's top-left corner.
    SceneNode* row = t.engine().CreateNode("Row", canvas);
    row->EnsureRect().anchoredPosition = {200, 0};
    SceneNode* cell = Object("Cell", {0, 0}, row);
    cell->EnsureRect().anchoredPosition = {50, 0};
    cell->AddComponent<BoxCollider2D>(Vec2{20, 20});
    SceneNode* corner = Object("Corner", {0, 0}, canvas);
    RectTransform& rect = corner->EnsureRect();
    rect.anchorMin = rect.anchorMax = {0, 1};
    rect.anchoredPosition = {40, -60};
    corner->AddComponent<CircleCollider2D>(10.0f);

    PhysicsWorld2D& world = PhysicsWorld2D::Ensure(t.engine());
    auto pose = world.PoseOf(*cell);
    // The canvas's centre is at (540, 960), and the offsets of row and cell add up to 250. The
    // pose is read before any frame has run, so it doesn't depend on one.
    EXPECT_EQ(pose.position, (Vec2{540 + 250, 960}));
    // Anchors at (0, 1) measure from the top-left corner, (0, 1920), with y growing upwards, so
    // -60 leads to 1860.
    EXPECT_EQ(world.PoseOf(*corner).position, (Vec2{40, 1920 - 60}));

    // Probe isn't under the canvas, yet its plain position meets Cell: both kinds of object share
    // one coordinate space.
    SceneNode* probe = Box("Probe", {790, 960});
    t.RunFor(0.1);
    EXPECT_EQ(Take(), (Trace{"Cell enter Probe", "Probe enter Cell"}));
    probe->GetTransform().position = {40, 1860, 0};
    t.RunFor(0.1);
    EXPECT_EQ(Take(), (Trace{"Cell exit Probe", "Probe exit Cell", "Corner enter Probe", "Probe enter Corner"}));
}

}  // namespace
}  // namespace brindle
