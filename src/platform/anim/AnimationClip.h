#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationCurve.h"

namespace brindle {

class SceneNode;

// What an animation state plays: curves that drive properties of the
// animated object or of its descendants (by slash path), and events that
// call a method by name on the components of the animated object.
class AnimationClip {
public:
    enum class Property {
        PositionX, PositionY, PositionZ,
        RotationX, RotationY, RotationZ,
        ScaleX, ScaleY, ScaleZ,
        AnchoredX, AnchoredY,       // the UI rectangle's anchored position
        ColorR, ColorG, ColorB, ColorA,  // the object's graphic, 0 to 1
        Active,                     // above 0.5 is active
    };
    struct Track {
        std::string path;  // "" is the animated object itself
        Property property;
        AnimationCurve curve;
    };
    struct Event {
        float time = 0;
        std::string function;
        std::string parameter;  // handed over as text (numbers too)
    };

    // The property of a name such as "position.x", "color.a" or "active".
    static std::optional<Property> PropertyNamed(std::string_view name);

    // Sets every track's property to its value at `time`.
    void Sample(SceneNode& root, float time) const;

    float length = 0;
    bool loop = false;
    std::vector<Track> tracks;
    std::vector<Event> events;  // sorted by time
};

}  // namespace brindle
