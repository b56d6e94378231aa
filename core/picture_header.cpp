#include "core/picture_header.h"

#include <cstring>

namespace {

uint32_t Be16(const uint8_t* p) {
    return uint32_t{p[0]} << 8 | p[1];
}
uint32_t Be32(const uint8_t* p) {
    return Be16(p) << 16 | Be16(p + 2);
}
uint32_t Le16(const uint8_t* p) {
    return uint32_t{p[1]} << 8 | p[0];
}
uint32_t Le32(const uint8_t* p) {
    return Le16(p + 2) << 16 | Le16(p);
}

DeclaredSize Known(int64_t width, int64_t height) {
    DeclaredSize d;
    d.known = true;
    d.width = width;
    d.height = height < 0 ? -height : height;
    return d;
}

DeclaredSize Png(const uint8_t* p, size_t size) {
    if (size < 24 || std::memcmp(p + 12, "IHDR", 4) != 0) return {};
    return Known(Be32(p + 16), Be32(p + 20));
}

DeclaredSize Gif(const uint8_t* p, size_t size) {
    if (size < 10) return {};
    return Known(Le16(p + 6), Le16(p + 8));
}

DeclaredSize Bmp(const uint8_t* p, size_t size) {
    if (size < 18) return {};
    const uint32_t header = Le32(p + 14);
    if (header == 12 && size >= 26) return Known(Le16(p + 18), Le16(p + 20));
    if (header < 40 || size < 26) return {};
    return Known(static_cast<int32_t>(Le32(p + 18)), static_cast<int32_t>(Le32(p + 22)));
}

// Markers up to the first start of frame; each segment's length is checked against the
// bytes before it is skipped.
DeclaredSize Jpeg(const uint8_t* p, size_t size) {
    size_t i = 2;
    while (i + 4 <= size) {
        if (p[i] != 0xFF) return {};
        const uint8_t marker = p[i + 1];
        if (marker == 0xFF) { // fill byte
            ++i;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // no length
            i += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return {}; // end, or scan data before a frame
        const size_t length = Be16(p + i + 2);
        if (length < 2) return {};
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 7 || i + 9 > size) return {};
            return Known(Be16(p + i + 7), Be16(p + i + 5));
        }
        i += 2 + length;
    }
    return {};
}

DeclaredSize Tiff(const uint8_t* p, size_t size) {
    const bool little = p[0] == 'I';
    auto u16 = [&](size_t at) { return little ? Le16(p + at) : Be16(p + at); };
    auto u32 = [&](size_t at) { return little ? Le32(p + at) : Be32(p + at); };
    if (size < 8) return {};
    const uint64_t directory = u32(4);
    if (directory + 2 > size) return {};
    const uint32_t entries = u16(static_cast<size_t>(directory));
    if (directory + 2 + uint64_t{entries} * 12 > size) return {};
    int64_t width = -1, height = -1;
    for (uint32_t e = 0; e < entries; ++e) {
        const size_t at = static_cast<size_t>(directory) + 2 + size_t{e} * 12;
        const uint32_t tag = u16(at), type = u16(at + 2), count = u32(at + 4);
        if ((tag != 256 && tag != 257) || count != 1) continue;
        int64_t value;
        if (type == 3) // SHORT, in the first two bytes of the value field
            value = u16(at + 8);
        else if (type == 4) // LONG
            value = u32(at + 8);
        else
            continue;
        (tag == 256 ? width : height) = value;
    }
    if (width < 0 || height < 0) return {};
    return Known(width, height);
}

} // namespace

DeclaredSize ReadDeclaredSize(const uint8_t* data, size_t size) {
    if (!data || size < 4) return {};
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 8 && std::memcmp(data, kPng, 8) == 0) return Png(data, size);
    if (data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return Jpeg(data, size);
    if (size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0))
        return Gif(data, size);
    if (data[0] == 'B' && data[1] == 'M') return Bmp(data, size);
    if (std::memcmp(data, "II*\0", 4) == 0 || std::memcmp(data, "MM\0*", 4) == 0)
        return Tiff(data, size);
    return {};
}
