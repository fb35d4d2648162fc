#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "TempDir.h"
#include "platform/render/SdlLibraries.h"
#include "platform/render/Texture2D.h"
#include "ui/ScreenShotWriter.h"

namespace brindle {
namespace {

std::shared_ptr<const Texture2D> Picture() { return std::make_shared<Texture2D>(64, 32, TextureFormat::RGB24); }

template <typename Done>
bool WaitFor(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The shell starts SDL on its main thread before any shot; started first on
// the worker instead, SDL would keep that thread's state past its end.
class ScreenShotWriterTest : public ::testing::Test {
protected:
    void SetUp() override { SdlLibraries::Init(); }
};

// A main thread that polls the later shot first (a slow frame can let both
// finish between two polls) still gets the results in the order asked.
TEST_F(ScreenShotWriterTest, ALaterJobWaitsForTheEarlierOnesResultToBeTaken) {
    test::TempDir dir;
    ScreenShotWriter writer;
    const std::uint64_t first = writer.Submit(Picture(), (dir / "first.jpg").string());
    const std::uint64_t second = writer.Submit(Picture(), (dir / "second.jpg").string());
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(dir / "second.jpg"); }));
    // The worker hands a result over right after renaming its file.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(writer.Take(second)) << "reported before the shot asked first";
    std::optional<ScreenShotWriter::Result> result;
    ASSERT_TRUE(WaitFor([&] { return (result = writer.Take(first)).has_value(); }));
    EXPECT_EQ(result->job, first);
    EXPECT_FALSE(result->failure);
    ASSERT_TRUE(WaitFor([&] { return (result = writer.Take(second)).has_value(); }));
    EXPECT_EQ(result->job, second);
}

// A stopped shot never takes its result; the shots after it must not wait
// for it, whether it gave up before or after its file was done.
TEST_F(ScreenShotWriterTest, AJobGivenUpHoldsNoLaterOneBack) {
    test::TempDir dir;
    ScreenShotWriter writer;
    const std::uint64_t first = writer.Submit(Picture(), (dir / "first.jpg").string());
    const std::uint64_t second = writer.Submit(Picture(), (dir / "second.jpg").string());
    const std::uint64_t third = writer.Submit(Picture(), (dir / "third.jpg").string());
    writer.GiveUp(first);
    std::optional<ScreenShotWriter::Result> result;
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(dir / "third.jpg"); }));
    writer.GiveUp(second);
    ASSERT_TRUE(WaitFor([&] { return (result = writer.Take(third)).has_value(); }));
    EXPECT_EQ(result->job, third);
    EXPECT_FALSE(writer.Take(first));
    EXPECT_FALSE(writer.Take(second));
}

}  // namespace
}  // namespace brindle
