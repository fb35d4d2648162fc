#include "ScriptEnvironment.h"

#include <gtest/gtest.h>
#include <mono/metadata/object.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "scripthost/ScriptDomain.h"
#include "scripthost/ScriptError.h"
#include "scripthost/ScriptText.h"

namespace brindle::test {
namespace {

void Report(MonoString* text) {
    Scripts().reports.push_back(ScriptText::FromManaged(text));
}

void Hold(MonoObject* callback) {
    try {
        Scripts().held.emplace_back(callback);
    } catch (const ScriptError& error) {
        Scripts().reports.push_back(std::string("hold failed: ") + error.what());
    }
}

class ScriptEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        ScriptDomain& domain = ScriptDomain::Instance();
        ScriptDomain::AddInternalCall("HotFix_Project.Native::Report",
                                      reinterpret_cast<const void*>(&Report));
        ScriptDomain::AddInternalCall("HotFix_Project.Native::Hold",
                                      reinterpret_cast<const void*>(&Hold));
        // Names that are not files in the working directory, so Mono cannot
        // find symbols on disk by itself.
        Scripts().withSymbols = &domain.Load("HotFix_Project.dll", ReadBytes(BRINDLE_TEST_ASSEMBLY),
                                             ReadBytes(BRINDLE_TEST_ASSEMBLY ".mdb"));
        Scripts().withoutSymbols =
            &domain.Load("HotFix_Project_Plain.dll", ReadBytes(BRINDLE_PLAIN_ASSEMBLY));
    }
    void TearDown() override { Scripts().Clear(); }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ScriptEnvironment);

}  // namespace

ScriptFixture& Scripts() {
    static ScriptFixture fixture;
    return fixture;
}

int ScriptTest::Errors() const {
    int count = 0;
    for (const auto& line : log.Lines()) {
        count += line.level == LogLevel::Error;
    }
    return count;
}

std::vector<std::byte> ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot read " + path);
    }
    std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
    const auto* begin = reinterpret_cast<const std::byte*>(bytes.data());
    return {begin, begin + bytes.size()};
}

}  // namespace brindle::test

// Mono is never shut down (it cannot be restarted), so what its runtime threads
// still hold at exit is not a leak of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libmonosgen-2.0.so\n";
}
