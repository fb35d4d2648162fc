/*
 * Gives one test case at a time the use of a display, through an exclusive flock on a file named
 * after it. The default constructor takes the lock first and then brings up SDL video on the
 * display; held_ is true only when both worked. Failures are printed to stderr rather than thrown,
 * so callers have to check Held().
 */
#include "DisplayTurn.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <iostream>
#include <thread>

namespace brindle::test {

namespace {

std::string_view CurrentDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display ? display : "";
}

bool OnDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (std::string_view(driver) == "x11" || std::string_view(driver) == "wayland");
}

// SDL's video on the display's server; SDL falls back to an off-screen driver
// when the server refuses, which is then shut again for the next try.
bool ConnectToDisplay() {
    // The waits double from 50 ms to 3200 ms, 6350 ms in all when the seven tries fail.
    auto wait = std::chrono::milliseconds(50);
    for (int attempt = 1; attempt <= 7; ++attempt, wait *= 2) {
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0) SDL_InitSubSystem(SDL_INIT_VIDEO);
        if (OnDisplay()) return true;
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        std::this_thread::sleep_for(wait);
    }
    std::cerr << "DisplayTurn: display \"" << CurrentDisplay() << "\" refused 7 connections in a row\n";
    return false;
}

}  // namespace

DisplayTurn::DisplayTurn() : DisplayTurn(CurrentDisplay(), std::chrono::seconds(90)) {
    // Without the lock no connection is tried. If connecting fails, the lock still stays taken
    // until destruction.
    held_ = held_ && ConnectToDisplay();
}

DisplayTurn::DisplayTurn(std::string_view display, std::chrono::milliseconds patience)
    : fd_(::open(LockFile(display).c_str(), O_RDWR | O_CREAT, 0666)) {
    if (fd_ < 0) {
        std::cerr << "DisplayTurn: cannot open " << LockFile(display) << "\n";
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        // LOCK_NB returns at once, which lets the loop keep to the deadline; even zero patience
        // gets one try.
        held_ = ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
        if (held_) return;
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::cerr << "DisplayTurn: display \"" << display << "\" still taken by another case after "
              << std::chrono::duration<double>(patience).count() << " s\n";
}

DisplayTurn::~DisplayTurn() {
    // Closing gives up the lock but leaves the file, since deleting it could let two cases lock
    // different files under one name.
    if (fd_ >= 0) ::close(fd_);
}

std::filesystem::path DisplayTurn::LockFile(std::string_view display) {
    // "host:number.screen": the screen is dropped, as the pointer is the server's.
    const std::size_t colon = display.rfind(':');
    // The dot is searched from the colon on, so dots in a host name stay. ":9.0" becomes ":9" and
    // then brindle-window-tests_9.lock.
    if (colon != std::string_view::npos) display = display.substr(0, display.find('.', colon));
    std::string name = "brindle-window-tests";
    for (char c : display) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return std::filesystem::path("/tmp") / (name + ".lock");
}

int DisplayTurn::Run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str());
}

}  // namespace brindle::test
