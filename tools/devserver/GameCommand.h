#pragma once

#include <CLI/CLI.hpp>

#include "ServerOptions.h"

namespace brindle {

// `brindle-devserver game`: the WebSocket game server on ws (and wss with
// --cert-dir), serving until a signal.
class GameCommand {
public:
    // Adds the subcommand and its options to the program's command line.
    explicit GameCommand(CLI::App& program);

    bool Chosen() const { return command_->parsed(); }
    // Returns the process exit code. Throws UsageError for unusable options.
    int Run() const;

private:
    CLI::App* command_;
    ServerOptions server_;
};

}  // namespace brindle
