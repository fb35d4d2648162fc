#pragma once

#include <functional>
#include <string>

#include "net/ConnHttp.h"
#include "net/ConnScriptHost.h"
#include "net/ConnSettings.h"
#include "net/ConnSocket.h"

namespace brindle {

// What the connection needs of the scene around it, which sits above it and
// cannot be named here, and its values from the settings; app/ gives these
// when it assembles the scene, tests give their own. Every member may be empty.
struct ConnLinks {
    // The send time-outs: `add` arms a repeating timer of `seconds` and
    // answers its id ("" when none could be armed), `remove` disarms one.
    struct Timers {
        std::function<std::string(int seconds, std::function<void()> onTimeout)> add;
        std::function<void(const std::string& id)> remove;
    };

    // Makes the socket for an address; empty: the WebSocket client.
    ConnSocket::Factory socketFactory;
    ConnSettings settings;
    ConnScriptHost scriptHost;
    Timers timers;
    // Shows the boot's "connecting" note after repeated closes.
    std::function<void()> showConnectTips;
    // The node HTTP retries run on; without one a failed attempt is the last.
    ConnHttp::RetryOwner retryOwner;
};

}  // namespace brindle
