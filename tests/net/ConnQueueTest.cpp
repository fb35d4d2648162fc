#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ConfigAsATree.h"
#include "ConnHarness.h"
#include "platform/prefs/SqliteConnection.h"
#include "platform/prefs/SqliteStatement.h"

namespace brindle::test {
namespace {

using ConnQueue = ConnHarness;

TEST_F(ConnQueue, ThreeSendsInOneFrameGoOutOnePerCompletionInOrder) {
    Ready();
    conn->Send(
        R"({"module":"nativeinterface","action":"notification","platform":"ios","devicetoken":"T"})");
    conn->Send(Request("b"));
    conn->Send(Request("c"));
    EXPECT_TRUE(server.sent.empty());  // only the frame update transmits
    Frame(3);
    ASSERT_EQ(server.sent.size(), 1u);
    EXPECT_EQ(
        server.sent[0],
        R"({"isreconnect":false,"cmd":"nativeinterface","body":{"action":"notification","data":)"
        R"({"platform":"ios","devicetoken":"T"}},"seq":1})");
    EXPECT_TRUE(log.Contains("Send:" + server.sent[0]));
    Push(R"({"seq":1})");  // a receipt moves nothing on
    Frame(2);
    EXPECT_EQ(SentSeqs(), (std::vector<int>{1}));
    Push(R"({"seqfinish":1})");
    Frame(2);
    EXPECT_EQ(SentSeqs(), (std::vector<int>{1, 2}));
    Push(R"({"seqfinish":2})");
    Frame();
    EXPECT_EQ(SentSeqs(), (std::vector<int>{1, 2, 3}));
    Push(R"({"seqfinish":3})");
    EXPECT_TRUE(conn->ToBeSendMsgs().empty());
    EXPECT_EQ(Stored(), "[]");
}

TEST_F(ConnQueue, NothingQueuedIsTransmittedBeforeTheMainScreenGate) {
    Make();
    conn->Init({});
    conn->Send(Request("early"));
    Frame(10);
    EXPECT_TRUE(server.sent.empty());
    conn->WillEnterMain();
    Frame();
    EXPECT_EQ(SentSeqs(), (std::vector<int>{1}));
}

TEST_F(ConnQueue, TheWholeQueueIsStoredAfterEveryAddAndEveryCompletion) {
    Make();
    conn->Send(Request("a"));
    EXPECT_EQ(
        Stored(),
        R"([{"issending":true,"config":{"isreconnect":false,"cmd":"demo","body":{"action":"a","data":{}},"seq":1}}])");
    for (int i = 0; i < 4; ++i) conn->Send(Request("n"));
    EXPECT_EQ(QueuedSeqs(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Stored(), Json::Serialize(conn->ToBeSendMsgs()));

    // A completion for 0 removes nothing but still writes the queue.
    t.engine().Prefs().SetString("toBeSendMsgsKey", "stale");
    conn->Init({});
    Push(R"({"seqfinish":0})");
    EXPECT_EQ(QueuedSeqs(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Stored(), Json::Serialize(conn->ToBeSendMsgs()));

    Push(R"({"seqfinish":3})");
    EXPECT_EQ(QueuedSeqs(), (std::vector<int>{4, 5}));
    const JsonObject& first = conn->ToBeSendMsgs()[0].as_object();
    EXPECT_TRUE(first.at("issending").as_bool());
    EXPECT_FALSE(conn->ToBeSendMsgs()[1].as_object().at("issending").as_bool());
    EXPECT_EQ(Stored(), Json::Serialize(conn->ToBeSendMsgs()));
    conn->WillEnterMain();
    Frame();
    EXPECT_EQ(SentSeqs(), (std::vector<int>{4}));
}

// Completions in the server's own form are read without the parser; every
// other form must complete what the parsed frame says, and no more.
struct CompletionCase {
    const char* name;
    const char* frame;
    std::vector<int> left;  // of 1..5 queued
};

void PrintTo(const CompletionCase& c, std::ostream* os) {
    *os << c.name;
}

const CompletionCase kCompletionCases[] = {
    {"Plain", R"({"seqfinish":3})", {4, 5}},
    {"Zero", R"({"seqfinish":0})", {1, 2, 3, 4, 5}},
    {"NineDigits", R"({"seqfinish":999999999})", {}},
    {"Spaced", R"({ "seqfinish" : 2 })", {3, 4, 5}},
    {"Negative", R"({"seqfinish":-1})", {1, 2, 3, 4, 5}},
    {"PastAnInt", R"({"seqfinish":4000000000})", {1, 2, 3, 4, 5}},
    {"AsAFraction", R"({"seqfinish":3.0})", {1, 2, 3, 4, 5}},
    {"LeadingZeroIsNotJson", R"({"seqfinish":03})", {1, 2, 3, 4, 5}},
    {"SignedPlusIsNotJson", R"({"seqfinish":+3})", {1, 2, 3, 4, 5}},
    {"SecondMemberMakesItNoCompletion", R"({"seqfinish":3,"x":1})", {1, 2, 3, 4, 5}},
    {"TextAfterIsNotJson", R"({"seqfinish":3}})", {1, 2, 3, 4, 5}},
};

class ConnQueueCompletion : public ConnHarness, public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(ConnQueueCompletion, RemovesWhatTheParsedFrameSays) {
    Make().Init({});
    for (int i = 0; i < 5; ++i) conn->Send(Request("n"));
    Push(GetParam().frame);
    EXPECT_EQ(QueuedSeqs(), GetParam().left);
    EXPECT_EQ(Stored(), Json::Serialize(conn->ToBeSendMsgs()));
}

INSTANTIATE_TEST_SUITE_P(Frames, ConnQueueCompletion, ::testing::ValuesIn(kCompletionCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The stored text is built from cached entry texts; it must stay byte for
// byte the serialised queue through every kind of change to the queue.
struct QueueStep {
    const char* name;
    std::function<void()> act;
    bool endsWithSave;  // nothing changed the queue after the step's own write
};

TEST_F(ConnQueue, TheStoredTextIsTheWholeQueueThroughEveryChange) {
    const QueueStep steps[] = {
        {"first add is due",
         [this] {
             conn->Send(
                 R"({"module":"m","action":"a","n":1.5,"big":12345678901234,"s":"\u00e9\"\\/",)"
                 R"("o":{"x":[1,{"y":null}],"t":true}})");
         },
         true},
        {"adds wait behind it",
         [this] {
             for (const char* action : {"b", "c", "d", "e"}) conn->Send(Request(action));
         },
         true},
        {"completion makes the next due", [this] { Push(R"({"seqfinish":1})"); }, true},
        {"transmit clears the first flag",
         [this] {
             conn->WillEnterMain();
             Frame();
         },
         false},
        {"completion of two, the next transmitted", [this] { Push(R"({"seqfinish":3})"); }, false},
        {"relogin marks every entry and resends the first",
         [this] {
             server.socket->Drop();
             Frame();
             t.RunFor(3.2);
             conn->OnRelogined();
             Frame();
         },
         false},
        {"add after relogin", [this] { conn->Send(Request("f")); }, true},
        {"everything completes", [this] { Push(R"({"seqfinish":99})"); }, true},
        {"fresh numbering after a dropped queue",
         [this] {
             conn->Send(Request("dropped"));
             conn->SetSyncDataCallback({});
             conn->Send(Request("g"));
             conn->Send(Request("h"));
             Frame();
         },
         false},
    };
    Make();
    conn->Init({});
    Frame();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        if (step.endsWithSave) {
            EXPECT_EQ(Stored(), Json::Serialize(conn->ToBeSendMsgs()));
        }
        // A completion for 0 rewrites the queue without changing it.
        const std::string before = Json::Serialize(conn->ToBeSendMsgs());
        Push(R"({"seqfinish":0})");
        EXPECT_EQ(Json::Serialize(conn->ToBeSendMsgs()), before);
        EXPECT_EQ(Stored(), before);
    }
    EXPECT_EQ(QueuedSeqs(), (std::vector<int>{1, 2}));
    EXPECT_EQ(SentSeqs(), (std::vector<int>{2, 4, 4, 1}));
}

// Someone else's write to the queue's key; the next store writes the text whole.
using ForeignWrite = std::function<void(PrefsStore&)>;

// The store's copy of the text is edited in place at its two ends; after any
// mix of adds, completions in and out of order, transmissions and writes to
// the key from elsewhere it is the whole queue serialised, and so is what a
// store reopened from the file holds.
TEST_F(ConnQueue, TheEditedTextIsTheWholeQueueAfterAnyMixAndAfterAReopen) {
    const ForeignWrite foreign[] = {
        [](PrefsStore& prefs) { prefs.SetString("toBeSendMsgsKey", "stale"); },
        [](PrefsStore& prefs) { prefs.DeleteKey("toBeSendMsgsKey"); },
        [](PrefsStore& prefs) { prefs.DeleteAll(); },
        [](PrefsStore& prefs) { prefs.SetInt("toBeSendMsgsKey", 3); },
    };
    const std::filesystem::path file = t.dir().Path() / "prefs.sqlite";
    Ready();
    std::minstd_rand random(12);
    int sent = 0;
    int reopened = 0;
    std::size_t longest = 0;
    // Handled at once, without the frame that would transmit the first entry next.
    auto complete = [this](int seq) {
        server.socket->Push(R"({"seqfinish":)" + std::to_string(seq) + "}");
        server.socket->Poll();
    };
    for (int step = 0; step < 500; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const auto pick = random() % 12;
        if (pick < 5) {
            conn->Send(Request("a" + std::to_string(step)));
            ++sent;
        } else if (pick < 8) {
            // From long completed to the newest, so often past the first.
            complete(sent - static_cast<int>(random() % 8));
        } else if (pick == 8) {
            foreign[random() % std::size(foreign)](t.engine().Prefs());
            complete(0);
        } else if (pick == 9) {
            // The first entry goes out and its flag is cleared, not stored
            // until the next add or completion.
            Frame();
            continue;
        } else {
            const std::string stored = Stored();
            t.engine().SetPrefs(nullptr);  // closed: every Save committed
            EXPECT_EQ(PrefsStore(file).GetString("toBeSendMsgsKey"), stored);
            t.engine().SetPrefs(std::make_unique<PrefsStore>(file));
            ++reopened;
            continue;
        }
        ASSERT_EQ(Stored(), Json::Serialize(conn->ToBeSendMsgs()));
        longest = std::max(longest, conn->ToBeSendMsgs().size());
    }
    EXPECT_GT(reopened, 10);
    EXPECT_GE(longest, 10u) << "the mix builds queues long enough to edit in the middle";
}

// Requests of every shape a caller may send, and the entry text each must
// be queued as: the entry built as a tree (its "config": "isreconnect",
// "cmd" = the caller's "module", "body" = "action" and then "data" = the
// other members in their order; then "seq") and serialised whole.
struct EntryCase {
    const char* name;
    const char* request;
};

void PrintTo(const EntryCase& c, std::ostream* os) {
    *os << c.name;
}

const EntryCase kEntryCases[] = {
    {"Fractions", R"({"module":"setting","action":"save","music":0.5,"sound":1,"lang":"en"})"},
    {"ModuleAndActionLast", R"({"lang":"en","action":"a","x":[1],"module":"m"})"},
    {"NoModuleNoAction", R"({"x":1})"},
    {"Empty", R"({})"},
    {"EscapedKeysAndStrings", R"({"module":"m","action":"a","k\"\\\n\u0001":"v\u00e9\u2028","/":"\ud83d\ude00"})"},
    {"NestedFractionsEverywhere", R"({"module":{"n":[0.25,1e-7,{"z":2.0}]},"action":[1,-0.0],"d":{"e":[0.1,"s",{}]}})"},
    {"LargeNumbers", R"({"module":"m","action":"a","u":18446744073709551615,"i":-9223372036854775808,"f":1e300})"},
    {"NullsAndBools", R"({"module":null,"action":true,"n":null,"b":false})"},
    {"SpacesAndAByteOrderMark", "\xEF\xBB\xBF { \"module\" : \"m\" ,\n \"action\" : \"a\" , \"x\" : [ 1 , 2.50 ] }"},
    {"RepeatedKey", R"({"module":"m","x":1,"action":"a","x":2})"},
    // Written straight from the text (no parse) or handed to the parser:
    {"SpacesWithoutAByteOrderMark", " {\t\"module\" : \"m\" ,\r\n \"action\":\"a b\" , \"x\" : [ 1 , { \"k\" : \" s \\\" \" } ] } "},
    {"EscapesWrittenAsTheyStand", R"({"module":"m","action":"a","k\"\\\b":"\f\n\r\t\"\\"})"},
    {"DecimalsInTheirShortestForm", R"({"module":"m","action":"a","d":[0.1,0.000001,-0.5,123456789012.345,2.0,-0.0,0.0,100000000000000.0,0.123456789012345]})"},
    {"DecimalsWrittenBackOtherwise", R"({"module":"m","action":"a","d":[0.50,1.00,0.0000001,1234567890.1234567,0.1234567890123456,1E2,1e-3,-0]})"},
    {"IntegersShortAndLong", R"({"module":"m","action":-7,"i":[0,123456789012345678,1234567890123456789,-1234567890123456789,12345678901234567890]})"},
    {"NonAsciiAndOtherEscapes", "{\"module\":\"caf\xC3\xA9\",\"action\":\"a\",\"s\":\"\\u00e9\",\"t\":\"\\/\",\"d\":\"\x7F\"}"},
    {"DeepNesting", R"({"module":"m","action":"a","x":[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]})"},
    {"ManyMembers", R"({"module":"m","action":"a","a0":0,"a1":1,"a2":2,"a3":3,"a4":4,"a5":5,"a6":6,"a7":7,"a8":8,"a9":9,)"
                    R"("b0":0,"b1":1,"b2":2,"b3":3,"b4":4,"b5":5,"b6":6,"b7":7,"b8":8,"b9":9,)"
                    R"("c0":0,"c1":1,"c2":2,"c3":3,"c4":4,"c5":5,"c6":6,"c7":7,"c8":8,"c9":9})"},
    {"RepeatedKeyInside", R"({"module":"m","action":"a","o":{"k":1,"k":2}})"},
    {"ActionOnlyAndEmptyContainers", R"({"action":"a","o":{},"l":[],"e":""})"},
};

class ConnQueueEntryText : public ConnHarness, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(ConnQueueEntryText, IsTheEntryBuiltAsATreeAndSerialisedWhole) {
    Ready();
    conn->Send(GetParam().request);
    conn->Send(GetParam().request);
    JsonArray queue;
    for (int seq = 1; seq <= 2; ++seq) {
        JsonObject config = ConfigAsATree(GetParam().request);
        config["seq"] = seq;
        JsonObject entry;
        entry["issending"] = seq == 1;
        entry["config"] = std::move(config);
        queue.push_back(std::move(entry));
    }
    EXPECT_EQ(Stored(), Json::Serialize(queue));

