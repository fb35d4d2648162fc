/*
 * Poses a node tree from a clip's curves at a given time. Sample finds each track's target node
 * and evaluates its curve, and Apply routes the value by property: to the active state, to a float
 * inside the node's transforms, or to a colour channel of its Graphic. PropertyNamed turns a
 * textual name into the property a track carries. No state is kept between samples.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/SceneNode.h"
#include "platform/ui/Graphic.h"

namespace brindle {
namespace {

using Property = AnimationClip::Property;

constexpr std::pair<std::string_view, Property> kNames[] = {
    {"position.x", Property::PositionX}, {"position.y", Property::PositionY}, {"position.z", Property::PositionZ},
    {"rotation.x", Property::RotationX}, {"rotation.y", Property::RotationY}, {"rotation.z", Property::RotationZ},
    {"scale.x", Property::ScaleX},       {"scale.y", Property::ScaleY},       {"scale.z", Property::ScaleZ},
    {"anchoredPosition.x", Property::AnchoredX}, {"anchoredPosition.y", Property::AnchoredY},
    {"color.r", Property::ColorR},       {"color.g", Property::ColorG},       {"color.b", Property::ColorB},
    {"color.a", Property::ColorA},       {"active", Property::Active},
};

// Clamps before scaling, so a curve that overshoots to 1.2 gives 255 instead of wrapping around in
// the byte; 0.5 gives 127.5, rounded to 128.
std::uint8_t Channel(float value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

void SetColor(SceneNode& node, Property property, float value) {
    auto* graphic = node.GetComponent<Graphic>();
    if (!graphic) return;
    std::uint8_t channel = Channel(value);
    switch (property) {
        case Property::ColorR: graphic->color.r = channel; break;
        case Property::ColorG: graphic->color.g = channel; break;
        case Property::ColorB: graphic->color.b = channel; break;
        default: graphic->color.a = channel; break;
    }
}

// The transform field a property names; nullptr for the others.
float* TransformField(SceneNode& node, Property property) {
    Transform& t = node.GetTransform();
    RectTransform* rect = node.Rect();
    switch (property) {
        case Property::PositionX: return &t.position.x;
        case Property::PositionY: return &t.position.y;
        case Property::PositionZ: return &t.position.z;
        case Property::RotationX: return &t.eulerAngles.x;
        case Property::RotationY: return &t.eulerAngles.y;
        case Property::RotationZ: return &t.eulerAngles.z;
        case Property::ScaleX: return &t.scale.x;
        case Property::ScaleY: return &t.scale.y;
        case Property::ScaleZ: return &t.scale.z;
        case Property::AnchoredX: return rect ? &rect->anchoredPosition.x : nullptr;
        case Property::AnchoredY: return rect ? &rect->anchoredPosition.y : nullptr;
        default: return nullptr;
    }
}

void Apply(SceneNode& node, Property property, float value) {
    // Active is tested first because it has no transform field, and the default case of SetColor
    // would write it to alpha.
    if (property == Property::Active) {
        // SetActive is called only on a real change, not at every sample; exactly 0.5 counts as
        // inactive.
        if (node.ActiveSelf() != (value > 0.5f)) node.SetActive(value > 0.5f);
    } else if (float* field = TransformField(node, property)) {
        *field = value;
    } else {
        SetColor(node, property, value);
    }
}

}  // namespace

std::optional<AnimationClip::Property> AnimationClip::PropertyNamed(std::string_view name) {
    // The match is exact, including case, so "Color.a" finds nothing.
    auto it = std::find_if(std::begin(kNames), std::end(kNames), [name](const auto& entry) { return entry.first == name; });
    if (it == std::end(kNames)) return std::nullopt;
    return it->second;
}

void AnimationClip::Sample(SceneNode& root, float time) const {
    // Tracks apply in list order, so of two that drive the same property of one node the later
    // wins. A path that finds no node is skipped. The time reaches the curves as given: length and
    // loop are not applied here.
    for (const Track& track : tracks) {
        SceneNode* target = track.path.empty() ? &root : root.FindChild(track.path);
        if (target) Apply(*target, track.property, track.curve.Evaluate(time));
    }
}

}  // namespace brindle
