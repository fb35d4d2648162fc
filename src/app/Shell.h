#pragma once

#include <chrono>
#include <memory>

#include "app/ShellOptions.h"
#include "platform/native/NativeResponder.h"

namespace brindle {

class Settings;

class Engine;
class TerminalView;

// One run of the shell: logs to a file, builds the scene, runs frames at the
// boot's rate until a stop is asked for (the application's quit, SIGINT or
// SIGTERM, the frame limit, or the script's start with --until-started), then
// closes the socket, commits the key-value store and takes the scene down.
class FrameTimes;

class Shell {
public:
    using Clock = std::chrono::steady_clock;

    Shell(ShellOptions options, Clock::time_point processStart, NativeResponder responder = {});
    ~Shell();

    // The exit code: 0 after a clean stop, 1 when the run failed (also when
    // the script assembly could not be loaded, so the game script never ran).
    int Run();

    // Safe from a signal handler: the frame loop stops at the end of its frame.
    static void InstallSignalHandlers();

private:
    void RunFrames(Engine& engine);
    // A window or the headless display, of the options' screen size.
    void AttachDisplay(Engine& engine);
    void ReportFrameTimes(const FrameTimes& wall, const FrameTimes& cpu) const;
    // The desktop shell runs as the Android platform with simulated plug-ins.
    void InstallNative(Engine& engine);
    // Web requests with the settings' trusted roots and stall limit.
    static void InstallWeb(Engine& engine, const Settings& settings);
    void Stop(Engine& engine);
    double Elapsed() const;

    ShellOptions options_;
    Clock::time_point processStart_;
    NativeResponder responder_;
    std::unique_ptr<TerminalView> view_;
};

}  // namespace brindle
