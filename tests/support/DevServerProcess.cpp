/*
 * Runs the brindle-devserver program as a child process and talks to it through files and HTTP.
 * Launch builds the command line and spawns the server, then WaitUntilReady polls for the ready
 * file, whose JSON becomes ready_; ports and URLs are looked up there. Journal queries read the
 * file again on each call, while faults and resets are posted to control paths on the HTTP port.
 * pid_ is -1 when there is no child to reap, and Stop relies on that.
 */
#include "DevServerProcess.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "ProgramRun.h"

extern char** environ;

namespace brindle::test {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kStartTimeout = std::chrono::seconds(10);
constexpr auto kStopTimeout = std::chrono::seconds(5);
constexpr auto kPollInterval = std::chrono::milliseconds(10);

std::filesystem::path ServerBinary() { return ProgramRun::Built("tools/devserver/brindle-devserver"); }

// A file that cannot be opened gives an empty string, so a journal not yet written reads as no
// lines.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// libcurl takes a return value other than the number of bytes offered as a failed transfer.
size_t AppendBody(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

}  // namespace

DevServerProcess::DevServerProcess(DevServerOptions options) : options_(std::move(options)) {
    std::filesystem::create_directories(Root());
    Launch({"--http-port", "0", "--https-port", "0"});
}

DevServerProcess::~DevServerProcess() { Stop(); }

void DevServerProcess::Launch(const std::vector<std::string>& portArgs) {
    // A ready file left by an earlier run would end WaitUntilReady at once, with old contents.
    std::filesystem::remove(dir_ / "ready.json");
    std::vector<std::string> args = {ServerBinary().string(), options_.subcommand};
    if (options_.serveRoot) args.insert(args.end(), {"--root", Root().string()});
    args.insert(args.end(), {"--cert-dir", (dir_ / "certs").string(), "--journal", (dir_ / "journal.jsonl").string(),
                             "--ready-file", (dir_ / "ready.json").string()});
    args.insert(args.end(), portArgs.begin(), portArgs.end());
    args.insert(args.end(), options_.extraArgs.begin(), options_.extraArgs.end());

    // argv points into the strings of args, so args must not change from here until the spawn.
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string log = (dir_ / "server.log").string();
    // O_APPEND keeps the output of earlier runs in the log across a Restart.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    int error = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself, and pid_ has no dependable value after a
    // failure.
    if (error != 0) {
        pid_ = -1;
        throw std::runtime_error("cannot start " + args[0] + ": " + std::strerror(error));
    }
    WaitUntilReady();
}

void DevServerProcess::WaitUntilReady() {
    auto deadline = Clock::now() + kStartTimeout;
    std::filesystem::path readyFile = dir_ / "ready.json";
    while (!std::filesystem::exists(readyFile)) {
        int status = 0;
        // WNOHANG checks without blocking. Once this has reaped the child, pid_ is cleared so that
        // Stop does not signal or wait for a process that is gone.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error("brindle-devserver exited before it was ready:\n" + ServerOutput());
        }
        if (Clock::now() > deadline) {
            // The destructor does not run when the constructor throws, so the child has to be
            // stopped here.
            Stop();
            throw std::runtime_error("brindle-devserver not ready after 10 s:\n" + ServerOutput());
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    ready_ = Json::Parse(ReadAll(readyFile)).as_object();
}

std::string DevServerProcess::ServerOutput() const { return ReadAll(dir_ / "server.log"); }

bool DevServerProcess::Stop() {
    if (pid_ < 0) return false;
    kill(pid_, SIGTERM);
    int status = 0;
    auto deadline = Clock::now() + kStopTimeout;
    bool exited = false;
    while (!(exited = waitpid(pid_, &status, WNOHANG) == pid_) && Clock::now() < deadline) {
        std::this_thread::sleep_for(kPollInterval);
    }
    // After 5 s without an exit the child is killed and reaped, which leaves no zombie, and the
    // result is false whatever its status.
    if (!exited) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    return exited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void DevServerProcess::Restart() {
    // The ports are read before Launch, which replaces ready_. A server that reported http 40001
    // is started with --http-port 40001; without an https entry that option is left out.
    std::vector<std::string> ports = {"--http-port", std::to_string(Port("http"))};
    if (ready_.contains("https")) ports.insert(ports.end(), {"--https-port", std::to_string(Port("https"))});
    Stop();
    Launch(ports);
}

int DevServerProcess::Port(std::string_view key) const {
    auto port = Json::GetInt32(ready_, key);
    // HttpsUrl ends here too when the ready file has no https entry.
    if (!port) throw std::runtime_error("the ready file names no " + std::string(key) + " port");
    return *port;
}

void DevServerProcess::WriteFile(const std::filesystem::path& relative, std::string_view content) const {
    // An absolute path as the right-hand side would replace Root() instead of extending it.
    std::filesystem::path path = Root() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string DevServerProcess::HttpUrl(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(Port("http")) + std::string(path);
}

std::string DevServerProcess::HttpsUrl(std::string_view path) const {
    return "https://127.0.0.1:" + std::to_string(Port("https")) + std::string(path);
}

std::vector<JsonObject> DevServerProcess::JournalLines() const { return LinesBesideJournal("journal.jsonl"); }

std::vector<JsonObject> DevServerProcess::LinesBesideJournal(std::string_view fileName) const {
    std::vector<JsonObject> lines;
    std::istringstream journal(ReadAll(dir_ / fileName));
    for (std::string line; std::getline(journal, line);) {
        if (!line.empty()) lines.push_back(Json::Parse(line).as_object());
    }
    return lines;
}

int DevServerProcess::RequestCount(std::string_view path) const {
    int count = 0;
    for (const auto& line : JournalLines()) count += Json::GetString(line, "path") == path ? 1 : 0;
    return count;
}

void DevServerProcess::AddFault(const std::string& rule) const { Control("/__control/fault", rule); }

void DevServerProcess::Reset() const { Control("/__control/reset", ""); }

void DevServerProcess::Control(std::string_view path, const std::string& body) const {
    CURL* curl = curl_easy_init();
    if (!curl) throw std::runtime_error("curl_easy_init failed");
    std::string url = HttpUrl(path);
    std::string answer;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // libcurl keeps only the pointer, so body must outlive the transfer. Setting this option also
    // makes the request a POST, even with the empty body from Reset.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // Cleanup comes before both throws below, so neither leaks the handle; the status has been
    // copied out by then.
    curl_easy_cleanup(curl);
    if (code != CURLE_OK) throw std::runtime_error(url + ": " + curl_easy_strerror(code));
    if (status != 200) throw std::runtime_error(url + " answered " + std::to_string(status) + ": " + answer);
}

}  // namespace brindle::test
