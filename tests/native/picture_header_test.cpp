#include "core/picture_header.h"
#include "tests/native/declared_size.h"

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

struct Frame {
    uint32_t x, y, w, h;
};

// A GIF with a global colour table and the given frames (each with one data sub-block, as
// the header reader does not look into the codes), ended by its trailer.
Bytes Gif(uint32_t w, uint32_t h, std::vector<Frame> frames = {}, bool trailer = true) {
    Bytes b;
    Text(b, "GIF89a");
    Le16(b, w);
    Le16(b, h);
    b.insert(b.end(), {0x80, 0, 0}); // a global table of two colours
    b.insert(b.end(), 6, 0x33);
    b.insert(b.end(), {'!', 0xF9, 4, 0, 0, 0, 0, 0}); // a graphic control extension
    for (const Frame& f : frames) {
        b.push_back(',');
        Le16(b, f.x);
        Le16(b, f.y);
        Le16(b, f.w);
        Le16(b, f.h);
        b.push_back(0x81); // a local table of four colours
        b.insert(b.end(), 12, 0x44);
        b.insert(b.end(), {2, 3, 0x84, 0x1D, 0x05, 0});
    }
    if (trailer) b.push_back(';');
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

struct Entry {
    uint16_t tag, type;
    uint32_t count;
    uint64_t value;
};

// A TIFF whose first directory lies after some image bytes, holding the given entries in
// the given order; values of 8-byte types follow the directory.
Bytes Tiff(bool little, std::vector<Entry> entries) {
    auto u16 = [&](Bytes& b, uint32_t v) { little ? Le16(b, v) : Be16(b, v); };
    auto u32 = [&](Bytes& b, uint32_t v) { little ? Le32(b, v) : Be32(b, v); };
    Bytes b;
    Text(b, little ? "II" : "MM");
    u16(b, 42);
    u32(b, 8 + 100);
    b.insert(b.end(), 100, 0x5A); // strip data before the directory
    u16(b, static_cast<uint32_t>(entries.size()));
    Bytes after;
    const uint32_t afterAt = static_cast<uint32_t>(b.size() + entries.size() * 12 + 4);
    for (const Entry& e : entries) {
        u16(b, e.tag);
        u16(b, e.type);
        u32(b, e.count);
        if (e.type >= 16) { // LONG8, SLONG8, IFD8: stored after the directory
            u32(b, afterAt + static_cast<uint32_t>(after.size()));
            u32(after,
                little ? static_cast<uint32_t>(e.value) : static_cast<uint32_t>(e.value >> 32));
            u32(after,
                little ? static_cast<uint32_t>(e.value >> 32) : static_cast<uint32_t>(e.value));
        } else if (e.type == 1 || e.type == 6) {
            b.insert(b.end(), {static_cast<uint8_t>(e.value), 0, 0, 0});
        } else if (e.type == 3 || e.type == 8) {
            u16(b, static_cast<uint32_t>(e.value));
            u16(b, 0);
        } else {
            u32(b, static_cast<uint32_t>(e.value));
        }
    }
    u32(b, 0);
    b.insert(b.end(), after.begin(), after.end());
    return b;
}

// Width and length of one integer type among other tags.
Bytes Tiff(bool little, uint32_t w, uint32_t h, uint16_t type) {
    return Tiff(little, {{254, 4, 1, 0}, {256, type, 1, w}, {257, type, 1, h}, {258, 3, 1, 8}});
}

// An icon's picture: a bitmap info header counts the mask's rows in its height.
Bytes IconBitmap(uint32_t w, uint32_t h) {
    Bytes b;
    Le32(b, 40);
    Le32(b, w);
    Le32(b, 2 * h);
    Le16(b, 1);
    Le16(b, 32);
    b.insert(b.end(), 24, 0);
    return b;
}

// An icon directory whose entries all claim 16 x 16, followed by the pictures.
Bytes Ico(const std::vector<Bytes>& pictures) {
    Bytes b;
    Le16(b, 0);
    Le16(b, 1);
    Le16(b, static_cast<uint32_t>(pictures.size()));
    uint32_t at = static_cast<uint32_t>(6 + 16 * pictures.size());
    for (const Bytes& p : pictures) {
        b.insert(b.end(), {16, 16, 0, 0, 1, 0, 32, 0});
        Le32(b, static_cast<uint32_t>(p.size()));
        Le32(b, at);
        at += static_cast<uint32_t>(p.size());
    }
    for (const Bytes& p : pictures) b.insert(b.end(), p.begin(), p.end());
    return b;
}

// Bytes inserted ahead of the given offset.
Bytes Insert(Bytes b, size_t at, const Bytes& extra) {
    b.insert(b.begin() + static_cast<long>(at), extra.begin(), extra.end());
    return b;
}

// Where a JPEG's start of frame begins.
size_t FrameAt(const Bytes& jpeg) {
    for (size_t i = jpeg.size() - 2; i > 0; --i)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] & 0xF0) == 0xC0 && jpeg[i + 1] != 0xC4) return i;
    return 0;
}

