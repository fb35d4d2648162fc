#include "platform/install/InstallLayout.h"

#include <system_error>

namespace brindle {
namespace {

// bin/ of an installed tree is one level below the root; a test program in
// the build tree (build/tests/platform/ui/) is four.
constexpr int kMaxLevels = 5;

}  // namespace

std::filesystem::path InstallLayout::RootOf(const std::filesystem::path& executable) {
    std::error_code error;
    std::filesystem::path dir = executable.parent_path();
    for (int level = 0; level < kMaxLevels && !dir.empty(); ++level) {
        if (std::filesystem::is_directory(dir / "share" / "brindlemoor", error)) return dir;
        if (dir == dir.root_path()) break;
        dir = dir.parent_path();
    }
    // No tree found: the installed layout's place, so errors name where files were looked for.
    return executable.parent_path().parent_path();
}

std::filesystem::path InstallLayout::Root() {
    static const std::filesystem::path root = [] {
        std::error_code error;
        return RootOf(std::filesystem::read_symlink("/proc/self/exe", error));
    }();
    return root;
}

}  // namespace brindle
