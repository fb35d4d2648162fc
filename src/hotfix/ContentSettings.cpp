/*
 * Turns the settings document into the values the content fetchers work with.
 */
#include "hotfix/ContentSettings.h"

#include "crypto/ContentSignature.h"
#include "platform/settings/Settings.h"

namespace brindle {

ContentSettings ContentSettings::From(const Settings& settings) {
    ContentSettings values;
    // A value of slashes alone ends up empty.
    values.baseURL = settings.StringOr("ContentBaseURL", "");
    while (!values.baseURL.empty() && values.baseURL.back() == '/') values.baseURL.pop_back();
    const std::int64_t limit = settings.IntOr("MaxDocumentBytes", static_cast<std::int64_t>(kDefaultMaxDocumentBytes));
    // Tested while still signed: cast first, -1 would become 2^64-1 and pass as a limit.
    if (limit > 0) values.maxDocumentBytes = static_cast<std::uint64_t>(limit);
    values.trustedKeys = ContentSignature::TrustedKeys(settings);
    return values;
}

}  // namespace brindle
