/*
 * Builds a scene node tree from the JSON of a UI bundle. Instantiate gives each call its own
 * Builder, whose Node method walks the JSON recursively: rect, children, then components.
 * Component picks the fields to read by the "type" member, and each object ends with Finish, so an
 * unread member is an error. References below a node are resolved at once, while those that may
 * point elsewhere are collected in links_ and run when the tree is complete. Only then is the root
 * moved under the requested parent.
 */
#include "ui/UiTemplate.h"

#include <algorithm>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "ui/AnimationEvent.h"
#include "ui/ChildTools.h"
#include "ui/FlashRotate.h"
#include "ui/FrameAnimation.h"
#include "ui/MyButton.h"
#include "ui/MyScrollRect.h"
#include "ui/MySlider.h"
#include "ui/PanelAnimator.h"
#include "ui/PanelWord.h"
#include "ui/PanelWordMove.h"
#include "ui/Rotate.h"
#include "ui/TextSpacing.h"
#include "ui/UiComponentReader.h"
#include "ui/UiNodeReader.h"

namespace brindle {

namespace {

// Holds the state of a single build: the root for clean-up and the links still to be run. It keeps
// plain references to the engine and the bundle, so it must not outlive the Instantiate call that
// made it.
class Builder {
public:
    Builder(Engine& engine, const UiBundle& bundle) : engine_(engine), bundle_(bundle) {}

    // The root node made so far, for clean-up after a failure.
    SceneNode* created = nullptr;

    // Resolves the references that may point anywhere in the built tree.
    void Link(SceneNode& root) {
        for (const auto& link : links_) link(root);
    }

    // Builds one node and, by recursion, everything below it. The where text grows with the depth:
    // a root "Panel" gets the path "/Panel" and its child "Bar" gets "/Panel/Bar". A failure in a
    // node's own members is reported under its parent's path, one in its rect or components under
    // its own.
    SceneNode* Node(const JsonObject& json, SceneNode* parent, const std::string& where) {
        UiNodeReader reader(json, where);
        std::string name = reader.String("name", "");
        if (name.empty()) reader.Fail("a node needs a name");
        SceneNode* node = engine_.CreateNode(name, parent);
        // Set right after creation, so a failure in any later step still finds the root. Recursive
        // calls pass a parent and leave it alone.
        if (!parent) created = node;
        std::string path = where + "/" + name;
        // Read before the components, because the colliders take their default size from
        // sizeDelta.
        if (const JsonObject* rect = reader.Object("rect")) Rect(*node, *rect, path);
        node->GetTransform().eulerAngles.z = reader.Number("rotation", 0);
        if (const JsonArray* children = reader.Array("children")) {
            for (const JsonValue& child : *children) {
                if (!child.is_object()) reader.Fail("a child is not an object");
                Node(child.as_object(), node, path);
            }
        }
        // Components after the children: sliders and scroll areas refer to them.
        if (const JsonArray* components = reader.Array("components")) {
            for (const JsonValue& component : *components) {
                if (!component.is_object()) reader.Fail("a component is not an object");
                Component(*node, component.as_object(), path);
            }
        }
        // Comes after the children and components, so a node with "active": false is still built
        // in full.
        node->SetActive(reader.Bool("active", true));
        reader.Finish();
        return node;
    }

private:
    // Members that are left out keep the value the RectTransform already has. The object has its
    // own reader, so a misspelt member is reported at, for example, "/Panel rect".
    void Rect(SceneNode& node, const JsonObject& json, const std::string& where) {
        UiNodeReader reader(json, where + " rect");
        RectTransform& rect = node.EnsureRect();
        rect.anchorMin = reader.Pair("anchorMin", rect.anchorMin);
        rect.anchorMax = reader.Pair("anchorMax", rect.anchorMax);
        rect.pivot = reader.Pair("pivot", rect.pivot);
        rect.anchoredPosition = reader.Pair("anchoredPosition", rect.anchoredPosition);
        rect.sizeDelta = reader.Pair("sizeDelta", rect.sizeDelta);
        reader.Finish();
    }