    // As it goes on the wire: queued, and at once without "seq".
    Frame();
    ASSERT_EQ(server.sent.size(), 1u);
    EXPECT_EQ(server.sent[0], Json::Serialize(queue[0].as_object().at("config")));
    conn->SendImmediate(GetParam().request);
    ASSERT_EQ(server.sent.size(), 2u);
    EXPECT_EQ(server.sent[1], Json::Serialize(ConfigAsATree(GetParam().request)));
}

INSTANTIATE_TEST_SUITE_P(Requests, ConnQueueEntryText, ::testing::ValuesIn(kEntryCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The last change to the queue before the process is killed, made after a
// frame and before the next, and the text a store reopened after the kill holds.
struct KillCase {
    const char* name;
    std::function<void(ConnManager&, FakeServer&)> last;
    std::string stored;
};

void PrintTo(const KillCase& c, std::ostream* os) {
    *os << c.name;
}

// A stored entry of a Request(action).
std::string Entry(bool sending, const std::string& action, int seq) {
    return std::string(R"({"issending":)") + (sending ? "true" : "false") +
           R"(,"config":{"isreconnect":false,"cmd":"demo","body":{"action":")" + action +
           R"(","data":{}},"seq":)" + std::to_string(seq) + "}}";
}

const KillCase kKillCases[] = {
    {"SendAfterAFrame",
     [](ConnManager& conn, FakeServer&) { conn.Send(R"({"module":"demo","action":"kept"})"); },
     "[" + Entry(false, "first", 1) + "," + Entry(false, "second", 2) + "," + Entry(false, "kept", 3) + "]"},
    {"CompletionBetweenFrames",
     [](ConnManager&, FakeServer& server) {
         server.socket->Push(R"({"seqfinish":1})");
         server.socket->Poll();
     },
     "[" + Entry(true, "second", 2) + "]"},
};

