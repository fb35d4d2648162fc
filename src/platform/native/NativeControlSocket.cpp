/*
 * Lets another process of the same user feed answers into the simulation through a local socket.
 * The constructor opens the listener; each Pump then accepts waiting connections and serves the
 * clients without blocking. Serve collects bytes in the client's own buffer, cuts them at newlines
 * and passes each line to Handle, whose result goes back as the reply. If listening fails,
 * listener_ stays -1 and Pump does nothing.
 */
#include "platform/native/NativeControlSocket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/log/Log.h"
#include "platform/native/NativeSimulation.h"

namespace brindle {
namespace {

// False when the path and its closing zero do not fit; with a 108-byte sun_path, 107 bytes still
// pass and 108 do not.
bool Fill(sockaddr_un& address, const std::filesystem::path& path) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    if (text.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

// Runs inside the frame, so it must not block on a slow peer; MSG_NOSIGNAL turns a vanished peer
// into an error instead of a SIGPIPE that would end the process.
void Reply(int fd, const std::string& text) {
    const std::string line = text + "\n";
    // A console reply is small; a peer that does not read it loses it.
    if (::send(fd, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0) {
        Log::Warning(std::string("native console: reply not sent: ") + std::strerror(errno));
    }
}

}  // namespace

NativeControlSocket::NativeControlSocket(NativeSimulation& native, std::filesystem::path path)
    : native_(native), path_(std::move(path)) {
    Listen();
}

NativeControlSocket::~NativeControlSocket() {
    for (const Client& client : clients_) ::close(client.fd);
    // The socket file is removed only if this object was listening, so whatever else made the
    // console fail at that path stays.
    if (listener_ >= 0) {
        ::close(listener_);
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
}

void NativeControlSocket::Listen() {
    sockaddr_un address;
    if (!Fill(address, path_)) {
        Log::Warning("native console: the path " + path_.string() + " is too long for a local socket; console off");
        return;
    }
    // A socket left by a killed run is replaced; anything else at the path is left alone.
    std::error_code error;
    if (std::filesystem::is_socket(path_, error)) std::filesystem::remove(path_, error);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // bind creates the socket file with the umask applied: 0777 without 0177 leaves 0600. The
    // umask belongs to the whole process, so it is put back right after.
    const mode_t previous = ::umask(0177);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::umask(previous);
    // Also reached when another kind of file holds the path, since bind refuses an existing name.
    if (!bound || ::listen(fd, 4) != 0) {
        Log::Warning("native console: cannot listen on " + path_.string() + ": " + std::strerror(errno) + "; console off");
        if (fd >= 0) ::close(fd);
        return;
    }
    listener_ = fd;
    Log::Info("native console: listening on " + path_.string());
}

bool NativeControlSocket::SameUser(int fd) {
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::geteuid();
}

// Empties the queue of waiting connections; accept4 fails at once when none is left, because the
// listener is non-blocking.
void NativeControlSocket::Accept() {
    for (;;) {
        int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        // Clients that finish in this frame still count here, as Pump accepts before it serves.
        if (!SameUser(fd) || clients_.size() >= MaxClients) {
            Log::Warning("native console: a connection was refused (another user, or too many)");
            ::close(fd);
            continue;
        }
        clients_.push_back({fd, ""});
    }
}

void NativeControlSocket::Pump() {
    if (listener_ < 0) return;
    Accept();
    for (auto it = clients_.begin(); it != clients_.end();) {
        if (Serve(*it)) {
            ++it;
        } else {
            ::close(it->fd);
            // Client does not close its descriptor itself, so the close has to come before the
            // erase.
            it = clients_.erase(it);
        }
    }
}

bool NativeControlSocket::Serve(Client& client) {
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::recv(client.fd, chunk, sizeof chunk, 0);
        if (got == 0) return false;
        // Nothing more to read for now: the client stays, with any half line kept in its buffer
        // for the next Pump.
        if (got < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
        client.buffer.append(chunk, static_cast<std::size_t>(got));
        std::size_t end = client.buffer.find('\n');
        // One read may bring several lines or only part of one; each complete line is answered in
        // order.
        for (; end != std::string::npos && end <= MaxLineBytes; end = client.buffer.find('\n')) {
            Reply(client.fd, Handle(client.buffer.substr(0, end)));
            client.buffer.erase(0, end + 1);
        }
        // The limit counts the bytes before the newline: a line of exactly MaxLineBytes was
        // handled above. This catches a longer one, whether its newline has arrived or not, so the
        // buffer cannot grow without end.
        if (client.buffer.size() > MaxLineBytes && (end == std::string::npos || end > MaxLineBytes)) {
            Log::Warning("native console: a line over " + std::to_string(MaxLineBytes) + " bytes, connection closed");
            Reply(client.fd, "error: line too long");
            return false;
        }
    }
}

std::string NativeControlSocket::Handle(const std::string& line) {
    try {
        JsonValue value = Json::Parse(line);
        const JsonObject* answer = value.if_object();
        if (!answer) return "error: an answer is a JSON object";
        auto target = NativeResponder::Target(Json::GetString(*answer, "to").value_or(""));
        if (!target) return "error: \"to\" must be Object.Method";
        const JsonValue* text = answer->if_contains("text");
        if (text && !text->is_string()) return "error: \"text\" must be a string";
        const JsonValue* after = answer->if_contains("after");
        const auto seconds = after ? Json::AsDouble(*after) : std::optional<double>(0);
        if (!seconds || *seconds < 0) return "error: \"after\" must be a number of seconds, 0 or more";
        // This only schedules the answer, so "ok" means accepted, not delivered. A missing "text"
        // counts as empty and a missing "after" as 0.
        native_.Answer(target->object, target->method, text ? std::string(text->get_string()) : "", *seconds);
        Log::Info("native console: answer for " + target->object + "." + target->method);
        return "ok";
    } catch (const JsonError& error) {
        return std::string("error: not JSON: ") + error.what();
    }
}

}  // namespace brindle
