/*
 * Stands in for the network: requests are only recorded when started, and get their reply from
 * Answer or from the responder during Pump. started_ is the full history that CountUrl searches,
 * while unanswered_ shrinks as requests are answered or aborted.
 */
#include "FakeWebBackend.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace brindle::test {
namespace {

void Deliver(WebRequest& request, const FakeWebBackend::Reply& reply) {
    request.AppendBody(reply.body.data(), reply.body.size());
    request.Complete(reply.result, reply.status, reply.error);
}

}  // namespace

FakeWebBackend& FakeWebBackend::Install() {
    return static_cast<FakeWebBackend&>(*Engine::Current().AddService(std::make_unique<FakeWebBackend>()));
}

void FakeWebBackend::Start(std::shared_ptr<WebRequest> request) {
    started_.push_back(request);
    unanswered_.push_back(std::move(request));
}

void FakeWebBackend::Abort(WebRequest& request) {
    // Taken off the list first, so a later Pump or Answer does not complete it again; it still
    // counts in CountUrl.
    std::erase_if(unanswered_, [&](const auto& pending) { return pending.get() == &request; });
    request.Complete(WebResult::ConnectionError, 0, "Request aborted");
}

void FakeWebBackend::Pump() {
    DeliverWritten();
    if (responder) {
        std::vector<std::shared_ptr<WebRequest>> batch;
        // A request started while this batch is being delivered lands in the emptied list and
        // waits for the next pump.
        batch.swap(unanswered_);
        for (const auto& request : batch) Deliver(*request, responder(*request));
    }
    // Files of requests answered since the last pump go to the writer's workers.
    Writer()->WakeWorkers();
}

std::vector<std::shared_ptr<WebRequest>> FakeWebBackend::Pending() const { return unanswered_; }

int FakeWebBackend::CountUrl(const std::string& url) const {
    return static_cast<int>(std::count_if(started_.begin(), started_.end(),
                                          [&](const auto& request) { return request->Url() == url; }));
}

bool FakeWebBackend::Answer(const std::string& url, const Reply& reply) {
    auto it = std::find_if(unanswered_.begin(), unanswered_.end(),
                           [&](const auto& request) { return request->Url() == url; });
    if (it == unanswered_.end()) return false;
    // The pointer is copied and the entry erased before delivery, because a request started during
    // completion would change the vector and invalidate the iterator.
    std::shared_ptr<WebRequest> request = *it;
    unanswered_.erase(it);
    Deliver(*request, reply);
    return true;
}

}  // namespace brindle::test
