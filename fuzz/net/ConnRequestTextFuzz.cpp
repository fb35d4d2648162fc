// A caller's request text. Whenever it is written straight, without the
// parser, it must be a JSON object whose queue entry, built as a tree from
// the parsed object and serialised, is the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ConfigAsATree.h"
#include "net/ConnRequestText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string written;
    if (!brindle::ConnRequestText::AppendConfig(text, written)) return 0;
    std::string expected;
    try {
        expected = brindle::Json::Serialize(brindle::test::ConfigAsATree(text));
    } catch (...) {
        __builtin_trap();  // written straight, yet not an object the parser reads
    }
    expected.pop_back();  // the frame's closing brace, left open for "seq"
    if (written != expected) __builtin_trap();
    return 0;
}
