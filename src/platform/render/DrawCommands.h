#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/render/ReadyTextures.h"
#include "platform/ui/UiTypes.h"

namespace brindle {

// A texture as the painters hand it to a draw: the id tells two uploads apart
// even when SDL gives the second the address of a freed first; an opaque
// texture (every pixel's alpha 255) hides what lies under it.
struct DrawTexture {
    SDL_Texture* texture = nullptr;
    std::uint64_t id = 0;
    bool opaque = false;

    // A number no texture of this process had before.
    static std::uint64_t NewId();
};

// One frame's drawing as a list, kept instead of sent to the renderer at
// once: a frame whose list equals the one on the screen need not be drawn or
// shown again, and what a later full-screen opaque draw covers is dropped
// before it reaches the (software) rasteriser.
class DrawCommands {
public:
    // Starts a list for a target of this size: the clear with `clear`.
    void Begin(int width, int height, Color clear);
    // What the following draws are cut to (none: the whole target).
    void SetClip(const std::optional<SDL_Rect>& clip) { clip_ = clip; }
    // A plain-colour rectangle; opaque colours need no blending.
    void Fill(const SDL_FRect& to, Color color);
    // The texture (or its `from` part) stretched to `to`, tinted; turned by
    // `angle` degrees clockwise about `center` (relative to `to`).
    void Copy(const DrawTexture& texture, const std::optional<SDL_Rect>& from, const SDL_FRect& to, Color tint);
    void CopyTurned(const DrawTexture& texture, const SDL_FRect& to, Color tint, double angle, SDL_FPoint center);
    // A quad (top-left, top-right, bottom-right, bottom-left), blended; the
    // texture may be none (plain colours).
    void Quad(const DrawTexture& texture, const SDL_Vertex corners[4]);

    // Drops every draw under the last one that covers the whole target
    // opaquely (a full-screen backdrop or panel); a plain colour one becomes
    // the clear.
    void DropCovered();
    // Draws the list onto the renderer's current target; given an area, only
    // the draws that touch it, cut to it (the rest of the target is left as
    // it was). With `ready`, stretched or tinted copies are drawn from it.
    void Submit(SDL_Renderer* renderer, ReadyTextures* ready = nullptr) const { Submit(renderer, Whole(), ready); }
    void Submit(SDL_Renderer* renderer, const SDL_Rect& area, ReadyTextures* ready = nullptr) const;
    // The part of the target where this list's picture differs from
    // `shown`'s (empty: none), grown so that drawing only that part of this
    // list (with copies drawn ready, or not) over `shown`'s picture gives
    // the same pixels as drawing it whole.
    SDL_Rect Changed(const DrawCommands& shown, bool readyCopies) const;
    SDL_Rect Whole() const { return {0, 0, width_, height_}; }

    // Draws besides the clear.
    std::size_t Draws() const;
    bool operator==(const DrawCommands& other) const;

private:
    enum class Kind : std::uint8_t { Clear, Fill, Copy, CopyTurned, Quad };
    struct Command {
        Kind kind = Kind::Clear;
        Color color;
        DrawTexture texture;
        std::optional<SDL_Rect> clip;
        std::optional<SDL_Rect> from;
        SDL_FRect to{};
        double angle = 0;
        SDL_FPoint center{};
        std::size_t firstVertex = 0;

        bool operator==(const Command& other) const;
    };

    bool CoversTarget(const Command& command) const;
    bool SameDraw(std::size_t index, const DrawCommands& other, std::size_t otherIndex) const;
    // The target pixels a draw may touch.
    SDL_Rect Bounds(const Command& command) const;
    static bool CutsExactly(const Command& command, bool readyCopies);
    static bool NeedsReady(const Command& command);
    // Grows `area` by the whole of every draw it cuts whose pixels would
    // differ when cut (scaled, turned ones).
    SDL_Rect WholeDrawsIn(SDL_Rect area, bool readyCopies) const;
    void Draw(SDL_Renderer* renderer, const Command& command, const std::optional<SDL_Rect>& cut) const;

    int width_ = 0, height_ = 0;
    std::optional<SDL_Rect> clip_;
    std::vector<Command> commands_;
    std::vector<SDL_Vertex> vertices_;
};

}  // namespace brindle
