#include "ContentCommand.h"

#include <algorithm>
#include <boost/asio/ssl/context.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

#include "CommandLine.h"
#include "ContentServer.h"
#include "DevCertificates.h"
#include "FaultRules.h"
#include "HttpSession.h"
#include "Listener.h"
#include "ReadyFile.h"
#include "RequestJournal.h"
#include "ServerRuntime.h"

namespace brindle {
namespace beast = boost::beast;
namespace ssl = boost::asio::ssl;
using boost::asio::ip::tcp;

namespace {

constexpr unsigned short kDefaultHttpPort = 8080;
constexpr unsigned short kDefaultHttpsPort = 8443;

std::filesystem::path ExistingRoot(const CommandLine& options) {
    auto root = options.Value("root");
    if (!root) throw UsageError("--root is required");
    std::error_code ec;
    auto canonical = std::filesystem::canonical(*root, ec);
    if (ec || !std::filesystem::is_directory(canonical)) throw UsageError("--root " + *root + " is not a directory");
    return canonical;
}

std::optional<std::filesystem::path> OptionalPath(const CommandLine& options, const std::string& name) {
    auto value = options.Value(name);
    if (!value) return std::nullopt;
    return std::filesystem::absolute(*value);
}

}  // namespace

std::string_view ContentCommand::Help() {
    return "brindle-devserver content --root DIR [options]\n"
           "  Serves DIR as static files on 127.0.0.1 over HTTP, and over HTTPS with --cert-dir;\n"
           "  files carry ETag and Last-Modified and answer one Range (guarded by If-Range).\n"
           "  --http-port N     HTTP port (default 8080, 0 = any free port)\n"
           "  --https-port N    HTTPS port (default 8443, 0 = any free port)\n"
           "  --cert-dir DIR    where ca.pem, server.pem and server-key.pem are made or reused;\n"
           "                    clients trust ca.pem\n"
           "  --ready-file FILE written once listening: {\"http\":port,\"https\":port,\"ca\":path}\n"
           "  --journal FILE    one JSON line per request: method, path, status, bytes, time\n"
           "  --fault RULE      PATH:option:... with fail=N, status=S, times=N, corrupt, drop, norange,\n"
           "                    delay=MS, stall, endless, redirect=http|https\n"
           "                    e.g. --fault \"/a/b.txt:fail=2:status=500\"; may repeat\n"
           "  Control: POST /__control/fault (body: a rule), POST /__control/reset,\n"
           "           GET /__control/journal. Test paths: POST /echo/..., GET /status/<code>, GET /text/<text>.\n";
}

int ContentCommand::Run(const std::vector<std::string>& args) {
    CommandLine options(args, {"root", "http-port", "https-port", "cert-dir", "ready-file", "journal", "fault"},
                        {"help"});
    if (options.Has("help")) {
        std::cout << Help();
        return 0;
    }
    std::filesystem::path root = ExistingRoot(options);
    FaultRules faults;
    for (const auto& rule : options.Values("fault")) {
        try {
            faults.Add(FaultRule::Parse(rule));
        } catch (const FaultRuleError& error) {
            throw UsageError(error.what());
        }
    }
    RequestJournal journal(OptionalPath(options, "journal"));
    ContentServer server(root, faults, journal);

    std::optional<DevCertificates> certificates;
    std::unique_ptr<ssl::context> tls;
    if (auto certDir = options.Value("cert-dir")) {
        certificates = DevCertificates::Ensure(*certDir);
        tls = certificates->ServerContext();
    }

    ServerRuntime runtime(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    Listener http(runtime.Context(), options.Port("http-port", kDefaultHttpPort), [&server](tcp::socket socket) {
        std::make_shared<HttpSession<beast::tcp_stream>>(server, std::move(socket))->Start();
    });
    std::optional<Listener> https;
    if (tls) {
        https.emplace(runtime.Context(), options.Port("https-port", kDefaultHttpsPort),
                      [&server, &tls](tcp::socket socket) {
                          std::make_shared<HttpSession<beast::ssl_stream<beast::tcp_stream>>>(
                              server, std::move(socket), *tls)
                              ->Start();
                      });
    }

    JsonObject ready;
    ready["http"] = http.Port();
    std::string line = "brindle-devserver content: serving " + root.string() + " on http://127.0.0.1:" +
                       std::to_string(http.Port());
    if (https) {
        ready["https"] = https->Port();
        ready["ca"] = certificates->CaFile().string();
        line += " and https://127.0.0.1:" + std::to_string(https->Port()) + " (CA " + certificates->CaFile().string() + ")";
    }
    server.SetPorts(http.Port(), https ? https->Port() : 0);
    http.Start();
    if (https) https->Start();
    if (auto readyFile = OptionalPath(options, "ready-file")) ReadyFile::Write(*readyFile, ready);
    std::cout << line << std::endl;

    runtime.Run();
    std::cout << "brindle-devserver content: stopped" << std::endl;
    return 0;
}

}  // namespace brindle
