/*
 * Turns successive ShellState snapshots into terminal output by comparing each with the one shown
 * before. Show draws the progress line and prints a milestone when a value changes, while Write
 * feeds log lines into the same stream. On a terminal the progress line is left without a newline
 * so that it can be redrawn. Other text therefore goes through Line, which closes an open progress
 * line first.
 */
#include "app/TerminalView.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace brindle {

namespace {

// The clock's starting point is arbitrary, so the value is useful only for differences, which is
// how Repeated uses it.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The dialog's text is laid out in lines; the terminal gets one.
std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// 1.5 MB, 820 kB: a size at a glance.
std::string Size(double bytes) {
    char text[32];
    // Units are powers of 1000, and kB is the smallest: 300 bytes print as "0 kB".
    if (bytes >= 1e9) {
        std::snprintf(text, sizeof text, "%.2f GB", bytes / 1e9);
    } else if (bytes >= 1e6) {
        std::snprintf(text, sizeof text, "%.1f MB", bytes / 1e6);
    } else {
        std::snprintf(text, sizeof text, "%.0f kB", bytes / 1e3);
    }
    return text;
}

// 0:07, 12:30, 1:02:03.
std::string Duration(double seconds) {
    // Rounding up keeps a running countdown from showing 0:00 early: 6.2 seconds become 7 and
    // print as 0:07. A negative estimate counts as zero. For 3723 the parts are 1, 62 % 60 = 2 and
    // 3, giving 1:02:03.
    auto whole = static_cast<long long>(std::ceil(std::max(seconds, 0.0)));
    char text[32];
    if (whole >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    }
    return text;
}

}  // namespace

TerminalView::TerminalView(std::FILE* out, bool isTerminal, std::function<double()> now)
    : out_(out), isTerminal_(isTerminal), now_(now ? std::move(now) : SteadySeconds) {}

std::string TerminalView::Bar(float percent) {
    constexpr int width = 30;
    // The clamp keeps filled within 0..30; a larger value would make width - filled negative and
    // turn it into a huge string length. At 0.5 there are 15 marks and 15 dots.
    int filled = static_cast<int>(std::lround(std::clamp(percent, 0.0f, 1.0f) * width));
    return "[" + std::string(static_cast<std::size_t>(filled), '#') +
           std::string(static_cast<std::size_t>(width - filled), '.') + "]";
}

std::string TerminalView::ModeText(const ShellState& state) {
    if (state.onlineVersion > state.localVersion) {
        return "mode: forced update (version " + std::to_string(state.onlineVersion) + " online, this shell is " +
               std::to_string(state.localVersion) + "; nothing else starts)";
    }
    if (state.onlineVersion < state.localVersion) return "mode: before (this shell is newer than the release)";
    return "mode: release";
}

// Progress is drawn before the "update done" milestone, so the final bar stands above it. The
// shown_ copy is replaced last because all the comparisons, including those in ShowScript, need
// the previous state.
void TerminalView::Show(const ShellState& state, double seconds) {
    if (state.serverInfo && !shown_.serverInfo) {
        Milestone("server info: online version " + std::to_string(state.onlineVersion), seconds);
        Milestone(ModeText(state), seconds);
    }
    // The bar means the content download only between the server's answer and the update's end.
    bool updating = state.serverInfo && !state.updateDone && state.onlineVersion <= state.localVersion;
    // A bar already drawn is drawn once more as the update ends: a quick update
    // can end between two frames of the probe, before the bar was whole.
    bool ending = state.updateDone && !shown_.updateDone && !shownLine_.empty();
    // Nothing to draw until bytes or a first file land: content that is current never moves the bar.
    if ((updating || ending) && state.loadingPercent && (*state.loadingPercent > 0.0f || state.bytesDone > 0)) {
        Progress(state, seconds);
    }
    if (state.updateDone && !shown_.updateDone) {
        if (state.filesDownloaded == 0) {
            Milestone("update done: content is current, nothing downloaded (reusing the files on disk)", seconds);
        } else {
            Milestone("update done: " + std::to_string(state.filesDownloaded) + " file" +
                          (state.filesDownloaded == 1 ? "" : "s") + " downloaded",
                      seconds);
        }
    }
    // Compared by text, so a changed message is printed again. So is the same message after the
    // dialog was closed, because shown_ then holds an empty one.
    if (!state.retryMessage.empty() && state.retryMessage != shown_.retryMessage) {
        Milestone("retry dialog: " + OneLine(state.retryMessage), seconds);
    }
    ShowScript(state, seconds);
    shown_ = state;
}

void TerminalView::ShowScript(const ShellState& state, double seconds) {
    if (state.assemblyLoaded && !shown_.assemblyLoaded) Milestone("assembly loaded", seconds);
    if (!state.assemblyError.empty() && shown_.assemblyError.empty()) {
        Milestone("script assembly not loaded: " + state.assemblyError, seconds);
    }
    // Both directions are reported, so each reconnect that a snapshot catches prints its own pair
    // of lines.
    if (state.socketOpen && !shown_.socketOpen) Milestone("socket open: " + state.socketAddress, seconds);
    if (!state.socketOpen && shown_.socketOpen) Milestone("socket closed, reconnecting", seconds);
    if (state.scriptStarted && !shown_.scriptStarted) Milestone("script started", seconds);
}

