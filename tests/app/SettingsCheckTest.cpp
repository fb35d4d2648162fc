/*
 * Checks the validation of the shell's settings by starting from the development settings, which
 * must pass, and changing a field or two at a time. Problems are compared with the exact text a
 * user would read, in a table where a small function spoils one field per row; warnings about
 * unknown keys have a table of their own. Because the tests build on the same document, a problem
 * or warning in the development settings themselves would make most of the others fail too, so the
 * two tests of that untouched document are the ones to look at first.
 */
#include "app/SettingsCheck.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "TempDir.h"
#include "crypto/ContentSignature.h"

namespace brindle {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Returns a document of the caller's own, loaded from the file at each call, so a test may erase
// or overwrite fields without touching another test. The path is a macro that is not defined in
// the sources here, so the build has to supply it.
JsonObject DevDocument() { return Settings::FromFile(BRINDLE_DEV_SETTINGS).Document(); }

TEST(SettingsCheckTest, TheDevelopmentSettingsPass) {
    EXPECT_THAT(SettingsCheck::Problems(Settings(DevDocument())), ElementsAre());
}

// Three rows share this line: a text that is no key, a list with a bad second entry and a list
// that is too long. Unlike the lines for addresses, it does not quote the value it was given.
const char* const kContentKeyLine =
    "setting \"ContentPublicKey\": must be an Ed25519 public key in base64 (brindle-pack keygen) or a list of one "
    "or two";

struct BadCase {
    const char* name;
    // Edits the good document in place. It should break a single field, since the test accepts no
    // second problem.
    std::function<void(JsonObject&)> spoil;
    const char* line;
};

void PrintTo(const BadCase& c, std::ostream* out) { *out << c.name; }

class SettingsCheckBadTest : public ::testing::TestWithParam<BadCase> {};

// Each spoilt document yields exactly the one line naming its field.
TEST_P(SettingsCheckBadTest, OneClearLinePerBadField) {
    JsonObject document = DevDocument();
    GetParam().spoil(document);
    // ElementsAre with one argument demands a list of exactly one line with exactly this text, so
    // a spoilt field that also upsets the check of another field fails here.
    EXPECT_THAT(SettingsCheck::Problems(Settings(document)), ElementsAre(GetParam().line));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, SettingsCheckBadTest,
    ::testing::Values(
        BadCase{"MissingContentBase", [](JsonObject& d) { d.erase("ContentBaseURL"); },
                "setting \"ContentBaseURL\": missing"},
        BadCase{"HttpContentBase", [](JsonObject& d) { d["ContentBaseURL"] = "http://127.0.0.1:8080/"; },
                "setting \"ContentBaseURL\": must start with https:// and name a host, not \"http://127.0.0.1:8080/\""},
        BadCase{"SchemeOnly", [](JsonObject& d) { d["apkURL"] = "https://"; },
                "setting \"apkURL\": must start with https:// and name a host, not \"https://\""},
        BadCase{"HostWithPath", [](JsonObject& d) { d["RemoteServerHost"] = "wss://game.example/"; },
                "setting \"RemoteServerHost\": must be a host name or address without scheme or path, not "
                "\"wss://game.example/\""},
        BadCase{"ShortKeyText", [](JsonObject& d) { d["KeyText"] = "short"; },
                "setting \"KeyText\": must be 14 characters, not 5"},
        BadCase{"NumericKeyText", [](JsonObject& d) { d["KeyText"] = 12345678901234; },
                "setting \"KeyText\": must be a string"},
        BadCase{"ShortXorTable", [](JsonObject& d) { d["orNums"] = JsonArray{1, 2}; },
                "setting \"orNums\": must be an array of 3 integers 0-255, not 2 entries"},
        BadCase{"AdditionTableOutOfRange", [](JsonObject& d) { d["addNums"] = JsonArray{1, 2, 3, 4, 256}; },
                "setting \"addNums\": must be an array of 5 integers 0-255"},
        BadCase{"AdAppIdLetters", [](JsonObject& d) { d["adAppId"] = "50000a0"; },
                "setting \"adAppId\": must be a text of 7 decimal digits"},
        BadCase{"SegmentMember", [](JsonObject& d) { d["adUserSegment"].as_object().erase("channel"); },
                "setting \"adUserSegment\": member \"channel\" must be a non-empty string"},
        BadCase{"MediationCypher", [](JsonObject& d) { d["MediationLocalConfig"].as_object()["cypher"] = 1; },
                "setting \"MediationLocalConfig\": member \"cypher\" must be 2"},
        BadCase{"CheckText", [](JsonObject& d) { d["rewardCheckSuffix"] = "abc"; },
                "setting \"rewardCheckSuffix\": must be 2 characters"},
        BadCase{"DownloadCount", [](JsonObject& d) { d["maxDownloadNum"] = 0; },
                "setting \"maxDownloadNum\": must be at least 1"},
        BadCase{"SceneFlag", [](JsonObject& d) { d["IsUseMainScript"] = "false"; },
                "setting \"IsUseMainScript\": must be true or false"},
        BadCase{"SocketScheme", [](JsonObject& d) { d["address"] = "https://127.0.0.1/ws"; },
                "setting \"address\": must start with ws:// or wss:// and name a host, not \"https://127.0.0.1/ws\""},
        BadCase{"OwnEndpointWithoutAddress", [](JsonObject& d) { d.erase("address"); },
                "setting \"address\": missing, and needed because \"addressType\" 3 names no endpoint of its own"},
        BadCase{"MissingCaFile", [](JsonObject& d) { d["CAFile"] = "/nonexistent/ca.pem"; },
                "setting \"CAFile\": no such file /nonexistent/ca.pem"},
        BadCase{"Level", [](JsonObject& d) { d["LogLevel"] = "verbose"; },
                "setting \"LogLevel\": must be \"debug\", \"info\", \"warning\" or \"error\""},
        BadCase{"TinyFrameLimit", [](JsonObject& d) { d["WebSocketMaxMessageBytes"] = 100; },
                "setting \"WebSocketMaxMessageBytes\": must be at least 1024"},
        BadCase{"ContentKeyNotAKey", [](JsonObject& d) { d["ContentPublicKey"] = "c2hvcnQ="; }, kContentKeyLine},
        BadCase{"ContentKeyPrivateHalfListed",
                [](JsonObject& d) {
                    auto pair = ContentSignature::Generate();
                    // The first entry is a good public key, so the line must come from the second:
                    // one bad entry is enough to refuse the list.
                    d["ContentPublicKey"] = JsonArray{pair.publicKey, pair.privateKey + "AAAA"};
                },
                kContentKeyLine},
        BadCase{"ThreeContentKeys",
                [](JsonObject& d) {
                    std::string key = ContentSignature::Generate().publicKey;
                    // The key would pass alone, but a list of three is over the limit of two.
                    d["ContentPublicKey"] = JsonArray{key, key, key};
                },
                kContentKeyLine}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(SettingsCheckTest, OneContentKeyOrTwoDuringARotationPass) {
    JsonObject document = DevDocument();
    std::string current = ContentSignature::Generate().publicKey;
    // The plain string form comes first, then the list form with two different keys; both must be
    // accepted, as a rotation needs the old and the new key side by side.
    document["ContentPublicKey"] = current;
    EXPECT_THAT(SettingsCheck::Problems(Settings(document)), ElementsAre());
    document["ContentPublicKey"] = JsonArray{current, ContentSignature::Generate().publicKey};
    EXPECT_THAT(SettingsCheck::Problems(Settings(document)), ElementsAre());
}

// The same levels as --log-level, debug included.
TEST(SettingsCheckTest, EveryLogLevelPasses) {
    JsonObject document = DevDocument();
    for (const char* level : {"debug", "info", "warning", "error"}) {
        // Overwrites the level of the round before, so one document serves for all four.
        document["LogLevel"] = level;
        EXPECT_THAT(SettingsCheck::Problems(Settings(document)), ElementsAre()) << level;
    }
}

TEST(SettingsCheckTest, ANamedEndpointNeedsNoAddress) {
    JsonObject document = DevDocument();
    document.erase("address");
    // Type 2 brings its own endpoint, while type 3 in the table above needs the address. Erasing
    // the address is therefore a problem or not depending on this field alone.
    document["addressType"] = 2;
    EXPECT_THAT(SettingsCheck::Problems(Settings(document)), ElementsAre());
}

TEST(SettingsCheckTest, EveryBadFieldIsReportedAtOnce) {
    JsonObject document = DevDocument();
    document.erase("appId");
    document["KeyText"] = "x";
    document["StoreListingURL"] = "ftp://store";
    // One field is missing, one is too short and one has the wrong scheme. Only the count is
    // compared, so the test leaves the order of the lines open; what it rules out is stopping at
    // the first problem.
    EXPECT_EQ(SettingsCheck::Problems(Settings(document)).size(), 3u);
}

// The passphrase and the application secret are named, never shown.
TEST(SettingsCheckTest, SecretsAreNotRepeated) {
    JsonObject document = DevDocument();
    // Both values have to be wrong, or there would be no line that could leak them: this text has
    // 13 characters where 14 are required, and the secret below is put in a list.
    document["KeyText"] = "TopSecretPass";
    document["appSecret"] = JsonArray{"Hidden-Secret-Value"};
    auto problems = SettingsCheck::Problems(Settings(document));
    // Stops the test on a wrong count, since the loop below would pass over an empty list without
    // checking anything.
    ASSERT_EQ(problems.size(), 2u);
    for (const std::string& line : problems) {
        EXPECT_THAT(line, Not(HasSubstr("TopSecretPass")));
        EXPECT_THAT(line, Not(HasSubstr("Hidden-Secret-Value")));
    }
}

struct UnknownKeyCase {
    const char* name;
    const char* key;
    const char* line;  // "" for no warning
};

void PrintTo(const UnknownKeyCase& c, std::ostream* out) { *out << c.name; }

class SettingsCheckUnknownKeyTest : public ::testing::TestWithParam<UnknownKeyCase> {};

TEST_P(SettingsCheckUnknownKeyTest, WarnsWithTheClosestKnownKey) {
    JsonObject document = DevDocument();
    // The value is a text even for the key that takes a number of bytes, and that row still
    // expects no warning: warnings look at the names of the settings, not at their values.
    document[GetParam().key] = "x";
    std::vector<std::string> expected;
    // Tests the first character, so an empty line leaves the expected list empty.
    if (*GetParam().line) expected.push_back(GetParam().line);
    EXPECT_EQ(SettingsCheck::Warnings(Settings(document)), expected);
}

// The first two rows are slips close enough for a suggestion: "CaFile" differs from the known key
// in case alone, "ContentBaseUrI" in its last two letters. "Colour" is near nothing and gets the
// warning without a suggestion, and a key starting with an underscore counts as a note and is
// passed over.
INSTANTIATE_TEST_SUITE_P(
    Keys, SettingsCheckUnknownKeyTest,
    ::testing::Values(
        UnknownKeyCase{"CaseSlip", "CaFile",
                       "setting \"CaFile\" is not a known setting and is ignored; did you mean \"CAFile\"?"},
        UnknownKeyCase{"TypingSlip", "ContentBaseUrI",
                       "setting \"ContentBaseUrI\" is not a known setting and is ignored; did you mean "
                       "\"ContentBaseURL\"?"},
        UnknownKeyCase{"NothingClose", "Colour", "setting \"Colour\" is not a known setting and is ignored"},
        UnknownKeyCase{"Comment", "_note", ""}, UnknownKeyCase{"KnownOptional", "WebSocketMaxMessageBytes", ""}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(SettingsCheckTest, TheDevelopmentSettingsHaveNoUnknownKeys) {
    // The rows above compare the whole list of warnings, so they depend on this list being empty.
    EXPECT_THAT(SettingsCheck::Warnings(Settings(DevDocument())), ElementsAre());
}

TEST(SettingsCheckTest, SelectAddressDefaultsToTrue) {
    JsonObject document = DevDocument();
    // Absence is tested first, then an explicit false, to show that the default does not override
    // a value that is present.
    document.erase("IsUseSelectAddress");
    EXPECT_TRUE(SettingsCheck::UseSelectAddress(Settings(document)));
    document["IsUseSelectAddress"] = false;
    EXPECT_FALSE(SettingsCheck::UseSelectAddress(Settings(document)));
}

}  // namespace
}  // namespace brindle
