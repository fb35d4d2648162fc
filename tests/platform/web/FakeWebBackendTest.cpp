// The engine's handling of web completions, with a fake transport.
#include <gtest/gtest.h>

#include "FakeWebBackend.h"
#include "TestEngine.h"
#include "platform/web/WebRequest.h"

namespace brindle {
namespace {

// The fake transport holds the request until Answer(), so the test decides when it completes and
// can show that Idle() alone, without a second RunFrame(), resumes the task.
TEST(FakeWebBackendTest, CompletionWakesTheAwaitingTaskInTheSameFrame) {
    test::TestEngine t;
    test::FakeWebBackend& web = test::FakeWebBackend::Install();
    std::vector<std::string> steps;
    // The lambda captures nothing and takes `steps` as a parameter: the closure is a temporary
    // that dies with this statement, while the coroutine frame keeps its parameters.
    t.engine().CreateNode("N")->StartTask([](std::vector<std::string>& out) -> FrameTask {
        auto request = WebRequest::Get("https://content.test/a.txt");
        co_await request->Send();
        out.push_back(request->Text());
    }(steps));
    t.engine().RunFrame();
    ASSERT_EQ(web.Pending().size(), 1u);
    EXPECT_TRUE(steps.empty());

    ASSERT_TRUE(web.Answer("https://content.test/a.txt", test::FakeWebBackend::Reply::Ok("body")));
    // Answered between frames: resumed from the idle wait, before the next frame starts.
    t.engine().Idle();
    EXPECT_EQ(steps, (std::vector<std::string>{"body"}));
}

TEST(FakeWebBackendTest, AwaitingADoneRequestDoesNotSuspend) {
    test::TestEngine t;
    test::FakeWebBackend& web = test::FakeWebBackend::Install();
    // With a responder set, nobody calls Answer(); one frame is enough to finish the request.
    web.responder = [](const WebRequest&) { return test::FakeWebBackend::Reply::Status(500); };
    auto request = WebRequest::Get("https://content.test/b.txt");
    request->Send();
    t.engine().RunFrame();
    ASSERT_TRUE(request->IsDone());
    bool ran = false;
    t.engine().CreateNode("N")->StartTask([](std::shared_ptr<WebRequest> r, bool& flag) -> FrameTask {
        co_await *r;
        flag = r->Result() == WebResult::ProtocolError && r->ResponseCode() == 500;
    }(request, ran));
    // No frame or Idle() runs after StartTask(), so the task must have passed its await inside
    // that call.
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace brindle
