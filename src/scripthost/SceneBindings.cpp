/*
 * Carries out script code's calls on scene nodes: look-up, names, activation, hierarchy,
 * positions, routines and component searches. A node arrives as a raw address, which Live turns
 * into a SceneNode once the current engine confirms it; Writable does the same and logs a failure.
 * With a node that is gone, reads answer null, zero, false or an empty name, and changes do
 * nothing. Managed code reaches the functions through the names that Register binds.
 */
#include "scripthost/SceneBindings.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include <cstring>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiLayout.h"
#include "scripthost/ComponentBindings.h"
#include "scripthost/ScriptDomain.h"
#include "scripthost/ScriptRoutine.h"
#include "scripthost/ScriptText.h"

namespace brindle {
namespace {

constexpr auto* Text = &ScriptText::FromManaged;

void* FindNode(MonoString* name) {
    return Engine::HasCurrent() ? Engine::Current().Find(Text(name)) : nullptr;
}
void* FindChildNode(void* node, MonoString* path) {
    SceneNode* live = SceneBindings::Live(node);
    return live ? live->FindChild(Text(path)) : nullptr;
}
MonoBoolean Alive(void* node) {
    return SceneBindings::Live(node) != nullptr;
}
MonoString* GetName(void* node) {
    SceneNode* live = SceneBindings::Live(node);
    return ScriptText::ToManaged(live ? live->Name() : "");
}
void SetName(void* node, MonoString* name) {
    if (SceneNode* live = SceneBindings::Writable(node, "SceneNode.name")) live->SetName(Text(name));
}
MonoBoolean ActiveSelf(void* node) {
    SceneNode* live = SceneBindings::Live(node);
    return live && live->ActiveSelf();
}
MonoBoolean ActiveInHierarchy(void* node) {
    SceneNode* live = SceneBindings::Live(node);
    return live && live->ActiveInHierarchy();
}
void SetActive(void* node, MonoBoolean active) {
    if (SceneNode* live = SceneBindings::Writable(node, "SceneNode.SetActive")) live->SetActive(active);
}
int32_t ChildCount(void* node) {
    SceneNode* live = SceneBindings::Live(node);
    return live ? static_cast<int32_t>(live->ChildCount()) : 0;
}
// With three children, indexes 0 to 2 answer a node, while -1 and 3 answer null. The sign is
// tested before the cast, because a negative int32_t would turn into a huge size_t.
void* ChildNode(void* node, int32_t index) {
    SceneNode* live = SceneBindings::Live(node);
    if (!live || index < 0 || static_cast<size_t>(index) >= live->ChildCount()) return nullptr;
    return live->Child(static_cast<size_t>(index));
}
void* ParentNode(void* node) {
    SceneNode* live = SceneBindings::Live(node);
    return live ? live->Parent() : nullptr;
}
Vec3 GetPosition(void* node) {
    SceneNode* live = SceneBindings::Live(node);
    return live ? live->GetTransform().position : Vec3{};
}
void SetPosition(void* node, Vec3 position) {
    if (SceneNode* live = SceneBindings::Writable(node, "SceneNode.localPosition")) live->GetTransform().position = position;
}

// A task ref as one number for script code; 0 is no task.
int64_t Pack(TaskRef ref) {
    // The generation takes the high 32 bits and the slot the low 32: generation 2 with slot 5
    // gives 8589934597. The generation is widened before the shift, since shifting a 32-bit value
    // by 32 is undefined.
    return static_cast<int64_t>((static_cast<uint64_t>(ref.generation) << 32) | ref.slot);
}
TaskRef Unpack(int64_t task) {
    const auto bits = static_cast<uint64_t>(task);
    // Reverses Pack: 8589934597 gives slot 5 and generation 2, passed by position with the slot
    // first.
    return {static_cast<uint32_t>(bits & 0xffffffffu), static_cast<uint32_t>(bits >> 32)};
}
int64_t StartRoutine(void* node, MonoObject* routine) {
    SceneNode* live = SceneBindings::Writable(node, "SceneNode.StartCoroutine");
    // A node that is gone also answers 0, so script code sees it as no task.
    return live ? Pack(ScriptRoutine::Start(*live, routine)) : 0;
}
void StopRoutine(void* node, int64_t task) {
    // Uses Live and not Writable, so stopping a routine on a destroyed node passes without an
    // error line.
    if (SceneNode* live = SceneBindings::Live(node)) live->StopTask(Unpack(task));
}
void StopRoutines(void* node) {
    if (SceneNode* live = SceneBindings::Live(node)) live->StopAllTasks();
}

// A node under a UI node (one with a rectangle or a canvas) is a UI node too.
bool IsUiNode(SceneNode& node) {
    return node.Rect() || node.GetComponent<Canvas>();
}

void* CreateNode(MonoString* name, void* parent) {
    if (!Engine::HasCurrent()) return nullptr;
    SceneNode* under = parent ? SceneBindings::Writable(parent, "SceneNode.Create") : nullptr;
    // A parent that was given but is gone creates nothing, so the new node does not end up without
    // the parent the script asked for. A null parent is a valid request and is passed on.
    if (parent && !under) return nullptr;
    SceneNode* created = Engine::Current().CreateNode(Text(name), under);
    if (under && IsUiNode(*under)) created->EnsureRect();
    return created;
}
void DestroyNode(void* node) {
    if (SceneNode* live = SceneBindings::Writable(node, "SceneNode.Destroy")) live->Destroy();
}

// Positions add up along the parents (their turns and scales are not applied).
Vec3 WorldPosition(SceneNode* node) {
    Vec3 sum;
    // A node at x 1 under a parent at x 10 sums to 11. A null node skips the loop, which
    // MoveKeepingPlace relies on when the new parent is null.
    for (; node; node = node->Parent()) {
        const Vec3& p = node->GetTransform().position;
        sum = {sum.x + p.x, sum.y + p.y, sum.z + p.z};
    }
    return sum;
}
// Keeps the node where it was: a UI node's pivot point in the canvas, any
// other node's summed position.
void MoveKeepingPlace(SceneNode& node, SceneNode* parent) {
    // Both places are measured before SetParent, because they depend on the old chain of parents.
    const std::optional<Vec2> before = SceneBindings::PivotPoint(node);
    const Vec3 world = WorldPosition(&node);
    node.SetParent(parent);
    const Vec3 base = WorldPosition(parent);
    // The new local position is the old sum less the new parent's sum: a node at world x 11 moved
    // under a parent at world x 4 gets local x 7.
    node.GetTransform().position = {world.x - base.x, world.y - base.y, world.z - base.z};
    // Measured again only after the move, so that it reflects the new parent. Without a pivot
    // point both before and after, the anchored position is left as it is.
    const std::optional<Vec2> after = before ? SceneBindings::PivotPoint(node) : std::nullopt;
    if (after) {
        Vec2& at = node.Rect()->anchoredPosition;
        // Shifts by the distance the pivot point moved: with x 300 before and 250 after, an
        // anchored x of 20 becomes 70. Rect is not null here, since PivotPoint answers a value
        // only for a node that has one.
        at = {at.x + before->x - after->x, at.y + before->y - after->y};
    }
}
void Reparent(void* node, void* parent, MonoBoolean worldPositionStays) {
    SceneNode* live = SceneBindings::Writable(node, "SceneNode.SetParent");
    SceneNode* under = parent ? SceneBindings::Writable(parent, "SceneNode.SetParent") : nullptr;
    // Both addresses have been looked up by now, so two destroyed nodes give two error lines.
    if (!live || (parent && !under)) return;
    // The walk starts at the new parent itself, so it refuses the node as its own parent as well
    // as a parent further down its own branch. Such a loop in the tree would keep upward walks
    // like WorldPosition from ending.
    for (SceneNode* up = under; up; up = up->Parent()) {
        if (up == live) {
            Log::Error("SceneNode.SetParent: " + live->Name() + " cannot go below itself");
            return;
        }
    }
    if (worldPositionStays) {
        MoveKeepingPlace(*live, under);
    } else {
        live->SetParent(under);
    }
}
int32_t SiblingIndex(void* node) {
    SceneNode* live = SceneBindings::Live(node);
    return live ? static_cast<int32_t>(live->SiblingIndex()) : 0;
}
void SetSibling(void* node, int32_t index) {
    // A negative index becomes 0, the first place; cast directly, it would be a huge size_t.
    // Indexes past the end are passed on unchanged.
    if (SceneNode* live = SceneBindings::Writable(node, "SceneNode.SetSiblingIndex"))
        live->SetSiblingIndex(static_cast<size_t>(index < 0 ? 0 : index));
}

// Walks depth first, so a node's own matches come before those of its children. Each match adds
// two entries, the node and then the component, and a node with two matching components appears
// twice. Without includeInactive, an inactive node ends the walk for its whole branch.
void CollectComponents(SceneNode& node, const std::string& kind, bool includeInactive, std::vector<void*>& found) {
    if (!includeInactive && !node.ActiveInHierarchy()) return;
    for (const auto& component : node.Components()) {
        if (ComponentBindings::IsKind(*component, kind)) {
            found.push_back(&node);
            found.push_back(component.get());
        }
    }
    for (const auto& child : node.Children()) CollectComponents(*child, kind, includeInactive, found);
}
MonoArray* ComponentsInChildren(void* node, MonoString* kind, MonoBoolean includeInactive) {
    std::vector<void*> found;
    if (SceneNode* live = SceneBindings::Live(node)) CollectComponents(*live, Text(kind), includeInactive, found);
    // The array holds pointer-sized integers in the pairs that CollectComponents pushed, so three
    // matches make six elements. A destroyed node gives an empty array, not null.
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_intptr_class(), found.size());
    // The elements are plain integers and not object references, so a raw copy needs no GC write
    // barrier. The test keeps memcpy from getting the null pointer that an empty vector may
    // return.
    if (!found.empty()) std::memcpy(mono_array_addr_with_size(array, sizeof(void*), 0), found.data(), found.size() * sizeof(void*));
    return array;
}

}  // namespace

