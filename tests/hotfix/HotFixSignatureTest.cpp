// Signed content documents: with ContentPublicKey set, a manifest or size
// list whose signature is missing or wrong is refused and the live content
// stays as it was; a key rotation accepts both keys while it runs.
#include <gtest/gtest.h>

#include <fstream>

#include "UpdaterHarness.h"
#include "hotfix/UtilsHash.h"
#include "platform/log/LogCapture.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;

// HotFixDll/HotFix_Project.dll has to be in every release built here, because brindle-pack refuses
// one without it.
const std::string kDll = "HotFixDll/HotFix_Project.dll";
const std::string kBundle = "AssetBundles/maps/one.bundle";

// None stands for an unsigned release. It has no entry in keys, so a trusted list must not name
// it.
enum class Signer { None, Old, New, Stranger };
enum class Tamper { Nothing, ManifestHash, SizeList };

struct SignatureCase {
    const char* name;
    Signer signer;
    // Keys in the order they are written to ContentPublicKey; the signer need not come first.
    std::vector<Signer> trusted;
    Tamper tamper;
    bool accepted;
};

void PrintTo(const SignatureCase& c, std::ostream* out) {
    *out << c.name;
}

class HotFixSignatureTest : public ::testing::TestWithParam<SignatureCase> {
protected:
    void SetUp() override {
        // MakeKey returns the public half. The private key stays in the harness's source folder
        // under the given name, so KeyName must return these same names for SignWith to work.
        keys[Signer::Old] = harness.MakeKey("old");
        keys[Signer::New] = harness.MakeKey("new");
        keys[Signer::Stranger] = harness.MakeKey("stranger");
    }
    // None falls through to the empty name, which makes Publish leave out the signing argument.
    static const char* KeyName(Signer signer) {
        switch (signer) {
            case Signer::Old:
                return "old";
            case Signer::New:
                return "new";
            case Signer::Stranger:
                return "stranger";
            case Signer::None:
                break;
        }
        return "";
    }
    // One key is written as a plain string and several as a JSON array, so the rows cover both
    // forms: {Old} gives a string, {Old, New} an array of two. An update reads the setting when it
    // starts, so call this before StartUpdate.
    void Trust(const std::vector<Signer>& signers) {
        JsonArray list;
        for (Signer signer : signers) list.emplace_back(keys[signer]);
        harness.Set("ContentPublicKey", list.size() == 1 ? JsonValue(list[0]) : JsonValue(list));
    }
    // The first release, signed with the old key and installed.
    void InstallFirstRelease() {
        Trust({Signer::Old});
        harness.SignWith("old");
        harness.Publish(first);
        harness.StartUpdate();
        ASSERT_TRUE(harness.RunUntilComplete());
        ASSERT_EQ(harness.LiveMismatch(), "");
        // Drops the lines of the first update, so the later log checks see only what the second
        // one wrote.
        log.Clear();
    }
    void Spoil(Tamper tamper) {
        fs::path served = harness.Server().Root() / "Release/Android";
        if (tamper == Tamper::ManifestHash) {
            // The attacker's own file under the served name, its hash in the manifest.
            std::string manifest = harness.ReadText(served / "manifest.txt");
            std::string attack = "attacker's assembly";
            // Swaps 40 characters in place, starting at the served DLL's hash. The hash must be
            // taken before the DLL is overwritten below; otherwise find would miss and replace
            // would throw.
            manifest.replace(manifest.find(UtilsHash::Get(harness.ReadText(served / kDll))), 40,
                             UtilsHash::Get(attack));
            harness.Server().WriteFile("Release/Android/" + kDll, attack);
            harness.Server().WriteFile("Release/Android/manifest.txt", manifest);
        }
        // An empty object is still valid JSON, and the manifest is left alone, so only the size
        // list no longer matches its signature.
        if (tamper == Tamper::SizeList)
            harness.Server().WriteFile("Release/Android/filesize.txt", "{}");
    }

    test::UpdaterHarness harness;
    LogCapture log;
    std::map<Signer, std::string> keys;
    const std::map<std::string, std::string> first = {{kDll, std::string(5000, 'd')},
                                                      {kBundle, std::string(4000, 'm')}};
    // The bundle has 4000 bytes in both releases, so its size cannot tell them apart; only its
    // content and hash change.
    const std::map<std::string, std::string> second = {{kDll, std::string(6000, 'e')},
                                                       {kBundle, std::string(4000, 'n')}};
};

