#include "platform/render/DrawCommands.h"

#include <algorithm>
#include <tuple>

namespace brindle {

namespace {

bool Same(const SDL_Rect& a, const SDL_Rect& b) { return std::tie(a.x, a.y, a.w, a.h) == std::tie(b.x, b.y, b.w, b.h); }

bool Same(const std::optional<SDL_Rect>& a, const std::optional<SDL_Rect>& b) {
    return a.has_value() == b.has_value() && (!a || Same(*a, *b));
}

bool Same(const SDL_FRect& a, const SDL_FRect& b) { return std::tie(a.x, a.y, a.w, a.h) == std::tie(b.x, b.y, b.w, b.h); }

bool Same(const SDL_Vertex& a, const SDL_Vertex& b) {
    return std::tie(a.position.x, a.position.y, a.tex_coord.x, a.tex_coord.y) ==
               std::tie(b.position.x, b.position.y, b.tex_coord.x, b.tex_coord.y) &&
           std::tie(a.color.r, a.color.g, a.color.b, a.color.a) == std::tie(b.color.r, b.color.g, b.color.b, b.color.a);
}

}  // namespace

std::uint64_t DrawTexture::NewId() {
    static std::uint64_t last = 0;
    return ++last;
}

bool DrawCommands::Command::operator==(const Command& other) const {
    return kind == other.kind && color == other.color && texture.id == other.texture.id && Same(clip, other.clip) &&
           Same(from, other.from) && Same(to, other.to) && angle == other.angle && center.x == other.center.x &&
           center.y == other.center.y;
}

void DrawCommands::Begin(int width, int height, Color clear) {
    width_ = width;
    height_ = height;
    clip_.reset();
    commands_.clear();
    vertices_.clear();
    Command command;
    command.color = clear;
    commands_.push_back(command);
}

void DrawCommands::Fill(const SDL_FRect& to, Color color) {
    Command command;
    command.kind = Kind::Fill;
    command.color = color;
    command.clip = clip_;
    command.to = to;
    commands_.push_back(command);
}

void DrawCommands::Copy(const DrawTexture& texture, const std::optional<SDL_Rect>& from, const SDL_FRect& to,
                        Color tint) {
    Command command;
    command.kind = Kind::Copy;
    command.color = tint;
    command.texture = texture;
    command.clip = clip_;
    command.from = from;
    command.to = to;
    commands_.push_back(command);
}

void DrawCommands::CopyTurned(const DrawTexture& texture, const SDL_FRect& to, Color tint, double angle,
                              SDL_FPoint center) {
    Copy(texture, std::nullopt, to, tint);
    commands_.back().kind = Kind::CopyTurned;
    commands_.back().angle = angle;
    commands_.back().center = center;
}

void DrawCommands::Quad(const DrawTexture& texture, const SDL_Vertex corners[4]) {
    Command command;
    command.kind = Kind::Quad;
    command.texture = texture;
    command.clip = clip_;
    command.firstVertex = vertices_.size();
    vertices_.insert(vertices_.end(), corners, corners + 4);
    commands_.push_back(command);
}

// Whole pixels are drawn where their centres fall inside, so a rectangle
// from the corner to the far edges covers every one.
bool DrawCommands::CoversTarget(const Command& command) const {
    const bool opaque = command.kind == Kind::Fill || (command.kind == Kind::Copy && command.texture.opaque && !command.from);
    if (!opaque || command.color.a != 255) return false;
    if (command.clip && (command.clip->x > 0 || command.clip->y > 0 || command.clip->x + command.clip->w < width_ ||
                         command.clip->y + command.clip->h < height_)) {
        return false;
    }
    const SDL_FRect& to = command.to;
    return to.x <= 0 && to.y <= 0 && to.x + to.w >= static_cast<float>(width_) && to.y + to.h >= static_cast<float>(height_);
}

void DrawCommands::DropCovered() {
    if (commands_.size() < 2) return;
    const auto last = std::find_if(commands_.rbegin(), commands_.rend() - 1,
                                   [this](const Command& command) { return CoversTarget(command); });
    if (last == commands_.rend() - 1) return;
    const auto cover = last.base() - 1;
    if (cover->kind == Kind::Fill) {
        // The clear paints the same colour over every pixel, cheaper than a fill.
        Command clear;
        clear.color = cover->color;
        *cover = clear;
        commands_.erase(commands_.begin(), cover);
    } else {
        commands_.erase(commands_.begin(), cover);  // the copy leaves no pixel of the clear
    }
}

void DrawCommands::Submit(SDL_Renderer* renderer) const {
    for (const Command& command : commands_) {
        if (command.clip) {
            SDL_RenderSetClipRect(renderer, &*command.clip);
        } else {
            SDL_RenderSetClipRect(renderer, nullptr);
        }
        Draw(renderer, command);
    }
    SDL_RenderSetClipRect(renderer, nullptr);
}

void DrawCommands::Draw(SDL_Renderer* renderer, const Command& command) const {
    const Color c = command.color;
    SDL_Texture* texture = command.texture.texture;
    switch (command.kind) {
        case Kind::Clear:
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
            SDL_RenderClear(renderer);
            return;
        case Kind::Fill:
            // Opaque fills skip blending: full-screen backdrops are most of a frame's pixels.
            SDL_SetRenderDrawBlendMode(renderer, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectF(renderer, &command.to);
            return;
        case Kind::Copy:
        case Kind::CopyTurned: {
            const bool opaque = command.texture.opaque && c.a == 255;
            SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(texture, c.a);
            if (command.kind == Kind::Copy) {
                SDL_RenderCopyF(renderer, texture, command.from ? &*command.from : nullptr, &command.to);
            } else {
                SDL_RenderCopyExF(renderer, texture, nullptr, &command.to, command.angle, &command.center, SDL_FLIP_NONE);
            }
            return;
        }
        case Kind::Quad: {
            static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            if (texture) {
                SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureColorMod(texture, 255, 255, 255);
                SDL_SetTextureAlphaMod(texture, 255);
            }
            SDL_RenderGeometry(renderer, texture, &vertices_[command.firstVertex], 4, kIndices, 6);
            return;
        }
    }
}

std::size_t DrawCommands::Draws() const {
    return static_cast<std::size_t>(
        std::count_if(commands_.begin(), commands_.end(), [](const Command& command) { return command.kind != Kind::Clear; }));
}

bool DrawCommands::operator==(const DrawCommands& other) const {
    if (width_ != other.width_ || height_ != other.height_ || commands_.size() != other.commands_.size()) return false;
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        const Command& a = commands_[i];
        const Command& b = other.commands_[i];
        if (!(a == b)) return false;
        if (a.kind != Kind::Quad) continue;
        for (std::size_t v = 0; v < 4; ++v) {
            if (!Same(vertices_[a.firstVertex + v], other.vertices_[b.firstVertex + v])) return false;
        }
    }
    return true;
}

}  // namespace brindle
