/*
 * Sends one line over a Unix stream socket and blocks until one line comes back. Send connects,
 * writes until every byte is out, then reads until a newline turns up. A failed step leaves as a
 * NativeControlError, and the local Socket closes its descriptor on the way out.
 */
#include "platform/native/NativeControlClient.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace brindle {
namespace {

// Owns the descriptor; copying is deleted because two owners would close the same number twice.
class Socket {
public:
    Socket() : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        if (fd_ < 0) Fail("socket");
    }
    ~Socket() { ::close(fd_); }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

    // Takes the reason from errno, so it fits only after a failed system call; a recv that returns
    // 0 sets no errno and gets its own message.
    [[noreturn]] static void Fail(const std::string& step) {
        throw NativeControlError("native console: " + step + ": " + std::strerror(errno));
    }

private:
    int fd_;
};

}  // namespace

std::string NativeControlClient::Send(const std::filesystem::path& socket, const std::string& line, double seconds) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = socket.string();
    if (path.size() >= sizeof address.sun_path) throw NativeControlError("native console: socket path too long");
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    Socket client;
    // Whole seconds, then the rest in microseconds: 2.5 becomes 2 and 500000.
    timeval timeout{static_cast<time_t>(seconds), static_cast<suseconds_t>((seconds - static_cast<long>(seconds)) * 1e6)};
    ::setsockopt(client.fd(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(client.fd(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    if (::connect(client.fd(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        Socket::Fail("no shell listens on " + path);
    }
    // The shell replies once per newline, so `line` should hold none itself: only the first reply
    // is returned.
    const std::string message = line + "\n";
    for (std::size_t sent = 0; sent < message.size();) {
        const ssize_t n = ::send(client.fd(), message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) Socket::Fail("send");
        sent += static_cast<std::size_t>(n);
    }
    std::string reply;
    char chunk[4096];
    while (reply.find('\n') == std::string::npos) {
        const ssize_t n = ::recv(client.fd(), chunk, sizeof chunk, 0);
        if (n == 0) throw NativeControlError("native console: the shell closed the connection without a reply");
        if (n < 0) Socket::Fail("no reply");
        reply.append(chunk, static_cast<std::size_t>(n));
    }
    return reply.substr(0, reply.find('\n'));
}

}  // namespace brindle
