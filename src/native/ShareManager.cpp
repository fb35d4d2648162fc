/*
 * Passes share requests to the Android activity and brings the answers back to the script's entry
 * class. Requests leave through CallAndroid; answers return by method name through ReceiveMessage
 * and its route table.
 */
#include "native/ShareManager.h"

#include <algorithm>
#include <array>

#include "native/AnswerRoute.h"
#include "native/CallAndroid.h"
#include "native/NativeText.h"
#include "platform/log/Log.h"

namespace brindle {
namespace {

constexpr std::array<AnswerRoute<ShareManager>, 2> kRoutes{{
    {"FacebookShareResult", &ShareManager::FacebookShareResult},
    {"OnShareReceive", &ShareManager::OnShareReceive},
}};

}  // namespace

void ShareManager::FacebookSharePhoto(const std::string& fullPath) {
    std::string path = fullPath;
    // Backslashes become slashes, so "a\b.png" is sent as "a/b.png".
    std::replace(path.begin(), path.end(), '\\', '/');
    CallAndroid::Activity("FacebookSharePhoto", {path});
}

void ShareManager::FacebookShareLink(const std::string& url) { CallAndroid::Activity("FacebookShareLink", {url}); }

bool ShareManager::ReceiveMessage(std::string_view method, std::string_view text) {
    return AnswerRoute<ShareManager>::Dispatch(*this, kRoutes, method, text);
}

void ShareManager::FacebookShareResult(const std::string& text) {
    std::vector<std::string> fields = NativeText::Split(text, NativeText::Bar);
    // An empty text splits into one field and is dropped, and the script is then not called. With
    // "0|ok|x" the script gets "0", "ok" is only logged and "x" is ignored.
    if (fields.size() < 2) {
        Log::Warning("FacebookShareResult dropped, fields:" + std::to_string(fields.size()));
        return;
    }
    Log::Info(NativeText::Format("FacebookShareResult, ret:{0}, msg:{1}", {fields[0], fields[1]}));
    CallMain("FacebookShareResult", {ScriptValue(fields[0])});
}

// The text goes on whole, without splitting or a field check, even when empty.
void ShareManager::OnShareReceive(const std::string& ret) {
    Log::Info("OnShareReceive  ret = " + ret);
    CallMain("OnShareReceive", {ScriptValue(ret)});
}

}  // namespace brindle
