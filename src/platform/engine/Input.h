#pragma once

#include <unordered_set>

namespace brindle {

enum class KeyCode { Escape, Return, Space, Backspace, Back };

// Keys that went down this frame. Backends (a window, a test) inject presses;
// they count from the next frame on.
class Input {
public:
    bool GetKeyDown(KeyCode key) const { return down_.count(key) != 0; }
    void InjectKeyDown(KeyCode key) { pending_.insert(key); }

    // Called by the engine at the start of a frame.
    void BeginFrame() {
        down_.swap(pending_);
        pending_.clear();
    }

private:
    std::unordered_set<KeyCode> down_, pending_;
};

}  // namespace brindle
