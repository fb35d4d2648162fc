#pragma once

#include <functional>
#include <string>

#include "platform/engine/Component.h"

namespace brindle {

class Engine;
class SceneNode;
class Text;

// The simulated SDK's video in a window: a dark full-screen layer above
// every canvas with a countdown, a skip button, and a close button once the
// video has played; a click on the picture is a click on the ad. It reports
// Shown, Clicked, Completed, Rewarded, Skipped and Closed through `report`
// and takes itself down when closed or skipped.
class AdVideoOverlay : public Component {
public:
    using Report = std::function<void(const std::string& event)>;

    static constexpr const char* NodeName = "AdVideoOverlay";

    AdVideoOverlay(double seconds, Report report) : remaining_(seconds), report_(std::move(report)) {}

    // Builds the layer as a new root of the scene; returns it.
    static AdVideoOverlay& Open(Engine& engine, double seconds, Report report);

    void ClickVideo();
    void Skip();
    void CloseVideo();
    bool Finished() const { return finished_; }

protected:
    void Start() override;
    void Update() override;

private:
    void Build();
    void Finish();
    void End();

    double remaining_;
    Report report_;
    Text* countdown_ = nullptr;
    SceneNode* closeButton_ = nullptr;
    bool finished_ = false;
    bool ended_ = false;
};

}  // namespace brindle
