#pragma once

namespace brindle {

// The size of the current engine's screen in pixels; 0 with no renderer attached.
class Screen {
public:
    static int Width();
    static int Height();
};

}  // namespace brindle
