#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "TempDir.h"

#include "platform/audio/AudioDevice.h"
#include "platform/log/LogCapture.h"

namespace brindle {
namespace {

// The device is opened once per process, so this runs in a fresh one.
TEST(AudioDeviceTest, MissingOutputDeviceFallsBackToTheDummyDriverWithOneWarning) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
            LogCapture log;
            AudioDevice::UseOutput(AudioOutput::Device);
            AudioDevice* device = AudioDevice::Get();
            auto warnings = log.StartingWith("audio: no output device (");
            bool ok = device && device->Frequency() == 44100 && device->Channels() == 2 && warnings.size() == 1 &&
                      warnings[0].level == LogLevel::Warning && log.Lines().size() == 1;
            std::_Exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// ALSA without a usable device (here: a configuration naming no PCM at all)
// reports through its own error lines; they reach the debug log, not stderr.
TEST(AudioDeviceTest, AlsaErrorsWhileOpeningGoToTheDebugLogNotTheTerminal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    test::TempDir dir;
    const auto config = dir.Path() / "asound.conf";
    std::ofstream(config) << "# no PCM\n";
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "alsa", 1);
            setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
            Log::SetLevel(LogLevel::Debug);
            LogCapture log;
            AudioDevice::UseOutput(AudioOutput::Device);
            AudioDevice* device = AudioDevice::Get();
            bool fromAlsa = false;
            for (const auto& line : log.StartingWith("audio: ALSA ")) {
                fromAlsa = fromAlsa || (line.level == LogLevel::Debug && line.text.find("default") != std::string::npos);
            }
            const bool ok = device && fromAlsa && log.StartingWith("audio: no output device (").size() == 1;
            std::_Exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), testing::Not(testing::HasSubstr("ALSA lib")));
}

}  // namespace
}  // namespace brindle
