#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace desktop {

/// An 8-bit RGB picture, rows from the top.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width × height × 3

    const uint8_t* at(int x, int y) const { return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
};

/// The picture as a PNG file (8-bit RGB, not interlaced, zlib-compressed). False with `error`
/// when the file cannot be written.
bool WritePng(const std::filesystem::path& file, const RgbImage& image, std::string& error);
std::vector<uint8_t> EncodePng(const RgbImage& image);

/// Reads back an 8-bit RGB or RGBA PNG that is not interlaced (alpha is dropped). False with
/// `error` naming what is wrong.
bool ReadPng(const std::filesystem::path& file, RgbImage& out, std::string& error);
bool DecodePng(const std::vector<uint8_t>& data, RgbImage& out, std::string& error);

}  // namespace desktop
