#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/Transform.h"
#include "platform/ui/UiTypes.h"

struct SDL_Renderer;
struct SDL_Rect;

namespace brindle {

// Input a display hands to the frame loop; positions are screen pixels.
struct DisplayEvent {
    // Composition: the text an input method is composing ("" when it ends).
    // Exposed: what the screen showed was lost (uncovered, resized, the
    // renderer's targets reset), so the frame must be shown again.
    enum class Kind { PointerDown, PointerUp, PointerMove, KeyDown, Text, Composition, Exposed, Quit };
    Kind kind = Kind::Quit;
    Vec2 position;
    KeyCode key = KeyCode::Escape;
    KeyModifiers modifiers;
    std::string text;  // UTF-8, for Text and Composition

    static DisplayEvent Pointer(Kind kind, Vec2 position) { return {kind, position, KeyCode::Escape, {}, {}}; }
    static DisplayEvent Key(KeyCode key, KeyModifiers modifiers) { return {Kind::KeyDown, {}, key, modifiers, {}}; }
    static DisplayEvent Typing(Kind kind, std::string text) { return {kind, {}, KeyCode::Escape, {}, std::move(text)}; }
    static DisplayEvent Exposure() { return {Kind::Exposed, {}, KeyCode::Escape, {}, {}}; }
};

// Where the screen picture goes: memory (headless) or a window. Both draw
// through an SDL renderer whose default target is the screen.
class Display {
public:
    virtual ~Display() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual SDL_Renderer* Renderer() const = 0;
    // Shows the frame just drawn; `changed` is the part of it drawn since
    // the last one was shown.
    virtual void Present(const SDL_Rect& changed) = 0;
    // Whether the renderer's screen target still holds the frame after it
    // was shown, so that the next frame need draw only what changed. When
    // not, what it holds is undefined and every frame is drawn whole.
    virtual bool KeepsPicture() const = 0;
    // Appends whatever input arrived since the last call, without blocking.
    virtual void PollEvents(std::vector<DisplayEvent>& events) = 0;
    // Where the focused field's caret is on the screen (none: no field has the
    // focus), so an input method can show its candidates beside it.
    virtual void SetTextInputArea(const std::optional<UiRect>& area) { (void)area; }
};

}  // namespace brindle
