#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A picture as rows of 8-bit red, green and blue, top row first.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 3 bytes
};

// A binary portable pixmap ("P6", a maximum value of 255); none when `bytes` is not one.
std::optional<RgbImage> ReadPortablePixmap(std::string_view bytes);
// The picture as a baseline JPEG of `quality` (1 to 100); none for an empty or malformed picture.
std::optional<std::string> EncodeJpeg(const RgbImage& image, int quality = 90);

}  // namespace platform
