/*
 * Reads the script API assembly into memory and hands the bytes to ScriptDomain, once per process.
 * Later calls of Get answer the pointer kept from the first.
 */
#include "scripthost/ScriptApiAssembly.h"

#include <exception>
#include <fstream>
#include <iterator>
#include <span>
#include <vector>

#include "platform/install/InstallLayout.h"
#include "platform/log/Log.h"
#include "scripthost/ScriptDomain.h"

namespace brindle {

std::filesystem::path ScriptApiAssembly::Locate() {
    return InstallLayout::LibDir() / FileName;
}

ScriptAssembly* ScriptApiAssembly::Get() {
    // The first outcome is kept even when it is null, so a failed load is logged once and not
    // tried again.
    static ScriptAssembly* loaded = []() -> ScriptAssembly* {
        const std::filesystem::path path = Locate();
        std::ifstream file(path, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
        try {
            // A file that cannot be opened yields no bytes, so missing and empty files share one
            // error path.
            if (bytes.empty()) {
                throw std::runtime_error("cannot read " + path.string());
            }
            const auto* begin = reinterpret_cast<const std::byte*>(bytes.data());
            return &ScriptDomain::Instance().Load(FileName, {begin, bytes.size()});
        } catch (const std::exception& error) {
            Log::Error(std::string("script API assembly: ") + error.what());
            return nullptr;
        }
    }();
    return loaded;
}

}  // namespace brindle
