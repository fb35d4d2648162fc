/*
 * Checks what ConnSettings::From takes from a settings document: the two server hosts, the message
 * size limit and the CA file. Each case builds a Settings from its document and compares the
 * result field by field.
 */
#include "net/ConnSettings.h"

#include <gtest/gtest.h>

#include "platform/settings/Settings.h"

namespace brindle {
namespace {

struct FromCase {
    const char* name;
    JsonObject document;
    ConnSettings expected;
};

void PrintTo(const FromCase& c, std::ostream* out) { *out << c.name; }

// The values go into ConnSettings by position, so their order must follow its members; two swapped
// strings would still compile.
ConnSettings Values(std::string local, std::string remote, std::int64_t limit, std::string caFile) {
    return ConnSettings{std::move(local), std::move(remote), limit, std::move(caFile)};
}

class ConnSettingsTest : public ::testing::TestWithParam<FromCase> {};

TEST_P(ConnSettingsTest, TakesTheConnectionsValues) {
    const ConnSettings got = ConnSettings::From(Settings(GetParam().document));
    const ConnSettings& expected = GetParam().expected;
    EXPECT_EQ(got.localServerHost, expected.localServerHost);
    EXPECT_EQ(got.remoteServerHost, expected.remoteServerHost);
    EXPECT_EQ(got.maxMessageBytes, expected.maxMessageBytes);
    EXPECT_EQ(got.caFile, expected.caFile);
}

// Taken from the client's own constant, so the expected default follows when that changes.
constexpr std::int64_t kDefaultLimit = static_cast<std::int64_t>(WebSocketClient::kDefaultMaxMessageBytes);

// A limit of 0 or -5 gives the same default as a missing key, while 4096 is taken as it is.
INSTANTIATE_TEST_SUITE_P(
    Documents, ConnSettingsTest,
    ::testing::Values(
        FromCase{"Empty", {}, Values("", "", kDefaultLimit, "")},
        FromCase{"AllGiven",
                 {{"LocalServerHost", "10.0.0.5"},
                  {"RemoteServerHost", "game.test"},
                  {"WebSocketMaxMessageBytes", 4096},
                  {"CAFile", "/etc/ca.pem"}},
                 Values("10.0.0.5", "game.test", 4096, "/etc/ca.pem")},
        FromCase{"ZeroLimitKeepsTheDefault", {{"WebSocketMaxMessageBytes", 0}}, Values("", "", kDefaultLimit, "")},
        FromCase{"NegativeLimitKeepsTheDefault", {{"WebSocketMaxMessageBytes", -5}},
                 Values("", "", kDefaultLimit, "")}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace brindle