    // Fields shared by Image and Text. The parameter type needs its namespace, because inside
    // Builder the plain name Graphic means this method.
    void Graphic(UiNodeReader& reader, brindle::Graphic& graphic) {
        graphic.color = reader.ColorValue("color", graphic.color);
        graphic.raycastTarget = reader.Bool("raycastTarget", graphic.raycastTarget);
    }

    // Serves Slider and MySlider alike, so a field added here becomes valid in both.
    void SliderFields(UiNodeReader& reader, SceneNode& node, Slider& slider) {
        slider.minValue = reader.Number("minValue", 0);
        slider.maxValue = reader.Number("maxValue", 1);
        slider.fillRect = reader.Node("fill", node);
        slider.handleRect = reader.Node("handle", node);
        slider.interactable = reader.Bool("interactable", true);
        // Set last, so the call runs with the range and both rects already in place, and without
        // notifying listeners about the initial value.
        slider.SetValueWithoutNotify(reader.Number("value", 0));
    }

    void ScrollFields(UiNodeReader& reader, SceneNode& node, ScrollRect& scroll) {
        scroll.content = reader.Node("content", node);
        scroll.viewport = reader.Node("viewport", node);
        scroll.horizontal = reader.Bool("horizontal", true);
        scroll.vertical = reader.Bool("vertical", true);
        scroll.clamped = reader.Bool("clamped", false);
    }

    // Adds one component and reads its fields. Finish at the end refuses members the chosen branch
    // did not ask for, so a new field has to be read in its branch before templates may use it. A
    // missing "type" becomes the empty string and ends as an unknown type.
    void Component(SceneNode& node, const JsonObject& json, const std::string& where) {
        UiNodeReader reader(json, where);
        std::string type = reader.String("type", "");
        // Visual dereferences node.Rect() without a check and relies on this call, as a node may
        // come without a "rect" member.
        node.EnsureRect();
        if (type == "Image") {
            auto* image = node.AddComponent<Image>();
            Graphic(reader, *image);
            std::string sprite = reader.String("sprite", "");
            // The assignment inside the condition is intended: a named sprite that the bundle
            // lacks is an error, while an Image without a name simply stays without a sprite.
            if (!sprite.empty() && !(image->sprite = bundle_.FindSprite(sprite))) reader.Fail("no sprite " + sprite);
        } else if (type == "Text") {
            auto* text = node.AddComponent<Text>();
            Graphic(reader, *text);
            text->text = reader.String("text", "");
            text->fontSize = static_cast<int>(reader.Number("fontSize", static_cast<float>(text->fontSize)));
            text->font = reader.String("font", text->font);
            // Unlike the neighbouring fields, the fallback here is a fixed MiddleCenter and not
            // the component's own value.
            text->alignment = reader.Alignment("alignment", TextAlignment::MiddleCenter);
            text->supportRichText = reader.Bool("supportRichText", text->supportRichText);
        } else if (type == "Button") {
            node.AddComponent<Button>()->interactable = reader.Bool("interactable", true);
        } else if (type == "Slider") {
            SliderFields(reader, node, *node.AddComponent<Slider>());
        } else if (type == "MySlider") {
            SliderFields(reader, node, *node.AddComponent<MySlider>());
        } else if (type == "ScrollRect") {
            ScrollFields(reader, node, *node.AddComponent<ScrollRect>());
        } else if (type == "MyScrollRect") {
            ScrollFields(reader, node, *node.AddComponent<MyScrollRect>());
        } else if (type == "MyButton") {
            node.AddComponent<MyButton>();
        } else if (type == "Canvas") {
            node.AddComponent<Canvas>(static_cast<int>(reader.Number("sortOrder", 0)));
        } else if (type == "ChildTools") {
            // Visual is asked first, and UiComponentReader only when it returns false. links_ goes
            // along so that references across the tree can be put off until Link runs.
            node.AddComponent<ChildTools>();
        } else if (!Visual(type, reader, node) && !UiComponentReader::Read(type, reader, node, links_)) {
            reader.Fail("unknown component type \"" + type + "\"");
        }
        reader.Finish();
    }

