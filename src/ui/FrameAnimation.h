#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/Sprite.h"

namespace brindle {

class Image;

// Shows a sequence of sprites in the Image on its object, `fps` a second.
// When it starts it loads `count` frames through the engine's UiSpriteSource:
// `path` with "{0}" replaced by the frame number, at least 4 digits
// ("0000", "0012", "12345"); frames that do not load are left out.
// Without `loop` it stops on the last frame (and disables itself).
class FrameAnimation : public Component {
public:
    // The asset path of frame `number`.
    static std::string FramePath(const std::string& format, int number);

    void Play();
    void Stop();
    void SetFrames(std::vector<SpritePtr> replacement);
    // Sets path and count and loads the frames now (as a start does), showing
    // the first in the image, so one made by script code shows no empty frame.
    void LoadFrames(std::string format, int frameCount);
    int GetCurrentFrameIndex() const { return currentFrame; }

    std::vector<SpritePtr> frames;
    std::string path;
    int count = 0;
    float fps = 30;
    bool loop = true;
    Image* image = nullptr;
    int currentFrame = 0;
    float frameTime = 0;

protected:
    void Start() override;
    void Update() override;

private:
    float Interval() const;
    void Load();
};

}  // namespace brindle
