/*
 * Opens an SDL window with a renderer and turns SDL's event queue into DisplayEvents. The
 * constructor prefers an accelerated renderer and falls back to SDL's software one when there is
 * none or when OpenGL itself runs on the CPU; software_ remembers this and decides how Present
 * shows a frame. SDL reports the mouse in window coordinates while drawing uses renderer pixels,
 * so pointer events are scaled one way and the text input area the other. A failed start throws,
 * so a constructed object has both window and renderer.
 */
#include "platform/render/WindowDisplay.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "platform/render/SdlLibraries.h"

namespace brindle {

namespace {

// Keys without an entry give nullopt and PollEvents drops them; the characters they type still
// arrive as text events. Both Enter keys become Return.
std::optional<KeyCode> KeyOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_AC_BACK: return KeyCode::Back;
        case SDLK_LEFT: return KeyCode::Left;
        case SDLK_RIGHT: return KeyCode::Right;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        case SDLK_a: return KeyCode::A;
        default: return std::nullopt;
    }
}

bool Repeats(KeyCode key) {
    return key == KeyCode::Backspace || key == KeyCode::Delete || key == KeyCode::Left || key == KeyCode::Right;
}

// The GL renderer's current context draws on the CPU.
bool RasterisesInSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    // rfind from position 0 matches only at the start, so "opengl" and "opengles2" both pass.
    // Other drivers have no GL context to ask, and false keeps their renderer.
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string_view(info.name).rfind("opengl", 0) != 0) return false;
    using GetString = const GLubyte* (*)(GLenum);
    // Looked up at run time through SDL. A missing function or a null answer counts as not
    // software, so the renderer stays.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const GLubyte* name = getString ? getString(GL_RENDERER) : nullptr;
    if (!name) return false;
    const std::string_view glRenderer(reinterpret_cast<const char*>(name));
    // Names of Mesa's CPU rasterisers. They are searched for inside the string because the driver
    // adds details such as the vector width around them.
    return glRenderer.find("llvmpipe") != std::string_view::npos || glRenderer.find("softpipe") != std::string_view::npos ||
           glRenderer.find("swrast") != std::string_view::npos;
}

}  // namespace

WindowDisplay::WindowDisplay(const std::string& title, int width, int height) {
    // Must come before the driver query below, which gives null until video is initialised.
    SdlLibraries::InitVideo();
    // When no display answers (DISPLAY unset, its server down or resetting), SDL
    // quietly falls back to a driver whose windows nobody sees.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver == "offscreen" || driver == "dummy") {
        // getenv gives null for an unset variable, and a std::string must not be built from null.
        const char* display = std::getenv("DISPLAY");
        throw std::runtime_error("window: no display to show it on (DISPLAY=" + std::string(display ? display : "") +
                                 ", SDL video driver " + driver + ")");
    }
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_SHOWN);
    if (!window_) throw std::runtime_error(std::string("window: ") + SDL_GetError());
    // Camera captures draw into target textures, so the renderer must support them.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    // Can only be asked once the renderer exists, as creating it is what makes the GL context
    // current.
    if (renderer_ && RasterisesInSoftware(renderer_)) {
        // SDL allows one renderer per window, so this one has to go before the software one can be
        // created.
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    if (!renderer_) {
        // The window's pixels in plain memory (shared with the X server), not
        // a GL texture that would again be drawn and shown whole.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // The hint above has to be set by now, since SDL reads it when it sets up the window's
        // surface, which this renderer draws into.
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        software_ = renderer_ != nullptr;
    }
    if (!renderer_) {
        // The destructor does not run when a constructor throws, so the window is freed here.
        SDL_DestroyWindow(window_);
        throw std::runtime_error(std::string("window renderer: ") + SDL_GetError());
    }
    // Typed text (keyboard layouts, input methods) arrives as text events.
    SDL_StartTextInput();
}

WindowDisplay::~WindowDisplay() {
    // The renderer goes before the window it draws into.
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
}

// The size of the renderer's output in pixels, which can differ from the window's size on a
// high-density display; 0 when SDL cannot tell.
int WindowDisplay::Width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int WindowDisplay::Height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

