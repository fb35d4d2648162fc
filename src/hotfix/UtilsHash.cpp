#include "hotfix/UtilsHash.h"

#include <openssl/evp.h>

#include <cerrno>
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
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx, digest, &length) != 1) {
        throw std::runtime_error("digest final failed");
    }
    return UtilsHash::ToHexString({digest, length});
}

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

std::string DigestFile(const EVP_MD* md, const fs::path& path) {
    if (!fs::is_regular_file(path)) return "";
    std::ifstream in;
    // Unbuffered: each chunk is read from the file straight into our buffer.
    in.rdbuf()->pubsetbuf(nullptr, 0);
    in.open(path, std::ios::binary);
    if (!in) {
        throw fs::filesystem_error("cannot open file", path, std::error_code(errno, std::generic_category()));
    }
    return DigestStream(md, in);
}

}  // namespace

std::string UtilsHash::GetHashCode(const fs::path& path) { return DigestFile(EVP_sha1(), path); }

std::string UtilsHash::Get(std::span<const std::uint8_t> data) {
    return DigestBytes(EVP_sha1(), data.data(), data.size());
}

std::string UtilsHash::Get(std::ifstream& fs) {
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
