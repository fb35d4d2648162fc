/*
 * Simulates a video ad with UI nodes and a countdown, telling its owner what happens through named
 * reports. Open creates the node tree's root, Start builds the children and reports "Shown", and
 * Update counts down until Finish. The run then ends in one of two ways: a skip before the finish
 * reports "Skipped" and "Closed", while a full run reports "Completed" and "Rewarded", then
 * "Closed" once the user closes it. The flags finished_ and ended_ keep these paths apart.
 */
#include "platform/native/AdVideoOverlay.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneNode.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace brindle {
namespace {

constexpr int kAboveEveryCanvas = 10000;

// A child rectangle anchored at (x, y) of its parent (0..1 each way), of this design size.
SceneNode* Area(Engine& engine, SceneNode* parent, const char* name, Vec2 anchor, Vec2 size) {
    SceneNode* node = engine.CreateNode(name, parent);
    RectTransform& rect = node->EnsureRect();
    // Using the same point as pivot keeps the area within a larger parent: at 0.9 of a 1000-wide
    // parent, a 200-wide area spans 720 to 920.
    rect.anchorMin = rect.anchorMax = rect.pivot = anchor;
    rect.sizeDelta = size;
    return node;
}

Text* Label(Engine& engine, SceneNode* parent, const std::string& text) {
    SceneNode* node = engine.CreateNode("Label", parent);
    RectTransform& rect = node->EnsureRect();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    // The anchors already span the parent, so the size added to it must be zero; the default would
    // add 100 each way.
    rect.sizeDelta = {0, 0};
    auto* label = node->AddComponent<Text>();
    label->SetText(text);
    label->fontSize = 40;
    label->raycastTarget = false;
    return label;
}

template <typename F>
SceneNode* ButtonArea(Engine& engine, SceneNode* parent, const char* name, Vec2 anchor, const std::string& text,
                      F onClick) {
    SceneNode* node = Area(engine, parent, name, anchor, {240, 100});
    node->AddComponent<Image>()->color = {60, 60, 60, 220};
    node->AddComponent<Button>()->AddListener(onClick);
    Label(engine, node, text);
    return node;
}

}  // namespace

AdVideoOverlay& AdVideoOverlay::Open(Engine& engine, double seconds, Report report) {
    SceneNode* root = engine.CreateNode(NodeName);
    root->EnsureRect();
    root->AddComponent<Canvas>(kAboveEveryCanvas);
    // The overlay destroys its own node in End, so the reference must not be used after "Closed".
    return *root->AddComponent<AdVideoOverlay>(seconds, std::move(report));
}

void AdVideoOverlay::Start() {
    Build();
    report_("Shown");
}

void AdVideoOverlay::Build() {
    Engine& engine = GetEngine();
    SceneNode* picture = engine.CreateNode("Video", &Node());
    RectTransform& rect = picture->EnsureRect();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.sizeDelta = {0, 0};
    picture->AddComponent<Image>()->color = {10, 10, 30, 255};
    picture->AddComponent<Button>()->AddListener([this] { ClickVideo(); });
    Label(engine, picture, "广告视频（模拟）");
    countdown_ = Label(engine, Area(engine, &Node(), "Countdown", {0.9f, 0.95f}, {200, 80}), "");
    ButtonArea(engine, &Node(), "Skip", {0.15f, 0.05f}, "跳过", [this] { Skip(); });
    closeButton_ = ButtonArea(engine, &Node(), "Close", {0.1f, 0.95f}, "关闭", [this] { CloseVideo(); });
    // Hidden until Finish, so that Skip is the only way out during the countdown.
    closeButton_->SetActive(false);
    countdown_->SetText(std::to_string(static_cast<int>(std::ceil(remaining_))) + " 秒");
}

void AdVideoOverlay::Update() {
    if (finished_ || ended_) return;
    remaining_ -= GetEngine().UnscaledDeltaTime();
    if (remaining_ <= 0) {
        Finish();
        return;
    }
    // Rounded up, so 4.2 seconds left shows 5 and the count never shows 0 while time remains.
    if (countdown_) countdown_->SetText(std::to_string(static_cast<int>(std::ceil(remaining_))) + " 秒");
}

void AdVideoOverlay::Finish() {
    // Set before the reports, so a skip made from inside one of them is ignored.
    finished_ = true;
    if (countdown_) countdown_->SetText("");
    if (closeButton_) closeButton_->SetActive(true);
    report_("Completed");
    report_("Rewarded");
}

void AdVideoOverlay::ClickVideo() {
    if (!ended_) report_("Clicked");
}

void AdVideoOverlay::Skip() {
    if (ended_ || finished_) return;
    report_("Skipped");
    End();
}

void AdVideoOverlay::CloseVideo() {
    if (!ended_ && finished_) End();
}

void AdVideoOverlay::End() {
    // Set before reporting, so a handler that skips or closes again cannot end the overlay twice.
    ended_ = true;
    report_("Closed");
    // Kept last, since the node being destroyed carries this component.
    Node().Destroy();
}

}  // namespace brindle
