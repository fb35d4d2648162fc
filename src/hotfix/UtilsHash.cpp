/*
 * Computes SHA-1 and MD5 digests as hex text through OpenSSL's EVP interface. Each public function
 * picks the algorithm and hands over to a helper for bytes, streams or files; all three run the
 * same start, update, finish sequence on a context of their own, so no state is shared between
 * calls. Failures of OpenSSL or of reading are thrown, never returned as text.
 */
#include "hotfix/UtilsHash.h"

#include <openssl/evp.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <future>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace brindle {
namespace {

namespace fs = std::filesystem;

// Files and streams are digested through one buffer of this size, so a large
// bundle is hashed in bounded memory with the same result as hashing it whole.
constexpr std::size_t kChunkBytes = std::size_t{1} << 20;

using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

DigestContext StartDigest(const EVP_MD* md) {
    // The smart pointer frees the context on each way out, including the throws here and in later
    // updates.
    DigestContext ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1) {
        throw std::runtime_error("digest init failed");
    }
    return ctx;
}

void UpdateDigest(EVP_MD_CTX* ctx, const void* data, std::size_t size) {
    if (EVP_DigestUpdate(ctx, data, size) != 1) throw std::runtime_error("digest update failed");
}

std::string FinishDigest(EVP_MD_CTX* ctx) {
    // The buffer fits the longest digest, and length receives the real size: 20 bytes for SHA-1,
    // so 40 digits, and 16 for MD5, so 32. The context takes no more data after this.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx, digest, &length) != 1) {
        throw std::runtime_error("digest final failed");
    }
    return UtilsHash::ToHexString({digest, length});
}

// Empty input is still digested and gives the digest of zero bytes, not "".
std::string DigestBytes(const EVP_MD* md, const void* data, std::size_t size) {
    DigestContext ctx = StartDigest(md);
    UpdateDigest(ctx.get(), data, size);
    return FinishDigest(ctx.get());
}

// Reads through the stream buffer directly: a read error of a file buffer
// throws instead of looking like the end of the data.
std::string DigestStream(const EVP_MD* md, std::istream& in) {
    DigestContext ctx = StartDigest(md);
    auto buffer = std::make_unique_for_overwrite<char[]>(kChunkBytes);
    std::streambuf* source = in.rdbuf();
    for (;;) {
        std::streamsize got = source->sgetn(buffer.get(), static_cast<std::streamsize>(kChunkBytes));
        if (got <= 0) break;
        UpdateDigest(ctx.get(), buffer.get(), static_cast<std::size_t>(got));
    }
    return FinishDigest(ctx.get());
}

// Large files are digested in a two-stage pipeline: the next chunk is read on
// a helper thread while this one hashes the current chunk, so the copy out of
// the page cache overlaps the digest instead of adding to it.
constexpr std::uintmax_t kPipelineBytes = std::uintmax_t{8} << 20;

// Owns one descriptor and closes it on scope exit. A copy would close the same descriptor twice,
// so keep it a plain local.
struct FileHandle {
    int fd;
    ~FileHandle() { ::close(fd); }
};

// Keeps reading because read() may return less than asked for. A result below size therefore means
// the end of the file, and 0 means nothing was left. Reads advance the descriptor's shared offset,
// so calls on one descriptor must not overlap.
std::size_t ReadFull(int fd, char* buffer, std::size_t size, const fs::path& path) {
    std::size_t total = 0;
    while (total < size) {
        ssize_t got = ::read(fd, buffer + total, size - total);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            throw fs::filesystem_error("cannot read file", path, std::error_code(errno, std::generic_category()));
        }
        total += static_cast<std::size_t>(got);
    }
    return total;
}

std::string DigestFile(const EVP_MD* md, const fs::path& path) {
    std::error_code ec;
    // Anything but a regular file, such as a directory, also gives "", as does a path whose status
    // cannot be read. A real digest is never empty, so callers can tell the two apart.
    if (!fs::is_regular_file(path, ec)) return "";
    FileHandle file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) {
        throw fs::filesystem_error("cannot open file", path, std::error_code(errno, std::generic_category()));
    }
    ::posix_fadvise(file.fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    DigestContext ctx = StartDigest(md);
    auto current = std::make_unique_for_overwrite<char[]>(kChunkBytes);
    std::size_t got = ReadFull(file.fd, current.get(), kChunkBytes, path);
    // When the size cannot be read, file_size returns the largest value and sets ec, so ec is
    // tested too and the plain loop is taken. The size only chooses the loop; the digest covers
    // whatever is actually read.
    if (fs::file_size(path, ec) < kPipelineBytes || ec) {
        while (got > 0) {
            UpdateDigest(ctx.get(), current.get(), got);
            got = ReadFull(file.fd, current.get(), kChunkBytes, path);
        }
        return FinishDigest(ctx.get());
    }
    auto next = std::make_unique_for_overwrite<char[]>(kChunkBytes);
    // A 10 MiB file takes ten rounds: round 1 hashes chunk 1 while chunk 2 is read, and round 10
    // hashes chunk 10 while the read returns 0, which ends the loop.
    while (got > 0) {
        // The helper writes only to next, and this thread reads only current. If the update below
        // throws, the future's destructor waits for the helper, so the buffers and descriptor it
        // refers to outlive it.
        auto reading = std::async(std::launch::async,
                                  [&] { return ReadFull(file.fd, next.get(), kChunkBytes, path); });
        UpdateDigest(ctx.get(), current.get(), got);
        // Waits for the read and rethrows its error here; the buffers may be swapped only after
        // this.
        got = reading.get();
        std::swap(current, next);
    }
    return FinishDigest(ctx.get());
}

}  // namespace

std::string UtilsHash::GetHashCode(const fs::path& path) { return DigestFile(EVP_sha1(), path); }

std::string UtilsHash::Get(std::span<const std::uint8_t> data) {
    return DigestBytes(EVP_sha1(), data.data(), data.size());
}

std::string UtilsHash::Get(std::ifstream& fs) {
    // Closes the stream even when digesting throws.
    struct Closer {
        std::ifstream& stream;
        ~Closer() { stream.close(); }
    } closer{fs};
    return DigestStream(EVP_sha1(), fs);
}

std::string UtilsHash::Get(std::string_view s) { return DigestBytes(EVP_sha1(), s.data(), s.size()); }

std::string UtilsHash::GetHashCode2(const fs::path& path) { return DigestFile(EVP_md5(), path); }

std::string UtilsHash::Get2(std::span<const std::uint8_t> data) {
    return DigestBytes(EVP_md5(), data.data(), data.size());
}

std::string UtilsHash::Get2(std::string_view s) { return DigestBytes(EVP_md5(), s.data(), s.size()); }

// The high half of each byte comes first: the bytes 0x0F, 0xA0 become "0fa0". Manifest digests are
// compared with this text exactly, so the lower case matters.
std::string UtilsHash::ToHexString(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(bytes.size() * 2, '\0');
    char* out = text.data();
    for (std::uint8_t byte : bytes) {
        *out++ = kDigits[byte >> 4];
        *out++ = kDigits[byte & 0x0F];
    }
    return text;
}

}  // namespace brindle
