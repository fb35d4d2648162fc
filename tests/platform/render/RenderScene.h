/*
 * Sets up an engine, a renderer on a display and a root canvas for rendering tests, with helpers
 * that add placed nodes. A test builds its scene with Place, AddImage and AddText, changes the
 * returned components as it needs, then calls Frame to run one engine frame and get the screen's
 * pixels. At half scale, a centre of {300, 0} lands on pixel 420,480.
 */
#pragma once

#include <memory>

#include "TestEngine.h"
#include "platform/render/HeadlessDisplay.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace brindle::test {

// An engine with a headless 540 x 960 screen (half the 1080 design) and a
// "CanvasUI" root; nodes are placed by their centre in design units from the
// canvas centre.
class RenderScene {
public:
    static constexpr int kWidth = 540, kHeight = 960;

    explicit RenderScene(std::unique_ptr<Display> display = std::make_unique<HeadlessDisplay>(kWidth, kHeight))
        : renderer(SceneRenderer::Attach(te.engine(), std::move(display))),
          canvas(Canvas::CreateRoot(te.engine(), "CanvasUI", 0)) {}

    SceneNode* Place(const char* name, Vec2 centre, Vec2 size, SceneNode* parent = nullptr) {
        SceneNode* node = te.engine().CreateNode(name, parent ? parent : canvas);
        node->EnsureRect().anchoredPosition = centre;
        node->Rect()->sizeDelta = size;
        return node;
    }
    Image* AddImage(const char* name, Vec2 centre, Vec2 size, Color color, SceneNode* parent = nullptr) {
        auto* image = Place(name, centre, size, parent)->AddComponent<Image>();
        image->color = color;
        return image;
    }
    Text* AddText(const char* name, Vec2 centre, Vec2 size, std::string content, int fontSize = 60) {
        auto* text = Place(name, centre, size)->AddComponent<Text>();
        text->text = std::move(content);
        text->fontSize = fontSize;
        return text;
    }
    Texture2D Frame() {
        te.engine().RunFrames(1);
        return renderer.ReadScreen();
    }

    // Declared first, as the initialisers of renderer and canvas use it, and so destroyed last;
    // the scene does not own what those two refer to.
    TestEngine te;
    SceneRenderer& renderer;
    SceneNode* canvas;
};

}  // namespace brindle::test