// A file served through a byte source that fails past a given offset, as a file cut short
// (or failing to read) there would.
struct CutFile {
    const Bytes* bytes;
    size_t end;
    size_t fetched = 0; // bytes handed out, over every call
};

size_t ReadCut(void* context, uint64_t offset, uint8_t* out, size_t size) {
    CutFile& f = *static_cast<CutFile*>(context);
    const size_t end = std::min(f.end, f.bytes->size());
    if (offset >= end) return 0;
    const size_t n = std::min<size_t>(size, end - static_cast<size_t>(offset));
    std::copy_n(f.bytes->begin() + static_cast<long>(offset), n, out);
    f.fetched += n;
    return n;
}

DeclaredSize ReadCutAt(const Bytes& bytes, size_t end, size_t* fetched = nullptr) {
    CutFile f{&bytes, end};
    const DeclaredSize d = ReadDeclaredSize(ByteSource{ReadCut, &f});
    if (fetched) *fetched = f.fetched;
    return d;
}

struct Case {
    const char* name;
    Bytes bytes;
    int64_t width, height;
    int64_t decodedPixels = 0; // 0: width x height
};

// The sizes the picture decoder gives these files (each checked against it).
TEST(PictureHeader, ReadsTheSizeTheDecoderUses) {
    const Bytes jpeg = Jpeg(640, 480);
    const size_t frame = FrameAt(jpeg);
    const Case cases[] = {
        {"PNG", Png(37, 9), 37, 9},
        {"PNG too large", Png(16384, 8193), 16384, 8193},
        {"JPEG baseline", jpeg, 640, 480},
        {"JPEG progressive after a long segment", Jpeg(16384, 8193, 0xC2, 5000), 16384, 8193},
        {"JPEG, a stray byte before the frame", Insert(jpeg, frame, {0x00}), 640, 480},
        {"JPEG, stray bytes before the frame", Insert(jpeg, frame, {0xAB, 0xCD}), 640, 480},
        {"JPEG, 0xFF 0x00 before the frame", Insert(jpeg, frame, {0xFF, 0x00}), 640, 480},
        {"JPEG, stray bytes after the start", Insert(jpeg, 2, {0x00, 0x17}), 640, 480},
        {"JPEG, a segment length below 2", Insert(jpeg, frame, {0xFF, 0xFE, 0x00, 0x00}), 640, 480},
        {"GIF", Gif(300, 200, {{0, 0, 300, 200}}), 300, 200},
        {"GIF at its largest", Gif(65535, 65535, {{0, 0, 65535, 65535}}), 65535, 65535},
        {"GIF frame larger than its screen", Gif(10, 10, {{0, 0, 20000, 9000}}), 20000, 9000},
        {"GIF frame smaller than its screen", Gif(500, 400, {{5, 5, 10, 20}}), 10, 20},
        {"GIF frames: the first one's size, all decoded",
         Gif(10, 10, {{0, 0, 10, 10}, {0, 0, 300, 150}}), 10, 10, 100 + 45000},
        {"GIF without its trailer", Gif(30, 20, {{0, 0, 30, 20}}, false), 30, 20},
        {"BMP", Bmp(81, 40), 81, 40},
        {"BMP top-down", Bmp(81, -40), 81, 40},
        {"BMP OS/2 header", Bmp(81, 40, 64), 81, 40},
        {"BMP version 5 header", Bmp(32768, 1, 124), 32768, 1},
        {"BMP core header", Bmp(500, 7, 12), 500, 7},
        {"TIFF little-endian, SHORT", Tiff(true, 1200, 800, 3), 1200, 800},
        {"TIFF big-endian, LONG", Tiff(false, 40000, 3, 4), 40000, 3},
        {"TIFF big-endian, SHORT", Tiff(false, 17, 65535, 3), 17, 65535},
        {"TIFF SLONG", Tiff(true, 30000, 20000, 9), 30000, 20000},
        {"TIFF big-endian SLONG", Tiff(false, 30000, 20000, 9), 30000, 20000},
        {"TIFF SSHORT", Tiff(true, 30000, 20000, 8), 30000, 20000},
        {"TIFF BYTE", Tiff(false, 200, 100, 1), 200, 100},
        {"TIFF LONG8", Tiff(true, 70000, 3, 16), 70000, 3},
        {"TIFF big-endian SLONG8", Tiff(false, 70000, 3, 17), 70000, 3},
        {"TIFF size tags twice: the first counts",
         Tiff(true, {{256, 3, 1, 100}, {257, 3, 1, 50}, {256, 4, 1, 30000}, {257, 4, 1, 30000}}),
         100, 50},
        {"TIFF size tags twice, unsorted",
         Tiff(false, {{257, 4, 1, 40000}, {256, 3, 1, 7}, {257, 3, 1, 9}, {256, 3, 1, 8}}), 7,
         40000},
        {"ICO holding a PNG", Ico({Png(20000, 10000)}), 20000, 10000},
        {"ICO holding a bitmap", Ico({IconBitmap(100, 80)}), 100, 80},
        {"ICO: the first picture counts", Ico({IconBitmap(16, 16), Png(64, 48)}), 16, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DeclaredSize d = ReadDeclaredSize(c.bytes.data(), c.bytes.size());
        EXPECT_TRUE(d.recognised);
        EXPECT_TRUE(d.known);
        EXPECT_EQ(d.width, c.width);
        EXPECT_EQ(d.height, c.height);
        EXPECT_EQ(d.decodedPixels, c.decodedPixels ? c.decodedPixels : c.width * c.height);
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
            // The same through a source that stops there.
            const DeclaredSize read = ReadCutAt(c.bytes, cut);
            EXPECT_EQ(read.known, part.known) << cut;
            EXPECT_EQ(read.width, part.width) << cut;
        }
    }
}

