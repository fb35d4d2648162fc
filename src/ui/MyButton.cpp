/*
 * Turns pointer events into calls on listener lists and records the time and position of the last
 * press and release. Each handler updates its fields before running its list, so a listener that
 * reads DownTimer or Distance gets the values of the current event. Clicks take another way in:
 * Start hooks one forwarding listener onto the Button found on the same node.
 */
#include "ui/MyButton.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneNode.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"

namespace brindle {

namespace {

std::string VectorText(Vec2 v) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.2f, %.2f)", static_cast<double>(v.x), static_cast<double>(v.y));
    return text;
}

// The shortest text that reads back as the same float ("5", "0.1").
std::string NumberText(float value) {
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

}  // namespace

void MyButton::AddListener(Listener listener) { Add(onClick, std::move(listener)); }
void MyButton::AddDownListener(Listener listener) { Add(onPointerDown, std::move(listener)); }
void MyButton::AddUpListener(Listener listener) { Add(onPointerUp, std::move(listener)); }
void MyButton::AddEnterListener(Listener listener) { Add(onPointerEnter, std::move(listener)); }
void MyButton::AddExitListener(Listener listener) { Add(onPointerExit, std::move(listener)); }
void MyButton::AddOnMoveListener(Listener listener) { Add(onPointerMove, std::move(listener)); }

// An empty std::function would throw when called, so it is dropped here and Run needs no check.
void MyButton::Add(std::vector<Listener>& list, Listener listener) {
    if (listener) list.push_back(std::move(listener));
}

void MyButton::Run(std::vector<Listener> list) {
    for (auto& listener : list) listener();
}

float MyButton::Now() const {
    return static_cast<float>(GetEngine().Time());
}

float MyButton::Distance() const {
    float distance = std::hypot(upPos.x - downPos.x, upPos.y - downPos.y);
    // The reader itself logs, so each call adds a line: a press at (10, 10) released at (13, 14)
    // logs "5".
    Log::Info(NumberText(distance));
    return distance;
}

void MyButton::Start() {
    button = Node().GetComponent<Button>();
    // The lambda reads onClick at click time, so listeners added after Start are run too.
    if (button) button->AddListener([this] { Run(onClick); });
}

void MyButton::OnPointerDown(const PointerEventData& event) {
    downPos = event.position;
    Log::Info("downPos：" + VectorText(downPos));
    timer = Now();
    // Cleared before the listeners run, so a down listener reads 0 and not the length of the
    // previous press.
    downTimer = 0;
    Run(onPointerDown);
}

void MyButton::OnPointerUp(const PointerEventData& event) {
    upPos = event.position;
    Log::Info("upPos：" + VectorText(upPos));
    // A press at 2.0 s released at 2.5 s gives 0.5, already set when the up listeners run.
    downTimer = Now() - timer;
    Run(onPointerUp);
}

}  // namespace brindle