SceneNode* SceneBindings::Live(void* node) {
    // The order matters: Current is asked only when an engine exists, and the cast below is
    // reached only for an address the engine knows.
    if (!node || !Engine::HasCurrent() || !Engine::Current().IsLiveNode(node)) return nullptr;
    return static_cast<SceneNode*>(node);
}

SceneNode* SceneBindings::Writable(void* node, const char* call) {
    SceneNode* live = Live(node);
    if (!live) Log::Error(std::string(call) + ": the object is destroyed");
    return live;
}

Vec2 SceneBindings::ScreenSize() {
    const int width = Screen::Width(), height = Screen::Height();
    // One bad side replaces both, so 1080 by 0 gives the full default size and not a mix of the
    // two.
    if (width <= 0 || height <= 0) return {1080, 1920};
    return {static_cast<float>(width), static_cast<float>(height)};
}

std::optional<Vec2> SceneBindings::PivotPoint(SceneNode& node) {
    const Vec2 screen = ScreenSize();
    auto rect = UiLayout::DesignRect(node, screen.x, screen.y);
    // Needs both a laid-out rectangle and the node's own Rect, because the pivot is read from the
    // latter.
    if (!rect || !node.Rect()) return std::nullopt;
    const Vec2 pivot = node.Rect()->pivot;
    // The pivot is a fraction of the size: a rectangle at x 100 with width 200 and pivot x 0.5
    // gives x 200.
    return Vec2{rect->x + pivot.x * rect->width, rect->y + pivot.y * rect->height};
}

