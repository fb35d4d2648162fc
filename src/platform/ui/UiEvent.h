#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

namespace brindle {

// The listener list of one UI event (a click, a value change). Listeners run
// in the order they were added; one added while the event runs waits for the
// next time. RemoveFirst takes out the first listener a predicate picks, so a
// binding can remove exactly the listener it added.
template <typename... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    void AddListener(Listener listener) {
        if (listener) listeners_.push_back(std::move(listener));
    }
    template <typename Predicate>
    bool RemoveFirst(Predicate matches) {
        auto it = std::find_if(listeners_.begin(), listeners_.end(), matches);
        if (it == listeners_.end()) return false;
        listeners_.erase(it);
        return true;
    }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t Count() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        // A copy: a listener may add or remove listeners.
        const std::vector<Listener> listeners = listeners_;
        for (const Listener& listener : listeners) listener(args...);
    }

private:
    std::vector<Listener> listeners_;
};

}  // namespace brindle
