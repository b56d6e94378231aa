#include "core/picture_header.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void Be16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}
void Be32(Bytes& b, uint32_t v) {
    Be16(b, v >> 16);
    Be16(b, v & 0xFFFF);
}
void Le16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Le32(Bytes& b, uint32_t v) {
    Le16(b, v & 0xFFFF);
    Le16(b, v >> 16);
}
void Text(Bytes& b, const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
}

// The start of each format, written here from its definition.
Bytes Png(uint32_t w, uint32_t h) {
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Be32(b, 13);
    Text(b, "IHDR");
    Be32(b, w);
    Be32(b, h);
    b.insert(b.end(), {8, 2, 0, 0, 0, 0, 0, 0, 0}); // depth, colour type..., a CRC
    return b;
}

Bytes Jpeg(uint32_t w, uint32_t h, uint8_t frame = 0xC0, size_t exif = 0) {
    Bytes b = {0xFF, 0xD8, 0xFF, 0xE0};
    Be16(b, 16);
    Text(b, "JFIF");
    b.insert(b.end(), {0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
    if (exif) { // a large application segment ahead of the frame
        b.insert(b.end(), {0xFF, 0xE1});
        Be16(b, static_cast<uint32_t>(exif + 2));
        b.insert(b.end(), exif, 0xAB);
    }
    b.insert(b.end(), {0xFF, 0xFF, 0xFF, 0xC4}); // fill bytes, then a Huffman table
    Be16(b, 5);
    b.insert(b.end(), {0, 1, 2});
    b.insert(b.end(), {0xFF, frame});
    Be16(b, 17);
    b.push_back(8);
    Be16(b, h);
    Be16(b, w);
    b.insert(b.end(), {3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1});
    return b;
}

Bytes Gif(uint32_t w, uint32_t h) {
    Bytes b;
    Text(b, "GIF89a");
    Le16(b, w);
    Le16(b, h);
    b.insert(b.end(), {0, 0, 0});
    return b;
}

Bytes Bmp(int32_t w, int32_t h, uint32_t header = 40) {
    Bytes b = {'B', 'M'};
    Le32(b, 0);
    Le32(b, 0);
    Le32(b, 14 + header);
    Le32(b, header);
    if (header == 12) {
        Le16(b, static_cast<uint32_t>(w));
        Le16(b, static_cast<uint32_t>(h));
        Le16(b, 1);
        Le16(b, 24);
    } else {
        Le32(b, static_cast<uint32_t>(w));
        Le32(b, static_cast<uint32_t>(h));
        Le16(b, 1);
        Le16(b, 24);
        b.insert(b.end(), header - 16, 0);
    }
    return b;
}

// A TIFF whose first directory lies after some image bytes, with width and length as SHORT
// or LONG values among other tags.
Bytes Tiff(bool little, uint32_t w, uint32_t h, uint16_t type) {
    auto u16 = [&](Bytes& b, uint32_t v) { little ? Le16(b, v) : Be16(b, v); };
    auto u32 = [&](Bytes& b, uint32_t v) { little ? Le32(b, v) : Be32(b, v); };
    Bytes b;
    Text(b, little ? "II" : "MM");
    u16(b, 42);
    u32(b, 8 + 100);
    b.insert(b.end(), 100, 0x5A); // strip data before the directory
    u16(b, 3);
    const uint32_t entries[3][2] = {{254, 0}, {256, w}, {257, h}};
    for (const auto& e : entries) {
        u16(b, e[0]);
        u16(b, e[0] == 254 ? 4 : type);
        u32(b, 1);
        if (e[0] != 254 && type == 3) {
            u16(b, e[1]);
            u16(b, 0);
        } else {
            u32(b, e[1]);
        }
    }
    u32(b, 0);
    return b;
}

struct Case {
    const char* name;
    Bytes bytes;
    int64_t width, height;
};

TEST(PictureHeader, ReadsTheDeclaredSizeOfEachFormat) {
    const Case cases[] = {
        {"PNG", Png(37, 9), 37, 9},
        {"PNG too large", Png(16384, 8193), 16384, 8193},
        {"JPEG baseline", Jpeg(640, 480), 640, 480},
        {"JPEG progressive after a long segment", Jpeg(16384, 8193, 0xC2, 5000), 16384, 8193},
        {"GIF", Gif(300, 200), 300, 200},
        {"GIF at its largest", Gif(65535, 65535), 65535, 65535},
        {"BMP", Bmp(81, 40), 81, 40},
        {"BMP top-down", Bmp(81, -40), 81, 40},
        {"BMP version 5 header", Bmp(32768, 1, 124), 32768, 1},
        {"BMP core header", Bmp(500, 7, 12), 500, 7},
        {"TIFF little-endian, SHORT", Tiff(true, 1200, 800, 3), 1200, 800},
        {"TIFF big-endian, LONG", Tiff(false, 40000, 3, 4), 40000, 3},
        {"TIFF big-endian, SHORT", Tiff(false, 17, 65535, 3), 17, 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DeclaredSize d = ReadDeclaredSize(c.bytes.data(), c.bytes.size());
        EXPECT_TRUE(d.known);
        EXPECT_EQ(d.width, c.width);
        EXPECT_EQ(d.height, c.height);
        // Cut anywhere before the size's last byte, the size is not known (and nothing is
        // read past the end: the sanitizer watches an exact copy).
        for (size_t cut = 0; cut < c.bytes.size(); ++cut) {
            const Bytes head(c.bytes.begin(), c.bytes.begin() + static_cast<long>(cut));
            const std::unique_ptr<uint8_t[]> exact(new uint8_t[cut + 1]);
            std::copy(head.begin(), head.end(), exact.get());
            const DeclaredSize part = ReadDeclaredSize(exact.get(), cut);
            if (part.known) {
                EXPECT_EQ(part.width, c.width) << cut;
                EXPECT_EQ(part.height, c.height) << cut;
            }
        }
    }
}

TEST(PictureHeader, UnknownOrDamagedHeadersGiveNoSize) {
    Bytes noIhdr = Png(1, 1);
    noIhdr[12] = 'X';
    Bytes jpegScanFirst = {0xFF, 0xD8, 0xFF, 0xDA, 0, 8, 1, 2, 3, 4, 5, 6};
    Bytes jpegShortLength = {0xFF, 0xD8, 0xFF, 0xE0, 0, 1, 0, 0, 0, 0};
    Bytes jpegLengthPastEnd = {0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0xF0, 0, 0, 0, 0, 0xFF, 0xC0};
    Bytes tiffDirectoryPastEnd = Tiff(true, 5, 5, 3);
    tiffDirectoryPastEnd[4] = 0xF0;
    Bytes tiffNoLength = Tiff(false, 5, 5, 3);
    tiffNoLength[tiffNoLength.size() - 16 + 1] = 0x99; // tag 257 becomes another
    Bytes bmpOddHeader = Bmp(3, 3);
    bmpOddHeader[14] = 20;
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"PNG without IHDR", noIhdr},
        {"JPEG scan before a frame", jpegScanFirst},
        {"JPEG segment length below 2", jpegShortLength},
        {"JPEG segment past the end", jpegLengthPastEnd},
        {"TIFF directory past the end", tiffDirectoryPastEnd},
        {"TIFF without image length", tiffNoLength},
        {"BMP with an unknown header", bmpOddHeader},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ReadDeclaredSize(bytes.data(), bytes.size()).known);
    }
    EXPECT_FALSE(ReadDeclaredSize(nullptr, 100).known);
}

} // namespace
