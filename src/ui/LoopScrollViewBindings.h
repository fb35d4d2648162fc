#pragma once

namespace brindle {

// The internal calls behind Brindlemoor.LoopScrollView: the six Init forms,
// the setters and readers, and the layout fields. Script callbacks are
// converted with the catalogue's LoopScrollView.UpdateItemDelegate and
// UpdateItemCustomHeightDelegate; rows travel as JSON text and reach the
// callbacks as fresh JsonValue objects. Item templates are UI template paths.
class LoopScrollViewBindings {
public:
    static void Register();
};

}  // namespace brindle
