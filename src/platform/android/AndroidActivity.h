#pragma once

#include <functional>
#include <string>
#include <vector>

namespace brindle {

// The app's Android activity as the desktop shell simulates it: every method
// called on it is recorded in a journal (tests and the dev console read it),
// and `onCall` lets a test play the native side.
class AndroidActivity {
public:
    struct Call {
        std::string method;
        std::vector<std::string> arguments;
        bool operator==(const Call&) const = default;
    };

    // The current activity of the process.
    static AndroidActivity& Current();

    void CallMethod(const std::string& method, std::vector<std::string> arguments);
    const std::vector<Call>& Journal() const { return journal; }
    void ClearJournal() { journal.clear(); }

    std::function<void(const Call&)> onCall;

private:
    std::vector<Call> journal;
};

}  // namespace brindle
