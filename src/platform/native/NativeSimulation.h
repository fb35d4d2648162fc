#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "platform/engine/EngineService.h"
#include "platform/native/AndroidActivity.h"
#include "platform/native/IOSPlugin.h"
#include "platform/native/NativeJournal.h"
#include "platform/native/NativeResponder.h"

namespace brindle {

class Engine;

// The native plug-ins as the desktop shell simulates them: the Android
// activity and the iOS plug-in journal every call and are answered by the
// responder's rules, by the developer's console or by a test. Answers are
// one-string calls on named scene objects, delivered on the main thread when
// the engine pumps its services once their delay has passed, oldest first.
// Simulated SDKs register as endpoints and receive the answers addressed to
// their name instead of the scene.
class NativeSimulation final : public EngineService, public AndroidActivity, public IOSPlugin {
public:
    using Endpoint = std::function<void(const std::string& method, const std::string& text)>;

    // The journal goes to journalFile when given; the simulated Android ID is
    // kept in idFile when given (so it stays the same from run to run).
    NativeSimulation(Engine& engine, NativeResponder responder, const std::filesystem::path& journalFile = {},
                     const std::filesystem::path& idFile = {});

    void Call(const std::string& method, const std::vector<NativeArg>& args) override;
    std::string SecureSettingsString(const std::string& name) override;
    void CallEntry(const std::string& entry, const std::vector<NativeArg>& args) override;
    std::string DeviceIDInKeychain() override;

    // Journals a call and schedules the responder's answers to it; answers how many.
    std::size_t Record(const std::string& plugin, const std::string& method, JsonArray args);
    // An answer `after` seconds from now.
    void Answer(std::string object, std::string method, std::string text, double after = 0);
    void AddEndpoint(const std::string& name, Endpoint endpoint);

    const NativeJournal& Journal() const { return journal_; }
    NativeResponder& Responder() { return responder_; }
    Engine& GetEngine() const { return engine_; }
    std::size_t PendingAnswers() const { return pending_.size(); }

    void Pump() override;
    bool HasActivity() const override { return false; }

private:
    struct Pending {
        std::string object;
        std::string method;
        std::string text;
    };

    double Now() const;
    void Deliver(const Pending& answer);
    static std::string StableAndroidId(const std::filesystem::path& idFile);

    Engine& engine_;
    NativeResponder responder_;
    NativeJournal journal_;
    std::string androidId_;
    double start_;
    // Due time, then order of scheduling.
    std::map<std::pair<double, std::uint64_t>, Pending> pending_;
    std::uint64_t scheduled_ = 0;
    std::map<std::string, Endpoint, std::less<>> endpoints_;
};

}  // namespace brindle
