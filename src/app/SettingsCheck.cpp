/*
 * Judges a settings document against one table of keys and rules and puts what it finds into lines
 * of text. Each row pairs a key with a function that answers nullopt or the words for what is
 * wrong; rules with a parameter come from small factories that return a lambda. Problems walks the
 * table and looks up each key in the document, while Warnings walks the document and looks up each
 * key in the table. Both share that table, so one new row makes a setting both checked and known.
 */
#include "app/SettingsCheck.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "crypto/CipherSettings.h"
#include "crypto/ContentSignature.h"

namespace brindle {
namespace {

// What is wrong with a value, or nullopt when it is fine.
using Rule = std::function<std::optional<std::string>(const JsonValue&)>;

// The rule runs only when the key is present, so no rule has to handle a missing value; `required`
// alone decides what absence means.
struct Field {
    const char* key;
    bool required;
    Rule rule;
};

// The type is tested before get_string, which needs a string value. Other rules call this first
// and read the text only after it answers nullopt.
std::optional<std::string> NonEmptyText(const JsonValue& value) {
    if (!value.is_string()) return "must be a string";
    if (value.get_string().empty()) return "must not be empty";
    return std::nullopt;
}

// The returned rule holds its own copy of the list, since it stays in the static table after the
// argument is gone. The list needs at least one scheme, because the message starts from front().
Rule UrlWithScheme(std::vector<std::string> schemes) {
    return [schemes](const JsonValue& value) -> std::optional<std::string> {
        if (auto problem = NonEmptyText(value)) return problem;
        std::string_view text = value.get_string();
        for (const std::string& scheme : schemes) {
            std::string prefix = scheme + "://";
            if (text.size() > prefix.size() && text.substr(0, prefix.size()) == prefix) return std::nullopt;
        }
        std::string wanted = schemes.front() + "://";
        for (std::size_t i = 1; i < schemes.size(); ++i) wanted += " or " + schemes[i] + "://";
        return "must start with " + wanted + " and name a host, not \"" + std::string(text) + "\"";
    };
}

// A bare host name or address, optionally with a port: no scheme, no path.
std::optional<std::string> Host(const JsonValue& value) {
    if (auto problem = NonEmptyText(value)) return problem;
    std::string_view text = value.get_string();
    // Only the characters are tested: leaving out '/' keeps out schemes and paths, while ':' and
    // the brackets admit a port or an IPv6 address such as [::1]:80. The lambda takes unsigned
    // char because isalnum is undefined for negative values other than EOF.
    bool plain = std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
    });
    if (!plain) return "must be a host name or address without scheme or path, not \"" + std::string(text) + "\"";
    return std::nullopt;
}

// Unlike the host and URL rules, these messages never quote the value. Keep it so, or the secret
// would end up in a printed line.
std::optional<std::string> Secret(const JsonValue& value) {
    if (!value.is_string()) return "must be a string";
    if (value.get_string().empty()) return "must not be empty";
    return std::nullopt;
}

Rule TextOfLength(std::size_t length) {
    return [length](const JsonValue& value) -> std::optional<std::string> {
        if (!value.is_string()) return "must be a string";
        if (value.get_string().size() != length) return "must be " + std::to_string(length) + " characters";
        return std::nullopt;
    };
}

// A JSON number is refused even when its digits fit, and leading zeros count: Digits(7) takes the
// text "0012345" but not "12345".
Rule Digits(std::size_t count) {
    return [count](const JsonValue& value) -> std::optional<std::string> {
        std::string shape = "must be a text of " + std::to_string(count) + " decimal digits";
        if (!value.is_string()) return shape;
        std::string_view text = value.get_string();
        bool digits = std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
        if (text.size() != count || !digits) return shape;
        return std::nullopt;
    };
}

// An object whose named members are all non-empty texts.
Rule TextMembers(std::vector<std::string> members) {
    return [members](const JsonValue& value) -> std::optional<std::string> {
        if (!value.is_object()) return "must be an object";
        for (const std::string& member : members) {
            // if_contains answers null for an absent member, so that is tested before the
            // dereference. The first bad member ends the check, which keeps a field to one line;
            // members not in the list pass unnoticed.
            const JsonValue* entry = value.get_object().if_contains(member);
            if (!entry || NonEmptyText(*entry)) return "member \"" + member + "\" must be a non-empty string";
        }
        return std::nullopt;
    };
}

