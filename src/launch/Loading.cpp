/*
 * Drives the loading screen's nodes: a template is instantiated under a named scene object, and
 * the parts of it are then reached by child paths through its ChildTools index. Init has to run
 * first, since it creates the root node, wires the dialog buttons and starts the timer behind the
 * moving dots. Before Init and after OnDestroy the root is null, so the show and percent calls
 * change nothing. The timer's callback holds a raw pointer to the object, so both teardown paths
 * remove the timer.
 */
#include "launch/Loading.h"

#include <cstdio>

#include "assets/TimerManager.h"
#include "hotfix/HotFixManager.h"
#include "launch/GameLaunch.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "ui/ChildTools.h"
#include "ui/UiTemplateLoader.h"

namespace brindle {

namespace {

void OnClick(Button* button, std::function<void()> action) {
    if (button) button->AddListener(std::move(action));
}

}  // namespace

Loading::Loading() : timer("") {}

Loading::~Loading() {
    // The owner may drop the screen without OnDestroy (shutdown): the timer must not outlive us.
    if (!timer.empty() && TimerManager::Instance()) TimerManager::Instance()->Remove(timer);
}

SceneNode* Loading::LoadTemplate(const std::string& templatePath, const std::string& parentName) {
    Engine& engine = Engine::Current();
    SceneNode* parent = engine.Find(parentName);
    // A missing parent is only reported: the template is still instantiated, with a null parent.
    if (!parent) Log::Error("no scene object named " + parentName + " for " + templatePath);
    return UiTemplateLoader::Instantiate(engine, templatePath, UiTemplateLoader::BundleRoot(engine), parent);
}

void Loading::Init() {
    go = LoadTemplate(TemplatePath, "CanvasUI");
    OnClick(GetChildComponent<Button>("Retry/BtnCancel"), [] { Engine::Current().App().Quit(); });
    OnClick(GetChildComponent<Button>("Retry/BtnConfirm"), [this] {
        // Hidden before the download is requested, so that a retry dialog shown again during that
        // call stays visible.
        ShowRetry(false);
        if (GameLaunch::Instance()) GameLaunch::Instance()->ReDownloadServerVersionInfo();
    });
    OnClick(GetChildComponent<Button>("ConnectTips/BtnConfirm"), [this] { ShowConnectTips(false); });
    SetPercent(0);
    SetActive("Loading", false);
    StartLoadingLine();
}

void Loading::StartLoadingLine() {
    if (auto* text = GetChildComponent<Text>("Login")) text->SetText("Loading .");
    loginCounter = 0;
    if (!TimerManager::Instance()) {
        Log::Error("Loading: no timer manager, the loading line stays still");
        return;
    }
    timer = TimerManager::Instance()->Add(
        -1,
        [this](int) {
            if (auto* text = GetChildComponent<Text>("Login")) {
                // Counter values 0, 1 and 2 give one, two and three dots, and 3 starts again at
                // one; the first tick therefore repeats the single dot set above.
                text->SetText("Loading " + std::string(static_cast<std::size_t>(loginCounter % 3 + 1), '.'));
            }
            ++loginCounter;
        },
        1, true);
}

void Loading::ShowLoading() {
    SetActive("Loading", true);
    SetActive("Login", false);
}

void Loading::ShowLogin() { SetActive("Loading", false); }

std::string Loading::PercentText(float value) {
    char digits[32];
    // The value is a fraction, so 1 prints as 100.0; it is not clamped here.
    std::snprintf(digits, sizeof digits, "%.1f", static_cast<double>(value * 100.0f));
    return std::string("LOADING ") + digits + "%";
}

void Loading::SetPercent(float value) {
    if (auto* slider = GetChildComponent<Slider>("Loading")) slider->SetValue(value);
    if (auto* text = GetChildComponent<Text>("Loading/TextPercent")) text->SetText(PercentText(value));
}

void Loading::ShowRetry(bool isShow) { SetActive("Retry", isShow); }

void Loading::ShowConnectTips(bool isShow) { SetActive("ConnectTips", isShow); }

void Loading::OnDestroy() {
    if (!timer.empty()) {
        if (TimerManager::Instance()) TimerManager::Instance()->Remove(timer);
        // Emptying the id keeps the destructor from removing the same timer a second time.
        timer = "";
    }
    if (go) {
        go->Destroy();
        go = nullptr;
    }
}

SceneNode* Loading::GetChild(const std::string& path) const {
    // A root without a ChildTools component gives null for every path, just as a missing root
    // does.
    auto* index = go ? go->GetComponent<ChildTools>() : nullptr;
    return index ? index->GetChild(path) : nullptr;
}

void Loading::SetActive(const std::string& path, bool active) const {
    if (SceneNode* node = GetChild(path)) node->SetActive(active);
}

}  // namespace brindle
