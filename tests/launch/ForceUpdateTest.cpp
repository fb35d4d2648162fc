/*
 * Runs the ForceUpdate dialog on a simulated engine: its offer, its waiting panel and the buttons
 * that lead to a download, a web page or quitting. Confirming on Android starts the
 * ApkInstallerManager and opens the panel with a timeout, after which a button to the web page
 * appears. On iOS the same button opens the store page and nothing is downloaded. Cancel quits
 * until a download attempt has ended, and from then on opens the web page. Time passes only
 * through t.RunFor, so the timeouts can be tested just before and just after they expire.
 */
#include <gtest/gtest.h>

#include "LaunchScreenFixture.h"
#include "hotfix/HotFixManager.h"
#include "launch/ApkInstallerManager.h"
#include "launch/ForceUpdate.h"
#include "platform/tween/TweenManager.h"

namespace brindle {
namespace {

class ForceUpdateTest : public test::LaunchScreenFixture {
protected:
    // The platform flags are static and shared by the whole test process. The Android path is the
    // default here; the iOS test flips both flags before Init.
    ForceUpdateTest() {
        TweenManager::Ensure(t.engine());
        HotFixManager::ANDROID = true;
        HotFixManager::IOS = false;
    }
    // Clears the flags so that tests running later in the same process do not inherit a platform.
    ~ForceUpdateTest() override {
        HotFixManager::ANDROID = false;
        HotFixManager::IOS = false;
    }

    int ShownImage() {
        int shown = 0;
        for (int i = 1; i <= 7; ++i) {
            // A second active image turns the result into -1, and it stays there for further ones
            // because -1 counts as true.
            if (Active(dialog.GetChild("Panel/Image" + std::to_string(i)))) shown = shown ? -1 : i;
        }
        return shown;  // -1 when more than one is shown
    }

    void AddInstaller() { t.engine().CreateNode("ApkInstaller")->AddComponent<ApkInstallerManager>(
        "https://127.0.0.1:8443/Downloads/Brindlemoor-117.apk"); }

    // The first address is the download page returned by Url(), the second the store page used on
    // iOS.
    ForceUpdate dialog{"https://127.0.0.1:8443/download", "https://127.0.0.1:8443/store"};
};

TEST_F(ForceUpdateTest, InitShowsTheOfferUnderCanvasTop) {
    // Constructing the dialog does not register it; Init does.
    EXPECT_EQ(ForceUpdate::Instance(), nullptr);
    dialog.Init();
    EXPECT_EQ(ForceUpdate::Instance(), &dialog);
    EXPECT_EQ(t.engine().Find("CanvasTop")->ChildCount(), 1u);
    for (const char* path : {"Content/BtnCancel", "Content/BtnCancel/Text", "Content/BtnConfirm", "Panel",
                             "Panel/BtnWebDownload", "Panel/Image1", "Panel/Image7"}) {
        EXPECT_NE(dialog.GetChild(path), nullptr) << path;
    }
    EXPECT_TRUE(Active(dialog.GetChild("Content")));
    EXPECT_FALSE(Active(dialog.GetChild("Panel")));
    EXPECT_FALSE(Active(dialog.GetChild("Panel/BtnWebDownload")));
    EXPECT_EQ(dialog.Url(), "https://127.0.0.1:8443/download");
}

TEST_F(ForceUpdateTest, WaitingAnimationStepsThroughSixFramesThenSpinsIn45DegreeSteps) {
    dialog.Init();
    std::vector<int> frames{ShownImage()};
    std::vector<float> angles;
    SceneNode* spinner = dialog.GetChild("Panel/Image7");
    // The animation steps every 0.1 s, so samples taken on the steps themselves would depend on
    // rounding. The offset puts each sample midway between two steps.
    t.RunFor(0.05);  // sample between the steps: at 0.15 s, 0.25 s, ... 1.55 s
    for (int step = 1; step <= 15; ++step) {
        t.RunFor(0.1);
        // Sample 1 at 0.15 s sees image 2 and sample 6 at 0.65 s sees image 7, which then stays.
        // That leaves samples 6 to 15, ten angles in all.
        frames.push_back(ShownImage());
        if (frames.back() == 7) angles.push_back(spinner->GetTransform().eulerAngles.z);
    }
    // The angle reaches -360 before it starts over, so the full turn is seen as -360 and not as 0.
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}));
    // Shown at 0.6 s unturned, then -45 every 0.1 s, a full turn at 1.4 s, and round again at 1.5 s.
    EXPECT_EQ(angles, (std::vector<float>{0, -45, -90, -135, -180, -225, -270, -315, -360, -45}));
}

TEST_F(ForceUpdateTest, CancelQuitsBeforeAnyDownloadEnded) {
    dialog.Init();
    // No attempt has been made yet, so cancel still means quit; once a download has ended the same
    // button opens the web page.
    TapNode(dialog.GetChild("Content/BtnCancel"));
    EXPECT_TRUE(t.engine().App().QuitRequested());
}

