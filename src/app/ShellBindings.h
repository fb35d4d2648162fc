#pragma once

namespace brindle {

// The one list of the script API's bindings that live above the script host:
// every `XxxBindings::Register()` of src/launch, src/ui, src/assets,
// src/native and of this folder (the connection's and the updater's) is
// called from ShellBindings::Register(), which the scene's assembly runs
// before the script can start. A new binding class is one more line there.
// The host registers its own (log, store, crypto, scene nodes) itself.
class ShellBindings {
public:
    static void Register();
};

}  // namespace brindle
