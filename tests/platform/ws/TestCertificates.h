#pragma once

#include <string>

#include "TempDir.h"
#include "server/TestWsServer.h"

namespace brindle::test {

// A throw-away CA and two server certificates it signed, made with the openssl
// command line: one for 127.0.0.1 and one for 127.0.0.2 only, so that a test
// can tell host-name verification from chain verification.
class TestCertificates {
public:
    TestCertificates();  // throws std::runtime_error when openssl fails

    std::string CaFile() const { return (dir_ / "ca.pem").string(); }
    TestWsServer::TlsFiles Loopback() const { return Files("loopback"); }
    TestWsServer::TlsFiles OtherHost() const { return Files("other"); }

private:
    TestWsServer::TlsFiles Files(const std::string& name) const;
    void MakeServerCertificate(const std::string& name, const std::string& ip);
    void Run(const std::string& command);

    TempDir dir_;
};

}  // namespace brindle::test
