/*
 * Writes an nginx configuration into a temporary directory, forks nginx on it and waits until its
 * loopback port accepts a connection. The constructor tries up to five ports, one Launch for each,
 * and the destructor stops the child. The shared state is pid_, which is negative whenever there
 * is no child left to signal or reap; Launch and Stop both keep it so. The access log is parsed
 * anew on each request for it, and its format in Config must agree with the keys read in
 * AccessLog.
 */
#include "NginxProcess.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/json/Json.h"

namespace brindle::test {
namespace {

using Clock = std::chrono::steady_clock;

std::string ReadAll(const std::filesystem::path& path) {
    // A file that cannot be opened reads as an empty string, so a log that does not exist yet
    // simply has no lines.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

sockaddr_in Loopback(unsigned short port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A port nobody listens on right now (nginx may still lose it to a race; Launch retries).
unsigned short FreePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 lets bind choose the port; getsockname then overwrites the address with that choice,
    // still in network byte order.
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) ::close(fd);
        throw std::runtime_error("no free loopback port");
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

bool Listening(unsigned short port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(port);
    bool open = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) ::close(fd);
    return open;
}

}  // namespace

bool NginxProcess::Installed() { return ::access(kBinary, X_OK) == 0; }

NginxProcess::NginxProcess(NginxOptions options) : options_(std::move(options)) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (Launch(FreePort())) return;
    }
    // The log goes into the message because dir_ is removed with its contents as the exception
    // leaves the constructor. A failed Launch has already reaped its child, so nothing is left
    // running.
    throw std::runtime_error("nginx did not start:\n" + ReadAll(dir_ / "error.log"));
}

NginxProcess::~NginxProcess() { Stop(); }

std::string NginxProcess::Config(unsigned short port) const {
    const std::string dir = dir_.Path().string();
    std::ostringstream conf;
    // Without a daemon or a master process, the pid that fork returned is the server itself, so
    // waiting on pid_ and signalling it reach the right process. The access log holds one JSON
    // object per line: escape=json keeps a quote in a path or Range header from breaking it, and
    // the unquoted values are read back as numbers.
    conf << "daemon off;\nmaster_process off;\nworker_processes 1;\npid " << dir << "/nginx.pid;\n"
         << "error_log " << dir << "/error.log warn;\nevents { worker_connections 256; }\nhttp {\n"
         << "  log_format lines escape=json '{\"path\":\"$uri\",\"status\":$status,\"bytes\":$body_bytes_sent,"
            "\"protocol\":\"$server_protocol\",\"connection\":$connection,\"range\":\"$http_range\"}';\n"
         << "  access_log " << dir << "/access.log lines;\n";
    // Pointing these folders into the temporary directory keeps nginx from using its built-in
    // locations, which the test's user may not be able to write.
    for (const char* temp : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"}) {
        conf << "  " << temp << "_temp_path " << dir << "/" << temp << ";\n";
    }
    conf << "  types { text/plain txt; }\n  default_type application/octet-stream;\n"
         << "  server {\n    listen 127.0.0.1:" << port << " ssl" << (options_.http2 ? " http2" : "") << ";\n"
         << "    ssl_certificate " << (options_.certDir / "server.pem").string() << ";\n"
         << "    ssl_certificate_key " << (options_.certDir / "server-key.pem").string() << ";\n"
         << "    root " << options_.root.string() << ";\n";
    if (!options_.limitRate.empty()) conf << "    limit_rate " << options_.limitRate << ";\n";
    if (!options_.ranges) conf << "    max_ranges 0;\n";
    conf << "  }\n}\n";
    return conf.str();
}

bool NginxProcess::Launch(unsigned short port) {
    const std::filesystem::path conf = dir_ / "nginx.conf";
    // The unnamed stream is closed at the end of this statement, so the configuration is complete
    // on disk before nginx starts.
    std::ofstream(conf) << Config(port);
    // The strings are built before the fork so that the child allocates nothing between fork and
    // exec, where a lock held by another thread would never be released.
    std::string prefix = dir_.Path().string() + "/";
    std::string confText = conf.string();
    std::string errors = (dir_ / "error.log").string();
    pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // The server goes when the test process goes, however it ends.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, the signal would never come; a changed
        // parent id reveals that.
        if (::getppid() != parent) ::_exit(1);
        // The test's own sockets and files stay the test's: a copy here would keep them open.
        ::close_range(3, ~0U, 0);
        ::execl(kBinary, kBinary, "-p", prefix.c_str(), "-c", confText.c_str(), "-e", errors.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
        int status = 0;
        // An early exit ends the attempt at once, including status 127 from a failed exec. The
        // child is reaped here, so pid_ is cleared to keep Stop from signalling an id the system
        // may have given to another process.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        if (Listening(port)) {
            port_ = port;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A child that is alive but not listening after ten seconds must go before the next attempt
    // overwrites pid_.
    Stop();
    return false;
}

void NginxProcess::Stop() {
    if (pid_ < 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    auto deadline = Clock::now() + std::chrono::seconds(5);
    // waitpid returns 0 while the child still runs, so this polls for up to five seconds before
    // SIGKILL. The wait after SIGKILL can block, because that signal cannot be ignored.
    while (::waitpid(pid_, &status, WNOHANG) != pid_) {
        if (Clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
}

std::string NginxProcess::HttpsUrl(std::string_view path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

// nginx logs a request when it has finished with it, so an entry may appear slightly after the
// client has its reply. Missing fields become empty strings or zeros.
std::vector<NginxAccess> NginxProcess::AccessLog() const {
    std::vector<NginxAccess> entries;
    std::istringstream log(ReadAll(dir_ / "access.log"));
    for (std::string line; std::getline(log, line);) {
        if (line.empty()) continue;
        JsonObject object = Json::Parse(line).as_object();
        entries.push_back({Json::GetString(object, "path").value_or(""),
                           Json::GetInt32(object, "status").value_or(0), Json::GetInt64(object, "bytes").value_or(0),
                           Json::GetString(object, "protocol").value_or(""),
                           Json::GetInt64(object, "connection").value_or(0), Json::GetString(object, "range").value_or("")});
    }
    return entries;
}

// The path must equal nginx's $uri, which is decoded and has no query: a request for /a%20b?x=1
// counts under "/a b". Two partial replies of 400 and 600 bytes add up to 1000.
std::int64_t NginxProcess::BytesSent(std::string_view path) const {
    std::int64_t bytes = 0;
    for (const NginxAccess& entry : AccessLog()) bytes += entry.path == path ? entry.bytes : 0;
    return bytes;
}

}  // namespace brindle::test
