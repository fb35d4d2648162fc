#pragma once

#include <filesystem>

namespace brindle {

class ScriptAssembly;

// The API assembly that script code is compiled against
// (Brindlemoor.ScriptApi.dll), loaded into the domain before any script
// assembly so that their references to it resolve to this copy.
class ScriptApiAssembly {
public:
    static constexpr const char* FileName = "Brindlemoor.ScriptApi.dll";

    // Loads it on first call: from beside the running program, else from the
    // build tree. nullptr, with an error line, when neither can be loaded.
    static ScriptAssembly* Get();

private:
    static std::filesystem::path Locate();
};

}  // namespace brindle
