#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace brindle {

// Analytics events for the script code, each one log line and one call on the
// Android activity; nothing comes back.
class ApplogManager : public Component {
public:
    static ApplogManager* instance;
    static ApplogManager* Instance() { return instance; }

    void ApplogStart();
    void SetUserUniqueID(const std::string& userId);
    void SendRegister(const std::string& registerType);
    void SendPurchase(const std::string& exchangeName, int cost);
    void SendEvent(const std::string& eventName, const std::string& param);

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace brindle
