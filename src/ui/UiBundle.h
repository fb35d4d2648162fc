#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <stdexcept>
#include <string>

#include "platform/anim/AnimatorController.h"
#include "platform/json/Json.h"
#include "platform/ui/Sprite.h"

namespace brindle {

class UiBundleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A UI bundle: one JSON document (UTF-8) holding named node trees and the
// pictures they use. Published scrambled (read whole through AESStream) under
// the content directory, or plain as a built-in resource.
//
//   { "format": "brindle-ui-bundle", "version": 1,
//     "sprites": { "<name>": "<base64 of a PNG file>", ... },
//     "controllers": { "<name>": <animation controller (see AnimatorControllerReader)>, ... },
//     "objects": { "<lower-case object name>": <node>, ... } }
//
//   <node> = { "name": "Retry",                       required
//              "active": true,                        default true
//              "rect": { "anchorMin": [x, y], "anchorMax": [x, y], "pivot": [x, y],
//                        "anchoredPosition": [x, y], "sizeDelta": [w, h] },
//                                                     each optional, RectTransform defaults
//              "rotation": z degrees,                 default 0
//              "components": [ <component>, ... ],
//              "children": [ <node>, ... ] }
//
//   <component> has a "type" and that type's fields:
//     Image      color "#RRGGBB[AA]", sprite (a name from "sprites"), raycastTarget
//     Text       text, fontSize, color, alignment ("UpperLeft" ... "LowerRight"), font, raycastTarget,
//                supportRichText (markup read, default false)
//     Button     interactable
//     Slider     value, minValue, maxValue, interactable, fill and handle (slash paths below this node)
//     ScrollRect content and viewport (slash paths), horizontal, vertical, clamped
//     Canvas     sortOrder
//     ChildTools, MyButton (no fields)
//     MySlider, MyScrollRect: as Slider and ScrollRect (they add drag events)
//     Animator   controller (a name from "controllers")
//     BoxCollider2D    size [w, h] (default: the rect's sizeDelta), offset [x, y]
//     CircleCollider2D radius (default: half the rect's smaller side), offset [x, y]
//     FrameAnimation   path (with "{0}" for the frame number), count, fps, loop
//     TextSpacing      fSpacing (after the node's Text)
//     Rotate, PanelWordMove (no fields); PanelAnimator (no fields, after the node's Animator)
//     FlashRotate      ImageFlash1, ImageFlash2 (slash paths)
//     PanelWord        ImageWord (slash path to a node with an Image; default this node's)
//     AnimationEvent   StateName, TriggerName, FloatName, FloatValue, IntName, IntValue,
//                      BoolName, BoolValue (after the node's Animator)
//     Toggle     isOn, interactable, graphic (slash path below it, shown while on),
//                group (slash path from the template's root to a node with a
//                ToggleGroup; "." the root itself)
//     ToggleGroup      allowSwitchOff
//     CanvasGroup      alpha, interactable, blocksRaycasts
//     InputField       text, characterLimit, interactable, textComponent and
//                      placeholder (slash paths below it), caretBlinkRate (blinks a
//                      second, 0 steady), caretWidth, caretColor, selectionColor
//     PointerEvents, RectMask2D (no fields)
//     HorizontalLayoutGroup, VerticalLayoutGroup  padding [left, right, top, bottom],
//                childAlignment (as Text's alignment), spacing, childControlWidth,
//                childControlHeight, childForceExpandWidth, childForceExpandHeight
//     GridLayoutGroup  padding, childAlignment, cellSize [w, h], spacing [x, y],
//                startCorner ("UpperLeft", "UpperRight", "LowerLeft", "LowerRight"),
//                startAxis ("Horizontal", "Vertical"), constraint ("Flexible",
//                "FixedColumnCount", "FixedRowCount"), constraintCount
//     LayoutElement    minWidth, minHeight, preferredWidth, preferredHeight,
//                      flexibleWidth, flexibleHeight, ignoreLayout
//     ContentSizeFitter horizontalFit, verticalFit ("Unconstrained", "MinSize", "PreferredSize")
// Unknown component types and members are refused, so a typo fails loudly.
class UiBundle {
public:
    // Throws UiBundleError (or JsonError) naming what is wrong.
    static UiBundle Parse(std::span<const std::uint8_t> bytes);

    // nullptr when the bundle has no object of that name.
    const JsonObject* Object(const std::string& name) const;
    SpritePtr FindSprite(const std::string& name) const;
    std::shared_ptr<const AnimatorController> FindController(const std::string& name) const;

private:
    JsonValue document;
    std::map<std::string, SpritePtr> sprites;
    std::map<std::string, std::shared_ptr<const AnimatorController>> controllers;
};

}  // namespace brindle
