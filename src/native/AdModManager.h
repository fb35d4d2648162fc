#pragma once

#include <string>

#include "native/NativeManager.h"

namespace brindle {

// The plug-in's own video route: ShowAd asks the Android plug-in to play a
// video, and its events, called here by name, go straight on to the entry
// class under the same names.
class AdModManager : public NativeManager<AdModManager> {
public:
    using NativeManager::NativeManager;

    void ShowAd();
    void HandleUserEarnedReward(const std::string& text);
    void HandleRewardedAdClosed(const std::string& text);
    void ShowAdSuccess(const std::string& text);
    void ShowAdFail(const std::string& type);
    void AdClicked(const std::string& value);

    bool ReceiveMessage(std::string_view method, std::string_view text) override;
};

}  // namespace brindle
