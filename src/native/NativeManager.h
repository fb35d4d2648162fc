#pragma once

#include <string>
#include <utility>
#include <vector>

#include "native/MainEntry.h"
#include "platform/engine/Component.h"

namespace brindle {

// What every plug-in manager shares: the scene's one instance, reachable from
// static calls, and the way on to the script's entry class. The instance is
// cleared only by the manager that set it, so a second copy being destroyed
// never hides the live one. A manager built without an entry passes nothing on.
template <typename Derived>
class NativeManager : public Component {
public:
    explicit NativeManager(MainEntry callMain = {}) : callMain_(std::move(callMain)) {}

    static inline Derived* instance = nullptr;
    static Derived* Instance() { return instance; }

protected:
    void Awake() override { instance = static_cast<Derived*>(this); }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

    void CallMain(const std::string& method, const std::vector<ScriptValue>& args = {}) const {
        if (callMain_) callMain_(method, args);
    }

private:
    MainEntry callMain_;
};

}  // namespace brindle
