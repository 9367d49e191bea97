/*
 * Turns an RGB picture into PNG bytes and back, with zlib doing the compression and the checksums.
 * Encoding filters the rows, deflates them and wraps the result in chunks; decoding walks the
 * chunks, joins the picture data, inflates it and undoes each row's filter with the help of the
 * row decoded before it. The file functions add only the disk access and the path in error
 * messages. Decoding accepts more than encoding produces: RGBA, split picture data and five row
 * filters.
 */
#include "app/desktop/Png.h"

#include <zlib.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace desktop {
namespace {

constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// PNG numbers are big-endian: 300 goes out as 00 00 01 2C.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

// Each byte is widened before its shift: as a plain int, a first byte of 0x80 or more would be
// shifted into the sign bit.
uint32_t GetU32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// The length field counts the data alone, without type and checksum, so the empty IEND chunk has
// length 0.
void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    PutU32(out, uint32_t(data.size()));
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The checksum covers the type and the data.
    const uLong crc = crc32(0L, out.data() + typeAt, uInt(4 + data.size()));
    PutU32(out, uint32_t(crc));
}

// The Paeth predictor of the PNG filters.
uint8_t Paeth(int a, int b, int c) {
    // With a = 10, b = 20 and c = 15 the estimate is 15, at distances 5, 5 and 0, so c is chosen.
    // Ties go to a, then b; the format fixes that order.
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return uint8_t(a);
    return pb <= pc ? uint8_t(b) : uint8_t(c);
}

}  // namespace

