#pragma once

#include "app/ShellState.h"
#include "platform/log/Log.h"

namespace brindle {

// Reads the shell's progress from the managers' public state, and from the
// updater's own log lines what it keeps no count of: files downloaded and the
// end of the update.
class ShellProbe : public LogSink {
public:
    ShellState Read() const;
    void Write(LogLevel level, std::string_view text) override;

private:
    int filesDownloaded_ = 0;
    bool updateDone_ = false;
};

}  // namespace brindle
