/*
 * Lets managed code read and write a node's placement and its UI rectangle by field number. The
 * tables of member pointers turn a number into a member, so one getter and one setter serve a
 * whole group of fields. Getters answer a default when the node does not resolve or the number is
 * outside the table, and setters do nothing. Laid-out sizes and canvas points are instead worked
 * out on each call.
 */
#include "scripthost/TransformBindings.h"

#include <mono/metadata/object.h>

#include "platform/engine/SceneNode.h"
#include "platform/ui/UiLayout.h"
#include "scripthost/SceneBindings.h"
#include "scripthost/ScriptDomain.h"

namespace brindle {
namespace {

// In the order of Transform's fields 0 to 2 and RectTransform's 0 to 4.
constexpr Vec3 Transform::*kVectors[] = {&Transform::position, &Transform::eulerAngles, &Transform::scale};
// Runs parallel to the table above: SetVector uses one number for both, but checks it only against
// kVectors. A field added to one table must be added at the same place in the other.
constexpr const char* kVectorNames[] = {"Transform.localPosition", "Transform.localEulerAngles", "Transform.localScale"};
constexpr Vec2 RectTransform::*kRectValues[] = {&RectTransform::anchorMin, &RectTransform::anchorMax,
                                                &RectTransform::pivot, &RectTransform::anchoredPosition,
                                                &RectTransform::sizeDelta};
constexpr const char* kRectNames[] = {"RectTransform.anchorMin", "RectTransform.anchorMax", "RectTransform.pivot",
                                      "RectTransform.anchoredPosition", "RectTransform.sizeDelta"};

template <typename Table>
bool InRange(int32_t field, const Table& table) {
    // Keeps numbers from script code inside the table: with three entries 2 passes, while 3 and -1
    // fail.
    return field >= 0 && static_cast<size_t>(field) < std::size(table);
}

// Returned by value to managed code, so the order and type of the members must match the managed
// struct.
struct ScriptRect {
    float x, y, width, height;
};

MonoBoolean HasRect(void* node) {
    SceneNode* live = SceneBindings::Live(node);
    return live && live->Rect();
}

Vec3 GetVector(void* node, int32_t field) {
    SceneNode* live = SceneBindings::Live(node);
    // The fallback for the scale is 1 on each axis, as a scale of 0 would make anything computed
    // from it vanish.
    if (!live || !InRange(field, kVectors)) return field == 2 ? Vec3{1, 1, 1} : Vec3{};
    return live->GetTransform().*kVectors[field];
}

void SetVector(void* node, int32_t field, Vec3 value) {
    if (!InRange(field, kVectors)) return;
    if (SceneNode* live = SceneBindings::Writable(node, kVectorNames[field])) live->GetTransform().*kVectors[field] = value;
}

Vec2 GetValue(void* node, int32_t field) {
    SceneNode* live = SceneBindings::Live(node);
    if (!live || !live->Rect() || !InRange(field, kRectValues)) return {};
    return live->Rect()->*kRectValues[field];
}

void SetValue(void* node, int32_t field, Vec2 value) {
    if (!InRange(field, kRectValues)) return;
    // Unlike GetValue, this does not ask for an existing rectangle first; it writes through
    // EnsureRect.
    if (SceneNode* live = SceneBindings::Writable(node, kRectNames[field])) live->EnsureRect().*kRectValues[field] = value;
}

ScriptRect GetLaidOut(void* node) {
    SceneNode* live = SceneBindings::Live(node);
    if (!live || !live->Rect()) return {};
    const Vec2 screen = SceneBindings::ScreenSize();
    auto rect = UiLayout::DesignRect(*live, screen.x, screen.y);
    if (!rect) return {};
    const Vec2 pivot = live->Rect()->pivot;
    // The rectangle is given relative to the pivot. A size of 200 by 100 with the pivot at (0.5,
    // 0.5) gives x -100 and y -50; with the pivot at (0, 0) both are 0.
    return {-pivot.x * rect->width, -pivot.y * rect->height, rect->width, rect->height};
}

// A canvas point relative to the node's pivot point, both in design units, y up.
Vec2 DesignToLocal(void* node, Vec2 point) {
    SceneNode* live = SceneBindings::Live(node);
    const std::optional<Vec2> pivot = live ? SceneBindings::PivotPoint(*live) : std::nullopt;
    // A canvas point (300, 200) and a pivot point (250, 120) give (50, 80).
    return pivot ? Vec2{point.x - pivot->x, point.y - pivot->y} : Vec2{};
}

}  // namespace

void TransformBindings::Register() {
    ScriptDomain::BindApi("Transform", "HasRect", &HasRect);
    ScriptDomain::BindApi("Transform", "GetVector", &GetVector);
    ScriptDomain::BindApi("Transform", "SetVector", &SetVector);
    ScriptDomain::BindApi("RectTransform", "GetValue", &GetValue);
    ScriptDomain::BindApi("RectTransform", "SetValue", &SetValue);
    ScriptDomain::BindApi("RectTransform", "GetLaidOut", &GetLaidOut);
    ScriptDomain::BindApi("RectTransform", "ToLocal", &DesignToLocal);
}

}  // namespace brindle
