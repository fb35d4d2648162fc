#include "platform/prefs/PrefsSaveLog.h"

#include <fcntl.h>
#include <libdeflate.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <boost/container/small_vector.hpp>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <variant>

namespace brindle {

namespace {

// A record: magic, payload length and payload CRC-32, each four bytes little
// endian, then the payload: a delete-all byte (0 or 1), then for each changed
// key its type (a PrefsValue index, kDeleted or kEdited), the key, and the
// value: for kEdited a count of edits, each an offset, a length to erase and
// the text to insert. Texts are a four-byte length and their bytes; numbers
// are four bytes.
constexpr std::uint32_t kMagic = 0x31565350;  // "PSV1"
constexpr std::size_t kHeaderSize = 12;
constexpr std::uint8_t kDeleted = 0xff;
constexpr std::uint8_t kEdited = 0xfe;

void PutU32(char* out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(value >> (8 * i));
}

// The Put functions write at `out`, into room sized beforehand, and answer
// where they stopped.
char* PutU32At(char* out, std::uint32_t value) {
    PutU32(out, value);
    return out + 4;
}

char* PutText(char* out, std::string_view text) {
    out = PutU32At(out, static_cast<std::uint32_t>(text.size()));
    return std::copy(text.begin(), text.end(), out);
}

char* PutValue(char* out, const PrefsValue& value) {
    return std::visit(
        [out](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return PutText(out, v);
            } else {
                return PutU32At(out, std::bit_cast<std::uint32_t>(v));
            }
        },
        value);
}

// zlib's CRC-32; libdeflate's uses the CPU's carry-less multiply, four
// times as fast on a queue text that every Save writes again.
std::uint32_t Crc(std::string_view bytes) {
    return libdeflate_crc32(0, bytes.data(), bytes.size());
}

std::size_t ValueSize(const PrefsValue& value) {
    const auto* text = std::get_if<std::string>(&value);
    return text ? 4 + text->size() : 4;
}

constexpr std::size_t kEditSize = 4 + 4 + 4;

// One key of a record: a value (null: deleted) or edits.
struct Entry {
    std::string_view key;
    const PrefsValue* value = nullptr;
    const std::vector<PrefsEdit>* edits = nullptr;
};

// What a record holds, pointing into the changes and values it was made
// from: no copies.
struct Record {
    bool deletesAll = false;
    // A Save mostly changes a key or two: no allocation for them.
    boost::container::small_vector<Entry, 4> entries;
};

Entry FromRow(std::string_view key, const std::optional<PrefsValue>& row) {
    return {key, row ? &*row : nullptr, nullptr};
}

// The key as it stands now, whole.
Entry FromCurrent(std::string_view key, const PrefsRows& current) {
    const auto it = current.find(key);
    return {key, it != current.end() ? &it->second : nullptr, nullptr};
}

std::size_t EntrySize(const Entry& entry) {
    std::size_t size = 1 + 4 + entry.key.size();
    if (entry.value) size += ValueSize(*entry.value);
    if (entry.edits) {
        size += 4;
        for (const PrefsEdit& edit : *entry.edits) size += kEditSize + edit.insert.size();
    }
    return size;
}

std::size_t EncodedSize(const Record& record) {
    std::size_t size = kHeaderSize + 1;
    for (const Entry& entry : record.entries) size += EntrySize(entry);
    return size;
}

std::uint8_t TypeOf(const Entry& entry) {
    if (entry.edits) return kEdited;
    return entry.value ? static_cast<std::uint8_t>(entry.value->index()) : kDeleted;
}

char* PutEdits(char* out, const std::vector<PrefsEdit>& edits) {
    out = PutU32At(out, static_cast<std::uint32_t>(edits.size()));
    for (const PrefsEdit& edit : edits) {
        out = PutU32At(out, static_cast<std::uint32_t>(edit.offset));
        out = PutU32At(out, static_cast<std::uint32_t>(edit.erase));
        out = PutText(out, edit.insert);
    }
    return out;
}

// `size`: the record's EncodedSize.
bool FitsFourBytes(const Record& record, std::size_t size) {
    constexpr std::size_t kMax = std::numeric_limits<std::uint32_t>::max();
    if (size - kHeaderSize > kMax) return false;
    for (const Entry& entry : record.entries) {
        if (!entry.edits) continue;
        for (const PrefsEdit& edit : *entry.edits)
            if (edit.offset > kMax || edit.erase > kMax) return false;
    }
    return true;
}

// Into `record`, replacing what it held.
void Encode(const Record& changes, std::size_t size, std::string& record) {
    record.resize(size);
    char* out = record.data() + kHeaderSize;
    *out++ = changes.deletesAll ? 1 : 0;
    for (const Entry& entry : changes.entries) {
        *out++ = static_cast<char>(TypeOf(entry));
        out = PutText(out, entry.key);
        if (entry.value) out = PutValue(out, *entry.value);
        if (entry.edits) out = PutEdits(out, *entry.edits);
    }
    const std::string_view payload = std::string_view(record).substr(kHeaderSize);
    PutU32(record.data(), kMagic);
    PutU32(record.data() + 4, static_cast<std::uint32_t>(payload.size()));
    PutU32(record.data() + 8, Crc(payload));
}

// The Take functions consume bytes from the front of `in`; false when it
// holds too few, which makes the record unreadable.
bool Take(std::string_view& in, std::size_t size, std::string_view& taken) {
    if (in.size() < size) return false;
    taken = in.substr(0, size);
    in.remove_prefix(size);
    return true;
}

bool TakeU32(std::string_view& in, std::uint32_t& value) {
    std::string_view bytes;
    if (!Take(in, 4, bytes)) return false;
    value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
    return true;
}

bool TakeText(std::string_view& in, std::string_view& text) {
    std::uint32_t size = 0;
    return TakeU32(in, size) && Take(in, size, text);
}

bool TakeEdits(std::string_view& in, std::string_view key, PrefsChanges& changes) {
    std::uint32_t count = 0;
    if (!TakeU32(in, count)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t offset = 0;
        std::uint32_t erase = 0;
        std::string_view insert;
        if (!TakeU32(in, offset) || !TakeU32(in, erase) || !TakeText(in, insert)) return false;
        changes.Edit(key, {offset, erase, std::string(insert)});
    }
    return true;
}

bool TakeChange(std::string_view& in, std::uint8_t type, std::string_view key,
                PrefsChanges& changes) {
    std::string_view text;
    std::uint32_t bits = 0;
    switch (type) {
        case kDeleted:
            changes.Delete(key);
            return true;
        case kPrefsString:
            if (!TakeText(in, text)) return false;
            changes.Set(key, std::string(text));
            return true;
        case kPrefsInt:
            if (!TakeU32(in, bits)) return false;
            changes.Set(key, std::bit_cast<std::int32_t>(bits));
            return true;
        case kPrefsFloat:
            if (!TakeU32(in, bits)) return false;
            changes.Set(key, std::bit_cast<float>(bits));
            return true;
        case kEdited:
            return TakeEdits(in, key, changes);
        default:
            return false;
    }
}

std::optional<PrefsChanges> DecodePayload(std::string_view in) {
    PrefsChanges changes;
    std::string_view deletesAll;
    if (!Take(in, 1, deletesAll) || static_cast<unsigned char>(deletesAll[0]) > 1)
        return std::nullopt;
    if (deletesAll[0] == 1) changes.DeleteAll();
    while (!in.empty()) {
        std::string_view type;
        std::string_view key;
        if (!Take(in, 1, type) || !TakeText(in, key)) return std::nullopt;
        if (!TakeChange(in, static_cast<std::uint8_t>(type[0]), key, changes)) return std::nullopt;
    }
    return changes;
}

std::optional<PrefsChanges> TakeRecord(std::string_view& in) {
    std::uint32_t magic = 0;
    std::uint32_t size = 0;
    std::uint32_t crc = 0;
    std::string_view payload;
    if (!TakeU32(in, magic) || magic != kMagic || !TakeU32(in, size) || !TakeU32(in, crc) ||
        !Take(in, size, payload) || Crc(payload) != crc) {
        return std::nullopt;
    }
    return DecodePayload(payload);
}

// The record of one Save. A key edited in place goes in as its edits only
// when the log holds the key's whole value already (and this Save does not
// delete everything); otherwise it goes in whole, as it stands now.
Record SaveRecord(const PrefsChanges& changes, const PrefsRows& current,
                  const PrefsSaveLog::KeySet& whole) {
    Record record{changes.DeletesAll(), {}};
    record.entries.reserve(changes.Changed().size() + changes.Edited().size());
    for (const auto& [key, row] : changes.Changed())
        if (!changes.Edited().contains(key)) record.entries.push_back(FromRow(key, row));
    for (const auto& [key, edits] : changes.Edited()) {
        const bool asEdits = !changes.DeletesAll() && !changes.Changed().contains(key) && whole.contains(key);
        record.entries.push_back(asEdits ? Entry{key, nullptr, &edits} : FromCurrent(key, current));
    }
    return record;
}

// The newest change of each key over layers, oldest first, each key whole:
// what they leave the store as, when applied in order. A key edited in any
// layer after its last row is taken as it stands now.
Record MergedRecord(std::span<const PrefsChanges* const> layers, const PrefsRows& current) {
    bool deletesAll = false;
    std::map<std::string_view, const std::optional<PrefsValue>*> rows;  // null: edited
    for (const PrefsChanges* layer : layers) {
        if (layer->DeletesAll()) {
            deletesAll = true;
            rows.clear();
        }
        for (const auto& [key, value] : layer->Changed()) rows.insert_or_assign(key, &value);
        for (const auto& [key, edits] : layer->Edited()) rows.insert_or_assign(key, nullptr);
    }
    Record record{deletesAll, {}};
    for (const auto& [key, row] : rows)
        record.entries.push_back(row ? FromRow(key, *row) : FromCurrent(key, current));
    return record;
}

// Notes what a record written to the log leaves it holding.
void Remember(const Record& record, PrefsSaveLog::KeySet& whole, bool& holdsEdits) {
    if (record.deletesAll) whole.clear();
    for (const Entry& entry : record.entries) {
        if (entry.edits) {
            holdsEdits = true;
        } else {
            whole.emplace(entry.key);
        }
    }
}

}  // namespace

