/*
 * Keeps a record of plug-in calls in memory and, if a file is open, on disk as well. Callers first
 * turn arguments into JSON with Describe or DescribeDocument, then hand them to Record, which
 * stores the entry and writes the Line made from it. Trouble with the file leads to a warning and
 * leaves the entries in memory intact.
 */
#include "platform/native/NativeJournal.h"

#include "platform/log/Log.h"

namespace brindle {
namespace {

JsonObject Typed(const char* type, JsonValue value) {
    JsonObject described;
    described["type"] = type;
    described["value"] = std::move(value);
    return described;
}

}  // namespace

NativeJournal::NativeJournal(const std::filesystem::path& file) : file_(std::fopen(file.c_str(), "wb")) {
    if (!file_) Log::Warning("native journal: cannot open " + file.string() + ", keeping it in memory only");
}

void NativeJournal::Record(double time, std::string plugin, std::string method, JsonArray args) {
    entries_.push_back({time, std::move(plugin), std::move(method), std::move(args)});
    // Drops the oldest entry, so entries_.back() below is still the new one. The file keeps the
    // dropped lines.
    if (entries_.size() > MaxKeptEntries) entries_.pop_front();
    if (!file_) return;
    std::string line = Line(entries_.back()) + "\n";
    // Flushing each line keeps the earlier calls on disk if the run dies.
    if (std::fwrite(line.data(), 1, line.size(), file_.get()) != line.size() || std::fflush(file_.get()) != 0) {
        Log::Warning("native journal: a line could not be written");
    }
}

// Returns copies and compares the method alone, so calls of the same name from different plug-ins
// come back together.
std::vector<NativeJournal::Entry> NativeJournal::Of(std::string_view method) const {
    std::vector<Entry> found;
    for (const Entry& entry : entries_) {
        if (entry.method == method) found.push_back(entry);
    }
    return found;
}

JsonValue NativeJournal::Describe(const NativeArg& arg) {
    if (const auto* text = std::get_if<std::string>(&arg)) return Typed("string", JsonValue(*text));
    if (const auto* flag = std::get_if<bool>(&arg)) return Typed("bool", JsonValue(*flag));
    if (const auto* number = std::get_if<std::int32_t>(&arg)) return Typed("int", JsonValue(*number));
    // SecretText is the one alternative left here; a further type in NativeArg needs its own
    // branch above, or std::get throws. The value "abcd" is described as type "secret" with length
    // 4.
    JsonObject secret;
    secret["type"] = "secret";
    secret["length"] = std::get<SecretText>(arg).value.size();
    return secret;
}

JsonArray NativeJournal::Describe(const std::vector<NativeArg>& args) {
    JsonArray described;
    for (const NativeArg& arg : args) described.push_back(Describe(arg));
    return described;
}

JsonValue NativeJournal::DescribeDocument(JsonValue document) {
    return Typed("json", std::move(document));
}

std::string NativeJournal::Line(const Entry& entry) {
    JsonObject line;
    line["time"] = entry.time;
    line["plugin"] = entry.plugin;
    line["method"] = entry.method;
    line["args"] = entry.args;
    return Json::Serialize(line);
}

}  // namespace brindle
