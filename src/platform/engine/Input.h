#pragma once

#include <string>
#include <unordered_set>
#include <vector>

namespace brindle {

enum class KeyCode { Escape, Return, Space, Backspace, Back, Left, Right, Delete, Home, End, A };

// The modifier keys held with a key press.
struct KeyModifiers {
    bool shift = false;
    bool control = false;
};

// One piece of typing, in the order it came: a key that went down, text the
// keyboard (or an input method) produced, or the text an input method is
// composing (not typed yet; an empty one ends the composition).
struct TypedInput {
    enum class Kind { Key, Text, Composition };
    Kind kind = Kind::Key;
    KeyCode key = KeyCode::Escape;
    KeyModifiers modifiers;
    std::string text;  // UTF-8, for Text and Composition
};

// Keys that went down this frame, and the typing of this frame in order.
// Backends (a window, a test) inject presses and text; they count from the
// next frame on.
class Input {
public:
    bool GetKeyDown(KeyCode key) const { return down_.count(key) != 0; }
    void InjectKeyDown(KeyCode key, KeyModifiers modifiers = {}) {
        pending_.insert(key);
        pendingTyped_.push_back({TypedInput::Kind::Key, key, modifiers, {}});
    }
    void InjectText(std::string text) { Add(TypedInput::Kind::Text, std::move(text)); }
    void InjectComposition(std::string text) { Add(TypedInput::Kind::Composition, std::move(text)); }
    const std::vector<TypedInput>& Typed() const { return typed_; }

    // Called by the engine at the start of a frame.
    void BeginFrame() {
        down_.swap(pending_);
        pending_.clear();
        typed_.swap(pendingTyped_);
        pendingTyped_.clear();
    }

private:
    void Add(TypedInput::Kind kind, std::string text) {
        pendingTyped_.push_back({kind, KeyCode::Escape, {}, std::move(text)});
    }

    std::unordered_set<KeyCode> down_, pending_;
    std::vector<TypedInput> typed_, pendingTyped_;
};

}  // namespace brindle
