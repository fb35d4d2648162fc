// brindle-pack as its users run it: the release it publishes (layout, formats,
// scrambling, the server information document), the debugging subcommands,
// its exit codes, and that a publish killed half way leaves a whole release.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "ProgramRun.h"
#include "TempDir.h"
#include "crypto/AES256.h"
#include "crypto/AESByte.h"
#include "crypto/ContentSignature.h"
#include "hotfix/UtilsHash.h"
#include "platform/json/Json.h"
#include "platform/settings/Settings.h"

// Passed to posix_spawn in Spawn so that the child gets this process's environment. Declared here
// since POSIX does not require a header to do it.
extern char** environ;

namespace brindle {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes unchanged for hashes and signatures. A file that cannot be opened
// reads as an empty string.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Creates missing parent folders and replaces an existing file. The temporary stream closes at the
// end of the statement, so the bytes are on disk before a child process looks for them.
void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Takes a copy and decrypts it in place, leaving the caller's bytes scrambled. It relies on the
// cipher installed by the fixture's constructor.
std::string Unscrambled(std::string bytes) {
    auto* data = reinterpret_cast<std::uint8_t*>(bytes.data());
    AESByte::Instance().Decrypt(std::span<std::uint8_t>(data, bytes.size()));
    return bytes;
}

// Bytes that differ from position to position, so a scramble shows.
std::string Pattern(std::size_t size, int seed) {
    std::string bytes(size, '\0');
    // Seeds shift the pattern so that files differ from one another. i * 31 alone repeats every
    // 256 bytes; i / 97 breaks that. With seed 1, byte 0 is 7 and byte 256 is 9.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + seed * 7 + i / 97) & 0xff);
    return bytes;
}

// The key of the file a source must contain: a publish without it is refused, so the sources meant
// to succeed include it.
const std::string kAssembly = "HotFixDll/HotFix_Project.dll";

using Outcome = test::ProgramOutcome;

// Gives each test a temporary folder with a settings file for the tool, and installs the same
// settings in this process. What the tool scrambles or seals can therefore be checked by separate
// calls here, and the other way round.
class BrindlePackTest : public ::testing::Test {
protected:
    BrindlePackTest() {
        // Exactly 14 characters, the length the tool insists on. The refusal tests drop the last
        // one to get 13.
        settings["KeyText"] = "packTestKey123";
        // The tool accepts exactly three entries here, each from 0 to 255.
        settings["orNums"] = JsonArray{90, 165, 60};
        settings["addNums"] = JsonArray{17, 201, 88, 7, 133};
        settingsFile = dir.Path() / "settings.json";
        WriteText(settingsFile, Json::Serialize(settings));
        // The in-process cipher objects use the same tables and passphrase.
        AES256::Install(Settings(settings));
        // The installed ciphers are reached through Instance(), not through the fixture, so this
        // has to happen before a test body calls Unscrambled or AES256.
        AESByte::Install(Settings(settings));
        // Only a name at this point: the folder does not exist until the tool publishes into it.
        release = dir.Path() / "release";
    }

    // The fixture's settings with one value changed, in a file of their own.
    fs::path SettingsWith(const std::string& key, JsonValue value) const {
        // Works on a copy, so the fixture's settings still match the installed ciphers.
        JsonObject changed = settings;
        changed[key] = std::move(value);
        // The name is fixed: a second call overwrites the file of the first, so one changed
        // setting can be in use at a time.
        fs::path file = dir.Path() / "changed-settings.json";
        WriteText(file, Json::Serialize(changed));
        return file;
    }

    static fs::path Program() { return test::ProgramRun::Built("tools/pack/brindle-pack"); }

    // Waits for the program to end and returns its status and both output streams. Spawn is the
    // variant that does not wait.
    Outcome Pack(const std::vector<std::string>& args) const { return test::ProgramRun::Run(Program(), args); }

