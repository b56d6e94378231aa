/*
 * Builds device-independent bitmap blocks byte by byte and checks how CheckDib judges them. Block
 * writes the headers of 40 bytes and more from a Header, CoreBlock the 12-byte kind, and both
 * leave masks, colour table and rows zero, because these tests are about sizes and offsets, not
 * colours. Accepted cases get a block of exactly the needed length, compare the returned DibLayout
 * with values worked out by hand, and are then offered again one byte shorter, which must fail.
 * Refused cases check the return value alone.
 */
#include "core/dib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// The members stand in the order in which the case tables fill them, not in file order: sizeImage
// comes last because the run-length cases are the ones that set it, and a case that stops earlier
// leaves it 0.
struct Header {
    uint32_t size = 40;
    int32_t width = 4;
    int32_t height = 2;
    uint16_t planes = 1;
    uint16_t bits = 32;
    uint32_t compression = 0;
    uint32_t colorsUsed = 0;
    uint32_t sizeImage = 0;
};

// Writes the lowest byte first, the byte order of the header fields.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A block of the header's size followed by extra bytes (masks, table and rows), all zero
// apart from the header fields; a negative extra cuts the header itself short.
std::vector<uint8_t> Block(const Header& h, int64_t extra) {
    // Room for at least 40 bytes, whatever the case asks for, so that the field writes below,
    // which reach byte 35, stay inside the buffer; the cut to the real length comes last. A
    // 124-byte header with extra -4 gets 128 bytes here and ends with 120.
    std::vector<uint8_t> b(static_cast<size_t>(std::max<int64_t>(h.size, 40) + std::abs(extra)), 0);
    Put32(b, 0, h.size);
    Put32(b, 4, static_cast<uint32_t>(h.width));
    Put32(b, 8, static_cast<uint32_t>(h.height));
    b[12] = static_cast<uint8_t>(h.planes);
    b[13] = static_cast<uint8_t>(h.planes >> 8);
    b[14] = static_cast<uint8_t>(h.bits);
    b[15] = static_cast<uint8_t>(h.bits >> 8);
    Put32(b, 16, h.compression);
    Put32(b, 20, h.sizeImage);
    Put32(b, 32, h.colorsUsed);
    b.resize(static_cast<size_t>(h.size + extra)); // a core header's block is that short
    return b;
}

// A header that must be accepted and the layout it must give. The test derives the block's length
// from pixelOffset and rowBytes, so a wrong value there also changes the block that is offered.
struct GoodCase {
    const char* name;
    Header header;
    // Expected layout, worked out by hand from the format.
    uint32_t colorCount;
    // pixelOffset is header size + maskBytes + 4 * colorCount, as in 40 + 12 + 2 * 4 = 60.
    // maskBytes is 12 only for bit fields after a 40-byte header; the longer headers hold the
    // masks inside. rowBytes rounds the row's bits up to whole 32-bit words: 3 pixels of 24 bits
    // are 72 bits, so 96 bits or 12 bytes.
    uint64_t maskBytes, pixelOffset, rowBytes;
    bool topDown;
};

