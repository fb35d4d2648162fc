#include "ServerRuntime.h"

#include <csignal>
#include <thread>
#include <vector>

namespace brindle {

ServerRuntime::ServerRuntime(unsigned threads)
    : threads_(threads == 0 ? 1 : threads), context_(static_cast<int>(threads_)), signals_(context_, SIGINT, SIGTERM) {
    // A client that hangs up mid-write must cost an error code, not the process.
    std::signal(SIGPIPE, SIG_IGN);
}

void ServerRuntime::Run() {
    signals_.async_wait([this](const boost::system::error_code&, int) { context_.stop(); });
    std::vector<std::jthread> workers;
    for (unsigned i = 1; i < threads_; ++i) workers.emplace_back([this] { context_.run(); });
    context_.run();
}

}  // namespace brindle
