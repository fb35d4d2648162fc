#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "assets/LoadManager.h"
#include "platform/log/LogCapture.h"

namespace brindle::test {

// A loader on a test engine with its own content directory and built-in
// resource directory, and no platform flag set unless a test sets one.
class AssetScene {
public:
    AssetScene();
    ~AssetScene();

    std::filesystem::path Content() const { return test.dir() / "content"; }
    std::filesystem::path BuiltIn() const { return test.dir() / "builtin"; }
    // Copies a generated test clip (or writes bytes) to a path, making its folders.
    static void PlaceClip(const std::string& clip, const std::filesystem::path& to);
    static void Write(const std::filesystem::path& to, const std::string& bytes);
    static std::string ClipPath(const std::string& clip);

    // Runs frames (with a short real pause each, for file and loopback
    // transfers) until done or about five seconds have passed.
    bool RunUntil(const std::function<bool()>& done);

    // Load's answer: nullopt while none came, else the clip or none.
    struct ClipAnswer {
        std::optional<AudioClipPtr> clip;
        int calls = 0;
    };
    LoadManager::ClipCallback Record(ClipAnswer& answer) {
        return [&answer](AudioClipPtr clip) {
            answer.clip = std::move(clip);
            ++answer.calls;
        };
    }

    std::vector<std::string> Errors() const;

    TestEngine test;
    LogCapture log;
    LoadManager* loader = nullptr;
};

}  // namespace brindle::test