TEST(PictureHeader, UnknownOrDamagedHeadersGiveNoSize) {
    Bytes noIhdr = Png(1, 1);
    noIhdr[12] = 'X';
    Bytes jpegScanFirst = {0xFF, 0xD8, 0xFF, 0xDA, 0, 8, 1, 2, 3, 4, 5, 6};
    Bytes jpegLengthPastEnd = {0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0xF0, 0, 0, 0, 0, 0xFF, 0xC0};
    Bytes jpegStartTwice = {0xFF, 0xD8, 0xFF, 0xD8, 0xFF, 0xC0, 0, 17, 8, 0, 1, 0, 1};
    Bytes tiffDirectoryPastEnd = Tiff(true, 5, 5, 3);
    tiffDirectoryPastEnd[4] = 0xF0;
    Bytes tiffNoLength = Tiff(false, 5, 5, 3);
    tiffNoLength[tiffNoLength.size() - 28 + 1] = 0x99; // tag 257 becomes another
    Bytes bmpOddHeader = Bmp(3, 3);
    bmpOddHeader[14] = 20;
    const std::pair<const char*, Bytes> cases[] = {
        {"PNG without IHDR", noIhdr},
        {"JPEG scan before a frame", jpegScanFirst},
        {"JPEG segment past the end", jpegLengthPastEnd},
        {"JPEG started twice", jpegStartTwice},
        {"GIF without a frame", Gif(30, 20)},
        {"TIFF directory past the end", tiffDirectoryPastEnd},
        {"TIFF without image length", tiffNoLength},
        {"TIFF width of two values", Tiff(true, {{256, 3, 2, 5}, {257, 3, 1, 5}})},
        {"TIFF negative SLONG width", Tiff(true, {{256, 9, 1, 0xFFFFFFF0}, {257, 3, 1, 5}})},
        {"TIFF LONG8 width past 32 bits", Tiff(true, {{256, 16, 1, 1ull << 32}, {257, 3, 1, 5}})},
        {"TIFF width of a RATIONAL", Tiff(true, {{256, 5, 1, 5}, {257, 3, 1, 5}})},
        {"ICO without pictures", Ico({})},
        {"ICO whose picture is no bitmap", Ico({Bytes(40, 7)})},
        {"BMP with an unknown header", bmpOddHeader},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const DeclaredSize d = ReadDeclaredSize(bytes.data(), bytes.size());
        EXPECT_TRUE(d.recognised);
        EXPECT_FALSE(d.known);
        EXPECT_FALSE(HeaderAllowsDecoding(d));
    }
    for (const Bytes& other :
         {Bytes{}, Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'},
          Bytes{'G', 'I', 'F', '8', '9', 'b', 0, 0, 0, 0}}) {
        const DeclaredSize d = ReadDeclaredSize(other.data(), other.size());
        EXPECT_FALSE(d.recognised);
        EXPECT_TRUE(HeaderAllowsDecoding(d)); // the decoder has the last word
    }
    EXPECT_FALSE(ReadDeclaredSize(nullptr, 100).recognised);
}

