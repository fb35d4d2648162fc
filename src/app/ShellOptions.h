#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace brindle {

// The shell's command line.
struct ShellOptions {
    std::filesystem::path settingsFile;
    std::filesystem::path dataDir;
    // Where the engine log goes; empty means DefaultLogPath().
    std::filesystem::path logFile;
    // Rules that answer the simulated native plug-ins; none when empty.
    std::filesystem::path nativeFile;
    std::optional<long> frames;
    std::optional<std::string> logLevel;
    bool window = false;
    bool untilStarted = false;
    // The screen in pixels, window or headless: a phone's proportions, small
    // enough to draw in software every frame.
    int screenWidth = 540;
    int screenHeight = 960;
    // Print the work time of the frames after the script started, at the end.
    bool frameTimes = false;

    // Fills `options` from `args` (the program name left out). Returns the
    // exit status when the shell ends here: 0 after --help or --version on
    // `out`, 2 after a bad line named on `err`; nullopt to go on.
    static std::optional<int> Parse(const std::vector<std::string>& args, ShellOptions& options, std::ostream& out,
                                    std::ostream& err);
    // $XDG_DATA_HOME/brindlemoor, else ~/.local/share/brindlemoor.
    static std::filesystem::path DefaultDataDir();
    // $XDG_STATE_HOME/brindlemoor/brindle-shell.log, else ~/.local/state/brindlemoor/...
    static std::filesystem::path DefaultLogPath();
    // The data directory as an absolute path: content is written below it
    // and read back through file URLs, which a relative path would break.
    static std::filesystem::path AbsoluteDataDir(const std::filesystem::path& given);
    std::filesystem::path LogPath() const { return logFile.empty() ? DefaultLogPath() : logFile; }
};

}  // namespace brindle
