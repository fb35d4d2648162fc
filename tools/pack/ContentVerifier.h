#pragma once

#include <filesystem>
#include <ostream>

namespace brindle {

// Checks a live content folder against its manifest.txt: every file the
// manifest lists must be there with its hash, and nothing else may be.
class ContentVerifier {
public:
    // Writes one line per problem ("missing KEY", "extra KEY", "mismatch KEY")
    // and returns how many there were.
    static int Verify(const std::filesystem::path& dir, std::ostream& out);
};

}  // namespace brindle
