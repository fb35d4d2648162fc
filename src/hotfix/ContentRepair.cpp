/*
 * Runs a repair as a frame task that hands its blocking last step to a worker. Fetch reads the
 * expected hash from the live manifest, downloads into staging, then polls Install once a frame
 * until the comparison and rename are over. Each way out calls `done` once.
 */
#include "hotfix/ContentRepair.h"

#include <chrono>
#include <future>
#include <system_error>

#include "hotfix/ContentCheck.h"
#include "hotfix/ContentKey.h"
#include "hotfix/ContentPromoter.h"
#include "hotfix/RetryBackoff.h"
#include "platform/log/Log.h"
#include "platform/web/WebRequest.h"

namespace brindle {

namespace fs = std::filesystem;

std::string ContentRepair::Install(const std::string& key, const std::string& expected, const std::string& actual,
                                   const fs::path& live, const fs::path& staging) {
    std::string error;
    if (actual != expected) {
        error = "the file fetched again is " + actual + ", the manifest says " + expected;
    } else {
        error = ContentPromoter::Promote({key}, staging, live, false);
    }
    // The whole staging folder goes, after a failure too, so a later Fetch starts from nothing; a
    // folder that is already gone is no error here.
    std::error_code ec;
    fs::remove_all(staging, ec);
    return error;
}

FrameTask ContentRepair::Fetch(std::string key, Source source, fs::path live, fs::path staging,
                               Done done) {
    // An unsafe key ends like an unlisted one, before `staging / key` is formed: an absolute key
    // would replace the staging path there.
    const std::string expected = ContentKey::IsSafe(key) ? ContentCheck(live).Expected(key) : "";
    if (expected.empty()) {
        done("no manifest entry for " + key + " to fetch it again by");
        co_return;
    }
    RetryBackoff wait(0.5, 30);
    std::string actual;
    for (int attempt = 1;; ++attempt) {
        Log::Info("fetch again:" + source.url);
        auto request = WebRequest::Get(source.url);
        request->SetDownloadFile(staging / key);
        request->SetMaxBytes(source.maxBytes);
        request->SetTimeout(source.seconds);
        co_await request->Send();
        // Hashed as it was written.
        actual = request->Sha1();
        if (request->Result() == WebResult::Success) break;
        // With three attempts, the third failure ends here, after two waits.
        if (attempt == kAttempts) {
            std::error_code ec;
            fs::remove_all(staging, ec);
            done(key + " could not be fetched again (" + std::to_string(kAttempts) +
                 " tries): " + request->Error());
            co_return;
        }
        co_await WaitSeconds{wait.Next()};
    }
    std::future<std::string> installing =
        std::async(std::launch::async, &ContentRepair::Install, key, expected, actual, live, staging);
    // A zero wait only polls; calling get() at once would hold up the frame.
    while (installing.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        co_await NextFrame{};
    std::string error = installing.get();
    if (error.empty()) Log::Info("fetched again:" + key);
    done(error.empty() ? "" : key + ": " + error);
}

}  // namespace brindle
