/*
 * Sets up reward-ad tests on a simulated SDK. The constructor installs the settings and the
 * cipher, adds the SDK to the engine and builds a RewardAdManager whose callbacks append to
 * `calls`. A test scripts the SDK's answers as JSON rules, loads or shows an ad, runs frames and
 * compares the recorded calls in order.
 */
#pragma once

#include "NativeFixture.h"
#include "native/RewardAdManager.h"
#include "platform/native/SimulatedAdSdk.h"
#include "platform/settings/Settings.h"
#include "crypto/AES256.h"

namespace brindle::test {

inline constexpr const char* kAdKeyText = "adTestKey#2024";

// The advertising values of a settings file, and the passphrase the sealed
// check value is made with (the cipher reads it on first use).
inline Settings AdTestSettings() {
    JsonObject document;
    document["KeyText"] = kAdKeyText;
    document["adAppId"] = "5001234";
    document["adAppName"] = "Brindlemoor test";
    document["adLogTag"] = "TestAds ";
    document["adRewardPlacementId"] = "fallback-reward";
    document["adPlacementIds"] = JsonObject{{"fullScreenVideo", "fs-1"}, {"splash", "splash-1"},
                                            {"banner", "banner-1"}, {"feed", "feed-1"}, {"drawFeed", "draw-1"}};
    document["adUserSegment"] =
        JsonObject{{"channel", "ch"}, {"subChannel", "sub"}, {"userId", "seg-user"}, {"userValueGroup", "grp"}};
    document["MediationLocalConfig"] = JsonObject{{"cypher", 2}, {"message", "enciphered-mediation-config"}};
    document["rewardCheckInfix"] = "k3y";
    document["rewardCheckSuffix"] = "zz";
    return Settings(std::move(document));
}

// The simulated SDK beside the simulated plug-ins, and the reward manager on it.
class AdFixture : public NativeFixture {
protected:
    // With `window` the SDK plays its videos in an overlay.
    explicit AdFixture(bool window = false) {
        // This has to come before the manager is added, because its AdSettings are read from
        // Settings::Current().
        Settings::SetCurrent(AdTestSettings());
        AES256::Install(AdTestSettings());
        // The unique_ptr hands the SDK to the engine, so `sdk` is a borrowed pointer that must not
        // be deleted here.
        sdk = static_cast<SimulatedAdSdk*>(t.engine().AddService(std::make_unique<SimulatedAdSdk>(*native, window)));
        ads = Add<RewardAdManager>("RewardAdManager", sdk, AdSettings::From(Settings::Current()));
        ads->ActionOnAdShow = [this](const std::string& id) { calls.push_back("ActionOnAdShow('" + id + "')"); };
        ads->ActionOnAdClick = [this](const std::string& id) { calls.push_back("ActionOnAdClick('" + id + "')"); };
        ads->ActionOnComplete = [this](bool clicked) {
            calls.push_back(std::string("ActionOnComplete(") + (clicked ? "true" : "false") + ")");
        };
        // The amount goes to rewardValues, so tests can compare it as a number; the strings in
        // `calls` leave it out.
        ads->ActionOnRewarded = [this](const std::string& id, double value, bool verified, bool clicked) {
            rewardValues.push_back(value);
            calls.push_back("ActionOnRewarded('" + id + "'," + (verified ? "true" : "false") + "," +
                            (clicked ? "true" : "false") + ")");
        };
    }

    void Respond(const std::string& document) {
        native->Responder() = NativeResponder::FromDocument(Json::Parse(document));
    }

    // A reward video that the responder loads at once, and shows with these answers.
    void LoadedWithShow(const std::string& showAnswers) {
        // The answers are spliced in as raw JSON, so showAnswers must be a complete array,
        // brackets included.
        Respond(R"({"rules":[{"on":"LoadRewardVideo","answers":[{"to":"AdSdk.Loaded"}]},
                             {"on":"ShowRewardVideo","answers":)" + showAnswers + "}]}");
        ads->LoadRewardAd();
        // The frame gives the Loaded answer a chance to arrive before the test shows the ad.
        t.engine().RunFrames(1);
    }

    // Builds one answer whose text is itself a JSON document, serialized as a string so that its
    // quotes are escaped. `info` is inserted raw and must be valid JSON: with {} and the defaults,
    // the inner text is {"verify":true,"rewardType":1,"info":{}}.
    static std::string Rewarded(const std::string& info, bool verify = true, double after = 0) {
        return R"({"to":"AdSdk.Rewarded","after":)" + std::to_string(after) + R"(,"text":)" +
               Json::Serialize(JsonValue(std::string(R"({"verify":)") + (verify ? "true" : "false") +
                                         R"(,"rewardType":1,"info":)" + info + "}")) +
               "}";
    }

    SimulatedAdSdk* sdk = nullptr;
    RewardAdManager* ads = nullptr;
    std::vector<double> rewardValues;
};

}  // namespace brindle::test