// What the store's SQLite file itself holds under the queue's key.
std::string Committed(const std::filesystem::path& file) {
    SqliteConnection db = SqliteConnection::Open(file);
    SqliteStatement query(db.Handle(), "SELECT value FROM prefs WHERE key = 'toBeSendMsgsKey'");
    return query.Step() ? query.ColumnText(0) : "<none>";
}

class ConnQueueKill : public ConnHarness, public ::testing::WithParamInterface<KillCase> {};

// The store commits a frame's Saves at the frame's end, so a kill right
// after a Send or a completion comes before their commit: what they stored
// must come back from the save log that their Save wrote before returning.
TEST_P(ConnQueueKill, AKillBeforeTheNextFrameFindsTheQueueAsStoredAtReopen) {
    {
        ChildProcess child([this](const ChildProcess::Report& report) {
            Ready();
            conn->Send(Request("first"));
            conn->Send(Request("second"));
            Frame();  // the first goes out; both are committed at the frame's end
            // A writer that wakes late would take the last step's Save into
            // that commit too; the case is about a Save left to the log alone.
            t.engine().Prefs().WaitForSaved();
            GetParam().last(*conn, server);
            report(1);
            // Kept open: closing the store would commit.
            ChildProcess::IdleUntilKilled();
        });
        ASSERT_EQ(child.NextReport(), 1) << "the child did not reach its kill point";
        ASSERT_TRUE(child.Kill());
    }
    const std::filesystem::path file = t.dir().Path() / "prefs.sqlite";
    EXPECT_NE(Committed(file), GetParam().stored) << "committed before the next frame";
    EXPECT_EQ(PrefsStore(file).GetString("toBeSendMsgsKey"), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(LastStep, ConnQueueKill, ::testing::ValuesIn(kKillCases),
                         [](const auto& param) { return std::string(param.param.name); });

struct ReceiptCase {
    const char* name;
    bool immediate;
    const char* receipt;  // or another answer to the frame in flight
    bool closes;
};

// A response or completion that finishes the frame in flight proves it
// arrived as well as a receipt does.
TEST_F(ConnQueue, ReceiptsAndAnswersClearTheTimeOutOfTheirOwnPath) {
    const ReceiptCase cases[] = {
        {"queued path, any positive seq", false, R"({"seq":7})", false},
        {"queued path, unqueued receipt", false, R"({"seq":0})", true},
        {"queued path, completion", false, R"({"seqfinish":1})", false},
        {"queued path, older completion", false, R"({"seqfinish":0})", true},
        {"queued path, response", false,
         R"({"seq":1,"cmd":"demo","body":{"action":"queued","response":{"code":0,"codeMsg":"ok","data":null}}})", false},
        {"unqueued path, zero", true, R"({"seq":0})", false},
        {"unqueued path, negative", true, R"({"seq":-1})", false},
        {"unqueued path, queued receipt", true, R"({"seq":7})", true},
        {"unqueued path, response", true,
         R"({"seq":0,"cmd":"demo","body":{"action":"now","response":{"code":0,"codeMsg":"ok","data":null}}})", false},
    };
    Ready();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Start from an empty queue, a logged-in connection and no armed time-out.
        conn->SetSyncDataCallback({});
        conn->OnRelogined();
        Push(R"({"seq":1})");
        Push(R"({"seq":0})");
        int closes = server.closes;
        if (c.immediate) {
            conn->SendImmediate(Request("now"));
        } else {
            conn->Send(Request("queued"));
            Frame();
        }
        Push(c.receipt);
        t.RunFor(6.5);
        EXPECT_EQ(server.closes, closes + (c.closes ? 1 : 0));
        t.RunFor(3.5);  // let any reconnect finish before the next case
        EXPECT_TRUE(conn->IsConnected());
    }
}

TEST_F(ConnQueue, UnqueuedFramesCarryNoSeqAndAreNotStored) {
    Ready();
    conn->SendImmediate(R"({"module":"m","action":"a","x":1})");
    ASSERT_EQ(server.sent.size(), 1u);
    EXPECT_EQ(server.sent[0],
              R"({"isreconnect":false,"cmd":"m","body":{"action":"a","data":{"x":1}}})");
    EXPECT_TRUE(conn->ToBeSendMsgs().empty());
    EXPECT_EQ(Stored(), "<none>");
}

TEST_F(ConnQueue, AResponseIsReshapedForTheScriptAndCompletesUpToItsSeq) {
    Ready();
    conn->Send(Request("a"));
    conn->Send(Request("b"));
    Push(
        R"({"seq":0,"cmd":"push","body":{"action":"news","response":{"code":0,"codeMsg":"ok","data":{"t":1}}}})");
    EXPECT_EQ(QueuedSeqs(), (std::vector<int>{1, 2}));  // seq 0 completes nothing
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], R"({"t":1,"module":"push","action":"news","ret":0,"msg":"ok"})");

    Push(
        R"({"seq":1,"cmd":"demo","body":{"action":"a","response":{"code":3,"codeMsg":"no","data":null}}})");
    EXPECT_EQ(QueuedSeqs(), (std::vector<int>{2}));
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1], R"({"module":"demo","action":"a","ret":3,"msg":"no"})");
}

