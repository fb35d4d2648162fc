#pragma once

#include <gtest/gtest.h>

#include <string>

#include "FakeWebBackend.h"
#include "LaunchScreenScene.h"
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
        SetUpLaunchScreenScene(t.engine(), "Brindlemoor-117.apk");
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
