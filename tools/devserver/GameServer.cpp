/*
 * Decides what to answer to a text frame and leaves the sending to the connection. HandleFrame
 * parses the envelope, applies the injected faults, compares the sequence number with those done
 * for the user, and has Respond and Perform carry out the action. One mutex guards the fault
 * counters, finished numbers and settings. HandleFrame holds it while its helpers run, so they
 * must not call Refusing, AddFault or Reset, which lock it themselves.
 */
#include "GameServer.h"

#include <stdexcept>

namespace brindle {
namespace {

std::string Text(const JsonObject& object, const char* key) {
    auto value = Json::GetString(object, key);
    return value ? *value : std::string();
}

std::string Frame(JsonObject object) {
    return Json::Serialize(object);
}

int ParseCount(const std::string& rule, std::size_t at) {
    try {
        std::size_t used = 0;
        int value = std::stoi(rule.substr(at), &used);
        // For "hold-receipts=3", at is 14 and used is 1, which matches the length of 15. In
        // "hold-receipts=3x" a character is left over, so it is refused. What stoi throws is
        // swallowed above, so that callers see one kind of error naming the whole rule.
        if (value > 0 && at + used == rule.size()) return value;
    } catch (const std::exception&) {
    }
    throw std::invalid_argument("bad game fault rule \"" + rule + "\"");
}

}  // namespace

GameServer::Reply GameServer::HandleFrame(const std::string& text, Peer& peer) {
    JsonObject frame;
    try {
        JsonValue parsed = Json::Parse(text);
        if (!parsed.is_object()) throw JsonError("not an object");
        frame = std::move(parsed.as_object());
    } catch (const JsonError&) {
        // Returns before the lock: such a frame uses up no fault, is not journaled and leaves the
        // connection open.
        return {{Frame({{"error", "not a JSON object"}})}, false};
    }
    const JsonObject* body = Json::GetObject(frame, "body");
    const std::string cmd = Text(frame, "cmd");
    const std::string action = body ? Text(*body, "action") : "";
    const JsonValue data = body && body->contains("data") ? body->at("data") : JsonValue();
    const auto seq = Json::GetInt32(frame, "seq");
    const JsonValue* again = frame.if_contains("isreconnect");
    const bool isReconnect = again && again->is_bool() && again->as_bool();

    std::lock_guard lock(mutex_);
    Reply reply;
    // Zero means off. With 3, two frames bring the counter to 1 and the third brings it to 0 and
    // closes; it then stays off.
    if (closeAfter_ > 0 && --closeAfter_ == 0) reply.close = true;
    // An unqueued request gets receipt 0 and no completion. It is not remembered as done, and it
    // does not count against hold-receipts or drop-answers.
    if (!seq) {
        reply.frames.push_back(Frame({{"seq", 0}}));
        reply.frames.push_back(Frame(Respond(cmd, action, data, peer, 0)));
        Record(0, frame, "processed");
        return reply;
    }
    if (holdReceipts_ > 0) {
        --holdReceipts_;
        // The number is not added to the done set, so a later resend is processed as if it were
        // new.
        Record(*seq, frame, "held");
        return reply;
    }
    std::set<int>& done = processed_[peer.user];
    // With 1 to 5 done, a fresh 1 empties the set. Otherwise a resend of 2 in the new numbering
    // could be mistaken for the old 2 and skipped.
    if (*seq == 1 && !isReconnect) done.clear();  // the client numbers afresh
    reply.frames.push_back(Frame({{"seq", *seq}}));
    // A resent 7 that is already done gets only its receipt and seqfinish, without a response. A
    // resent number not in the set is carried out normally.
    if (isReconnect && done.count(*seq)) {
        // Already done before the connection broke: finish it again, do it once.
        Record(*seq, frame, "duplicate");
    } else {
        done.insert(*seq);
        reply.frames.push_back(Frame(Respond(cmd, action, data, peer, *seq)));
        Record(*seq, frame, "processed");
    }
    reply.frames.push_back(Frame({{"seqfinish", *seq}}));
    if (dropAnswers_ > 0) {
        --dropAnswers_;
        // The work is done and its number remembered by now; only the answer is lost. If
        // close-after fires on the same frame, the connection closes with nothing sent.
        reply.frames.clear();
    }
    return reply;
}

JsonObject GameServer::Respond(const std::string& cmd, const std::string& action,
                               const JsonValue& data, Peer& peer, int seq) {
    int code = 0;
    std::string codeMsg = "ok";
    // Has to run before the response is built, because it sets code and codeMsg through
    // references. A failed action still gets a response, and its number counts as done.
    JsonValue result = Perform(cmd, action, data, peer, code, codeMsg);
    JsonObject response{{"code", code}, {"codeMsg", codeMsg}, {"data", result}};
    JsonObject replyBody{{"action", action}, {"response", std::move(response)}};
    return {{"seq", seq}, {"cmd", cmd}, {"body", std::move(replyBody)}};
}

JsonValue GameServer::Perform(const std::string& cmd, const std::string& action,
                              const JsonValue& data, Peer& peer, int& code,
                              std::string& codeMsg) {
    if (action == "login") {
        // A login after a reconnect keeps the client's numbering: what it
        // resends is recognised by the numbers done for its user.
        const JsonObject* fields = data.if_object();
        std::string account = fields ? Text(*fields, "account") : "";
        // Account "amy" becomes "dev-amy"; a missing or empty one becomes "dev-guest". Later
        // requests on this connection are counted under that user.
        peer.user = "dev-" + (account.empty() ? std::string("guest") : account);
        return JsonObject{{"uid", peer.user}, {"token", "dev-token"}};
    }
    if (cmd == "setting" && action == "save") {
        if (const JsonObject* fields = data.if_object()) {
            // Merges key by key into one set shared by all users: saving a and then b returns
            // both. Data that is not an object changes nothing and returns what is saved.
            for (const auto& member : *fields) saved_[member.key()] = member.value();
        }
        return saved_;
    }
    if (cmd == "word") {
        const JsonObject* fields = data.if_object();
        return Word(action, fields ? *fields : JsonObject(), peer, code, codeMsg);
    }
    if (action == "echo") return data.is_object() ? data : JsonValue(JsonObject());
    code = 404;
    codeMsg = "unknown action " + cmd + "/" + action;
    return nullptr;
}

// The word module plays for the user the connection logged in as, so no
// connection reads or writes another user's progress; a request that names
// another user is refused rather than quietly played for the logged-in one.
JsonValue GameServer::Word(const std::string& action, const JsonObject& data, const Peer& peer,
                           int& code, std::string& codeMsg) {
    const std::string named = Text(data, "user");
    if (peer.user.empty()) {
        code = 401;
        codeMsg = "word/" + action + " needs a login on this connection";
    } else if (!named.empty() && named != peer.user) {
        code = 403;
        codeMsg = "word/" + action + ": this connection is logged in as " + peer.user + ", not " + named;
    } else {
        return words_.Perform(peer.user, action, data, code, codeMsg);
    }
    return nullptr;
}

void GameServer::Record(int seq, const JsonObject& frame, const char* outcome) {
    const JsonObject* body = Json::GetObject(frame, "body");
    const JsonValue* again = frame.if_contains("isreconnect");
    // Copies cmd and action as the client sent them, whatever their type, and writes null for a
    // missing one.
    journal_.Record(
        {{"seq", seq},
         {"cmd", frame.contains("cmd") ? frame.at("cmd") : JsonValue()},
         {"action", body && body->contains("action") ? body->at("action") : JsonValue()},
         {"isreconnect", again ? *again : JsonValue(false)},
         {"outcome", outcome}});
}

bool GameServer::Refusing() {
    std::lock_guard lock(mutex_);
    return std::chrono::steady_clock::now() < refuseUntil_;
}

void GameServer::AddFault(const std::string& rule) {
    std::lock_guard lock(mutex_);
    // The number given to ParseCount is the length of the prefix, and the two must change
    // together. hold-receipts and drop-answers add to what is left, so 2 and then 3 gives 5, while
    // close-after and refuse replace the earlier value.
    if (rule.rfind("hold-receipts=", 0) == 0) {
        holdReceipts_ += ParseCount(rule, 14);
    } else if (rule.rfind("drop-answers=", 0) == 0) {
        dropAnswers_ += ParseCount(rule, 13);
    } else if (rule.rfind("close-after=", 0) == 0) {
        closeAfter_ = ParseCount(rule, 12);
    } else if (rule.rfind("refuse=", 0) == 0) {
        refuseUntil_ =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(ParseCount(rule, 7));
    } else {
        throw std::invalid_argument("unknown game fault rule \"" + rule + "\"");
    }
}

// Open connections keep their login, since the user is held in each connection's Peer and not
// here.
void GameServer::Reset() {
    std::lock_guard lock(mutex_);
    processed_.clear();
    saved_.clear();
    words_.Reset();
    holdReceipts_ = 0;
    dropAnswers_ = 0;
    closeAfter_ = 0;
    refuseUntil_ = {};
}

}  // namespace brindle