PrefsSaveLog::PrefsSaveLog(std::filesystem::path file) : file_(std::move(file)) {
    fd_ = ::open(file_.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) Fail("open");
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        const int error = errno;
        ::close(fd_);
        errno = error;
        Fail("open");
    }
    size_ = static_cast<std::uint64_t>(info.st_size);
}

PrefsSaveLog::~PrefsSaveLog() {
    ::close(fd_);
}

void PrefsSaveLog::Append(const PrefsChanges& changes, const PrefsRows& current) {
    AppendBelow(changes, current, std::numeric_limits<std::uint64_t>::max());
}

std::size_t PrefsSaveLog::AppendBelow(const PrefsChanges& changes, const PrefsRows& current, std::uint64_t limit) {
    const Record record = SaveRecord(changes, current, whole_);
    const std::size_t size = EncodedSize(record);
    if (size_ + size >= limit) return 0;
    if (!FitsFourBytes(record, size)) {
        errno = EFBIG;
        Fail("append to");
    }
    Encode(record, size, record_);
    size_ += WriteAll(fd_, record_, "append to");
    Remember(record, whole_, holdsEdits_);
    return size;
}

void PrefsSaveLog::Replace(std::span<const PrefsChanges* const> layers, const PrefsRows& current) {
    const Record merged = MergedRecord(layers, current);
    const std::size_t size = EncodedSize(merged);
    if (!FitsFourBytes(merged, size)) {
        errno = EFBIG;
        Fail("compact");
    }
    std::string record;
    Encode(merged, size, record);
    std::filesystem::path fresh = file_;
    fresh += ".new";
    const int out = ::open(fresh.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    if (out < 0) Fail("compact");
    try {
        WriteAll(out, record, "compact");
    } catch (const std::system_error&) {
        ::close(out);
        ::unlink(fresh.c_str());
        throw;
    }
    if (::rename(fresh.c_str(), file_.c_str()) != 0) {
        const int error = errno;
        ::close(out);
        ::unlink(fresh.c_str());
        errno = error;
        Fail("compact");
    }
    ::close(fd_);
    fd_ = out;
    size_ = record.size();
    Forget();
    Remember(merged, whole_, holdsEdits_);
}

void PrefsSaveLog::Forget() {
    whole_.clear();
    holdsEdits_ = false;
}

// O_APPEND puts every part at the end, so a short write just goes on.
std::uint64_t PrefsSaveLog::WriteAll(int fd, std::string_view bytes, const char* step) const {
    const std::uint64_t total = bytes.size();
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) Fail(step);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return total;
}

