#include "core/picture_header.h"

#include "core/byte_order.h"
#include "core/picture_size.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The file's bytes, fetched from the source a block at a time: a header walk asks for a
// few bytes at a time, often close together.
class Reader {
  public:
    explicit Reader(const ByteSource& source) : source_(source), block_(kLarge) {}

    // Copies size bytes (at most 64) at offset; false when the file does not hold them.
    bool Get(uint64_t offset, uint8_t* out, size_t size) {
        if (offset < start_ || offset - start_ > filled_ || size > filled_ - (offset - start_)) {
            if (!source_.read) return false;
            // A walk that runs on past the block takes a large one; a jump (over a segment's
            // data) a small one, so that the bytes jumped over are not read.
            const bool onward = offset >= start_ && offset - start_ < filled_ + kSmall;
            const size_t want = onward ? kLarge : kSmall;
            start_ = offset;
            filled_ = source_.read(source_.context, offset, block_.data(), want);
            if (filled_ > want) filled_ = 0; // a source that claims more than it was asked
            if (size > filled_) return false;
        }
        std::memcpy(out, block_.data() + (offset - start_), size);
        return true;
    }

    bool Byte(uint64_t offset, uint8_t& out) { return Get(offset, &out, 1); }

  private:
    static constexpr size_t kSmall = 4 * 1024, kLarge = 64 * 1024;
    ByteSource source_;
    std::vector<uint8_t> block_;
    uint64_t start_ = 0;
    size_t filled_ = 0;
};

DeclaredSize Recognised() {
    DeclaredSize d;
    d.recognised = true;
    return d;
}

// Width x height with each side held to 2^31, so that 32-bit sides cannot overflow it.
int64_t Pixels(int64_t width, int64_t height) {
    constexpr int64_t kCap = int64_t{1} << 31;
    return std::min(width, kCap) * std::min(height, kCap);
}

DeclaredSize Known(int64_t width, int64_t height) {
    DeclaredSize d = Recognised();
    d.known = true;
    d.width = width;
    d.height = height < 0 ? -height : height;
    d.decodedPixels = Pixels(d.width, d.height);
    return d;
}

bool IsPng(const uint8_t* p) {
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return std::memcmp(p, kPng, 8) == 0;
}

// The IHDR chunk, which must come first.
DeclaredSize Png(Reader& r, uint64_t at) {
    uint8_t h[24];
    if (!r.Get(at, h, sizeof h) || std::memcmp(h + 12, "IHDR", 4) != 0) return Recognised();
    return Known(Be32(h + 16), Be32(h + 20));
}

// Skips a chain of GIF data sub-blocks (each a length byte and that many bytes, ended by a
// zero length); false when the file ends first.
bool SkipSubBlocks(Reader& r, uint64_t& at) {
    for (uint8_t length = 1; length != 0; at += length)
        if (!r.Byte(at++, length)) return false;
    return true;
}

// The decoder takes every frame into memory at its own size and gives the first frame's
// size as the picture's, whatever the logical screen says.
DeclaredSize Gif(Reader& r) {
    uint8_t screen[13];
    if (!r.Get(0, screen, sizeof screen)) return Recognised();
    uint64_t at = 13;
    if (screen[10] & 0x80) at += 3u << ((screen[10] & 7) + 1); // global colour table
    DeclaredSize first = Recognised();
    int64_t pixels = 0;
    for (uint8_t kind = 0; kind != ';' && r.Byte(at++, kind);) {
        if (kind == '!') { // an extension: its label, then its sub-blocks
            ++at;
            if (!SkipSubBlocks(r, at)) break;
        } else if (kind == ',') { // a frame
            uint8_t d[9];
            if (!r.Get(at, d, sizeof d)) break;
            const int64_t width = Le16(d + 4), height = Le16(d + 6);
            if (!first.known) first = Known(width, height);
            pixels = std::min(pixels + width * height, int64_t{1} << 62); // no overflow
            at += 9 + 1;                                   // the descriptor and the code size
            if (d[8] & 0x80) at += 3u << ((d[8] & 7) + 1); // local colour table
            if (!SkipSubBlocks(r, at)) break;
        } else if (kind != ';') {
            break; // no GIF block: the decoder stops here too
        }
    }
    // A file cut short after its first frame began is decoded as far as it goes.
    first.decodedPixels = pixels;
    return first;
}

DeclaredSize Bmp(Reader& r, uint64_t at) {
    uint8_t h[26];
    if (!r.Get(at, h, 18)) return Recognised();
    const uint32_t header = Le32(h + 14);
    if (header != 12 && header < 40) return Recognised(); // no header the decoder reads
    if (!r.Get(at, h, sizeof h)) return Recognised();
    if (header == 12) return Known(Le16(h + 18), Le16(h + 20));
    return Known(static_cast<int32_t>(Le32(h + 18)), static_cast<int32_t>(Le32(h + 22)));
}

