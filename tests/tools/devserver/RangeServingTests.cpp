// Single byte ranges with ETag / Last-Modified validators, as a download that
// resumes after a cut relies on: a part when the validator still names the
// file, the whole file otherwise, and a server without range support on request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CurlClient.h"
#include "DevServerProcess.h"

namespace brindle::test {
namespace {

// The leading slash suits URLs and fault rules; WriteFile takes the same path without it.
const std::string kPath = "/Release/Android/big.bin";

std::string Content() {
    std::string bytes(200'003, '\0');
    // i * 13 alone repeats every 256 bytes. The i / 241 term shifts the pattern, so byte 0 is 0
    // but byte 256 is 1, and a part served from a wrong offset does not compare equal.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 13 + i / 241) & 0xff);
    return bytes;
}

class RangeServingTest : public ::testing::Test {
protected:
    RangeServingTest() { server_.WriteFile("Release/Android/big.bin", Content()); }

    CurlReply Get(const std::vector<std::string>& headers) { return client_.Get(server_.HttpUrl(kPath), headers); }
    // The current validators, from a plain request.
    CurlReply Plain() { return Get({}); }

    DevServerProcess server_;
    CurlClient client_;
};

// One request and its expected answer. For status 416 the body is not compared, so start and
// length are unused there.
struct RangeCase {
    const char* name;
    const char* range;
    long status;
    std::size_t start;   // of the body within the file
    std::size_t length;  // of the body
    const char* contentRange;  // "" when none is sent
};

// Found by GoogleTest through the argument's namespace; without it a failing case would be printed
// as raw bytes.
void PrintTo(const RangeCase& c, std::ostream* out) { *out << c.name; }

class RangeCaseTest : public RangeServingTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(RangeCaseTest, AnswersTheRangeOrTheWholeFile) {
    const RangeCase& c = GetParam();
    CurlReply reply = Get({std::string("Range: ") + c.range});
    ASSERT_EQ(reply.code, CURLE_OK) << curl_easy_strerror(reply.code);
    EXPECT_EQ(reply.status, c.status);
    if (c.status != 416) {
        // Compared inside EXPECT_TRUE so that a failure prints the body's size and not some
        // 200,000 bytes of data.
        EXPECT_TRUE(reply.body == Content().substr(c.start, c.length)) << reply.body.size();
    }
    // operator[] yields an empty string for an absent header, which matches the "" of the cases
    // answered with the whole file.
    EXPECT_EQ(reply.headers["content-range"], c.contentRange);
    // Expected on 200 and 416 answers too, not just on parts.
    EXPECT_EQ(reply.headers["accept-ranges"], "bytes");
}

// The last byte is number 200002. Hence "150000-" gives 200003 - 150000 = 50003 bytes, "-5" starts
// at 200003 - 5 = 199998, an end of 999999 is cut to 200002, and a start of 200003 cannot be
// satisfied.
INSTANTIATE_TEST_SUITE_P(
    Ranges, RangeCaseTest,
    ::testing::Values(RangeCase{"OpenEnded", "bytes=150000-", 206, 150000, 50003, "bytes 150000-200002/200003"},
                      RangeCase{"Bounded", "bytes=10-19", 206, 10, 10, "bytes 10-19/200003"},
                      RangeCase{"EndPastTheFile", "bytes=200000-999999", 206, 200000, 3, "bytes 200000-200002/200003"},
                      RangeCase{"Suffix", "bytes=-5", 206, 199998, 5, "bytes 199998-200002/200003"},
                      RangeCase{"StartAtTheEnd", "bytes=200003-", 416, 0, 0, "bytes */200003"},
                      RangeCase{"SeveralRangesGetTheWhole", "bytes=0-1,5-6", 200, 0, 200003, ""},
                      RangeCase{"MalformedGetsTheWhole", "bytes=9-3", 200, 0, 200003, ""},
                      RangeCase{"OtherUnitGetsTheWhole", "items=1-2", 200, 0, 200003, ""}),
    [](const ::testing::TestParamInfo<RangeCase>& param) { return std::string(param.param.name); });

TEST_F(RangeServingTest, IfRangeServesThePartOnlyWhileTheValidatorNamesTheFile) {
    CurlReply plain = Plain();
    ASSERT_FALSE(plain.headers["etag"].empty());
    ASSERT_FALSE(plain.headers["last-modified"].empty());
    const struct {
        const char* name;
        std::string validator;
        long status;
    } cases[] = {{"current ETag", plain.headers["etag"], 206},
                 {"current Last-Modified", plain.headers["last-modified"], 206},
                 {"another ETag", "\"0-0\"", 200},
                 {"another date", "Thu, 01 Jan 1970 00:00:00 GMT", 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With a matching validator the answer is the part from byte 100; with any of the others
        // the Range header is ignored and the file comes from byte 0.
        CurlReply reply = Get({"Range: bytes=100-", "If-Range: " + c.validator});
        EXPECT_EQ(reply.status, c.status);
        EXPECT_TRUE(reply.body == Content().substr(c.status == 206 ? 100 : 0)) << reply.body.size();
    }
}

TEST_F(RangeServingTest, AChangedFileHasANewETag) {
    std::string before = Plain().headers["etag"];
    std::string changed = Content();
    // Flips one bit, so the length stays the same and the ETag cannot depend on size alone. Byte 7
    // also lies before the requested range: a client that resumed at 100 would keep the outdated
    // byte, which is why the full file has to be sent.
    changed[7] ^= 1;
    server_.WriteFile("Release/Android/big.bin", changed);
    CurlReply reply = Get({"Range: bytes=100-", "If-Range: " + before});
    EXPECT_NE(reply.headers["etag"], before);
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(reply.body == changed);
}

TEST_F(RangeServingTest, NoRangeFaultServesTheWholeFileWithoutAcceptRanges) {
    server_.AddFault(kPath + ":norange:times=1");
    CurlReply reply = Get({"Range: bytes=100-"});
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(reply.body == Content());
    // count tells an absent header from an empty one, which operator[] would not.
    EXPECT_EQ(reply.headers.count("accept-ranges"), 0u);
    EXPECT_EQ(Get({"Range: bytes=100-"}).status, 206) << "the rule covered one request";
}

TEST_F(RangeServingTest, DropCutsARangeAtItsHalfAndTheJournalCountsWhatWasSent) {
    server_.AddFault(kPath + ":drop:times=1");
    // The range holds 200003 - 100000 = 100003 bytes, and its half rounded down is 50001. The cut
    // is measured on the range, not on the file.
    CurlReply cut = Get({"Range: bytes=100000-"});
    EXPECT_NE(cut.code, CURLE_OK);
    EXPECT_TRUE(cut.body == Content().substr(100000, 50001)) << cut.body.size();
    std::vector<JsonObject> lines = server_.JournalLines();
    // Writing the file is not a request, so the cut download is the only line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Json::GetInt64(lines[0], "status"), 206);
    // Bytes sent before the cut, not the length the headers announced.
    EXPECT_EQ(Json::GetInt64(lines[0], "bytes"), 50001);
}

}  // namespace
}  // namespace brindle::test
