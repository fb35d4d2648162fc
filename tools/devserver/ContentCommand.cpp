/*
 * Declares the "content" subcommand and runs it: checks the options, builds the server and its
 * listeners, announces the ports and serves until the runtime stops. The CLI library fills the
 * members during parsing, and Run() reads them afterwards. Each accepted socket gets its own
 * session, which is handed the one shared ContentServer. The objects in Run() refer to one
 * another, so their order of declaration is also their order of lifetime.
 */
#include "ContentCommand.h"

#include <algorithm>
#include <boost/asio/ssl/context.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

#include "ContentServer.h"
#include "DevCertificates.h"
#include "FaultRules.h"
#include "HttpSession.h"
#include "Listener.h"
#include "ReadyFile.h"
#include "RequestJournal.h"
#include "ServerRuntime.h"
#include "platform/cli/UsageError.h"

namespace brindle {
namespace beast = boost::beast;
namespace ssl = boost::asio::ssl;
using boost::asio::ip::tcp;

namespace {

constexpr unsigned short kDefaultHttpPort = 8080;
constexpr unsigned short kDefaultHttpsPort = 8443;

// Resolves symbolic links and relative parts once, so serving does not depend on the working
// directory later.
std::filesystem::path ExistingRoot(const std::string& root) {
    std::error_code ec;
    auto canonical = std::filesystem::canonical(root, ec);
    if (ec || !std::filesystem::is_directory(canonical)) throw UsageError("--root " + root + " is not a directory");
    return canonical;
}

}  // namespace

ContentCommand::ContentCommand(CLI::App& program)
    : command_(program.add_subcommand("content", "static content over HTTP/HTTPS with fault injection")),
      server_(kDefaultHttpPort, kDefaultHttpsPort) {
    // The option is bound to root_ by reference and written during parsing, so this object must
    // stay at the same address until then.
    command_->add_option("--root", root_, "the folder served")->required()->type_name("DIR");
    server_.AddTo(*command_,
                  {.httpPort = "HTTP port (0 = any free port)",
                   .httpsPort = "HTTPS port (0 = any free port)",
                   .readyFile = "written once listening: {\"http\":port,\"https\":port,\"ca\":path}",
                   .journal = "one JSON line per request: method, path, status, bytes, time",
                   .fault = "PATH:option:... with fail=N, status=S, times=N, corrupt, drop, norange, delay=MS, "
                            "stall, endless, redirect=http|https, e.g. \"/a/b.txt:fail=2:status=500\"; may repeat"});
    command_->footer(
        "Serves DIR as static files on 127.0.0.1 over HTTP, and over HTTPS with --cert-dir; files carry ETag and\n"
        "Last-Modified and answer one Range (guarded by If-Range).\n"
        "Control: POST /__control/fault (body: a rule), POST /__control/reset, GET /__control/journal.\n"
        "Test paths: POST /echo/..., GET /status/<code>, GET /text/<text>.");
}

int ContentCommand::Run() const {
    std::filesystem::path root = ExistingRoot(root_);
    FaultRules faults;
    for (const auto& rule : server_.faults) {
        try {
            faults.Add(FaultRule::Parse(rule));
        } catch (const FaultRuleError& error) {
            // Rethrown as a usage error, so a bad --fault is reported like any other unusable
            // option.
            throw UsageError(error.what());
        }
    }
    RequestJournal journal(ServerOptions::Absolute(server_.journal));
    // The server keeps references to faults and journal, so both are declared before it and
    // outlive it.
    ContentServer server(root, faults, journal);

    std::optional<DevCertificates> certificates;
    // Stays null without --cert-dir, and that null is what turns HTTPS off below.
    std::unique_ptr<ssl::context> tls;
    if (server_.certDir) {
        certificates = DevCertificates::Ensure(*server_.certDir);
        tls = certificates->ServerContext();
    }

    // hardware_concurrency() may return 0 when unknown, which becomes 1 thread; 16 cores become 4.
    ServerRuntime runtime(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    Listener http(runtime.Context(), server_.httpPort, [&server](tcp::socket socket) {
        std::make_shared<HttpSession<beast::tcp_stream>>(server, std::move(socket))->Start();
    });
    std::optional<Listener> https;
    if (tls) {
        // The handler captures server and tls by reference; both are declared before the runtime
        // and the listeners, so they are destroyed after them.
        https.emplace(runtime.Context(), server_.httpsPort,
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
    // Ports are taken from the listeners, since an option of 0 leaves the choice open. They are
    // set before Start() so that no request can build a redirect from unset ports.
    server.SetPorts(http.Port(), https ? https->Port() : 0);
    http.Start();
    if (https) https->Start();
    // Written only after both listeners have started, because a waiting test takes the file as the
    // sign that it may connect.
    if (auto readyFile = ServerOptions::Absolute(server_.readyFile)) ReadyFile::Write(*readyFile, ready);
    std::cout << line << std::endl;

    runtime.Run();
    std::cout << "brindle-devserver content: stopped" << std::endl;
    return 0;
}

}  // namespace brindle
