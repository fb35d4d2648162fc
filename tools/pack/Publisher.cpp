/*
 * Copies a source folder into a release, encrypting some files and recording the hash and size of
 * each one as written. Publish first lets SourceKeys and CheckPaths refuse bad input, then has
 * WriteContent fill a sibling folder, swaps that into place through AtomicWrite and writes
 * serverinfo.txt last. Encryption goes through the shared AESByte instance, so its tables have to
 * be installed before Publish is called.
 */
#include "Publisher.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "AtomicWrite.h"
#include "platform/cli/UsageError.h"
#include "ServerInfoDocument.h"
#include "crypto/AESByte.h"
#include "crypto/ContentSignature.h"
#include "hotfix/ContentKey.h"
#include "hotfix/UtilsHash.h"
#include "platform/json/Json.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;

std::string Lower(std::string_view text) {
    std::string lower(text);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // the bytes of a non-ASCII file name can be where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw fs::filesystem_error("cannot read", path, std::make_error_code(std::errc::io_error));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The shell starts nothing without it.
constexpr const char* kAssembly = "HotFixDll/HotFix_Project.dll";

// What the shell could not use: it reads exactly HotFixDll/ and the symbols
// as HotFix_Project.pdb (Mono's .dll.mdb under that name).
void RefuseUnusable(const std::string& key) {
    // Without a "/" find gives npos and first equals the whole key, so a top-level file passes the
    // folder test. "hotfixdll/a.dll" gives "hotfixdll" and is refused, "HotFixDll/a.dll" passes.
    std::string first = key.substr(0, key.find('/'));
    if (first != key && Lower(first) == "hotfixdll" && first != "HotFixDll") {
        throw std::runtime_error("source folder \"" + first + "/\" must be spelled HotFixDll/: the shell reads " +
                                 kAssembly);
    }
    if (Lower(key).ends_with(".dll.mdb")) {
        throw std::runtime_error("source file \"" + key + "\" is Mono's symbol file: publish it as " +
                                 "HotFixDll/HotFix_Project.pdb");
    }
}

// Keys of the source's regular files, "/"-separated, sorted; the lists the
// release writes itself are left out.
std::vector<std::string> SourceKeys(const fs::path& source) {
    std::vector<std::string> keys;
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        // Directories are skipped here but still descended into; a link to a regular file counts
        // as a file.
        if (!entry.is_regular_file()) continue;
        std::string key = entry.path().lexically_relative(source).generic_string();
        // Compares whole keys, so only the top-level lists are left out; "sub/manifest.txt" is
        // published like other content.
        if (key == "manifest.txt" || key == "filesize.txt") continue;
        if (!ContentKey::IsSafe(key)) throw UsageError("source file \"" + key + "\" cannot be a content path");
        RefuseUnusable(key);
        keys.push_back(std::move(key));
    }
    // binary_search below needs this order, and WriteContent adds the manifest keys in it.
    std::sort(keys.begin(), keys.end());
    if (keys.empty()) throw std::runtime_error("source folder " + source.string() + " holds no files");
    // The match is case-sensitive: "HotFixDll/hotfix_project.dll" does not count as the assembly.
    if (!std::binary_search(keys.begin(), keys.end(), kAssembly)) {
        throw std::runtime_error("source folder " + source.string() + " has no " + kAssembly +
                                 ": the shell cannot start without its script assembly");
    }
    return keys;
}

}  // namespace

bool Publisher::IsScrambled(std::string_view key) {
    std::string lower = Lower(key);
    auto endsWith = [&](std::string_view tail) {
        // The size test comes first because the subtraction is unsigned: for "a.c" and ".dll", 3 -
        // 4 would wrap and compare would throw.
        return lower.size() >= tail.size() && lower.compare(lower.size() - tail.size(), tail.size(), tail) == 0;
    };
    // rfind with position 0 tests the prefix alone. "AssetBundles/Prefabs/UI/main" matches,
    // "AssetBundles/prefabs/uix/main" does not because of the closing slash.
    return endsWith(".dll") || endsWith(".pdb") || lower.rfind("assetbundles/prefabs/ui/", 0) == 0;
}

void Publisher::WriteDocument(const fs::path& target, const std::string& text, const std::string& signingKey) {
    fs::path signature = target;
    // Appends to the whole file name, so manifest.txt keeps its extension in front of the suffix.
    signature += std::string(ContentSignature::kSuffix);
    if (signingKey.empty()) {
        // A signature left from an earlier signed release no longer matches.
        fs::remove(signature);
    } else {
        // The signature covers exactly the text written below; the newline added here belongs to
        // the signature file, not to what was signed. It is put in place before the document.
        AtomicWrite::File(signature, ContentSignature::Sign(signingKey, text) + "\n");
    }
    AtomicWrite::File(target, text);
}

Publisher::Summary Publisher::WriteContent(const fs::path& source, const std::vector<std::string>& keys,
                                           const fs::path& target, const std::string& signingKey) {
    Summary summary;
    JsonObject manifest;
    JsonObject sizes;
    for (const std::string& key : keys) {
        std::vector<std::uint8_t> bytes = ReadAll(source / key);
        if (IsScrambled(key)) {
            // Encrypts in place, so the bytes written, the hash and the size below all describe
            // the encrypted file. That lets ContentVerifier check a release without the cipher
            // settings.
            AESByte::Instance().Encrypt(bytes);
            ++summary.scrambled;
        }
        fs::path file = target / key;
        fs::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Flushing brings buffered write errors out before the file is recorded, and a stream that
        // failed to open is caught here too.
        if (!out.flush()) throw fs::filesystem_error("cannot write", file, std::make_error_code(std::errc::io_error));
        manifest[key] = UtilsHash::Get(std::span<const std::uint8_t>(bytes));
        sizes[key] = static_cast<std::int64_t>(bytes.size());
        ++summary.files;
        summary.bytes += bytes.size();
    }
    WriteDocument(target / "manifest.txt", Json::Serialize(manifest), signingKey);
    WriteDocument(target / "filesize.txt", Json::Serialize(sizes), signingKey);
    return summary;
}

Publisher::Summary Publisher::Publish(const fs::path& source, const fs::path& release, const std::string& contentPath,
                                      const ServerInfoDocument& info, const std::string& signingKey) {
    if (!fs::is_directory(source)) throw UsageError("--source " + source.string() + " is not a folder");
    if (!ContentKey::IsSafe(contentPath)) {
        throw UsageError("--path \"" + contentPath + "\" must be a relative folder name such as Release");
    }
    // Refused before anything is written, so a refusal leaves the release as it was.
    std::vector<std::string> keys = SourceKeys(source);
    // Must see the document after Apply, and before the swap, while publishing may still lack a
    // manifest of its own.
    info.CheckPaths(release, contentPath);
    fs::path target = release / contentPath / "Android";
    fs::create_directories(target.parent_path());
    // With release "out", content path "Release" and process 42 this is
    // out/Release/.Android.building-42. The remove_all clears what an earlier run with the same
    // process id may have left.
    fs::path building = AtomicWrite::Sibling(target, "building");
    fs::remove_all(building);
    fs::create_directories(building);
    Summary summary;
    try {
        summary = WriteContent(source, keys, building, signingKey);
        AtomicWrite::Directory(building, target);
    } catch (...) {
        // Before the swap this name holds the half-built tree, after it the old release; either
        // may go.
        fs::remove_all(building);
        throw;
    }
    // Comes after the swap, so a content path the document newly names already has its files.
    WriteDocument(release / "Version" / "serverinfo.txt", info.Text(), signingKey);
    return summary;
}

}  // namespace brindle
