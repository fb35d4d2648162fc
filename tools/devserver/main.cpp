// brindle-devserver: the local servers behind the demo and the integration
// tests. Each subcommand is one server; they share the listener, runtime,
// certificates and command-line handling of this folder.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "ContentCommand.h"
#include "GameCommand.h"

namespace {

void PrintUsage(std::ostream& out) {
    out << "usage: brindle-devserver <command> [options]\n"
           "commands:\n"
           "  content   static content over HTTP/HTTPS with fault injection\n"
           "  game      the WebSocket game server (ws/wss) with fault injection\n"
           "run \"brindle-devserver <command> --help\" for its options, \"brindle-devserver --version\" for the version\n\n"
        << brindle::ContentCommand::Help() << "\n"
        << brindle::GameCommand::Help();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        PrintUsage(args.empty() ? std::cerr : std::cout);
        return args.empty() ? 2 : 0;
    }
    if (args[0] == "--version") {
        std::cout << "brindle-devserver " BRINDLE_VERSION "\n";
        return 0;
    }
    std::string command = args[0];
    args.erase(args.begin());
    try {
        if (command == "content") return brindle::ContentCommand::Run(args);
        if (command == "game") return brindle::GameCommand::Run(args);
        std::cerr << "brindle-devserver: unknown command \"" << command << "\"\n";
        PrintUsage(std::cerr);
        return 2;
    } catch (const brindle::UsageError& error) {
        std::cerr << "brindle-devserver " << command << ": " << error.what() << "\n";
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "brindle-devserver " << command << ": " << error.what() << "\n";
        return 1;
    }
}
