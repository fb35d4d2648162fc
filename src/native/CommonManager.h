#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace brindle {

// Answers of the native system dialog and log lines written by native code.
class CommonManager : public Component {
public:
    void OnSelectTitleDialogCallBack(const std::string& retStr);
    void DebugLog(const std::string& text);
    void Log(const std::string& text);

    bool ReceiveMessage(std::string_view method, std::string_view text) override;
};

}  // namespace brindle
