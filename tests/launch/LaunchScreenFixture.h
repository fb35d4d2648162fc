#pragma once

#include <gtest/gtest.h>

#include <string>

#include "FakeWebBackend.h"
#include "TestEngine.h"
#include "assets/TimerManager.h"
#include "platform/engine/SceneNode.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEventSystem.h"
#include "platform/ui/UiLayout.h"

namespace brindle::test {

// A scene with the two canvases and the timer manager the launch screens
// expect, a fake web backend, and a pointer to click with on a 1080x1920 screen.
class LaunchScreenFixture : public ::testing::Test {
protected:
    static constexpr float kWidth = 1080, kHeight = 1920;

    LaunchScreenFixture() {
        JsonObject settings;
        settings["DownloadPageURL"] = "https://127.0.0.1:8443/download";
        settings["StoreListingURL"] = "https://127.0.0.1:8443/store";
        settings["apkURL"] = "https://127.0.0.1:8443/Downloads/Brindlemoor-117.apk";
        settings["ContentBaseURL"] = "https://127.0.0.1:8443";
        Settings::SetCurrent(Settings(std::move(settings)));
        Canvas::CreateRoot(t.engine(), "CanvasUI", 0);
        Canvas::CreateRoot(t.engine(), "CanvasTop", 100);
        t.engine().CreateNode("TimerManager")->AddComponent<TimerManager>();
    }

    // Taps the middle of the node as the player would: hit-tested from the top.
    void TapNode(SceneNode* node) {
        ASSERT_NE(node, nullptr);
        auto rect = UiLayout::ScreenRect(*node, kWidth, kHeight);
        ASSERT_TRUE(rect.has_value());
        pointer.Tap({rect->x + rect->width / 2, rect->y + rect->height / 2});
    }

    static std::string TextOf(SceneNode* node) {
        auto* text = node ? node->GetComponent<Text>() : nullptr;
        return text ? text->GetText() : "<no text>";
    }

    static bool Active(SceneNode* node) { return node && node->ActiveSelf(); }

    TestEngine t;
    FakeWebBackend& web = FakeWebBackend::Install();
    UiEventSystem pointer{t.engine(), kWidth, kHeight};
};

}  // namespace brindle::test
