#pragma once

namespace brindle {

// The internal calls behind Brindlemoor.ConnManager. The connection is a
// scene object that may not exist (tests, tools): a call without it does
// nothing and answers a default.
class ConnManagerBindings {
public:
    static void Register();
};

}  // namespace brindle
