// brindle-native: hands a native answer to a running brindle-shell, as the
// plug-in would send it, through the console socket in the shell's data directory.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/CommandLine.h"
#include "platform/json/Json.h"
#include "platform/native/NativeControlClient.h"
#include "platform/native/NativeControlSocket.h"

namespace {

// The parser writes into these fields through references taken in AddSend, so the object must stay
// in place until Parse has run; Send reads it only afterwards.
struct SendOptions {
    std::string dataDir;
    std::string to;
    std::optional<std::string> text;
    bool fromStdin = false;
    // Stays empty unless --after is given, and Send then leaves "after" out of the JSON instead of
    // writing 0.
    std::optional<double> after;
};

void AddSend(CLI::App& program, SendOptions& o) {
    CLI::App* send = program.add_subcommand("send", "delivers one answer to a scene object of a running shell");
    send->add_option("--data-dir", o.dataDir, "the data directory of the shell")->required()->type_name("DIR");
    send->add_option("--to", o.to, "the object and the method called")->required()->type_name("OBJECT.METHOD");
    CLI::Option* text = send->add_option("--text", o.text, "the text handed to METHOD (default \"\")");
    // Giving --stdin together with --text fails the parse, so Send never has to choose between two
    // texts.
    brindle::CommandLine::Flag(*send, "--stdin", o.fromStdin, "the text read whole from standard input")
        ->excludes(text);
    send->add_option("--after", o.after, "seconds before it is delivered (default 0)")->type_name("SECONDS");
    send->footer(
        "Delivers one answer to the scene object OBJECT of the shell running with data directory DIR, as the\n"
        "native plug-in would.\n"
        "  e.g. brindle-native send --data-dir build/demo-data --to APIManager.ReceiveWechatOpenId --text 'A,|split|,B'\n"
        "       brindle-native send --data-dir build/demo-data --to AdSdk.Clicked");
}

// The answer the options name, sent; its reply decides the exit code.
int Send(const SendOptions& o) {
    using namespace brindle;
    JsonObject answer;
    answer["to"] = o.to;
    // Standard input is read to its end with whitespace kept, so piping in "echo hi" sends "hi"
    // plus a newline. With neither option the text is "".
    answer["text"] = o.fromStdin ? std::string(std::istreambuf_iterator<char>(std::cin), {}) : o.text.value_or("");
    if (o.after) answer["after"] = *o.after;
    // The socket path is derived from the data directory, so --data-dir must be the one the
    // running shell uses.
    const std::string reply = NativeControlClient::Send(NativeControlSocket::PathIn(o.dataDir), Json::Serialize(answer));
    std::puts(reply.c_str());
    // The comparison is exact: a reply other than "ok" has been printed just the same, but yields
    // 1.
    return reply == "ok" ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace brindle;
    CLI::App program("brindle-native: hands a native answer to a running brindle-shell.", "brindle-native");
    CommandLine::Prepare(program, "brindle-native " BRINDLE_VERSION);
    SendOptions options;
    AddSend(program, options);
    // After the subcommands, which would take it on as theirs.
    program.footer("Exit codes: 0 answered, 1 the shell refused it or is not running, 2 bad options.");
    // A status from Parse ends the run before a connection is tried.
    if (auto status = CommandLine::Parse(program, argc, argv)) return *status;
    try {
        return Send(options);
    } catch (const NativeControlError& error) {
        // Shares exit code 1 with a refused answer, but the reason goes to stderr, while a reply
        // goes to stdout.
        std::fprintf(stderr, "brindle-native: %s\n", error.what());
        return 1;
    }
}
