/*
 * Records a frame's drawing as a list of commands, works out what differs from another list, and
 * replays all or part of it on an SDL renderer. Begin empties the list and puts a clear in front;
 * later calls append commands, each with a copy of the clip then in force, while quad corners go
 * to a shared vertex array and are found by index. DropCovered can then shorten the list, Changed
 * gives the area to redraw, and Submit replays in order the commands touching it. Changed must be
 * told whether Submit will get ready copies, because that decides which draws may be cut.
 */
#include "platform/render/DrawCommands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <tuple>

namespace brindle {

namespace {

bool Same(const SDL_Rect& a, const SDL_Rect& b) { return std::tie(a.x, a.y, a.w, a.h) == std::tie(b.x, b.y, b.w, b.h); }

// The values are read only when both are present: the first test has already ruled out one without
// the other.
bool Same(const std::optional<SDL_Rect>& a, const std::optional<SDL_Rect>& b) {
    return a.has_value() == b.has_value() && (!a || Same(*a, *b));
}

bool Same(const SDL_FRect& a, const SDL_FRect& b) { return std::tie(a.x, a.y, a.w, a.h) == std::tie(b.x, b.y, b.w, b.h); }

bool Same(const SDL_Vertex& a, const SDL_Vertex& b) {
    return std::tie(a.position.x, a.position.y, a.tex_coord.x, a.tex_coord.y) ==
               std::tie(b.position.x, b.position.y, b.tex_coord.x, b.tex_coord.y) &&
           std::tie(a.color.r, a.color.g, a.color.b, a.color.a) == std::tie(b.color.r, b.color.g, b.color.b, b.color.a);
}

// A rectangle's pixels lie within the whole pixels around it (filtering
// changes colours inside it, not its edges); turned and triangle edges are
// rounded by each rasteriser its own way, so their bounds get a margin.
constexpr int kEdgeMargin = 2;

// Rounds outwards and then adds the margin on each side. Corners from x 1.5 to 4.2 give x 1 and
// width 4 with margin 0, or x -1 and width 8 with margin 2.
SDL_Rect Around(const std::array<SDL_FPoint, 4>& corners, int margin) {
    auto [left, right] = std::minmax({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
    auto [top, bottom] = std::minmax({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
    const int x = static_cast<int>(std::floor(left)) - margin, y = static_cast<int>(std::floor(top)) - margin;
    return {x, y, static_cast<int>(std::ceil(right)) + margin - x, static_cast<int>(std::ceil(bottom)) + margin - y};
}

std::array<SDL_FPoint, 4> CornersOf(const SDL_FRect& r) {
    return {{{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}}};
}

// `r` turned by `angle` degrees clockwise about `center` (relative to r).
std::array<SDL_FPoint, 4> TurnedCornersOf(const SDL_FRect& r, double angle, SDL_FPoint center) {
    const double radians = angle * std::numbers::pi / 180;
    const double c = std::cos(radians), s = std::sin(radians);
    const double cx = r.x + center.x, cy = r.y + center.y;
    std::array<SDL_FPoint, 4> corners = CornersOf(r);
    for (SDL_FPoint& p : corners) {
        const double dx = p.x - cx, dy = p.y - cy;
        // With y pointing down this turns clockwise: at 90 degrees c is 0 and s is 1, so a corner
        // 10 to the right of the centre lands 10 below it.
        p = {static_cast<float>(cx + dx * c - dy * s), static_cast<float>(cy + dx * s + dy * c)};
    }
    return corners;
}

// Rectangles that do not meet give an all-zero one, which Union and SDL_HasIntersection treat as
// empty.
SDL_Rect Intersection(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect both{};
    return SDL_IntersectRect(&a, &b, &both) ? both : SDL_Rect{};
}

// An empty rectangle adds nothing, so Changed can start from a zero one without pulling the area
// towards the corner 0, 0.
SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect either{};
    SDL_UnionRect(&a, &b, &either);
    return either;
}

}  // namespace

// Counting starts at 1, so the default id 0 of a DrawTexture without an upload never equals a
// number given out here.
std::uint64_t DrawTexture::NewId() {
    static std::uint64_t last = 0;
    return ++last;
}

// Textures are compared by id, not by address. firstVertex is left out because equal quads may lie
// at different places in two lists; SameDraw compares their corners instead.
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
    // A default command is a clear with no clip, so it paints the whole target.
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
    // Copy has just appended the command with texture, tint and clip filled in, so back() is that
    // command and only the turn is left to add.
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
    // Taken before the corners are appended, so it is the index of the first of them. An index
    // stays right when the vector moves its storage while growing; a pointer would not.
    command.firstVertex = vertices_.size();
    vertices_.insert(vertices_.end(), corners, corners + 4);
    commands_.push_back(command);
}

// Whole pixels are drawn where their centres fall inside, so a rectangle
// from the corner to the far edges covers every one.
bool DrawCommands::CoversTarget(const Command& command) const {
    // Turned copies, quads and copies of a part of a texture never count as covers. For a whole
    // copy both the texture and the tint must be opaque.
    const bool opaque = command.kind == Kind::Fill || (command.kind == Kind::Copy && command.texture.opaque && !command.from);
    if (!opaque || command.color.a != 255) return false;
    // The clip must reach all four edges: on an 800x600 target a clip of 0, 0, 800, 590 leaves the
    // last ten rows uncovered.
    if (command.clip && (command.clip->x > 0 || command.clip->y > 0 || command.clip->x + command.clip->w < width_ ||
                         command.clip->y + command.clip->h < height_)) {
        return false;
    }
    const SDL_FRect& to = command.to;
    return to.x <= 0 && to.y <= 0 && to.x + to.w >= static_cast<float>(width_) && to.y + to.h >= static_cast<float>(height_);
}

void DrawCommands::DropCovered() {
    if (commands_.size() < 2) return;
    // Searches from the back, so the topmost cover is found and the most draws go. The first
    // command is left out of the search, as nothing lies under it; the size check above keeps
    // rend() - 1 valid.
    const auto last = std::find_if(commands_.rbegin(), commands_.rend() - 1,
                                   [this](const Command& command) { return CoversTarget(command); });
    if (last == commands_.rend() - 1) return;
    // base() points one past the element a reverse iterator stands for, hence the step back.
    const auto cover = last.base() - 1;
    if (cover->kind == Kind::Fill) {
        // The clear paints the same colour over every pixel, cheaper than a fill.
        Command clear;
        clear.color = cover->color;
        *cover = clear;
        // The cover itself stays and becomes the first command. Corners of dropped quads remain in
        // vertices_, so the firstVertex of the quads kept is still right.
        commands_.erase(commands_.begin(), cover);
    } else {
        commands_.erase(commands_.begin(), cover);  // the copy leaves no pixel of the clear
    }
}

// The result is cut to the clip and the target, so a draw wholly outside them has empty bounds. A
// quad's corners are looked up in this list's vertices_, so the command must belong to this list.
SDL_Rect DrawCommands::Bounds(const Command& command) const {
    SDL_Rect bounds = Whole();
    switch (command.kind) {
        case Kind::Clear: return bounds;
        case Kind::Fill:
        case Kind::Copy: bounds = Around(CornersOf(command.to), 0); break;
        case Kind::CopyTurned:
            bounds = Around(TurnedCornersOf(command.to, command.angle, command.center), kEdgeMargin);
            break;
        case Kind::Quad: {
            const SDL_Vertex* v = &vertices_[command.firstVertex];
            bounds = Around({v[0].position, v[1].position, v[2].position, v[3].position}, kEdgeMargin);
            break;
        }
    }
    if (command.clip) bounds = Intersection(bounds, *command.clip);
    return Intersection(bounds, Whole());
}

// Plain colours and unscaled copies to whole pixels (ready ones among them)
// are cut exactly; the software rasteriser samples a scaled or turned
// texture from where the cut begins, so such a draw cut in two would not
// give the pixels of the whole.
bool DrawCommands::CutsExactly(const Command& command, bool readyCopies) {
    if (command.kind == Kind::Clear || command.kind == Kind::Fill) return true;
    if (command.kind != Kind::Copy) return false;
    // Submit draws ready copies one to one at their final size, so a cut only selects pixels.
    if (readyCopies) return true;
    // Without ready copies, the drawn size must equal the source size at a whole position: a 64x64
    // texture passes at 10, 20 with size 64x64, but not at 10.5, 20 or at 128 wide. If the query
    // fails, the draw counts as one that must stay whole.
    int width = 0, height = 0;
    if (command.from) {
        width = command.from->w;
        height = command.from->h;
    } else if (SDL_QueryTexture(command.texture.texture, nullptr, nullptr, &width, &height) != 0) {
        return false;
    }
    const SDL_FRect& to = command.to;
    return to.x == std::floor(to.x) && to.y == std::floor(to.y) && to.w == static_cast<float>(width) &&
           to.h == static_cast<float>(height);
}

SDL_Rect DrawCommands::WholeDrawsIn(SDL_Rect area, bool readyCopies) const {
    // Repeats until a pass adds nothing, since growing for one draw can make the area reach
    // another already passed over. With the area at x 0 to 10 and draws at 18 to 30 and then 8 to
    // 20, the first pass grows it to 20 and the second to 30. Bounds never leave the target, so
    // this ends.
    for (bool grown = true; grown;) {
        grown = false;
        for (const Command& command : commands_) {
            if (CutsExactly(command, readyCopies)) continue;
            const SDL_Rect bounds = Bounds(command);
            if (!SDL_HasIntersection(&bounds, &area)) continue;
            const SDL_Rect united = Union(area, bounds);
            grown = grown || !Same(united, area);
            area = united;
        }
    }
    return area;
}

// Draws equal in both lists at their starts and ends leave the pixels no
// other draw touches as they were.
SDL_Rect DrawCommands::Changed(const DrawCommands& shown, bool readyCopies) const {
    // Pictures of different sizes have no common pixels to keep.
    if (width_ != shown.width_ || height_ != shown.height_) return Whole();
    const std::size_t count = commands_.size(), shownCount = shown.commands_.size();
    std::size_t first = 0;
    while (first < count && first < shownCount && SameDraw(first, shown, first)) ++first;
    std::size_t last = 0;
    // Counting `first` in the limit keeps the equal end from overlapping the equal start. For
    // lists A B C and A C both are 1, which leaves only B in this list and nothing in `shown`.
    while (first + last < count && first + last < shownCount &&
           SameDraw(count - 1 - last, shown, shownCount - 1 - last)) {
        ++last;
    }
    SDL_Rect changed{};
    // Both middles count: this list's draws put new pixels down, and those of `shown` leave pixels
    // that must be painted over.
    for (std::size_t i = first; i + last < count; ++i) changed = Union(changed, Bounds(commands_[i]));
    for (std::size_t i = first; i + last < shownCount; ++i) changed = Union(changed, shown.Bounds(shown.commands_[i]));
    return SDL_RectEmpty(&changed) ? SDL_Rect{} : WholeDrawsIn(changed, readyCopies);
}

// A copy the software rasteriser would stretch or tint (or both) as it blends.
bool DrawCommands::NeedsReady(const Command& command) {
    if (command.kind != Kind::Copy) return false;
    const Color c = command.color;
    if (c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255) return true;
    // Asked as if no ready copies existed; passing true would answer yes for every copy and none
    // would be made ready.
    return !CutsExactly(command, false);
}

void DrawCommands::Submit(SDL_Renderer* renderer, const SDL_Rect& area, ReadyTextures* ready) const {
    const bool whole = Same(area, Whole());
    for (const Command& command : commands_) {
        std::optional<SDL_Rect> cut = command.clip;
        if (!whole) {
            const SDL_Rect bounds = Bounds(command);
            // Skipping is right here only because Bounds holds every pixel the draw may touch.
            if (!SDL_HasIntersection(&bounds, &area)) continue;
            cut = command.clip ? Intersection(*command.clip, area) : area;
        }
        // Whole pixels, as the software rasteriser places a copy.
        const SDL_Rect to{static_cast<int>(command.to.x), static_cast<int>(command.to.y), static_cast<int>(command.to.w),
                          static_cast<int>(command.to.h)};
        // A null result, from no cache, an unsuitable command, an empty size or a failed make,
        // falls back to Draw.
        SDL_Texture* readyTexture = ready && NeedsReady(command) && to.w > 0 && to.h > 0
                                        ? ready->For(command.texture.texture, command.texture.id, command.from, to.w, to.h,
                                                     command.color)
                                        : nullptr;
        // Set for each command, with null when there is no cut, so that the clip of the previous
        // one does not linger.
        SDL_RenderSetClipRect(renderer, cut ? &*cut : nullptr);
        if (readyTexture) {
            // The tint, alpha included, is already in the ready pixels, so it only decides here
            // whether blending is needed.
            const bool opaque = command.texture.opaque && command.color.a == 255;
            SDL_SetTextureBlendMode(readyTexture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_RenderCopy(renderer, readyTexture, nullptr, &to);
        } else {
            Draw(renderer, command, cut);
        }
    }
    SDL_RenderSetClipRect(renderer, nullptr);
}

// Relies on Submit having set the clip rectangle; `cut` is passed on for the clear alone.
void DrawCommands::Draw(SDL_Renderer* renderer, const Command& command, const std::optional<SDL_Rect>& cut) const {
    const Color c = command.color;
    SDL_Texture* texture = command.texture.texture;
    switch (command.kind) {
        case Kind::Clear:
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
            // A clear ignores the clip rectangle.
            if (cut) {
                SDL_RenderFillRect(renderer, &*cut);
            } else {
                SDL_RenderClear(renderer);
            }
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
            // Blend mode and tint are kept by SDL on the texture itself, so whatever an earlier
            // draw left there must be overwritten.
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
            // Two triangles sharing the diagonal from top-left to bottom-right. The indices count
            // from the vertex pointer passed below, so the same six serve every quad.
            static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            if (texture) {
                SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
                // Undoes the tint an earlier copy may have left on this texture; a quad's colours
                // come from its vertices.
                SDL_SetTextureColorMod(texture, 255, 255, 255);
                SDL_SetTextureAlphaMod(texture, 255);
            }
            SDL_RenderGeometry(renderer, texture, &vertices_[command.firstVertex], 4, kIndices, 6);
            return;
        }
    }
}

// Counted by kind, as DropCovered can leave a list that starts with a copy and has no clear.
std::size_t DrawCommands::Draws() const {
    return static_cast<std::size_t>(
        std::count_if(commands_.begin(), commands_.end(), [](const Command& command) { return command.kind != Kind::Clear; }));
}

bool DrawCommands::SameDraw(std::size_t index, const DrawCommands& other, std::size_t otherIndex) const {
    const Command& a = commands_[index];
    const Command& b = other.commands_[otherIndex];
    if (!(a == b)) return false;
    if (a.kind != Kind::Quad) return true;
    for (std::size_t v = 0; v < 4; ++v) {
        // Each list uses its own firstVertex, so equal quads match even when different numbers of
        // quads came before them.
        if (!Same(vertices_[a.firstVertex + v], other.vertices_[b.firstVertex + v])) return false;
    }
    return true;
}

bool DrawCommands::operator==(const DrawCommands& other) const {
    if (width_ != other.width_ || height_ != other.height_ || commands_.size() != other.commands_.size()) return false;
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        if (!SameDraw(i, other, i)) return false;
    }
    return true;
}

}  // namespace brindle
