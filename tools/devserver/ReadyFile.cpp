/*
 * Turns a JSON document into one line of text and moves it to its path only once the stream has
 * closed without error.
 */
#include "ReadyFile.h"

#include <unistd.h>

#include <fstream>
#include <stdexcept>
#include <string>

namespace brindle {

void ReadyFile::Write(const std::filesystem::path& path, const JsonValue& document) {
    std::filesystem::path temporary = path;
    // The process id keeps two servers given the same path from sharing a temporary file.
    temporary += ".tmp-" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << Json::Serialize(document) << "\n";
        out.close();
        if (!out) throw std::runtime_error("cannot write " + temporary.string());
    }
    std::filesystem::rename(temporary, path);
}

}  // namespace brindle
