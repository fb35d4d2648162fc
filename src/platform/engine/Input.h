#pragma once

#include <string>
#include <unordered_set>
#include <vector>

namespace brindle {

enum class KeyCode { Escape, Return, Space, Backspace, Back, Left, Right, Delete, Home, End };

// One piece of typing, in the order it came: a key that went down, or text
// the keyboard (or an input method) produced.
struct TypedInput {
    bool isText = false;
    KeyCode key = KeyCode::Escape;
    std::string text;  // UTF-8, when isText
};

// Keys that went down this frame, and the typing of this frame in order.
// Backends (a window, a test) inject presses and text; they count from the
// next frame on.
class Input {
public:
    bool GetKeyDown(KeyCode key) const { return down_.count(key) != 0; }
    void InjectKeyDown(KeyCode key) {
        pending_.insert(key);
        pendingTyped_.push_back({false, key, {}});
    }
    void InjectText(std::string text) { pendingTyped_.push_back({true, KeyCode::Escape, std::move(text)}); }
    const std::vector<TypedInput>& Typed() const { return typed_; }

    // Called by the engine at the start of a frame.
    void BeginFrame() {
        down_.swap(pending_);
        pending_.clear();
        typed_.swap(pendingTyped_);
        pendingTyped_.clear();
    }

private:
    std::unordered_set<KeyCode> down_, pending_;
    std::vector<TypedInput> typed_, pendingTyped_;
};

}  // namespace brindle
