/*
 * Keeps one Box2D body per registered collider and turns Box2D's contact list into enter, stay and
 * exit calls by comparing it with the pairs already reported. Bodies carry collider ids rather
 * than pointers, so a collider that has left is found missing instead of being followed. Step and
 * Remove both work from touching_ and take a pair out before reporting its exit, so the pair is
 * not ended twice. Listeners run only after Box2D's own step has returned, when bodies may be
 * created and destroyed.
 */
#include "platform/physics/PhysicsWorld2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include "platform/engine/Engine.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/TriggerListener2D.h"
#include "platform/ui/UiLayout.h"

namespace brindle {
namespace {

// Box2D is tuned for objects of 0.1 to 10 units; UI objects measure hundreds.
constexpr float kScale = 0.01f;

float Radians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180.0f;
}

// Reads back the id that Add put in the body's user data.
std::uint32_t IdOf(b2Fixture* fixture) {
    return static_cast<std::uint32_t>(fixture->GetBody()->GetUserData().pointer);
}

}  // namespace

PhysicsWorld2D::PhysicsWorld2D(Engine& engine) : engine_(engine), world_(std::make_unique<b2World>(b2Vec2(0, 0))) {
    // The hook captures this, which is why the destructor clears it.
    engine_.fixedStepHook = [this] { Step(); };
}

PhysicsWorld2D::~PhysicsWorld2D() {
    engine_.fixedStepHook = nullptr;
}

PhysicsWorld2D& PhysicsWorld2D::Ensure(Engine& engine) {
    if (auto* world = engine.FindService<PhysicsWorld2D>()) return *world;
    return *static_cast<PhysicsWorld2D*>(engine.AddService(std::make_unique<PhysicsWorld2D>(engine)));
}

PhysicsWorld2D::Pose PhysicsWorld2D::PoseOf(SceneNode& node) const {
    if (const RectTransform* rect = node.Rect()) {
        if (auto design = UiLayout::DesignRect(node, screenSize.x, screenSize.y)) {
            // A design rectangle at x 100, 200 wide with pivot 0.5, gives x 200. A node without a
            // design rectangle falls through to the transform path below.
            return {{design->x + rect->pivot.x * design->width, design->y + rect->pivot.y * design->height},
                    UiLayout::WorldRotationZ(node)};
        }
    }
    // Recurses up to the root, which starts from a zero pose. With a parent at (10, 0) turned by
    // 90 degrees, a local position of (5, 0) lands at (10, 5).
    Pose parent = node.Parent() ? PoseOf(*node.Parent()) : Pose{};
    const Transform& local = node.GetTransform();
    float turn = Radians(parent.degrees);
    float c = std::cos(turn), s = std::sin(turn);
    return {{parent.position.x + c * local.position.x - s * local.position.y,
             parent.position.y + s * local.position.x + c * local.position.y},
            parent.degrees + local.eulerAngles.z};
}

void PhysicsWorld2D::Add(Collider2D& collider) {
    if (collider.body_) return;
    // The id survives Remove, so a collider that is disabled and enabled again keeps its place in
    // the report order.
    if (collider.id_ == 0) collider.id_ = nextId_++;
    Pose pose = PoseOf(collider.Node());
    b2BodyDef def;
    // Only pairs with a dynamic body touch; without gravity and forces it stays where it is put.
    def.type = b2_dynamicBody;
    def.gravityScale = 0;
    def.position.Set(pose.position.x * kScale, pose.position.y * kScale);
    def.angle = Radians(pose.degrees);
    def.userData.pointer = collider.id_;
    collider.body_ = world_->CreateBody(&def);
    collider.AttachShape(*collider.body_, kScale);
    // Shape version and pose are noted as built, so the next Sync leaves the body alone unless
    // something changed in between.
    collider.builtVersion_ = collider.shapeVersion_;
    colliders_[collider.id_] = {&collider, pose};
}

void PhysicsWorld2D::Remove(Collider2D& collider) {
    if (!collider.body_) return;
    world_->DestroyBody(collider.body_);
    collider.body_ = nullptr;
    colliders_.erase(collider.id_);
    // The pairs are copied and all erased before the first report, because a listener may remove
    // further colliders and so change touching_ during the loop.
    std::vector<Pair> ended;
    for (const Pair& pair : touching_) {
        if (pair.first == collider.id_ || pair.second == collider.id_) ended.push_back(pair);
    }
    for (const Pair& pair : ended) touching_.erase(pair);
    for (const Pair& pair : ended) {
        // The partner may have been removed by a listener called for an earlier pair.
        Collider2D* other = Resolve(pair.first == collider.id_ ? pair.second : pair.first);
        if (!other) continue;
        DeliverTo(*other, collider, Report::Exit);
        DeliverTo(collider, *other, Report::Exit);
    }
}