struct DroppedCase {
    const char* frame;
    const char* logLine;  // nullptr: no particular line
};

TEST_F(ConnQueue, MalformedFramesReachNoScript) {
    const DroppedCase cases[] = {
        {R"({"seq":2,"cmd":"c","body":{"action":"a","response":{"code":0,"codeMsg":"","data":[1]}}})",
         "ConnManager:GetReceiveData, parse data fail, body.response.data must be a object"},
        {R"({"seq":2,"cmd":"c","body":{"action":"a","response":{"code":0,"data":{}}}})", nullptr},
        {R"({"seq":2,"body":{"action":"a","response":{"code":0,"codeMsg":""}}})", nullptr},
        {R"({"seq":2,"cmd":"c","body":{"response":{"code":0,"codeMsg":""}}})", nullptr},
        {"not json at all", nullptr},
        {R"({"hello":1})", nullptr},
        {"[1,2]", nullptr},
    };
    Ready();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        log.Clear();
        Push(c.frame);
        EXPECT_TRUE(log.Contains(std::string("Recieve:") + c.frame));
        if (c.logLine) {
            EXPECT_EQ(log.Count(LogLevel::Error, c.logLine), 1);
        }
    }
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(conn->IsConnected());
    // A binary frame is not looked at at all.
    log.Clear();
    server.socket->Push(R"({"seqfinish":9})", false);
    Frame();
    EXPECT_FALSE(log.Contains("Recieve:"));
}

