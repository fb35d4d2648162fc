#pragma once

namespace brindle {

// The internal calls behind Brindlemoor.ScriptList: a stable sort by a script
// comparison (of script objects, or of lists of them) and a filter by a
// script predicate, the catalogue's comparison and predicate converters.
class ScriptListBindings {
public:
    static void Register();
};

}  // namespace brindle