    // Animation, triggers and the small visual components; false for any other type.
    bool Visual(const std::string& type, UiNodeReader& reader, SceneNode& node) {
        if (type == "Animator") {
            std::string name = reader.String("controller", "");
            auto controller = bundle_.FindController(name);
            if (!controller) reader.Fail("no controller " + name);
            node.AddComponent<Animator>(std::move(controller));
        } else if (type == "BoxCollider2D") {
            // Without a "size" the box covers the rect's sizeDelta.
            auto* box = node.AddComponent<BoxCollider2D>(reader.Pair("size", node.Rect()->sizeDelta));
            box->SetOffset(reader.Pair("offset", {}));
        } else if (type == "CircleCollider2D") {
            Vec2 size = node.Rect()->sizeDelta;
            // The default circle is the largest that fits the rect: a sizeDelta of 120 by 40 gives
            // a radius of 20.
            auto* circle = node.AddComponent<CircleCollider2D>(reader.Number("radius", std::min(size.x, size.y) / 2));
            circle->SetOffset(reader.Pair("offset", {}));
        } else if (type == "FrameAnimation") {
            auto* frames = node.AddComponent<FrameAnimation>();
            frames->path = reader.String("path", "");
            frames->count = static_cast<int>(reader.Number("count", 0));
            frames->fps = reader.Number("fps", frames->fps);
            frames->loop = reader.Bool("loop", true);
        } else if (type == "TextSpacing") {
            node.AddComponent<TextSpacing>()->fSpacing = reader.Number("fSpacing", 1);
        } else if (type == "Rotate") {
            node.AddComponent<Rotate>();
        } else if (type == "FlashRotate") {
            auto* flash = node.AddComponent<FlashRotate>();
            // The paths start at this node and can be resolved here because its children are
            // already built.
            flash->ImageFlash1 = reader.Node("ImageFlash1", node);
            flash->ImageFlash2 = reader.Node("ImageFlash2", node);
        } else if (type == "PanelWord") {
            SceneNode* word = reader.Node("ImageWord", node);
            // Without a path the node's own Image is used, so that Image has to stand earlier in
            // the component list than the PanelWord.
            node.AddComponent<PanelWord>()->ImageWord = (word ? *word : node).GetComponent<Image>();
        } else if (type == "PanelWordMove") {
            node.AddComponent<PanelWordMove>();
        } else if (type == "PanelAnimator") {
            node.AddComponent<PanelAnimator>();
        } else if (type == "AnimationEvent") {
            AnimationEventFields(reader, *node.AddComponent<AnimationEvent>());
        } else {
            // Reached before any field is read or component added, so UiComponentReader gets the
            // reader with only "type" taken.
            return false;
        }
        return true;
    }

    void AnimationEventFields(UiNodeReader& reader, AnimationEvent& event) {
        event.StateName = reader.String("StateName", "");
        event.TriggerName = reader.String("TriggerName", "");
        event.FloatName = reader.String("FloatName", "");
        event.FloatValue = reader.Number("FloatValue", 0);
        event.IntName = reader.String("IntName", "");
        event.IntValue = static_cast<int>(reader.Number("IntValue", 0));
        event.BoolName = reader.String("BoolName", "");
        event.BoolValue = reader.Bool("BoolValue", false);
    }

    Engine& engine_;
    const UiBundle& bundle_;
    std::vector<UiComponentReader::Link> links_;
};

}  // namespace

// root points into the JSON owned by the bundle, so tree must come from source. The shared pointer
// keeps that JSON alive for this template and its copies.
UiTemplate::UiTemplate(std::shared_ptr<const UiBundle> source, const JsonObject& tree)
    : bundle(std::move(source)), root(&tree) {}

SceneNode* UiTemplate::Instantiate(Engine& engine, SceneNode* parent) const {
    // Built as a scene root, then moved: a failure destroys the half-built tree.
    Builder builder(engine, *bundle);
    try {
        SceneNode* node = builder.Node(*root, nullptr, "");
        builder.Link(*node);
        node->SetParent(parent);
        return node;
    } catch (...) {
        // created is still null when the root failed before its node was made, for example for
        // want of a name. The exception then goes on to the caller unchanged.
        if (builder.created) engine.DestroyImmediate(builder.created);
        throw;
    }
}

}  // namespace brindle
