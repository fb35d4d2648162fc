/*
 * Times how long a retry message has stayed up and then clicks the dialog's confirm button; an
 * empty message clears the timer.
 */
#include "app/HeadlessRetry.h"

#include "launch/GameLaunch.h"
#include "launch/Loading.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"

namespace brindle {

void HeadlessRetry::Frame(const ShellState& state, double seconds) {
    if (state.retryMessage.empty()) {
        shownSince_.reset();
        return;
    }
    if (!shownSince_) shownSince_ = seconds;
    if (seconds - *shownSince_ < kWaitSeconds) return;
    // Cleared before the button is looked up, so a missing button or a message that stays gets
    // another full wait, not an attempt and a log line every frame.
    shownSince_.reset();
    GameLaunch* launch = GameLaunch::Instance();
    Button* confirm = launch && launch->GetLoading() ? launch->GetLoading()->GetChildComponent<Button>("Retry/BtnConfirm")
                                                     : nullptr;
    if (!confirm) {
        Log::Error("shell: the retry dialog has no retry button to press");
        return;
    }
    Log::Warning("shell: headless, pressing retry after " + std::to_string(static_cast<int>(kWaitSeconds)) + " s");
    confirm->Click();
}

}  // namespace brindle
