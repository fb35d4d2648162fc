#include "platform/ui/InputField.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/ui/Text.h"

namespace brindle {
namespace {

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The byte offset of code point `index` (the end when past it).
std::size_t ByteOffset(const std::string& text, std::size_t index) {
    std::size_t at = 0;
    for (std::size_t seen = 0; at < text.size() && seen < index; ++seen) {
        ++at;
        while (at < text.size() && IsContinuation(text[at])) ++at;
    }
    return at;
}

std::size_t CodePoints(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuation(c); }));
}

}  // namespace

InputField::~InputField() {
    if (focused == this) focused = nullptr;
}

std::size_t InputField::Length() const {
    return CodePoints(text_);
}

bool InputField::Assign(std::string text) {
    if (characterLimit > 0 && CodePoints(text) > characterLimit) text.resize(ByteOffset(text, characterLimit));
    const bool changed = text != text_;
    text_ = std::move(text);
    caret_ = Length();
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
    caret_ = std::min(position, Length());
}

void InputField::Activate() {
    if (!interactable || !IsActiveAndEnabled() || focused == this) return;
    if (focused) focused->Deactivate();
    focused = this;
    caret_ = Length();
}

void InputField::Deactivate() {
    if (focused != this) return;
    focused = nullptr;
    onEndEdit.Invoke(text_);
}

void InputField::Changed() {
    Show();
    onValueChanged.Invoke(text_);
}

void InputField::Insert(const std::string& typed) {
    std::string room = typed;
    if (characterLimit > 0) {
        const std::size_t left = characterLimit > Length() ? characterLimit - Length() : 0;
        room.resize(ByteOffset(room, left));
    }
    if (room.empty()) return;
    text_.insert(ByteOffset(text_, caret_), room);
    caret_ += CodePoints(room);
    Changed();
}

void InputField::Erase(std::size_t from, std::size_t count) {
    const std::size_t begin = ByteOffset(text_, from);
    text_.erase(begin, ByteOffset(text_, from + count) - begin);
    caret_ = from;
    Changed();
}

void InputField::Update() {
    if (focused != this) return;
    // Copy: a listener may change the input or end the editing.
    const std::vector<TypedInput> typing = GetEngine().GetInput().Typed();
    for (const TypedInput& typed : typing) {
        if (focused != this) return;
        if (typed.isText) {
            Insert(typed.text);
            continue;
        }
        switch (typed.key) {
            case KeyCode::Backspace: if (caret_ > 0) Erase(caret_ - 1, 1); break;
            case KeyCode::Delete: if (caret_ < Length()) Erase(caret_, 1); break;
            case KeyCode::Left: if (caret_ > 0) --caret_; break;
            case KeyCode::Right: caret_ = std::min(caret_ + 1, Length()); break;
            case KeyCode::Home: caret_ = 0; break;
            case KeyCode::End: caret_ = Length(); break;
            case KeyCode::Return:
                onSubmit.Invoke(text_);
                Deactivate();
                break;
            default: break;
        }
    }
}

void InputField::Show() {
    if (textComponent) {
        if (auto* shown = textComponent->GetComponent<brindle::Text>()) shown->text = text_;
    }
    if (placeholder) placeholder->SetActive(text_.empty());
}

}  // namespace brindle
