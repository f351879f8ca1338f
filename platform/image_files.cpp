/*
 * Reads binary pixmaps into packed RGB pixels and compresses such pixels to a JPEG in memory with
 * libjpeg. The reader walks one offset through the header, each number starting where the last one
 * ended, then copies the pixels. The encoder catches libjpeg's fatal errors by a jump back into
 * itself, and answers with an empty optional as the reader does for a bad header.
 */
#include "platform/image_files.h"

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace platform {

namespace {

// Reads the next whole number of a pixmap header, past white space and comments.
std::optional<int> header_number(std::string_view bytes, size_t& at) {
    while (at < bytes.size()) {
        if (std::isspace(static_cast<unsigned char>(bytes[at]))) {
            ++at;
        } else if (bytes[at] == '#') {
            while (at < bytes.size() && bytes[at] != '\n') ++at;
        } else {
            break;
        }
    }
    long value = 0;
    const size_t start = at;
    // Takes at most six digits, so the value cannot overflow; a seventh fails the white space test
    // below, so "1234567" is refused rather than cut short.
    while (at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at])) && at - start < 6)
        value = value * 10 + (bytes[at++] - '0');
    if (at == start || at >= bytes.size() || !std::isspace(static_cast<unsigned char>(bytes[at])))
        return std::nullopt;
    return static_cast<int>(value);
}

// libjpeg reports a failure by calling this, which must not return.
struct ErrorTrap {
    // Must stay the first member: on_error casts libjpeg's pointer to it back to the whole trap.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};
[[noreturn]] void on_error(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorTrap*>(info->err)->jump, 1);
}
// Replaces libjpeg's default, which prints to standard error.
void on_message(j_common_ptr) {}

}  // namespace

std::optional<RgbImage> ReadPortablePixmap(std::string_view bytes) {
    if (bytes.size() < 2 || bytes.substr(0, 2) != "P6") return std::nullopt;
    size_t at = 2;
    const std::optional<int> width = header_number(bytes, at);
    const std::optional<int> height = width ? header_number(bytes, at) : std::nullopt;
    const std::optional<int> max_value = height ? header_number(bytes, at) : std::nullopt;
    if (!max_value || *max_value != 255 || *width <= 0 || *height <= 0) return std::nullopt;
    ++at;  // the one white space character before the pixels
    const size_t size = static_cast<size_t>(*width) * static_cast<size_t>(*height) * 3;
    // header_number succeeds only with `at` on a white space character inside the text, so one
    // step past it is at most the size and this subtraction cannot wrap. Bytes after the pixels
    // are ignored.
    if (bytes.size() - at < size) return std::nullopt;
    RgbImage image;
    image.width = *width;
    image.height = *height;
    image.pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                        bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
    return image;
}

std::optional<std::string> EncodeJpeg(const RgbImage& image, int quality) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3)
        return std::nullopt;
    jpeg_compress_struct info{};
    ErrorTrap trap{};
    info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = on_error;
    trap.manager.output_message = on_message;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Gives 0 when set and 1 when on_error jumps back, so it must come before the first libjpeg
    // call that can fail.
    if (setjmp(trap.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return std::nullopt;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(&info, TRUE);
    const auto stride = static_cast<size_t>(image.width) * 3;
    while (info.next_scanline < info.image_height) {
        auto* row = const_cast<JSAMPLE*>(image.pixels.data() + info.next_scanline * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Writes out the last data and settles `buffer` and `size`, which are read only after it.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string encoded(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return encoded;
}

}  // namespace platform
