#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace brindle {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer };
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// Application control and device information as the engine reports them.
// Desktop values are settable so tests and the dev console can play a phone.
class Application {
public:
    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    // Recorded, not opened: the desktop shell has no browser of its own.
    void OpenURL(std::string url) { openedUrls_.push_back(std::move(url)); }
    const std::vector<std::string>& OpenedUrls() const { return openedUrls_; }

    // No window: nobody sees the screen or taps it (the shell's --headless).
    bool isHeadless = false;
    int targetFrameRate = 60;
    int sleepTimeout = -2;  // system setting
    bool runInBackground = false;
    NetworkReachability internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;

    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    std::string deviceUniqueIdentifier = "n/a";
    std::string operatingSystem = "Linux";
    std::filesystem::path persistentDataPath;

private:
    bool quitRequested_ = false;
    std::vector<std::string> openedUrls_;
};

}  // namespace brindle
