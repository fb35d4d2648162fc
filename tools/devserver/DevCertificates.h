#pragma once

#include <boost/asio/ssl/context.hpp>
#include <filesystem>
#include <memory>

namespace brindle {

// The server's own TLS identity: a self-signed CA (ca.pem, which clients
// trust) and a server certificate for 127.0.0.1 and localhost signed by it
// (server.pem, server-key.pem). Made once per directory and reused after;
// the CA key is thrown away, so nothing else can ever be signed with it.
class DevCertificates {
public:
    // Creates the files unless all three exist. Throws std::runtime_error.
    static DevCertificates Ensure(const std::filesystem::path& directory);

    std::filesystem::path CaFile() const { return directory_ / "ca.pem"; }
    std::filesystem::path CertificateFile() const { return directory_ / "server.pem"; }
    std::filesystem::path KeyFile() const { return directory_ / "server-key.pem"; }
    // A TLS 1.2+ server context presenting the server certificate.
    std::unique_ptr<boost::asio::ssl::context> ServerContext() const;

private:
    explicit DevCertificates(std::filesystem::path directory) : directory_(std::move(directory)) {}
    bool Complete() const;
    void Create() const;

    std::filesystem::path directory_;
};

}  // namespace brindle
