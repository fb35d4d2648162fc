// Runs one content update the way the shell does at start (engine on the
// system clock at 30 frames per second, libcurl backend, the updater on its
// scene object) and prints what the benchmark script compares, as JSON:
// the update's wall time, the longest frame interval and the longest frame
// body while it ran, and this process's own peak resident memory at its end.
//
// usage: bench_update_driver --settings FILE --data-dir DIR --report FILE [--path Release]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "hotfix/HotFixManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SystemClock.h"
#include "platform/json/Json.h"
#include "platform/settings/Settings.h"
#include "platform/web/CurlWebBackend.h"

using namespace brindle;
using Wall = std::chrono::steady_clock;

namespace {

double Ms(Wall::duration span) { return std::chrono::duration<double, std::milli>(span).count(); }

// VmHWM of this process in KiB: its peak alone, not that of a parent or a
// child, read after the update so the whole run is in it.
std::int64_t PeakResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:")) return std::stoll(line.substr(6));
    }
    return -1;
}

std::string Option(int argc, char** argv, const std::string& name, const std::string& fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (argv[i] == "--" + name) return argv[i + 1];
    }
    return fallback;
}

}  // namespace

int main(int argc, char** argv) {
    std::string settingsFile = Option(argc, argv, "settings", "");
    std::string dataDir = Option(argc, argv, "data-dir", "");
    std::string reportFile = Option(argc, argv, "report", "");
    if (settingsFile.empty() || dataDir.empty() || reportFile.empty()) {
        std::cerr << "usage: bench_update_driver --settings FILE --data-dir DIR --report FILE [--path Release]\n";
        return 2;
    }
    Settings::SetCurrent(Settings::FromFile(settingsFile));
    Engine engine(std::make_unique<SystemClock>());
    engine.App().persistentDataPath = dataDir;
    engine.App().targetFrameRate = 30;
    engine.AddService(std::make_unique<CurlWebBackend>(Settings::Current().StringOr("CAFile", "")));
    auto* manager = engine.CreateNode("HotFixManager")->AddComponent<HotFixManager>(
        false, 10, HotFixManager::LoadingBar{}, ContentSettings::From(Settings::Current()));
    std::string path = Option(argc, argv, "path", "Release");
    HotFixManager::setURL(HotFixManager::Version, path, path);

    bool done = false;
    Wall::time_point start = Wall::now();
    manager->CheckHotFix([&] { done = true; });
    double longestInterval = 0;
    double longestBody = 0;
    Wall::time_point frameStart = Wall::now();
    std::int64_t frames = 0;
    while (!done) {
        Wall::time_point begin = Wall::now();
        if (frames > 0) longestInterval = std::max(longestInterval, Ms(begin - frameStart));
        frameStart = begin;
        engine.RunFrame();
        longestBody = std::max(longestBody, Ms(Wall::now() - begin));
        ++frames;
        if (Ms(Wall::now() - start) > 600'000) {
            std::cerr << "update did not complete in 10 minutes\n";
            return 1;
        }
        if (!done) engine.Idle();
    }
    JsonObject report;
    report["seconds"] = Ms(Wall::now() - start) / 1000;
    report["frames"] = frames;
    report["longest_frame_ms"] = longestInterval;
    report["longest_frame_body_ms"] = longestBody;
    report["peak_rss_kib"] = PeakResidentKiB();
    // The log lines go to the console as in the shell; the figures to their own file.
    std::ofstream(reportFile) << Json::Serialize(report) << '\n';
    return 0;
}
