#include "DisplayTurn.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

namespace brindle::test {

DisplayTurn::DisplayTurn() : fd_(::open("/tmp/brindle-window-tests.lock", O_RDWR | O_CREAT, 0666)) {
    held_ = fd_ >= 0 && ::flock(fd_, LOCK_EX) == 0;
}

DisplayTurn::~DisplayTurn() {
    if (fd_ >= 0) ::close(fd_);
}

int DisplayTurn::Run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str());
}

}  // namespace brindle::test
