#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log/LogCapture.h"
#include "scripthost/ScriptAssembly.h"
#include "scripthost/ScriptDelegate.h"

namespace brindle::test {

// Mono runs once per process, so the domain, the internal calls and the two
// test assemblies are set up once for the whole program.
struct ScriptFixture {
    ScriptAssembly* withSymbols = nullptr;
    ScriptAssembly* withoutSymbols = nullptr;
    // What script code passed to Native.Report, in order.
    std::vector<std::string> reports;
    // What script code passed to Native.Hold, in order.
    std::vector<ScriptDelegate> held;

    void Clear() {
        reports.clear();
        held.clear();
    }
};

ScriptFixture& Scripts();

std::vector<std::byte> ReadBytes(const std::string& path);

// Starts every case with nothing reported or held, and captures the log.
class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override { Scripts().Clear(); }
    void TearDown() override { Scripts().Clear(); }

    const std::vector<std::string>& Reports() const { return Scripts().reports; }
    int Errors() const;

    LogCapture log;
};

}  // namespace brindle::test
