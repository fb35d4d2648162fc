#pragma once

#include <boost/asio/ssl/context.hpp>
#include <memory>
#include <string>

namespace brindle {

// Client TLS settings for wss: peer verification always on, against the
// system roots or, when given, one CA file (tests and private servers).
class WebSocketTlsContext {
public:
    // Throws boost::system::system_error when the CA file cannot be loaded.
    static std::shared_ptr<boost::asio::ssl::context> Make(const std::string& caFile);
};

}  // namespace brindle
