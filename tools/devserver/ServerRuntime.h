#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

namespace brindle {

// The one io_context of the process and the threads that run it. Run()
// returns when SIGINT or SIGTERM arrives.
class ServerRuntime {
public:
    explicit ServerRuntime(unsigned threads);

    boost::asio::io_context& Context() { return context_; }
    void Run();

private:
    unsigned threads_;
    boost::asio::io_context context_;
    boost::asio::signal_set signals_;
};

}  // namespace brindle
