#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "ChildProcess.h"
#include "platform/render/WindowDisplay.h"

namespace brindle {
namespace {

enum Outcome { kOpened = 1, kRefusedAsNoDisplay, kOtherError };

// With no X server behind DISPLAY, SDL would fall back to an off-screen driver
// and the shell would run "in a window" nobody sees: the window refuses instead.
// In a child process, as SDL's video driver is chosen once per process.
TEST(WindowDisplayTest, ADisplayThatDoesNotAnswerIsAnError) {
    test::ChildProcess child([](const test::ChildProcess::Report& report) {
        ::unsetenv("WAYLAND_DISPLAY");
        ::setenv("DISPLAY", ":4917", 1);  // no server
        try {
            WindowDisplay window("Brindlemoor no display", 200, 100);
            report(kOpened);
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            report(what.find("no display") != std::string::npos && what.find(":4917") != std::string::npos
                       ? kRefusedAsNoDisplay
                       : kOtherError);
        }
        test::ChildProcess::IdleUntilKilled();
    });
    EXPECT_EQ(child.NextReport(), kRefusedAsNoDisplay);
    child.Kill();
}

}  // namespace
}  // namespace brindle
