/*
 * Stands in for the native side: calls are journaled, and answers to them are queued and delivered
 * later. Call, CallEntry and the two id getters go through Record, which asks the responder for
 * answers and gives them to Answer. Answer files them in pending_ by due time, and Pump passes the
 * due ones to an endpoint or a scene object. Times count from construction.
 */
#include "platform/native/NativeSimulation.h"

#include <fstream>
#include <random>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

namespace brindle {
namespace {

std::string RandomHexId() {
    std::random_device random;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string id;
    for (int i = 0; i < 16; ++i) id += "0123456789abcdef"[digit(random)];
    return id;
}

// Lower-case digits only, as RandomHexId makes them; an id set in the responder's document is not
// checked against this.
bool IsHexId(const std::string& text) {
    return text.size() == 16 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace

// The ID is read from responder_, not from the parameter, which has been moved from by then; this
// relies on responder_ being declared before androidId_.
NativeSimulation::NativeSimulation(Engine& engine, NativeResponder responder, const std::filesystem::path& journalFile,
                                   const std::filesystem::path& idFile)
    : engine_(engine),
      responder_(std::move(responder)),
      journal_(journalFile.empty() ? NativeJournal() : NativeJournal(journalFile)),
      androidId_(responder_.AndroidId() ? *responder_.AndroidId() : StableAndroidId(idFile)),
      start_(engine.GetClock().RealSeconds()) {}

std::string NativeSimulation::StableAndroidId(const std::filesystem::path& idFile) {
    if (idFile.empty()) return RandomHexId();
    std::string kept;
    // Takes the first word of the file; if it is no valid id, a new one overwrites the file.
    if (std::ifstream in(idFile); in >> kept && IsHexId(kept)) return kept;
    kept = RandomHexId();
    std::ofstream out(idFile, std::ios::trunc);
    out << kept << "\n";
    if (!out) Log::Warning("native simulation: cannot keep the Android ID in " + idFile.string());
    return kept;
}

double NativeSimulation::Now() const { return engine_.GetClock().RealSeconds() - start_; }

void NativeSimulation::Call(const std::string& method, const std::vector<NativeArg>& args) {
    Record("android", method, NativeJournal::Describe(args));
}

void NativeSimulation::CallEntry(const std::string& entry, const std::vector<NativeArg>& args) {
    Record("ios", entry, NativeJournal::Describe(args));
}

std::string NativeSimulation::DeviceIDInKeychain() {
    Record("ios", "getDeviceIDInKeychain", {});
    return "keychain-" + androidId_;
}

std::string NativeSimulation::SecureSettingsString(const std::string& name) {
    // Journaled before the name is checked, so a refused setting shows up too.
    Record("android", "Settings$Secure.getString", NativeJournal::Describe(std::vector<NativeArg>{name}));
    if (name != "android_id") throw AndroidError("java.lang.IllegalArgumentException: no secure setting " + name);
    return androidId_;
}

std::size_t NativeSimulation::Record(const std::string& plugin, const std::string& method, JsonArray args) {
    journal_.Record(Now(), plugin, method, std::move(args));
    std::vector<NativeResponder::Answer> answers = responder_.AnswersFor(plugin, method);
    for (NativeResponder::Answer& answer : answers) {
        Answer(std::move(answer.object), std::move(answer.method), std::move(answer.text), answer.after);
    }
    // Only the strings inside were moved out, so the count still holds.
    return answers.size();
}

void NativeSimulation::Answer(std::string object, std::string method, std::string text, double after) {
    // The running number keeps keys unique and answers due at the same moment in scheduling order.
    // An answer set at 10.0 with a delay of 0.5 is due at 10.5, after one set at 10.2 without
    // delay.
    pending_.emplace(std::pair{Now() + after, scheduled_++}, Pending{std::move(object), std::move(method), std::move(text)});
}

void NativeSimulation::AddEndpoint(const std::string& name, Endpoint endpoint) {
    endpoints_[name] = std::move(endpoint);
}

// An answer may schedule further answers, so the earliest is taken afresh each time.
void NativeSimulation::Pump() {
    const double now = Now();
    while (!pending_.empty() && pending_.begin()->first.first <= now) {
        Pending answer = std::move(pending_.begin()->second);
        // Removed before delivery, because the receiver may schedule an answer that becomes the
        // new first entry.
        pending_.erase(pending_.begin());
        Deliver(answer);
    }
}

// An endpoint takes precedence over a scene object of the same name.
void NativeSimulation::Deliver(const Pending& answer) {
    auto endpoint = endpoints_.find(answer.object);
    if (endpoint != endpoints_.end()) {
        endpoint->second(answer.method, answer.text);
    } else {
        engine_.SendMessage(answer.object, answer.method, answer.text);
    }
}

}  // namespace brindle