TEST_F(ConnQueue, ReloginResendsTheQueueMarkedAndReportsWhenTheLastCompletes) {
    Ready();
    for (int i = 0; i < 6; ++i) conn->Send(Request("r"));
    Push(R"({"seqfinish":3})");
    server.sent.clear();
    server.socket->Drop();
    Frame();
    t.RunFor(3.2);
    conn->OnRelogined();
    EXPECT_EQ(conn->ReconnectNum(), 6);
    EXPECT_EQ(Count("FinishReconnect"), 0);
    Frame();
    ASSERT_EQ(server.sent.size(), 1u);
    EXPECT_EQ(server.sent[0],
              R"({"isreconnect":true,"cmd":"demo","body":{"action":"r","data":{}},"seq":4})");
    Push(R"({"seqfinish":5})");
    EXPECT_EQ(Count("FinishReconnect"), 0);
    Push(R"({"seqfinish":6})");
    EXPECT_EQ(Count("FinishReconnect"), 1);
    EXPECT_EQ(conn->ReconnectNum(), 0);
}

TEST_F(ConnQueue, ReloginWithAnEmptyQueueReportsAtOnceAndMayQueueFromTheCall) {
    Ready();
    // The report comes while the queue is locked; the script's Send re-enters it.
    onCall = [this](const std::string& method) {
        if (method == "FinishReconnect") conn->Send(Request("after"));
    };
    conn->OnRelogined();
    EXPECT_EQ(Count("FinishReconnect"), 1);
    EXPECT_EQ(QueuedSeqs(), (std::vector<int>{1}));
    Frame();
    EXPECT_EQ(SentSeqs(), (std::vector<int>{1}));
}