// Segments up to the first start of frame, as the decoder walks them: bytes other than
// 0xFF between segments are skipped, as are fill bytes and 0xFF 0x00.
DeclaredSize Jpeg(Reader& r) {
    uint64_t at = 2;
    for (;;) {
        uint8_t b = 0;
        do {
            if (!r.Byte(at++, b)) return Recognised();
        } while (b != 0xFF);
        do {
            if (!r.Byte(at++, b)) return Recognised();
        } while (b == 0xFF);
        const uint8_t marker = b; // at is now just past the marker
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA) return Recognised();
        uint8_t s[7];
        if (!r.Get(at, s, 2)) return Recognised();
        const uint32_t length = Be16(s);
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (!r.Get(at, s, sizeof s)) return Recognised();
            return Known(Be16(s + 5), Be16(s + 3));
        }
        at += length < 2 ? 2 : length; // a length below 2 skips only itself
    }
}

// The first directory's first image width (256) and image length (257) entries; the
// decoder takes any integer type holding one non-negative 32-bit value.
DeclaredSize Tiff(Reader& r, bool little) {
    auto u16 = [little](const uint8_t* p) { return little ? Le16(p) : Be16(p); };
    auto u32 = [little](const uint8_t* p) { return little ? Le32(p) : Be32(p); };
    uint8_t h[12];
    if (!r.Get(0, h, 8)) return Recognised();
    const uint64_t directory = u32(h + 4);
    if (!r.Get(directory, h, 2)) return Recognised();
    const uint32_t entries = u16(h);
    int64_t width = -1, height = -1;
    for (uint32_t e = 0; e < entries && (width < 0 || height < 0); ++e) {
        if (!r.Get(directory + 2 + uint64_t{e} * 12, h, sizeof h)) return Recognised();
        const uint32_t tag = u16(h), type = u16(h + 2), count = u32(h + 4);
        if (tag != 256 && tag != 257) continue;
        if ((tag == 256 ? width : height) >= 0) continue; // only the first counts
        if (count != 1) return Recognised();
        int64_t value;
        uint8_t wide[8];
        switch (type) {
        case 1: value = h[8]; break;                             // BYTE
        case 6: value = static_cast<int8_t>(h[8]); break;        // SBYTE
        case 3: value = u16(h + 8); break;                       // SHORT
        case 8: value = static_cast<int16_t>(u16(h + 8)); break; // SSHORT
        case 4:                                                  // LONG
        case 13: value = u32(h + 8); break;                      // IFD
        case 9: value = static_cast<int32_t>(u32(h + 8)); break; // SLONG
        case 16:                                                 // LONG8
        case 17:                                                 // SLONG8
        case 18: {                                               // IFD8, all stored elsewhere
            if (!r.Get(u32(h + 8), wide, sizeof wide)) return Recognised();
            const uint64_t v = little ? Le64(wide) : Be64(wide);
            if (v > UINT32_MAX) return Recognised();
            value = static_cast<int64_t>(v);
            break;
        }
        default: return Recognised();
        }
        if (value < 0 || value > UINT32_MAX) return Recognised();
        (tag == 256 ? width : height) = value;
    }
    if (width < 0 || height < 0) return Recognised();
    return Known(width, height);
}

// The first picture of the icon directory, at the size its own header gives: a PNG, or a
// bitmap whose info header counts the mask's rows in its height.
DeclaredSize Ico(Reader& r) {
    uint8_t h[16];
    if (!r.Get(0, h, 6) || Le16(h + 4) == 0 || !r.Get(6, h, sizeof h)) return Recognised();
    const uint64_t at = Le32(h + 12);
    if (!r.Get(at, h, 12)) return Recognised();
    if (IsPng(h)) return Png(r, at);
    if (Le32(h) < 40 || Le32(h) > 124) return Recognised(); // no bitmap info header
    return Known(static_cast<int32_t>(Le32(h + 4)), static_cast<int32_t>(Le32(h + 8)) / 2);
}

} // namespace

DeclaredSize ReadDeclaredSize(const ByteSource& source) {
    Reader r(source);
    uint8_t s[8] = {};
    if (!r.Get(0, s, 4)) return {};
    if (s[0] == 0xFF && s[1] == 0xD8) return Jpeg(r);
    if (s[0] == 'B' && s[1] == 'M') return Bmp(r, 0);
    if (std::memcmp(s, "II*\0", 4) == 0) return Tiff(r, true);
    if (std::memcmp(s, "MM\0*", 4) == 0) return Tiff(r, false);
    if (std::memcmp(s, "\0\0\1\0", 4) == 0) return Ico(r);
    if (!r.Get(0, s, 8)) return {};
    if (IsPng(s)) return Png(r, 0);
    if (std::memcmp(s, "GIF87a", 6) == 0 || std::memcmp(s, "GIF89a", 6) == 0) return Gif(r);
    return {};
}

bool HeaderAllowsDecoding(const DeclaredSize& d) {
    if (!d.recognised) return true;
    return d.known && PictureSizeAcceptable(d.width, d.height) &&
           d.decodedPixels <= kMaxPicturePixels;
}