// The mediation's local configuration: {"cypher":2,"message":"..."}.
std::optional<std::string> MediationConfig(const JsonValue& value) {
    if (!value.is_object()) return "must be an object";
    const JsonObject& object = value.get_object();
    const JsonValue* cypher = object.if_contains("cypher");
    // An empty optional compares unequal to 2, so a value that is no integer fails in the same
    // test as a wrong number.
    if (!cypher || Json::AsInt64(*cypher) != 2) return "member \"cypher\" must be 2";
    const JsonValue* message = object.if_contains("message");
    if (!message || NonEmptyText(*message)) return "member \"message\" must be a non-empty string";
    return std::nullopt;
}

std::optional<std::string> Boolean(const JsonValue& value) {
    if (!value.is_bool()) return "must be true or false";
    return std::nullopt;
}

Rule IntAtLeast(std::int64_t least) {
    return [least](const JsonValue& value) -> std::optional<std::string> {
        auto number = Json::AsInt64(value);
        if (!number) return "must be an integer";
        if (*number < least) return "must be at least " + std::to_string(least);
        return std::nullopt;
    };
}

std::optional<std::string> Int32(const JsonValue& value) {
    if (!Json::AsInt32(value)) return "must be a 32-bit integer";
    return std::nullopt;
}

// Names match exactly, in lower case. A value that is no string falls through to the same message.
std::optional<std::string> LevelName(const JsonValue& value) {
    if (value.is_string()) {
        std::string_view text = value.get_string();
        if (text == "debug" || text == "info" || text == "warning" || text == "error") return std::nullopt;
    }
    return "must be \"debug\", \"info\", \"warning\" or \"error\"";
}

std::optional<std::string> ExistingFile(const JsonValue& value) {
    if (auto problem = NonEmptyText(value)) return problem;
    std::filesystem::path path(std::string(value.get_string()));
    std::error_code error;
    // The error_code overload makes a path that cannot be examined answer false instead of
    // throwing. A directory is refused too, and a relative path counts from the working directory.
    if (!std::filesystem::is_regular_file(path, error)) return "no such file " + path.string();
    return std::nullopt;
}

// One Ed25519 public key, or a list of one or two while a new key is rolled out.
std::optional<std::string> ContentKeys(const JsonValue& value) {
    auto isKey = [](const JsonValue& key) { return key.is_string() && ContentSignature::IsPublicKey(key.get_string()); };
    const char* what = "must be an Ed25519 public key in base64 (brindle-pack keygen) or a list of one or two";
    if (value.is_string()) return isKey(value) ? std::nullopt : std::optional<std::string>(what);
    if (!value.is_array()) return what;
    const JsonArray& keys = value.get_array();
    // The empty list needs its own test, because all_of is true when there are no elements.
    if (keys.empty() || keys.size() > 2 || !std::all_of(keys.begin(), keys.end(), isKey)) return what;
    return std::nullopt;
}

// Built on the first call and kept for the whole process, so the pointer Closest holds into it
// stays good. Row order is also the order of the lines from Problems, and on equal distance the
// earlier row is the one suggested.
const std::vector<Field>& Fields() {
    static const std::vector<Field> fields = {
        {"ContentBaseURL", true, UrlWithScheme({"https"})},
        {"RemoteServerHost", true, Host},
        {"LocalServerHost", true, Host},
        {"DownloadPageURL", true, UrlWithScheme({"https"})},
        {"StoreListingURL", true, UrlWithScheme({"https"})},
        {"apkURL", true, UrlWithScheme({"https"})},
        {"KeyText", true, CipherSettings::KeyText},
        {"appId", true, NonEmptyText},
        {"appSecret", true, Secret},
        {"adAppId", true, Digits(7)},
        {"adAppName", true, NonEmptyText},
        {"adLogTag", true, NonEmptyText},
        {"adRewardPlacementId", true, NonEmptyText},
        {"adPlacementIds", true, TextMembers({"fullScreenVideo", "splash", "banner", "feed", "drawFeed"})},
        {"adUserSegment", true, TextMembers({"channel", "subChannel", "userId", "userValueGroup"})},
        {"MediationLocalConfig", true, MediationConfig},
        {"rewardCheckInfix", true, TextOfLength(3)},
        {"rewardCheckSuffix", true, TextOfLength(2)},
        {"orNums", true, CipherSettings::OrNums},
        {"addNums", true, CipherSettings::AddNums},
        {"IsUseMainScript", true, Boolean},
        {"maxDownloadNum", true, IntAtLeast(1)},
        {"addressType", true, Int32},
        {"IsUseSelectAddress", false, Boolean},
        {"address", false, UrlWithScheme({"ws", "wss"})},
        {"CAFile", false, ExistingFile},
        {"WebStallSeconds", false, IntAtLeast(1)},
        {"WebHttp2", false, Boolean},
        {"MaxDocumentBytes", false, IntAtLeast(1)},
        {"ContentPublicKey", false, ContentKeys},
        {"LogLevel", false, LevelName},
        // A frame over this size closes the socket; below 1 KiB no response fits.
        {"WebSocketMaxMessageBytes", false, IntAtLeast(1024)},
    };
    return fields;
}

