#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace brindle {

class NativeControlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The other end of the native console: sends one answer line to a running
// shell's socket and returns its reply ("ok" or "error: ..."). The shell
// polls once per frame, so the reply comes within a frame or two; after
// `seconds` without one this throws NativeControlError, as it does when no
// shell listens.
class NativeControlClient {
public:
    static std::string Send(const std::filesystem::path& socket, const std::string& line, double seconds = 5.0);
};

}  // namespace brindle