// Each picture with exactly the bytes its layout needs.
TEST(Dib, AcceptsEveryLayoutWithExactBlock) {
    const GoodCase cases[] = {
        {"32-bit bottom-up", {40, 4, 2, 1, 32, 0, 0}, 0, 0, 40, 16, false},
        {"32-bit top-down", {40, 4, -2, 1, 32, 0, 0}, 0, 0, 40, 16, true},
        {"24-bit, rows padded", {40, 3, 2, 1, 24, 0, 0}, 0, 0, 40, 12, false},
        {"24-bit, one byte short of a word", {40, 1, 1, 1, 24, 0, 0}, 0, 0, 40, 4, false},
        {"16-bit plain", {40, 3, 2, 1, 16, 0, 0}, 0, 0, 40, 8, false},
        {"16-bit bit fields", {40, 3, 2, 1, 16, 3, 0}, 0, 12, 52, 8, false},
        {"32-bit bit fields", {40, 2, 2, 1, 32, 3, 0}, 0, 12, 52, 8, false},
        {"8-bit, full palette", {40, 5, 3, 1, 8, 0, 0}, 256, 0, 40 + 1024, 8, false},
        {"8-bit, 16 colours used", {40, 5, 3, 1, 8, 0, 16}, 16, 0, 40 + 64, 8, false},
        {"4-bit palette", {40, 9, 2, 1, 4, 0, 0}, 16, 0, 40 + 64, 8, false},
        {"1-bit palette", {40, 33, 2, 1, 1, 0, 0}, 2, 0, 48, 8, false},
        {"24-bit with an optional palette", {40, 1, 1, 1, 24, 0, 3}, 3, 0, 52, 4, false},
        {"version 4 header, bit fields inside", {108, 2, 2, 1, 32, 3, 0}, 0, 0, 108, 8, false},
        {"version 5 header, top-down", {124, 2, -3, 1, 24, 0, 0}, 0, 0, 124, 8, true},
        {"version 5 header, palette", {124, 2, 1, 1, 8, 0, 2}, 2, 0, 132, 4, false},
        {"52-byte header, bit fields inside", {52, 3, 2, 1, 16, 3, 0}, 0, 0, 52, 8, false},
        {"56-byte header, bit fields inside", {56, 2, -2, 1, 32, 3, 0}, 0, 0, 56, 8, true},
        {"56-byte header, palette", {56, 5, 1, 1, 4, 0, 3}, 3, 0, 68, 4, false},
        {"24-bit with a palette longer than 256",
         {40, 1, 1, 1, 24, 0, 300},
         300,
         0,
         1240,
         4,
         false},
        {"bit fields and a palette after the masks", {40, 1, 2, 1, 32, 3, 2}, 2, 12, 60, 4, false},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A top-down picture has a negative height, so the row count is its absolute value.
        const uint64_t rows = c.rowBytes * static_cast<uint64_t>(std::abs(c.header.height));
        // Block counts its extra bytes from the end of the header, so the header's size is taken
        // off the pixel offset: for the 3 x 2 picture of 24 bits, 40 - 40 + 2 * 12 = 24.
        std::vector<uint8_t> b =
            Block(c.header, static_cast<int64_t>(c.pixelOffset - c.header.size + rows));
        DibLayout l;
        ASSERT_TRUE(CheckDib(b.data(), b.size(), l));
        EXPECT_EQ(l.headerSize, c.header.size);
        EXPECT_EQ(l.width, c.header.width);
        // The layout's height is positive; the sign survives only in topDown.
        EXPECT_EQ(l.height, std::abs(c.header.height));
        EXPECT_EQ(l.topDown, c.topDown);
        EXPECT_EQ(l.bitCount, c.header.bits);
        EXPECT_EQ(l.compression, c.header.compression);
        EXPECT_EQ(l.colorCount, c.colorCount);
        EXPECT_EQ(l.maskBytes, c.maskBytes);
        EXPECT_EQ(l.pixelOffset, c.pixelOffset);
        EXPECT_EQ(l.rowBytes, c.rowBytes);
        EXPECT_EQ(l.pixelBytes, rows);
        // One byte fewer and the last row no longer fits.
        DibLayout untouched;
        // A value no accepted layout could have, to show that a refusal leaves the caller's layout
        // as it was.
        untouched.width = -7;
        EXPECT_FALSE(CheckDib(b.data(), b.size() - 1, untouched));
        EXPECT_EQ(untouched.width, -7);
    }
}

// Bytes after the rows (a colour profile, slack of the allocation) do no harm.
TEST(Dib, AcceptsTrailingBytes) {
    std::vector<uint8_t> b = Block({40, 2, 2, 1, 32, 0, 0}, 16 + 4096);
    DibLayout l;
    EXPECT_TRUE(CheckDib(b.data(), b.size(), l));
    // The size of the rows comes from the header, 2 rows of 8 bytes, and not from what is left of
    // the block.
    EXPECT_EQ(l.pixelBytes, 16u);
}

struct BadCase {
    const char* name;
    Header header;
    int64_t extra; // bytes after the header
};

