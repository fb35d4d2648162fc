#pragma once

#include <CLI/CLI.hpp>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/Json.h"

namespace brindle {

// The server information document (Version/serverinfo.txt) of a release
// folder: read when present, changed by the publish options, written whole.
class ServerInfoDocument {
public:
    // What the publish options ask to change, by document key.
    struct Changes {
        std::optional<std::string> version;
        std::map<std::string, std::vector<std::string>> entries;
        std::map<std::string, std::optional<std::string>> flags;
    };

    // --version N, --release KEY=PATH, --before KEY=PATH, --show-log-release V,
    // --show-log-before V, --ios-examine / --wechat-examine /
    // --yingyongbao-examine KEY=V, added to `publish` and bound to `changes`.
    static void AddOptions(CLI::App& publish, Changes& changes);

    // Throws UsageError for a document that is not a JSON object.
    static ServerInfoDocument Load(const std::filesystem::path& file);

    // Throws UsageError for malformed values or a new document without --version.
    void Apply(const Changes& changes);
    std::string Text() const;
    // Throws std::runtime_error unless the online version and every version
    // the document names has both a release and a before path, each a content
    // path published in `release` or the one being published now: the shell
    // refuses a document without both, and a path without content never updates.
    void CheckPaths(const std::filesystem::path& release, const std::string& publishing) const;

private:
    static void SetEntries(JsonObject& document, const char* key, const std::vector<std::string>& pairs);

    JsonObject document_;
};

}  // namespace brindle
