/*
 * Runs openssl commands in a temporary directory to make a self-signed CA, then one key, request
 * and signed certificate per server address. Signing reads ca.pem and ca.key, so the CA command
 * has to come first. A command that fails throws out of the constructor, and no half-made set
 * reaches a test.
 */
#include "TestCertificates.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace brindle::test {
namespace {

constexpr const char* kKeyOptions = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";

}  // namespace

TestCertificates::TestCertificates() {
    Run(std::string("openssl req -x509 ") + kKeyOptions + " -days 2 -subj /CN=BrindleTestCA" +
        " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign" +
        " -keyout ca.key -out ca.pem");
    MakeServerCertificate("loopback", "127.0.0.1");
    MakeServerCertificate("other", "127.0.0.2");
}

TestWsServer::TlsFiles TestCertificates::Files(const std::string& name) const {
    return {(dir_ / (name + ".pem")).string(), (dir_ / (name + ".key")).string()};
}

void TestCertificates::MakeServerCertificate(const std::string& name, const std::string& ip) {
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before openssl reads it through -extfile.
    std::ofstream(dir_ / (name + ".ext"))
        << "subjectAltName=IP:" << ip << "\nbasicConstraints=CA:FALSE\n"
        << "extendedKeyUsage=serverAuth\n";
    Run(std::string("openssl req ") + kKeyOptions + " -subj /CN=" + ip + " -keyout " + name +
        ".key -out " + name + ".csr");
    Run("openssl x509 -req -days 2 -in " + name +
        ".csr -CA ca.pem -CAkey ca.key -CAcreateserial -extfile " + name + ".ext -out " + name +
        ".pem");
}

void TestCertificates::Run(const std::string& command) {
    std::string line = "cd '" + dir_.Path().string() + "' && " + command + " >openssl.log 2>&1";
    if (std::system(line.c_str()) != 0) throw std::runtime_error("openssl failed: " + command);
}

}  // namespace brindle::test
