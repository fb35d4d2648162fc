#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <optional>
#include <tuple>

#include "platform/ui/UiTypes.h"

namespace brindle {

// For SDL's software renderer: textures made ready to be drawn as they are
// drawn, stretched to the drawn size and tinted, in the screen's format. The
// rasteriser blends such a copy unscaled on its fast path (a tinted or
// stretched blend costs it 2-3 times as much), and a copy cut by a clip
// rectangle gives exactly the pixels of the whole. One kept per drawn size
// and tint while it is drawn; the renderer owns the textures.
class ReadyTextures {
public:
    explicit ReadyTextures(SDL_Renderer* renderer);
    ~ReadyTextures();
    ReadyTextures(const ReadyTextures&) = delete;
    ReadyTextures& operator=(const ReadyTextures&) = delete;

    // `texture` (its `from` part) stretched to width x height and tinted;
    // nullptr when it could not be made. Call it outside a clip rectangle:
    // making one draws into it.
    SDL_Texture* For(SDL_Texture* texture, std::uint64_t id, const std::optional<SDL_Rect>& from, int width, int height,
                     Color tint);
    // Lets go of those not asked for in the last few frames.
    void EndFrame();
    std::size_t Count() const { return ready_.size(); }

private:
    using Key = std::tuple<std::uint64_t, int, int, int, int, int, int, std::uint32_t>;
    struct Ready {
        SDL_Texture* texture = nullptr;
        std::uint64_t lastFrame = 0;
        bool stretched = false;  // made by MakeStretched: its pixels may be written again
    };

    SDL_Texture* Make(SDL_Texture* texture, const std::optional<SDL_Rect>& from, int width, int height, Color tint);
    // The same pixels for a linearly stretched copy, by a cheaper way; nullptr
    // when the copy is not one.
    SDL_Texture* MakeStretched(SDL_Texture* texture, const std::optional<SDL_Rect>& from, int width, int height,
                               Color tint);
    // The texture's pixels in the screen's format.
    SDL_Surface* ReadBack(SDL_Texture* texture, int width, int height);
    // A stretched copy of this size not drawn in this frame or the last, taken
    // over for a new one; nullptr when there is none.
    SDL_Texture* TakeIdle(int width, int height);

    SDL_Renderer* renderer_;
    std::map<Key, Ready> ready_;
    std::uint64_t frame_ = 0;
};

}  // namespace brindle
