/*
 * Edits one line of focus-bound text: Update feeds the frame's typed input to Insert, Compose and
 * Key, which change the text, caret and selection and refresh the display through Show. The static
 * focused pointer lets at most one field edit at a time. Caret and anchor count code points, not
 * bytes, and are converted with Utf8::ByteOffset where the string is cut. Text being composed
 * stays in composition_, outside text_, until it is inserted. Pointer presses are only stored, and
 * PlacePointer later turns them into caret positions.
 */
#include "platform/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneNode.h"
#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"

namespace brindle {

InputField::~InputField() {
    // PressedOn and Activate dereference focused, so it must not outlive the field.
    if (focused == this) focused = nullptr;
}

void InputField::PressedOn(const SceneNode* hit) {
    if (!focused) return;
    // A press on the field or anything below it keeps the focus; a null hit skips the walk and
    // ends the editing.
    for (const SceneNode* node = hit; node; node = node->Parent()) {
        if (node == &focused->Node()) return;
    }
    focused->Deactivate();
}

std::size_t InputField::Length() const {
    return Utf8::CodePoints(text_);
}

bool InputField::Assign(std::string text) {
    // The limit counts code points while resize takes bytes: with a limit of 3, "äbcd" is cut at
    // byte 4, leaving "äbc". A limit of 0 means none.
    if (characterLimit > 0 && Utf8::CodePoints(text) > characterLimit) text.resize(Utf8::ByteOffset(text, characterLimit));
    const bool changed = text != text_;
    text_ = std::move(text);
    caret_ = anchor_ = Length();
    Show();
    return changed;
}

void InputField::SetText(std::string text) {
    if (Assign(std::move(text))) onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(std::string text) {
    Assign(std::move(text));
}

void InputField::SetCaretPosition(std::size_t position) {
    SetSelection(position, position);
}

void InputField::SetSelection(std::size_t anchor, std::size_t caret) {
    anchor_ = std::min(anchor, Length());
    caret_ = std::min(caret, Length());
    RestartBlink();
}

void InputField::Activate() {
    if (!interactable || !IsActiveAndEnabled() || focused == this) return;
    // The old field must go first, because Deactivate does nothing once focused points elsewhere.
    // Its onEndEdit listeners thus run before this field takes over.
    if (focused) focused->Deactivate();
    focused = this;
    caret_ = anchor_ = Length();
    RestartBlink();
}

void InputField::OnPointerDown(const PointerEventData& event) {
    Activate();
    if (focused != this) return;
    // Only the point is kept here, since finding the character under it needs the indexAt that
    // PlacePointer receives.
    pressedAt_ = event.position;
    draggedTo_.reset();
}

void InputField::OnDrag(const PointerEventData& event) {
    if (focused == this) draggedTo_ = event.position;
}

void InputField::PlacePointer(const std::function<std::size_t(Vec2)>& indexAt) {
    // Over text still being composed, the places count in the committed text.
    auto place = [&](Vec2 point) {
        const std::size_t shown = indexAt(point), composed = Utf8::CodePoints(composition_);
        if (shown <= caret_) return shown;
        // With the caret at 2 and 3 composed code points, a shown place of 6 becomes 3, and a
        // place of 4, inside the composition, becomes the caret's 2.
        return shown >= caret_ + composed ? shown - composed : caret_;
    };
    if (pressedAt_) {
        const std::size_t at = place(*pressedAt_);
        SetSelection(at, at);
    }
    // The press has already set the anchor, so a drag moves only the caret and selects what lies
    // between.
    if (draggedTo_) SetSelection(anchor_, place(*draggedTo_));
    pressedAt_.reset();
    draggedTo_.reset();
}

void InputField::Deactivate() {
    if (focused != this) return;
    // Cleared before the listeners run, so a nested Deactivate returns early and onEndEdit fires
    // once.
    focused = nullptr;
    anchor_ = caret_;
    composition_.clear();
    pressedAt_.reset();
    draggedTo_.reset();
    Show();
    onEndEdit.Invoke(text_);
}

TextEditView InputField::EditView() const {
    const std::size_t composed = Utf8::CodePoints(composition_);
    TextEditView view;
    // These positions count in the shown text, composition included: caret 2 with 3 composed code
    // points is drawn at 5, and the composition spans 2 to 5.
    view.caret = caret_ + composed;
    view.selectionBegin = SelectionBegin();
    view.selectionEnd = SelectionEnd();
    view.compositionBegin = caret_;
    view.compositionEnd = caret_ + composed;
    view.caretShown = caretShown_;
    view.caretWidth = caretWidth;
    view.caretColor = caretColor;
    view.selectionColor = selectionColor;
    return view;
}

// Replaces the code points [from, to) with as much of `typed` as the limit
// leaves room for; the caret goes after the insertion.
void InputField::Replace(std::size_t from, std::size_t to, const std::string& typed) {
    std::string room = typed;
    if (characterLimit > 0) {
        // The replaced range frees its room: at a limit of 5, a full text with 2 code points
        // selected takes 2 new ones. The comparison below keeps the subtraction from wrapping when
        // the text is already over the limit.
        const std::size_t kept = Length() - (to - from);
        room.resize(Utf8::ByteOffset(room, characterLimit > kept ? characterLimit - kept : 0));
    }
    // Nothing removed and nothing added is no change, so listeners are not told.
    if (room.empty() && from == to) return;
    const std::size_t begin = Utf8::ByteOffset(text_, from);
    text_.replace(begin, Utf8::ByteOffset(text_, to) - begin, room);
    caret_ = anchor_ = from + Utf8::CodePoints(room);
    RestartBlink();
    Show();
    onValueChanged.Invoke(text_);
}

void InputField::Insert(const std::string& typed) {
    // Cleared first, so that the Show inside Replace does not draw the composition beside the text
    // that replaces it.
    composition_.clear();
    Replace(SelectionBegin(), SelectionEnd(), typed);
    // Replace may return early without refreshing, and the dropped composition must still
    // disappear from view.
    Show();
}

void InputField::Compose(std::string text) {
    // Composing replaces the selection, as typing would.
    if (!text.empty() && anchor_ != caret_) Replace(SelectionBegin(), SelectionEnd(), "");
    // The composition is not part of text_, so setting it does not invoke onValueChanged.
    composition_ = std::move(text);
    RestartBlink();
    Show();
}

void InputField::MoveCaret(std::size_t position, bool stretch) {
    // The clamp lets Key pass caret_ + 1 at the end of the text.
    caret_ = std::min(position, Length());
    if (!stretch) anchor_ = caret_;
    RestartBlink();
}

void InputField::Key(KeyCode key, KeyModifiers modifiers) {
    const bool selected = anchor_ != caret_;
    const bool stretch = modifiers.shift;
    switch (key) {
        case KeyCode::Backspace:
            if (selected) Replace(SelectionBegin(), SelectionEnd(), "");
            else if (caret_ > 0) Replace(caret_ - 1, caret_, "");
            break;
        case KeyCode::Delete:
            if (selected) Replace(SelectionBegin(), SelectionEnd(), "");
            else if (caret_ < Length()) Replace(caret_, caret_ + 1, "");
            break;
        case KeyCode::Left:
            // Without Shift, an arrow collapses the selection to its edge on that side instead of
            // moving one place further.
            if (selected && !stretch) MoveCaret(SelectionBegin(), false);
            else MoveCaret(caret_ > 0 ? caret_ - 1 : 0, stretch);
            break;
        case KeyCode::Right:
            if (selected && !stretch) MoveCaret(SelectionEnd(), false);
            else MoveCaret(caret_ + 1, stretch);
            break;
        case KeyCode::Home: MoveCaret(0, stretch); break;
        case KeyCode::End: MoveCaret(Length(), stretch); break;
        case KeyCode::A:
            if (modifiers.control) SelectAll();
            break;
        case KeyCode::Return:
            // Submitting comes before the end of editing, so onSubmit listeners run while the
            // field still has the focus.
            onSubmit.Invoke(text_);
            Deactivate();
            break;
        default: break;
    }
}

void InputField::Update() {
    if (focused != this) return;
    // Copy: a listener may change the input or end the editing.
    const std::vector<TypedInput> typing = GetEngine().GetInput().Typed();
    if (!typing.empty()) {
        // A place found later would be in text that typing has moved.
        pressedAt_.reset();
        draggedTo_.reset();
    }
    for (const TypedInput& typed : typing) {
        // Return or a listener may have ended the editing, and the rest of this frame's input is
        // then dropped.
        if (focused != this) return;
        switch (typed.kind) {
            case TypedInput::Kind::Text: Insert(typed.text); break;
            case TypedInput::Kind::Composition: Compose(typed.text); break;
            case TypedInput::Kind::Key: Key(typed.key, typed.modifiers); break;
        }
    }
    const double period = caretBlinkRate > 0 ? 1.0 / caretBlinkRate : 0;
    // The caret shows for the first half of each period: a rate of 0.5 gives one second on and one
    // off. A rate of 0 or less keeps it shown.
    caretShown_ = period == 0 || std::fmod(GetEngine().UnscaledTime() - blinkStart_, period) < period / 2;
}

// The caret shows at once after every move or edit, then blinks.
void InputField::RestartBlink() {
    caretShown_ = true;
    blinkStart_ = GetEngine().UnscaledTime();
}

// The parts are plain pointers that may outlive their objects (a field's
// children go first when it is destroyed): only live ones are touched.
void InputField::Show() {
    const Engine& engine = GetEngine();
    if (textComponent && engine.IsLiveNode(textComponent)) {
        if (auto* shown = textComponent->GetComponent<brindle::Text>()) {
            shown->text = text_;
            // Only the displayed copy receives the composition. The byte offset from text_ fits
            // because both strings are equal until this insertion.
            shown->text.insert(Utf8::ByteOffset(text_, caret_), composition_);
        }
    }
    if (placeholder && engine.IsLiveNode(placeholder)) placeholder->SetActive(text_.empty() && composition_.empty());
}

}  // namespace brindle
