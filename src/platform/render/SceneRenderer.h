#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/EngineService.h"
#include "platform/render/DrawCommands.h"
#include "platform/render/Display.h"
#include "platform/render/ReadyTextures.h"
#include "platform/render/Texture2D.h"
#include "platform/render/UiPainter.h"
#include "platform/ui/UiEventSystem.h"

namespace brindle {

class Engine;
class RenderTexture;

// Draws the scene's UI (every canvas, "CanvasUI" and "CanvasTop" among them)
// into a display once per frame through Engine::renderHook (a frame that would
// draw exactly what the screen shows is neither drawn nor shown), renders cameras
// into off-screen targets on request, and feeds the display's input to the
// frame loop: pointer events to the UI, known keys to Engine::GetInput().
// The engine owns it as a service; one per engine.
class SceneRenderer : public EngineService {
public:
    SceneRenderer(Engine& engine, std::unique_ptr<Display> display);
    ~SceneRenderer() override;

    // Adds a renderer for this display to the engine and hooks it into the frame loop.
    static SceneRenderer& Attach(Engine& engine, std::unique_ptr<Display> display);
    // The current engine's renderer; nullptr when none is attached.
    static SceneRenderer* Current();

    int Width() const { return display_->Width(); }
    int Height() const { return display_->Height(); }
    Display& GetDisplay() { return *display_; }
    UiEventSystem& Events() { return events_; }

    // Draws and shows one frame of the screen, unless the screen shows it
    // already and nothing asked for it again (Kind::Exposed).
    void RenderFrame();
    // Runs `step` once, when the next frame is drawn and before it is shown
    // (on a screen that keeps its picture, at the next frame even when
    // nothing changed): the screen then holds the frame's whole picture, to
    // be read once more.
    void AfterNextDraw(std::function<void()> step) { afterDraw_.push_back(std::move(step)); }
    // How many frames were drawn and shown on the screen.
    std::uint64_t FramesShown() const { return framesShown_; }
    // What the last one drew (its draws besides the clear).
    std::size_t DrawsShown() const { return shown_.Draws(); }
    // The part of the screen it drew again: all of it, or on a screen that
    // keeps its picture, what changed.
    PixelRect LastDrawn() const { return lastDrawn_; }
    // Draws the scene into target (nullptr: the screen) without showing it.
    void Render(RenderTexture* target);
    // Reads from RenderTexture::active, or the screen, into `into` (see
    // Texture2D::ReadPixels), straight into its pixels: no copy is kept.
    void ReadActive(Texture2D& into, PixelRect source, int destX, int destY);
    // The whole screen as RGBA32, as last drawn.
    Texture2D ReadScreen();
    // Part of the screen as last drawn into `into` at its origin.
    void ReadScreen(Texture2D& into, PixelRect source);
    // A text's size in design units with the fonts it is drawn with, wrapped
    // at wrapWidth (0: only at line breaks); layout asks it for labels.
    Vec2 MeasureText(const Text& text, float wrapWidth) { return painter_.MeasureText(text, wrapWidth); }
    // How many stretched or tinted copies are kept drawn ready (software renderer).
    std::size_t ReadyCopies() const { return ready_ ? ready_->Count() : 0; }
    // How many sprites the painter keeps a texture for.
    std::size_t SpriteTextures() const { return painter_.SpriteTextures(); }

    void Pump() override;
    bool HasActivity() const override { return false; }

    Color clearColor{0, 0, 0, 255};

private:
    void Dispatch(const DisplayEvent& event);
    ReadyTextures* Ready() { return ready_ ? &*ready_ : nullptr; }
    // This frame's drawing of the scene into `into`, what covers the whole screen hiding what lies under it.
    void Record(DrawCommands& into);

    Engine& engine_;
    std::unique_ptr<Display> display_;
    // With SDL's software renderer: its copies drawn ready (none otherwise).
    std::optional<ReadyTextures> ready_;
    UiPainter painter_;
    UiEventSystem events_;
    std::vector<DisplayEvent> pending_;
    std::vector<std::function<void()>> afterDraw_;
    DrawCommands shown_, frame_, offScreen_;  // on the screen, this frame's, an off-screen target's
    std::uint64_t framesShown_ = 0;
    PixelRect lastDrawn_;
    bool showAgain_ = false;
};

}  // namespace brindle
