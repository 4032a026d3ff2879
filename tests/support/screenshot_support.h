// screenshot_support.h - reading Chromium's screenshot of a picture: the
// page's place in the shot, its colours, a PNG read into RGBA pixels, a
// colour looked for near a page point, and a plot's mapping from values to
// page coordinates as the SVG states it (the data-x and data-y of its
// <g class="plot">).
//
// The page is drawn 1 px to the unit at kOffset from the shot's corner, on
// a magenta ground that the page itself never uses, so whatever is magenta
// inside the page, or not magenta outside it, shows a fault.
#pragma once

#include <png.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace screenshot_test {

constexpr int kOffset = 50;
constexpr int kPageWidth = 1188, kPageHeight = 840; // A4 landscape, 297 x 210 mm at 4 units a millimetre
constexpr int kShotWidth = kPageWidth + 2 * kOffset, kShotHeight = kPageHeight + 2 * kOffset;

struct Rgb {
    int r, g, b;
};
constexpr Rgb kMagenta{255, 0, 255}, kWhite{255, 255, 255}, kBlack{0, 0, 0};
constexpr Rgb kBlue{0x00, 0x72, 0xB2}, kOrange{0xE6, 0x9F, 0x00}, kVermilion{0xD5, 0x5E, 0x00};

struct Image {
    int width = 0, height = 0; // 0 x 0: the file could not be read
    std::vector<unsigned char> rgba;
    Rgb at(int x, int y) const {
        const std::size_t i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

inline Image read_png(const std::string& path) {
    Image img;
    png_image p{};
    p.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&p, path.c_str())) return img;
    p.format = PNG_FORMAT_RGBA;
    img.rgba.resize(PNG_IMAGE_SIZE(p));
    if (!png_image_finish_read(&p, nullptr, img.rgba.data(), 0, nullptr)) return {};
    img.width = static_cast<int>(p.width);
    img.height = static_cast<int>(p.height);
    return img;
}

inline bool close_to(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// True if a pixel within `radius` of page point (x, y) has the colour.
inline bool near(const Image& img, double x, double y, Rgb colour, int radius, int tolerance = 50) {
    const int cx = static_cast<int>(std::floor(x)) + kOffset, cy = static_cast<int>(std::floor(y)) + kOffset;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const int px = cx + dx, py = cy + dy;
            if (px >= 0 && py >= 0 && px < img.width && py < img.height && close_to(img.at(px, py), colour, tolerance))
                return true;
        }
    return false;
}

// A plot's mapping from values to page coordinates, as the SVG states it.
struct Mapping {
    double x_lo, x_hi, x_from, x_to, y_lo, y_hi, y_from, y_to;
    double x(double v) const { return x_from + (v - x_lo) / (x_hi - x_lo) * (x_to - x_from); }
    double y(double v) const { return y_from + (v - y_lo) / (y_hi - y_lo) * (y_to - y_from); }
};

// The mapping of the plot with that id; all zero where the SVG has none.
inline Mapping mapping(const std::string& svg, const std::string& id) {
    const std::regex g("<g id=\"" + id + "\" class=\"plot\" data-x=\"([^\"]*)\" data-y=\"([^\"]*)\">");
    std::smatch m;
    Mapping map{};
    if (!std::regex_search(svg, m, g)) return map;
    std::istringstream xs(m[1].str()), ys(m[2].str());
    xs >> map.x_lo >> map.x_hi >> map.x_from >> map.x_to;
    ys >> map.y_lo >> map.y_hi >> map.y_from >> map.y_to;
    return map;
}

} // namespace screenshot_test