TEST(Dib, RejectsMalformedHeaders) {
    // Where the fault is in a field, the block is mostly long enough, so that its length is not
    // the reason for the refusal: 257 colours and a row need 1032 bytes and get 2048. The cases
    // about length miss narrowly, such as 1203 bytes for a table of 1200 and a row of 4, or 99
    // rows of 100. The extreme values are there for the arithmetic: INT32_MIN has no positive
    // counterpart in 32 bits, and 0xFFFFFFFF colours of 4 bytes would wrap around in 32 bits.
    const BadCase cases[] = {
        {"block shorter than its header", {124, 1, 1, 1, 32, 0, 0}, -4},
        {"core header of no height", {12, 1, 1, 1, 24, 0, 0}, 64},
        {"unknown header size", {64, 1, 1, 1, 32, 0, 0}, 64},
        {"zero width", {40, 0, 1, 1, 32, 0, 0}, 64},
        {"negative width", {40, -4, 1, 1, 32, 0, 0}, 64},
        {"zero height", {40, 4, 0, 1, 32, 0, 0}, 64},
        {"most negative height", {40, 1, INT32_MIN, 1, 32, 0, 0}, 64},
        {"side beyond the program's limit", {40, 32768, 1, 1, 1, 0, 0}, 8192},
        {"too many pixels in all", {40, 16384, -16384, 1, 1, 0, 0}, 64},
        {"two planes", {40, 1, 1, 2, 32, 0, 0}, 64},
        {"no bit count", {40, 1, 1, 1, 0, 0, 0}, 64},
        {"odd bit count", {40, 1, 1, 1, 7, 0, 0}, 64},
        {"run-length 8 without its data size", {40, 4, 1, 1, 8, 1, 0}, 2048},
        {"run-length 4 without its data size", {40, 4, 1, 1, 4, 2, 0}, 2048},
        {"run-length 8 top-down", {40, 4, -1, 1, 8, 1, 0, 2}, 2048},
        {"run-length 8 of 4 bits", {40, 4, 1, 1, 4, 1, 0, 2}, 2048},
        {"run-length 4 of 8 bits", {40, 4, 1, 1, 8, 2, 0, 2}, 2048},
        {"run-length data past the block", {40, 4, 1, 1, 8, 1, 0, 1000}, 1024 + 999},
        {"run-length data size beyond any block", {40, 4, 1, 1, 4, 2, 0, 0xFFFFFFFFu}, 2048},
        {"palette longer than 256 past the block", {40, 1, 1, 1, 24, 0, 300}, 1200 + 3},
        {"JPEG inside", {40, 4, 1, 1, 0, 4, 0}, 2048},
        {"bit fields of 24 bits", {40, 4, 1, 1, 24, 3, 0}, 2048},
        {"alpha bit fields", {40, 4, 1, 1, 32, 6, 0}, 2048},
        {"more colours than 8 bits index", {40, 1, 1, 1, 8, 0, 257}, 2048},
        {"more colours than 1 bit indexes", {40, 1, 1, 1, 1, 0, 3}, 64},
        {"huge optional palette", {40, 1, 1, 1, 32, 0, 0xFFFFFFFFu}, 64},
        {"colour table runs past the block", {40, 1, 1, 1, 8, 0, 0}, 1020},
        {"rows after the colour table run past the block", {40, 1, 1, 1, 8, 0, 0}, 1026},
        {"masks run past the block", {40, 1, 1, 1, 32, 3, 0}, 8},
        {"rows run past the block", {40, 100, 100, 1, 32, 0, 0}, 100 * 99 * 4},
        {"height runs past the block", {40, 1, 30000, 1, 32, 0, 0}, 4096},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> b = Block(c.header, c.extra);
        DibLayout l;
        EXPECT_FALSE(CheckDib(b.data(), b.size(), l));
    }
}

