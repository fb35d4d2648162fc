/*
 * Edits the JSON object of serverinfo.txt and carries keys it does not know through unchanged.
 * AddOptions binds the command line to a Changes object, Load yields the existing document or an
 * empty one, Apply merges the changes, CheckPaths tests the result against the release folder and
 * Text serialises it. Apply has to run before CheckPaths, which relies on keys Apply creates. The
 * two option tables drive both binding and merging, so a new row reaches both.
 */
#include "ServerInfoDocument.h"

#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "hotfix/ContentKey.h"

#include "platform/cli/CommandLine.h"
#include "platform/cli/UsageError.h"

namespace brindle {
namespace {

// key serves twice: as the name in the document and as the index into the maps of Changes.
struct EntryOption {
    const char* option;
    const char* key;
    const char* help;
};

constexpr EntryOption kEntryOptions[] = {
    {"--release", "releasepaths", "content path for package KEY when it equals the version; may repeat"},
    {"--before", "beforepaths", "content path for package KEY when it is newer; may repeat"},
    {"--ios-examine", "IsIOSExamines", "iOS review flag per package key (\"true\" sets it); may repeat"},
    {"--wechat-examine", "IsWechatExamines", "the same for WeChat"},
    {"--yingyongbao-examine", "IsYingYongBaoExamines", "the same for Yingyongbao"},
};

// These keys go into the document letter for letter; altering one would start a new key and leave
// the old one behind in existing documents.
constexpr EntryOption kFlagOptions[] = {
    {"--show-log-release", "allusershowlogrealease", "\"true\" enables the log viewer in release mode (default \"false\")"},
    {"--show-log-before", "allusershowlogbefore", "the same in before mode"},
};

}  // namespace

ServerInfoDocument ServerInfoDocument::Load(const std::filesystem::path& file) {
    ServerInfoDocument info;
    // An absent file is no error: the empty document makes Apply insist on --version.
    if (!std::filesystem::exists(file)) return info;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    try {
        JsonValue value = Json::Parse(text.str());
        // Thrown inside the try so that valid JSON of another kind, such as an array, ends in the
        // same UsageError as a syntax error.
        if (!value.is_object()) throw JsonError("not an object");
        info.document_ = std::move(value.as_object());
    } catch (const JsonError& error) {
        throw UsageError(file.string() + " is not a JSON object (" + error.what() + "); fix or remove it");
    }
    return info;
}

void ServerInfoDocument::SetEntries(JsonObject& document, const char* key, const std::vector<std::string>& pairs) {
    // Indexing creates a missing key, and a value that is not an object is replaced, so the slot
    // is an object even when pairs is empty. CheckPaths depends on that for its two path tables.
    JsonValue& slot = document[key];
    if (!slot.is_object()) slot = JsonObject();
    for (const auto& pair : pairs) {
        auto equals = pair.find('=');
        // The first "=" splits the pair: "116=Release" sets 116 to "Release", "116=a=b" sets it to
        // "a=b", and "=Release" is refused for its empty key. When a key repeats, the last pair
        // wins.
        if (equals == std::string::npos || equals == 0) {
            throw UsageError("\"" + pair + "\" for " + key + " must be VERSIONKEY=VALUE, e.g. 116=Release");
        }
        slot.as_object()[pair.substr(0, equals)] = pair.substr(equals + 1);
    }
}

void ServerInfoDocument::AddOptions(CLI::App& publish, Changes& changes) {
    publish.add_option("--version", changes.version, "the online package version (required for a new document)")
        ->type_name("N");
    for (const auto& entry : kEntryOptions) {
        // Indexing creates the map element now and binds the option to it. std::map keeps its
        // elements where they are when others are added, so the earlier bindings stay valid.
        CommandLine::Repeated(publish, entry.option, changes.entries[entry.key], entry.help)->type_name("KEY=V");
    }
    for (const auto& flag : kFlagOptions) {
        publish.add_option(flag.option, changes.flags[flag.key], flag.help)->type_name("V");
    }
}

void ServerInfoDocument::Apply(const Changes& changes) {
    if (const auto& version = changes.version) {
        // Counts the characters stoll consumed, which exposes trailing text: "12a" gives 2 against
        // a length of 3 and is refused. "abc" makes stoll throw, leaving 0 against 3.
        std::size_t used = 0;
        long long number = 0;
        try {
            number = std::stoll(*version, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used != version->size() || number < 0 || number > 2147483647) {
            throw UsageError("--version needs a whole number, got \"" + *version + "\"");
        }
        document_["version"] = number;
    } else if (!document_.contains("version")) {
        throw UsageError("--version is required when the release has no Version/serverinfo.txt yet");
    }
    // In the table's order, so a new document lists its keys as ever.
    for (const auto& entry : kEntryOptions) {
        auto pairs = changes.entries.find(entry.key);
        // Called even without pairs, so each key of the table exists afterwards; entries already
        // in the document stay unless a pair overwrites them.
        SetEntries(document_, entry.key, pairs == changes.entries.end() ? std::vector<std::string>{} : pairs->second);
    }
    for (const auto& flag : kFlagOptions) {
        auto value = changes.flags.find(flag.key);
        // Values are stored as strings, not booleans. An option given replaces the old value;
        // otherwise "false" fills in only a missing key, so an earlier "true" survives.
        if (value != changes.flags.end() && value->second) document_[flag.key] = *value->second;
        if (!document_.contains(flag.key)) document_[flag.key] = "false";
    }
}

void ServerInfoDocument::CheckPaths(const std::filesystem::path& release, const std::string& publishing) const {
    // at() throws for a missing key and if_object gives null for another type; Apply has ruled out
    // both.
    const JsonObject* paths[] = {document_.at("releasepaths").if_object(), document_.at("beforepaths").if_object()};
    const char* kinds[] = {"release", "before"};
    // Apply checks only a number given with --version, so one carried over from the file is
    // checked here.
    auto online = Json::AsInt64(document_.at("version"));
    if (!online) throw std::runtime_error("\"version\" of the server information must be a whole number");
    // A set merges the online version with the keys of both tables. With version 117, release
    // paths for 116 and 117 and a before path for 117 alone, it holds 116 and 117, and 116 fails
    // for want of a before path.
    std::set<std::string> versions = {std::to_string(*online)};
    for (const JsonObject* entries : paths) {
        for (const auto& entry : *entries) versions.insert(std::string(entry.key()));
    }
    for (const std::string& version : versions) {
        for (int i = 0; i < 2; ++i) {
            const JsonValue* path = paths[i]->if_contains(version);
            // The index pairs each table with its name, which is also the option's name in the
            // message.
            std::string kind = kinds[i];
            if (!path) {
                throw std::runtime_error("version " + version + " has no " + kind + " path (--" + kind + " " +
                                         version + "=PATH): the shell refuses a document without one");
            }
            if (!path->is_string() || !ContentKey::IsSafe(path->get_string())) {
                throw std::runtime_error("the " + kind + " path of version " + version +
                                         " must be a content folder name such as Release");
            }
            std::string name(path->get_string());
            // The path being published is exempt, since its manifest may not exist until Publish
            // has written it.
            if (name != publishing && !std::filesystem::exists(release / name / "Android" / "manifest.txt")) {
                throw std::runtime_error("the " + kind + " path \"" + name + "\" of version " + version +
                                         " is not published: no " + name + "/Android/manifest.txt in " +
                                         release.string());
            }
        }
    }
}

std::string ServerInfoDocument::Text() const { return Json::Serialize(document_); }

}  // namespace brindle