TEST(PictureHeader, AllowsDecodingOnlySizesTheProgramHandles) {
    const std::pair<Bytes, bool> cases[] = {
        {Png(37, 9), true},
        {Png(16384, 8192), true},
        {Png(16384, 8193), false},
        {Png(0, 9), false},
        {Jpeg(32768, 2), false},
        {Gif(10, 10, {{0, 0, 30000, 8000}}), false},
        // Every frame is decoded: ten frames of 4096 x 4096 hold more than one picture may.
        {Gif(4096, 4096, std::vector<Frame>(8, Frame{0, 0, 4096, 4096})), true},
        {Gif(4096, 4096, std::vector<Frame>(9, Frame{0, 0, 4096, 4096})), false},
        {Tiff(true, 40000, 3, 9), false},
        {Ico({Png(30000, 30000)}), false},
    };
    for (const auto& [bytes, allowed] : cases) {
        const DeclaredSize d = ReadDeclaredSize(bytes.data(), bytes.size());
        EXPECT_EQ(HeaderAllowsDecoding(d), allowed) << d.width << " x " << d.height;
    }
}

// The file is read in pieces, never whole: the data of segments ahead of the frame is
// jumped over, not read.
TEST(PictureHeader, ReadsOnlyTheBytesItNeeds) {
    Bytes segments;
    for (int i = 0; i < 100; ++i) {
        segments.insert(segments.end(), {0xFF, 0xE2, 0xFF, 0xF0});
        segments.insert(segments.end(), 0xFFF0 - 2, 0xAB);
    }
    const Bytes jpeg = Insert(Jpeg(640, 480), 2, segments);
    size_t fetched = 0;
    const DeclaredSize d = ReadCutAt(jpeg, jpeg.size(), &fetched);
    EXPECT_TRUE(d.known);
    EXPECT_EQ(d.width, 640);
    EXPECT_LT(fetched, jpeg.size() / 10);
}

// A long chain of segments cut short at any point (another program shortening the file
// while it is read) gives no size and reads nothing beyond what the source gave.
TEST(PictureHeader, AChainOfSegmentsCutShortGivesNoSize) {
    Bytes chain = {0xFF, 0xD8};
    for (int i = 0; i < 2000; ++i) chain.insert(chain.end(), {0xFF, 0xE1, 0x00, 0x03, 0x55});
    const Bytes jpeg = Insert(Jpeg(40000, 40000), 2, Bytes(chain.begin() + 2, chain.end()));
    for (size_t cut = 4; cut < FrameAt(jpeg) + 9; cut += 7) {
        const DeclaredSize d = ReadCutAt(jpeg, cut);
        EXPECT_FALSE(d.known) << cut;
        EXPECT_FALSE(HeaderAllowsDecoding(d)) << cut;
    }
    EXPECT_EQ(ReadCutAt(jpeg, jpeg.size()).width, 40000);
}

} // namespace
