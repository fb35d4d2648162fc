/*
 * Keeps a WebSocket to the game server and delivers numbered requests over it in order, one
 * released at a time. Send only appends to the stored queue; the per-frame update polls the socket
 * and then transmits the front entry if its flag and the connection state allow. A completion
 * removes finished entries and releases the next. An expired send time-out closes the socket, a
 * close leads to a delayed reconnect, and queued sending then waits for the new login. Awake
 * settles the address, so it has to run before Init.
 */
#include "net/ConnManager.h"

#include <charconv>
#include <utility>

#include "net/ConnHttp.h"
#include "net/ConnRequestText.h"
#include "net/WebSocketConnSocket.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneNode.h"
#include "platform/json/JsonWriter.h"
#include "platform/log/Log.h"
#include "platform/prefs/PrefsStore.h"

namespace brindle {
namespace {

constexpr double kReconnectDelaySeconds = 3;
// The close code of a frame over the size limit.
constexpr int kMessageTooBig = 1009;

// The first two types use plain ws on port 10080, the third wss on its default port, 443. A number
// outside the enum matches no case and keeps the address the scene gave.
std::string SelectAddress(const ConnSettings& settings, int addressType, std::string sceneAddress) {
    switch (static_cast<ConnManager::AddressType>(addressType)) {
        case ConnManager::AddressType::Local_Pellow_80:
            return "ws://" + settings.localServerHost + ":10080" + ConnManager::WebSocketPath;
        case ConnManager::AddressType::Remote_80:
            return "ws://" + settings.remoteServerHost + ":10080" + ConnManager::WebSocketPath;
        case ConnManager::AddressType::Remote_40:
            return "wss://" + settings.remoteServerHost + ConnManager::WebSocketPath;
    }
    return sceneAddress;
}

// A missing value and one that is no 32-bit integer both become 0, which no queued request has, as
// their numbers start at 1.
int IntOrZero(const JsonValue* value) {
    if (!value) return 0;
    return Json::AsInt32(*value).value_or(0);
}

std::optional<JsonObject> ParseCallerObject(const std::string& operation, const std::string& text,
                                            boost::json::storage_ptr storage) {
    try {
        JsonValue parsed = Json::Parse(text, std::move(storage));
        // Moving the object out keeps it on the storage passed in, so that storage must outlive
        // the result.
        if (parsed.is_object()) return std::move(parsed.as_object());
    } catch (const JsonError&) {
    }
    Log::Error("ConnManager:" + operation + ", data is not a JSON object: " + text);
    return std::nullopt;
}

// A completion as the server writes it, {"seqfinish":N}, read without a
// parser: every completion goes through here. Any other form (spaces,
// a sign, a long number) answers nullopt and is parsed.
std::optional<int> PlainCompletion(std::string_view text) {
    constexpr std::string_view kOpening = R"({"seqfinish":)";
    // Nine digits give at most 999999999, which fits an int, so the loop below cannot overflow.
    constexpr std::size_t kMaxDigits = 9;
    if (!text.starts_with(kOpening) || !text.ends_with('}')) return std::nullopt;
    // The opening ends in a colon and the text in a brace, so the text is at least one character
    // longer than the opening and this length cannot go below 0. For {"seqfinish":12} it leaves
    // "12".
    const std::string_view digits = text.substr(kOpening.size(), text.size() - kOpening.size() - 1);
    if (digits.empty() || digits.size() > kMaxDigits || (digits.size() > 1 && digits[0] == '0')) return std::nullopt;
    int value = 0;
    for (char digit : digits) {
        if (digit < '0' || digit > '9') return std::nullopt;
        value = value * 10 + (digit - '0');
    }
    return value;
}

void ValueOrNull(JsonWriter& writer, const JsonValue* value) {
    if (value) {
        writer.Value(*value);
    } else {
        writer.Raw("null");
    }
}

}  // namespace

ConnManager* ConnManager::instance = nullptr;

ConnManager::ConnManager(ConnLinks connLinks, int addressTypeValue, std::string sceneAddress)
    : addressType(addressTypeValue), address(std::move(sceneAddress)), links(std::move(connLinks)) {}

ConnManager::~ConnManager() {
    // An object that woke later may have taken the place already, and it must keep it.
    if (instance == this) instance = nullptr;
}

void ConnManager::Awake() {
    address = SelectAddress(links.settings, addressType, address);
    instance = this;
    // Numbering and sending begin with an empty queue; what an earlier run stored is not read back
    // here.
    queueText.Clear();
}

void ConnManager::OnDestroy() {
    isConnected = false;
    isRelogined = true;
    // The time-outs call back into this object; they must not outlive it.
    clearSendTimer();
    clearImmediateSendTimer();
}

// Sets every handler before ConnectAsync, so no event can find one missing. The handlers capture
// this object, which owns the socket. Reconnects reuse the same socket and handlers, so Init must
// have run before any of them.
void ConnManager::Init(std::function<void()> onOpenCallback) {
    onOpen = std::move(onOpenCallback);
    Log::Info("Connecting...:" + address);
    socket = links.socketFactory ? links.socketFactory(address) : std::make_unique<WebSocketConnSocket>(address, links.settings);
    socket->OnOpen = [this] { Socket_OnOpen(); };
    socket->OnMessage = [this](bool isText, std::string text) { Socket_OnMessage(isText, text); };
    socket->OnClose = [this](int code, std::string reason) { Socket_OnClose(code, reason); };
    socket->OnError = [this](std::string message) { Socket_OnError(message); };
    socket->ConnectAsync();
}

void ConnManager::CloseAsync() {
    if (socket) socket->CloseAsync();
}

void ConnManager::Socket_OnOpen() {
    // A connection that the server's next frame is sure to end again is no
    // recovery: the tips still come from the second such close.
    if (!lastCloseTooBig) disconnectCount = 0;
    hasOpened = true;
    isConnected = true;
    Log::Info("Connected: " + address);
    // Runs on each open, reconnects included, and before the script hears Reconnected.
    if (onOpen) onOpen();
    if (isReconnect) {
        isReconnect = false;
        links.scriptHost.CallIfStarted(MainClass, "Reconnected");
    }
}

// Marks the connection as down, which stops transmitDue. The reconnect is started by the close
// event, not from here.
void ConnManager::Socket_OnError(const std::string& message) {
    isConnected = false;
    Log::Error("Error: " + message);
}

// Counts closes since the last open that reset the count. A single drop gives 1 and stays quiet;
// if the next attempt closes as well, the count is 2 and the tips appear. Each close schedules one
// new attempt, with no upper limit.
void ConnManager::Socket_OnClose(int code, const std::string& reason) {
    isConnected = false;
    ++disconnectCount;
    lastCloseTooBig = code == kMessageTooBig;
    Log::Info("Closed: StatusCode: " + std::to_string(code) + ", Reason: " + reason);
    if (disconnectCount >= 2) {
        if (links.showConnectTips) links.showConnectTips();
        showConnectTips();
    }
    Node().StartTask(ReconnectLater());
}

FrameTask ConnManager::ReconnectLater() {
    // Counts real time, unlike the HTTP retries, which wait in game time.
    co_await WaitRealSeconds{kReconnectDelaySeconds};
    Reconnect();
}

void ConnManager::Reconnect() {
    Log::Info("Reconnect...");
    // Until a first open there is nothing to re-establish: no login to
    // repeat, and nothing queued has been sent that could be a resend.
    if (hasOpened) {
        isReconnect = true;
        reconnectNum = 0;
        // Holds the queue back once the socket is open again, until OnRelogined or WillEnterMain
        // lifts it; otherwise requests would go out ahead of the login.
        isRelogined = false;
    }
    socket->ConnectAsync();
}

void ConnManager::showConnectTips() {
    links.scriptHost.CallIfStarted(MainClass, "ShowConnectTips");
}

void ConnManager::Update() {
    // Polled first, so that an open, close or completion delivered now already counts when
    // transmitDue decides in the same frame.
    if (socket) socket->Poll();
    transmitDue();
}

void ConnManager::transmitDue() {
    if (!isConnected || !isRelogined || !isWillEnterMain) return;
    std::lock_guard lock(sendMsgLock);
    if (queueText.Empty() || !queueText.Front().IsSending()) return;
    // Cleared before sending, or the next Update would send the same entry again. The entry itself
    // stays queued until a completion covers its number, which is what makes a resend possible.
    queueText.SetFrontSending(false);
    inFlightSeq = queueText.Front().Seq();
    sendMsg(std::string(queueText.Front().Config()), false);
}

// Written straight from the caller's object: "isreconnect" false, "cmd" its
// "module", "body" its "action" and then as "data" its other members in
// their order, as Json::Serialize writes such an object.
void ConnManager::GetSendData(const JsonObject& data, std::string& out) {
    const JsonValue* module = nullptr;
    const JsonValue* action = nullptr;
    for (const auto& member : data) {
        if (member.key() == "module") module = &member.value();
        if (member.key() == "action") action = &member.value();
    }
    JsonWriter writer(out);
    writer.Raw(R"({"isreconnect":false,"cmd":)");
    ValueOrNull(writer, module);
    writer.Raw(R"(,"body":{"action":)");
    ValueOrNull(writer, action);
    writer.Raw(R"(,"data":{)");
    const char* separator = "";
    for (const auto& member : data) {
        // Compared by address, so exactly the two members written above are left out of "data".
        if (&member.value() == module || &member.value() == action) continue;
        writer.Raw(separator);
        writer.String(member.key());
        writer.Raw(":");
        writer.Value(member.value());
        separator = ",";
    }
    // Closes "data" and "body" but leaves the config open for the caller to finish.
    // {"module":"bag","action":"open","id":5} gives
    // {"isreconnect":false,"cmd":"bag","body":{"action":"open","data":{"id":5}} with one brace
    // still due.
    writer.Raw("}}");
}

bool ConnManager::GetSendData(const std::string& operation, const std::string& text, std::string& out) {
    // On false this must have left out as it was, since the slower path below appends to the same
    // string.
    if (ConnRequestText::AppendConfig(text, out)) return true;
    // The caller's object lives only for this call: its nodes come from the
    // stack, without a heap allocation and free each.
    unsigned char nodes[4096];
    // Uses the stack buffer first and turns to the heap only for what does not fit. It has to be
    // declared before the parsed object, so that it is destroyed after it.
    boost::json::monotonic_resource memory(nodes, sizeof nodes);
    auto data = ParseCallerObject(operation, text, &memory);
    if (!data) return false;
    GetSendData(*data, out);
    return true;
}

// Queues a request without sending it; transmitDue does that from Update. Text that is not a JSON
// object returns before seq is raised, so rejected requests leave no gap in the numbers.
void ConnManager::Send(const std::string& text) {
    std::string entry;
    entry.reserve(text.size() + 96);
    entry.append(ConnQueueEntry::Opening(false));
    if (!GetSendData("Send", text, entry)) return;
    ++seq;
    char digits[16];
    // For number 7 this appends ,"seq":7}} where the first brace closes the config and the second
    // the entry. An int needs at most 11 characters, so the buffer is large enough.
    entry.append(R"(,"seq":)").append(digits, std::to_chars(digits, digits + sizeof digits, seq).ptr).append("}}");
    std::lock_guard lock(sendMsgLock);
    // With nothing ahead of it the entry is the front and may go at once. Any other waits with
    // false until handleFinishSeq makes it the front.
    if (queueText.Empty()) entry.replace(0, ConnQueueEntry::Opening(false).size(), ConnQueueEntry::Opening(true));
    queueText.Append(ConnQueueEntry(std::move(entry), seq));
    saveQueue();
}

// Bypasses the queue: the frame has no "seq", is not stored and does not wait for the login. It is
// therefore not resent if it is lost, and only the config's own brace remains to be added.
void ConnManager::SendImmediate(const std::string& text) {
    std::string frame;
    if (!GetSendData("SendImmediate", text, frame)) return;
    frame += '}';
    sendMsg(frame, true);
}

const JsonArray& ConnManager::ToBeSendMsgs() const {
    // Parses again only after the queue has changed. The reference returned is to the cached
    // array, whose contents a later call may replace.
    if (toBeSendMsgsVersion != queueText.Version()) {
        toBeSendMsgs = Json::Parse(queueText.Text()).as_array();
        toBeSendMsgsVersion = queueText.Version();
    }
    return toBeSendMsgs;
}

// Both callers hold sendMsgLock, so what is stored is one consistent state of the queue.
void ConnManager::saveQueue() {
    PrefsStore& prefs = GetEngine().Prefs();
    queueText.Store(prefs, toBeSendMsgsKey);
    prefs.Save();
}

// Queued and immediate frames each have one timer, and a new frame replaces the old one of its
// kind. The timer is armed before the socket is checked, so a frame that finds the socket closed
// still runs into the time-out.
void ConnManager::sendMsg(const std::string& text, bool isImmediate) {
    std::string& timer = isImmediate ? immediateSendTimer : sendTimer;
    if (isImmediate) {
        clearImmediateSendTimer();
    } else {
        clearSendTimer();
    }
    if (links.timers.add) {
        timer = links.timers.add(DelayTime, [this, isImmediate, text] { onSendTimeout(isImmediate, text); });
    }
    // Empty either because no add function was given or because it could arm no timer; the frame
    // is sent all the same.
    if (timer.empty()) Log::Error("ConnManager: no TimerManager, the send time-out is not armed");
    if (!socket || !socket->IsOpen()) {
        Log::Error("send data fial! data:" + text);
        return;
    }
    socket->SendAsync(text);
    if (IsDebug) Log::Info("Send:" + text);
}

void ConnManager::onSendTimeout(bool isImmediate, const std::string& text) {
    if (isImmediate) {
        immediateSendTimer = "";
        Log::Warning("CloseAsync:immediateSendTimer, SendImmediate:" + text);
    } else {
        sendTimer = "";
        Log::Warning("CloseAsync:sendTimer, Send:" + text);
    }
    showConnectTips();
    // Closing is the way to recover: the close event schedules the reconnect, and the login after
    // it marks the queue for resending.
    CloseAsync();
}

void ConnManager::clearSendTimer() {
    clearTimer(sendTimer);
}

void ConnManager::clearImmediateSendTimer() {
    clearTimer(immediateSendTimer);
}

// Takes the field by reference and empties it, so clearing twice removes the timer once. The id is
// forgotten even when no remove function was given.
void ConnManager::clearTimer(std::string& id) {
    if (id.empty()) return;
    if (links.timers.remove) links.timers.remove(id);
    id = "";
}

void ConnManager::Socket_OnMessage(bool isText, const std::string& text) {
    if (!isText) return;
    if (IsDebug) Log::Info("Recieve:" + text);
    if (const std::optional<int> seqfinish = PlainCompletion(text)) {
        handleFinishSeq(*seqfinish);
        return;
    }
    JsonValue parsed;
    try {
        parsed = Json::Parse(text);
    } catch (const JsonError& error) {
        Log::Error("ConnManager: dropped a frame that is not JSON (" + std::string(error.what()) +
                   "): " + text);
        return;
    }
    if (!parsed.is_object()) return;
    const JsonObject& frame = parsed.as_object();
    // "seq" alone is a receipt and just stops a time-out; "seq" with other members is an answer,
    // which also finishes requests and goes to the script; "seqfinish" alone is a completion.
    // Other objects are ignored. A "seq" of 0 or less refers to an immediate frame, which carried
    // no number.
    const JsonValue* seqValue = frame.if_contains("seq");
    if (seqValue && frame.size() == 1) {
        if (IntOrZero(seqValue) <= 0) {
            clearImmediateSendTimer();
        } else {
            clearSendTimer();
        }
    } else if (seqValue) {
        // An answer proves the request arrived as a receipt would.
        if (IntOrZero(seqValue) <= 0) clearImmediateSendTimer();
        // Done before the script gets the answer, so the queue has already moved on by then.
        handleFinishSeq(IntOrZero(seqValue));
        if (auto data = GetReceiveData(frame)) links.scriptHost.Recieve(Json::Serialize(*data));
    } else if (frame.size() == 1 && frame.contains("seqfinish")) {
        handleFinishSeq(IntOrZero(frame.if_contains("seqfinish")));
    }
}

// Flattens a server answer for the script: cmd "bag", action "open", code 0, codeMsg "ok" and data
// {"n":3} become {"n":3,"module":"bag","action":"open","ret":0,"msg":"ok"}. A missing level leaves
// all pointers below it null, so a single check covers the whole path.
std::optional<JsonObject> ConnManager::GetReceiveData(const JsonObject& frame) {
    const JsonValue* cmd = frame.if_contains("cmd");
    const JsonObject* body = Json::GetObject(frame, "body");
    const JsonValue* action = body ? body->if_contains("action") : nullptr;
    const JsonObject* response = body ? Json::GetObject(*body, "response") : nullptr;
    const JsonValue* code = response ? response->if_contains("code") : nullptr;
    const JsonValue* codeMsg = response ? response->if_contains("codeMsg") : nullptr;
    if (!cmd || !action || !code || !codeMsg) {
        Log::Warning(
            "ConnManager:GetReceiveData, a response needs cmd, body.action and body.response code "
            "and "
            "codeMsg");
        return std::nullopt;
    }
    JsonObject result;
    // Absent or null data is allowed and leaves just the four members set below.
    if (const JsonValue* data = response->if_contains("data"); data && !data->is_null()) {
        if (!data->is_object()) {
            Log::Error(
                "ConnManager:GetReceiveData, parse data fail, body.response.data must be a object");
            return std::nullopt;
        }
        result = data->as_object();
    }
    // Written after the data, so these four replace members of the same name in it.
    result["module"] = *cmd;
    result["action"] = *action;
    result["ret"] = *code;
    result["msg"] = *codeMsg;
    return result;
}

// Completions are cumulative: N finishes every queued request numbered N or lower. With 4, 5 and 6
// queued, a 5 removes two entries and releases 6.
void ConnManager::handleFinishSeq(int seqfinish) {
    // The frame in flight is finished: its receipt is no longer needed.
    if (inFlightSeq > 0 && inFlightSeq <= seqfinish) {
        inFlightSeq = 0;
        clearSendTimer();
    }
    {
        // Still held when the callback below runs; the mutex is recursive, so that callback may
        // call Send or set a new callback.
        std::lock_guard lock(sendMsgLock);
        while (!queueText.Empty() && queueText.Front().Seq() <= seqfinish) {
            queueText.PopFront();
            // Set only after a pop. A completion that removes nothing leaves the front's flag
            // alone, so a frame already sent is not sent twice.
            if (!queueText.Empty()) queueText.SetFrontSending(true);
        }
        saveQueue();
        if (syncNum > 0 && seqfinish == syncNum && syncDataCallback) {
            // Forget it before the call, so a callback that sets a new one keeps it.
            std::exchange(syncDataCallback, nullptr)();
        }
    }
    // The last number to be resent is done, so the recovery is over. Resetting it first means the
    // script is told once per recovery.
    if (reconnectNum > 0 && seqfinish == reconnectNum) {
        reconnectNum = 0;
        links.scriptHost.CallIfStarted(MainClass, "FinishReconnect");
    }
}

// Starts a new numbering: unfinished requests are discarded and the next Send gets number 1. The
// callback itself is kept for later.
void ConnManager::SetSyncDataCallback(std::function<void()> callback) {
    syncDataCallback = std::move(callback);
    std::lock_guard lock(sendMsgLock);
    queueText.Clear();
    seq = 0;
    syncNum = 0;
    reconnectNum = 0;
}

void ConnManager::WillEnterMain() {
    // Opens the queue for the first time. Nothing sets it back, so later pauses come from
    // isConnected and isRelogined alone.
    isWillEnterMain = true;
    isRelogined = true;
    if (syncNum == 0 && syncDataCallback) std::exchange(syncDataCallback, nullptr)();
}

void ConnManager::OnRelogined() {
    isRelogined = true;
    std::lock_guard lock(sendMsgLock);
    reconnectNum = queueText.MarkForResend();
    // With nothing to resend the recovery is complete right away; otherwise handleFinishSeq
    // announces it when reconnectNum is finished.
    if (reconnectNum == 0) links.scriptHost.CallIfStarted(MainClass, "FinishReconnect");
}

// The HTTP calls use neither the socket nor the queue, so they work without a connection. Each run
// gets its own copy of the retry owner.
FrameTask ConnManager::HttpGet(std::string url, JsonCallback callback, int count, std::string msg) {
    return ConnHttp::Run(ConnHttp::Method::Get, std::move(url), std::nullopt, std::move(callback),
                         count, std::move(msg), links.retryOwner);
}

FrameTask ConnManager::HttpPost(std::string url, std::optional<JsonValue> data,
                                JsonCallback callback, int count, std::string msg) {
    return ConnHttp::Run(ConnHttp::Method::Post, std::move(url), std::move(data),
                         std::move(callback), count, std::move(msg), links.retryOwner);
}

FrameTask ConnManager::HttpPostForm(std::string url, std::optional<JsonValue> formData,
                                    JsonCallback callback, int count, std::string msg) {
    return ConnHttp::Run(ConnHttp::Method::PostForm, std::move(url), std::move(formData),
                         std::move(callback), count, std::move(msg), links.retryOwner);
}

}  // namespace brindle
