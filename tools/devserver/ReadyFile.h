#pragma once

#include <filesystem>

#include "platform/json/Json.h"

namespace brindle {

// The file a starting server writes once it listens, so that whoever
// launched it learns the ports. Written beside its place and renamed there:
// a reader never sees a half-written document.
class ReadyFile {
public:
    // Throws std::runtime_error.
    static void Write(const std::filesystem::path& path, const JsonValue& document);
};

}  // namespace brindle
