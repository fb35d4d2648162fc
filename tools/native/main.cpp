// brindle-native: hands a native answer to a running brindle-shell, as the
// plug-in would send it, through the console socket in the shell's data directory.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "platform/json/Json.h"
#include "platform/native/NativeControlClient.h"
#include "platform/native/NativeControlSocket.h"

namespace {

constexpr const char* kUsage =
    "usage: brindle-native send --data-dir DIR --to OBJECT.METHOD [--text TEXT | --stdin] [--after SECONDS]\n"
    "\n"
    "Delivers one answer to the scene object OBJECT of the shell running with data directory DIR,\n"
    "as the native plug-in would: METHOD is called with TEXT (\"\" when neither is given; --stdin\n"
    "reads it whole from standard input) after SECONDS (default 0).\n"
    "  e.g. brindle-native send --data-dir build/demo-data --to APIManager.ReceiveWechatOpenId --text 'A,|split|,B'\n"
    "       brindle-native send --data-dir build/demo-data --to AdSdk.Clicked\n"
    "\n"
    "Exit codes: 0 answered, 1 the shell refused it or is not running, 2 bad options.\n";

int Usage(const std::string& problem) {
    std::fprintf(stderr, "brindle-native: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

// The answer the options name, sent; its reply decides the exit code.
int Send(const brindle::CommandLine& options) {
    using namespace brindle;
    if (!options.Has("data-dir") || !options.Has("to")) return Usage("--data-dir and --to are required");
    if (options.Has("text") && options.Has("stdin")) return Usage("--text and --stdin exclude each other");
    JsonObject answer;
    answer["to"] = *options.Value("to");
    answer["text"] = options.Has("stdin") ? std::string(std::istreambuf_iterator<char>(std::cin), {})
                                          : options.Value("text").value_or("");
    if (auto after = options.Value("after")) {
        try {
            answer["after"] = std::stod(*after);
        } catch (const std::exception&) {
            return Usage("--after must be a number of seconds, not \"" + *after + "\"");
        }
    }
    const std::string reply =
        NativeControlClient::Send(NativeControlSocket::PathIn(*options.Value("data-dir")), Json::Serialize(answer));
    std::puts(reply.c_str());
    return reply == "ok" ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace brindle;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (args.empty() || args[0] != "send") return Usage("the command is send");
    try {
        CommandLine options({args.begin() + 1, args.end()}, {"data-dir", "to", "text", "after"}, {"stdin", "help"});
        if (options.Has("help")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        return Send(options);
    } catch (const UsageError& error) {
        return Usage(error.what());
    } catch (const NativeControlError& error) {
        std::fprintf(stderr, "brindle-native: %s\n", error.what());
        return 1;
    }
}