// With 0, 1 or 2 the "address" setting may be left out; with 3 or -1 Problems asks for it.
bool IsNamedEndpoint(std::int64_t addressType) { return addressType >= 0 && addressType <= 2; }

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Edits between two keys, ignoring case: "CaFile" is 0 from "CAFile".
std::size_t Distance(std::string_view a, std::string_view b) {
    // One row of the edit table is enough: row[j] is the cost of turning the part of `a` read so
    // far into the first j characters of `b`. Before anything is read, that is j insertions.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // `diagonal` keeps the previous row's value at j - 1, which row[j - 1] has already
            // lost. For "ab" against "b" the row goes from 0 1 to 1 1 to 2 1, so the distance is
            // 1.
            std::size_t substitute = diagonal + (Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1);
            diagonal = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, substitute});
        }
    }
    return row[b.size()];
}

// The known key nearest to `key`, when it is near enough to be a slip.
std::optional<std::string> Closest(std::string_view key) {
    const Field* best = nullptr;
    std::size_t bestDistance = 0;
    for (const Field& field : Fields()) {
        std::size_t distance = Distance(key, field.key);
        if (!best || distance < bestDistance) {
            best = &field;
            bestDistance = distance;
        }
    }
    // The allowance grows with the key but never falls below 2: a key of 8 characters may be 2
    // edits away, one of 12 may be 4. Anything further gets no suggestion.
    if (!best || bestDistance > std::max<std::size_t>(2, key.size() / 3)) return std::nullopt;
    return best->key;
}

// The match is exact, so "cafile" is unknown here even though Closest then finds "CAFile" at
// distance 0.
bool IsKnown(std::string_view key) {
    return std::any_of(Fields().begin(), Fields().end(), [key](const Field& field) { return key == field.key; });
}

}  // namespace

std::vector<std::string> SettingsCheck::Problems(const Settings& settings) {
    std::vector<std::string> problems;
    const JsonObject& document = settings.Document();
    for (const Field& field : Fields()) {
        const JsonValue* value = document.if_contains(field.key);
        std::optional<std::string> problem;
        if (!value) {
            if (field.required) problem = "missing";
        } else {
            problem = field.rule(*value);
        }
        if (problem) problems.push_back(std::string("setting \"") + field.key + "\": " + *problem);
    }
    // Outside the three named endpoints the connection keeps the scene's address.
    const JsonValue* type = document.if_contains("addressType");
    // Empty when the key is absent or no integer. The table pass has already judged that, so the
    // check below adds no second line for the same cause. It asks only whether "address" is
    // present, since that key's own row judges its form.
    auto addressType = type ? Json::AsInt64(*type) : std::nullopt;
    if (addressType && !IsNamedEndpoint(*addressType) && !document.contains("address")) {
        problems.push_back("setting \"address\": missing, and needed because \"addressType\" " +
                           std::to_string(*addressType) + " names no endpoint of its own");
    }
    return problems;
}

std::vector<std::string> SettingsCheck::Warnings(const Settings& settings) {
    std::vector<std::string> warnings;
    for (const auto& member : settings.Document()) {
        std::string_view key = member.key();
        // Keys that begin with "_" are the document's own comments.
        if (key.starts_with("_") || IsKnown(key)) continue;
        std::string line = "setting \"" + std::string(key) + "\" is not a known setting and is ignored";
        if (auto closest = Closest(key)) line += "; did you mean \"" + *closest + "\"?";
        warnings.push_back(std::move(line));
    }
    return warnings;
}

// The Boolean rule only judges a value that is there; the default for an absent one is set here.
bool SettingsCheck::UseSelectAddress(const Settings& settings) { return settings.BoolOr("IsUseSelectAddress", true); }

}  // namespace brindle
