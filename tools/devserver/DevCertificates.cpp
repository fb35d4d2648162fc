/*
 * Makes and loads the TLS files of the dev server with OpenSSL. Ensure() locks the directory,
 * creates the files if the set is incomplete and returns an object that knows their paths;
 * ServerContext() later reads the certificate and key back from disk. Creation goes from keys to
 * certificates to files, with the CA first because it signs the server certificate. OpenSSL
 * failures are turned into exceptions by Check(), and owning pointers release what was built so
 * far.
 */
#include "DevCertificates.h"

#include <fcntl.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/file.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace brindle {
namespace {

// Makes a C free function part of the deleter's type, so the pointer needs no function stored at
// run time.
template <class T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using BnPtr = std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_free>>;

constexpr long kDay = 24 * 60 * 60;

[[noreturn]] void Fail(const std::string& step) {
    char text[256];
    // Takes the oldest error in OpenSSL's queue for this thread, which is usually the root cause.
    ERR_error_string_n(ERR_get_error(), text, sizeof text);
    throw std::runtime_error("certificate " + step + " failed: " + text);
}

void Check(bool ok, const std::string& step) {
    if (!ok) Fail(step);
}

KeyPtr NewKey() {
    KeyPtr key(EVP_EC_gen("P-256"));
    Check(key != nullptr, "key generation");
    return key;
}

void SetName(X509_NAME* name, const char* commonName) {
    auto text = reinterpret_cast<const unsigned char*>(commonName);
    // The first -1 has OpenSSL measure the string; the second, with the final 0, appends the entry
    // as a new part of the name.
    Check(X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                                     reinterpret_cast<const unsigned char*>("Brindlemoor development"), -1, -1, 0) == 1,
          "name");
    Check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, text, -1, -1, 0) == 1, "name");
}

// Some values are instructions: "hash" is computed from the key of cert, and "keyid:always" is
// copied from the issuer's subject key identifier. The public key must therefore be set before
// this is called.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_nconf_nid(nullptr, &context, nid, value);
    Check(extension != nullptr, std::string("extension ") + value);
    bool added = X509_add_ext(cert, extension, -1) == 1;
    // X509_add_ext stores a copy, so this one is freed here, before Check() can throw.
    X509_EXTENSION_free(extension);
    Check(added, "extension");
}

// A certificate for `key`, named `commonName`, signed by issuerKey (itself when
// issuer is null).
CertPtr NewCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey) {
    CertPtr cert(X509_new());
    Check(cert != nullptr, "allocation");
    // The field counts from zero, so 2 means X.509 version 3, which extensions require.
    Check(X509_set_version(cert.get(), 2) == 1, "version");

    unsigned char serial[16];
    Check(RAND_bytes(serial, sizeof serial) == 1, "serial");
    // Clearing the top bit turns a first byte of 0xff into 0x7f.
    serial[0] &= 0x7f;  // serials are positive
    BnPtr number(BN_bin2bn(serial, sizeof serial, nullptr));
    Check(number && BN_to_ASN1_INTEGER(number.get(), X509_get_serialNumber(cert.get())), "serial");

    // Offsets are seconds from now. Starting a day back accepts clients whose clock runs behind.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -kDay);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 825 * kDay);
    Check(X509_set_pubkey(cert.get(), key) == 1, "public key");
    SetName(X509_get_subject_name(cert.get()), commonName);
    // A self-signed certificate is its own issuer, which is why its subject name must be set
    // before it is copied below.
    X509* signer = issuer ? issuer : cert.get();
    Check(X509_set_issuer_name(cert.get(), X509_get_subject_name(signer)) == 1, "issuer");

    AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    // The server certificate may not sign others and carries its addresses as alternative names,
    // which clients match in preference to the common name. The CA may only sign.
    if (issuer) {
        AddExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
        AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        AddExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
        AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        AddExtension(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    } else {
        AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    }
    // Must stay last: the signature covers every field and extension set above.
    Check(X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) > 0, "signing");
    return cert;
}

// Written beside the target and renamed over it, so a reader sees the whole file or none.
template <class WritePem>
void WriteFile(const std::filesystem::path& path, mode_t mode, WritePem writePem) {
    std::filesystem::path temporary = path;
    // Same directory as the target, so the rename stays within one filesystem and can be atomic.
    temporary += ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) throw std::runtime_error("cannot write " + temporary.string());
    // BIO_CLOSE hands the descriptor to the BIO, which closes it when released.
    BioPtr bio(BIO_new_fd(fd, BIO_CLOSE));
    Check(bio && writePem(bio.get()) == 1, "writing " + path.string());
    // Closes the file before the rename makes it visible under its real name.
    bio.reset();
    std::filesystem::rename(temporary, path);
}

// Held while checking and creating, so two servers starting on one directory
// do not mix the CA of one with the server certificate of the other.
class DirectoryLock {
public:
    explicit DirectoryLock(const std::filesystem::path& directory)
        : fd_(::open((directory / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        // Blocks until another holder is done instead of failing.
        if (fd_ < 0 || ::flock(fd_, LOCK_EX) != 0) throw std::runtime_error("cannot lock " + directory.string());
    }
    // Closing the descriptor releases the lock; the .lock file itself stays in the directory.
    ~DirectoryLock() { ::close(fd_); }
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

private:
    int fd_;
};

}  // namespace

DevCertificates DevCertificates::Ensure(const std::filesystem::path& directory) {
    // Comes first because the lock file lives in this directory.
    std::filesystem::create_directories(directory);
    // Made absolute so that the paths stay valid if the working directory changes.
    DevCertificates certificates(std::filesystem::absolute(directory));
    DirectoryLock lock(directory);
    // Checked under the lock, so a process that had to wait finds the finished set and reuses it.
    if (!certificates.Complete()) certificates.Create();
    return certificates;
}

// One missing file counts as an incomplete set, and Create() then replaces all three, since a
// server certificate fits only the CA and key it was made with.
bool DevCertificates::Complete() const {
    return std::filesystem::exists(CaFile()) && std::filesystem::exists(CertificateFile()) &&
           std::filesystem::exists(KeyFile());
}

void DevCertificates::Create() const {
    KeyPtr caKey = NewKey();
    CertPtr ca = NewCertificate(caKey.get(), "Brindlemoor development CA", nullptr, nullptr);
    KeyPtr serverKey = NewKey();
    CertPtr server = NewCertificate(serverKey.get(), "127.0.0.1", ca.get(), caKey.get());

    // The private key is readable by its owner only. The null cipher writes it unencrypted, so
    // loading it needs no passphrase.
    WriteFile(KeyFile(), 0600, [&](BIO* bio) {
        return PEM_write_bio_PrivateKey(bio, serverKey.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    WriteFile(CertificateFile(), 0644, [&](BIO* bio) { return PEM_write_bio_X509(bio, server.get()); });
    WriteFile(CaFile(), 0644, [&](BIO* bio) { return PEM_write_bio_X509(bio, ca.get()); });
}

std::unique_ptr<boost::asio::ssl::context> DevCertificates::ServerContext() const {
    namespace ssl = boost::asio::ssl;
    auto context = std::make_unique<ssl::context>(ssl::context::tls_server);
    context->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                         ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
    context->use_certificate_chain_file(CertificateFile().string());
    // Loaded after the certificate, so OpenSSL can refuse a key that does not match it.
    context->use_private_key_file(KeyFile().string(), ssl::context::pem);
    return context;
}

}  // namespace brindle
