#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "TempDir.h"
#include "platform/json/Json.h"

namespace brindle::test {

struct DevServerOptions {
    std::string subcommand = "content";
    // Pass --root with a fresh folder (what the content server serves).
    bool serveRoot = true;
    // Appended after the helper's own options, e.g. {"--fault", "/a.txt:drop"}.
    std::vector<std::string> extraArgs;
};

// A brindle-devserver child process for one test: its own root, certificate
// folder, journal and ready file in a TempDir, any free ports. The
// constructor returns once the server listens (or throws with the server's
// output); the destructor stops it, SIGTERM first, SIGKILL if it lingers.
class DevServerProcess {
public:
    explicit DevServerProcess(DevServerOptions options = {});
    ~DevServerProcess();
    DevServerProcess(const DevServerProcess&) = delete;
    DevServerProcess& operator=(const DevServerProcess&) = delete;

    std::filesystem::path Root() const { return dir_ / "root"; }
    // Writes a file below Root(), making its folders.
    void WriteFile(const std::filesystem::path& relative, std::string_view content) const;

    std::string HttpUrl(std::string_view path) const;
    std::string HttpsUrl(std::string_view path) const;
    std::filesystem::path CaFile() const { return dir_ / "certs" / "ca.pem"; }
    // The server's ready document: "http", "https", "ca" and whatever the subcommand adds.
    const JsonObject& ReadyInfo() const { return ready_; }

    std::vector<JsonObject> JournalLines() const;
    // The JSON lines of another file the server keeps beside its journal.
    std::vector<JsonObject> LinesBesideJournal(std::string_view fileName) const;
    int RequestCount(std::string_view path) const;

    // Through the control endpoint; throws std::runtime_error when refused.
    void AddFault(const std::string& rule) const;
    void Reset() const;

    // True when the server exited by itself with status 0 after SIGTERM.
    bool Stop();
    // Starts again on the same ports, root, certificates and journal.
    void Restart();

private:
    void Launch(const std::vector<std::string>& portArgs);
    void WaitUntilReady();
    std::string ServerOutput() const;
    void Control(std::string_view path, const std::string& body) const;
    int Port(std::string_view key) const;

    DevServerOptions options_;
    TempDir dir_;
    pid_t pid_ = -1;
    JsonObject ready_;
};

}  // namespace brindle::test
