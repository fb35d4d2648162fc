#pragma once

#include <stdexcept>
#include <string>

namespace brindle {

// A failure of the embedded runtime (an image it rejects, an object that is not
// what the caller needs). Stays inside the platform layer: the script host
// catches it and logs.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A managed callback whose shape differs from the one its caller expects.
class ScriptCastError : public ScriptError {
public:
    using ScriptError::ScriptError;
};

}  // namespace brindle
