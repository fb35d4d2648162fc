/*
 * Turns the command line into a ShellOptions value and works out the default paths. Parse declares
 * the options on a CLI11 application, bound by reference to the caller's struct, lets
 * CommandLine::Parse fill them in, and then makes the data directory absolute. The defaults follow
 * the XDG variables and appear in the help text as well, so they are computed on each Parse even
 * when an option overrides them.
 */
#include "app/ShellOptions.h"

#include <charconv>
#include <cstdlib>

#include "hotfix/HotFixManager.h"
#include "platform/cli/CommandLine.h"

namespace brindle {
namespace {

// An XDG base directory, or `fallback` below $HOME when it is unset or relative
// (the XDG rules say a relative value is to be ignored).
std::filesystem::path XdgDir(const char* variable, const char* fallback) {
    // getenv answers null for an unset variable, which must be tested before a path is made from
    // it. Without HOME the fallback lies below the working directory: with HOME=/home/user the
    // data default is /home/user/.local/share/brindlemoor, without it ./.local/share/brindlemoor.
    const char* value = std::getenv(variable);
    if (value && std::filesystem::path(value).is_absolute()) return value;
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : ".") / fallback;
}

std::string VersionLine() {
    // BRINDLE_VERSION must be a string literal, since it is joined to its neighbours at compile
    // time.
    return "brindle-shell " BRINDLE_VERSION " (package version " + std::to_string(HotFixManager::Version) + ")";
}

constexpr int kLargestScreenSide = 4096;

// "WxH" in pixels, each side 1 to kLargestScreenSide; nullopt otherwise.
std::optional<std::pair<int, int>> ScreenSize(const std::string& text) {
    // Splits at the first 'x': "540x960" gives 540 and 960. In "1x2x3" the second side is "2x3",
    // which fails because parsing stops before its end. A capital X is not a separator.
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    auto side = [](const char* begin, const char* end) -> std::optional<int> {
        int value = 0;
        auto [stop, ec] = std::from_chars(begin, end, value);
        // from_chars skips no spaces and reports an overflow through ec, so a huge number is
        // refused rather than wrapped. `stop != end` refuses trailing text, and an empty side
        // fails through ec.
        if (ec != std::errc{} || stop != end || value < 1 || value > kLargestScreenSide) return std::nullopt;
        return value;
    };
    auto width = side(text.data(), text.data() + x);
    auto height = side(text.data() + x + 1, text.data() + text.size());
    if (!width || !height) return std::nullopt;
    return std::pair{*width, *height};
}

CLI::Validator ScreenSizeCheck() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            // CLI11 takes an empty string from a validator as acceptance and any other text as the
            // error message.
            if (ScreenSize(text)) return {};
            return "must be WIDTHxHEIGHT in pixels (each 1 to " + std::to_string(kLargestScreenSide) + "), not \"" +
                   text + "\"";
        },
        "");
}

// The shell's options, bound to `options` and the two mode flags.
void AddOptions(CLI::App& shell, ShellOptions& options, bool& headless) {
    // The library keeps references to the bound members, so `options` and `headless` must both
    // outlive the parse.
    shell.add_option("--settings", options.settingsFile, "settings document (servers, passphrase, tables, scene values)")
        ->required()
        ->type_name("FILE");
    shell.add_option("--data-dir", options.dataDir,
                     "persistent data directory (default: " + ShellOptions::DefaultDataDir().string() + ")")
        ->type_name("DIR");
    // The handle is kept so that --headless can exclude it. The mode itself is read from
    // options.window; --headless states the default and is refused beside --window.
    CLI::Option* window = CommandLine::Flag(shell, "--window", options.window, "show the game in a window");
    CommandLine::Flag(shell, "--headless", headless, "no window; progress and milestones on the terminal (default)")
        ->excludes(window);
    shell.add_option("--frames", options.frames, "stop after N frames")
        ->check(CommandLine::PositiveWholeNumber())
        ->type_name("N");
    CommandLine::Flag(shell, "--until-started", options.untilStarted, "stop once the game script has started");
    shell
        .add_option_function<std::string>(
            "--screen",
            [&options](const std::string& text) {
                // Dereferenced without a test because ScreenSizeCheck, attached below, has
                // accepted the text before CLI11 calls this function. Removing that check would
                // make a malformed size undefined behaviour.
                std::tie(options.screenWidth, options.screenHeight) = *ScreenSize(text);
            },
            "screen size in pixels, window or headless (default: 540x960)")
        ->check(ScreenSizeCheck())
        ->type_name("WxH");
    CommandLine::Flag(shell, "--frame-times", options.frameTimes,
                      "at the end, print the work time of the frames after the script started (not the wait "
                      "between frames)");
    shell.add_option("--native", options.nativeFile, "rules that answer the simulated native plug-ins (see README)")
        ->type_name("FILE");
    shell.add_option("--log-file", options.logFile,
                     "engine log, rotated by size (default: " + ShellOptions::DefaultLogPath().string() + ")")
        ->type_name("FILE");
    // No default is bound here, as the fallback depends on the settings document, which is not
    // read at this point.
    shell.add_option("--log-level", options.logLevel,
                     "debug, info, warning or error (default: the settings' LogLevel, else info); debug also "
                     "shows every log line, the script's included, on the terminal")
        ->check(CLI::IsMember({"debug", "info", "warning", "error"}))
        ->type_name("LEVEL");
}

}  // namespace

std::optional<int> ShellOptions::Parse(const std::vector<std::string>& args, ShellOptions& options,
                                       std::ostream& out, std::ostream& err) {
    CLI::App shell(
        "Runs the Brindlemoor game shell: fetches the server information, brings the content up to date, opens "
        "the game-server socket and starts the downloaded game script.",
        "brindle-shell");
    CommandLine::Prepare(shell, VersionLine());
    shell.footer("Exit codes: 0 clean, 2 bad settings or options, 1 anything else.");
    bool headless = false;
    AddOptions(shell, options, headless);
    std::optional<int> status = CommandLine::Parse(shell, args, out, err);
    // Done after parsing, whatever the status, so dataDir is absolute on return in either case.
    // The default is filled in here because the option's help text only mentions it.
    options.dataDir = AbsoluteDataDir(options.dataDir.empty() ? DefaultDataDir() : options.dataDir);
    return status;
}

// An absolute path keeps its meaning if the working directory changes later. Normalising works on
// the text alone and follows no symbolic links: from /srv, "./x/../data" becomes /srv/data.
std::filesystem::path ShellOptions::AbsoluteDataDir(const std::filesystem::path& given) {
    return std::filesystem::absolute(given).lexically_normal();
}

std::filesystem::path ShellOptions::DefaultDataDir() {
    return XdgDir("XDG_DATA_HOME", ".local/share") / "brindlemoor";
}

std::filesystem::path ShellOptions::DefaultLogPath() {
    return XdgDir("XDG_STATE_HOME", ".local/state") / "brindlemoor" / "brindle-shell.log";
}

}  // namespace brindle