TEST_P(HotFixSignatureTest, SecondReleaseIsTakenOnlyWhenATrustedKeySignedWhatIsServed) {
    const SignatureCase& c = GetParam();
    InstallFirstRelease();
    // The signer has to be chosen before Publish, which signs while it builds the release.
    harness.SignWith(KeyName(c.signer));
    harness.Publish(second);
    // Spoiling comes after Publish, which writes the served documents and would overwrite an
    // earlier change.
    Spoil(c.tamper);
    Trust(c.trusted);
    harness.StartUpdate();
    // An accepted release ends the wait as soon as the callback runs. A refused one has to use up
    // its whole time, so it gets 3 seconds instead of 20.
    bool completed = harness.RunUntilComplete(c.accepted ? 20 : 3);
    EXPECT_EQ(completed, c.accepted);
    if (c.accepted) {
        EXPECT_EQ(harness.LiveMismatch(), "");
        // Comparing inside EXPECT_TRUE keeps 4000 bytes of content out of a failure message.
        EXPECT_TRUE(harness.ReadText(harness.Live() / kBundle) == second.at(kBundle))
            << "the second release is live";
        EXPECT_FALSE(log.Contains("content signature refused"));
        return;
    }
    EXPECT_TRUE(log.Contains("content signature refused"))
        << "no line says why the release was refused";
    EXPECT_TRUE(harness.ReadText(harness.Live() / kBundle) == first.at(kBundle))
        << "the live content must stay the first release";
    EXPECT_FALSE(fs::exists(harness.Staging() / kBundle))
        << "nothing of a refused release is fetched";
    // Refusals wait like any failed document: 0.3 + 0.6 + 1.2 s fit in three seconds, a storm would
    // not.
    EXPECT_LE(harness.Server().RequestCount(harness.FilePath("manifest.txt")), 8);
}

// In both rotation rows the signing key is second in the trusted list, so an updater that tried
// only the first key would fail them. The last row drops the old key from the list, and the same
// signer is then refused.
INSTANTIATE_TEST_SUITE_P(
    Releases, HotFixSignatureTest,
    ::testing::Values(
        SignatureCase{"SignedByTheTrustedKey", Signer::Old, {Signer::Old}, Tamper::Nothing, true},
        SignatureCase{"Unsigned", Signer::None, {Signer::Old}, Tamper::Nothing, false},
        SignatureCase{
            "SignedByAnUntrustedKey", Signer::Stranger, {Signer::Old}, Tamper::Nothing, false},
        SignatureCase{
            "ManifestChangedAfterSigning", Signer::Old, {Signer::Old}, Tamper::ManifestHash, false},
        SignatureCase{
            "SizeListChangedAfterSigning", Signer::Old, {Signer::Old}, Tamper::SizeList, false},
        SignatureCase{"NewKeyDuringARotation",
                      Signer::New,
                      {Signer::Old, Signer::New},
                      Tamper::Nothing,
                      true},
        SignatureCase{"OldKeyDuringARotation",
                      Signer::Old,
                      {Signer::New, Signer::Old},
                      Tamper::Nothing,
                      true},
        SignatureCase{
            "OldKeyAfterTheRotation", Signer::Old, {Signer::New}, Tamper::Nothing, false}),
    [](const auto& param) { return std::string(param.param.name); });

// The harness constructor replaces the current settings and sets no ContentPublicKey, so a key
// trusted by an earlier test cannot reach this one.
TEST(HotFixUnsignedTest, WithoutTheSettingNoSignatureIsAskedFor) {
    test::UpdaterHarness harness;
    harness.Publish({{kDll, "assembly"}});
    harness.StartUpdate();
    ASSERT_TRUE(harness.RunUntilComplete());
    EXPECT_EQ(harness.LiveMismatch(), "");
    // The update has completed by now, so a count of zero means the signature was not requested at
    // any point in it.
    EXPECT_EQ(harness.Server().RequestCount(harness.FilePath("manifest.txt.sig")), 0);
    EXPECT_EQ(harness.Server().RequestCount(harness.FilePath("filesize.txt.sig")), 0);
}

}  // namespace
}  // namespace brindle
