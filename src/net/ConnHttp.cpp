/*
 * Runs one HTTP attempt as a coroutine and hands the parsed reply, or a failure object, to the
 * callback. A failed attempt waits and then starts a new run with one attempt fewer, passing its
 * error text along as msg. The run that finds no attempts left sends nothing and only reports.
 * Everything a retry needs travels in the arguments, so the runs share no state of their own.
 */
#include "net/ConnHttp.h"

#include <memory>
#include <utility>

#include "platform/engine/SceneNode.h"
#include "platform/log/Log.h"
#include "platform/web/WebRequest.h"

namespace brindle {
namespace {

constexpr double kRetryDelaySeconds = 2;
constexpr int kFailureRet = 100;

const char* Name(ConnHttp::Method method) {
    switch (method) {
        case ConnHttp::Method::Get:
            return "HttpGet";
        case ConnHttp::Method::Post:
            return "HttpPost";
        case ConnHttp::Method::PostForm:
            return "HttpPostForm";
    }
    return "";
}

// What the log lines carry after the URL: only the JSON body names its data
// in every line; the form names it only on the first attempt.
struct LogText {
    std::string first;
    std::string failure;
    std::string reply;
};

LogText MakeLogText(ConnHttp::Method method, const std::string& dataText) {
    switch (method) {
        case ConnHttp::Method::Get:
            return {"", "", ""};
        case ConnHttp::Method::Post: {
            std::string data = ", data:" + dataText;
            return {data, data, data};
        }
        case ConnHttp::Method::PostForm:
            return {", data:" + dataText, "", ""};
    }
    return {};
}

// Integers stay integers (their decimal text), strings go as they are, and
// anything else as its JSON text.
WebRequest::Form MakeForm(const std::optional<JsonValue>& formData) {
    WebRequest::Form form;
    // Missing data, or data that is not an object, still gives a valid request, just one without
    // fields.
    if (!formData || !formData->is_object()) return form;
    for (const auto& member : formData->as_object()) {
        const JsonValue& value = member.value();
        // Serializing a string would put quotes around it, so {"id":7,"name":"a"} has to become
        // id=7 and name=a by two routes.
        std::string text =
            value.is_string() ? std::string(value.as_string()) : Json::Serialize(value);
        form.emplace_back(std::string(member.key()), std::move(text));
    }
    return form;
}

std::shared_ptr<WebRequest> MakeRequest(ConnHttp::Method method, const std::string& url,
                                        const std::string& bodyText, const WebRequest::Form& form) {
    switch (method) {
        case ConnHttp::Method::Get: {
            auto request = WebRequest::Get(url);
            request->SetHeader("Content-Type", "application/json");
            return request;
        }
        case ConnHttp::Method::Post:
            return WebRequest::Post(url, bodyText, "application/json");
        case ConnHttp::Method::PostForm:
            return WebRequest::PostForm(url, form);
    }
    return nullptr;
}

JsonValue FailureObject(const std::string& msg) {
    JsonObject failure;
    failure["ret"] = kFailureRet;
    failure["msg"] = msg;
    return failure;
}

}  // namespace

// The parameters are taken by value because the coroutine outlives the call that made it, and
// references could dangle across a co_await. count is the number of attempts left, this one
// included: 3 allows three requests, and if all fail the callback hears of it after three waits of
// 2 s.
FrameTask ConnHttp::Run(Method method, std::string url, std::optional<JsonValue> data,
                        Callback callback, int count, std::string msg, RetryOwner owner) {
    const std::string name = Name(method);
    // Data given with a Get is ignored: it reaches neither the request nor the log.
    const std::string dataText = data && method != Method::Get ? Json::Serialize(*data) : "";
    const LogText logText = MakeLogText(method, dataText);
    const WebRequest::Form form = method == Method::PostForm ? MakeForm(data) : WebRequest::Form();
    // A retry carries the last error in msg, and a non-empty msg suppresses this opening line.
    if (msg.empty()) Log::Info(name + ":" + url + logText.first);
    if (count <= 0) {
        Log::Error(name + " fail! url:" + url + logText.failure + ", msg:" + msg);
        if (callback) callback(FailureObject(msg));
        co_return;
    }
    auto request = MakeRequest(method, url, dataText, form);
    co_await request->Send();
    if (request->Result() != WebResult::Success) {
        // The error is copied out first, then the request is released so that this coroutine does
        // not hold it through the wait.
        std::string error = request->Error();
        request.reset();
        co_await WaitSeconds{kRetryDelaySeconds};
        Retry(method, std::move(url), std::move(data), std::move(callback), count - 1,
              std::move(error), std::move(owner));
        co_return;
    }
    std::string reply = request->Text();
    request.reset();
    Log::Info(name + " Response, url:" + url + logText.reply + ", content:" + reply);
    JsonValue result;
    // A reply that is not JSON counts as answered, so it is not retried.
    try {
        result = Json::Parse(reply);
    } catch (const JsonError&) {
        Log::Error(name + " parse response content fail, url:" + url + logText.reply +
                   ", content:" + reply);
        result = JsonObject();
    }
    if (callback) callback(std::move(result));
}

// Asks the owner for its node only now, after the wait, because a node fetched earlier might be
// gone. With no owner or no node the remaining attempts are dropped and the callback gets the
// failure here, so the caller is not left waiting.
void ConnHttp::Retry(Method method, std::string url, std::optional<JsonValue> data,
                     Callback callback, int count, std::string msg, RetryOwner owner) {
    SceneNode* node = owner ? owner() : nullptr;
    if (!node) {
        Log::Error(std::string(Name(method)) + " fail! url:" + url + ", msg:" + msg +
                   " (no object to run the retry on)");
        if (callback) callback(FailureObject(msg));
        return;
    }
    // A count of 0 comes through here too; Run then reports the failure without a request.
    node->StartTask(Run(method, std::move(url), std::move(data), std::move(callback), count,
                        std::move(msg), std::move(owner)));
}

}  // namespace brindle