void PhysicsWorld2D::Sync(Entry& entry) {
    Collider2D& collider = *entry.collider;
    // Comparing versions folds several changes since the last step into one rebuild.
    if (collider.builtVersion_ != collider.shapeVersion_) {
        while (b2Fixture* fixture = collider.body_->GetFixtureList()) collider.body_->DestroyFixture(fixture);
        collider.AttachShape(*collider.body_, kScale);
        collider.builtVersion_ = collider.shapeVersion_;
        collider.body_->SetAwake(true);
    }
    Pose pose = PoseOf(collider.Node());
    // An object that has not moved is left untouched, so its body can fall asleep.
    if (pose.position == entry.pose.position && pose.degrees == entry.pose.degrees) return;
    entry.pose = pose;
    collider.body_->SetTransform(b2Vec2(pose.position.x * kScale, pose.position.y * kScale), Radians(pose.degrees));
    // A resting body sleeps, and two sleeping bodies are not tested against each other.
    collider.body_->SetAwake(true);
}

std::vector<PhysicsWorld2D::Pair> PhysicsWorld2D::TouchingNow() const {
    std::vector<Pair> pairs;
    for (b2Contact* contact = world_->GetContactList(); contact; contact = contact->GetNext()) {
        if (!contact->IsTouching()) continue;
        std::uint32_t a = IdOf(contact->GetFixtureA()), b = IdOf(contact->GetFixtureB());
        // The lower id goes first, so a contact between 7 and 3 is (3, 7) whichever fixture Box2D
        // lists first.
        pairs.emplace_back(std::min(a, b), std::max(a, b));
    }
    // Sorting serves both unique, which drops only neighbouring duplicates, and the set operations
    // in Step, which need sorted input.
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    return pairs;
}

void PhysicsWorld2D::Step() {
    for (auto& [id, entry] : colliders_) Sync(entry);
    // Sensor contacts get no collision response, so one velocity and one position iteration
    // suffice.
    world_->Step(static_cast<float>(Engine::kFixedStep), 1, 1);
    std::vector<Pair> now = TouchingNow();
    std::vector<Pair> exits, enters, stays;
    // With (1,2) and (1,3) touching before and (1,3) and (2,3) now, (1,2) exits, (2,3) enters and
    // (1,3) stays.
    std::set_difference(touching_.begin(), touching_.end(), now.begin(), now.end(), std::back_inserter(exits));
    std::set_difference(now.begin(), now.end(), touching_.begin(), touching_.end(), std::back_inserter(enters));
    std::set_intersection(touching_.begin(), touching_.end(), now.begin(), now.end(), std::back_inserter(stays));
    // A listener may take colliders out of the world meanwhile; their pairs
    // are then ended (and reported) by Remove and skipped here.
    for (const Pair& pair : exits) {
        if (touching_.erase(pair)) Deliver(pair, Report::Exit);
    }
    for (const Pair& pair : enters) {
        // The pair is inserted before it is reported, so a collider removed inside
        // OnTriggerEnter2D still gets its exit from Remove.
        if (Resolve(pair.first) && Resolve(pair.second) && touching_.insert(pair).second) Deliver(pair, Report::Enter);
    }
    for (const Pair& pair : stays) {
        if (touching_.contains(pair)) Deliver(pair, Report::Stay);
    }
}

void PhysicsWorld2D::Deliver(const Pair& pair, Report report) {
    Collider2D* a = Resolve(pair.first);
    Collider2D* b = Resolve(pair.second);
    if (a && b) DeliverTo(*a, *b, report);
    // The first report may have removed either collider, so both are looked up again.
    a = Resolve(pair.first);
    b = Resolve(pair.second);
    // For enter and stay the pair must still be touching, as a collider could have left and come
    // back under the same id. An exit's pair is already erased, so that test does not apply to it.
    if (a && b && (report == Report::Exit || touching_.contains(pair))) DeliverTo(*b, *a, report);
}

void PhysicsWorld2D::DeliverTo(Collider2D& self, Collider2D& other, Report report) {
    // An object on its way out hears nothing more.
    if (self.Node().IsDestroying()) return;
    const auto& components = self.Node().Components();
    // Goes by index and reads the size each turn, so a listener that adds a component leaves no
    // stale iterator here.
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* component = components[i].get();
        // The listener is a mixin unrelated to Component, so only a dynamic cast can find it.
        auto* listener = dynamic_cast<TriggerListener2D*>(component);
        if (!listener || !component->IsActiveAndEnabled()) continue;
        switch (report) {
            case Report::Enter: listener->OnTriggerEnter2D(other); break;
            case Report::Stay: listener->OnTriggerStay2D(other); break;
            case Report::Exit: listener->OnTriggerExit2D(other); break;
        }
    }
}

Collider2D* PhysicsWorld2D::Resolve(std::uint32_t id) const {
    auto it = colliders_.find(id);
    return it == colliders_.end() ? nullptr : it->second.collider;
}

}  // namespace brindle
