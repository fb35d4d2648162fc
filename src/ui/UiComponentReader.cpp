/*
 * Adds input and layout components to a template's node and fills them from the component's JSON
 * members. Read offers the type name to Input and then to Layout; false from both tells the caller
 * that the type is not handled here. Most members are read with a fallback, so a template needs to
 * name only what differs from the defaults. A toggle's group is not looked up while reading: a
 * link is queued instead, to be run later with the template's root.
 */
#include "ui/UiComponentReader.h"

#include <cmath>

#include "platform/engine/SceneNode.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "ui/ContentSizeFitter.h"
#include "ui/GridLayoutGroup.h"
#include "ui/HorizontalLayoutGroup.h"
#include "ui/LayoutElement.h"
#include "ui/UiBundle.h"
#include "ui/UiNodeReader.h"
#include "ui/VerticalLayoutGroup.h"

namespace brindle {

namespace {

// The group's present value is passed as the fallback, so a member left out keeps the component's
// own default. Row and Grid both start with this shared part.
void Group(UiNodeReader& reader, LayoutGroup& group) {
    group.padding = reader.Offsets("padding", group.padding);
    group.childAlignment = reader.Alignment("childAlignment", group.childAlignment);
}

void Row(UiNodeReader& reader, HorizontalOrVerticalLayoutGroup& row) {
    Group(reader, row);
    row.spacing = reader.Number("spacing", row.spacing);
    row.childControlWidth = reader.Bool("childControlWidth", row.childControlWidth);
    row.childControlHeight = reader.Bool("childControlHeight", row.childControlHeight);
    row.childForceExpandWidth = reader.Bool("childForceExpandWidth", row.childForceExpandWidth);
    row.childForceExpandHeight = reader.Bool("childForceExpandHeight", row.childForceExpandHeight);
}

void Grid(UiNodeReader& reader, GridLayoutGroup& grid) {
    Group(reader, grid);
    grid.cellSize = reader.Pair("cellSize", grid.cellSize);
    grid.spacing = reader.Pair("spacing", grid.spacing);
    // The position in the list is cast straight to the enum, so the names must stay in the order
    // of Corner's values: "LowerLeft" gives 2. The same holds for the axis and the constraint
    // below. A missing member takes the first name, whatever the grid held before.
    grid.startCorner = static_cast<GridLayoutGroup::Corner>(
        reader.Choice("startCorner", {"UpperLeft", "UpperRight", "LowerLeft", "LowerRight"}, 0));
    grid.startAxis = static_cast<GridLayoutGroup::Axis>(reader.Choice("startAxis", {"Horizontal", "Vertical"}, 0));
    grid.constraint = static_cast<GridLayoutGroup::Constraint>(
        reader.Choice("constraint", {"Flexible", "FixedColumnCount", "FixedRowCount"}, 0));
    const float count = reader.Number("constraintCount", static_cast<float>(grid.constraintCount));
    // The range test is negated as a whole so that NaN, which fails every comparison, is refused
    // too. It must come before the cast, because converting a float that does not fit an int is
    // undefined. 3 passes, while 0 and 2.5 are refused. The check applies even when the constraint
    // is "Flexible".
    if (!(count >= 1 && count <= 1e6f) || count != std::floor(count)) reader.Fail("constraintCount is not a whole number from 1");
    grid.constraintCount = static_cast<int>(count);
}

// Each member falls back to what the new component already holds, so a node naming just minWidth
// leaves the other sizes as they were.
void Element(UiNodeReader& reader, LayoutElement& element) {
    element.minWidth = reader.Number("minWidth", element.minWidth);
    element.minHeight = reader.Number("minHeight", element.minHeight);
    element.preferredWidth = reader.Number("preferredWidth", element.preferredWidth);
    element.preferredHeight = reader.Number("preferredHeight", element.preferredHeight);
    element.flexibleWidth = reader.Number("flexibleWidth", element.flexibleWidth);
    element.flexibleHeight = reader.Number("flexibleHeight", element.flexibleHeight);
    element.ignoreLayout = reader.Bool("ignoreLayout", element.ignoreLayout);
}

// The list's order must match FitMode's values, as the index is cast unchanged; a missing member
// gives "Unconstrained".
ContentSizeFitter::FitMode Fit(UiNodeReader& reader, const char* key) {
    return static_cast<ContentSizeFitter::FitMode>(reader.Choice(key, {"Unconstrained", "MinSize", "PreferredSize"}, 0));
}

// The toggle joins the group at `path` from the template's root ("." the root itself).
UiComponentReader::Link JoinGroup(Toggle& toggle, std::string path, std::string where) {
    // The lookup waits for the root because the group may sit in a part of the tree that is not
    // built yet. The toggle is held by reference, so the link must run while that toggle still
    // exists; the two strings are moved in, so they last as long as the link does.
    return [&toggle, path = std::move(path), where = std::move(where)](SceneNode& root) {
        SceneNode* holder = path == "." ? &root : root.FindChild(path);
        ToggleGroup* group = holder ? holder->GetComponent<ToggleGroup>() : nullptr;
        // A path that finds no node and a node without a ToggleGroup both end here. `where` was
        // recorded during reading, so the message can still say which component asked.
        if (!group) throw UiBundleError("UI bundle: " + where + ": group names no node with a ToggleGroup: " + path);
        toggle.SetGroup(group);
    };
}

void ToggleFields(UiNodeReader& reader, SceneNode& node, std::vector<UiComponentReader::Link>& links) {
    auto* toggle = node.AddComponent<Toggle>();
    toggle->interactable = reader.Bool("interactable", true);
    const bool on = reader.Bool("isOn", false);
    // The assignment inside the condition is intended: it stores the graphic and tests it for
    // null. The graphic's active state is set to match isOn from the start, so an "off" toggle
    // begins with its graphic hidden.
    if ((toggle->graphic = reader.Node("graphic", node))) toggle->graphic->SetActive(on);
    toggle->SetIsOnWithoutNotify(on);
    std::string group = reader.String("group", "");
    // A toggle that names no group queues no link and stays on its own.
    if (!group.empty()) links.push_back(JoinGroup(*toggle, std::move(group), reader.Where()));
}

// Accepts 0 up to and including one million, and refuses NaN because the negated test is true for
// it. The member's name goes into the message, so one helper serves several members.
float NumberFromZero(UiNodeReader& reader, const char* key, float fallback) {
    const float value = reader.Number(key, fallback);
    if (!(value >= 0 && value <= 1e6f)) reader.Fail(std::string(key) + " is not a number from 0");
    return value;
}

void FieldFields(UiNodeReader& reader, SceneNode& node) {
    auto* field = node.AddComponent<InputField>();
    field->textComponent = reader.Node("textComponent", node);
    field->placeholder = reader.Node("placeholder", node);
    const float limit = reader.Number("characterLimit", 0);
    // Checked before the cast, since converting a negative float such as -1 to an unsigned size is
    // undefined. The whole-number test refuses 10.5 instead of silently cutting it to 10.
    if (!(limit >= 0 && limit <= 1e6f) || limit != std::floor(limit)) reader.Fail("characterLimit is not a whole number from 0");
    field->characterLimit = static_cast<std::size_t>(limit);
    field->interactable = reader.Bool("interactable", true);
    field->caretBlinkRate = NumberFromZero(reader, "caretBlinkRate", field->caretBlinkRate);
    field->caretWidth = NumberFromZero(reader, "caretWidth", field->caretWidth);
    field->caretColor = reader.ColorValue("caretColor", field->caretColor);
    field->selectionColor = reader.ColorValue("selectionColor", field->selectionColor);
    // The text is set last, when the field already has its text node, placeholder and character
    // limit.
    field->SetTextWithoutNotify(reader.String("text", ""));
}

}  // namespace

// Layout is asked only when Input did not know the type, so a single component entry is never
// handled by both.
bool UiComponentReader::Read(const std::string& type, UiNodeReader& reader, SceneNode& node, std::vector<Link>& links) {
    return Input(type, reader, node, links) || Layout(type, reader, node);
}

bool UiComponentReader::Input(const std::string& type, UiNodeReader& reader, SceneNode& node, std::vector<Link>& links) {
    if (type == "Toggle") {
        ToggleFields(reader, node, links);
    } else if (type == "ToggleGroup") {
        node.AddComponent<ToggleGroup>()->allowSwitchOff = reader.Bool("allowSwitchOff", false);
    } else if (type == "CanvasGroup") {
        auto* group = node.AddComponent<CanvasGroup>();
        group->SetAlpha(reader.Number("alpha", 1));
        group->interactable = reader.Bool("interactable", true);
        group->blocksRaycasts = reader.Bool("blocksRaycasts", true);
    } else if (type == "InputField") {
        FieldFields(reader, node);
    } else if (type == "PointerEvents") {
        node.AddComponent<PointerEvents>();
    } else {
        // Nothing has been added to the node or read from the members at this point, so the caller
        // can go on to try other readers.
        return false;
    }
    return true;
}

bool UiComponentReader::Layout(const std::string& type, UiNodeReader& reader, SceneNode& node) {
    if (type == "HorizontalLayoutGroup") {
        // Horizontal and vertical groups have the same members, held in their common base, so Row
        // fills either one.
        Row(reader, *node.AddComponent<HorizontalLayoutGroup>());
    } else if (type == "VerticalLayoutGroup") {
        Row(reader, *node.AddComponent<VerticalLayoutGroup>());
    } else if (type == "GridLayoutGroup") {
        Grid(reader, *node.AddComponent<GridLayoutGroup>());
    } else if (type == "LayoutElement") {
        Element(reader, *node.AddComponent<LayoutElement>());
    } else if (type == "ContentSizeFitter") {
        auto* fitter = node.AddComponent<ContentSizeFitter>();
        // The two directions are read separately, so a node can fit its height to its content and
        // leave its width alone.
        fitter->horizontalFit = Fit(reader, "horizontalFit");
        fitter->verticalFit = Fit(reader, "verticalFit");
    } else if (type == "RectMask2D") {
        node.AddComponent<RectMask2D>();
    } else {
        return false;
    }
    return true;
}

}  // namespace brindle
