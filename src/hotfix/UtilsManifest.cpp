/*
 * Works out which files must be deleted, modified or added to get from one content state to
 * another. A state is a manifest mapping paths to digests, or a directory whose files are hashed
 * on the spot. Two manifests go through one Compare template, which sees JSON objects and
 * ManifestTables through thin adapters; a directory is walked and checked against a manifest
 * instead. Results gather in Differences, which keeps entries in the order they were added and an
 * index for lookup by path.
 */
#include "hotfix/UtilsManifest.h"

#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "hotfix/UtilsFile.h"
#include "hotfix/UtilsHash.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;
using Operate = UtilsManifest::Operate;
using Differences = UtilsManifest::Differences;
using PathSet = UtilsManifest::PathSet;

std::string ReadWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw fs::filesystem_error("cannot open file", path, std::error_code(errno, std::generic_category()));
    std::string text;
    // A little room past the end: the manifest reader needs it, and it costs no copy here.
    const std::size_t size = fs::file_size(path);
    text.reserve(size + 64);
    text.resize(size);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file that shrank after its size was taken yields fewer bytes and is treated as an I/O
    // error, so a cut-off text is never returned. An empty file passes and comes back as "".
    if (in.bad() || static_cast<std::size_t>(in.gcount()) != text.size()) {
        throw fs::filesystem_error("cannot read file", path, std::make_error_code(std::errc::io_error));
    }
    return text;
}

JsonObject ParseObjectOfStrings(std::string_view text) {
    boost::system::error_code ec;
    JsonValue value = boost::json::parse(Json::WithoutByteOrderMark(text), ec, {}, Json::ParseOptions());
    if (ec) throw JsonError(ec.message());
    if (!value.is_object()) throw JsonError("manifest is not a JSON object");
    // Checking each value here lets DirectoryManifestDifferences call get_string() later without a
    // test of its own.
    for (const auto& member : value.get_object()) {
        if (!member.value().is_string()) {
            throw JsonError("manifest value is not a string: " + std::string(member.key()));
        }
    }
    // get_object() returns a reference into value, so without the move the whole object would be
    // copied.
    return std::move(value.get_object());
}

// Excluded paths are left out as they come: the same map as removing them
// afterwards, without disturbing the order of the rest.
void Put(Differences& diffs, const PathSet& withoutPaths, std::string_view path, Operate operate) {
    if (!withoutPaths.contains(path)) diffs.Add(std::string(path), operate);
}

// The two parsed forms of a manifest, seen alike by the comparison: entries
// by place in the order of the text, and the places of another's keys.
struct JsonForm {
    // Only a reference is held, so the object must outlive the form.
    const JsonObject& object;
    std::size_t size() const { return object.size(); }
    // Relies on the object storing its members contiguously in insertion order, which makes a
    // place an index from begin().
    std::string_view Key(std::size_t i) const { return object.begin()[i].key(); }
    const JsonValue& Value(std::size_t i) const { return object.begin()[i].value(); }
    // The result has one element per member of other, in other's order: its place in this object,
    // or npos when the key is missing here.
    std::vector<std::size_t> PositionsOf(const JsonForm& other) const {
        std::vector<std::size_t> positions;
        positions.reserve(other.size());
        for (const auto& member : other.object) {
            auto found = object.find(member.key());
            positions.push_back(found == object.end() ? ManifestTable::npos
                                                      : static_cast<std::size_t>(found - object.begin()));
        }
        return positions;
    }
};

struct TableForm {
    const ManifestTable& table;
    std::size_t size() const { return table.size(); }
    std::string_view Key(std::size_t i) const { return table[i].key; }
    std::string_view Value(std::size_t i) const { return table[i].value; }
    std::vector<std::size_t> PositionsOf(const TableForm& other) const { return table.PositionsOf(other.table); }
};

// Deletions and modifications come first, in the order of from, then additions in the order of to.
// With from {a:1, b:2, c:3} and to {c:3, b:9, d:4}, places is {npos, 1, 0}: a is a Delete, b a
// Modify, c is equal and yields nothing, and d at place 2 stays unmatched and becomes an Add.
template <class Form>
Differences Compare(const Form& from, const Form& to, const PathSet& withoutPaths) {
    Differences diffs;
    const std::vector<std::size_t> places = to.PositionsOf(from);
    // Which members of "to" have a counterpart in "from"; the rest are the additions.
    std::vector<bool> matched(to.size(), false);
    for (std::size_t i = 0; i < from.size(); ++i) {
        if (places[i] == ManifestTable::npos) {
            Put(diffs, withoutPaths, from.Key(i), Operate::Delete);
            continue;
        }
        // Marked before the values are compared, since an unchanged entry would otherwise be
        // reported as an addition below.
        matched[places[i]] = true;
        if (to.Value(places[i]) != from.Value(i)) Put(diffs, withoutPaths, from.Key(i), Operate::Modify);
    }
    for (std::size_t i = 0; i < to.size(); ++i) {
        if (!matched[i]) Put(diffs, withoutPaths, to.Key(i), Operate::Add);
    }
    return diffs;
}

// Absolute and lexically normal, without a trailing separator, so that a
// relative key does not depend on how the base was written.
fs::path LexicalBase(const fs::path& path) {
    // Purely textual, so links are not resolved and keys follow the path as it was written.
    // "/c/x/" becomes "/c/x", while the root stays "/".
    fs::path normal = fs::absolute(path).lexically_normal();
    if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
    return normal;
}

}  // namespace

