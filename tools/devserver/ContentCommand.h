#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "ServerOptions.h"

namespace brindle {

// `brindle-devserver content`: the content server on HTTP (and HTTPS with
// --cert-dir), serving until a signal.
class ContentCommand {
public:
    // Adds the subcommand and its options to the program's command line.
    explicit ContentCommand(CLI::App& program);

    bool Chosen() const { return command_->parsed(); }
    // Returns the process exit code. Throws UsageError for unusable options.
    int Run() const;

private:
    CLI::App* command_;
    std::string root_;
    ServerOptions server_;
};

}  // namespace brindle
