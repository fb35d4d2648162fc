#include "GameCommand.h"

#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>

#include "CommandLine.h"
#include "DevCertificates.h"
#include "GameJournal.h"
#include "GameServer.h"
#include "GameSession.h"
#include "Listener.h"
#include "WordGame.h"
#include "ReadyFile.h"
#include "ServerRuntime.h"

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

std::string_view GameCommand::Help() {
    return "brindle-devserver game [options]\n"
           "  The game server on 127.0.0.1: WebSocket at /vuvaroroz/api/v1/websocket over ws, and "
           "over\n"
           "  wss with --cert-dir. Answers each queued request with a receipt {\"seq\":n}, a "
           "response and\n"
           "  a completion {\"seqfinish\":n}; unqueued ones with {\"seq\":0} and a response. "
           "Actions:\n"
           "  login, setting/save, echo, and the word puzzle (cmd \"word\": levels, level, check, "
           "hint;\n"
           "  data has \"user\", \"level\" from 0, \"word\"). A resend (\"isreconnect\":true) of a done seq is not done "
           "again.\n"
           "  --http-port N     ws port (default 10080, 0 = any free port)\n"
           "  --https-port N    wss port (default 10443, 0 = any free port)\n"
           "  --cert-dir DIR    certificates as for the content server; clients trust ca.pem\n"
           "  --ready-file FILE written once listening: "
           "{\"http\",\"https\",\"ws\",\"wss\",\"ca\"}\n"
           "  --journal FILE    one JSON line per request: seq, cmd, action, isreconnect, outcome, "
           "time;\n"
           "                    word progress is kept beside it in word-progress.jsonl\n"
           "  --fault RULE      hold-receipts=N | close-after=N | refuse=MS; may repeat\n"
           "  Control (plain HTTP on either port): POST /__control/fault (body: a rule), POST "
           "/__control/reset.\n";
}

int GameCommand::Run(const std::vector<std::string>& args) {
    CommandLine options(
        args, {"http-port", "https-port", "cert-dir", "ready-file", "journal", "fault"}, {"help"});
    if (options.Has("help")) {
        std::cout << Help();
        return 0;
    }
    std::optional<std::filesystem::path> journalFile;
    if (auto value = options.Value("journal")) journalFile = std::filesystem::absolute(*value);
    GameJournal journal(journalFile);
    // Word progress sits beside the request journal, so a restart with the
    // same journal finds it again.
    std::optional<std::filesystem::path> progressFile;
    if (journalFile) progressFile = journalFile->parent_path() / "word-progress.jsonl";
    WordGame words(progressFile);
    GameServer server(journal, words);
    for (const auto& rule : options.Values("fault")) {
        try {
            server.AddFault(rule);
        } catch (const std::invalid_argument& error) {
            throw UsageError(error.what());
        }
    }
    std::optional<DevCertificates> certificates;
    std::unique_ptr<boost::asio::ssl::context> tls;
    if (auto certDir = options.Value("cert-dir")) {
        certificates = DevCertificates::Ensure(*certDir);
        tls = certificates->ServerContext();
    }

    ServerRuntime runtime(2);
    Listener ws(
        runtime.Context(), options.Port("http-port", kDefaultWsPort),
        [&server](tcp::socket socket) {
            std::make_shared<GameSession<GamePlainStream>>(server, std::move(socket))->Start();
        });
    std::optional<Listener> wss;
    if (tls) {
        wss.emplace(runtime.Context(), options.Port("https-port", kDefaultWssPort),
                    [&server, &tls](tcp::socket socket) {
                        std::make_shared<GameSession<GameTlsStream>>(server, std::move(socket),
                                                                     *tls)
                            ->Start();
                    });
    }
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
    if (auto readyFile = options.Value("ready-file"))
        ReadyFile::Write(std::filesystem::absolute(*readyFile), ready);
    std::cout << line << std::endl;
    runtime.Run();
    std::cout << "brindle-devserver game: stopped" << std::endl;
    return 0;
}

}  // namespace brindle