// The index is built anew from this object's own entries instead of being copied from other, so
// its keys come from the copied strings. Positions carry over because the order is the same.
UtilsManifest::Differences::Differences(const Differences& other) : entries_(other.entries_) {
    index_.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
}

UtilsManifest::Differences& UtilsManifest::Differences::operator=(const Differences& other) {
    // The copy is finished before this object changes, so a copy that throws leaves it as it was.
    // The temporary must reach a move assignment; this operator would call itself without end.
    if (this != &other) *this = Differences(other);
    return *this;
}

void UtilsManifest::Differences::Add(std::string path, Operate operate) {
    entries_.emplace_back(std::move(path), operate);
    // try_emplace leaves an existing index entry alone, so on a duplicate only the new element has
    // to be undone. Its path is moved out before pop_back() because the message still needs it.
    if (!index_.try_emplace(entries_.back().first, entries_.size() - 1).second) {
        std::string duplicate = std::move(entries_.back().first);
        entries_.pop_back();
        throw std::invalid_argument("path already in the differences: " + duplicate);
    }
}

// Returns a pointer into entries_, or null for an unknown path; it must not outlive this object.
const UtilsManifest::Operate* UtilsManifest::Differences::Find(std::string_view path) const {
    auto found = index_.find(path);
    return found == index_.end() ? nullptr : &entries_[found->second].second;
}

JsonValue UtilsManifest::Differences::ToJson() const {
    JsonObject object;
    object.reserve(entries_.size());
    // Operations are written as their numeric enum values, so renumbering Operate changes the
    // output, including the text UpdatePlan keeps in diffsText.
    for (const Entry& entry : entries_) object.emplace(entry.first, static_cast<int>(entry.second));
    return object;
}

// A manifest that exists but cannot be read throws instead of counting as empty, which would turn
// each entry of the other one into an Add or a Delete.
UtilsManifest::Differences UtilsManifest::ManifestManifestDifferences(const Path& fromManifestPath,
                                                                      const Path& toManifestPath,
                                                                      const PathSet& withoutPaths) {
    auto read = [](const Path& path) {
        // A missing manifest is an empty state: all Add (first install) or all Delete.
        return fs::is_regular_file(path) ? ManifestTable::Parse(ReadWholeFile(path)) : ManifestTable();
    };
    const ManifestTable from = read(fromManifestPath);
    const ManifestTable to = read(toManifestPath);
    return ManifestDifferences(from, to, withoutPaths);
}

UtilsManifest::Differences UtilsManifest::ManifestDifferences(const JsonObject& from, const JsonObject& to,
                                                              const PathSet& withoutPaths) {
    return Compare(JsonForm{from}, JsonForm{to}, withoutPaths);
}

UtilsManifest::Differences UtilsManifest::ManifestDifferences(const ManifestTable& from, const ManifestTable& to,
                                                              const PathSet& withoutPaths) {
    return Compare(TableForm{from}, TableForm{to}, withoutPaths);
}

// The directory is the starting state and the manifest the target. With a manifest of a and b and
// a directory holding a matching a and an extra c, c is a Delete and b an Add. Without the
// directory, each manifest entry is an Add.
UtilsManifest::Differences UtilsManifest::DirectoryManifestDifferences(const Path& dirPath,
                                                                       const Path& manifestPath,
                                                                       const Path& relativeTo,
                                                                       const PathSet& withoutPaths) {
    const bool hasDirectory = fs::is_directory(dirPath);
    const JsonObject manifest = fs::is_regular_file(manifestPath) ? ReadManifest(manifestPath) : JsonObject();
    // Without relativeTo the keys are the walked paths as they stand, so the manifest must spell
    // them the same way.
    const fs::path base = relativeTo.empty() ? fs::path() : LexicalBase(relativeTo);
    Differences diffs;
    if (hasDirectory) {
        UtilsFile::WalkDirectory(dirPath, Path(), [&](const std::string& path, const std::string&) {
            // The walk reports directories as well as files, and only files have digests.
            if (!fs::is_regular_file(path)) return;
            // With base "/c", the file "/c/x/y.txt" gets the key "x/y.txt", with forward slashes
            // on any platform.
            const std::string key =
                base.empty() ? path : LexicalBase(path).lexically_relative(base).generic_string();
            const JsonValue* expected = manifest.if_contains(key);
            if (!expected) {
                Put(diffs, withoutPaths, key, Operate::Delete);
            } else if (UtilsHash::GetHashCode(path) != std::string_view(expected->get_string())) {
                // The digests are compared as text. A file that vanished since the check above
                // hashes to "" and so lands here for any entry holding a real digest.
                Put(diffs, withoutPaths, key, Operate::Modify);
            }
        });
    }
    for (const auto& member : manifest) {
        const fs::path key(std::string_view(member.key()));
        const fs::path file = relativeTo.empty() ? key : relativeTo / key;
        // An entry whose file exists outside dirPath is neither hashed nor listed, since the walk
        // covers dirPath alone.
        if (!hasDirectory || !fs::is_regular_file(file)) Put(diffs, withoutPaths, member.key(), Operate::Add);
    }
    return diffs;
}

JsonObject UtilsManifest::ParseManifest(std::string_view text) { return ParseObjectOfStrings(text); }

// Returns the bytes as stored, with any byte-order mark, because UpdatePlan::Prepare compares them
// with the downloaded text to recognise an unchanged manifest.
std::string UtilsManifest::ReadText(const Path& path) { return ReadWholeFile(path); }

JsonObject UtilsManifest::ReadManifest(const Path& manifestPath) {
    return ParseManifest(ReadWholeFile(manifestPath));
}

}  // namespace brindle
