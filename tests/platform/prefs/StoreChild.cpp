#include "StoreChild.h"

namespace brindle::test {

// The child runs the body before this constructor returns in it, so the
// references stay valid.
StoreChild::StoreChild(const std::filesystem::path& file, const Body& body)
    : ChildProcess([&file, &body](const Report& report) {
          PrefsStore store(file);
          body(store, report);
          // Closing the store would fold the log file in and race the parent's kill.
          IdleUntilKilled();
      }) {}

}  // namespace brindle::test