// Run-length blocks: the rows are decoded by the platform, and the check holds the data to
// the size the header gives.
TEST(Dib, AcceptsRunLengthDataOfItsDeclaredSize) {
    struct Case {
        const char* name;
        Header header;
        // rowBytes is still the length of an unpacked row, although the stored data is not laid
        // out in such rows.
        uint64_t pixelOffset, rowBytes;
    };
    const Case cases[] = {
        {"run-length 8", {40, 5, 3, 1, 8, 1, 0, 10}, 40 + 1024, 8},
        {"run-length 8, 2 colours", {40, 5, 3, 1, 8, 1, 2, 7}, 48, 8},
        {"run-length 4", {40, 9, 2, 1, 4, 2, 0, 12}, 40 + 64, 8},
        {"run-length 4, version 5 header", {124, 9, 2, 1, 4, 2, 16, 4}, 124 + 64, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The data's length is the declared sizeImage, not rows times height: the first case
        // stores 10 bytes where the unpacked rows would take 24.
        std::vector<uint8_t> b = Block(
            c.header, static_cast<int64_t>(c.pixelOffset - c.header.size + c.header.sizeImage));
        DibLayout l;
        ASSERT_TRUE(CheckDib(b.data(), b.size(), l));
        EXPECT_EQ(l.compression, c.header.compression);
        EXPECT_EQ(l.pixelOffset, c.pixelOffset);
        EXPECT_EQ(l.rowBytes, c.rowBytes);
        // Here pixelBytes follows the declared size, unlike the uncompressed layouts, where it is
        // rowBytes times the height.
        EXPECT_EQ(l.pixelBytes, c.header.sizeImage);
        EXPECT_FALSE(CheckDib(b.data(), b.size() - 1, l));
    }
}

// A 12-byte core header: 16-bit sides, 3-byte colour table entries.
std::vector<uint8_t> CoreBlock(uint16_t width, uint16_t height, uint16_t bits, size_t extra) {
    std::vector<uint8_t> b(12 + extra, 0);
    b[0] = 12;
    // The sides are 16-bit fields at bytes 4 and 6, followed by the planes at 8 and the bit count
    // at 10.
    b[4] = static_cast<uint8_t>(width), b[5] = static_cast<uint8_t>(width >> 8);
    b[6] = static_cast<uint8_t>(height), b[7] = static_cast<uint8_t>(height >> 8);
    b[8] = 1;
    b[10] = static_cast<uint8_t>(bits);
    return b;
}

TEST(Dib, AcceptsCoreHeaders) {
    struct Case {
        uint16_t width, height, bits;
        uint32_t colorCount;
        uint64_t pixelOffset, rowBytes;
    };
    // Table entries take 3 bytes, so 256 colours put the rows at 12 + 768 and 2 colours at 12 + 6
    // = 18. The header has no field for the number of colours, so the count follows from the bits.
    // Rows are padded as in the longer headers: 3 pixels of 24 bits take 12 bytes.
    const Case cases[] = {
        {3, 2, 24, 0, 12, 12}, {5, 3, 8, 256, 12 + 768, 8}, {9, 2, 4, 16, 12 + 48, 8},
        {33, 2, 1, 2, 18, 8},  {300, 1, 24, 0, 12, 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        const uint64_t rows = c.rowBytes * c.height;
        std::vector<uint8_t> b = CoreBlock(c.width, c.height, c.bits, c.pixelOffset - 12 + rows);
        DibLayout l;
        ASSERT_TRUE(CheckDib(b.data(), b.size(), l));
        EXPECT_EQ(l.headerSize, 12u);
        EXPECT_EQ(l.width, c.width);
        EXPECT_EQ(l.height, c.height);
        // The height is unsigned in this header, so it cannot ask for top-down rows.
        EXPECT_FALSE(l.topDown);
        EXPECT_EQ(l.entryBytes, 3u);
        EXPECT_EQ(l.colorCount, c.colorCount);
        EXPECT_EQ(l.pixelOffset, c.pixelOffset);
        EXPECT_EQ(l.pixelBytes, rows);
        EXPECT_FALSE(CheckDib(b.data(), b.size() - 1, l));
    }
    DibLayout l;
    // 16 and 32 bits are accepted with a 40-byte header but not with this one. The 4096 extra
    // bytes are far more than a 2 x 2 picture needs, so the refusal comes from the bit count.
    for (uint16_t bits : {16, 32, 0, 2}) {
        SCOPED_TRACE(bits);
        std::vector<uint8_t> b = CoreBlock(2, 2, bits, 4096);
        EXPECT_FALSE(CheckDib(b.data(), b.size(), l));
    }
    std::vector<uint8_t> twoPlanes = CoreBlock(2, 2, 24, 64);
    twoPlanes[8] = 2;
    EXPECT_FALSE(CheckDib(twoPlanes.data(), twoPlanes.size(), l));
    std::vector<uint8_t> noWidth = CoreBlock(0, 2, 24, 64);
    EXPECT_FALSE(CheckDib(noWidth.data(), noWidth.size(), l));
    // The buffer is longer than 11 bytes; only the size passed in makes it too short.
    EXPECT_FALSE(CheckDib(noWidth.data(), 11, l)); // shorter than its own header
}

TEST(Dib, RejectsBlocksTooShortToName) {
    const uint8_t four[4] = {40, 0, 0, 0};
    DibLayout l;
    // A null pointer is refused even when the size claims 100 bytes, so it has to be tested before
    // the first read.
    EXPECT_FALSE(CheckDib(nullptr, 100, l));
    EXPECT_FALSE(CheckDib(four, 0, l));
    // Three bytes cannot hold the 4-byte size field that names the kind of header.
    EXPECT_FALSE(CheckDib(four, 3, l));
    EXPECT_FALSE(CheckDib(four, 4, l)); // names a 40-byte header it does not hold
}

} // namespace
