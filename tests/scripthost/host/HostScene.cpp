/*
 * Puts an encrypted script assembly and a manifest on disk, connects the process-wide host to
 * links the test controls, and runs frames until the load task ends. The constructor installs the
 * settings first, because Publish encrypts with the AESByte instance set up from them. Publish
 * writes the files, Load then runs the task that reads them, and Errors and ErrorWith search what
 * was logged meanwhile. The content directory is worked out at each use, so a data directory moved
 * before Publish holds for writing and checking alike. The host and held handles are shared by the
 * process, so a scene belongs inside a RunIsolated body.
 */
#include "HostScene.h"

#include <gtest/gtest.h>
#include <mono/metadata/object.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

#include "ChildProcess.h"
#include "app/ShellBindings.h"
#include "crypto/AESByte.h"
#include "hotfix/ContentCheck.h"
#include "hotfix/HotFixManager.h"
#include "hotfix/UtilsHash.h"
#include "platform/json/Json.h"
#include "platform/settings/Settings.h"
#include "scripthost/ScriptDomain.h"
#include "crypto/AES256.h"

namespace brindle::test {
namespace {

// An unreadable file fails the test but does not stop it: the caller goes on with an empty vector.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << "cannot read " << path;
    return {std::istreambuf_iterator<char>(file), {}};
}

// Replaces the whole file, which lets Tamper and a second Publish write over earlier content.
// Missing parent folders are created first, since opening the stream would not create them.
void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

void Hold(MonoObject* callback) {
    HeldCallbacks().emplace_back(callback);
}

void HoldObjects(MonoArray* items) {
    for (uintptr_t i = 0; i < mono_array_length(items); ++i) {
        HeldObjects().emplace_back(mono_array_get(items, MonoObject*, i));
    }
}

void InstallSettings() {
    JsonObject document;
    document["KeyText"] = "testKeyText#42";
    document["orNums"] = JsonArray{0xF0, 0x0F, 0xA5};
    document["addNums"] = JsonArray{0xFF, 0x01, 0x80, 0x7E, 0x31};
    AES256::Install(Settings(document));
    AESByte::Install(Settings(document));
    // Moves the document, so this has to come after the two ciphers have been given their copies.
    Settings::SetCurrent(Settings(std::move(document)));
}

}  // namespace

void RunIsolated(const std::function<void()>& body) {
    // Output still buffered at the fork would exist in both processes and could be printed twice.
    std::fflush(stdout);
    const pid_t parent = getpid();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ChildProcess::DieWithParent(parent);
        body();
        std::fflush(stdout);
        // The child's test failures exist in its own memory, so the exit status has to carry them
        // to the parent. _exit also keeps the child from running the exit handlers it inherited.
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // WEXITSTATUS has a meaning only after a normal exit, so death by a signal is ruled out first.
    ASSERT_TRUE(WIFEXITED(status)) << "the case's process died by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the case failed in its own process (messages above)";
}

std::vector<ScriptHandle>& HeldCallbacks() {
    static std::vector<ScriptHandle> held;
    return held;
}

std::vector<ScriptHandle>& HeldObjects() {
    static std::vector<ScriptHandle> held;
    return held;
}

HostScene::HostScene(bool useMainScript, std::string contentBaseURL) {
    InstallSettings();
    const ContentSettings content = ContentSettings::From(Settings(JsonObject{{"ContentBaseURL", contentBaseURL}}));
    // The second link set in ConnectHost reads the main-script flag through this component's
    // Instance, and answers false when there is none.
    test.engine().CreateNode("HotFixManager")->AddComponent<HotFixManager>(useMainScript, 10,
                                                                           HotFixManager::LoadingBar{}, content);
    ScriptDomain::AddInternalCall("HotFix_Project.Native::Hold",
                                  reinterpret_cast<const void*>(&Hold));
    ScriptDomain::AddInternalCall("HotFix_Project.Native::HoldObjects",
                                  reinterpret_cast<const void*>(&HoldObjects));
    launch = test.engine().CreateNode("GameLaunch");
    ShellBindings::Register();
    ConnectHost({});
}

void HostScene::ConnectHost(Refetch refetch) {
    // Two of the links capture this scene, so it must outlive every call the host makes through
    // them.
    host.Connect({
        [this] { return connected; },
        [] { return HotFixManager::Instance() && HotFixManager::Instance()->IsUseMainScript; },
        // Made at the check, so a test may move the data directory first.
        [this](const std::string& key, std::span<const std::uint8_t> bytes) {
            return ContentCheck(ContentDir()).Mismatch(key, bytes);
        },
        std::move(refetch),
    });
}

void HostScene::Publish(Symbols symbols) {
    std::vector<std::uint8_t> dll = ReadFile(BRINDLE_HOST_ASSEMBLY);
    std::vector<std::uint8_t> pdb;
    if (symbols == Symbols::Present) {
        pdb = ReadFile(BRINDLE_HOST_ASSEMBLY ".mdb");
    }
    // The buffers are encrypted before they are hashed, so the manifest describes the bytes on
    // disk and not the plain assembly.
    AESByte::Instance().Encrypt(dll);
    AESByte::Instance().Encrypt(pdb);
    JsonObject manifest;
    manifest[HotFixScriptManager::AssemblyKey] = UtilsHash::Get(std::span<const std::uint8_t>(dll));
    WriteFile(ContentDir() / HotFixScriptManager::AssemblyKey, dll);
    // Missing writes neither the file nor its manifest entry, while Empty writes both, from a
    // buffer that held nothing before encryption.
    if (symbols != Symbols::Missing) {
        manifest[HotFixScriptManager::SymbolKey] =
            UtilsHash::Get(std::span<const std::uint8_t>(pdb));
        WriteFile(ContentDir() / HotFixScriptManager::SymbolKey, pdb);
    }
    const std::string text = Json::Serialize(JsonValue(manifest));
    WriteFile(ContentDir() / "manifest.txt", {text.begin(), text.end()});
}

void HostScene::Tamper() {
    const std::filesystem::path path = ContentDir() / HotFixScriptManager::AssemblyKey;
    std::vector<std::uint8_t> dll = ReadFile(path);
    ASSERT_GT(dll.size(), 1000u);
    // Flips one bit in the middle and keeps the length, so a comparison of sizes would not notice.
    // A second call would flip the bit back.
    dll[dll.size() / 2] ^= 0x01;
    WriteFile(path, dll);
}

void HostScene::Load() {
    launch->StartTask(host.LoadHotFixAssembly());
    // The load waits for the script API's warm-up on its worker, which takes
    // real time the manual clock's frames do not: a short pause after each
    // frame, for up to 30 s of real time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!host.IsHotFixLoaded() && std::chrono::steady_clock::now() < deadline) {
        RunFrames(1);
        if (!host.IsHotFixLoaded()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A failed ASSERT leaves this function alone; the calling test goes on, already marked as
    // failed.
    ASSERT_TRUE(host.IsHotFixLoaded());
}

int HostScene::Errors() const {
    int count = 0;
    for (const auto& line : log.Lines()) count += line.level == LogLevel::Error;
    return count;
}

std::string HostScene::ErrorWith(const std::string& text) const {
    for (const auto& line : log.Lines()) {
        // An empty text is found in every string, so ErrorWith("") gives the first error of all.
        if (line.level == LogLevel::Error && line.text.find(text) != std::string::npos)
            return line.text;
    }
    return "";
}

}  // namespace brindle::test
