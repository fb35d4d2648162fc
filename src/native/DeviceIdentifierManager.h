#pragma once

#include <string>

#include "native/NativeManager.h"

namespace brindle {

// Asks the Android plug-in for the advertising identifier (OAID) and the
// IMEI, keeps the last values received and hands them to the script code.
class DeviceIdentifierManager : public NativeManager<DeviceIdentifierManager> {
public:
    using NativeManager::NativeManager;

    void Init();
    void InitDeviceIdentifier();
    void RequestOAID(bool isGetIMEI);
    void ReceiveDeviceIdentifier(const std::string& info);

    bool ReceiveMessage(std::string_view method, std::string_view text) override;

    bool IsInit = false;
    std::string OAIDValue;
    std::string IMEIValue;

};

}  // namespace brindle
