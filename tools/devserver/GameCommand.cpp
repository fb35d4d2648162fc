/*
 * Runs the game subcommand: it builds the journal, word progress and server from the parsed
 * options, opens a ws listener and, given a certificate directory, a wss one, then serves until
 * the runtime stops. Accepted sockets become GameSession objects that share the one GameServer.
 * These objects are locals of Run, so their order matters: the runtime and listeners are declared
 * last and destroyed first, while what their callbacks refer to still exists.
 */
#include "GameCommand.h"

#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>

#include "DevCertificates.h"
#include "GameJournal.h"
#include "GameServer.h"
#include "GameSession.h"
#include "Listener.h"
#include "WordGame.h"
#include "ReadyFile.h"
#include "ServerRuntime.h"
#include "platform/cli/UsageError.h"

namespace brindle {
using boost::asio::ip::tcp;

namespace {

constexpr unsigned short kDefaultWsPort = 10080;
constexpr unsigned short kDefaultWssPort = 10443;
constexpr const char* kPath = "/vuvaroroz/api/v1/websocket";

std::string Url(const char* scheme, unsigned short port) {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port) + kPath;
}

}  // namespace

GameCommand::GameCommand(CLI::App& program)
    : command_(program.add_subcommand("game", "the WebSocket game server (ws/wss) with fault injection")),
      server_(kDefaultWsPort, kDefaultWssPort) {
    server_.AddTo(*command_,
                  {.httpPort = "ws port (0 = any free port)",
                   .httpsPort = "wss port (0 = any free port)",
                   .readyFile = "written once listening: {\"http\",\"https\",\"ws\",\"wss\",\"ca\"}",
                   .journal = "one JSON line per request: seq, cmd, action, isreconnect, outcome, time; word "
                              "progress is kept beside it in word-progress.jsonl",
                   .fault = "hold-receipts=N | drop-answers=N | close-after=N | refuse=MS; may repeat"});
    command_->footer(
        "The game server on 127.0.0.1: WebSocket at /vuvaroroz/api/v1/websocket over ws, and over wss with\n"
        "--cert-dir. Answers each queued request with a receipt {\"seq\":n}, a response and a completion\n"
        "{\"seqfinish\":n}; unqueued ones with {\"seq\":0} and a response. Actions: login, setting/save, echo,\n"
        "and the word puzzle (cmd \"word\": levels, level, check, hint; data has \"level\" from 0, \"word\"), played\n"
        "for the user the connection logged in as (a \"user\" naming another is refused). A resend\n"
        "(\"isreconnect\":true) of a seq done for that user is not done again.\n"
        "Control (plain HTTP on either port): POST /__control/fault (body: a rule), POST /__control/reset.");
}

int GameCommand::Run() const {
    std::optional<std::filesystem::path> journalFile = ServerOptions::Absolute(server_.journal);
    GameJournal journal(journalFile);
    // Word progress sits beside the request journal, so a restart with the
    // same journal finds it again.
    std::optional<std::filesystem::path> progressFile;
    // A journal at /tmp/run/game.jsonl gives /tmp/run/word-progress.jsonl. Without a journal,
    // progressFile stays empty.
    if (journalFile) progressFile = journalFile->parent_path() / "word-progress.jsonl";
    WordGame words(progressFile);
    GameServer server(journal, words);
    // Rules are applied before a port is opened, so a bad one ends the command early as a
    // UsageError. The time of a refuse=MS rule starts counting here, not at the first connection.
    for (const auto& rule : server_.faults) {
        try {
            server.AddFault(rule);
        } catch (const std::invalid_argument& error) {
            throw UsageError(error.what());
        }
    }
    // Both stay empty without a certificate directory, and tls then decides below whether wss is
    // offered. The wss callback holds tls by reference, so it has to be declared before the
    // runtime.
    std::optional<DevCertificates> certificates;
    std::unique_ptr<boost::asio::ssl::context> tls;
    if (server_.certDir) {
        certificates = DevCertificates::Ensure(*server_.certDir);
        tls = certificates->ServerContext();
    }

    ServerRuntime runtime(2);
    Listener ws(
        runtime.Context(), server_.httpPort,
        [&server](tcp::socket socket) {
            // The session keeps itself alive through its pending handlers, so the shared_ptr need
            // not be stored here.
            std::make_shared<GameSession<GamePlainStream>>(server, std::move(socket))->Start();
        });
    std::optional<Listener> wss;
    if (tls) {
        wss.emplace(runtime.Context(), server_.httpsPort,
                    [&server, &tls](tcp::socket socket) {
                        std::make_shared<GameSession<GameTlsStream>>(server, std::move(socket),
                                                                     *tls)
                            ->Start();
                    });
    }
    // Ports are read back from the listeners, not the options, because an option of 0 leaves the
    // choice of port open.
    JsonObject ready{{"http", ws.Port()}, {"ws", Url("ws", ws.Port())}};
    std::string line = "brindle-devserver game: listening on " + Url("ws", ws.Port());
    if (wss) {
        ready["https"] = wss->Port();
        ready["wss"] = Url("wss", wss->Port());
        ready["ca"] = certificates->CaFile().string();
        line += " and " + Url("wss", wss->Port());
    }
    ws.Start();
    if (wss) wss->Start();
    // Written after the Start calls, so that a process waiting for this file finds the ports
    // already being served.
    if (auto readyFile = ServerOptions::Absolute(server_.readyFile)) ReadyFile::Write(*readyFile, ready);
    std::cout << line << std::endl;
    // Blocks for as long as the server runs; the objects above must stay alive until it returns.
    runtime.Run();
    std::cout << "brindle-devserver game: stopped" << std::endl;
    return 0;
}

}  // namespace brindle
