/*
 * Writes texts sent by native code to the log: ReceiveMessage matches the method name in the route
 * table and the chosen handler logs the text. Nothing is passed on to the script, the dialog's
 * answer included.
 */
#include "native/CommonManager.h"

#include <array>

#include "native/AnswerRoute.h"
#include "platform/log/Log.h"

namespace brindle {
namespace {

constexpr std::array<AnswerRoute<CommonManager>, 3> kRoutes{{
    {"OnSelectTitleDialogCallBack", &CommonManager::OnSelectTitleDialogCallBack},
    {"DebugLog", &CommonManager::DebugLog},
    {"Log", &CommonManager::Log},
}};

}  // namespace

bool CommonManager::ReceiveMessage(std::string_view method, std::string_view text) {
    return AnswerRoute<CommonManager>::Dispatch(*this, kRoutes, method, text);
}

void CommonManager::OnSelectTitleDialogCallBack(const std::string& retStr) {
    // The qualifier is needed because inside this class the plain name Log means the member
    // function.
    brindle::Log::Info("OnSelectTitleDialogCallBack:" + retStr);
}

void CommonManager::DebugLog(const std::string& text) { brindle::Log::Info(text); }

void CommonManager::Log(const std::string& text) { brindle::Log::Info(text); }

}  // namespace brindle
