#include "app/ShellOptions.h"

#include <cstdlib>

namespace brindle {

std::vector<std::string> ShellOptions::Parse(int argc, char** argv, ShellOptions& options) {
    std::vector<std::string> problems;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::optional<std::string> {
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
        } else if (arg == "--settings") {
            if (auto v = value()) options.settingsFile = *v;
        } else if (arg == "--data-dir") {
            if (auto v = value()) options.dataDir = *v;
        } else if (arg == "--log-level") {
            if (auto v = value()) {
                if (*v != "info" && *v != "warning" && *v != "error") {
                    problems.push_back("--log-level must be info, warning or error, not \"" + *v + "\"");
                }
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
        }
    }
    if (!options.help && !options.version && options.settingsFile.empty()) {
        problems.push_back("--settings FILE is required");
    }
    if (options.dataDir.empty()) options.dataDir = DefaultDataDir();
    return problems;
}

std::string ShellOptions::Usage() {
    return "usage: brindle-shell --settings FILE [options]\n"
           "\n"
           "Runs the Brindlemoor game shell.\n"
           "\n"
           "  --settings FILE     settings document (servers, passphrase, tables)\n"
           "  --data-dir DIR      persistent data directory (default: " +
           DefaultDataDir().string() +
           ")\n"
           "  --frames N          stop after N frames\n"
           "  --log-level LEVEL   info, warning or error (default: info)\n"
           "  --version           print the version and exit\n"
           "  --help              print this help and exit\n"
           "\n"
           "Exit codes: 0 clean, 2 bad settings or options, 1 anything else.\n";
}

std::filesystem::path ShellOptions::DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::filesystem::path(xdg) / "brindlemoor";
    }
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : ".") / ".local" / "share" / "brindlemoor";
}

}  // namespace brindle
