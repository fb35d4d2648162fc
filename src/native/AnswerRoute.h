#pragma once

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

namespace brindle {

// A manager's native answers by method name: each takes the one answer text.
template <typename Manager>
struct AnswerRoute {
    std::string_view method;
    void (Manager::*receive)(const std::string& text);

    // False when no route has that name.
    static bool Dispatch(Manager& manager, std::span<const AnswerRoute> routes, std::string_view method,
                         std::string_view text) {
        auto route = std::find_if(routes.begin(), routes.end(),
                                  [method](const AnswerRoute& candidate) { return candidate.method == method; });
        if (route == routes.end()) return false;
        (manager.*(route->receive))(std::string(text));
        return true;
    }
};

}  // namespace brindle