std::string TerminalView::BytesText(const ShellState& state) {
    if (state.bytesTotal == 0) return "";
    std::string text = "  " + Size(static_cast<double>(state.bytesDone)) + " of " +
                       Size(static_cast<double>(state.bytesTotal));
    if (state.bytesPerSecond > 0) text += "  " + Size(state.bytesPerSecond) + "/s";
    // An estimate is left out once all bytes are there, even if files are still being written.
    if (state.secondsLeft && state.bytesDone < state.bytesTotal) text += "  ETA " + Duration(*state.secondsLeft);
    return text;
}

float TerminalView::Done(const ShellState& state) {
    // Dereferenced without a test: Show calls Progress only when loadingPercent has a value, and
    // any new caller has to ensure the same.
    const float files = *state.loadingPercent;
    if (state.bytesTotal == 0) return files;
    // With 40 of 40 MB on disk but the files at 0.8, the share is held at 0.999 and prints as
    // 99.9%. Once the files reach 1 the result is 1, whatever the byte count says.
    const double bytes = static_cast<double>(state.bytesDone) / static_cast<double>(state.bytesTotal);
    // Whole only with the files: the last bytes arrive before the last files are written.
    return files < 1.0f ? static_cast<float>(std::min(bytes, 0.999)) : 1.0f;
}

std::string TerminalView::ProgressLine(const ShellState& state) {
    int files = state.filesDownloaded;
    std::string files_text = files > 0 ? "  " + std::to_string(files) + " file" + (files == 1 ? "" : "s") : "";
    char number[16];
    // The fixed width of five keeps the text after the number from shifting as it grows from 7.5
    // to 100.0.
    std::snprintf(number, sizeof number, "%5.1f%%", static_cast<double>(Done(state) * 100.0f));
    return "content " + Bar(Done(state)) + " " + number + files_text + BytesText(state);
}

void TerminalView::Progress(const ShellState& state, double seconds) {
    std::string line = ProgressLine(state);
    if (line == shownLine_) return;
    float percent = Done(state);
    if (isTerminal_) {
        // The last step is always drawn; the others at most kRedrawSeconds apart.
        if (percent < 1.0f && drawnAt_ && seconds - *drawnAt_ < kRedrawSeconds) return;
        // Time and line are stored only when something is drawn. A line skipped by the time limit
        // is thus not taken for shown, and the next call can draw it.
        drawnAt_ = seconds;
        shownLine_ = line;
        // Carriage return and clear-to-end redraw the one line in place.
        std::fprintf(out_, "\r%s\x1b[K", line.c_str());
        progressOpen_ = true;
    } else {
        // Rounded down, so 0.37 belongs to tenth 3 and 0.999 to tenth 9; tenth 10 appears only for
        // a complete download.
        int tenth = static_cast<int>(std::floor(std::clamp(percent, 0.0f, 1.0f) * 10.0f));
        if (shownTenth_ == tenth) return;
        shownTenth_ = tenth;
        shownLine_ = line;
        std::fprintf(out_, "%s\n", line.c_str());
    }
    std::fflush(out_);
}

void TerminalView::EndProgressLine() {
    // Only the terminal branch of Progress leaves a line open, so plain output gets no blank lines
    // from here.
    if (!progressOpen_) return;
    std::fputc('\n', out_);
    progressOpen_ = false;
}

void TerminalView::Milestone(const std::string& text, double seconds) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "[%6.3f s] ", seconds);
    Line(stamp + text);
}

void TerminalView::Line(const std::string& text) {
    EndProgressLine();
    std::fprintf(out_, "%s\n", text.c_str());
    std::fflush(out_);
}

void TerminalView::Write(LogLevel level, std::string_view text) {
    if (level == LogLevel::Info) return;
    std::string line = std::string(level == LogLevel::Error ? "error: " : "warning: ") + std::string(text);
    // The prefix is part of the compared text, so the same words as a warning and as an error are
    // limited separately.
    if (Repeated(line)) return;
    Line(line);
}

bool TerminalView::Repeated(const std::string& text) {
    double now = now_();
    // Texts that carry changing values must not grow the map without end.
    if (lastShown_.size() > kRememberedTexts) {
        // Dropping these entries changes no output, since a text this old would be shown again
        // anyway. Recent ones stay, so the map can exceed the limit for a while.
        std::erase_if(lastShown_, [now](const auto& entry) { return now - entry.second >= kRepeatSeconds; });
    }
    auto [it, added] = lastShown_.try_emplace(text, now);
    if (added) return false;
    // A suppressed repeat does not renew the time. A text arriving every second from 0 on is shown
    // at 0, 5 and 10, not silenced for good.
    if (now - it->second < kRepeatSeconds) return true;
    it->second = now;
    return false;
}

}  // namespace brindle
