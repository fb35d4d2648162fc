/*
 * Journals each simulated activity call, then hands the stored entry to the hook if one is set.
 */
#include "platform/android/AndroidActivity.h"

namespace brindle {

AndroidActivity& AndroidActivity::Current() {
    static AndroidActivity activity;
    return activity;
}

void AndroidActivity::CallMethod(const std::string& method, std::vector<std::string> arguments) {
    journal.push_back({method, std::move(arguments)});
    // The reference holds only until the journal grows or is cleared.
    if (onCall) onCall(journal.back());
}

}  // namespace brindle
