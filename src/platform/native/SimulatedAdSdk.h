#pragma once

#include <deque>
#include <map>
#include <string>

#include "platform/engine/EngineService.h"
#include "platform/native/AdSdk.h"

namespace brindle {

class NativeSimulation;

// The advertising SDK as the desktop shell simulates it. Every call is
// journalled (plugin "adsdk": Init, Load<Kind>, Show<Kind>, Release,
// PlayAgainAnswer) and answered by the responder through the endpoint
// "AdSdk": InitDone ({"success":..,"message":..}, empty for success),
// Loaded, LoadFailed ("code|message"), Cached, and for the ad on show Shown
// (its eCPM figures as text), Clicked, Completed, Skipped, Error (message),
// Rewarded ({"verify":true,"rewardType":1,"info":{"transId":..,"ecpm":..,
// "errorMsg":..}}), PlayAgain (next count) and Closed. A call the responder
// has no rule for gets the defaults: ready at once, loaded after a second,
// and a five-second video that is rewarded and closes; with `window` the
// video is an overlay the player watches, clicks, skips and closes.
class SimulatedAdSdk final : public EngineService, public AdSdk {
public:
    static constexpr const char* Endpoint = "AdSdk";

    explicit SimulatedAdSdk(NativeSimulation& native, bool window = false);

    void Init(const JsonObject& config, std::function<void(bool, const std::string&)> done) override;
    bool IsSdkReady() const override { return ready_; }
    void Load(AdKind kind, const JsonObject& request, AdLoadListener listener) override;
    void Show(AdHandle ad, AdShowListener listener) override;
    void Release(AdHandle ad) override;
    std::string EcpmInfo(AdHandle ad) const override;

    void Pump() override {}
    bool HasActivity() const override { return false; }

private:
    void Receive(const std::string& method, const std::string& text);
    void InitDone(const std::string& text);
    void LoadDone(const std::string& method, const std::string& text);
    void ShowEvent(const std::string& method, const std::string& text);
    void Rewarded(const AdShowListener& listener, const std::string& text);
    void PlayAgain(const AdShowListener& listener, const std::string& text);

    struct PendingLoad {
        AdKind kind;
        AdLoadListener listener;
    };

    void DefaultShow();
    std::string DefaultReward();

    NativeSimulation& native_;
    bool window_;
    bool ready_ = false;
    std::function<void(bool, const std::string&)> initDone_;
    std::deque<PendingLoad> loads_;
    AdLoadListener lastLoaded_;
    std::map<AdHandle, AdKind> live_;
    std::map<AdHandle, AdShowListener> shows_;
    std::map<AdHandle, std::string> ecpm_;
    AdHandle showing_ = 0;
    AdHandle nextHandle_ = 1;
    int defaultRewards_ = 0;
};

}  // namespace brindle
