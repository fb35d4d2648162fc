#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace brindle {

// The shell's command line.
struct ShellOptions {
    std::filesystem::path settingsFile;
    std::filesystem::path dataDir;
    std::optional<long> frames;
    std::string logLevel = "info";
    bool help = false;
    bool version = false;

    // Fills the options or returns one line per problem.
    static std::vector<std::string> Parse(int argc, char** argv, ShellOptions& options);
    static std::string Usage();
    // $XDG_DATA_HOME/brindlemoor, else ~/.local/share/brindlemoor.
    static std::filesystem::path DefaultDataDir();
};

}  // namespace brindle
