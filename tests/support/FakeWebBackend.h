#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/web/WebBackend.h"
#include "platform/web/WebRequest.h"

namespace brindle::test {

// A web backend for unit tests. Started requests are kept in order; a test
// answers them one by one, or sets `responder` to answer every request at the
// next pump (the start of the next frame).
class FakeWebBackend final : public WebBackend {
public:
    struct Reply {
        WebResult result = WebResult::Success;
        long status = 200;
        std::string body;
        std::string error;

        static Reply Ok(std::string body) { return {WebResult::Success, 200, std::move(body), ""}; }
        static Reply Status(long status) {
            return {WebResult::ProtocolError, status, "", "HTTP/1.1 " + std::to_string(status)};
        }
        static Reply Refused() {
            return {WebResult::ConnectionError, 0, "", "Couldn't connect to server"};
        }
    };

    // Installs a fake backend on the running engine and returns it.
    static FakeWebBackend& Install();

    std::function<Reply(const WebRequest&)> responder;

    void Start(std::shared_ptr<WebRequest> request) override;
    void Abort(WebRequest& request) override;
    void Pump() override;
    bool HasActivity() const override { return false; }

    // Every request started so far, oldest first.
    const std::vector<std::shared_ptr<WebRequest>>& Started() const { return started_; }
    std::vector<std::shared_ptr<WebRequest>> Pending() const;
    int CountUrl(const std::string& url) const;
    // Answers the oldest pending request with this URL; false when there is none.
    bool Answer(const std::string& url, const Reply& reply);

private:
    std::vector<std::shared_ptr<WebRequest>> started_;
    std::vector<std::shared_ptr<WebRequest>> unanswered_;
};

}  // namespace brindle::test
