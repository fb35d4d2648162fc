// Bodies streamed to a file: the file appears only when the request succeeded
// and the whole body arrived; failures leave neither the file nor a part file,
// unless the download is resumable, whose part the next attempt continues.
// The writer hashes each file as it writes it, completes the request only
// once the file is in place, and holds the transfer while it is behind.
#include <curl/curl.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "DevServerProcess.h"
#include "TempDir.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SystemClock.h"
#include "platform/web/CurlWebBackend.h"
#include "platform/web/WebRequest.h"

namespace brindle {
namespace {

// A file that cannot be opened reads as an empty string, so comparing with non-empty content also
// checks that the file exists.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The i / 257 term keeps the bytes from repeating every 256, so a piece lost, doubled or moved by
// a multiple of 256 shows. With seed 0, byte 1 is 31 but byte 257 is 32. Another seed from 0 to
// 255 changes each byte, which lets two versions of a file have the same size and no byte in
// common.
std::string Pattern(std::size_t size, int seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + i / 257 + seed) & 0xff);
    return bytes;
}

// Reads a FIFO to its end on a thread of its own, as a disk taking the bytes would.
std::thread Drain(std::string fifo, std::string& into) {
    // Opening a FIFO blocks until the other end is opened too, and a read returns 0 once the last
    // writer has closed it, which ends the loop. The string is filled by reference from this
    // thread, so it must outlive the thread and may be read only after the join.
    return std::thread([fifo = std::move(fifo), &into] {
        int fd = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
        char buffer[1 << 16];
        for (ssize_t got; fd >= 0 && (got = ::read(fd, buffer, sizeof buffer)) > 0;) into.append(buffer, got);
        if (fd >= 0) ::close(fd);
    });
}

// Gives the digest as lower-case hex, the form the request's Sha1() is compared with; for SHA-1
// that is 20 bytes and 40 characters.
std::string Sha1Of(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha1(), nullptr);
    std::string hex;
    char two[3];
    for (unsigned int i = 0; i < length; ++i) {
        // The zero padding keeps two digits a byte: 0x0a becomes "0a", not "a". The third char of
        // the buffer is for the terminator.
        std::snprintf(two, sizeof two, "%02x", digest[i]);
        hex += two;
    }
    return hex;
}

// Runs downloads from a server process of its own through a real engine. Members are destroyed in
// reverse order, so the engine goes first, while the server and the folder it writes to still
// exist.
class WebRequestDownloadTest : public ::testing::Test {
protected:
    // The queue limit is a parameter so that BackPressureTest can make it small enough to fill.
    explicit WebRequestDownloadTest(std::size_t maxQueuedBodyBytes = DownloadWriter::kMaxQueuedBytes) {
        engine.App().targetFrameRate = 30;
        // The pointer is kept because BackPressureTest reads the writer's queue through it.
        backend = static_cast<CurlWebBackend*>(engine.AddService(std::make_unique<CurlWebBackend>(
            server.CaFile().string(), CurlWebBackend::kStallSeconds, true, maxQueuedBodyBytes)));
        node = engine.CreateNode("Downloads");
    }

    // Sends the request but runs no frame, so a caller can still set options such as SetDurable()
    // before driving the engine. The completion callback captures the fixture and two paths, not
    // the request: a shared_ptr to the request held in its own callback would keep it alive.
    std::shared_ptr<WebRequest> Start(const std::string& path, const std::filesystem::path& file) {
        auto request = WebRequest::Get(server.HttpsUrl(path));
        request->SetDownloadFile(file);
        // What a caller finds on the disk when told the request is done.
        request->OnComplete([this, file, part = request->PartPath()] {
            // Sampled inside the callback, because a look after RunUntil() could not tell whether
            // the move came before or after completion.
            fileAtCompletion = std::filesystem::exists(file) && !std::filesystem::exists(part);
        });
        node->StartTask([](std::shared_ptr<WebRequest> r) -> FrameTask { co_await r->Send(); }(request));
        return request;
    }

    std::shared_ptr<WebRequest> Download(const std::string& path, const std::filesystem::path& file) {
        auto request = Start(path, file);
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value. After a timeout the caller gets an unfinished request and its own checks must
        // catch that.
        EXPECT_TRUE(engine.RunUntil([&] { return request->IsDone(); }, 15.0));
        return request;
    }

