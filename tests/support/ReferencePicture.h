#pragma once

#include <string>

namespace brindle {
class Texture2D;
}

namespace brindle::test {

// Compares a drawn screen with tests/pictures/<name>.png, within a small
// per-channel tolerance and a small share of outlying pixels (glyph edges);
// with BRINDLE_REGENERATE_PICTURES=1 it writes the reference instead and
// skips. The drawn screen is kept as <name>-actual.png in the working
// directory for a look when the comparison fails.
void ExpectPicture(const Texture2D& actual, const std::string& name);

}  // namespace brindle::test
