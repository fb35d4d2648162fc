// brindle-devserver: the local servers behind the demo and the integration
// tests. Each subcommand is one server; they share the listener, runtime,
// certificates and server options of this folder.
#include <exception>
#include <iostream>

#include "ContentCommand.h"
#include "GameCommand.h"
#include "platform/cli/CommandLine.h"
#include "platform/cli/UsageError.h"

int main(int argc, char** argv) {
    using namespace brindle;
    CLI::App program("brindle-devserver: the local content and game servers of the demo and the tests.",
                     "brindle-devserver");
    CommandLine::Prepare(program, "brindle-devserver " BRINDLE_VERSION);
    ContentCommand content(program);
    GameCommand game(program);
    // After the subcommands, which would take it on as theirs.
    program.footer("Run \"brindle-devserver COMMAND --help\" for a command's options.");
    if (auto status = CommandLine::Parse(program, argc, argv)) return *status;
    try {
        return content.Chosen() ? content.Run() : game.Run();
    } catch (const UsageError& error) {
        return CommandLine::Refuse(program, error.what(), std::cerr);
    } catch (const std::exception& error) {
        std::cerr << CommandLine::Name(program) << ": " << error.what() << "\n";
        return 1;
    }
}
