#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace brindle::test {

// What an X window shows, grabbed with xwd and converted by netpbm, for
// picture checks that sample colours at known places instead of comparing
// whole images (fonts and scaling differ a little between machines).
class WindowPicture {
public:
    struct Rgb {
        int r = 0, g = 0, b = 0;
        bool Near(const Rgb& other, int tolerance) const;
        std::string Name() const;
    };
    struct Area {
        int x = 0, y = 0, width = 0, height = 0;
    };

    // Grabs the window; the picture is also kept at `file` (a PPM) for a look
    // when a check fails. Nullopt when xwd or the conversion failed.
    static std::optional<WindowPicture> Grab(const std::string& windowId, const std::filesystem::path& file);
    // Reads a binary PPM (P6, 8 bits).
    static std::optional<WindowPicture> Read(const std::filesystem::path& file);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // The pixel at (x, y), clamped to the picture.
    Rgb At(int x, int y) const;
    // The share (0 to 1) of the area's pixels within `tolerance` of `colour` per channel.
    double Share(const Area& area, const Rgb& colour, int tolerance) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace brindle::test
