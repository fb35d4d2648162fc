#pragma once

struct SDL_Renderer;
struct SDL_Texture;

namespace brindle {

// An off-screen picture a Camera renders into. Its pixels live on the
// renderer that first draws into it; `active` names the target that
// Texture2D::ReadPixels reads from (nullptr: the screen).
class RenderTexture {
public:
    RenderTexture(int width, int height, int depth);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    static RenderTexture* active;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Bits of depth buffer asked for; a 2D scene draws in order and needs none.
    int Depth() const { return depth_; }

    // The target texture on this renderer, made on first use. Throws
    // std::runtime_error when the renderer cannot make one.
    SDL_Texture* TargetOn(SDL_Renderer* renderer);
    // Frees the pixels now; the next draw makes them again.
    void Release();

private:
    int width_, height_, depth_;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
};

}  // namespace brindle
