#include <gtest/gtest.h>

#include <cstdlib>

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

}  // namespace
}  // namespace brindle
