#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "net/ConnLinks.h"
#include "net/ConnQueueText.h"
#include "platform/engine/Component.h"
#include "platform/engine/FrameTask.h"
#include "platform/json/Json.h"

namespace brindle {

// The game-server connection: one WebSocket, numbered and persisted requests,
// receipts, completions and resends. Everything runs on the main thread; the
// socket's events arrive from its poll in Update.
class ConnManager : public Component {
public:
    enum class AddressType { Local_Pellow_80 = 0, Remote_80 = 1, Remote_40 = 2 };
    using JsonCallback = std::function<void(JsonValue)>;

    // addressType and address are the values the scene gives the object; the
    // address is then chosen from the type when the object wakes.
    explicit ConnManager(ConnLinks links = {},
                         int addressType = static_cast<int>(AddressType::Remote_40),
                         std::string address = "");
    ~ConnManager() override;

    static ConnManager* instance;
    static ConnManager* Instance() { return instance; }

    bool IsConnected() const { return isConnected; }
    void Init(std::function<void()> onOpen);
    void CloseAsync();

    void Send(const std::string& text);
    void SendImmediate(const std::string& text);
    void SetSyncDataCallback(std::function<void()> callback);
    void WillEnterMain();
    void OnRelogined();

    FrameTask HttpGet(std::string url, JsonCallback callback, int count, std::string msg);
    FrameTask HttpPost(std::string url, std::optional<JsonValue> data, JsonCallback callback,
                       int count, std::string msg);
    FrameTask HttpPostForm(std::string url, std::optional<JsonValue> formData,
                           JsonCallback callback, int count, std::string msg);

    // The resend queue, oldest first (read from the entries' texts, which
    // are the queue), and the last number given out.
    const JsonArray& ToBeSendMsgs() const;
    int Seq() const { return seq; }
    int ReconnectNum() const { return reconnectNum; }
    int DisconnectCount() const { return disconnectCount; }

    bool IsDebug = true;
    bool IsUseSelectAddress = true;
    int addressType = static_cast<int>(AddressType::Remote_40);
    std::string address;
    int DelayTime = 6;

    static constexpr const char* MainClass = "HotFix_Project.Main";
    static constexpr const char* WebSocketPath = "/vuvaroroz/api/v1/websocket";

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Socket_OnOpen();
    void Socket_OnMessage(bool isText, const std::string& text);
    void Socket_OnClose(int code, const std::string& reason);
    void Socket_OnError(const std::string& message);
    FrameTask ReconnectLater();
    void Reconnect();
    void showConnectTips();

    // Writes the "config" of the queue entry for the caller's object, up to
    // its closing brace, to out.
    static void GetSendData(const JsonObject& data, std::string& out);
    // The same for the caller's text, written straight from it when it is
    // plain enough; false, logged, when it is not a JSON object.
    static bool GetSendData(const std::string& operation, const std::string& text, std::string& out);
    static std::optional<JsonObject> GetReceiveData(const JsonObject& data);
    void sendMsg(const std::string& text, bool isImmediate);
    void onSendTimeout(bool isImmediate, const std::string& text);
    void handleFinishSeq(int seqfinish);
    void clearSendTimer();
    void clearImmediateSendTimer();
    void clearTimer(std::string& id);
    void saveQueue();
    void transmitDue();

    ConnLinks links;
    bool isConnected = false;
    bool isWillEnterMain = false;
    bool isRelogined = true;
    std::unique_ptr<ConnSocket> socket;
    std::function<void()> onOpen;
    bool isReconnect = false;
    std::string toBeSendMsgsKey = "toBeSendMsgsKey";
    ConnQueueText queueText;
    // ToBeSendMsgs as last read, and the queue's version it was read at.
    mutable JsonArray toBeSendMsgs;
    mutable std::uint64_t toBeSendMsgsVersion = ~std::uint64_t{0};
    int seq = 0;
    std::function<void()> syncDataCallback;
    int syncNum = 0;
    std::recursive_mutex sendMsgLock;
    int reconnectNum = 0;
    std::string immediateSendTimer;
    std::string sendTimer;
    int disconnectCount = 0;
    // Whether any attempt has opened yet: only then is a new open a reconnect.
    bool hasOpened = false;
    // The last close refused a frame over the size limit.
    bool lastCloseTooBig = false;
    // "seq" of the queued frame last transmitted; 0 once it is finished.
    int inFlightSeq = 0;
};

}  // namespace brindle