    test::DevServerProcess server;
    test::TempDir dir;
    Engine engine{std::make_unique<SystemClock>()};
    CurlWebBackend* backend = nullptr;
    SceneNode* node = nullptr;
    bool fileAtCompletion = false;
};

TEST_F(WebRequestDownloadTest, BodyGoesToTheFileNotToMemory) {
    // The 17 extra bytes make the last piece a short one whatever power-of-two buffer size is
    // used.
    std::string body(3 * 1024 * 1024 + 17, '\0');
    // The values repeat every 251 bytes, a prime, so they stay out of step with power-of-two
    // buffers and a misplaced block is noticed.
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 131 % 251);
    server.WriteFile("big.bin", body);
    std::ofstream(dir.Path() / "old.bin") << "x";
    // Durable: flushed to the disk after its move into place, before the request completes.
    for (bool durable : {false, true}) {
        SCOPED_TRACE(durable ? "durable" : "written back later");
        // Each round has its own folder, neither of which exists yet: the download has to create
        // both levels, and the second round cannot pass on the first one's file.
        std::filesystem::path file = dir.Path() / (durable ? "new" : "sub") / "folder" / "big.bin";
        auto request = Start("/big.bin", file);
        request->SetDurable(durable);
        ASSERT_TRUE(engine.RunUntil([&] { return request->IsDone(); }, 15.0));
        ASSERT_EQ(request->Result(), WebResult::Success) << request->Error();
        // The body is not kept in memory as well, yet BytesReceived() still counts it.
        EXPECT_EQ(request->Text(), "");
        EXPECT_EQ(request->BytesReceived(), body.size());
        EXPECT_EQ(ReadFile(file), body);
        EXPECT_FALSE(std::filesystem::exists(file.string() + ".part"));
        EXPECT_EQ(request->Sha1(), Sha1Of(body)) << "hashed as it was written";
        EXPECT_TRUE(fileAtCompletion) << "the file is in place when the request completes";
    }
}

