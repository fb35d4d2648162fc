/*
 * Reads the connection's values from the settings document, with fallbacks for missing ones.
 */
#include "net/ConnSettings.h"

#include "platform/settings/Settings.h"

namespace brindle {

ConnSettings ConnSettings::From(const Settings& settings) {
    ConnSettings values;
    values.localServerHost = settings.StringOr("LocalServerHost", "");
    values.remoteServerHost = settings.StringOr("RemoteServerHost", "");
    const std::int64_t limit = settings.IntOr("WebSocketMaxMessageBytes", values.maxMessageBytes);
    // A negative limit must not get through: the socket casts it to an unsigned size.
    if (limit > 0) values.maxMessageBytes = limit;
    values.caFile = settings.StringOr("CAFile", "");
    return values;
}

}  // namespace brindle