std::vector<uint8_t> EncodePng(const RgbImage& image) {
    std::vector<uint8_t> out(kSignature.begin(), kSignature.end());
    std::vector<uint8_t> header;
    PutU32(header, uint32_t(image.width));
    PutU32(header, uint32_t(image.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter set, no interlace
    PutChunk(out, "IHDR", header);

    // Each row starts with its filter: "up" (the difference from the row above) compresses a
    // rendered picture's flat areas well and costs one subtraction a byte.
    const size_t stride = size_t(image.width) * 3;
    std::vector<uint8_t> raw;
    raw.reserve((stride + 1) * size_t(image.height));
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* row = image.pixels.data() + size_t(y) * stride;
        // A row 3 pixels wide takes 10 bytes: this filter byte and 9 of colour. The first row has
        // none above it and is stored plain.
        raw.push_back(y == 0 ? 0 : 2);
        // Differences wrap at 256: 5 below 250 is stored as 11, and decoding gets 11 + 250 = 261,
        // which wraps back to 5.
        for (size_t i = 0; i < stride; ++i)
            raw.push_back(y == 0 ? row[i] : uint8_t(row[i] - row[i - stride]));
    }
    // The size goes into compress2 as the buffer's capacity and comes back as the bytes used.
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(size);
    compress2(packed.data(), &size, raw.data(), uLong(raw.size()), 6);
    packed.resize(size);
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", {});
    return out;
}

bool WritePng(const std::filesystem::path& file, const RgbImage& image, std::string& error) {
    const std::vector<uint8_t> data = EncodePng(image);
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    if (!f) {
        error = file.string() + ": cannot write the screenshot";
        return false;
    }
    f.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    // Closing flushes the stream's buffer, so a failed last write shows up in the check below.
    f.close();
    if (!f) {
        error = file.string() + ": writing the screenshot failed";
        return false;
    }
    return true;
}

bool DecodePng(const std::vector<uint8_t>& data, RgbImage& out, std::string& error) {
    if (data.size() < kSignature.size() || !std::equal(kSignature.begin(), kSignature.end(), data.begin())) {
        error = "not a PNG file";
        return false;
    }
    size_t at = kSignature.size();
    int width = 0, height = 0, channels = 0;
    std::vector<uint8_t> packed;
    bool ended = false;
    while (!ended) {
        // A chunk takes at least 12 bytes: length, type and checksum. This also keeps the
        // subtraction below from wrapping, and stops a file that has no IEND.
        if (at + 12 > data.size()) {
            error = "the file ends inside a chunk";
            return false;
        }
        const uint32_t length = GetU32(&data[at]);
        if (length > data.size() - at - 12) {
            error = "a chunk is longer than the file";
            return false;
        }
        const std::string type(reinterpret_cast<const char*>(&data[at + 4]), 4);
        const uint8_t* body = &data[at + 8];
        if (uint32_t(crc32(0L, &data[at + 4], uInt(length + 4))) != GetU32(body + length)) {
            error = "chunk " + type + " has a bad checksum";
            return false;
        }
        if (type == "IHDR") {
            if (length != 13) {
                error = "IHDR has the wrong length";
                return false;
            }
            // A size of 0x80000000 or more turns negative here and is refused with the zero sizes
            // below.
            width = int(GetU32(body));
            height = int(GetU32(body + 4));
            const uint8_t depth = body[8], colour = body[9], interlace = body[12];
            if (depth != 8 || (colour != 2 && colour != 6) || interlace != 0 || width <= 0 || height <= 0 ||
                width > 65536 || height > 65536) {
                error = "only 8-bit RGB or RGBA pictures without interlacing are read";
                return false;
            }
            channels = colour == 2 ? 3 : 4;
        } else if (type == "IDAT") {
            // One zlib stream may be split over several IDAT chunks, so they are joined before
            // inflating.
            packed.insert(packed.end(), body, body + length);
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + length;
    }
    if (channels == 0) {
        error = "no IHDR chunk";
        return false;
    }
    const size_t stride = size_t(width) * size_t(channels);
    std::vector<uint8_t> raw((stride + 1) * size_t(height));
    uLongf rawSize = uLongf(raw.size());
    // Too much data makes uncompress fail; too little leaves rawSize short of the buffer.
    if (uncompress(raw.data(), &rawSize, packed.data(), uLong(packed.size())) != Z_OK ||
        rawSize != raw.size()) {
        error = "the picture data does not inflate to its size";
        return false;
    }
    // The row above the first counts as zeros.
    std::vector<uint8_t> prev(stride, 0), cur(stride);
    out.width = width;
    out.height = height;
    out.pixels.assign(size_t(width) * size_t(height) * 3, 0);
    const size_t bpp = size_t(channels);
    for (int y = 0; y < height; ++y) {
        const uint8_t* line = &raw[size_t(y) * (stride + 1)];
        const uint8_t filter = line[0];
        for (size_t i = 0; i < stride; ++i) {
            // Neighbours are whole pixels apart, so red is predicted from red. They are decoded
            // bytes, which is why the row must be rebuilt from left to right.
            const int a = i >= bpp ? cur[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
            int predicted = 0;
            switch (filter) {
                case 0:
                    predicted = 0;
                    break;
                case 1:
                    predicted = a;
                    break;
                case 2:
                    predicted = b;
                    break;
                case 3:
                    predicted = (a + b) / 2;
                    break;
                case 4:
                    predicted = Paeth(a, b, c);
                    break;
                default:
                    error = "row " + std::to_string(y) + " has an unknown filter";
                    return false;
            }
            cur[i] = uint8_t(line[1 + i] + predicted);
        }
        for (int x = 0; x < width; ++x) {
            std::memcpy(&out.pixels[(size_t(y) * size_t(width) + size_t(x)) * 3], &cur[size_t(x) * bpp], 3);
        }
        // The finished row becomes the one above; the other buffer is fully overwritten by the
        // next row.
        std::swap(prev, cur);
    }
    return true;
}

bool ReadPng(const std::filesystem::path& file, RgbImage& out, std::string& error) {
    std::ifstream f(file, std::ios::binary);
    if (!f) {
        error = file.string() + ": cannot open";
        return false;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (!DecodePng(data, out, error)) {
        error = file.string() + ": " + error;
        return false;
    }
    return true;
}

}  // namespace desktop
