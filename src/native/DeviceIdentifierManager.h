#pragma once

#include <string>

#include "native/MainEntry.h"
#include "platform/engine/Component.h"

namespace brindle {

// Asks the Android plug-in for the advertising identifier (OAID) and the
// IMEI, keeps the last values received and hands them to the script code.
class DeviceIdentifierManager : public Component {
public:
    explicit DeviceIdentifierManager(MainEntry callMain) : callMain_(std::move(callMain)) {}

    static DeviceIdentifierManager* instance;
    static DeviceIdentifierManager* Instance() { return instance; }

    void Init();
    void InitDeviceIdentifier();
    void RequestOAID(bool isGetIMEI);
    void ReceiveDeviceIdentifier(const std::string& info);

    bool ReceiveMessage(std::string_view method, std::string_view text) override;

    bool IsInit = false;
    std::string OAIDValue;
    std::string IMEIValue;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    MainEntry callMain_;
};

}  // namespace brindle
