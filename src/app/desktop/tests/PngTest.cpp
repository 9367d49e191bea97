#include <gtest/gtest.h>

#include <filesystem>

#include "app/desktop/Png.h"

namespace desktop {
namespace {

RgbImage Pattern(int w, int h) {
    RgbImage image{w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 3)};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &image.pixels[(size_t(y) * size_t(w) + size_t(x)) * 3];
            p[0] = uint8_t(x * 7 + y);
            p[1] = uint8_t(y * 13);
            p[2] = uint8_t((x ^ y) * 5);
        }
    }
    return image;
}

TEST(Png, RoundTripsThroughAFile) {
    const RgbImage image = Pattern(37, 19);  // odd sizes: no row padding assumed
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "brambleo-desktop-png-test.png";
    std::string error;
    ASSERT_TRUE(WritePng(file, image, error)) << error;
    RgbImage back;
    ASSERT_TRUE(ReadPng(file, back, error)) << error;
    EXPECT_EQ(back.width, 37);
    EXPECT_EQ(back.height, 19);
    EXPECT_EQ(back.pixels, image.pixels);
    std::filesystem::remove(file);
}

TEST(Png, HeaderFollowsTheFormat) {
    const std::vector<uint8_t> data = EncodePng(Pattern(300, 2));
    ASSERT_GT(data.size(), 33u);
    // Signature, then IHDR with width 300 (0x12C), height 2, 8 bits, colour type 2 (RGB).
    const uint8_t head[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I',
                            'H',  'D', 'R', 0,   0,    1,    0x2c, 0,    0, 0, 2, 8,  2};
    for (size_t i = 0; i < sizeof head; ++i) EXPECT_EQ(data[i], head[i]) << i;
    // The file ends with an empty IEND chunk and its fixed checksum.
    const uint8_t tail[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
    for (size_t i = 0; i < sizeof tail; ++i) EXPECT_EQ(data[data.size() - sizeof tail + i], tail[i]) << i;
}

TEST(Png, DamageIsReported) {
    const std::vector<uint8_t> good = EncodePng(Pattern(8, 8));
    struct Case {
        size_t at;  // byte to change; past the end means "cut the file here"
        bool cut;
        const char* mentions;
    };
    const Case cases[] = {
        {0, false, "not a PNG"},             // signature
        {20, false, "bad checksum"},         // inside IHDR
        {40, false, "bad checksum"},         // inside IDAT
        {14, true, "ends inside"},           // cut short inside the first chunk
        {30, true, "longer than the file"},  // cut short inside IHDR's data
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        if (c.cut)
            bad.resize(c.at);
        else
            bad[c.at] ^= 0x55;
        RgbImage out;
        std::string error;
        EXPECT_FALSE(DecodePng(bad, out, error)) << c.at;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace desktop
