/*
 * Creates a uniquely named directory with mkdtemp, which fills in the X's in place, and deletes it
 * on destruction.
 */
#include "TempDir.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>

namespace brindle::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brindle-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // With an error_code a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace brindle::test
