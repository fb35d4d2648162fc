/*
 * Exposes the properties and actions of UI components to managed script code as free functions
 * that take a node handle and a component handle. Getters resolve the pair with Bindings::As and
 * return a fallback when it gives null; setters and actions go through Bindings::Writable with a
 * label such as "Graphic.color" and do nothing on null. Register binds these functions by class
 * and method name and adds the native events that scripts can listen to, each with the name of its
 * managed event type. The functions keep no state of their own.
 */
#include "scripthost/UiComponentBindings.h"

#include <mono/metadata/object.h>

#include <algorithm>

#include "platform/engine/SceneNode.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Text.h"
#include "scripthost/ComponentBindings.h"
#include "scripthost/ScriptColor.h"
#include "scripthost/ScriptDomain.h"
#include "scripthost/ScriptEvents.h"
#include "scripthost/ScriptText.h"
#include "scripthost/SpriteBindings.h"

namespace brindle {
namespace {

using Bindings = ComponentBindings;

// Handles that resolve to no Graphic give a value-initialized ScriptColor, so the script call
// still returns a color.
ScriptColor GetColor(void* node, void* component) {
    auto* graphic = Bindings::As<Graphic>(node, component);
    return graphic ? ScriptColor::From(graphic->color) : ScriptColor{};
}
void SetColor(void* node, void* component, ScriptColor color) {
    if (auto* graphic = Bindings::Writable<Graphic>(node, component, "Graphic.color")) graphic->color = color.ToColor();
}
MonoBoolean GetRaycastTarget(void* node, void* component) {
    auto* graphic = Bindings::As<Graphic>(node, component);
    return graphic && graphic->raycastTarget;
}
void SetRaycastTarget(void* node, void* component, MonoBoolean value) {
    if (auto* graphic = Bindings::Writable<Graphic>(node, component, "Graphic.raycastTarget"))
        graphic->raycastTarget = value;
}

MonoString* GetText(void* node, void* component) {
    auto* text = Bindings::As<Text>(node, component);
    return ScriptText::ToManaged(text ? text->text : "");
}
void SetText(void* node, void* component, MonoString* value) {
    if (auto* text = Bindings::Writable<Text>(node, component, "Text.text")) text->text = ScriptText::FromManaged(value);
}
// The fallback 0 is a size that SetFontSize never stores, since it raises its input to at least 1.
int32_t GetFontSize(void* node, void* component) {
    auto* text = Bindings::As<Text>(node, component);
    return text ? text->fontSize : 0;
}
void SetFontSize(void* node, void* component, int32_t size) {
    // Sizes below 1 are raised, not rejected: 0 and -5 both store 1, while 24 is kept. There is no
    // upper limit here.
    if (auto* text = Bindings::Writable<Text>(node, component, "Text.fontSize")) text->fontSize = std::max(1, size);
}
int32_t GetAlignment(void* node, void* component) {
    auto* text = Bindings::As<Text>(node, component);
    // The alignment crosses to script code as its plain integer, so the managed side must number
    // the values as TextAlignment does.
    return static_cast<int32_t>(text ? text->alignment : TextAlignment::MiddleCenter);
}
void SetAlignment(void* node, void* component, int32_t alignment) {
    auto* text = Bindings::Writable<Text>(node, component, "Text.alignment");
    // An integer out of range leaves the old alignment in place, unlike the font size, which is
    // adjusted. The check takes LowerRight as the highest enumerator; one added after it would be
    // ignored here until the bound is moved.
    if (text && alignment >= 0 && alignment <= static_cast<int32_t>(TextAlignment::LowerRight))
        text->alignment = static_cast<TextAlignment>(alignment);
}
MonoBoolean GetRichText(void* node, void* component) {
    auto* text = Bindings::As<Text>(node, component);
    return text && text->supportRichText;
}
void SetRichText(void* node, void* component, MonoBoolean on) {
    if (auto* text = Bindings::Writable<Text>(node, component, "Text.supportRichText")) text->supportRichText = on;
}

void* GetSprite(void* node, void* component) {
    auto* image = Bindings::As<Image>(node, component);
    // Share makes the handle that script code holds; SetSprite turns such a handle back into a
    // sprite with SpriteOf.
    return image ? SpriteBindings::Share(image->sprite) : nullptr;
}
void SetSprite(void* node, void* component, void* sprite) {
    if (auto* image = Bindings::Writable<Image>(node, component, "Image.sprite"))
        image->sprite = SpriteBindings::SpriteOf(sprite);
}
float GetFillAmount(void* node, void* component) {
    auto* image = Bindings::As<Image>(node, component);
    // The fallback 0 is also a valid fill amount, so a script cannot tell a missing image from an
    // empty one by this value.
    return image ? image->fillAmount : 0;
}
void SetFillAmount(void* node, void* component, float amount) {
    if (auto* image = Bindings::Writable<Image>(node, component, "Image.fillAmount"))
        image->fillAmount = std::clamp(amount, 0.0f, 1.0f);
}
void NativeSize(void* node, void* component) {
    auto* image = Bindings::Writable<Image>(node, component, "Image.SetNativeSize");
    // Tested before the rect is fetched, so an image without a sprite leaves the node's rect as it
    // was.
    if (!image || !image->sprite) return;
    RectTransform& rect = image->Node().EnsureRect();
    // Only sizeDelta is written and the anchors stay: a sprite of 64 by 32 gives {64, 32}, which
    // is the node's size where the anchors of an axis coincide.
    rect.sizeDelta = {static_cast<float>(image->sprite->width), static_cast<float>(image->sprite->height)};
}

MonoBoolean GetInteractable(void* node, void* component) {
    auto* button = Bindings::As<Button>(node, component);
    return button && button->interactable;
}
void SetInteractable(void* node, void* component, MonoBoolean value) {
    if (auto* button = Bindings::Writable<Button>(node, component, "Button.interactable")) button->interactable = value;
}
void ClickNow(void* node, void* component) {
    // The interactable flag is not looked at here; the call goes straight to Button::Click.
    if (auto* button = Bindings::Writable<Button>(node, component, "Button.Click")) button->Click();
}

}  // namespace

void UiComponentBindings::Register() {
    RegisterGraphics();
    RegisterButton();
    RegisterPointerEvents();
}

void UiComponentBindings::RegisterPointerEvents() {
    ComponentBindings::RegisterKind<PointerEvents>("PointerEvents", true);
    // The six press and drag events share this managed type, while onDragTo passes a Vector3 and
    // so names its own.
    const std::string data = "Brindlemoor.Events.UIEvent<PointerEventData>";
    ScriptEvents::Add("PointerEvents.onPointerDown", &PointerEvents::onPointerDown, data);
    ScriptEvents::Add("PointerEvents.onPointerUp", &PointerEvents::onPointerUp, data);
    ScriptEvents::Add("PointerEvents.onPointerClick", &PointerEvents::onPointerClick, data);
    ScriptEvents::Add("PointerEvents.onBeginDrag", &PointerEvents::onBeginDrag, data);
    ScriptEvents::Add("PointerEvents.onDrag", &PointerEvents::onDrag, data);
    ScriptEvents::Add("PointerEvents.onEndDrag", &PointerEvents::onEndDrag, data);
    ScriptEvents::Add("PointerEvents.onDragTo", &PointerEvents::onDragTo, "Brindlemoor.Events.UIEvent<Vector3>");
}

// The two strings are what ties a managed declaration to its function here. A C++ function can be
// renamed freely, but a changed string, or a parameter list that differs from the managed
// declaration, breaks the call from script code.
void UiComponentBindings::RegisterGraphics() {
    ScriptDomain::BindApi("Graphic", "GetColor", &GetColor);
    ScriptDomain::BindApi("Graphic", "SetColor", &SetColor);
    ScriptDomain::BindApi("Graphic", "GetRaycastTarget", &GetRaycastTarget);
    ScriptDomain::BindApi("Graphic", "SetRaycastTarget", &SetRaycastTarget);
    ScriptDomain::BindApi("Text", "GetText", &GetText);
    ScriptDomain::BindApi("Text", "SetText", &SetText);
    ScriptDomain::BindApi("Text", "GetFontSize", &GetFontSize);
    ScriptDomain::BindApi("Text", "SetFontSize", &SetFontSize);
    ScriptDomain::BindApi("Text", "GetAlignment", &GetAlignment);
    ScriptDomain::BindApi("Text", "SetAlignment", &SetAlignment);
    ScriptDomain::BindApi("Text", "GetRichText", &GetRichText);
    ScriptDomain::BindApi("Text", "SetRichText", &SetRichText);
    ScriptDomain::BindApi("Image", "GetSprite", &GetSprite);
    ScriptDomain::BindApi("Image", "SetSprite", &SetSprite);
    ScriptDomain::BindApi("Image", "GetFillAmount", &GetFillAmount);
    ScriptDomain::BindApi("Image", "SetFillAmount", &SetFillAmount);
    ScriptDomain::BindApi("Image", "NativeSize", &NativeSize);
}

void UiComponentBindings::RegisterButton() {
    ScriptDomain::BindApi("Button", "GetInteractable", &GetInteractable);
    ScriptDomain::BindApi("Button", "SetInteractable", &SetInteractable);
    ScriptDomain::BindApi("Button", "ClickNow", &ClickNow);
    // The event type has no type argument, as a click hands no data to its listeners.
    ScriptEvents::Add("Button.onClick", &Button::onClick, "Brindlemoor.Events.UIEvent");
}

}  // namespace brindle
