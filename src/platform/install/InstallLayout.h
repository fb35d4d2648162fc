#pragma once

#include <filesystem>

namespace brindle {

// Where the running program's own files are, found from the program itself
// (/proc/self/exe), never from a path compiled in: the tree holding
// lib/brindlemoor/ (the script API assembly) and share/brindlemoor/ (built-in
// resources, the demo). An installed program sits in <prefix>/bin/; in the
// build tree the programs sit deeper and the build tree mirrors the layout at
// its top, so the first ancestor with share/brindlemoor/ is the one.
class InstallLayout {
public:
    static std::filesystem::path Root();
    static std::filesystem::path LibDir() { return Root() / "lib" / "brindlemoor"; }
    static std::filesystem::path DataDir() { return Root() / "share" / "brindlemoor"; }

    // The same search from a given program path.
    static std::filesystem::path RootOf(const std::filesystem::path& executable);
};

}  // namespace brindle