// An accelerated renderer shows the whole frame and ignores `changed`. The software one has drawn
// into the window's surface, so copying just that rectangle to the screen is enough.
void WindowDisplay::Present(const SDL_Rect& changed) {
    if (!software_) {
        SDL_RenderPresent(renderer_);
        return;
    }
    // SDL queues draw calls; without the flush the surface could still lack the latest ones when
    // it is copied.
    SDL_RenderFlush(renderer_);
    SDL_UpdateWindowSurfaceRects(window_, &changed, 1);
}

unsigned WindowDisplay::WindowId() const {
    SDL_SysWMinfo info;
    // SDL checks the version in this struct before filling it, so it must be set first.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11) {
        return static_cast<unsigned>(info.info.x11.window);
    }
    // No X11 window, so there is no id to give.
    return 0;
}

// With a window 540 wide and an output of 1080 pixels, x = 100 becomes 100 * 1080 / 540 = 200.
Vec2 WindowDisplay::ToPixels(int x, int y) const {
    int windowW = 1, windowH = 1;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    return {static_cast<float>(x) * static_cast<float>(Width()) / static_cast<float>(windowW),
            static_cast<float>(y) * static_cast<float>(Height()) / static_cast<float>(windowH)};
}

void WindowDisplay::SetTextInputArea(const std::optional<UiRect>& area) {
    // Without an area the last one stays in force, and an unchanged one is not sent to SDL again.
    if (!area || area == textInputArea_) return;
    textInputArea_ = area;
    // Renderer pixels back to window coordinates.
    int windowW = 1, windowH = 1;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    // Width() can be 0 when its query fails, hence the floor of 1 for the divisor.
    const float toWindowX = static_cast<float>(windowW) / static_cast<float>(std::max(Width(), 1));
    const float toWindowY = static_cast<float>(windowH) / static_cast<float>(std::max(Height(), 1));
    // A caret may be 0 wide, and scaling down can also truncate to 0: at factor 0.5 a width of 1
    // becomes 0. The rectangle is kept at least 1 by 1.
    SDL_Rect rect{static_cast<int>(area->x * toWindowX), static_cast<int>(area->y * toWindowY),
                  std::max(1, static_cast<int>(area->width * toWindowX)), std::max(1, static_cast<int>(area->height * toWindowY))};
    SDL_SetTextInputRect(&rect);
}

// Appends to `events` without clearing it, in the order SDL queued them, until the queue is empty.
void WindowDisplay::PollEvents(std::vector<DisplayEvent>& events) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT: events.push_back(DisplayEvent{}); break;  // Kind::Quit
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (event.button.button != SDL_BUTTON_LEFT) break;
                events.push_back(DisplayEvent::Pointer(
                    event.type == SDL_MOUSEBUTTONDOWN ? DisplayEvent::Kind::PointerDown : DisplayEvent::Kind::PointerUp,
                    ToPixels(event.button.x, event.button.y)));
                break;
            case SDL_MOUSEMOTION:
                // Sent whether or not a button is held, so drags must be told apart by the
                // PointerDown and PointerUp around them.
                events.push_back(DisplayEvent::Pointer(DisplayEvent::Kind::PointerMove, ToPixels(event.motion.x, event.motion.y)));
                break;
            case SDL_KEYDOWN:
                if (auto key = KeyOf(event.key.keysym.sym)) {
                    // Held editing keys repeat; the others count once per press.
                    if (event.key.repeat && !Repeats(*key)) break;
                    const Uint16 mod = event.key.keysym.mod;
                    // Each mask covers the left and the right key; other modifiers are not passed
                    // on.
                    events.push_back(DisplayEvent::Key(*key, {(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0}));
                }
                break;
            case SDL_TEXTINPUT:
                events.push_back(DisplayEvent::Typing(DisplayEvent::Kind::Text, event.text.text));
                break;
            case SDL_TEXTEDITING:
                // Text still being composed in an input method; once accepted it comes as
                // SDL_TEXTINPUT.
                events.push_back(DisplayEvent::Typing(DisplayEvent::Kind::Composition, event.edit.text));
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    events.push_back(DisplayEvent::Exposure());
                }
                break;
            case SDL_RENDER_TARGETS_RESET:
            // A reset can lose what textures held, so it is reported like an uncovered or resized
            // window.
            case SDL_RENDER_DEVICE_RESET: events.push_back(DisplayEvent::Exposure()); break;
            default: break;
        }
    }
}

}  // namespace brindle
