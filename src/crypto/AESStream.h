#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

namespace brindle {

class FileStreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class FileMode { CreateNew, Create, Open, OpenOrCreate, Truncate, Append };
enum class FileAccess { Read, Write, ReadWrite };
enum class SeekOrigin { Begin, Current, End };

// A plain file stream whose Read unscrambles and whose Write scrambles, with the
// content scrambler. Both transform the WHOLE array passed, indexed from its
// first element, whatever offset and count say: that is how scrambled files are
// written, so a file is read with one Read at offset 0 into an array of its
// length, and Write leaves the caller's array scrambled. Everything else is the
// plain stream's.
class AESStream {
public:
    static constexpr std::size_t DefaultBufferSize = 4096;

    // Read-write, or write-only for Append. Throws FileStreamError naming the path.
    AESStream(const std::filesystem::path& path, FileMode mode);
    AESStream(const std::filesystem::path& path, FileMode mode, FileAccess access,
              std::size_t bufferSize = DefaultBufferSize);
    ~AESStream();
    AESStream(const AESStream&) = delete;
    AESStream& operator=(const AESStream&) = delete;
    AESStream(AESStream&& other) noexcept;
    AESStream& operator=(AESStream&& other) noexcept;

    // Reads up to count bytes into bytes[offset...], then unscrambles all of bytes.
    std::int32_t Read(std::span<std::uint8_t> bytes, std::int32_t offset, std::int32_t count);
    // Scrambles all of bytes in place, then writes count bytes from bytes[offset].
    void Write(std::span<std::uint8_t> bytes, std::int32_t offset, std::int32_t count);

    std::int64_t Length();
    std::int64_t Position();
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin);
    void Flush();
    void Close();
    bool IsOpen() const { return file_ != nullptr; }

private:
    enum class LastOp { None, Read, Write };

    std::FILE* Handle(const char* operation) const;
    void CheckRange(std::span<std::uint8_t> bytes, std::int32_t offset, std::int32_t count) const;
    // C streams need a flush or seek between a write and a read on one handle.
    void SwitchTo(LastOp next);
    [[noreturn]] void Fail(const std::string& what) const;

    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    std::unique_ptr<char[]> buffer_;
    FileAccess access_ = FileAccess::ReadWrite;
    LastOp lastOp_ = LastOp::None;
};

}  // namespace brindle
