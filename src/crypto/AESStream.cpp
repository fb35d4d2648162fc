/*
 * Wraps one C stdio stream around a descriptor opened with POSIX flags and passes data through
 * AESByte on the way in and out. Read fills the caller's span from the file and then decrypts it
 * in place; Write encrypts the span in place and then hands the chosen part to fwrite. Handle
 * refuses a closed stream, lastOp_ remembers the direction of the last transfer, and Seek clears
 * it, since either direction may follow a seek. Reported errors go through Fail, which puts the
 * path in front.
 */
#include "crypto/AESStream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "crypto/AESByte.h"

namespace brindle {
namespace {

// CreateNew fails on an existing file through O_EXCL, while Create empties it. Append has the same
// flags as OpenOrCreate; what sets it apart is the constructor's seek to the end.
int OpenFlags(FileMode mode) {
    switch (mode) {
        case FileMode::CreateNew: return O_CREAT | O_EXCL;
        case FileMode::Create: return O_CREAT | O_TRUNC;
        case FileMode::Open: return 0;
        case FileMode::OpenOrCreate: return O_CREAT;
        case FileMode::Truncate: return O_TRUNC;
        case FileMode::Append: return O_CREAT;
    }
    return 0;
}

// OpenOrCreate is not listed, so it may be combined with Read: a missing file is then created
// empty and opened for reading.
bool ModeWrites(FileMode mode) {
    return mode == FileMode::CreateNew || mode == FileMode::Create || mode == FileMode::Truncate ||
           mode == FileMode::Append;
}

int AccessFlags(FileAccess access) {
    switch (access) {
        case FileAccess::Read: return O_RDONLY;
        case FileAccess::Write: return O_WRONLY;
        case FileAccess::ReadWrite: return O_RDWR;
    }
    return O_RDONLY;
}

// fdopen does not truncate for "wb"; whether old content goes is settled by the OpenFlags bits
// given to open.
const char* StdioMode(FileAccess access) {
    switch (access) {
        case FileAccess::Read: return "rb";
        case FileAccess::Write: return "wb";
        case FileAccess::ReadWrite: return "r+b";
    }
    return "rb";
}

int Whence(SeekOrigin origin) {
    switch (origin) {
        case SeekOrigin::Begin: return SEEK_SET;
        case SeekOrigin::Current: return SEEK_CUR;
        case SeekOrigin::End: return SEEK_END;
    }
    return SEEK_SET;
}

}  // namespace

AESStream::AESStream(const std::filesystem::path& path, FileMode mode)
    : AESStream(path, mode, mode == FileMode::Append ? FileAccess::Write : FileAccess::ReadWrite) {}

AESStream::AESStream(const std::filesystem::path& path, FileMode mode, FileAccess access, std::size_t bufferSize)
    : path_(path), access_(access) {
    // Both checks come before open, so a refused combination neither creates nor truncates a file.
    if (access == FileAccess::Read && ModeWrites(mode)) Fail("open: this mode needs write access");
    if (mode == FileMode::Append && access != FileAccess::Write) Fail("open: append is write-only");
    int fd = ::open(path.c_str(), OpenFlags(mode) | AccessFlags(access) | O_CLOEXEC, 0644);
    if (fd < 0) Fail(std::string("open: ") + std::strerror(errno));
    file_ = ::fdopen(fd, StdioMode(access));
    if (!file_) {
        // close may overwrite errno, so the error from fdopen is saved first.
        int error = errno;
        ::close(fd);
        Fail(std::string("open: ") + std::strerror(error));
    }
    // setvbuf must come before any other operation on the stream, and the buffer has to live as
    // long as the stream uses it, hence the member.
    if (bufferSize > 0) {
        buffer_ = std::make_unique<char[]>(bufferSize);
        std::setvbuf(file_, buffer_.get(), _IOFBF, bufferSize);
    } else {
        std::setvbuf(file_, nullptr, _IONBF, 0);
    }
    if (mode == FileMode::Append) Seek(0, SeekOrigin::End);
}

AESStream::~AESStream() {
    // The body runs before the members are destroyed, so fclose can still flush out of buffer_.
    // Its result is dropped here; Close reports it.
    if (file_) std::fclose(file_);
}

// Moving the unique_ptr leaves the buffer at the same address, so the stream's pointer to it stays
// valid. The source ends up closed.
AESStream::AESStream(AESStream&& other) noexcept
    : path_(std::move(other.path_)),
      file_(std::exchange(other.file_, nullptr)),
      buffer_(std::move(other.buffer_)),
      access_(other.access_),
      lastOp_(other.lastOp_) {}

AESStream& AESStream::operator=(AESStream&& other) noexcept {
    if (this != &other) {
        // The old stream is closed before buffer_ is replaced, because fclose still flushes from
        // the old buffer.
        if (file_) std::fclose(file_);
        path_ = std::move(other.path_);
        file_ = std::exchange(other.file_, nullptr);
        buffer_ = std::move(other.buffer_);
        access_ = other.access_;
        lastOp_ = other.lastOp_;
    }
    return *this;
}

std::int32_t AESStream::Read(std::span<std::uint8_t> bytes, std::int32_t offset, std::int32_t count) {
    CheckRange(bytes, offset, count);
    if (access_ == FileAccess::Write) Fail("read: stream is write-only");
    SwitchTo(LastOp::Read);
    std::FILE* file = Handle("read");
    // An empty span may have no storage at all; C's I/O calls refuse a null pointer.
    std::size_t read = count == 0 ? 0 : std::fread(bytes.data() + offset, 1, static_cast<std::size_t>(count), file);
    // A short count at the end of the file is no error and is returned as it is; ferror tells the
    // two apart.
    if (std::ferror(file)) Fail(std::string("read: ") + std::strerror(errno));
    AESByte::Instance().Decrypt(bytes);
    return static_cast<std::int32_t>(read);
}

void AESStream::Write(std::span<std::uint8_t> bytes, std::int32_t offset, std::int32_t count) {
    CheckRange(bytes, offset, count);
    if (access_ == FileAccess::Read) Fail("write: stream is read-only");
    SwitchTo(LastOp::Write);
    std::FILE* file = Handle("write");
    AESByte::Instance().Encrypt(bytes);
    // fwrite may do no more than fill the buffer, so a disk error can first show up in Flush or
    // Close.
    if (count > 0 && std::fwrite(bytes.data() + offset, 1, static_cast<std::size_t>(count), file) != static_cast<std::size_t>(count))
        Fail(std::string("write: ") + std::strerror(errno));
}

// Finds the size by seeking to the end, then restores the saved position. Going through Seek also
// clears lastOp_.
std::int64_t AESStream::Length() {
    std::FILE* file = Handle("length");
    if (std::fflush(file) != 0) Fail(std::string("length: ") + std::strerror(errno));
    std::int64_t here = Position();
    std::int64_t end = Seek(0, SeekOrigin::End);
    Seek(here, SeekOrigin::Begin);
    return end;
}

std::int64_t AESStream::Position() {
    off_t position = ::ftello(Handle("position"));
    if (position < 0) Fail(std::string("position: ") + std::strerror(errno));
    return position;
}

std::int64_t AESStream::Seek(std::int64_t offset, SeekOrigin origin) {
    if (::fseeko(Handle("seek"), static_cast<off_t>(offset), Whence(origin)) != 0)
        Fail(std::string("seek: ") + std::strerror(errno));
    lastOp_ = LastOp::None;
    return Position();
}

void AESStream::Flush() {
    if (std::fflush(Handle("flush")) != 0) Fail(std::string("flush: ") + std::strerror(errno));
}

void AESStream::Close() {
    if (!file_) return;
    // Cleared before fclose because the handle is gone even when fclose fails; the destructor then
    // does not close it a second time.
    std::FILE* file = std::exchange(file_, nullptr);
    if (std::fclose(file) != 0) Fail(std::string("close: ") + std::strerror(errno));
}

std::FILE* AESStream::Handle(const char* operation) const {
    if (!file_) Fail(std::string(operation) + ": stream is closed");
    return file_;
}

void AESStream::CheckRange(std::span<std::uint8_t> bytes, std::int32_t offset, std::int32_t count) const {
    // Widening before the addition keeps the sum from overflowing 32-bit signed arithmetic. Offset
    // 4 with count 8 gives 12 and is refused for a 10-byte span.
    if (offset < 0 || count < 0 || static_cast<std::size_t>(offset) + static_cast<std::size_t>(count) > bytes.size())
        Fail("offset and count lie outside the array");
}

void AESStream::SwitchTo(LastOp next) {
    // A seek by zero keeps the position and meets the C rule for changing direction. Seek resets
    // lastOp_, so the new direction is stored after it.
    if (lastOp_ != LastOp::None && lastOp_ != next) Seek(0, SeekOrigin::Current);
    lastOp_ = next;
}

void AESStream::Fail(const std::string& what) const {
    throw FileStreamError(path_.string() + ": " + what);
}

}  // namespace brindle
