#pragma once

#include <CLI/CLI.hpp>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace brindle {

// The options both servers take: their two ports, certificates, ready file,
// journal and fault rules.
struct ServerOptions {
    // How a server names what its two ports carry, and its fault rules.
    struct Texts {
        const char* httpPort;
        const char* httpsPort;
        const char* readyFile;
        const char* journal;
        const char* fault;
    };

    ServerOptions(unsigned short httpPortDefault, unsigned short httpsPortDefault)
        : httpPort(httpPortDefault), httpsPort(httpsPortDefault) {}

    // Adds the options to `command`, bound to this.
    void AddTo(CLI::App& command, const Texts& texts);
    // The file a path option names, made absolute, so a server that changes
    // folder later still finds it.
    static std::optional<std::filesystem::path> Absolute(const std::optional<std::string>& given);

    unsigned short httpPort;
    unsigned short httpsPort;
    std::optional<std::string> certDir;
    std::optional<std::string> readyFile;
    std::optional<std::string> journal;
    std::vector<std::string> faults;
};

}  // namespace brindle
