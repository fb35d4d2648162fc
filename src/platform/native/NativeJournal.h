#pragma once

#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/json/Json.h"
#include "platform/native/NativeArg.h"

namespace brindle {

// Every call the shell makes into the simulated plug-ins and SDKs, in order,
// written as JSON lines to a file when one is given (a fresh file per run),
// and the latest MaxKeptEntries kept in memory:
// {"time":1.25,"plugin":"android","method":"RegToWx","args":[{"type":"string","value":"wx.."},...]}.
// A secret argument is written as its type and length only.
class NativeJournal {
public:
    struct Entry {
        double time = 0;
        std::string plugin;
        std::string method;
        JsonArray args;
    };

    static constexpr std::size_t MaxKeptEntries = 10000;

    NativeJournal() = default;
    // Starts the file afresh; lines are flushed one by one.
    explicit NativeJournal(const std::filesystem::path& file);

    void Record(double time, std::string plugin, std::string method, JsonArray args);
    const std::deque<Entry>& Entries() const { return entries_; }
    // The calls of one method, oldest first.
    std::vector<Entry> Of(std::string_view method) const;

    static JsonValue Describe(const NativeArg& arg);
    static JsonArray Describe(const std::vector<NativeArg>& args);
    // An argument that is a JSON document (SDK configurations and requests).
    static JsonValue DescribeDocument(JsonValue document);
    static std::string Line(const Entry& entry);

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    std::deque<Entry> entries_;
    std::unique_ptr<std::FILE, FileCloser> file_;
};

}  // namespace brindle
