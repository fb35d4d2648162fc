#pragma once

#include <string>

#include "native/MainEntry.h"
#include "platform/engine/Component.h"

namespace brindle {

// Facebook sharing through the Android plug-in, and the share answers for the script code.
class ShareManager : public Component {
public:
    explicit ShareManager(MainEntry callMain) : callMain_(std::move(callMain)) {}

    static ShareManager* instance;
    static ShareManager* Instance() { return instance; }

    void FacebookSharePhoto(const std::string& fullPath);
    void FacebookShareLink(const std::string& url);
    void FacebookShareResult(const std::string& text);
    void OnShareReceive(const std::string& ret);

    bool ReceiveMessage(std::string_view method, std::string_view text) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    MainEntry callMain_;
};

}  // namespace brindle
