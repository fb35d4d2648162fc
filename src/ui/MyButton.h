#pragma once

#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/PointerHandler.h"

namespace brindle {

class Button;

// Tells listeners about every pointer event of its UI element (press,
// release, enter, exit, move and, through a Button on the same node, click),
// and measures how long the last press lasted and how far the pointer moved
// between press and release. Works with or without a Button on the node.
// Listeners run in the order they were added and are never removed.
class MyButton : public Component, public PointerHandler {
public:
    using Listener = std::function<void()>;

    // A missing listener is ignored by every Add.
    void AddListener(Listener listener);
    void AddDownListener(Listener listener);
    void AddUpListener(Listener listener);
    void AddEnterListener(Listener listener);
    void AddExitListener(Listener listener);
    void AddOnMoveListener(Listener listener);

    // Seconds the last press lasted (0 while it is still held).
    float DownTimer() const { return downTimer; }
    // Screen distance between the last press and the last release; logged on every read.
    float Distance() const;

    unsigned Events() const override { return Event::Down | Event::Up | Event::Enter | Event::Exit | Event::Move; }
    void OnPointerDown(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;
    void OnPointerEnter(const PointerEventData&) override { Run(onPointerEnter); }
    void OnPointerExit(const PointerEventData&) override { Run(onPointerExit); }
    void OnPointerMove(const PointerEventData&) override { Run(onPointerMove); }

protected:
    void Start() override;

private:
    static void Add(std::vector<Listener>& list, Listener listener);
    // On a copy: a listener may add listeners, which run from the next event on.
    static void Run(std::vector<Listener> list);
    float Now() const;

    Button* button = nullptr;
    std::vector<Listener> onPointerDown, onPointerUp, onPointerMove, onPointerEnter, onPointerExit, onClick;
    float timer = 0;
    Vec2 downPos, upPos;
    float downTimer = 0;
};

}  // namespace brindle
