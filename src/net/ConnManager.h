#pragma once

#include <functional>
#include <string>

#include "platform/engine/Component.h"

namespace brindle {

// The game-server connection: one WebSocket, numbered and persisted requests,
// receipts, completions and resends.
class ConnManager : public Component {
public:
    enum class AddressType { Local_Pellow_80 = 0, Remote_80 = 1, Remote_40 = 2 };

    static ConnManager* instance;
    static ConnManager* Instance() { return instance; }

    bool IsConnected() const { return isConnected; }
    void Init(std::function<void()> onOpen);
    void CloseAsync();

    bool IsUseSelectAddress = true;
    int addressType = static_cast<int>(AddressType::Remote_40);
    std::string address;

private:
    bool isConnected = false;
};

}  // namespace brindle
