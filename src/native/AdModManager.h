#pragma once

#include <string>

#include "native/MainEntry.h"
#include "platform/engine/Component.h"

namespace brindle {

// The plug-in's own video route: ShowAd asks the Android plug-in to play a
// video, and its events, called here by name, go straight on to the entry
// class under the same names.
class AdModManager : public Component {
public:
    explicit AdModManager(MainEntry callMain) : callMain_(std::move(callMain)) {}

    static AdModManager* instance;
    static AdModManager* Instance() { return instance; }

    void ShowAd();
    void HandleUserEarnedReward(const std::string& text);
    void HandleRewardedAdClosed(const std::string& text);
    void ShowAdSuccess(const std::string& text);
    void ShowAdFail(const std::string& type);
    void AdClicked(const std::string& value);

    bool ReceiveMessage(std::string_view method, std::string_view text) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Forward(const char* method, std::vector<ScriptValue> args = {});

    MainEntry callMain_;
};

}  // namespace brindle
