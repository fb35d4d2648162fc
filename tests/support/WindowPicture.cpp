#include "WindowPicture.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include <unistd.h>

namespace brindle::test {

bool WindowPicture::Rgb::Near(const Rgb& other, int tolerance) const {
    return std::abs(r - other.r) <= tolerance && std::abs(g - other.g) <= tolerance && std::abs(b - other.b) <= tolerance;
}

std::string WindowPicture::Rgb::Name() const {
    return "(" + std::to_string(r) + ", " + std::to_string(g) + ", " + std::to_string(b) + ")";
}

std::optional<WindowPicture> WindowPicture::Grab(const std::string& windowId, const std::filesystem::path& file) {
    // The whole screen, cut to the window: a grab of the window alone comes in
    // its own visual, whose channel masks xwdtopnm reads wrongly.
    // Written and read under a name of this process's own, then kept under
    // `file`: two test runs in one build tree grab into the same directory.
    std::filesystem::path own = file;
    own += "." + std::to_string(::getpid()) + ".part";
    const std::string command = "eval $(xdotool getwindowgeometry --shell " + windowId +
                                ") && xwd -silent -root | xwdtopnm 2>/dev/null | pnmcut -left $X -top $Y -width $WIDTH "
                                "-height $HEIGHT | pnmdepth 255 > '" + own.string() + "' 2>/dev/null";
    std::optional<WindowPicture> picture;
    if (std::system(command.c_str()) == 0) picture = Read(own);
    std::error_code ignored;
    std::filesystem::rename(own, file, ignored);
    return picture;
}

std::optional<WindowPicture> WindowPicture::Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    WindowPicture picture;
    if (!(in >> magic >> picture.width_ >> picture.height_ >> maxValue) || magic != "P6" || maxValue != 255) return std::nullopt;
    if (picture.width_ <= 0 || picture.height_ <= 0) return std::nullopt;
    in.get();  // the one white space after the header
    picture.pixels_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (picture.pixels_.size() < static_cast<std::size_t>(picture.width_) * picture.height_ * 3) return std::nullopt;
    return picture;
}

WindowPicture::Rgb WindowPicture::At(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 3];
    return {p[0], p[1], p[2]};
}

double WindowPicture::Share(const Area& area, const Rgb& colour, int tolerance) const {
    int near = 0, all = 0;
    for (int y = std::max(area.y, 0); y < std::min(area.y + area.height, height_); ++y) {
        for (int x = std::max(area.x, 0); x < std::min(area.x + area.width, width_); ++x) {
            ++all;
            if (At(x, y).Near(colour, tolerance)) ++near;
        }
    }
    return all == 0 ? 0 : static_cast<double>(near) / all;
}

}  // namespace brindle::test
