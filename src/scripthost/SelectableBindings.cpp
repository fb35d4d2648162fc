/*
 * Gives managed code access to sliders, scroll areas, toggles, toggle groups, canvas groups and
 * input fields through plain functions, which the register methods bind by type and method name. A
 * call names its target by a node pointer and a component pointer. Getters resolve the pair with
 * Bindings::As and answer a neutral value when that gives null; setters use Bindings::Writable,
 * which also receives a member name, and then do nothing. Related members share one function and
 * are told apart by a number, so these numbers must match the ones managed code passes. The
 * register methods also hand the native event members to ScriptEvents.
 */
#include "scripthost/SelectableBindings.h"

#include <mono/metadata/object.h>

#include <algorithm>

#include "platform/engine/SceneNode.h"
#include "platform/log/Log.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "scripthost/ComponentBindings.h"
#include "scripthost/ScriptColor.h"
#include "scripthost/SceneBindings.h"
#include "scripthost/ScriptDomain.h"
#include "scripthost/ScriptEvents.h"
#include "scripthost/ScriptText.h"

namespace brindle {
namespace {

using Bindings = ComponentBindings;

// Slider fields 0 to 4: value, minValue, maxValue, normalizedValue (read
// only), value without notifying (write only).
float SliderGet(void* node, void* component, int32_t field) {
    // Field 4 has no reading and falls to the default arm, which gives 0, the same answer as for a
    // slider that does not resolve. Script code therefore cannot tell a missing slider from one
    // standing at 0.
    auto* slider = Bindings::As<Slider>(node, component);
    if (!slider) return 0;
    switch (field) {
        case 0: return slider->Value();
        case 1: return slider->minValue;
        case 2: return slider->maxValue;
        case 3: return slider->NormalizedValue();
        default: return 0;
    }
}
// Field 3 has no arm, so writing the normalized value is silently ignored like an unknown number.
// The name handed to Writable is "Slider.value" for each field, also when a limit is being set.
void SliderSet(void* node, void* component, int32_t field, float value) {
    auto* slider = Bindings::Writable<Slider>(node, component, "Slider.value");
    if (!slider) return;
    switch (field) {
        case 0: slider->SetValue(value); break;
        // The limit is a plain member, so assigning it does not touch the slider's value. The
        // current value is therefore passed through the setter again, which must come after the
        // assignment so that the setter sees the new limit. The variant without notification keeps
        // a change of limit from being announced as if someone had moved the slider.
        case 1: slider->minValue = value; slider->SetValueWithoutNotify(slider->Value()); break;
        case 2: slider->maxValue = value; slider->SetValueWithoutNotify(slider->Value()); break;
        case 4: slider->SetValueWithoutNotify(value); break;
        default: break;
    }
}

Vec2 ScrollGetPosition(void* node, void* component) {
    auto* scroll = Bindings::As<ScrollRect>(node, component);
    return scroll ? scroll->ContentPosition() : Vec2{};
}
void ScrollSetPosition(void* node, void* component, Vec2 position) {
    if (auto* scroll = Bindings::Writable<ScrollRect>(node, component, "ScrollRect.contentPosition"))
        scroll->SetContentPosition(position);
}
Vec2 ScrollGetNormalized(void* node, void* component) {
    auto* scroll = Bindings::As<ScrollRect>(node, component);
    // The size is read afresh on each call because NormalizedPosition works from the screen it is
    // given, so a changed window needs no extra step here.
    const Vec2 screen = SceneBindings::ScreenSize();
    return scroll ? scroll->NormalizedPosition(screen.x, screen.y) : Vec2{};
}
// The part number is unnamed and ignored: any number gives the content. The stored pointer goes
// through Live before script code gets it, as do the other object references returned in this
// namespace.
void* ScrollGetPart(void* node, void* component, int32_t) {
    auto* scroll = Bindings::As<ScrollRect>(node, component);
    return scroll ? SceneBindings::Live(scroll->content) : nullptr;
}
// Climbs the parent chain, starting at the parent, so a node is not below itself. With an area A,
// its child V and V's child C, IsBelow(C, A) visits V and then A and answers true, while
// IsBelow(A, A) starts above A and answers false. A null node answers false too.
bool IsBelow(const SceneNode* node, const SceneNode& ancestor) {
    for (const SceneNode* up = node ? node->Parent() : nullptr; up; up = up->Parent())
        if (up == &ancestor) return true;
    return false;
}
// Only an object below the area: it goes when the area goes, so the area
// never holds a destroyed content.
void ScrollSetContent(void* node, void* component, void* content) {
    auto* scroll = Bindings::Writable<ScrollRect>(node, component, "ScrollRect.content");
    if (!scroll) return;
    SceneNode* target = SceneBindings::Live(content);
    // The test is on `content`, not on `target`. A null argument asks for no content and skips the
    // check, while a pointer that Live resolves to null fails IsBelow and is refused with the log
    // line. A refusal leaves the content set before in place.
    if (content && !IsBelow(target, scroll->Node())) {
        Log::Error("ScrollRect.content: the content must be a live UI object below " + scroll->Node().Name());
        return;
    }
    scroll->content = target;
}
// Flags 0 to 2: horizontal, vertical, dragging (read only).
MonoBoolean ScrollGetFlag(void* node, void* component, int32_t flag) {
    auto* scroll = Bindings::As<ScrollRect>(node, component);
    if (!scroll) return false;
    // Any number other than 0 and 1 reads as the dragging state, whereas ScrollSetFlag ignores
    // such numbers.
    return flag == 0 ? scroll->horizontal : flag == 1 ? scroll->vertical : scroll->IsDragging();
}
void ScrollSetFlag(void* node, void* component, int32_t flag, MonoBoolean value) {
    auto* scroll = Bindings::Writable<ScrollRect>(node, component, "ScrollRect.horizontal");
    if (!scroll) return;
    // There is no branch for flag 2, because dragging follows from the user's input and is not
    // something a script may set.
    if (flag == 0) scroll->horizontal = value;
    if (flag == 1) scroll->vertical = value;
}

MonoBoolean ToggleGetOn(void* node, void* component) {
    auto* toggle = Bindings::As<Toggle>(node, component);
    return toggle && toggle->IsOn();
}
// One binding serves both kinds of assignment; `notify` picks the setter, so code that only brings
// a toggle in line with its data can do so without setting off its own change handler.
void ToggleSetOn(void* node, void* component, MonoBoolean on, MonoBoolean notify) {
    auto* toggle = Bindings::Writable<Toggle>(node, component, "Toggle.isOn");
    if (!toggle) return;
    notify ? toggle->SetIsOn(on) : toggle->SetIsOnWithoutNotify(on);
}
MonoBoolean ToggleGetInteractable(void* node, void* component) {
    auto* toggle = Bindings::As<Toggle>(node, component);
    return toggle && toggle->interactable;
}
void ToggleSetInteractable(void* node, void* component, MonoBoolean value) {
    if (auto* toggle = Bindings::Writable<Toggle>(node, component, "Toggle.interactable")) toggle->interactable = value;
}
// The group's node, or the group component itself.
void* ToggleGetGroup(void* node, void* component, MonoBoolean groupNode) {
    // A component is named by two pointers in these bindings, but a call can return only one. A
    // caller that wants the pair asks twice, with `groupNode` true and then false; a toggle
    // without a group answers null both times.
    auto* toggle = Bindings::As<Toggle>(node, component);
    ToggleGroup* group = toggle ? toggle->Group() : nullptr;
    if (!group) return nullptr;
    // Both arms are cast to void* since a conditional needs one common type, and a node pointer
    // and a group pointer have none.
    return groupNode ? static_cast<void*>(&group->Node()) : static_cast<void*>(group);
}
void ToggleSetGroup(void* node, void* component, void* groupNode, void* group) {
    auto* toggle = Bindings::Writable<Toggle>(node, component, "Toggle.group");
    if (!toggle) return;
    auto* target = group ? Bindings::Writable<ToggleGroup>(groupNode, group, "Toggle.group") : nullptr;
    // `target` is null in two cases that must not be mixed up. With a null `group` the script asks
    // to leave the group, so SetGroup(nullptr) runs; with a `group` that Writable did not resolve,
    // nothing runs and the toggle stays in the group it had. Testing `target` alone would lose the
    // first case, testing nothing would turn the second into leaving.
    if (!group || target) toggle->SetGroup(target);
}
void* ToggleGetGraphic(void* node, void* component) {
    auto* toggle = Bindings::As<Toggle>(node, component);
    return toggle ? SceneBindings::Live(toggle->graphic) : nullptr;
}
void ToggleSetGraphic(void* node, void* component, void* graphic) {
    auto* toggle = Bindings::Writable<Toggle>(node, component, "Toggle.graphic");
    if (!toggle) return;
    toggle->graphic = SceneBindings::Live(graphic);
    // Brings the new graphic in line with the toggle at once. Otherwise it would keep whatever
    // active state it had before, for example a visible check mark on a toggle that is off.
    if (toggle->graphic) toggle->graphic->SetActive(toggle->IsOn());
}
MonoBoolean GroupGetAllowOff(void* node, void* component) {
    auto* group = Bindings::As<ToggleGroup>(node, component);
    return group && group->allowSwitchOff;
}
void GroupSetAllowOff(void* node, void* component, MonoBoolean value) {
    if (auto* group = Bindings::Writable<ToggleGroup>(node, component, "ToggleGroup.allowSwitchOff"))
        group->allowSwitchOff = value;
}
MonoBoolean GroupAnyOn(void* node, void* component) {
    auto* group = Bindings::As<ToggleGroup>(node, component);
    return group && group->AnyTogglesOn();
}

float CanvasGroupGetAlpha(void* node, void* component) {
    auto* group = Bindings::As<CanvasGroup>(node, component);
    // A group that does not resolve reads as 0, that is fully transparent, not as the opaque 1.
    return group ? group->Alpha() : 0;
}
void CanvasGroupSetAlpha(void* node, void* component, float alpha) {
    if (auto* group = Bindings::Writable<CanvasGroup>(node, component, "CanvasGroup.alpha")) group->SetAlpha(alpha);
}
// Flags 0 and 1: interactable, blocksRaycasts.
MonoBoolean CanvasGroupGetFlag(void* node, void* component, int32_t flag) {
    auto* group = Bindings::As<CanvasGroup>(node, component);
    // Any flag other than 0 means blocksRaycasts, here and in the setter, so a third flag would
    // need a branch of its own in both.
    return group && (flag == 0 ? group->interactable : group->blocksRaycasts);
}
void CanvasGroupSetFlag(void* node, void* component, int32_t flag, MonoBoolean value) {
    auto* group = Bindings::Writable<CanvasGroup>(node, component, "CanvasGroup.interactable");
    // The conditional yields the member itself and not a copy, so the assignment lands in the
    // chosen one. This holds only while both members have the same type; with different types the
    // line would no longer assign to either. The same form is used below for the input field's
    // floats, colours and parts.
    if (group) (flag == 0 ? group->interactable : group->blocksRaycasts) = value;
}

MonoString* FieldGetText(void* node, void* component) {
    auto* field = Bindings::As<InputField>(node, component);
    // A field that does not resolve is treated like one with empty text, so this case goes through
    // the same conversion.
    return ScriptText::ToManaged(field ? field->Text() : "");
}
void FieldSetText(void* node, void* component, MonoString* text, MonoBoolean notify) {
    auto* field = Bindings::Writable<InputField>(node, component, "InputField.text");
    if (!field) return;
    notify ? field->SetText(ScriptText::FromManaged(text)) : field->SetTextWithoutNotify(ScriptText::FromManaged(text));
}
// Fields 0 to 5: caret position, character limit, interactable, focused,
// selection anchor, selection focus (the caret, the anchor kept).
int32_t FieldGetNumber(void* node, void* component, int32_t what) {
    auto* field = Bindings::As<InputField>(node, component);
    if (!field) return 0;
    switch (what) {
        case 0:
        // The caret is the moving end of the selection, so 0 and 5 read the same number. They
        // differ only when written: 0 sets the caret, 5 moves it and keeps the anchor.
        case 5: return static_cast<int32_t>(field->CaretPosition());
        case 1: return static_cast<int32_t>(field->characterLimit);
        // The two yes-or-no members travel as 0 or 1 through the integer result, which saves them
        // a binding of their own.
        case 2: return field->interactable;
        case 3: return field->IsFocused();
        case 4: return static_cast<int32_t>(field->SelectionAnchor());
        default: return 0;
    }
}
void FieldSetNumber(void* node, void* component, int32_t what, int32_t value) {
    auto* field = Bindings::Writable<InputField>(node, component, "InputField");
    if (!field) return;
    // Positions and limits are unsigned on the native side, so a negative number is raised to 0
    // first; converted directly, -1 would become the largest size_t. The yes-or-no cases below
    // test the raw `value` instead, so there -1 counts as true.
    const auto count = static_cast<std::size_t>(value < 0 ? 0 : value);
    switch (what) {
        case 0: field->SetCaretPosition(count); break;
        case 1: field->characterLimit = count; break;
        case 2: field->interactable = value != 0; break;
        // Focus is not a member to assign: it is gained and given up through calls, so a nonzero
        // value activates the field and 0 deactivates it.
        case 3: value ? field->Activate() : field->Deactivate(); break;
        // SetSelection takes the anchor first and the focus second. With the anchor at 2 and the
        // caret at 5, writing 1 to number 4 calls SetSelection(1, 5), and writing 8 to number 5
        // calls SetSelection(2, 8).
        case 4: field->SetSelection(count, field->CaretPosition()); break;
        case 5: field->SetSelection(field->SelectionAnchor(), count); break;
        default: break;
    }
}
// Floats 0 and 1: caret blink rate, caret width.
float FieldGetFloat(void* node, void* component, int32_t what) {
    auto* field = Bindings::As<InputField>(node, component);
    if (!field) return 0;
    return what == 0 ? field->caretBlinkRate : field->caretWidth;
}
void FieldSetFloat(void* node, void* component, int32_t what, float value) {
    auto* field = Bindings::Writable<InputField>(node, component, "InputField");
    // Negative input is raised to 0, so -0.5 is stored as 0 and 1.5 stays. The order of the
    // arguments matters for NaN: the comparison inside std::max is then false and the first
    // argument, 0, is returned, so a NaN does not reach the field.
    if (field) (what == 0 ? field->caretBlinkRate : field->caretWidth) = std::max(0.0f, value);
}
// Colours 0 and 1: caret, selection.
ScriptColor FieldGetColor(void* node, void* component, int32_t what) {
    auto* field = Bindings::As<InputField>(node, component);
    if (!field) return {};
    // Any number other than 0 selects the selection colour, and the setter follows the same rule.
    return ScriptColor::From(what == 0 ? field->caretColor : field->selectionColor);
}
void FieldSetColor(void* node, void* component, int32_t what, ScriptColor color) {
    auto* field = Bindings::Writable<InputField>(node, component, "InputField");
    if (field) (what == 0 ? field->caretColor : field->selectionColor) = color.ToColor();
}
MonoString* FieldGetComposition(void* node, void* component) {
    auto* field = Bindings::As<InputField>(node, component);
    return ScriptText::ToManaged(field ? field->Composition() : "");
}
// Parts 0 and 1: the text shown, the placeholder.
void* FieldGetPart(void* node, void* component, int32_t part) {
    auto* field = Bindings::As<InputField>(node, component);
    if (!field) return nullptr;
    return SceneBindings::Live(part == 0 ? field->textComponent : field->placeholder);
}
void FieldSetPart(void* node, void* component, int32_t part, void* holder) {
    auto* field = Bindings::Writable<InputField>(node, component, "InputField.textComponent");
    if (!field) return;
    (part == 0 ? field->textComponent : field->placeholder) = SceneBindings::Live(holder);
    // Sets the field's own text again once the part has changed, so that the newly assigned object
    // can take up the current content. No notification is sent, as the text itself is the same as
    // before.
    field->SetTextWithoutNotify(field->Text());
}

}  // namespace

void SelectableBindings::Register() {
    RegisterSlider();
    RegisterScrollRect();
    RegisterToggle();
    RegisterCanvasGroup();
    RegisterInputField();
}

// Each string pair must match a managed declaration, and the function's parameters and result are
// the contract with it: a change to a signature above needs the same change on the managed side.
void SelectableBindings::RegisterInputField() {
    ComponentBindings::RegisterKind<InputField>("InputField", true);
    ScriptDomain::BindApi("InputField", "GetText", &FieldGetText);
    ScriptDomain::BindApi("InputField", "SetText", &FieldSetText);
    ScriptDomain::BindApi("InputField", "GetNumber", &FieldGetNumber);
    ScriptDomain::BindApi("InputField", "SetNumber", &FieldSetNumber);
    ScriptDomain::BindApi("InputField", "GetPart", &FieldGetPart);
    ScriptDomain::BindApi("InputField", "SetPart", &FieldSetPart);
    ScriptDomain::BindApi("InputField", "GetFloat", &FieldGetFloat);
    ScriptDomain::BindApi("InputField", "SetFloat", &FieldSetFloat);
    ScriptDomain::BindApi("InputField", "GetColor", &FieldGetColor);
    ScriptDomain::BindApi("InputField", "SetColor", &FieldSetColor);
    ScriptDomain::BindApi("InputField", "GetComposition", &FieldGetComposition);
    // The three events share one converter name because each of them carries the field's text.
    const std::string converter = "Brindlemoor.Events.UIEvent<String>";
    ScriptEvents::Add("InputField.onValueChanged", &InputField::onValueChanged, converter);
    ScriptEvents::Add("InputField.onEndEdit", &InputField::onEndEdit, converter);
    ScriptEvents::Add("InputField.onSubmit", &InputField::onSubmit, converter);
}

void SelectableBindings::RegisterSlider() {
    ScriptDomain::BindApi("Slider", "Get", &SliderGet);
    ScriptDomain::BindApi("Slider", "Set", &SliderSet);
    // Single is the .NET name of the 32-bit float. The type argument has to fit what the native
    // event passes, here the slider's value.
    ScriptEvents::Add("Slider.onValueChanged", &Slider::onValueChanged, "Brindlemoor.Events.UIEvent<Single>");
}

void SelectableBindings::RegisterScrollRect() {
    ScriptDomain::BindApi("ScrollRect", "GetPosition", &ScrollGetPosition);
    ScriptDomain::BindApi("ScrollRect", "SetPosition", &ScrollSetPosition);
    ScriptDomain::BindApi("ScrollRect", "GetNormalized", &ScrollGetNormalized);
    ScriptDomain::BindApi("ScrollRect", "GetPart", &ScrollGetPart);
    ScriptDomain::BindApi("ScrollRect", "SetContent", &ScrollSetContent);
    ScriptDomain::BindApi("ScrollRect", "GetFlag", &ScrollGetFlag);
    ScriptDomain::BindApi("ScrollRect", "SetFlag", &ScrollSetFlag);
    ScriptEvents::Add("ScrollRect.onValueChanged", &ScrollRect::onValueChanged, "Brindlemoor.Events.UIEvent<Vector2>");
}

void SelectableBindings::RegisterToggle() {
    ComponentBindings::RegisterKind<Toggle>("Toggle", true);
    ComponentBindings::RegisterKind<ToggleGroup>("ToggleGroup", true);
    ScriptDomain::BindApi("Toggle", "GetOn", &ToggleGetOn);
    ScriptDomain::BindApi("Toggle", "SetOn", &ToggleSetOn);
    ScriptDomain::BindApi("Toggle", "GetInteractable", &ToggleGetInteractable);
    ScriptDomain::BindApi("Toggle", "SetInteractable", &ToggleSetInteractable);
    ScriptDomain::BindApi("Toggle", "GetGroup", &ToggleGetGroup);
    ScriptDomain::BindApi("Toggle", "SetGroup", &ToggleSetGroup);
    ScriptDomain::BindApi("Toggle", "GetGraphic", &ToggleGetGraphic);
    ScriptDomain::BindApi("Toggle", "SetGraphic", &ToggleSetGraphic);
    ScriptDomain::BindApi("ToggleGroup", "GetAllowOff", &GroupGetAllowOff);
    ScriptDomain::BindApi("ToggleGroup", "SetAllowOff", &GroupSetAllowOff);
    ScriptDomain::BindApi("ToggleGroup", "AnyOn", &GroupAnyOn);
    ScriptEvents::Add("Toggle.onValueChanged", &Toggle::onValueChanged, "Brindlemoor.Events.UIEvent<Boolean>");
}

void SelectableBindings::RegisterCanvasGroup() {
    ComponentBindings::RegisterKind<CanvasGroup>("CanvasGroup", true);
    ScriptDomain::BindApi("CanvasGroup", "GetAlpha", &CanvasGroupGetAlpha);
    ScriptDomain::BindApi("CanvasGroup", "SetAlpha", &CanvasGroupSetAlpha);
    ScriptDomain::BindApi("CanvasGroup", "GetFlag", &CanvasGroupGetFlag);
    ScriptDomain::BindApi("CanvasGroup", "SetFlag", &CanvasGroupSetFlag);
}

}  // namespace brindle