PrefsSaveLog::Contents PrefsSaveLog::Read() const {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) Fail("read");
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got =
            ::pread(fd_, bytes.data() + filled, bytes.size() - filled, static_cast<off_t>(filled));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) Fail("read");
        if (got == 0) break;  // shorter than fstat said: read what is there
        filled += static_cast<std::size_t>(got);
    }
    Contents contents;
    std::string_view rest = std::string_view(bytes).substr(0, filled);
    while (!rest.empty()) {
        std::optional<PrefsChanges> record = TakeRecord(rest);
        if (!record) {
            contents.droppedTail = true;
            break;
        }
        contents.records.push_back(std::move(*record));
    }
    return contents;
}

void PrefsSaveLog::Truncate() {
    if (::ftruncate(fd_, 0) != 0) Fail("truncate");
    size_ = 0;
    Forget();
}

void PrefsSaveLog::DropFront(std::uint64_t offset) {
    std::filesystem::path fresh = file_;
    fresh += ".new";
    // Not O_APPEND yet: copy_file_range refuses such a target.
    const int out = ::open(fresh.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) Fail("compact");
    auto fail = [&] {
        const int error = errno;
        ::close(out);
        ::unlink(fresh.c_str());
        errno = error;
        Fail("compact");
    };
    auto from = static_cast<loff_t>(offset);
    while (static_cast<std::uint64_t>(from) < size_) {
        const ssize_t copied = ::copy_file_range(fd_, &from, out, nullptr,
                                                 size_ - static_cast<std::uint64_t>(from), 0);
        if (copied < 0 && errno == EINTR) continue;
        if (copied == 0) errno = EIO;  // shorter than written: not ours to trust
        if (copied <= 0) fail();
    }
    if (::fcntl(out, F_SETFL, O_APPEND) != 0 || ::rename(fresh.c_str(), file_.c_str()) != 0) fail();
    ::close(fd_);
    fd_ = out;
    size_ -= offset;
    // The whole values may have been cut off; edits would then have nothing to apply to.
    whole_.clear();
}

void PrefsSaveLog::Discard() noexcept {
    ::unlink(file_.c_str());
}

void PrefsSaveLog::Fail(const char* step) const {
    const int error = errno;  // before building the message can change it
    throw std::system_error(error, std::generic_category(),
                            std::string(step) + " " + file_.string());
}

}  // namespace brindle
