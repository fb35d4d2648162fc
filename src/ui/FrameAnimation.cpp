/*
 * Steps an Image through a list of sprites with a countdown. Start and LoadFrames fill the list
 * from the sprite source, and SetFrames replaces it directly. Update lowers frameTime by the
 * frame's delta and moves on once it is used up; Play and Stop switch the component on and off.
 */
#include "ui/FrameAnimation.h"

#include <limits>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/ui/Image.h"
#include "ui/UiSpriteSource.h"

namespace brindle {

std::string FrameAnimation::FramePath(const std::string& format, int number) {
    std::string digits = std::to_string(number);
    if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
    std::string assetPath = format;
    if (std::size_t at = assetPath.find("{0}"); at != std::string::npos) assetPath.replace(at, 3, digits);
    return assetPath;
}

// Seconds a frame stays; with fps 0 a frame stays for ever.
float FrameAnimation::Interval() const {
    return fps == 0 ? std::numeric_limits<float>::infinity() : 1.0f / fps;
}

void FrameAnimation::Start() {
    image = Node().GetComponent<Image>();
    frameTime = Interval();
    Load();
}

void FrameAnimation::LoadFrames(std::string format, int frameCount) {
    path = std::move(format);
    count = frameCount;
    Load();
    currentFrame = 0;
    if (!image) image = Node().GetComponent<Image>();
    if (image && !frames.empty()) image->sprite = frames.front();
}

void FrameAnimation::Load() {
    frames.clear();
    UiSpriteSource* source = UiSpriteSource::Of(GetEngine());
    if (!source && count > 0) Log::Warning("FrameAnimation: no sprite source for " + path);
    for (int i = 0; source && i < count; ++i) {
        // Frames that fail close the gap: if number 2 of 0 to 3 does not load, index 2 holds
        // number 3.
        if (SpritePtr sprite = source->GetSprite(FramePath(path, i))) frames.push_back(std::move(sprite));
    }
}

void FrameAnimation::Update() {
    if (frames.empty()) return;
    frameTime -= static_cast<float>(GetEngine().DeltaTime());
    if (frameTime > 0) return;
    ++currentFrame;
    if (currentFrame >= static_cast<int>(frames.size())) {
        if (!loop) {
            // The last frame stays shown.
            SetEnabled(false);
            return;
        }
        currentFrame = 0;
    }
    if (image) image->sprite = frames[static_cast<std::size_t>(currentFrame)];
    // Starts a full interval again, so one Update advances by at most one frame however long the
    // delta was.
    frameTime = Interval();
}

void FrameAnimation::Play() {
    currentFrame = 0;
    frameTime = 0;
    SetEnabled(true);
}

void FrameAnimation::Stop() {
    SetEnabled(false);
}

void FrameAnimation::SetFrames(std::vector<SpritePtr> replacement) {
    // The position and the shown sprite stay as they are; a position past the end of a shorter
    // list is caught by the size check in Update.
    frames = std::move(replacement);
}

}  // namespace brindle
