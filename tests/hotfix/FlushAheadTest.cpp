// Flushes started beside a pass's downloads: when they start, that only one
// runs at a time, and that the promotion sees their errors.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <future>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "hotfix/FlushAhead.h"

namespace brindle {
namespace {

using namespace std::chrono_literals;

// A flush that answers from a script and, when asked to, holds each call
// until the test lets it end.
class ScriptedFlush {
public:
    explicit ScriptedFlush(bool hold = false, std::deque<std::string> answers = {})
        : hold_(hold), answers_(std::move(answers)) {}

    FlushAhead::Flush Function() {
        return [this] {
            std::unique_lock lock(mutex_);
            ++started_;
            changed_.notify_all();
            changed_.wait(lock, [this] { return !hold_ || released_ >= started_; });
            std::string answer;
            if (!answers_.empty()) {
                answer = answers_.front();
                answers_.pop_front();
            }
            ++ended_;
            changed_.notify_all();
            return answer;
        };
    }
    // Lets every call started so far end, and waits until they have.
    void ReleaseAll() {
        std::unique_lock lock(mutex_);
        released_ = started_;
        changed_.notify_all();
        ASSERT_TRUE(changed_.wait_for(lock, 10s, [this] { return ended_ >= started_; }));
    }
    bool WaitStarted(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [&] { return started_ >= count; });
    }
    int Started() {
        std::lock_guard lock(mutex_);
        return started_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool hold_;
    std::deque<std::string> answers_;
    int started_ = 0;
    int released_ = 0;
    int ended_ = 0;
};

struct ThresholdCase {
    const char* name;
    std::vector<std::uint64_t> writes;
    int flushes;
};

void PrintTo(const ThresholdCase& c, std::ostream* out) {
    *out << c.name;
}

class FlushAheadThresholdTest : public ::testing::TestWithParam<ThresholdCase> {};

TEST_P(FlushAheadThresholdTest, AFlushStartsOnceEnoughBytesHaveBeenWritten) {
    const ThresholdCase& c = GetParam();
    ScriptedFlush flush;
    FlushAhead ahead(flush.Function(), 100);
    for (std::uint64_t bytes : c.writes) ahead.Written(bytes);
    // Take waits for a running flush, so the count is final after it.
    EXPECT_EQ(ahead.Take().get(), "");
    EXPECT_EQ(flush.Started(), c.flushes);
}

INSTANTIATE_TEST_SUITE_P(Cases, FlushAheadThresholdTest,
                         ::testing::Values(ThresholdCase{"NothingWritten", {}, 0},
                                           ThresholdCase{"OneByteShort", {99}, 0},
                                           ThresholdCase{"Exactly", {100}, 1},
                                           ThresholdCase{"SummedOverFiles", {30, 30, 40}, 1},
                                           ThresholdCase{"OneLargeFileCountsOnce", {350}, 1}),
                         [](const auto& test) { return std::string(test.param.name); });

// Reports `bytes`, then nothing more, until flush number `count` has begun: a
// flush just released may still be handing its answer over, and a file that
// ends meanwhile leaves the start to the next one.
bool WrittenUntilStarted(FlushAhead& ahead, ScriptedFlush& flush, std::uint64_t bytes, int count) {
    ahead.Written(bytes);
    for (int i = 0; i < 10'000 && flush.Started() < count; ++i) {
        std::this_thread::sleep_for(1ms);
        ahead.Written(0);
    }
    return flush.Started() >= count;
}

TEST(FlushAheadTest, OneFlushRunsAtATimeAndTheBytesWrittenMeanwhileStartTheNext) {
    ScriptedFlush flush(true);
    FlushAhead ahead(flush.Function(), 100);
    ahead.Written(100);
    ASSERT_TRUE(flush.WaitStarted(1));
    ahead.Written(300);
    ahead.Written(300);
    EXPECT_EQ(flush.Started(), 1);
    flush.ReleaseAll();
    // The bytes written while the first ran are due: the next file's end starts a flush.
    ASSERT_TRUE(WrittenUntilStarted(ahead, flush, 1, 2));
    flush.ReleaseAll();
    EXPECT_EQ(ahead.Take().get(), "");
    EXPECT_EQ(flush.Started(), 2);
}

TEST(FlushAheadTest, ThePromotionWaitsForTheRunningFlushAndGetsItsError) {
    ScriptedFlush flush(true, {"/data: Input/output error"});
    FlushAhead ahead(flush.Function(), 100);
    ahead.Written(100);
    ASSERT_TRUE(flush.WaitStarted(1));
    std::future<std::string> earlier = ahead.Take();
    std::future<std::string> promotion =
        std::async(std::launch::async, [&earlier] { return earlier.get(); });
    EXPECT_EQ(promotion.wait_for(100ms), std::future_status::timeout)
        << "the promotion did not wait for the flush";
    flush.ReleaseAll();
    EXPECT_EQ(promotion.get(), "/data: Input/output error");
}

TEST(FlushAheadTest, AnEarlierFlushsErrorOutlivesLaterSuccessesUntilTaken) {
    ScriptedFlush flush(true, {"/data: No space left on device", ""});
    FlushAhead ahead(flush.Function(), 100);
    ahead.Written(100);
    ASSERT_TRUE(flush.WaitStarted(1));
    flush.ReleaseAll();
    ASSERT_TRUE(WrittenUntilStarted(ahead, flush, 100, 2));
    flush.ReleaseAll();
    EXPECT_EQ(ahead.Take().get(), "/data: No space left on device");
    // Taken once: the next promotion (a retry) is not failed by it again.
    EXPECT_EQ(ahead.Take().get(), "");
}

}  // namespace
}  // namespace brindle
