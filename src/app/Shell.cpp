/*
 * Runs the game from start to exit code: it locks the data directory, attaches the log sinks,
 * fills an engine with display, plug-ins and web backend, builds the scene and then loops over
 * frames. After each frame a probe reads the state, which goes to the terminal view and to the
 * milestones that decide whether the run is done. Signals only set a flag that the loop tests.
 * Whatever ends the loop, Stop then closes the socket, commits the store and destroys the scene
 * while the lock and the sinks are still in place.
 */
#include "app/Shell.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <stdexcept>

#include "app/DataDirectoryLock.h"
#include "app/FrameTimes.h"
#include "app/HeadlessRetry.h"
#include "app/LogFile.h"
#include "app/ShellProbe.h"
#include "app/ShellScene.h"
#include "app/TerminalView.h"
#include "net/ConnManager.h"
#include "platform/audio/AudioDevice.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SystemClock.h"
#include "platform/log/Log.h"
#include "platform/native/NativeControlSocket.h"
#include "platform/native/NativeSimulation.h"
#include "platform/native/SimulatedAdSdk.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/HeadlessDisplay.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/WindowDisplay.h"
#include "platform/settings/Settings.h"
#include "platform/web/CurlWebBackend.h"

namespace brindle {
namespace {

// Zero means no signal has come; otherwise it is the signal's number, so it serves as both the
// stop flag and the reason logged later. This type is one that a handler may portably write.
volatile std::sig_atomic_t stopSignal = 0;

void OnSignal(int signal) { stopSignal = signal; }

// A frame's work must fit in this for 60 frames per second.
constexpr double kFrameBudget = 0.016;
// Long enough for a close handshake on loopback or a near server.
constexpr double kCloseSeconds = 1.0;

// Attaches and detaches a sink for the lifetime of a scope.
class SinkScope {
public:
    // The sink is borrowed, not owned, so it must outlive this object. In Run the sinks exist
    // before their scopes, and reverse destruction detaches each one before its target goes.
    explicit SinkScope(LogSink* sink) : sink_(sink) { Log::AddSink(sink_); }
    ~SinkScope() { Log::RemoveSink(sink_); }
    SinkScope(const SinkScope&) = delete;
    SinkScope& operator=(const SinkScope&) = delete;

private:
    LogSink* sink_;
};

}  // namespace

Shell::Shell(ShellOptions options, Clock::time_point processStart, NativeResponder responder)
    : options_(std::move(options)),
      processStart_(processStart),
      responder_(std::move(responder)),
      view_(std::make_unique<TerminalView>(stdout, isatty(STDOUT_FILENO) != 0)) {}

// Defined here because the header only forward-declares TerminalView, and the unique_ptr needs the
// complete type to delete it.
Shell::~Shell() = default;

void Shell::InstallSignalHandlers() {
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
}

// Measured on the steady clock from the caller's process start, so it includes the time before
// this object existed and ignores changes to the system time.
double Shell::Elapsed() const { return std::chrono::duration<double>(Clock::now() - processStart_).count(); }

int Shell::Run() {
    std::filesystem::create_directories(options_.dataDir);
    // The directory has to exist before it can be locked. As the first of the local objects the
    // lock is released last, after the engine and the log file are gone.
    DataDirectoryLock dataLock(options_.dataDir);
    if (!dataLock.Held()) throw std::runtime_error(dataLock.Refusal());
    LogFile logFile(options_.LogPath());
    ShellProbe probe;
    HeadlessRetry retry;
    // At debug level every line, the script's included, reaches the terminal too.
    Log::SetConsoleEnabled(Log::Level() == LogLevel::Debug);
    SinkScope fileScope(&logFile);
    SinkScope viewScope(view_.get());
    view_->Line("brindle-shell: data " + options_.dataDir.string() + ", log " + options_.LogPath().string());

    Engine engine(std::make_unique<SystemClock>());
    engine.App().persistentDataPath = options_.dataDir;
    // Display, plug-ins and web backend go in before the scene is built, so nothing in Build runs
    // without them.
    AttachDisplay(engine);
    InstallNative(engine);
    InstallWeb(engine, Settings::Current());
    ShellScene::Build(engine, Settings::Current());
    Log::Info("shell: scene ready, data directory " + options_.dataDir.string());

    // With no limit this stays at -1, which never equals 0 and is never counted down. A limit of 3
    // runs down to 0 and ends the loop after the third frame.
    long frames = options_.frames.value_or(-1);
    bool started = false;
    std::string notLoaded;
    // A script that cannot start ends an --until-started run at once.
    auto done = [&] { return options_.untilStarted && (started || !notLoaded.empty()); };
    // `started` latches, so the start is logged once. `notLoaded` is overwritten each time, so the
    // latest state decides the exit code.
    auto milestones = [&](const ShellState& state) {
        if (state.scriptStarted && !started) {
            started = true;
            Log::Info("shell: script started " + std::to_string(static_cast<long>(Elapsed() * 1000)) +
                      " ms after process start");
        }
        notLoaded = state.assemblyError;
    };
    // The script may start between frames (from the game socket's open event);
    // an --until-started run then ends at once rather than a frame later.
    bool startedBetweenFrames = false;
    auto startsBetweenFrames = [&] {
        // The assignment is intended: the value answers Idle and also stays behind to tell the
        // loop why it may have returned. Without --until-started the probe is not read here.
        return startedBetweenFrames = options_.untilStarted && probe.Read().scriptStarted;
    };
    FrameTimes frameTimes, frameCpu;
    while (!stopSignal && !engine.App().QuitRequested() && frames != 0 && !done()) {
        const Clock::time_point frameStart = Clock::now();
        const double cpuStart = FrameTimes::ThreadCpuSeconds();
        engine.RunFrame();
        // `started` is set further down, by milestones, so the frame in which the start is first
        // seen is not measured; the figures begin with the next one.
        if (started) {
            frameTimes.Add(std::chrono::duration<double>(Clock::now() - frameStart).count());
            frameCpu.Add(FrameTimes::ThreadCpuSeconds() - cpuStart);
        }
        ShellState state = probe.Read();
        view_->Show(state, Elapsed());
        if (!options_.window) retry.Frame(state, Elapsed());
        milestones(state);
        if (frames > 0) --frames;
        // Leaves before Idle, so a finished run does not wait for another frame.
        if (done()) break;
        engine.Idle(startsBetweenFrames);
        if (startedBetweenFrames) {
            // The state from before the wait is stale, so it is read again; milestones then sets
            // `started` and the loop condition ends the run.
            state = probe.Read();
            view_->Show(state, Elapsed());
            milestones(state);
        }
    }
    if (stopSignal) Log::Info(std::string("shell: stopping on ") + (stopSignal == SIGINT ? "SIGINT" : "SIGTERM"));
    Stop(engine);
    view_->Line("brindle-shell: stopped after " + std::to_string(engine.FrameCount()) + " frames, store committed");
    if (options_.frameTimes) ReportFrameTimes(frameTimes, frameCpu);
    // Checked after Stop, so the store is committed even when the run counts as failed.
    if (!notLoaded.empty()) {
        view_->Line("brindle-shell: the game script never ran: " + notLoaded);
        return 1;
    }
    return 0;
}

void Shell::AttachDisplay(Engine& engine) {
    engine.App().isHeadless = !options_.window;
    if (options_.window) {
        AudioDevice::UseOutput(AudioOutput::Device);
        SceneRenderer::Attach(engine,
                              std::make_unique<WindowDisplay>("Brindlemoor", options_.screenWidth, options_.screenHeight));
    } else {
        SceneRenderer::Attach(engine, std::make_unique<HeadlessDisplay>(options_.screenWidth, options_.screenHeight));
    }
    Log::Info("shell: screen " + std::to_string(options_.screenWidth) + " x " + std::to_string(options_.screenHeight) +
              (options_.window ? " (window)" : " (headless)"));
}

// The wall time is the figure; the main thread's CPU time in the same frames
// shows how much of a long frame was waiting rather than work.
void Shell::ReportFrameTimes(const FrameTimes& wall, const FrameTimes& cpu) const {
    for (const std::string& line :
         {"frame work after the script started: " + FrameTimes::Line(wall.Summarise(kFrameBudget), kFrameBudget),
          "main thread's CPU time in those frames: " + FrameTimes::Line(cpu.Summarise(kFrameBudget), kFrameBudget)}) {
        Log::Info("shell: " + line);
        view_->Line("brindle-shell: " + line);
    }
}

void Shell::InstallNative(Engine& engine) {
    engine.App().platform = RuntimePlatform::Android;
    // The engine owns the service; the raw pointer is kept because the two services below work on
    // the same simulation, which must therefore be added first. The responder is moved out here,
    // so one Shell serves one Run.
    auto* native = static_cast<NativeSimulation*>(engine.AddService(std::make_unique<NativeSimulation>(
        engine, std::move(responder_), options_.dataDir / "native-journal.jsonl", options_.dataDir / "native-android-id")));
    engine.AddService(std::make_unique<SimulatedAdSdk>(*native, options_.window));
    engine.AddService(std::make_unique<NativeControlSocket>(*native, NativeControlSocket::PathIn(options_.dataDir)));
}

void Shell::InstallWeb(Engine& engine, const Settings& settings) {
    // These three keys are optional in the settings, so each has a fallback here; the stall
    // limit's comes from the backend itself.
    engine.AddService(std::make_unique<CurlWebBackend>(settings.StringOr("CAFile", ""),
                                                       settings.IntOr("WebStallSeconds", CurlWebBackend::kStallSeconds),
                                                       settings.BoolOr("WebHttp2", true)));
}

// The socket closes first so the server sees a clean close; the store is
// committed before and after the scene goes, which may still write to it.
void Shell::Stop(Engine& engine) {
    if (ConnManager* conn = ConnManager::Instance(); conn && conn->IsConnected()) {
        conn->CloseAsync();
        // Frames go on running while the close is under way, with kCloseSeconds as the limit, so a
        // silent server cannot hold up the exit.
        engine.RunUntil([conn] { return !conn->IsConnected(); }, kCloseSeconds);
    }
    engine.Prefs().Save();
    while (!engine.Roots().empty()) engine.DestroyImmediate(engine.Roots().back().get());
    engine.Prefs().Save();
    // The wait comes before the log line below, which states that the store is committed.
    engine.Prefs().WaitForSaved();
    Log::Info("shell: stopped after " + std::to_string(engine.FrameCount()) + " frames, store committed");
}

}  // namespace brindle
