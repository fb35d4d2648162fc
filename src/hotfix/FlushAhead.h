#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <string>

namespace brindle {

// Flushes the whole file system beside a pass's downloads, so that the
// promotion's own flush finds little left. A disk's flush takes about as long
// as the bytes written since the one before it; run only at the end, it held
// a 2,000-file pass up for 0.15-0.3 s after the last byte had arrived.
//
// One flush runs at a time, on its own thread, each once `every` more bytes
// have been written since the last one began. Before the promotion flushes,
// it waits for a running one; the first error of any of them fails the
// promotion, since a flush that saw a write-back error leaves none for the
// next flush to see.
class FlushAhead {
public:
    using Flush = std::function<std::string()>;

    static constexpr std::uint64_t kEveryBytes = std::uint64_t{32} << 20;

    // `flush` answers "" or which path failed and why; it runs on a thread of its own.
    explicit FlushAhead(Flush flush, std::uint64_t every = kEveryBytes);

    // Main thread: `bytes` more have been written; starts a flush when due and none is running.
    void Written(std::uint64_t bytes);
    // What the promotion waits for before its own flush: the first error
    // since the last Take, "" when none. Its get() waits for a running flush.
    std::future<std::string> Take();

private:
    void harvest();

    Flush flush_;
    std::uint64_t every_;
    std::uint64_t sinceLast_ = 0;
    std::future<std::string> running_;
    std::string error_;
};

}  // namespace brindle
