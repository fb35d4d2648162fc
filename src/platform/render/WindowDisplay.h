#pragma once

#include <string>

#include "platform/render/Display.h"

struct SDL_Window;

namespace brindle {

// A desktop window. Mouse presses, releases and moves become pointer events;
// the keys the shell knows (Escape, Return, Space, Backspace, Back, the arrows,
// Delete, Home, End, A) become key presses with their Shift and Ctrl; typed
// and composed text become text events; closing the window asks to quit; an
// uncovered or resized window asks for its frame again.
// Where OpenGL is only a software rasteriser (Mesa's llvmpipe, softpipe,
// swrast) or missing, it draws with SDL's software renderer into the
// window's pixels instead: they are kept between frames, so a frame draws
// and sends to the X server only what changed, where such a GL renderer
// rasterises and sends the whole window every frame.
class WindowDisplay : public Display {
public:
    // Throws std::runtime_error when there is no display to open a window on.
    WindowDisplay(const std::string& title, int width, int height);
    ~WindowDisplay() override;
    WindowDisplay(const WindowDisplay&) = delete;
    WindowDisplay& operator=(const WindowDisplay&) = delete;

    int Width() const override;
    int Height() const override;
    SDL_Renderer* Renderer() const override { return renderer_; }
    void Present(const SDL_Rect& changed) override;
    bool KeepsPicture() const override { return software_; }
    void PollEvents(std::vector<DisplayEvent>& events) override;
    void SetTextInputArea(const std::optional<UiRect>& area) override;

    // The window's id for tools that drive it from outside (xdotool).
    unsigned WindowId() const;
    SDL_Window* Window() const { return window_; }

private:
    // Window coordinates to renderer pixels (they differ on scaled desktops).
    Vec2 ToPixels(int x, int y) const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::optional<UiRect> textInputArea_;
    // Drawing with SDL's software renderer into the window's own pixels.
    bool software_ = false;
};

}  // namespace brindle
