#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brindle {

class Settings;

// The content server's values from the settings document, given at
// construction to whatever fetches content documents.
struct ContentSettings {
    static constexpr std::uint64_t kDefaultMaxDocumentBytes = 128ull << 20;

    // "ContentBaseURL" without a trailing "/".
    std::string baseURL;
    // "MaxDocumentBytes": the largest server information document, manifest
    // or size list accepted.
    std::uint64_t maxDocumentBytes = kDefaultMaxDocumentBytes;
    // "ContentPublicKey" (one key, or a list during a rotation): a document
    // is used only with a signature by one of them; none: signatures unchecked.
    std::vector<std::string> trustedKeys;

    // Missing or non-positive values keep the defaults above.
    static ContentSettings From(const Settings& settings);
};

}  // namespace brindle
