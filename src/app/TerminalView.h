#pragma once

#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "app/ShellState.h"
#include "platform/log/Log.h"

namespace brindle {

// The headless run's face: one progress line for the content download, its
// bar and share by bytes where the size list gives them (else by files, as the
// loading screen counts), with the files, the bytes, the speed and the time left
// (redrawn in place on a terminal at most kRedrawSeconds apart, a plain line
// per tenth otherwise), then one line per milestone as it is reached, each with
// the time since the process started. Warning and error lines of the log are
// shown too, each distinct text at most once per kRepeatSeconds, so a server
// that is down shows without flooding the terminal.
class TerminalView : public LogSink {
public:
    static constexpr double kRepeatSeconds = 5;
    static constexpr double kRedrawSeconds = 0.25;

    // `now` gives seconds on any steady scale; the default is the steady clock.
    TerminalView(std::FILE* out, bool isTerminal, std::function<double()> now = {});

    // Shows what changed since the last call; `seconds` since the process started.
    void Show(const ShellState& state, double seconds);
    // A line of its own (the shell's own messages), below any progress line.
    void Line(const std::string& text);

    void Write(LogLevel level, std::string_view text) override;

private:
    void Progress(const ShellState& state, double seconds);
    static std::string ProgressLine(const ShellState& state);
    static std::string BytesText(const ShellState& state);
    static float Done(const ShellState& state);
    void Milestone(const std::string& text, double seconds);
    void EndProgressLine();
    static std::string Bar(float percent);
    static std::string ModeText(const ShellState& state);
    void ShowScript(const ShellState& state, double seconds);
    bool Repeated(const std::string& text);

    std::FILE* out_;
    bool isTerminal_;
    bool progressOpen_ = false;
    std::optional<int> shownTenth_;
    std::string shownLine_;
    std::optional<double> drawnAt_;
    ShellState shown_;
    std::function<double()> now_;
    static constexpr std::size_t kRememberedTexts = 256;
    std::map<std::string, double> lastShown_;
};

}  // namespace brindle