TEST_F(ForceUpdateTest, SlowDownloadOffersTheWebPageAfterSixtySeconds) {
    AddInstaller();
    dialog.Init();
    TapNode(dialog.GetChild("Content/BtnConfirm"));
    EXPECT_TRUE(Active(dialog.GetChild("Panel")));
    EXPECT_FALSE(Active(dialog.GetChild("Panel/BtnWebDownload")));
    // Samples at 59.5 and 60.5 seconds enclose the timeout of 60 seconds.
    t.RunFor(59.5);
    EXPECT_FALSE(Active(dialog.GetChild("Panel/BtnWebDownload")));
    t.RunFor(1.0);
    EXPECT_TRUE(Active(dialog.GetChild("Panel/BtnWebDownload")));
    TapNode(dialog.GetChild("Panel/BtnWebDownload"));
    EXPECT_EQ(t.engine().App().OpenedUrls(), (std::vector<std::string>{"https://127.0.0.1:8443/download"}));
    // Opening the web page must not abort the package download: its request is still pending.
    EXPECT_TRUE(ApkInstallerManager::Instance()->isUpdate);  // the download goes on
    EXPECT_EQ(web.Pending().size(), 1u);
}

TEST_F(ForceUpdateTest, DownloadEndingBeforeSixtySecondsNeverShowsTheWebButton) {
    AddInstaller();
    dialog.Init();
    TapNode(dialog.GetChild("Content/BtnConfirm"));
    t.RunFor(5);
    // The request has been waiting for 5 seconds, and answering it ends the download well before
    // the timeout.
    ASSERT_TRUE(web.Answer(ApkInstallerManager::Instance()->apkURL, test::FakeWebBackend::Reply::Ok("package")));
    t.RunFor(0.1);
    EXPECT_FALSE(Active(dialog.GetChild("Panel")));
    // Runs past the point where the old timeout would have fired, which shows that closing the
    // panel also stopped its timer.
    t.RunFor(70);
    EXPECT_FALSE(Active(dialog.GetChild("Panel/BtnWebDownload")));
    EXPECT_EQ(TextOf(dialog.GetChild("Content/BtnCancel/Text")), "官网下载");
    // After an attempt, cancel leads to the download page instead of quitting.
    TapNode(dialog.GetChild("Content/BtnCancel"));
    EXPECT_FALSE(t.engine().App().QuitRequested());
    EXPECT_EQ(t.engine().App().OpenedUrls(), (std::vector<std::string>{"https://127.0.0.1:8443/download"}));
}

TEST_F(ForceUpdateTest, ConfirmDuringADownloadOnlyRenewsThePanelTimeout) {
    AddInstaller();
    dialog.Init();
    TapNode(dialog.GetChild("Content/BtnConfirm"));
    t.RunFor(40);
    TapNode(dialog.GetChild("Panel"));  // the panel covers the content: nothing happens
    // Renews the timeout 40 seconds in. At 80 seconds the first timeout would be long over but the
    // renewed one has run only 40; at 101 seconds it has run 61 and the button shows.
    dialog.OpenWaiting(60);
    // The first download is still unanswered, so this call must not start another; the single
    // request counted at the end proves it.
    ApkInstallerManager::Instance()->UpdateAPP();
    t.RunFor(40);
    EXPECT_FALSE(Active(dialog.GetChild("Panel/BtnWebDownload")));
    t.RunFor(21);
    EXPECT_TRUE(Active(dialog.GetChild("Panel/BtnWebDownload")));
    EXPECT_EQ(web.Started().size(), 1u);
}

TEST_F(ForceUpdateTest, OnIosConfirmOpensTheStorePageAndCancelQuits) {
    // Set before Init and the tap, so the dialog acts as on iOS from the start.
    HotFixManager::ANDROID = false;
    HotFixManager::IOS = true;
    AddInstaller();
    dialog.Init();
    TapNode(dialog.GetChild("Content/BtnConfirm"));
    EXPECT_EQ(t.engine().App().OpenedUrls(), (std::vector<std::string>{"https://127.0.0.1:8443/store"}));
    // An installer exists in the scene, so the absence of requests comes from the platform choice
    // and not from a lack of something to call.
    EXPECT_TRUE(web.Started().empty());
    EXPECT_FALSE(Active(dialog.GetChild("Panel")));
    TapNode(dialog.GetChild("Content/BtnCancel"));
    EXPECT_TRUE(t.engine().App().QuitRequested());
}

TEST_F(ForceUpdateTest, OpenWaitingBelowOneSecondWaitsThirty) {
    dialog.Init();
    // A value below 1 is replaced by 30 seconds, which the samples at 29.5 and 30.5 enclose.
    dialog.OpenWaiting(0);
    t.RunFor(29.5);
    EXPECT_FALSE(Active(dialog.GetChild("Panel/BtnWebDownload")));
    t.RunFor(1);
    EXPECT_TRUE(Active(dialog.GetChild("Panel/BtnWebDownload")));
    dialog.CloseWaiting();
    EXPECT_FALSE(Active(dialog.GetChild("Panel")));
    // Closing must leave no timer behind, neither for the animation nor for the timeout.
    EXPECT_TRUE(TimerManager::Instance()->Timers().empty());
}

}  // namespace
}  // namespace brindle
