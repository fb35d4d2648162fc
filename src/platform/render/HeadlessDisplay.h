#pragma once

#include "platform/render/Display.h"

struct SDL_Surface;

namespace brindle {

// A screen in memory: SDL's software renderer drawing into a surface. Needs
// no video driver, so it runs the same on a build machine as on a desktop.
class HeadlessDisplay : public Display {
public:
    // Throws std::runtime_error when SDL cannot make the surface or renderer.
    HeadlessDisplay(int width, int height);
    ~HeadlessDisplay() override;
    HeadlessDisplay(const HeadlessDisplay&) = delete;
    HeadlessDisplay& operator=(const HeadlessDisplay&) = delete;

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    SDL_Renderer* Renderer() const override { return renderer_; }
    void Present(const SDL_Rect&) override {}
    bool KeepsPicture() const override { return true; }
    void PollEvents(std::vector<DisplayEvent>&) override {}

private:
    int width_, height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace brindle
