// Two manifest texts separated by the first NUL byte (the second is "{}" when
// there is none). Bad text may only throw JsonError; when both parse, the
// differences must agree with the two manifests and with the file form.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "hotfix/UtilsFile.h"
#include "hotfix/UtilsManifest.h"

namespace {

using brindle::JsonError;
using brindle::JsonObject;
using brindle::UtilsManifest;
using Operate = UtilsManifest::Operate;

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

// In the working directory (the build folder under CTest), reused by every run.
const std::filesystem::path& WorkDir() {
    static const std::filesystem::path dir = [] {
        std::filesystem::path path = std::filesystem::current_path() / "fuzz_hotfix_manifest-work";
        std::filesystem::create_directories(path);
        return path;
    }();
    return dir;
}

bool TryParse(std::string_view text, JsonObject& out) {
    try {
        out = UtilsManifest::ParseManifest(text);
        return true;
    } catch (const JsonError&) {
        return false;
    }
}

void CheckDifferences(const JsonObject& from, const JsonObject& to, const UtilsManifest::Differences& diffs) {
    std::size_t expected = 0;
    for (const auto& member : from) {
        const auto* target = to.if_contains(member.key());
        if (!target || *target != member.value()) ++expected;
    }
    for (const auto& member : to) expected += from.contains(member.key()) ? 0 : 1;
    Require(diffs.size() == expected);
    for (const auto& [path, operate] : diffs) {
        const auto* old = from.if_contains(path);
        const auto* now = to.if_contains(path);
        switch (operate) {
            case Operate::Delete: Require(old && !now); break;
            case Operate::Modify: Require(old && now && *old != *now); break;
            case Operate::Add: Require(!old && now); break;
        }
    }
}

// The file form reads with the updater's own reader (ManifestTable) and must
// accept, refuse and compare exactly as the JSON reader does.
void CheckFileForm(std::string_view fromText, std::string_view toText, bool bothParse,
                   const UtilsManifest::Differences* expected) {
    const auto fromPath = WorkDir() / "from.txt";
    const auto toPath = WorkDir() / "to.txt";
    brindle::UtilsFile::CreateFile(fromPath, fromText);
    brindle::UtilsFile::CreateFile(toPath, toText);
    try {
        const auto diffs = UtilsManifest::ManifestManifestDifferences(fromPath, toPath);
        Require(bothParse && std::equal(diffs.begin(), diffs.end(), expected->begin(), expected->end()));
    } catch (const JsonError&) {
        Require(!bothParse);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string_view fromText = input.substr(0, split);
    const std::string_view toText = split == std::string_view::npos ? std::string_view("{}") : input.substr(split + 1);

    JsonObject from;
    JsonObject to;
    const bool fromParses = TryParse(fromText, from);
    const bool toParses = TryParse(toText, to);
    if (fromParses && toParses) {
        const auto diffs = UtilsManifest::ManifestDifferences(from, to);
        CheckDifferences(from, to, diffs);
        Require(diffs.ToJson().as_object().size() == diffs.size());
        CheckFileForm(fromText, toText, true, &diffs);
    } else {
        CheckFileForm(fromText, toText, false, nullptr);
    }
    return 0;
}
