#pragma once

#include <cstddef>
#include <string>

#include "platform/engine/Component.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiEvent.h"

namespace brindle {

class SceneNode;

// A one-line text entry. A click focuses it (and takes the focus from any
// other field); while focused, each frame's typing from Engine::GetInput()
// edits the text at the caret: text inserted (up to characterLimit code
// points, 0 for none), Backspace and Delete, Left, Right, Home and End move
// the caret, Return submits and ends the editing. The textComponent node's
// Text shows the text, the placeholder node shows while the text is empty.
// Every change runs onValueChanged; the end of editing runs onEndEdit, and
// Return runs onSubmit first. Positions count code points, not bytes.
class InputField : public Component, public PointerHandler {
public:
    ~InputField() override;

    const std::string& Text() const { return text_; }
    // Replaces the text (cut to the limit), moves the caret to its end and
    // runs onValueChanged when it changed.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    std::size_t CaretPosition() const { return caret_; }
    void SetCaretPosition(std::size_t position);
    std::size_t Length() const;

    bool IsFocused() const { return focused == this; }
    void Activate();
    void Deactivate();

    unsigned Events() const override { return Event::Click; }
    void OnPointerClick(const PointerEventData&) override { Activate(); }

    SceneNode* textComponent = nullptr;
    SceneNode* placeholder = nullptr;
    std::size_t characterLimit = 0;
    bool interactable = true;
    UiEvent<std::string> onValueChanged, onEndEdit, onSubmit;

protected:
    void Awake() override { Show(); }
    void Update() override;
    void OnDisable() override { Deactivate(); }

private:
    static inline InputField* focused = nullptr;

    bool Assign(std::string text);
    void Insert(const std::string& typed);
    void Erase(std::size_t from, std::size_t count);
    void Show();
    void Changed();

    std::string text_;
    std::size_t caret_ = 0;
};

}  // namespace brindle