    // Builds a source folder holding exactly the given files, keyed by relative path. An old
    // folder of the same name is removed first, so nothing of an earlier source slips into the
    // next publish. An empty map gives an empty folder; tests that need two sources at once pass
    // different names.
    fs::path Source(const std::map<std::string, std::string>& files, const std::string& name = "source") const {
        fs::path source = dir.Path() / name;
        fs::remove_all(source);
        fs::create_directories(source);
        for (const auto& [key, bytes] : files) WriteText(source / key, bytes);
        return source;
    }

    // The arguments shared by the publish tests. The settings path has to stay at index 2, where
    // PackRefusalTest replaces it. There is no --version: callers append it, and it may be left
    // out only when the release already has a server information document.
    std::vector<std::string> PublishArgs(const fs::path& source, const std::string& path = "Release") const {
        return {"publish", "--settings", settingsFile.string(), "--source", source.string(), "--out", release.string(),
                "--path", path};
    }

    // Throws if the text is not a JSON object, which fails the calling test.
    JsonObject ReadJson(const fs::path& file) const { return Json::Parse(ReadText(file)).as_object(); }

    test::TempDir dir;
    JsonObject settings;
    fs::path settingsFile;
    fs::path release;
};

TEST_F(BrindlePackTest, PublishWritesAServableReleaseScramblingWhatIsReadScrambled) {
    // One file for each treatment: the two scrambled extensions, a scrambled UI prefab, a bundle
    // published as it is, and an empty file.
    const std::map<std::string, std::string> files = {
        {"HotFixDll/HotFix_Project.dll", Pattern(5000, 1)},
        {"HotFixDll/HotFix_Project.pdb", Pattern(700, 2)},
        {"AssetBundles/prefabs/ui/loadingui/loadingui", Pattern(3000, 3)},
        {"AssetBundles/maps/one.bundle", Pattern(4000, 4)},
        {"top.bin", ""},
    };
    auto args = PublishArgs(Source(files));
    for (const char* extra : {"--version", "116", "--release", "116=Release", "--before", "116=Release",
                              "--show-log-before", "true", "--ios-examine", "116=true"}) {
        args.push_back(extra);
    }
    Outcome outcome = Pack(args);
    ASSERT_EQ(outcome.status, 0) << outcome.err;

    fs::path content = release / "Release" / "Android";
    JsonObject manifest = ReadJson(content / "manifest.txt");
    JsonObject sizes = ReadJson(content / "filesize.txt");
    std::vector<std::string> keys;
    for (const auto& [key, value] : manifest) keys.push_back(std::string(key));
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << "stable key order";
    // Equal counts together with the lookups by key below prove that the manifest has these files
    // and no others.
    ASSERT_EQ(keys.size(), files.size());
    for (const auto& [key, bytes] : files) {
        SCOPED_TRACE(key);
        std::string published = ReadText(content / key);
        // States the scrambling rule separately from the tool: .dll and .pdb files by extension,
        // and everything under AssetBundles/prefabs/ui/ by folder. The bundle under maps/ has to
        // come out unchanged.
        bool scrambled = key.ends_with(".dll") || key.ends_with(".pdb") || key.starts_with("AssetBundles/prefabs/ui/");
        // An empty file has no byte that could change, so inequality cannot be asked of it.
        if (scrambled && !bytes.empty()) {
            EXPECT_NE(published, bytes);
        }
        EXPECT_EQ(scrambled ? Unscrambled(published) : published, bytes);
        // The manifest describes the bytes served, as the updater checks them.
        EXPECT_EQ(manifest.at(key).as_string(), UtilsHash::GetHashCode(content / key));
        // The size of the published bytes, the same ones the hash above was taken from.
        EXPECT_EQ(sizes.at(key).as_int64(), static_cast<std::int64_t>(published.size()));
    }
    // Comparing the serialized text fixes the field order and the value types as well: the version
    // is a number, but the flags are the strings "true" and "false". Maps with no option given
    // appear as {}, and the flag not named becomes "false".
    EXPECT_EQ(Json::Serialize(ReadJson(release / "Version/serverinfo.txt")),
              "{\"version\":116,\"releasepaths\":{\"116\":\"Release\"},\"beforepaths\":{\"116\":\"Release\"},"
              "\"IsIOSExamines\":{\"116\":\"true\"},\"IsWechatExamines\":{},\"IsYingYongBaoExamines\":{},"
              "\"allusershowlogrealease\":\"false\",\"allusershowlogbefore\":\"true\"}");

    // A second publish updates the document and keeps what it does not name;
    // its paths are the one it publishes and one published before.
    auto again = PublishArgs(Source({{kAssembly, "d"}, {"a.bin", "a"}}), "Before");
    // Names only version 117. Its before path is the one the first publish left on disk, and the
    // entries for 116 are not repeated, so finding them below shows they were merged.
    for (const char* extra : {"--version", "117", "--release", "117=Before", "--before", "117=Release"}) {
        again.push_back(extra);
    }
    Outcome second = Pack(again);
    ASSERT_EQ(second.status, 0) << second.err;
    JsonObject info = ReadJson(release / "Version/serverinfo.txt");
    EXPECT_EQ(info.at("version").as_int64(), 117);
    EXPECT_EQ(Json::Serialize(info.at("releasepaths")), "{\"116\":\"Release\",\"117\":\"Before\"}");
    EXPECT_EQ(Json::Serialize(info.at("beforepaths")), "{\"116\":\"Release\",\"117\":\"Release\"}");
    EXPECT_EQ(info.at("allusershowlogbefore").as_string(), "true");
    EXPECT_TRUE(fs::exists(release / "Before/Android/a.bin"));
    EXPECT_TRUE(fs::exists(content / "top.bin")) << "another content path is left alone";
}

TEST_F(BrindlePackTest, ScrambleAndSealRoundTripAndMatchTheShell) {
    fs::path plain = dir.Path() / "plain.bin";
    // 100003 is 16 * 6250 + 3, so three bytes are left after the last full AES block, and a
    // scrambler that mishandled the tail would show.
    WriteText(plain, Pattern(100'003, 9));
    // The folder "out" does not exist yet; the tool has to create it.
    fs::path scrambled = dir.Path() / "out/scrambled.bin";
    fs::path back = dir.Path() / "back.bin";
    ASSERT_EQ(Pack({"scramble", "--settings", settingsFile.string(), "--in", plain.string(), "--out",
                    scrambled.string()})
                  .status,
              0);
    ASSERT_EQ(Pack({"unscramble", "--settings", settingsFile.string(), "--in", scrambled.string(), "--out",
                    back.string()})
                  .status,
              0);
    EXPECT_NE(ReadText(scrambled), ReadText(plain));
    // The tool's own round trip would also succeed if both directions shared the same mistake.
    // Decrypting in this process rules that out.
    EXPECT_EQ(Unscrambled(ReadText(scrambled)), ReadText(plain)) << "the shell unscrambles what the tool wrote";
    EXPECT_EQ(ReadText(back), ReadText(plain));

    const std::string text = "{\"userId\":42,\"reward\":\"coins\"}";
    Outcome sealed = Pack({"seal", "--settings", settingsFile.string(), "--text", text});
    ASSERT_EQ(sealed.status, 0) << sealed.err;
    // Drops the line end that the tool prints after the sealed text.
    std::string base62 = sealed.out.substr(0, sealed.out.find('\n'));
    // npos means that no character outside the 62 digits and letters was found.
    EXPECT_EQ(base62.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"),
              std::string::npos);
    EXPECT_EQ(AES256::Instance().Decrypt(base62), text) << "the shell opens what the tool sealed";
    // The opposite direction: sealed in this process, opened by the tool.
    Outcome opened = Pack({"open", "--settings", settingsFile.string(), "--text", AES256::Instance().Encrypt(text)});
    EXPECT_EQ(opened.status, 0) << opened.err;
    EXPECT_EQ(opened.out, text + "\n");
}

TEST_F(BrindlePackTest, HashPrintsTheManifestsSha1) {
    fs::path file = dir.Path() / "f.bin";
    WriteText(file, "abc");
    Outcome outcome = Pack({"hash", "--file", file.string()});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, UtilsHash::GetHashCode(file) + "\n");
    // The published SHA-1 test value for "abc". The line above shows only that tool and library
    // agree; this one shows that both are right.
    EXPECT_EQ(outcome.out, "a9993e364706816aba3e25717850c26c9cd0d89d\n");
}

TEST_F(BrindlePackTest, SignedPublishSignsTheThreeDocumentsWithTheNewKey) {
    fs::path key = dir.Path() / "content.key";
    Outcome made = Pack({"keygen", "--out", key.string()});
    ASSERT_EQ(made.status, 0) << made.err;
    // keygen writes the public half beside the private key, under the same name with .pub added.
    std::string publicKey = ReadText(key.string() + ".pub");
    EXPECT_EQ(made.out, publicKey) << "keygen prints the ContentPublicKey value";
    // Exactly read and write for the owner, with no bit for group or others.
    EXPECT_EQ(fs::status(key).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // The key written first has to survive this call, since it signs the publish below.
    EXPECT_EQ(Pack({"keygen", "--out", key.string()}).status, 2) << "an existing key is never overwritten";

    auto args = PublishArgs(Source({{kAssembly, Pattern(100, 1)}}));
    for (const char* extra : {"--version", "116", "--release", "116=Release", "--before", "116=Release"}) {
        args.emplace_back(extra);
    }
    // Added last so that the resize further down can remove the option and its value for the
    // unsigned publish.
    args.insert(args.end(), {"--sign", key.string()});
    Outcome published = Pack(args);
    ASSERT_EQ(published.status, 0) << published.err;
    // The trusted list takes the key without its line end.
    std::vector<std::string> trusted = {publicKey.substr(0, publicKey.find('\n'))};
    for (fs::path document : {release / "Version/serverinfo.txt", release / "Release/Android/manifest.txt",
                              release / "Release/Android/filesize.txt"}) {
        fs::path signature = document.string() + ".sig";
        // The signature covers the document's exact bytes, so a change in formatting alone would
        // invalidate it.
        EXPECT_TRUE(ContentSignature::Verify(trusted, ReadText(document), ReadText(signature))) << document;
    }

    args.resize(args.size() - 2);
    // Publishes the same source over the signed release. Signatures left from before would no
    // longer belong to the documents beside them.
    ASSERT_EQ(Pack(args).status, 0);
    EXPECT_FALSE(fs::exists(release / "Version/serverinfo.txt.sig")) << "an unsigned publish leaves no stale signature";
    EXPECT_FALSE(fs::exists(release / "Release/Android/manifest.txt.sig"));
}

TEST_F(BrindlePackTest, VerifyListsEveryMissingExtraAndMismatchedFile) {
    auto args = PublishArgs(Source({{kAssembly, "d"}, {"a/one.bin", "1"}, {"a/two.bin", "2"}, {"three.bin", "3"}}));
    args.insert(args.end(), {"--version", "116", "--release", "116=Release", "--before", "116=Release"});
    ASSERT_EQ(Pack(args).status, 0);
    fs::path live = dir.Path() / "live";
    // The damage is done to a copy, so the published release stays intact.
    fs::copy(release / "Release/Android", live, fs::copy_options::recursive);
    Outcome clean = Pack({"verify", "--dir", live.string()});
    EXPECT_EQ(clean.status, 0) << clean.out << clean.err;
    // The folder also contains manifest.txt and filesize.txt, so empty output means that these two
    // are not reported as extra.
    EXPECT_EQ(clean.out, "");

    // One fault of each kind: a file removed, one altered and one added. a/two.bin and the
    // assembly stay as they were and must not be listed.
    fs::remove(live / "a/one.bin");
    WriteText(live / "three.bin", "changed");
    WriteText(live / "b/stray.bin", "x");
    Outcome damaged = Pack({"verify", "--dir", live.string()});
    EXPECT_EQ(damaged.status, 1);
    std::istringstream lines(damaged.out);
    std::vector<std::string> listed;
    for (std::string line; std::getline(lines, line);) listed.push_back(line);
    // Sorted because the order in which the tool lists the files is not part of this check.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"extra b/stray.bin", "mismatch three.bin", "missing a/one.bin"}));
    // One missing, one mismatched and one extra file make 3. The summary goes to stderr, so stdout
    // holds nothing but the list.
    EXPECT_NE(damaged.err.find("3 file(s) differ"), std::string::npos) << damaged.err;
}

TEST_F(BrindlePackTest, BadInputIsRefusedWithAMessageAndStatus) {
    // Lacks the assembly, which by itself would end a publish with status 1. The publish cases
    // below expect 2, so their arguments have to be rejected before the source's contents are
    // judged.
    fs::path source = Source({{"a.bin", "a"}});
    WriteText(dir.Path() / "broken.json", "{not json");
    // Status 2 is for a command line or path that cannot be used, status 1 for settings or sealed
    // text that could be read but not understood.
    const struct {
        const char* name;
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {"no command", {}, 2},
        {"unknown command", {"frobnicate"}, 2},
        {"publish without --source", {"publish", "--settings", settingsFile.string(), "--out", release.string(),
                                      "--path", "Release", "--version", "1"}, 2},
        {"source is not a folder", {"publish", "--settings", settingsFile.string(), "--source",
                                    (dir.Path() / "nowhere").string(), "--out", release.string(), "--path",
                                    "Release", "--version", "1"}, 2},
        {"new document without --version", PublishArgs(source), 2},
        {"version not a number", [&] { auto a = PublishArgs(source); a.insert(a.end(), {"--version", "1x"}); return a; }(), 2},
        {"path leaves the release", PublishArgs(source, "../outside"), 2},
        {"malformed pair", [&] { auto a = PublishArgs(source); a.insert(a.end(), {"--version", "1", "--release", "=R"}); return a; }(), 2},
        {"settings not JSON", {"seal", "--settings", (dir.Path() / "broken.json").string(), "--text", "x"}, 1},
        {"open a text not sealed by us", {"open", "--settings", settingsFile.string(), "--text", "!!!"}, 1},
        {"hash of a folder", {"hash", "--file", dir.Path().string()}, 2},
        {"verify without a manifest", {"verify", "--dir", source.string()}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome outcome = Pack(c.args);
        EXPECT_EQ(outcome.status, c.status) << outcome.err;
        EXPECT_FALSE(outcome.err.empty()) << "a bad input gets a message";
    }
    // "../outside" taken from the release folder is this path, so a publish that followed it would
    // have written here.
    EXPECT_FALSE(fs::exists(dir.Path() / "outside"));
    EXPECT_FALSE(fs::exists(release / "Release")) << "no refused publish wrote content";
    // Help that was asked for goes to stdout with status 0, unlike the usage message for an empty
    // command line.
    Outcome help = Pack({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("brindle-pack publish"), std::string::npos);
}

// The command line as written by hand: values after a space or an equals
// sign, help and the version wherever asked, a bad line named on stderr.
TEST_F(BrindlePackTest, CommandLinesAreReadAsWritten) {
    fs::path file = dir.Path() / "f.bin";
    WriteText(file, "abc");
    // hash prints a line end after the digest, so the expected text has one too.
    const std::string sha1 = UtilsHash::GetHashCode(file) + "\n";
    const std::string settingsOption = "--settings=" + settingsFile.string();
    fs::path source = Source({{kAssembly, "d"}});
    // Each case gives the arguments, the exit status, and the text looked for on stdout and on
    // stderr. --version alone asks for the tool's own version, while after publish it takes the
    // package's. The successful publish among them writes the document that is examined after the
    // loop.
    const test::ProgramLine cases[] = {
        {"help", {"--help"}, 0, "Subcommands:", ""},
        {"short help", {"-h"}, 0, "brindle-pack publish", ""},
        {"publish help", {"publish", "--help"}, 0, "--sign KEY", ""},
        {"keygen help", {"keygen", "-h"}, 0, "--out KEY", ""},
        {"version", {"--version"}, 0, "brindle-pack ", ""},
        {"value after a space", {"hash", "--file", file.string()}, 0, sha1, ""},
        {"value after an equals sign", {"hash", "--file=" + file.string()}, 0, sha1, ""},
        {"settings accepted and unused", {"hash", settingsOption, "--file", file.string()}, 0, sha1, ""},
        {"publish --version is the package's",
         {"publish", settingsOption, "--source=" + source.string(), "--out=" + release.string(), "--path=Release",
          "--version=116", "--release=116=Release", "--release", "115=Release", "--before=116=Release",
          "--before", "115=Release"},
         0, "published 1 files", ""},
        {"no command", {}, 2, "", "Usage: brindle-pack"},
        {"unknown command", {"frobnicate"}, 2, "", "brindle-pack: The following argument was not expected: frobnicate"},
        {"unknown option", {"hash", "--file", file.string(), "--fast"}, 2, "", "brindle-pack hash: The following argument was not expected: --fast"},
        {"required option missing", {"seal", "--text", "x"}, 2, "", "brindle-pack seal: --settings is required"},
        {"value missing", {"hash", "--file"}, 2, "", "--file"},
        {"option of another command", {"keygen", "--out", "k", "--text", "x"}, 2, "", "brindle-pack keygen: The following arguments were not expected"},
        {"the hint names the command", {"verify"}, 2, "", "(see brindle-pack verify --help)"},
    };
    for (const auto& c : cases) test::ProgramRun::ExpectEnding(Pack(c.args), c);
    JsonObject info = ReadJson(release / "Version/serverinfo.txt");
    // The pairs keep the order of the command line, 116 before 115; they are not sorted. Repeating
    // an option adds a pair and does not replace the earlier one.
    EXPECT_EQ(Json::Serialize(info["releasepaths"]), R"({"116":"Release","115":"Release"})");
    EXPECT_EQ(info["version"].as_int64(), 116);
}

// What the shell could not use, refused in one line with status 1 before
// anything is written.
struct RefusalCase {
    const char* name;
    std::map<std::string, std::string> files;
    // Appended to the arguments from PublishArgs.
    std::vector<std::string> documentOptions;
    // A setting the publish is run with instead of the fixture's ("" for none).
    std::string setting;
    // Used only when a setting is named.
    JsonValue value;
    // A part of the one line expected on stderr.
    std::string said;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

// A source that passes the checks, so a case using it fails because of its options or its setting
// and nothing else.
const std::map<std::string, std::string> kValidSource = {{kAssembly, "d"}, {"AssetBundles/a.bundle", "a"}};
// The matching set of valid options: version 116 has both its paths, and both point to the path
// being published.
const std::vector<std::string> kBothPaths = {"--version", "116", "--release", "116=Release", "--before", "116=Release"};

class PackRefusalTest : public BrindlePackTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(PackRefusalTest, IsOneLineWithStatusOneAndPublishesNothing) {
    const RefusalCase& c = GetParam();
    auto args = PublishArgs(Source(c.files));
    args.insert(args.end(), c.documentOptions.begin(), c.documentOptions.end());
    // Index 2 is the value after --settings in PublishArgs.
    if (!c.setting.empty()) args[2] = SettingsWith(c.setting, c.value).string();
    Outcome outcome = Pack(args);
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_NE(outcome.err.find(c.said), std::string::npos) << outcome.err;
    // A single line end means a single line: no usage text and no second message follow.
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    // The temporary folder is new for each case, so anything found here would come from the
    // refused publish.
    EXPECT_FALSE(fs::exists(release / "Release/Android")) << "nothing published";
    EXPECT_FALSE(fs::exists(release / "Version/serverinfo.txt"));
}

// The first cases refuse the source: misspelled folders, symbols under the wrong name, no
// assembly, no files. The next ones refuse the document. Each listed version needs both paths, so
// 115 with only a release path fails even though 116 is complete, and a path has to be the one
// being published or already on disk. The last ones change one setting each.
INSTANTIATE_TEST_SUITE_P(
    Sources, PackRefusalTest,
    ::testing::Values(
        RefusalCase{"WrongCaseFolder", {{"HotFixDLL/HotFix_Project.dll", "d"}}, kBothPaths, "", {},
                    "must be spelled HotFixDll/"},
        RefusalCase{"LowerCaseFolder", {{"hotfixdll/HotFix_Project.dll", "d"}}, kBothPaths, "", {},
                    "must be spelled HotFixDll/"},
        RefusalCase{"SymbolsLeftAsDllMdb", {{kAssembly, "d"}, {"HotFixDll/HotFix_Project.dll.mdb", "s"}}, kBothPaths,
                    "", {}, "publish it as HotFixDll/HotFix_Project.pdb"},
        RefusalCase{"NoAssembly", {{"AssetBundles/a.bundle", "a"}, {"HotFixDll/HotFix_Project.pdb", "s"}},
                    kBothPaths, "", {}, "has no HotFixDll/HotFix_Project.dll"},
        RefusalCase{"EmptySource", {}, kBothPaths, "", {}, "holds no files"},
        RefusalCase{"VersionWithoutBeforePath", kValidSource, {"--version", "116", "--release", "116=Release"}, "",
                    {}, "version 116 has no before path (--before 116=PATH)"},
        RefusalCase{"VersionWithoutReleasePath", kValidSource, {"--version", "116", "--before", "116=Release"}, "",
                    {}, "version 116 has no release path (--release 116=PATH)"},
        RefusalCase{"OlderVersionWithoutBeforePath",
                    kValidSource,
                    {"--version", "116", "--release", "116=Release", "--before", "116=Release", "--release",
                     "115=Release"},
                    "",
                    {},
                    "version 115 has no before path"},
        RefusalCase{"BeforePathNotPublished", kValidSource,
                    {"--version", "116", "--release", "116=Release", "--before", "116=Before"}, "", {},
                    "the before path \"Before\" of version 116 is not published: no Before/Android/manifest.txt"},
        RefusalCase{"ReleasePathNotPublished", kValidSource,
                    {"--version", "116", "--release", "116=Gone", "--before", "116=Release"}, "", {},
                    "the release path \"Gone\" of version 116 is not published"},
        RefusalCase{"KeyTextOfThirteenCharacters", kValidSource, kBothPaths, "KeyText", "packTestKey12",
                    "setting \"KeyText\": must be 14 characters, not 13"},
        RefusalCase{"KeyTextNotAString", kValidSource, kBothPaths, "KeyText", 12345678901234,
                    "setting \"KeyText\": must be a string"},
        RefusalCase{"ShortScramblerTable", kValidSource, kBothPaths, "orNums", JsonArray{1, 2},
                    "setting \"orNums\": must be an array of 3 integers 0-255, not 2 entries"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(BrindlePackTest, AKeyTextTheShellRefusesIsRefusedByEveryCipherCommand) {
    fs::path plain = dir.Path() / "plain.bin";
    WriteText(plain, "p");
    fs::path shortKey = SettingsWith("KeyText", "packTestKey12");
    // One command for each cipher: seal uses the text cipher, scramble the byte cipher. The
    // message is compared in full, including the command name and the settings file it came from.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"seal", "--settings", shortKey.string(), "--text", "x"},
             {"scramble", "--settings", shortKey.string(), "--in", plain.string(), "--out", (dir.Path() / "o").string()}}) {
        SCOPED_TRACE(args[0]);
        Outcome outcome = Pack(args);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err, "brindle-pack " + args[0] + ": " + shortKey.string() +
                                   ": setting \"KeyText\": must be 14 characters, not 13\n");
    }
    // The key is refused before the output file is created.
    EXPECT_FALSE(fs::exists(dir.Path() / "o"));
}

TEST_F(BrindlePackTest, ASourceTheShellCanUseIsPublished) {
    // The right spelling, with the symbols renamed.
    auto args = PublishArgs(Source({{kAssembly, "d"}, {"HotFixDll/HotFix_Project.pdb", "s"}}));
    // Both paths name Release, which is not on disk yet; being the path of this very publish is
    // enough.
    args.insert(args.end(), kBothPaths.begin(), kBothPaths.end());
    Outcome outcome = Pack(args);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(fs::exists(release / "Release/Android" / kAssembly));
}

// Starts brindle-pack without waiting for it.
pid_t Spawn(const std::vector<std::string>& args) {
    // posix_spawn wants pointers to writable characters, so the arguments are copied. The copy has
    // to outlive the call because argv points into it.
    std::vector<std::string> all = args;
    std::vector<char*> argv;
    for (auto& arg : all) argv.push_back(arg.data());
    // The argument array must end with a null pointer.
    argv.push_back(nullptr);
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Discards the child's stdout; stderr is still inherited, so its messages reach the test log.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The first argument is used as the program's path with no search through PATH, so callers
    // have to put the full path in front.
    int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns an error number and does not set errno. A failure becomes -1, which the
    // caller's check for a positive pid catches.
    return error == 0 ? pid : -1;
}

TEST_F(BrindlePackTest, KilledPublishLeavesTheOldReleaseOrTheNewOneWhole) {
    // Named "old" so that creating the second source does not delete this one. This publish also
    // writes the server information document, which is why the later ones need no --version.
    auto oldArgs = PublishArgs(Source({{kAssembly, "d"}, {"old.bin", "old"}}, "old"));
    oldArgs.insert(oldArgs.end(), {"--version", "116", "--release", "116=Release", "--before", "116=Release"});
    ASSERT_EQ(Pack(oldArgs).status, 0);
    const std::string oldManifest = ReadText(release / "Release/Android/manifest.txt");

    // 300 files of 64 KiB come to about 19 MB, enough work for a kill to land in the middle. With
    // the assembly the new manifest has 301 entries.
    std::map<std::string, std::string> large = {{kAssembly, "d"}};
    for (int i = 0; i < 300; ++i) large["AssetBundles/b" + std::to_string(i)] = Pattern(64 * 1024, i);
    fs::path source = Source(large, "large");
    std::vector<std::string> args = PublishArgs(source);
    // Spawn needs the program itself as the first argument, which Pack otherwise supplies.
    args.insert(args.begin(), Program().string());
    int keptOld = 0;
    // Rising delays stop the publish at different stages. The release folder is not restored
    // between rounds, so each publish also has to cope with what the previous kill left behind.
    for (int delayMs : {5, 20, 50, 100, 200, 400}) {
        SCOPED_TRACE(delayMs);
        pid_t pid = Spawn(args);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        ::kill(pid, SIGKILL);
        // The wait below collects the killed child, so it is gone and can write nothing more when
        // the release is read.
        int status = 0;
        ::waitpid(pid, &status, 0);
        std::string manifest = ReadText(release / "Release/Android/manifest.txt");
        // Either the manifest is the old one byte for byte, or it must list the full new set. A
        // truncated manifest would fail to parse or have too few entries.
        if (manifest != oldManifest) {
            EXPECT_EQ(ReadJson(release / "Release/Android/manifest.txt").size(), large.size());
        } else {
            ++keptOld;
        }
        // Catches a mixture that the manifest alone would not reveal, such as the old manifest
        // beside new files.
        Outcome verify = Pack({"verify", "--dir", (release / "Release/Android").string()});
        EXPECT_EQ(verify.status, 0) << verify.out;
    }
    // If even the shortest delay let the publish finish, the loop would have examined completed
    // releases only.
    EXPECT_GT(keptOld, 0) << "no kill landed before the publish finished";
    // Whatever a kill left behind, the next publish completes.
    ASSERT_EQ(Pack(PublishArgs(source)).status, 0);
    EXPECT_EQ(Pack({"verify", "--dir", (release / "Release/Android").string()}).status, 0);
    EXPECT_EQ(ReadJson(release / "Release/Android/manifest.txt").size(), large.size());
}

}  // namespace
}  // namespace brindle
