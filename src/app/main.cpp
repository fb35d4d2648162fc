// brindle-shell: the resident game shell.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/ShellOptions.h"
#include "assets/TimerManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SystemClock.h"
#include "platform/log/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/settings/Settings.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void OnSignal(int) { stopRequested = 1; }

brindle::LogLevel ParseLevel(const std::string& name) {
    if (name == "warning") return brindle::LogLevel::Warning;
    if (name == "error") return brindle::LogLevel::Error;
    return brindle::LogLevel::Info;
}

int Run(const brindle::ShellOptions& options) {
    using namespace brindle;
    Settings::SetCurrent(Settings::FromFile(options.settingsFile));
    std::filesystem::create_directories(options.dataDir);

    Engine engine(std::make_unique<SystemClock>());
    engine.App().persistentDataPath = options.dataDir;
    SceneNode* managers = engine.CreateNode("TimerManager");
    managers->KeepAcrossScenes();
    managers->AddComponent<TimerManager>();
    Log::Info("shell: scene ready, data directory " + options.dataDir.string());

    engine.App().targetFrameRate = 30;
    long limit = options.frames.value_or(-1);
    while (!stopRequested && !engine.App().QuitRequested() && limit != 0) {
        engine.RunFrame();
        engine.Idle();
        if (limit > 0) --limit;
    }
    engine.Prefs().Save();
    Log::Info("shell: stopped after " + std::to_string(engine.FrameCount()) + " frames");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace brindle;
    ShellOptions options;
    std::vector<std::string> problems = ShellOptions::Parse(argc, argv, options);
    if (options.help) {
        std::fputs(ShellOptions::Usage().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::puts("brindle-shell " BRINDLE_VERSION);
        return 0;
    }
    if (!problems.empty()) {
        for (const std::string& problem : problems) std::fprintf(stderr, "brindle-shell: %s\n", problem.c_str());
        return 2;
    }
    Log::SetLevel(ParseLevel(options.logLevel));
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    try {
        return Run(options);
    } catch (const SettingsError& e) {
        std::fprintf(stderr, "brindle-shell: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brindle-shell: %s\n", e.what());
        return 1;
    }
}
