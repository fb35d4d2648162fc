#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/EngineService.h"
#include "platform/engine/Transform.h"

class b2World;

namespace brindle {

class Collider2D;
class Engine;
class SceneNode;

// The engine's 2D trigger world, on Box2D. Every fixed step, after the
// components' FixedUpdate, it moves each collider's body to where its object
// now is (tweens and scripts move objects, not bodies), steps Box2D, and
// reports what changed to the TriggerListener2D components of both objects:
// first the pairs that stopped touching (exit), then the new ones (enter),
// then the lasting ones (stay), each in order of the pair's collider ids,
// lower id first, and per pair the lower id's object first. A collider that
// leaves the world (disabled, its object deactivated or destroyed) ends its
// pairs at once with an exit to the listeners still active.
class PhysicsWorld2D : public EngineService {
public:
    struct Pose {
        Vec2 position;
        float degrees = 0;
    };

    explicit PhysicsWorld2D(Engine& engine);
    ~PhysicsWorld2D() override;

    // The engine's world, made and hooked into the fixed step on first use.
    static PhysicsWorld2D& Ensure(Engine& engine);

    // Where an object is in the world's units: a UI object's pivot point in
    // canvas design units (with `screenSize` as the screen), turned as it is
    // drawn; any other object its parent's pose plus its own position and z rotation.
    Pose PoseOf(SceneNode& node) const;

    void Add(Collider2D& collider);
    void Remove(Collider2D& collider);
    void Step();

    std::size_t ColliderCount() const { return colliders_.size(); }
    std::size_t TouchingCount() const { return touching_.size(); }

    // The screen UI objects are laid out for (design units follow its width).
    Vec2 screenSize{1080, 1920};

    void Pump() override {}
    bool HasActivity() const override { return false; }

private:
    using Pair = std::pair<std::uint32_t, std::uint32_t>;
    enum class Report { Enter, Stay, Exit };

    struct Entry {
        Collider2D* collider = nullptr;
        Pose pose;  // where its body was last put
    };

    void Sync(Entry& entry);
    std::vector<Pair> TouchingNow() const;
    void Deliver(const Pair& pair, Report report);
    void DeliverTo(Collider2D& self, Collider2D& other, Report report);
    Collider2D* Resolve(std::uint32_t id) const;

    Engine& engine_;
    std::unique_ptr<b2World> world_;
    std::unordered_map<std::uint32_t, Entry> colliders_;
    // Pairs whose enter was reported and whose exit was not.
    std::set<Pair> touching_;
    std::uint32_t nextId_ = 1;
};

}  // namespace brindle
