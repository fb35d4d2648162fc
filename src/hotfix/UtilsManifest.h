#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "hotfix/ManifestTable.h"
#include "platform/json/Json.h"

namespace brindle {

// Compares manifests (JSON objects from relative content path to the SHA-1
// text of the file) with each other or with a directory, and yields what has
// to change, path by path, in a fixed order: deletions and modifications in
// the order of the old state, then additions in the order of the new one.
class UtilsManifest {
public:
    using Path = std::filesystem::path;
    using PathSet = std::set<std::string, std::less<>>;

    enum class Operate : int { Delete = 0, Modify = 1, Add = 2 };

    // Path to operation, each path at most once, enumerated in insertion order.
    class Differences {
    public:
        using Entry = std::pair<std::string, Operate>;
        using Entries = std::deque<Entry>;

        Differences() = default;
        Differences(const Differences& other);
        Differences& operator=(const Differences& other);
        Differences(Differences&&) = default;
        Differences& operator=(Differences&&) = default;

        // Throws std::invalid_argument when the path is already present.
        void Add(std::string path, Operate operate);
        const Operate* Find(std::string_view path) const;
        std::size_t size() const { return entries_.size(); }
        bool empty() const { return entries_.empty(); }
        Entries::const_iterator begin() const { return entries_.begin(); }
        Entries::const_iterator end() const { return entries_.end(); }
        // Each operation written as its number, for the log.
        JsonValue ToJson() const;

    private:
        // A deque never moves its elements on growth, so the index can view
        // the keys it holds instead of copying them.
        Entries entries_;
        std::unordered_map<std::string_view, std::size_t> index_;
    };

    UtilsManifest() = delete;

    // What turns the state of the "from" manifest into the state of the "to"
    // manifest. A missing file counts as an empty state. Throws when a file
    // cannot be read or is not a JSON object of strings.
    static Differences ManifestManifestDifferences(const Path& fromManifestPath, const Path& toManifestPath,
                                                   const PathSet& withoutPaths = {});
    // What turns the files now in dirPath into the state of the manifest. Keys
    // of files on disk are relative to relativeTo unless it is empty; a key's
    // file is relativeTo joined with the key (the key alone when empty).
    static Differences DirectoryManifestDifferences(const Path& dirPath, const Path& manifestPath,
                                                    const Path& relativeTo, const PathSet& withoutPaths = {});
    // The same comparison on manifests already parsed.
    static Differences ManifestDifferences(const JsonObject& from, const JsonObject& to,
                                           const PathSet& withoutPaths = {});
    static Differences ManifestDifferences(const ManifestTable& from, const ManifestTable& to,
                                           const PathSet& withoutPaths = {});

    // Manifest text to its object, keys in the order of the text. Throws
    // JsonError when the text is not a JSON object whose values are strings.
    static JsonObject ParseManifest(std::string_view text);
    // Throws std::filesystem::filesystem_error when the file cannot be read.
    static JsonObject ReadManifest(const Path& manifestPath);
    // The file's bytes; throws std::filesystem::filesystem_error when it cannot be read.
    static std::string ReadText(const Path& path);
};

}  // namespace brindle
