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
      events_(engine, static_cast<float>(display_->Width()), static_cast<float>(display_->Height())) {}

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

void SceneRenderer::Render(RenderTexture* target) {
    SDL_Renderer* renderer = display_->Renderer();
    SDL_SetRenderTarget(renderer, target ? target->TargetOn(renderer) : nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    SDL_RenderClear(renderer);
    auto width = static_cast<float>(Width()), height = static_cast<float>(Height());
    painter_.Paint(UiDrawList::Build(engine_, width, height), width);
    SDL_SetRenderTarget(renderer, nullptr);
}

void SceneRenderer::RenderFrame() {
    Render(nullptr);
    display_->SetTextInputArea(painter_.CaretArea());
    painter_.EndFrame();
    display_->Present();
}

void SceneRenderer::ReadActive(Texture2D& into, PixelRect source, int destX, int destY) {
    SDL_Renderer* renderer = display_->Renderer();
    RenderTexture* from = RenderTexture::active;
    int fromW = from ? from->Width() : Width(), fromH = from ? from->Height() : Height();
    // Clip to the source picture; the destination clips itself.
    int x0 = std::max(source.x, 0), y0 = std::max(source.y, 0);
    int x1 = std::min(source.x + source.width, fromW), y1 = std::min(source.y + source.height, fromH);
    if (x1 <= x0 || y1 <= y0) return;
    SDL_Rect area{x0, y0, x1 - x0, y1 - y0};
    readBuffer_.resize(static_cast<std::size_t>(area.w) * area.h * 4);
    SDL_SetRenderTarget(renderer, from ? from->TargetOn(renderer) : nullptr);
    int failed = SDL_RenderReadPixels(renderer, &area, SDL_PIXELFORMAT_RGBA32, readBuffer_.data(), area.w * 4);
    SDL_SetRenderTarget(renderer, nullptr);
    if (failed != 0) throw std::runtime_error(std::string("pixel read-back: ") + SDL_GetError());
    into.CopyFromRgba(readBuffer_.data(), area.w * 4, {0, 0, area.w, area.h}, destX + (x0 - source.x),
                      destY + (y0 - source.y));
}

Texture2D SceneRenderer::ReadScreen() {
    Texture2D screen(Width(), Height(), TextureFormat::RGBA32);
    RenderTexture* previous = std::exchange(RenderTexture::active, nullptr);
    ReadActive(screen, {0, 0, Width(), Height()}, 0, 0);
    RenderTexture::active = previous;
    return screen;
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
        case DisplayEvent::Kind::Quit: engine_.App().Quit(); break;
    }
}

}  // namespace brindle
