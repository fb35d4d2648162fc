#pragma once

#include <string>

#include "native/NativeManager.h"

namespace brindle {

// Facebook sharing through the Android plug-in, and the share answers for the script code.
class ShareManager : public NativeManager<ShareManager> {
public:
    using NativeManager::NativeManager;

    void FacebookSharePhoto(const std::string& fullPath);
    void FacebookShareLink(const std::string& url);
    void FacebookShareResult(const std::string& text);
    void OnShareReceive(const std::string& ret);

    bool ReceiveMessage(std::string_view method, std::string_view text) override;
};

}  // namespace brindle