// Each function's C++ signature has to agree with its extern declaration in managed code, since
// Mono does not check internal calls against it. The bound name can differ from the function's, as
// SetActiveNode does.
void SceneBindings::Register() {
    ScriptDomain::BindApi("SceneNode", "FindNode", &FindNode);
    ScriptDomain::BindApi("SceneNode", "FindChildNode", &FindChildNode);
    ScriptDomain::BindApi("SceneNode", "Alive", &Alive);
    ScriptDomain::BindApi("SceneNode", "GetName", &GetName);
    ScriptDomain::BindApi("SceneNode", "SetName", &SetName);
    ScriptDomain::BindApi("SceneNode", "ActiveSelf", &ActiveSelf);
    ScriptDomain::BindApi("SceneNode", "ActiveInHierarchy", &ActiveInHierarchy);
    ScriptDomain::BindApi("SceneNode", "SetActiveNode", &SetActive);
    ScriptDomain::BindApi("SceneNode", "ChildCount", &ChildCount);
    ScriptDomain::BindApi("SceneNode", "ChildNode", &ChildNode);
    ScriptDomain::BindApi("SceneNode", "ParentNode", &ParentNode);
    ScriptDomain::BindApi("SceneNode", "GetPosition", &GetPosition);
    ScriptDomain::BindApi("SceneNode", "SetPosition", &SetPosition);
    ScriptDomain::BindApi("SceneNode", "StartRoutine", &StartRoutine);
    ScriptDomain::BindApi("SceneNode", "StopRoutine", &StopRoutine);
    ScriptDomain::BindApi("SceneNode", "StopRoutines", &StopRoutines);
    ScriptDomain::BindApi("SceneNode", "CreateNode", &CreateNode);
    ScriptDomain::BindApi("SceneNode", "DestroyNode", &DestroyNode);
    ScriptDomain::BindApi("SceneNode", "Reparent", &Reparent);
    ScriptDomain::BindApi("SceneNode", "SiblingIndex", &SiblingIndex);
    ScriptDomain::BindApi("SceneNode", "SetSibling", &SetSibling);
    ScriptDomain::BindApi("SceneNode", "ComponentsInChildren", &ComponentsInChildren);
}

}  // namespace brindle
