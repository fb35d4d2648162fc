#pragma once

namespace brindle {

class Engine;
class Settings;

// Builds the shell's scene in one place and in a fixed order: the UI canvases
// and the log viewer first, then one persistent object per manager, named
// after its class (native answers are addressed to those names). Each manager
// records itself as its class's instance when it is created; the boot starts
// with the first frame. Scene values of the settings are given to a manager
// before it wakes.
class ShellScene {
public:
    static void Build(Engine& engine, const Settings& settings);
};

}  // namespace brindle
