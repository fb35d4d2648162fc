// HTTP/2: a content server that offers h2 gets the whole update on one
// connection, multiplexed; switched off, or against an HTTP/1.1 server, the
// update runs over HTTP/1.1 as before. Seen from nginx's access log.
#include <gtest/gtest.h>

#include <set>

#include "NginxProcess.h"
#include "UpdaterHarness.h"

namespace brindle {
namespace {

std::map<std::string, std::string> ThirtyFiles() {
    std::map<std::string, std::string> files = {{"HotFixDll/HotFix_Project.dll", std::string(5000, 'd')}};
    for (int i = 0; i < 30; ++i) files["AssetBundles/b" + std::to_string(i) + ".bundle"] = std::string(50'000 + i, 'a' + i % 26);
    return files;
}

struct ProtocolCase {
    const char* name;
    bool serverOffersHttp2;
    bool shellUsesHttp2;
    const char* protocol;  // every request's, as nginx logged it
};

void PrintTo(const ProtocolCase& c, std::ostream* out) { *out << c.name; }

class Http2Test : public ::testing::TestWithParam<ProtocolCase> {
protected:
    void SetUp() override {
        if (!test::NginxProcess::Installed()) GTEST_SKIP() << "nginx is not installed (scripts/setup installs it)";
    }
};

TEST_P(Http2Test, TheUpdateCompletesOverTheProtocolBothSidesOffer) {
    const ProtocolCase& c = GetParam();
    test::UpdaterHarness harness;
    harness.Publish(ThirtyFiles());
    // Each file takes about a quarter of a second at this rate, so transfers that run in
    // parallel overlap however loaded the machine is, and one connection means they did not.
    test::NginxProcess nginx({harness.Server().Root(), harness.Server().CaFile().parent_path(), c.serverOffersHttp2, "200k", true});
    harness.Set("ContentBaseURL", JsonValue(nginx.HttpsUrl("/")));
    harness.Set("WebHttp2", c.shellUsesHttp2);
    harness.StartUpdate();
    ASSERT_TRUE(harness.RunUntilComplete());
    EXPECT_EQ(harness.LiveMismatch(), "");

    std::vector<test::NginxAccess> log = nginx.AccessLog();
    ASSERT_EQ(log.size(), 2u + 31u) << "the size list, the manifest and every file once";
    std::set<std::int64_t> connections;
    for (const auto& entry : log) {
        EXPECT_EQ(entry.protocol, c.protocol) << entry.path;
        EXPECT_EQ(entry.status, 200) << entry.path;
        connections.insert(entry.connection);
    }
    if (std::string(c.protocol) == "HTTP/2.0") {
        EXPECT_EQ(connections.size(), 1u) << "every transfer multiplexed on one connection";
    } else {
        EXPECT_GT(connections.size(), 1u) << "HTTP/1.1 downloads in parallel on several connections";
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, Http2Test,
                         ::testing::Values(ProtocolCase{"Http2ServerOneConnection", true, true, "HTTP/2.0"},
                                           ProtocolCase{"Http2SwitchedOffInTheShell", true, false, "HTTP/1.1"},
                                           ProtocolCase{"Http11Server", false, true, "HTTP/1.1"}),
                         [](const ::testing::TestParamInfo<ProtocolCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace brindle
