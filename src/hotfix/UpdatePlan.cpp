#include "hotfix/UpdatePlan.h"

#include <future>
#include <optional>

#include "hotfix/ContentKey.h"
#include "hotfix/UtilsFile.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;
using Operate = UtilsManifest::Operate;

constexpr std::string_view kManifest = "manifest.txt";
constexpr std::string_view kFileSizes = "filesize.txt";

// Removes the file, then each folder it leaves empty, up to but not including the root.
void ApplyDelete(const fs::path& live, const std::string& key) {
    fs::path root = live.lexically_normal();
    fs::path file = (live / key).lexically_normal();
    std::error_code ec;
    fs::remove(file, ec);
    for (fs::path dir = file.parent_path(); dir != root && dir.native().starts_with(root.native());
         dir = dir.parent_path()) {
        if (!fs::is_directory(dir, ec) || !fs::is_empty(dir, ec)) break;
        fs::remove(dir, ec);
    }
}

std::string Describe(const fs::filesystem_error& error) {
    return error.path1().string() + ": " + error.code().message();
}

}  // namespace

UpdatePlan UpdatePlan::Prepare(std::string manifestText, const fs::path& live, const fs::path& staging) {
    UpdatePlan plan;
    fs::path liveManifest = live / kManifest;
    std::optional<std::string> liveText;
    try {
        std::error_code ec;
        if (fs::is_regular_file(liveManifest, ec)) liveText = UtilsManifest::ReadText(liveManifest);
    } catch (const fs::filesystem_error& error) {
        plan.outcome = Outcome::LocalFailure;
        plan.error = "cannot read the live manifest " + Describe(error);
        return plan;
    }
    // The manifest installed last time, byte for byte: nothing differs, and
    // its million entries need not be parsed a second time.
    bool unchanged = liveText && *liveText == manifestText;
    // The live manifest is parsed on a second thread meanwhile: the two are
    // independent until they are compared.
    std::future<ManifestTable> liveTable;
    if (liveText && !unchanged) liveTable = std::async(std::launch::async, &ManifestTable::Parse, std::move(*liveText));
    liveText.reset();
    try {
        plan.tempmd5s = ManifestTable::Parse(std::move(manifestText));
    } catch (const std::exception& error) {
        plan.outcome = Outcome::ManifestInvalid;
        plan.error = error.what();
        return plan;
    }
    if (!unchanged) plan.Compare(liveTable);
    if (plan.outcome != Outcome::Ready) return plan;
    plan.diffsText = Json::Serialize(plan.diffs.ToJson());
    // Nothing to change needs no staged manifest: a full disk does not stop a current game.
    if (!plan.diffs.empty()) {
        try {
            UtilsFile::CreateFile(staging / kManifest, plan.tempmd5s.Text());
        } catch (const fs::filesystem_error& error) {
            plan.outcome = Outcome::LocalFailure;
            plan.error = "cannot write the staged manifest " + Describe(error);
            return plan;
        }
    }
    plan.Sort(live, staging);
    return plan;
}

void UpdatePlan::Compare(std::future<ManifestTable>& liveTable) {
    ManifestTable from;
    if (liveTable.valid()) {
        try {
            from = liveTable.get();
        } catch (const std::exception& failure) {
            outcome = Outcome::LiveInvalid;
            error = failure.what();
            return;
        }
    }
    diffs = UtilsManifest::ManifestDifferences(from, tempmd5s,
                                               {std::string(kManifest), std::string(kFileSizes)});
}

void UpdatePlan::Sort(const fs::path& live, const fs::path& staging) {
    std::error_code ec;
    for (const auto& [key, operate] : diffs) {
        if (!ContentKey::IsSafe(key)) {
            refused.push_back(key);
        } else if (operate == Operate::Delete) {
            ApplyDelete(live, key);
        } else {
            staged.push_back(key);
            if (fs::exists(staging / key, ec)) existing.push_back(key);
        }
    }
}

}  // namespace brindle
