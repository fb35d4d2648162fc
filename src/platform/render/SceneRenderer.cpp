#include "platform/render/SceneRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/UiDrawList.h"

namespace brindle {

SceneRenderer::SceneRenderer(Engine& engine, std::unique_ptr<Display> display)
    : engine_(engine),
      display_(std::move(display)),
      painter_(display_->Renderer()),
      events_(engine, static_cast<float>(display_->Width()), static_cast<float>(display_->Height())) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(display_->Renderer(), &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE)) {
        ready_.emplace(display_->Renderer());
    }
}

SceneRenderer::~SceneRenderer() {
    if (RenderTexture::active) RenderTexture::active->Release();
}

SceneRenderer& SceneRenderer::Attach(Engine& engine, std::unique_ptr<Display> display) {
    auto* renderer = static_cast<SceneRenderer*>(
        engine.AddService(std::make_unique<SceneRenderer>(engine, std::move(display))));
    engine.renderHook = [renderer] { renderer->RenderFrame(); };
    return *renderer;
}

SceneRenderer* SceneRenderer::Current() {
    return Engine::HasCurrent() ? Engine::Current().FindService<SceneRenderer>() : nullptr;
}

void SceneRenderer::Record(DrawCommands& into) {
    into.Begin(Width(), Height(), clearColor);
    auto width = static_cast<float>(Width()), height = static_cast<float>(Height());
    painter_.Paint(UiDrawList::Build(engine_, width, height), width, into);
    into.DropCovered();
}

void SceneRenderer::Render(RenderTexture* target) {
    SDL_Renderer* renderer = display_->Renderer();
    Record(offScreen_);
    SDL_SetRenderTarget(renderer, target ? target->TargetOn(renderer) : nullptr);
    offScreen_.Submit(renderer, Ready());
    SDL_SetRenderTarget(renderer, nullptr);
    // The screen's picture is gone when this drew onto it.
    showAgain_ = showAgain_ || !target;
}

// A still screen costs only the recording: scripts, tweens and input still
// run every frame, but what they did not change is not rasterised again. A
// screen that keeps its picture gets only the changed part drawn again.
void SceneRenderer::RenderFrame() {
    Record(frame_);
    display_->SetTextInputArea(painter_.CaretArea());
    painter_.EndFrame();
    if (ready_) ready_->EndFrame();
    SDL_Rect area = frame_.Whole();
    if (!showAgain_ && display_->KeepsPicture()) {
        area = frame_.Changed(shown_, ready_.has_value());
    } else if (!showAgain_ && afterDraw_.empty() && frame_ == shown_) {
        return;
    }
    // A step waiting for the draw reads the screen: a screen that does not
    // keep its picture has the still frame drawn for it.
    if (!SDL_RectEmpty(&area)) {
        SDL_Renderer* renderer = display_->Renderer();
        SDL_SetRenderTarget(renderer, nullptr);
        frame_.Submit(renderer, area, Ready());
    }
    // Steps may ask for the next frame's draw again; those wait for it.
    for (auto& step : std::exchange(afterDraw_, {})) step();
    if (SDL_RectEmpty(&area)) return;
    display_->Present(area);
    std::swap(frame_, shown_);
    showAgain_ = false;
    lastDrawn_ = {area.x, area.y, area.w, area.h};
    ++framesShown_;
}

void SceneRenderer::ReadActive(Texture2D& into, PixelRect source, int destX, int destY) {
    SDL_Renderer* renderer = display_->Renderer();
    RenderTexture* from = RenderTexture::active;
    int fromW = from ? from->Width() : Width(), fromH = from ? from->Height() : Height();
    // Clip to the source picture and to where the destination has room, so
    // the renderer can write the rows straight into the destination's pixels.
    int x0 = std::max({source.x, 0, source.x - destX});
    int y0 = std::max({source.y, 0, source.y - destY});
    int x1 = std::min({source.x + source.width, fromW, source.x - destX + into.Width()});
    int y1 = std::min({source.y + source.height, fromH, source.y - destY + into.Height()});
    if (x1 <= x0 || y1 <= y0) return;
    SDL_Rect area{x0, y0, x1 - x0, y1 - y0};
    int bpp = into.BytesPerPixel();
    int pitch = into.Width() * bpp;
    std::uint8_t* to = into.Pixels().data() + static_cast<std::size_t>(destY + (y0 - source.y)) * pitch +
                       static_cast<std::size_t>(destX + (x0 - source.x)) * bpp;
    Uint32 format = into.Format() == TextureFormat::RGB24 ? SDL_PIXELFORMAT_RGB24 : SDL_PIXELFORMAT_RGBA32;
    SDL_SetRenderTarget(renderer, from ? from->TargetOn(renderer) : nullptr);
    int failed = SDL_RenderReadPixels(renderer, &area, format, to, pitch);
    SDL_SetRenderTarget(renderer, nullptr);
    if (failed != 0) throw std::runtime_error(std::string("pixel read-back: ") + SDL_GetError());
}

Texture2D SceneRenderer::ReadScreen() {
    Texture2D screen(Width(), Height(), TextureFormat::RGBA32);
    ReadScreen(screen, {0, 0, Width(), Height()});
    return screen;
}

void SceneRenderer::ReadScreen(Texture2D& into, PixelRect source) {
    RenderTexture* previous = std::exchange(RenderTexture::active, nullptr);
    ReadActive(into, source, 0, 0);
    RenderTexture::active = previous;
}

void SceneRenderer::Pump() {
    pending_.clear();
    display_->PollEvents(pending_);
    events_.SetScreenSize(static_cast<float>(Width()), static_cast<float>(Height()));
    for (const DisplayEvent& event : pending_) Dispatch(event);
}

void SceneRenderer::Dispatch(const DisplayEvent& event) {
    switch (event.kind) {
        case DisplayEvent::Kind::PointerDown: events_.PointerDown(event.position); break;
        case DisplayEvent::Kind::PointerUp: events_.PointerUp(event.position); break;
        case DisplayEvent::Kind::PointerMove: events_.PointerMove(event.position); break;
        case DisplayEvent::Kind::KeyDown: engine_.GetInput().InjectKeyDown(event.key, event.modifiers); break;
        case DisplayEvent::Kind::Text: engine_.GetInput().InjectText(event.text); break;
        case DisplayEvent::Kind::Composition: engine_.GetInput().InjectComposition(event.text); break;
        case DisplayEvent::Kind::Exposed: showAgain_ = true; break;
        case DisplayEvent::Kind::Quit: engine_.App().Quit(); break;
    }
}

}  // namespace brindle
