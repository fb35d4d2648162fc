#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/EngineService.h"

namespace brindle {

class NativeSimulation;

// The developer's console for native answers: a local socket in the data
// directory (mode 0600, only peers of the same user are served) that takes
// one JSON line per answer, {"to":"APIManager.ReceiveWechatOpenId","text":"A,|split|,B","after":0},
// hands it to the simulation and replies "ok" or "error: <why>". Polled
// once per frame on the main thread; a line over 4 MiB closes its connection.
class NativeControlSocket final : public EngineService {
public:
    static constexpr std::size_t MaxLineBytes = 4 * 1024 * 1024;
    static constexpr std::size_t MaxClients = 8;

    static std::filesystem::path PathIn(const std::filesystem::path& dataDir) { return dataDir / "native.sock"; }

    // Without a usable path (too long, not creatable) the console is off, with a warning.
    NativeControlSocket(NativeSimulation& native, std::filesystem::path path);
    ~NativeControlSocket() override;
    NativeControlSocket(const NativeControlSocket&) = delete;
    NativeControlSocket& operator=(const NativeControlSocket&) = delete;

    bool IsListening() const { return listener_ >= 0; }

    void Pump() override;
    bool HasActivity() const override { return false; }

    // The reply to one line: "ok", or "error: " and the reason.
    std::string Handle(const std::string& line);

private:
    struct Client {
        int fd;
        std::string buffer;
    };

    void Listen();
    void Accept();
    // False when the client is done (closed, failed or over the limit).
    bool Serve(Client& client);
    static bool SameUser(int fd);

    NativeSimulation& native_;
    std::filesystem::path path_;
    int listener_ = -1;
    std::vector<Client> clients_;
};

}  // namespace brindle
