#pragma once

#include "app/ShellState.h"

namespace brindle {

// Reads the shell's progress from the managers' public state.
class ShellProbe {
public:
    ShellState Read() const;
};

}  // namespace brindle
