/*
 * Builds a new client-side TLS context on each call, raising the protocol floor to TLS 1.2 before
 * the trust roots are chosen.
 */
#include "platform/ws/WebSocketTlsContext.h"

namespace brindle {

namespace ssl = boost::asio::ssl;

std::shared_ptr<ssl::context> WebSocketTlsContext::Make(const std::string& caFile) {
    auto context = std::make_shared<ssl::context>(ssl::context::tls_client);
    context->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                         ssl::context::no_sslv3 | ssl::context::no_tlsv1 |
                         ssl::context::no_tlsv1_1);
    context->set_verify_mode(ssl::verify_peer);
    if (caFile.empty()) {
        context->set_default_verify_paths();
    } else {
        // Replaces the system roots rather than adding to them.
        context->load_verify_file(caFile);
    }
    return context;
}

}  // namespace brindle
