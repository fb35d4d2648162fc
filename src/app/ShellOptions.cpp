#include "app/ShellOptions.h"

#include <cstdlib>
#include <utility>

namespace brindle {
namespace {

bool IsLevel(const std::string& name) {
    return name == "debug" || name == "info" || name == "warning" || name == "error";
}

// An XDG base directory, or `fallback` below $HOME when it is unset or relative
// (the XDG rules say a relative value is to be ignored).
std::filesystem::path XdgDir(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    if (value && std::filesystem::path(value).is_absolute()) return value;
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : ".") / fallback;
}

}  // namespace

std::vector<std::string> ShellOptions::Parse(int argc, char** argv, ShellOptions& options) {
    std::vector<std::string> problems;
    bool headless = false;
    bool settingsGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // "--name=value" is "--name value".
        std::optional<std::string> inlineValue;
        if (auto equals = arg.find('='); arg.starts_with("--") && equals != std::string::npos) {
            inlineValue = arg.substr(equals + 1);
            arg.resize(equals);
        }
        auto value = [&]() -> std::optional<std::string> {
            if (inlineValue) return std::exchange(inlineValue, std::nullopt);
            if (i + 1 >= argc) {
                problems.push_back(arg + " needs a value");
                return std::nullopt;
            }
            return std::string(argv[++i]);
        };
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--headless") {
            headless = true;
        } else if (arg == "--window") {
            options.window = true;
        } else if (arg == "--until-started") {
            options.untilStarted = true;
        } else if (arg == "--settings") {
            settingsGiven = true;
            if (auto v = value()) options.settingsFile = *v;
        } else if (arg == "--data-dir") {
            if (auto v = value()) options.dataDir = *v;
        } else if (arg == "--native") {
            if (auto v = value()) options.nativeFile = *v;
        } else if (arg == "--log-file") {
            if (auto v = value()) options.logFile = *v;
        } else if (arg == "--log-level") {
            if (auto v = value()) {
                if (!IsLevel(*v)) problems.push_back("--log-level must be debug, info, warning or error, not \"" + *v + "\"");
                options.logLevel = *v;
            }
        } else if (arg == "--frames") {
            if (auto v = value()) {
                char* end = nullptr;
                long frames = std::strtol(v->c_str(), &end, 10);
                if (v->empty() || *end != '\0' || frames <= 0) {
                    problems.push_back("--frames must be a positive whole number, not \"" + *v + "\"");
                } else {
                    options.frames = frames;
                }
            }
        } else {
            problems.push_back("unknown option " + arg + " (see --help)");
            inlineValue.reset();
        }
        if (inlineValue) problems.push_back(arg + " takes no value");
    }
    if (headless && options.window) problems.push_back("--headless and --window exclude each other");
    if (!options.help && !options.version && !settingsGiven) {
        problems.push_back("--settings FILE is required");
    }
    options.dataDir = AbsoluteDataDir(options.dataDir.empty() ? DefaultDataDir() : options.dataDir);
    return problems;
}

std::filesystem::path ShellOptions::AbsoluteDataDir(const std::filesystem::path& given) {
    return std::filesystem::absolute(given).lexically_normal();
}

std::string ShellOptions::Usage() {
    return "usage: brindle-shell --settings FILE [options]\n"
           "\n"
           "Runs the Brindlemoor game shell: fetches the server information, brings the content\n"
           "up to date, opens the game-server socket and starts the downloaded game script.\n"
           "\n"
           "  --settings FILE     settings document (servers, passphrase, tables, scene values)\n"
           "  --data-dir DIR      persistent data directory (default: " +
           DefaultDataDir().string() +
           ")\n"
           "  --headless          no window; progress and milestones on the terminal (default)\n"
           "  --window            show the game in a window\n"
           "  --frames N          stop after N frames\n"
           "  --until-started     stop once the game script has started\n"
           "  --native FILE       rules that answer the simulated native plug-ins (see README)\n"
           "  --log-file FILE     engine log, rotated by size (default: " + DefaultLogPath().string() + ")\n"
           "  --log-level LEVEL   debug, info, warning or error (default: the settings' LogLevel, else info);\n"
           "                      debug also shows every log line, the script's included, on the terminal\n"
           "  --version           print the version and exit\n"
           "  --help              print this help and exit\n"
           "\n"
           "Exit codes: 0 clean, 2 bad settings or options, 1 anything else.\n";
}

std::filesystem::path ShellOptions::DefaultDataDir() {
    return XdgDir("XDG_DATA_HOME", ".local/share") / "brindlemoor";
}

std::filesystem::path ShellOptions::DefaultLogPath() {
    return XdgDir("XDG_STATE_HOME", ".local/state") / "brindlemoor" / "brindle-shell.log";
}

}  // namespace brindle