TEST_F(ConnQueue, SyncCallbackFiresOnceFromTheMainScreenGateAndMaySend) {
    Make();
    conn->Init({});
    Frame();
    conn->Send(Request("old"));
    int fired = 0;
    conn->SetSyncDataCallback([&] {
        ++fired;
        conn->Send(Request("sync"));
    });
    EXPECT_TRUE(conn->ToBeSendMsgs().empty());  // the old queue is dropped
    EXPECT_EQ(conn->Seq(), 0);
    conn->WillEnterMain();
    conn->WillEnterMain();
    EXPECT_EQ(fired, 1);
    Frame();
    ASSERT_EQ(server.sent.size(), 1u);
    EXPECT_EQ(server.sent[0],
              R"({"isreconnect":false,"cmd":"demo","body":{"action":"sync","data":{}},"seq":1})");
    Push(R"({"seqfinish":1})");
    EXPECT_EQ(fired, 1);
}

TEST_F(ConnQueue, ACallerTextThatIsNotAnObjectIsRefused) {
    Ready();
    conn->Send("[1]");
    conn->SendImmediate("{oops");
    EXPECT_TRUE(conn->ToBeSendMsgs().empty());
    EXPECT_TRUE(server.sent.empty());
    EXPECT_EQ(conn->Seq(), 0);
    EXPECT_EQ(log.Count(LogLevel::Error, "ConnManager:Send, data is not a JSON object: [1]"), 1);
}

}  // namespace
}  // namespace brindle::test
