#pragma once

#include <string>

#include "native/NativeManager.h"

namespace brindle {

// Analytics events for the script code, each one log line and one call on the
// Android activity; nothing comes back.
class ApplogManager : public NativeManager<ApplogManager> {
public:
    void ApplogStart();
    void SetUserUniqueID(const std::string& userId);
    void SendRegister(const std::string& registerType);
    void SendPurchase(const std::string& exchangeName, int cost);
    void SendEvent(const std::string& eventName, const std::string& param);

};

}  // namespace brindle
