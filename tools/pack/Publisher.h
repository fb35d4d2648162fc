#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace brindle {

class ServerInfoDocument;

// Builds one content release: every file of the source folder below
// <release>/<content path>/Android, scrambled where the shell reads it
// scrambled, with manifest.txt and filesize.txt (keys sorted), and the
// server information document beside it. The content folder is built aside
// and swapped into place, so a reader sees the old release or the new one.
class Publisher {
public:
    struct Summary {
        std::size_t files = 0;
        std::size_t scrambled = 0;
        std::uint64_t bytes = 0;
    };

    // Throws UsageError for bad input, std::runtime_error for content the
    // shell could not use (no files, no script assembly, names it does not
    // read, a version without a published release and before path), and
    // filesystem errors for failed writes.
    // With a private key (brindle-pack keygen), manifest.txt, filesize.txt and
    // serverinfo.txt each get a detached signature beside them (name + ".sig").
    static Summary Publish(const std::filesystem::path& source, const std::filesystem::path& release,
                           const std::string& contentPath, const ServerInfoDocument& info,
                           const std::string& signingKey = "");

    // The script assembly and its symbols (.dll, .pdb) and the shell's UI
    // bundles (below AssetBundles/prefabs/ui/), matched without regard to case.
    static bool IsScrambled(std::string_view key);

private:
    static Summary WriteContent(const std::filesystem::path& source, const std::vector<std::string>& keys,
                                const std::filesystem::path& target, const std::string& signingKey);
    // Writes the document, then its signature when there is a key.
    static void WriteDocument(const std::filesystem::path& target, const std::string& text,
                              const std::string& signingKey);
};

}  // namespace brindle
