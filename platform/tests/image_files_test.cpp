/*
 * Builds small binary pixmaps in memory, reads them with ReadPortablePixmap and passes one result
 * on to EncodeJpeg, so the tests need no picture on disk. Both functions report refusal through an
 * empty optional. The JPEG is judged by its markers and the size in its frame header.
 */
#include "platform/image_files.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

std::string Pixmap(int width, int height, const std::string& header_extra = "") {
    std::string bytes =
        "P6\n" + header_extra + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    // Pixel i holds the bytes i, 2 * i and 0x80, so a swapped channel or shifted offset shows:
    // pixel 1 starts at byte 3 with 1, 2, 0x80.
    for (int i = 0; i < width * height; ++i)
        bytes += std::string{static_cast<char>(i), static_cast<char>(2 * i), '\x80'};
    return bytes;
}

TEST(ImageFiles, APixmapIsReadWithItsSizeAndPixels) {
    const std::optional<RgbImage> image = ReadPortablePixmap(Pixmap(4, 3, "# a comment\n"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 4);
    EXPECT_EQ(image->height, 3);
    ASSERT_EQ(image->pixels.size(), 36u);
    EXPECT_EQ(image->pixels[3], 1);
    EXPECT_EQ(image->pixels[4], 2);
    EXPECT_EQ(image->pixels[5], 0x80);
}

TEST(ImageFiles, WhatIsNoBinaryPixmapIsRefused) {
    // The 2 by 2 case needs 12 pixel bytes and has 3. The 65535 case has its full six bytes, two
    // per sample, so only its depth can be refused.
    for (const std::string& bytes :
         {std::string(""), std::string("P3\n1 1\n255\n\x01\x02\x03"),
          std::string("P6\n2 2\n255\n\x01\x02\x03"), std::string("P6\n1 1\n65535\n......"),
          std::string("P6\n0 1\n255\n"), std::string("P6 x 1 255 abc")})
        EXPECT_FALSE(ReadPortablePixmap(bytes)) << bytes;
}

TEST(ImageFiles, APictureIsEncodedAsAJpegOfItsSize) {
    const std::optional<std::string> jpeg = EncodeJpeg(*ReadPortablePixmap(Pixmap(16, 8)), 80);
    ASSERT_TRUE(jpeg);
    ASSERT_GT(jpeg->size(), 4u);
    EXPECT_EQ(static_cast<unsigned char>((*jpeg)[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>((*jpeg)[1]), 0xD8) << "the start-of-image marker";
    EXPECT_EQ(static_cast<unsigned char>((*jpeg)[jpeg->size() - 2]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>((*jpeg)[jpeg->size() - 1]), 0xD9) << "the end-of-image marker";
    // The frame header carries the height and width.
    const size_t frame = jpeg->find(std::string("\xFF\xC0", 2));
    ASSERT_NE(frame, std::string::npos);
    // After the two marker bytes come a two-byte length and one precision byte, then height and
    // width, high byte first; offsets 6 and 8 are their low bytes.
    EXPECT_EQ(static_cast<unsigned char>((*jpeg)[frame + 6]), 8);
    EXPECT_EQ(static_cast<unsigned char>((*jpeg)[frame + 8]), 16);
}

TEST(ImageFiles, AMalformedPictureIsNotEncoded) {
    RgbImage image;
    EXPECT_FALSE(EncodeJpeg(image));
    image.width = 2;
    image.height = 2;
    image.pixels.assign(5, 0);
    EXPECT_FALSE(EncodeJpeg(image));
}

}  // namespace
}  // namespace platform
