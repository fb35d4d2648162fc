#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "TempDir.h"

namespace brindle::test {

struct NginxOptions {
    // The folder served at "/".
    std::filesystem::path root;
    // Holds server.pem and server-key.pem (a dev server's certificate folder).
    std::filesystem::path certDir;
    // Offer HTTP/2 (ALPN h2) beside HTTP/1.1.
    bool http2 = false;
    // nginx's limit_rate per connection, e.g. "400k"; empty for none.
    std::string limitRate;
    // False answers every request whole, as a server without range support.
    bool ranges = true;
};

// One request as nginx logged it.
struct NginxAccess {
    std::string path;
    int status = 0;
    std::int64_t bytes = 0;  // body bytes sent
    std::string protocol;    // "HTTP/1.1", "HTTP/2.0"
    std::int64_t connection = 0;
    std::string range;  // the Range header asked with, if any
};

// The system's nginx serving a folder over TLS on a free loopback port, with
// its own configuration, logs and temporary folders in a TempDir. It runs as
// one foreground process that the kernel stops when the test process ends, so
// it never outlives the test; the destructor stops it sooner.
class NginxProcess {
public:
    static constexpr const char* kBinary = "/usr/sbin/nginx";
    static bool Installed();

    explicit NginxProcess(NginxOptions options);
    ~NginxProcess();
    NginxProcess(const NginxProcess&) = delete;
    NginxProcess& operator=(const NginxProcess&) = delete;

    std::string HttpsUrl(std::string_view path) const;
    std::vector<NginxAccess> AccessLog() const;
    // Body bytes sent for one path over all requests.
    std::int64_t BytesSent(std::string_view path) const;

private:
    bool Launch(unsigned short port);
    void Stop();
    std::string Config(unsigned short port) const;

    NginxOptions options_;
    TempDir dir_;
    pid_t pid_ = -1;
    unsigned short port_ = 0;
};

}  // namespace brindle::test
