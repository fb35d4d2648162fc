#pragma once

namespace brindle {

// The internal calls behind Brindlemoor.Tweening: value tweens made from the
// script's getter and setter (the catalogue's tween converters, one pair per
// value type) on the shell's tween runtime, with ease, delay, loops and a
// completion callback.
class TweenBindings {
public:
    static void Register();
};

}  // namespace brindle
