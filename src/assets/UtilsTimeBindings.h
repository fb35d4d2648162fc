#pragma once

namespace brindle {

// The internal calls behind Brindlemoor.UtilsTime.
class UtilsTimeBindings {
public:
    static void Register();
};

}  // namespace brindle
