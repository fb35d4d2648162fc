#pragma once

#include <memory>
#include <string>

#include "platform/anim/AnimatorController.h"
#include "platform/json/Json.h"

namespace brindle {

// Reads an animation controller of a UI bundle's "controllers" section:
//
//   { "parameters": [ { "name": "Hide", "type": "trigger" },
//                     { "name": "level", "type": "float" | "int" | "bool", "default": 0 | false } ],
//     "defaultState": "Show",                          default: the first state
//     "states": [ { "name": "Show", "speed": 1, "clip": <clip> }, ... ],
//     "transitions": [ { "from": "Show" | "Any", "to": "Hide",
//                        "conditions": [ { "parameter": "Hide",
//                                          "mode": "if" | "ifNot" | "greater" | "less" | "equals" | "notEquals",
//                                          "threshold": 0 } ],
//                        "exitTime": 1 } ] }              normalized; absent: no exit time
//
//   <clip> = { "length": seconds (default: its last key or event), "loop": false,
//              "curves": [ { "path": "Child/Badge" ("" the object), "property": "color.a",
//                            "interpolation": "linear" | "constant" | "smooth",
//                            "keys": [ [time, value], ... ] } ],
//              "events": [ { "time": 0.5, "function": "Close", "parameter": "" } ] }
//
// Properties: position.x/y/z, rotation.x/y/z (degrees), scale.x/y/z,
// anchoredPosition.x/y, color.r/g/b/a (0 to 1), active (above 0.5 is active).
class AnimatorControllerReader {
public:
    // Throws UiBundleError naming what is wrong.
    static std::shared_ptr<const AnimatorController> Read(const JsonObject& json, const std::string& where);
};

}  // namespace brindle
