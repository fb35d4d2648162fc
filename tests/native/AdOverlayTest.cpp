// The simulated SDK's video in a window: the player watches, clicks, skips
// and closes it, and the reward manager sees the events as from a network.

#include <gtest/gtest.h>

#include "AdFixture.h"
#include "platform/engine/SceneNode.h"
#include "platform/render/HeadlessDisplay.h"
#include "platform/render/SceneRenderer.h"
#include "platform/native/AdVideoOverlay.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace brindle::test {
namespace {

// Starts each test with an ad already loaded and its video showing in the overlay.
class AdOverlayTest : public AdFixture {
protected:
    AdOverlayTest() : AdFixture(true) {
        // Only loading is scripted; the later events come from the overlay as time passes and its
        // buttons are pressed.
        Respond(R"({"rules":[{"on":"LoadRewardVideo","answers":[{"to":"AdSdk.Loaded"}]}]})");
        ads->LoadRewardAd();
        t.engine().RunFrames(1);
        ads->ShowRewardAd();
        t.engine().RunFrames(2);
    }

    // Looked up again on each call because the node goes away once the video is closed or skipped.
    // It is null from then on, so Press may only be used while the overlay is up.
    SceneNode* Overlay() { return t.engine().Find(AdVideoOverlay::NodeName); }
    void Press(const char* path) { Overlay()->FindChild(path)->GetComponent<Button>()->Click(); }
};

TEST_F(AdOverlayTest, WatchedToTheEndWithAClickThenClosed) {
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_EQ(Overlay()->FindChild("Countdown/Label")->GetComponent<Text>()->GetText(), "5 秒");
    EXPECT_FALSE(Overlay()->FindChild("Close")->ActiveSelf());
    Press("Video");
    // This runs just past the five-second countdown. The earlier click comes back as the true in
    // ActionOnComplete and as the last flag of the reward, which arrives before the video is
    // closed.
    t.RunFor(5.2);
    EXPECT_EQ(calls, (std::vector<std::string>{"ActionOnAdShow('')", "ActionOnAdClick('')", "ActionOnComplete(true)",
                                               "ActionOnRewarded('sim-1',true,true)"}));
    ASSERT_TRUE(Overlay()->FindChild("Close")->ActiveSelf());
    Press("Close");
    t.engine().RunFrames(2);
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_FALSE(ads->rewardAd);
    EXPECT_EQ(Journaled("Release").size(), 1u);
}

TEST_F(AdOverlayTest, CoversTheScreenAboveEveryCanvas) {
    SceneNode* game = t.engine().CreateNode("CanvasTop");
    // The red image would show in the sampled pixel if this canvas were drawn over the overlay or
    // the video let it through.
    game->AddComponent<Canvas>(100);
    game->AddComponent<Image>()->color = {255, 0, 0, 255};
    SceneRenderer& renderer = SceneRenderer::Attach(t.engine(), std::make_unique<HeadlessDisplay>(540, 960));
    renderer.RenderFrame();
    EXPECT_EQ(renderer.ReadScreen().GetPixel(270, 600), (Color{10, 10, 30, 255})) << "the video is opaque";
}

TEST_F(AdOverlayTest, SkippedVideoEndsWithoutReward) {
    t.RunFor(1.0);
    EXPECT_EQ(Overlay()->FindChild("Countdown/Label")->GetComponent<Text>()->GetText(), "4 秒");
    Press("Skip");
    // Six more seconds outlast the whole video, so a completion or reward still pending after the
    // skip would turn up in `calls`.
    t.RunFor(6.0);
    EXPECT_EQ(calls, (std::vector<std::string>{"ActionOnAdShow('')"}));
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_FALSE(ads->rewardAd);
    EXPECT_EQ(log.Count(LogLevel::Info, "TestAds OnSkippedVideo"), 1);
}

}  // namespace
}  // namespace brindle::test
