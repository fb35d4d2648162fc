#pragma once

#include <functional>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "platform/log/LogCapture.h"
#include "scripthost/HotFixScriptManager.h"
#include "scripthost/ScriptHandle.h"

namespace brindle::test {

// The host is one per process and Mono cannot be restarted, so each case runs
// in a child process of its own; a failure there fails the case here.
void RunIsolated(const std::function<void()>& body);

enum class Symbols { Present, Missing, Empty };

// A scene with a launch node, the content directory as the updater leaves it,
// the test settings, and a socket the test opens and closes by hand.
class HostScene {
public:
    // `contentBaseURL`: where the scene's updater fetches content, when a case updates.
    explicit HostScene(bool useMainScript = false, std::string contentBaseURL = "");

    // Scrambles the test assembly (and its symbols) into the content directory
    // and writes the live manifest naming both.
    void Publish(Symbols symbols = Symbols::Present);
    // Changes one byte of the published assembly, after the manifest was written.
    void Tamper();

    // From now on the host fetches a refused file again through this (the
    // updater's place in the shell); without it, nothing is fetched again.
    using Refetch = std::function<void(const std::string& key, HotFixScriptManager::Links::Done done)>;
    void ConnectHost(Refetch refetch);

    // Starts the load task on the launch node and runs frames until it ends.
    void Load();
    // The usual start of a script case: published, connected, loaded.
    void Start() {
        Publish();
        connected = true;
        Load();
    }
    void RunFrames(int count) { test.engine().RunFrames(count); }

    // Moves the persistent data directory to a folder of this name below the test's own.
    void UseDataDir(const std::string& name) { test.engine().App().persistentDataPath = test.dir().Path() / name; }
    std::filesystem::path ContentDir() { return test.engine().App().persistentDataPath / "HotFix"; }
    int Count(const std::string& text) const { return log.Count(LogLevel::Info, text); }
    int Errors() const;
    // The first error line containing text, or "".
    std::string ErrorWith(const std::string& text) const;

    HotFixScriptManager& host = HotFixScriptManager::Instance();
    TestEngine test;
    SceneNode* launch = nullptr;
    LogCapture log;
    bool connected = false;
};

// What script code passed to Native.Hold and Native.HoldObjects, in order.
std::vector<ScriptHandle>& HeldCallbacks();
std::vector<ScriptHandle>& HeldObjects();

}  // namespace brindle::test
