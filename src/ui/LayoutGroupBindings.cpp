/*
 * Connects script calls to the native layout components. Each call resolves a node and component
 * pair to a typed pointer, through As for reading and Writable for writing, and picks a member by
 * a small field number. Getters fall back to a neutral value when the component or number does not
 * resolve, and setters then change nothing. Setters on groups and fitters end with SetDirty, so
 * the new value takes effect at a later layout rather than inside the call. The field numbers and
 * value ranges here are a contract with the script side and must change together with it.
 */
#include "ui/LayoutGroupBindings.h"

#include <mono/metadata/object.h>

#include <string>

#include "platform/log/Log.h"
#include "scripthost/ComponentBindings.h"
#include "scripthost/SceneBindings.h"
#include "scripthost/ScriptDomain.h"
#include "ui/ContentSizeFitter.h"
#include "ui/GridLayoutGroup.h"
#include "ui/HorizontalLayoutGroup.h"
#include "ui/LayoutElement.h"
#include "ui/LayoutRebuilder.h"
#include "ui/VerticalLayoutGroup.h"

namespace brindle {
namespace {

using Bindings = ComponentBindings;

// Whether value is one of `count` choices; logged as the call's error when not.
bool Choice(int32_t value, int32_t count, const char* call) {
    // The range is 0 to count - 1, so each count passed in must match its enum.
    if (value >= 0 && value < count) return true;
    Log::Error(std::string(call) + ": " + std::to_string(value) + " is not one of its " + std::to_string(count) + " values");
    return false;
}

// Fields 0 to 4: padding left, right, top, bottom; child alignment.
int32_t GroupGetInt(void* node, void* component, int32_t field) {
    // A null result means the pair did not resolve to a group, and the script reads 0.
    auto* group = Bindings::As<LayoutGroup>(node, component);
    if (!group) return 0;
    const RectOffset& p = group->padding;
    // The order of this array has to match the switch in GroupSetInt, or a script would read back
    // a different field than it wrote.
    const int32_t values[] = {p.left, p.right, p.top, p.bottom, static_cast<int32_t>(group->childAlignment)};
    return field >= 0 && field < 5 ? values[field] : 0;
}
void GroupSetInt(void* node, void* component, int32_t field, int32_t value) {
    auto* group = Bindings::Writable<LayoutGroup>(node, component, field < 4 ? "LayoutGroup.padding" : "LayoutGroup.childAlignment");
    if (!group) return;
    RectOffset& p = group->padding;
    switch (field) {
        case 0: p.left = value; break;
        case 1: p.right = value; break;
        case 2: p.top = value; break;
        case 3: p.bottom = value; break;
        case 4:
            // Values 0 to 8 are the ones LayoutGroup::Alignment can split into a column and a row.
            // A rejected value returns before SetDirty, leaving the layout as it was.
            if (!Choice(value, 9, "LayoutGroup.childAlignment")) return;
            group->childAlignment = static_cast<TextAlignment>(value);
            break;
        // An unknown field leaves without marking the group, since nothing changed.
        default: return;
    }
    group->SetDirty();
}

float RowGetSpacing(void* node, void* component) {
    auto* group = Bindings::As<HorizontalOrVerticalLayoutGroup>(node, component);
    return group ? group->spacing : 0;
}
void RowSetSpacing(void* node, void* component, float value) {
    if (auto* group = Bindings::Writable<HorizontalOrVerticalLayoutGroup>(node, component, "HorizontalOrVerticalLayoutGroup.spacing")) {
        // Spacing may be negative, which makes neighbours overlap; no range is enforced.
        group->spacing = value;
        group->SetDirty();
    }
}
// Flags 0 to 3: control width, control height, expand width, expand height.
bool* RowFlag(HorizontalOrVerticalLayoutGroup& group, int32_t flag) {
    // Handing out a pointer lets the getter and the setter share one numbering. It points into the
    // group, so it must not be kept beyond the call.
    bool* flags[] = {&group.childControlWidth, &group.childControlHeight, &group.childForceExpandWidth,
                     &group.childForceExpandHeight};
    return flag >= 0 && flag < 4 ? flags[flag] : nullptr;
}
MonoBoolean RowGetFlag(void* node, void* component, int32_t flag) {
    auto* group = Bindings::As<HorizontalOrVerticalLayoutGroup>(node, component);
    // The group is tested before RowFlag dereferences it; a missing group and an unknown flag both
    // read as false.
    bool* value = group ? RowFlag(*group, flag) : nullptr;
    return value && *value;
}
void RowSetFlag(void* node, void* component, int32_t flag, MonoBoolean on) {
    auto* group = Bindings::Writable<HorizontalOrVerticalLayoutGroup>(node, component, "HorizontalOrVerticalLayoutGroup.childControl");
    if (bool* value = group ? RowFlag(*group, flag) : nullptr) {
        *value = on;
        // Reached only when a flag was really written.
        group->SetDirty();
    }
}

// Vectors 0 and 1: cell size, spacing.
Vec2 GridGetVector(void* node, void* component, int32_t field) {
    auto* grid = Bindings::As<GridLayoutGroup>(node, component);
    if (!grid) return {};
    // Any field other than 0 means the spacing, here and in GridSetVector, so the two stay
    // symmetrical.
    return field == 0 ? grid->cellSize : grid->spacing;
}
// The vector crosses the script boundary by value, so the script's struct needs the same memory
// layout as Vec2.
void GridSetVector(void* node, void* component, int32_t field, Vec2 value) {
    auto* grid = Bindings::Writable<GridLayoutGroup>(node, component, field == 0 ? "GridLayoutGroup.cellSize" : "GridLayoutGroup.spacing");
    if (!grid) return;
    (field == 0 ? grid->cellSize : grid->spacing) = value;
    grid->SetDirty();
}
// Settings 0 to 3: start corner, start axis, constraint, constraint count.
int32_t GridGetSetting(void* node, void* component, int32_t field) {
    auto* grid = Bindings::As<GridLayoutGroup>(node, component);
    if (!grid) return 0;
    // The enum members are sent as their underlying numbers, so reordering an enum in
    // GridLayoutGroup changes what scripts see.
    const int32_t values[] = {static_cast<int32_t>(grid->startCorner), static_cast<int32_t>(grid->startAxis),
                              static_cast<int32_t>(grid->constraint), grid->constraintCount};
    return field >= 0 && field < 4 ? values[field] : 0;
}
void GridSetSetting(void* node, void* component, int32_t field, int32_t value) {
    constexpr const char* calls[] = {"GridLayoutGroup.startCorner", "GridLayoutGroup.startAxis", "GridLayoutGroup.constraint",
                                     "GridLayoutGroup.constraintCount"};
    // Has to come before the lookup of calls[field], which would otherwise read outside the array.
    if (field < 0 || field > 3) return;
    auto* grid = Bindings::Writable<GridLayoutGroup>(node, component, calls[field]);
    if (!grid) return;
    // The sizes of Corner, Axis and Constraint, in field order. The constraint count is a free
    // number without an entry, hence the field < 3 test that guards the index.
    constexpr int32_t choices[] = {4, 2, 3};
    if (field < 3 && !Choice(value, choices[field], calls[field])) return;
    switch (field) {
        case 0: grid->startCorner = static_cast<GridLayoutGroup::Corner>(value); break;
        case 1: grid->startAxis = static_cast<GridLayoutGroup::Axis>(value); break;
        case 2: grid->constraint = static_cast<GridLayoutGroup::Constraint>(value); break;
        // Zero and negative counts are stored as 1, so a script reads back the value the grid will
        // use.
        default: grid->constraintCount = value < 1 ? 1 : value; break;
    }
    grid->SetDirty();
}

// Sizes 0 to 5: min width, min height, preferred width, preferred height, flexible width, flexible height.
float* ElementSize(LayoutElement& element, int32_t field) {
    // One table serves reading and writing; its order is width before height for minimum,
    // preferred and flexible in turn.
    float* sizes[] = {&element.minWidth,       &element.minHeight,     &element.preferredWidth,
                      &element.preferredHeight, &element.flexibleWidth, &element.flexibleHeight};
    return field >= 0 && field < 6 ? sizes[field] : nullptr;
}
float ElementGetSize(void* node, void* component, int32_t field) {
    auto* element = Bindings::As<LayoutElement>(node, component);
    float* size = element ? ElementSize(*element, field) : nullptr;
    // -1 is also LayoutElement's own mark for an unset size, so a script cannot tell a failed
    // lookup from an unset value.
    return size ? *size : -1;
}
// No SetDirty is needed: the group above hashes its children's LayoutElement values and notices
// the change in its next LateUpdate.
void ElementSetSize(void* node, void* component, int32_t field, float value) {
    auto* element = Bindings::Writable<LayoutElement>(node, component, "LayoutElement");
    if (float* size = element ? ElementSize(*element, field) : nullptr) *size = value;
}
MonoBoolean ElementGetIgnore(void* node, void* component) {
    auto* element = Bindings::As<LayoutElement>(node, component);
    return element && element->ignoreLayout;
}
void ElementSetIgnore(void* node, void* component, MonoBoolean value) {
    // Also picked up through the parent group's hash, after which the child is left out of, or
    // returned to, the collected children.
    if (auto* element = Bindings::Writable<LayoutElement>(node, component, "LayoutElement.ignoreLayout")) element->ignoreLayout = value;
}

int32_t FitterGetFit(void* node, void* component, int32_t axis) {
    auto* fitter = Bindings::As<ContentSizeFitter>(node, component);
    if (!fitter) return 0;
    // Axis 0 is horizontal and any other number vertical, as in the setter.
    return static_cast<int32_t>(axis == 0 ? fitter->horizontalFit : fitter->verticalFit);
}
void FitterSetFit(void* node, void* component, int32_t axis, int32_t mode) {
    const char* call = axis == 0 ? "ContentSizeFitter.horizontalFit" : "ContentSizeFitter.verticalFit";
    auto* fitter = Bindings::Writable<ContentSizeFitter>(node, component, call);
    // The fitter is tested first, so a bad mode is logged only when there is a fitter to set it
    // on.
    if (!fitter || !Choice(mode, 3, call)) return;
    (axis == 0 ? fitter->horizontalFit : fitter->verticalFit) = static_cast<ContentSizeFitter::FitMode>(mode);
    fitter->SetDirty();
}

// Lays out at once, starting at the given node itself; groups above it are not recalculated.
void Rebuild(void* node) {
    if (SceneNode* root = SceneBindings::Writable(node, "LayoutRebuilder.ForceRebuildLayoutImmediate"))
        LayoutRebuilder::ForceRebuildLayoutImmediate(*root);
}

// Unlike Rebuild, this climbs to the topmost group of the chain and only marks it, so several
// calls in one frame can share one layout.
void MarkForRebuild(void* node) {
    if (SceneNode* root = SceneBindings::Writable(node, "LayoutRebuilder.MarkLayoutForRebuild"))
        LayoutRebuilder::MarkLayoutForRebuild(*root);
}

}  // namespace

void LayoutGroupBindings::Register() {
    // False goes with the two types that cannot be created as they are: LayoutGroup has pure
    // virtual methods and HorizontalOrVerticalLayoutGroup a protected constructor.
    ComponentBindings::RegisterKind<LayoutGroup>("LayoutGroup", false);
    ComponentBindings::RegisterKind<HorizontalOrVerticalLayoutGroup>("HorizontalOrVerticalLayoutGroup", false);
    ComponentBindings::RegisterKind<HorizontalLayoutGroup>("HorizontalLayoutGroup", true);
    ComponentBindings::RegisterKind<VerticalLayoutGroup>("VerticalLayoutGroup", true);
    ComponentBindings::RegisterKind<GridLayoutGroup>("GridLayoutGroup", true);
    ComponentBindings::RegisterKind<LayoutElement>("LayoutElement", true);
    ComponentBindings::RegisterKind<ContentSizeFitter>("ContentSizeFitter", true);
    // Each entry ties a script class and method name to a function above. The names and the
    // parameter lists must agree with the script's declarations.
    ScriptDomain::BindApi("LayoutGroup", "GetInt", &GroupGetInt);
    ScriptDomain::BindApi("LayoutGroup", "SetInt", &GroupSetInt);
    ScriptDomain::BindApi("HorizontalOrVerticalLayoutGroup", "GetSpacing", &RowGetSpacing);
    ScriptDomain::BindApi("HorizontalOrVerticalLayoutGroup", "SetSpacing", &RowSetSpacing);
    ScriptDomain::BindApi("HorizontalOrVerticalLayoutGroup", "GetFlag", &RowGetFlag);
    ScriptDomain::BindApi("HorizontalOrVerticalLayoutGroup", "SetFlag", &RowSetFlag);
    ScriptDomain::BindApi("GridLayoutGroup", "GetVector", &GridGetVector);
    ScriptDomain::BindApi("GridLayoutGroup", "SetVector", &GridSetVector);
    ScriptDomain::BindApi("GridLayoutGroup", "GetSetting", &GridGetSetting);
    ScriptDomain::BindApi("GridLayoutGroup", "SetSetting", &GridSetSetting);
    ScriptDomain::BindApi("LayoutElement", "GetSize", &ElementGetSize);
    ScriptDomain::BindApi("LayoutElement", "SetSize", &ElementSetSize);
    ScriptDomain::BindApi("LayoutElement", "GetIgnore", &ElementGetIgnore);
    ScriptDomain::BindApi("LayoutElement", "SetIgnore", &ElementSetIgnore);
    ScriptDomain::BindApi("ContentSizeFitter", "GetFit", &FitterGetFit);
    ScriptDomain::BindApi("ContentSizeFitter", "SetFit", &FitterSetFit);
    ScriptDomain::BindApi("LayoutRebuilder", "Rebuild", &Rebuild);
    ScriptDomain::BindApi("LayoutRebuilder", "MarkForRebuild", &MarkForRebuild);
}

}  // namespace brindle
