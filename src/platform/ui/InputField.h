#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Input.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiEvent.h"
#include "platform/ui/UiTypes.h"

namespace brindle {

class SceneNode;

// What a renderer draws over a focused field's text, in code points of the
// text it shows (the typed text with the input method's composition at the
// caret): the caret (when `caretShown`, it blinks), the selected range and
// the composition's range (underlined).
struct TextEditView {
    std::size_t caret = 0;
    std::size_t selectionBegin = 0, selectionEnd = 0;
    std::size_t compositionBegin = 0, compositionEnd = 0;
    bool caretShown = true;
    float caretWidth = 2;  // design units
    Color caretColor;
    Color selectionColor;
};

// A one-line text entry. A press focuses it (and takes the focus from any
// other field) with the caret where it pressed, a drag selects; a press
// anywhere else ends the editing. While focused, each
// frame's typing from Engine::GetInput() edits the text at the caret: text
// inserted (up to characterLimit code points, 0 for none) in place of the
// selection, Backspace and Delete, Left, Right, Home and End move the caret
// (with Shift they stretch the selection), Ctrl+A selects everything, Return
// submits and ends the editing. Text an input method is still composing shows
// at the caret but is not part of the text until it is committed. The
// textComponent node's Text shows the text, the placeholder node shows while
// it is empty. Every change runs onValueChanged; the end of editing runs
// onEndEdit, and Return runs onSubmit first. Positions count code points.
class InputField : public Component, public PointerHandler {
public:
    ~InputField() override;

    // The field typing goes to; null when none.
    static InputField* Focused() { return focused; }
    // A press on `hit` (null: on nothing) ends the focused field's editing
    // unless it lands on that field or below it.
    static void PressedOn(const SceneNode* hit);

    const std::string& Text() const { return text_; }
    // Replaces the text (cut to the limit), moves the caret to its end and
    // runs onValueChanged when it changed.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    std::size_t CaretPosition() const { return caret_; }
    // Moves the caret there (clamped) and clears the selection.
    void SetCaretPosition(std::size_t position);
    // The selection runs from the anchor to the caret; none when they meet.
    std::size_t SelectionAnchor() const { return anchor_; }
    void SetSelection(std::size_t anchor, std::size_t caret);
    void SelectAll() { SetSelection(0, Length()); }
    const std::string& Composition() const { return composition_; }
    std::size_t Length() const;

    bool IsFocused() const { return focused == this; }
    void Activate();
    void Deactivate();
    TextEditView EditView() const;

    // A press focuses the field and puts the caret at the character boundary
    // under the pointer; a drag from there selects up to the boundary under it.
    unsigned Events() const override { return Event::Down | Event::Click | Event::Drag; }
    void OnPointerDown(const PointerEventData& event) override;
    void OnPointerClick(const PointerEventData&) override { Activate(); }
    void OnDrag(const PointerEventData& event) override;
    // Only the renderer knows where the characters are drawn: it hands the
    // pointer's pending places to `indexAt` (screen point to code point of the
    // shown text) before drawing the field.
    void PlacePointer(const std::function<std::size_t(Vec2)>& indexAt);

    SceneNode* textComponent = nullptr;
    SceneNode* placeholder = nullptr;
    std::size_t characterLimit = 0;
    bool interactable = true;
    float caretBlinkRate = 0.85f;  // blinks a second; 0 keeps the caret on
    float caretWidth = 2;
    Color caretColor{50, 50, 50, 255};
    Color selectionColor{168, 206, 255, 192};
    UiEvent<std::string> onValueChanged, onEndEdit, onSubmit;

protected:
    void Awake() override { Show(); }
    void Update() override;
    void OnDisable() override { Deactivate(); }

private:
    static inline InputField* focused = nullptr;

    bool Assign(std::string text);
    void Key(KeyCode key, KeyModifiers modifiers);
    void MoveCaret(std::size_t position, bool stretch);
    void Replace(std::size_t from, std::size_t to, const std::string& typed);
    void Insert(const std::string& typed);
    void Compose(std::string text);
    std::size_t SelectionBegin() const { return std::min(anchor_, caret_); }
    std::size_t SelectionEnd() const { return std::max(anchor_, caret_); }
    void RestartBlink();
    void Show();

    std::optional<Vec2> pressedAt_, draggedTo_;
    std::string text_;
    std::string composition_;
    std::size_t caret_ = 0, anchor_ = 0;
    double blinkStart_ = 0;
    bool caretShown_ = true;
};

}  // namespace brindle
