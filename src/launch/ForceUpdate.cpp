/*
 * Shows the dialog that ends an outdated launch and runs its waiting panel. Init loads the
 * template, picks the platform's link and wires the buttons. On Android the confirm button starts
 * the package download, whose manager calls OpenWaiting, DownloadComplete and CloseWaiting on this
 * object; elsewhere it opens the link. Nodes are looked up by path at each use and a missing one
 * is skipped, so nothing shows before Init.
 */
#include "launch/ForceUpdate.h"

#include <utility>

#include "assets/TimerManager.h"
#include "hotfix/HotFixManager.h"
#include "launch/ApkInstallerManager.h"
#include "launch/Loading.h"
#include "platform/engine/Engine.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "ui/ChildTools.h"

namespace brindle {

ForceUpdate* ForceUpdate::instance = nullptr;

ForceUpdate::ForceUpdate(std::string downloadPage, std::string storeListing)
    : downloadPageURL(std::move(downloadPage)), storeListingURL(std::move(storeListing)), url(""), timer("") {}

ForceUpdate::~ForceUpdate() {
    // Tween and timer callbacks point at us.
    if (sequence1) sequence1->Kill();
    if (sequence2) sequence2->Kill();
    RemoveTimer();
    if (instance == this) instance = nullptr;
}

void ForceUpdate::Init() {
    instance = this;
    go = Loading::LoadTemplate(TemplatePath, "CanvasTop");
    url = HotFixManager::IOS ? storeListingURL : downloadPageURL;
    if (auto* button = GetChildComponent<Button>("Content/BtnCancel")) button->AddListener([this] { OnCancel(); });
    if (auto* button = GetChildComponent<Button>("Content/BtnConfirm")) button->AddListener([this] { OnConfirm(); });
    if (auto* button = GetChildComponent<Button>("Panel/BtnWebDownload")) {
        button->AddListener([this] { OnWebDownload(); });
    }
    SetActive("Panel", false);
    SetActive("Panel/BtnWebDownload", false);
    PlayStart();
}

void ForceUpdate::OnCancel() {
    // Cancel quits the app, except on Android once a download has ended: the button then reads
    // WebDownloadText and opens the page.
    if (HotFixManager::ANDROID && isDownloadApk) {
        Engine::Current().App().OpenURL(url);
    } else {
        Engine::Current().App().Quit();
    }
}

void ForceUpdate::OnConfirm() {
    if (HotFixManager::ANDROID) {
        if (ApkInstallerManager::Instance()) ApkInstallerManager::Instance()->UpdateAPP();
    } else {
        Engine::Current().App().OpenURL(url);
    }
}

void ForceUpdate::OnWebDownload() { Engine::Current().App().OpenURL(url); }

void ForceUpdate::SetWaitingShow(int index) {
    // Sets all seven images on every call, so a caller need not know which one was visible; an
    // index outside 1 to 7 would hide them all.
    for (int i = 1; i <= 7; ++i) SetActive("Panel/Image" + std::to_string(i), i == index);
}

void ForceUpdate::PlayStart() {
    SetWaitingShow(1);
    if (sequence1) sequence1->Kill(false);
    sequence1 = TweenManager::NewSequence();
    sequence1->SetAutoKill(true);
    for (int image = 2; image <= 6; ++image) {
        // Intervals add up along the sequence: image 2 appears after 0.1 seconds, image 6 after
        // 0.5, and the spinner takes over at 0.6.
        sequence1->AppendInterval(0.1).AppendCallback([this, image] { SetWaitingShow(image); });
    }
    sequence1->AppendInterval(0.1).AppendCallback([this] { StartSpinner(); });
}

void ForceUpdate::StartSpinner() {
    SetWaitingShow(7);
    if (SceneNode* spinner = GetChild("Panel/Image7")) {
        spinner->GetTransform().eulerAngles = {};
        UiLayout::SetWorldRotationZ(*spinner, 0);
    }
    if (sequence2) sequence2->Kill(false);
    sequence2 = TweenManager::NewSequence();
    sequence2->SetLoops(-1);
    for (int step = 1; step <= 8; ++step) {
        // Eight steps of -45 degrees end at -360, which is upright again, so the next loop goes on
        // to -45 without a visible jump.
        float degrees = -45.0f * static_cast<float>(step);
        sequence2->AppendInterval(0.1).AppendCallback([this, degrees] {
            if (SceneNode* spinner = GetChild("Panel/Image7")) spinner->GetTransform().eulerAngles = {0, 0, degrees};
        });
    }
}

void ForceUpdate::RemoveTimer() {
    if (timer.empty()) return;
    if (TimerManager::Instance()) TimerManager::Instance()->Remove(timer);
    timer = "";
}

void ForceUpdate::OpenWaiting(int timeout) {
    // A timer left from an earlier wait would bring up the web button too early in this one.
    RemoveTimer();
    SetActive("Panel", true);
    SetActive("Panel/BtnWebDownload", false);
    // Zero and negative timeouts become 30.
    if (timeout < 1) timeout = 30;
    // Without a timer manager the panel stays open, but no timeout brings up the web button.
    if (!TimerManager::Instance()) return;
    timer = TimerManager::Instance()->Add(
        timeout,
        [this](int remaining) {
            if (remaining > 0) return;
            // This timer has run out, so its id is forgotten and RemoveTimer will not try to
            // remove it later.
            timer = "";
            ShowWebDownload(true);
        },
        timeout, true);
}

void ForceUpdate::CloseWaiting() {
    SetActive("Panel", false);
    SetActive("Panel/BtnWebDownload", false);
    RemoveTimer();
}

void ForceUpdate::DownloadComplete() {
    // Nothing resets this, so the cancel button keeps its new role for the rest of the dialog's
    // life.
    isDownloadApk = true;
    if (auto* text = GetChildComponent<Text>("Content/BtnCancel/Text")) text->SetText(WebDownloadText);
}

void ForceUpdate::ShowWebDownload(bool isShow) { SetActive("Panel/BtnWebDownload", isShow); }

SceneNode* ForceUpdate::GetChild(const std::string& path) const {
    auto* index = go ? go->GetComponent<ChildTools>() : nullptr;
    return index ? index->GetChild(path) : nullptr;
}

void ForceUpdate::SetActive(const std::string& path, bool active) const {
    if (SceneNode* node = GetChild(path)) node->SetActive(active);
}

}  // namespace brindle
