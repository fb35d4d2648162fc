// The manifest comparison as the updater meets it after the download: one
// call of UpdatePlan::Prepare in a fresh process (nothing parsed or allocated
// before it), with the server's text in memory and the live manifest on disk.
// Prints the call's milliseconds; the script manifest-cold runs it in many
// processes and takes the median.
//
// usage: bench_manifest_plan --make DIR [--entries N] [--shuffle]
//        bench_manifest_plan --dir DIR
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "hotfix/UpdatePlan.h"
#include "hotfix/UtilsFile.h"
#include "hotfix/UtilsHash.h"
#include "hotfix/UtilsManifest.h"

using namespace brindle;
namespace fs = std::filesystem;

namespace {

std::string Option(int argc, char** argv, const std::string& name, const std::string& fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (argv[i] == "--" + name) return argv[i + 1];
    }
    return fallback;
}

bool Flag(int argc, char** argv, const std::string& name) {
    return std::find(argv + 1, argv + argc, "--" + name) != argv + argc;
}

std::string Key(int i) { return "AssetBundles/group" + std::to_string(i % 250) + "/bundle_" + std::to_string(i) + ".ab"; }

std::string Text(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string text = "{";
    for (const auto& [key, hash] : entries) text += (text.size() > 1 ? ",\"" : "\"") + key + "\":\"" + hash + "\"";
    return text + "}";
}

// Live and server manifests of `entries` files each: the server drops 1%,
// changes 1% and adds 1%; with `shuffle` it lists its entries in another order.
void Make(const fs::path& dir, int entries, bool shuffle) {
    std::vector<std::pair<std::string, std::string>> live;
    std::vector<std::pair<std::string, std::string>> server;
    for (int i = 0; i < entries; ++i) {
        const std::string hash = UtilsHash::Get(std::to_string(i));
        live.emplace_back(Key(i), hash);
        if (i % 100 == 1) continue;
        server.emplace_back(Key(i), i % 100 == 2 ? UtilsHash::Get("v2" + std::to_string(i)) : hash);
    }
    for (int i = entries; server.size() < static_cast<std::size_t>(entries); ++i) {
        server.emplace_back(Key(i), UtilsHash::Get(std::to_string(i)));
    }
    if (shuffle) std::shuffle(server.begin(), server.end(), std::mt19937(116));
    UtilsFile::CreateFile(dir / "live" / "manifest.txt", Text(live));
    UtilsFile::CreateFile(dir / "server.txt", Text(server));
}

}  // namespace

int main(int argc, char** argv) {
    const std::string make = Option(argc, argv, "make", "");
    if (!make.empty()) {
        Make(make, std::stoi(Option(argc, argv, "entries", "100000")), Flag(argc, argv, "shuffle"));
        return 0;
    }
    const fs::path dir = Option(argc, argv, "dir", "");
    if (dir.empty()) {
        std::cerr << "usage: bench_manifest_plan --make DIR [--entries N] [--shuffle] | --dir DIR\n";
        return 2;
    }
    std::string server = UtilsManifest::ReadText(dir / "server.txt");
    fs::remove_all(dir / "staging");
    const auto start = std::chrono::steady_clock::now();
    UpdatePlan plan = UpdatePlan::Prepare(std::move(server), dir / "live", dir / "staging");
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (plan.outcome != UpdatePlan::Outcome::Ready) {
        std::cerr << "plan failed: " << plan.error << "\n";
        return 1;
    }
    std::printf("prepare_ms=%.2f differences=%zu\n", ms, plan.diffs.size());
    return 0;
}