TEST_F(WebRequestDownloadTest, ADurableFileThatCannotBeFlushedFailsTheRequestAndIsNotLeft) {
    const std::string body = Pattern(100'000, 3);
    server.WriteFile("a.bin", body);
    std::filesystem::path file = dir.Path() / "piped.bin";
    // A pipe takes the bytes and the move, but cannot be flushed.
    ASSERT_EQ(::mkfifo((file.string() + ".part").c_str(), 0600), 0);
    std::string drained;
    // The reader must run before the engine does: opening the part for writing blocks until
    // somebody has it open for reading.
    std::thread reader = Drain(file.string() + ".part", drained);
    auto request = Start("/a.bin", file);
    request->SetDurable(true);
    bool done = engine.RunUntil([&] { return request->IsDone(); }, 15.0);
    // Joined before the ASSERT, which returns from the test on failure; destroying a thread that
    // is still joinable would end the process.
    reader.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(request->Result(), WebResult::ConnectionError);
    EXPECT_TRUE(request->LocalWriteFailed());
    // "Invalid argument" is the text of EINVAL, which fsync gives for a pipe. The message names
    // the final file and not the part, because the flush comes after the move; the full disk test
    // below, which fails earlier, expects the part's path.
    EXPECT_EQ(request->Error(), "Cannot write " + file.string() + ": Invalid argument");
    EXPECT_FALSE(std::filesystem::exists(file)) << "a file not known to be on the disk is not left as done";
    EXPECT_FALSE(std::filesystem::exists(request->PartPath()));
    // All bytes may have been written and hashed, but a failed request still reports no hash.
    EXPECT_EQ(request->Sha1(), "");
}

// The transfer ends when the body has arrived, before the writer has the file
// in place: the part is a pipe nobody reads yet, so the file cannot be written.
TEST_F(WebRequestDownloadTest, TheTransferEndsBeforeItsFileIsWritten) {
    // The body has to fit in the writer's default queue: with the pipe unread a larger one would
    // be held back, and the transfer would never end.
    const std::string body = Pattern(300'000, 5);
    server.WriteFile("a.bin", body);
    std::filesystem::path file = dir.Path() / "held.bin";
    ASSERT_EQ(::mkfifo((file.string() + ".part").c_str(), 0600), 0);
    auto request = WebRequest::Get(server.HttpsUrl("/a.bin"));
    request->SetDownloadFile(file);
    bool resumed = false;
    // Starts as true so that the false expected below can only come from the task itself.
    bool doneWhenResumed = true;
    node->StartTask([](std::shared_ptr<WebRequest> r, bool& ended, bool& done) -> FrameTask {
        // Transfer() resumes the task when the body has arrived, while awaiting Send() itself
        // waits for the whole request, file included.
        co_await r->Send().Transfer();
        ended = true;
        done = r->IsDone();
    }(request, resumed, doneWhenResumed));
    ASSERT_TRUE(engine.RunUntil([&] { return resumed; }, 15.0));
    EXPECT_TRUE(request->TransferSucceeded());
    EXPECT_FALSE(doneWhenResumed) << "the file is not written yet";
    // Counts what came over the network, so it is complete although no byte has reached the file.
    EXPECT_EQ(request->BytesReceived(), body.size());

    std::string drained;
    std::thread reader = Drain(file.string() + ".part", drained);
    bool done = engine.RunUntil([&] { return request->IsDone(); }, 15.0);
    reader.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(request->Result(), WebResult::Success) << request->Error();
    // Compared inside EXPECT_TRUE so that a failure does not print both bodies.
    EXPECT_TRUE(drained == body);
    EXPECT_EQ(request->Sha1(), Sha1Of(body));
}

// The file is never written on the server, so the answer is an error status. The end of the
// transfer must be reported all the same, or a task awaiting Transfer() would hang.
TEST_F(WebRequestDownloadTest, AFailedTransferEndsUnsucceeded) {
    const struct {
        const char* name;
        std::filesystem::path file;
    } cases[] = {{"streamed to a file", dir.Path() / "missing.bin"}, {"kept in memory", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto request = WebRequest::Get(server.HttpsUrl("/missing.bin"));
        if (!c.file.empty()) request->SetDownloadFile(c.file);
        node->StartTask([](std::shared_ptr<WebRequest> r) -> FrameTask { co_await r->Send().Transfer(); }(request));
        // Checked twice, at the end of the transfer and after completion, because finishing the
        // request must not turn a failed transfer into a successful one.
        ASSERT_TRUE(engine.RunUntil([&] { return request->TransferEnded(); }, 15.0));
        EXPECT_FALSE(request->TransferSucceeded());
        ASSERT_TRUE(engine.RunUntil([&] { return request->IsDone(); }, 15.0));
        EXPECT_EQ(request->Result(), WebResult::ProtocolError);
        EXPECT_FALSE(request->TransferSucceeded());
    }
}

// No body byte ever arrives, so the file has to be created without a write to trigger it.
TEST_F(WebRequestDownloadTest, EmptyBodyMakesAnEmptyFile) {
    server.WriteFile("empty.bin", "");
    std::filesystem::path file = dir.Path() / "empty.bin";
    auto request = Download("/empty.bin", file);
    ASSERT_EQ(request->Result(), WebResult::Success) << request->Error();
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
    // The hash of no bytes is still 40 hex digits, which keeps an empty success apart from a
    // failure, where Sha1() is an empty string.
    EXPECT_EQ(request->Sha1(), Sha1Of(""));
    EXPECT_TRUE(fileAtCompletion);
}

// The first case breaks off in the middle of the body, the second is answered in full but with an
// error status. Either way the target may only be replaced by the final move, so the earlier
// content survives.
TEST_F(WebRequestDownloadTest, FailuresLeaveAnEarlierFileAndNoPartFile) {
    server.WriteFile("cut.bin", std::string(512 * 1024, 'c'));
    server.AddFault("/cut.bin:drop");
    const struct {
        const char* path;
        WebResult result;
    } cases[] = {{"/cut.bin", WebResult::ConnectionError}, {"/missing.bin", WebResult::ProtocolError}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::filesystem::path file = dir.Path() / "kept.bin";
        // Written anew for each case, so the second does not depend on the first.
        std::ofstream(file, std::ios::binary) << "earlier";
        auto request = Download(c.path, file);
        EXPECT_EQ(request->Result(), c.result);
        EXPECT_EQ(ReadFile(file), "earlier");
        EXPECT_FALSE(std::filesystem::exists(file.string() + ".part"));
        EXPECT_EQ(request->Sha1(), "");
        // The fault lies with the server here; the flag is kept for failures on this machine's
        // disk, as in the next test.
        EXPECT_FALSE(request->LocalWriteFailed());
    }
}

TEST_F(WebRequestDownloadTest, UnwritableTargetFailsTheRequest) {
    server.WriteFile("a.txt", "abc");
    // The target's folder is a file, so the part file cannot be created.
    std::ofstream(dir.Path() / "blocker") << "x";
    auto request = Download("/a.txt", dir.Path() / "blocker" / "a.txt");
    EXPECT_EQ(request->Result(), WebResult::ConnectionError);
    // The result class is the same as for a broken connection, so the message and
    // LocalWriteFailed() are what tell the two apart.
    EXPECT_NE(request->Error().find("Cannot write"), std::string::npos) << request->Error();
    EXPECT_TRUE(request->LocalWriteFailed());
}

// A tmpfs of this size mounted on a folder of the test's (tests run as root).
class SmallDisk {
public:
    // The size goes to tmpfs as a mount option: 64 << 10 gives "size=65536". When the mount fails
    // the folder stays an ordinary one without a limit, so callers must check Mounted() first.
    SmallDisk(const std::filesystem::path& path, std::size_t bytes) : path_(path) {
        std::filesystem::create_directories(path);
        mounted_ = ::mount("tmpfs", path.c_str(), "tmpfs", 0, ("size=" + std::to_string(bytes)).c_str()) == 0;
    }
    // MNT_DETACH takes the mount out of the tree even if a file on it is still open, where a plain
    // unmount would fail as busy. As a local of the test the disk goes before the fixture's
    // folder, which can then be removed.
    ~SmallDisk() {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return mounted_; }

private:
    std::filesystem::path path_;
    bool mounted_ = false;
};

TEST_F(WebRequestDownloadTest, AFullDiskFailsTheRequestAsALocalWriteAndLeavesNoPart) {
    // The body of 1 MiB is sixteen times the size of this disk, so the write must fail part way.
    // The part lies beside the target and therefore on the small disk too.
    SmallDisk disk(dir.Path() / "small", 64 << 10);
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
    server.WriteFile("big.bin", std::string(1 << 20, 'b'));
    // Resumable requests normally keep their part, so both kinds are tried. A part left by the
    // first round would also take the space of the second.
    for (bool resumable : {false, true}) {
        SCOPED_TRACE(resumable ? "resumable" : "not resumable");
        std::filesystem::path file = dir.Path() / "small" / "big.bin";
        auto request = WebRequest::Get(server.HttpsUrl("/big.bin"));
        request->SetDownloadFile(file);
        request->SetResumable(resumable);
        node->StartTask([](std::shared_ptr<WebRequest> r) -> FrameTask { co_await r->Send(); }(request));
        ASSERT_TRUE(engine.RunUntil([&] { return request->IsDone(); }, 15.0));
        EXPECT_EQ(request->Result(), WebResult::ConnectionError);
        EXPECT_TRUE(request->LocalWriteFailed());
        EXPECT_EQ(request->Error(), "Cannot write " + request->PartPath().string() + ": No space left on device");
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_FALSE(std::filesystem::exists(request->PartPath())) << "a part that could not be written is not kept";
        EXPECT_FALSE(std::filesystem::exists(request->ValidatorPath()));
    }
}

// The part file is a pipe nobody reads yet, so the writer is stuck on it: the
// transfer must wait instead of queueing the body in memory.
class BackPressureTest : public WebRequestDownloadTest {
protected:
    // 65,536 bytes, small against the 4 MiB body, so an unheld transfer would pass it by far.
    static constexpr std::size_t kCap = 64 << 10;
    BackPressureTest() : WebRequestDownloadTest(kCap) {}
};

TEST_F(BackPressureTest, AWriterThatIsBehindHoldsTheTransferAtTheCap) {
    const std::string body = Pattern(4 << 20, 7);
    server.WriteFile("big.bin", body);
    std::filesystem::path file = dir.Path() / "piped.bin";
    ASSERT_EQ(::mkfifo((file.string() + ".part").c_str(), 0600), 0);
    auto request = Start("/big.bin", file);
    // The writer is reached through the backend, so the reference is good only while the engine
    // keeps that backend.
    const DownloadWriter& writer = *backend->Writer();
    // At most one piece of curl's over the cap: the piece that found it full is not taken.
    const std::size_t bound = kCap + CURL_MAX_WRITE_SIZE;
    // The queue must be full before measuring starts; otherwise the frames below could pass on a
    // transfer that was merely slow. The bound above is 65,536 + 16,384 = 81,920 bytes with curl's
    // usual piece size.
    EXPECT_TRUE(engine.RunUntil([&] { return writer.QueuedBytes() >= kCap; }, 15.0));
    std::size_t most = 0;
    // Twenty frames at 30 a second leave the loopback transfer about two thirds of a second to
    // overrun the cap if nothing held it.
    for (int frame = 0; frame < 20 && !request->IsDone(); ++frame) {
        engine.RunFrames(1);
        most = std::max(most, writer.QueuedBytes());
    }
    EXPECT_LE(most, bound);
    // Nothing leaves the queue while the pipe is unread, so what was received has the same bound;
    // a refused piece must not be counted.
    EXPECT_LE(request->BytesReceived(), bound);
    EXPECT_FALSE(request->IsDone());

    std::string drained;
    // Reading the pipe frees the writer, and the held transfer has to start again by itself.
    std::thread reader = Drain(file.string() + ".part", drained);
    bool done = engine.RunUntil([&] { return request->IsDone(); }, 30.0);
    reader.join();
    ASSERT_TRUE(done);
    ASSERT_EQ(request->Result(), WebResult::Success) << request->Error();
    EXPECT_TRUE(drained == body) << "every byte, in order, once the writer caught up";
    // The refused piece is delivered again later, and must be hashed once, not twice.
    EXPECT_EQ(request->Sha1(), Sha1Of(body));
}

// --- resumable downloads ----------------------------------------------------

constexpr std::size_t kSize = 700'001;

// One way for the server to answer the second attempt. `between` is a plain function pointer, so
// its lambdas must not capture anything.
struct ResumeCase {
    const char* name;
    // What changes on the server between the cut attempt and the next one.
    void (*between)(test::DevServerProcess&);
    // 206 means the part was continued, 200 that the file was sent whole; the test derives the
    // resume offset and the bytes served from it.
    long secondStatus;
    // The content expected in the end: the first file (0) or its replacement (1).
    int finalSeed;
};

// Found by GoogleTest through the type's namespace; without it a failure would print the struct's
// raw bytes.
void PrintTo(const ResumeCase& c, std::ostream* out) { *out << c.name; }

class ResumeDownloadTest : public WebRequestDownloadTest, public ::testing::WithParamInterface<ResumeCase> {
protected:
    // Makes one complete attempt at the same URL. Calling it again with the same file finds the
    // part the attempt before left there.
    std::shared_ptr<WebRequest> Resumable(const std::filesystem::path& file) {
        auto request = WebRequest::Get(server.HttpsUrl("/big.bin"));
        request->SetDownloadFile(file);
        request->SetResumable(true);
        // The limit is exactly the file's size, so a continued download has to fit it as a whole
        // and a single byte more fails.
        request->SetMaxBytes(kSize);
        node->StartTask([](std::shared_ptr<WebRequest> r) -> FrameTask { co_await r->Send(); }(request));
        EXPECT_TRUE(engine.RunUntil([&] { return request->IsDone(); }, 15.0));
        return request;
    }
    // Body bytes the server sent for the file, over all requests.
    std::int64_t BytesServed() const {
        std::int64_t bytes = 0;
        // Journal lines without a byte count add nothing.
        for (const auto& line : server.JournalLines()) bytes += Json::GetInt64(line, "bytes").value_or(0);
        return bytes;
    }
};

// The first attempt is cut after half the file, 700,001 / 2 = 350,000 bytes, and the second must
// end with the right file whether the server continues it or not.
TEST_P(ResumeDownloadTest, ACutTransferIsContinuedOrRestartedAsTheServerAnswers) {
    const ResumeCase& c = GetParam();
    server.WriteFile("big.bin", Pattern(kSize, 0));
    // Applies once, so the second attempt is not cut as well.
    server.AddFault("/big.bin:drop:times=1");
    std::filesystem::path file = dir.Path() / "big.bin";

    auto cut = Resumable(file);
    ASSERT_EQ(cut->Result(), WebResult::ConnectionError);
    std::error_code ec;
    std::uint64_t kept = std::filesystem::file_size(cut->PartPath(), ec);
    ASSERT_FALSE(ec) << "the cut transfer keeps its part";
    EXPECT_GT(kept, 0u);
    // An upper bound only, as the part cannot hold more than the server sent before the cut.
    EXPECT_LE(kept, kSize / 2);
    EXPECT_FALSE(ReadFile(cut->ValidatorPath()).empty());
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(cut->Sha1(), "");

    // Must come after the first attempt has finished and before the second is sent, since the part
    // on the disk then belongs to the earlier state of the server.
    c.between(server);
    auto next = Resumable(file);
    ASSERT_EQ(next->Result(), WebResult::Success) << next->Error();
    EXPECT_EQ(next->ResponseCode(), c.secondStatus);
    // Zero for a 200 although a part existed: the body then starts at the first byte and must
    // replace the part, not follow it.
    EXPECT_EQ(next->ResumedFrom(), c.secondStatus == 206 ? kept : 0u);
    EXPECT_TRUE(ReadFile(file) == Pattern(kSize, c.finalSeed)) << "the whole file, byte for byte";
    EXPECT_EQ(next->Sha1(), Sha1Of(Pattern(kSize, c.finalSeed))) << "a continued file's hash includes its kept part";
    EXPECT_FALSE(std::filesystem::exists(next->PartPath()));
    EXPECT_FALSE(std::filesystem::exists(next->ValidatorPath()));
    // A continued file costs its size once; a restarted one the cut attempt on top.
    std::int64_t expected = c.secondStatus == 206 ? static_cast<std::int64_t>(kSize) : static_cast<std::int64_t>(kSize / 2 + kSize);
    // Continued: 350,000 + 350,001 = 700,001. Restarted: 350,000 + 700,001 = 1,050,001. The first
    // sum comes out only if the part kept every byte sent before the cut.
    EXPECT_EQ(BytesServed(), expected);
}

// The changed file has the same size as the first and differs only in its seed, so its length
// cannot give the change away; joining the halves would make a file of the right size with the
// wrong content. The last function turns the case names into test names, which must be unique.
INSTANTIATE_TEST_SUITE_P(
    Servers, ResumeDownloadTest,
    ::testing::Values(ResumeCase{"SameFileIsContinued", [](test::DevServerProcess&) {}, 206, 0},
                      ResumeCase{"ChangedFileIsFetchedWhole",
                                 [](test::DevServerProcess& s) { s.WriteFile("big.bin", Pattern(kSize, 1)); }, 200, 1},
                      ResumeCase{"ServerWithoutRangesSendsItWhole",
                                 [](test::DevServerProcess& s) { s.AddFault("/big.bin:norange"); }, 200, 0}),
    [](const ::testing::TestParamInfo<ResumeCase>& param) { return std::string(param.param.name); });

// The part has 700,001 bytes, so the next range would begin at offset 700,001 while the last byte
// is at 700,000, and the answer is 416. If the part were kept, each later attempt would ask for
// the same range and be refused again.
TEST_F(ResumeDownloadTest, APartWithNothingLeftToAskForIsDroppedAndTheNextAttemptStartsAfresh) {
    server.WriteFile("big.bin", Pattern(kSize, 0));
    server.AddFault("/big.bin:drop:times=1");
    std::filesystem::path file = dir.Path() / "big.bin";
    auto cut = Resumable(file);
    ASSERT_TRUE(std::filesystem::exists(cut->PartPath()));
    // The part grown to the whole file (the process died before the rename):
    // the range asked for starts at the end, and the server refuses it.
    std::ofstream(cut->PartPath(), std::ios::binary | std::ios::trunc) << Pattern(kSize, 0);
    auto refused = Resumable(file);
    // The refusal is reported as a failure even though the part held the whole file; it is the
    // caller who has to try again.
    EXPECT_EQ(refused->Result(), WebResult::ProtocolError);
    EXPECT_EQ(refused->ResponseCode(), 416);
    EXPECT_FALSE(std::filesystem::exists(refused->PartPath()));
    auto again = Resumable(file);
    ASSERT_EQ(again->Result(), WebResult::Success) << again->Error();
    EXPECT_EQ(again->ResponseCode(), 200);
    EXPECT_TRUE(ReadFile(file) == Pattern(kSize, 0));
}

// The part is dropped although the request is resumable: it belongs to a body that cannot fit the
// limit, so continuing it would fail again.
TEST_F(ResumeDownloadTest, ABodyOverTheLimitDropsThePart) {
    server.WriteFile("big.bin", Pattern(kSize + 10, 0));
    auto request = Resumable(dir.Path() / "big.bin");
    EXPECT_EQ(request->Result(), WebResult::ConnectionError);
    EXPECT_FALSE(std::filesystem::exists(request->PartPath()));
    EXPECT_FALSE(std::filesystem::exists(request->ValidatorPath()));
}

}  // namespace
}  // namespace brindle
