/*
 * Encodes small pictures with EncodeBmp1 and compares the bytes with offsets and values written
 * out by hand. Header fields are read back through two little-endian readers, and the pixel rows
 * are looked for from byte 1090 on, each padded to a multiple of 4 bytes. The last test covers the
 * refusals, where EncodeBmp1 returns false and Bmp1FileSize returns 0.
 */
#include "core/bmp1.h"

#include <gtest/gtest.h>

namespace {

// The top byte is widened before its shift: as an int, a byte of 0x80 or more moved up by 24 would
// run into the sign bit.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

// stride is the row length in bytes, (w + 31) / 32 * 4, so 33 pixels take 8; fileSize is 1090 +
// stride * h, as in 1090 + 16 * 50 = 1890.
struct SizeCase {
    int w, h;
    uint32_t stride, fileSize;
};

// The header fields for the sizes where the row length changes.
TEST(Bmp1, HeaderFieldsBySize) {
    const SizeCase cases[] = {
        {1, 1, 4, 1094}, {32, 1, 4, 1094}, {33, 1, 8, 1098}, {100, 50, 16, 1890}, {7, 3, 4, 1102}};
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        std::vector<uint32_t> px(static_cast<size_t>(c.w) * c.h, 0);
        std::vector<uint8_t> f;
        ASSERT_TRUE(EncodeBmp1(px.data(), c.w, c.h, f));
        ASSERT_EQ(f.size(), c.fileSize);
        EXPECT_EQ(f[0], 'B');
        EXPECT_EQ(f[1], 'M');
        EXPECT_EQ(Le32(f, 2), c.fileSize);
        EXPECT_EQ(Le32(f, 6), 0u);
        EXPECT_EQ(Le32(f, 10), 1090u);
        EXPECT_EQ(Le32(f, 14), 40u);
        EXPECT_EQ(Le32(f, 18), static_cast<uint32_t>(c.w));
        EXPECT_EQ(Le32(f, 22), static_cast<uint32_t>(c.h));
        EXPECT_EQ(Le16(f, 26), 1);
        EXPECT_EQ(Le16(f, 28), 1);
        EXPECT_EQ(Le32(f, 30), 0u);
        EXPECT_EQ(Le32(f, 34), c.stride * c.h);
        for (size_t at : {38u, 42u, 46u, 50u, 54u}) EXPECT_EQ(Le32(f, at), 0u) << at;
        EXPECT_EQ(Le32(f, 58), 0x00FFFFFFu);
        for (size_t i = 62; i < 1090; ++i) ASSERT_EQ(f[i], 0) << i;
    }
}

TEST(Bmp1, AllWhiteAndAllBlackRows) {
    std::vector<uint32_t> white(100 * 50, 0x00FFFFFF), black(100 * 50, 0);
    std::vector<uint8_t> f;
    ASSERT_TRUE(EncodeBmp1(white.data(), 100, 50, f));
    for (int row = 0; row < 50; ++row) {
        // A row of 100 pixels fills 12 bytes and the high 4 bits of the next, hence 0xF0; bytes 13
        // to 15 are padding and stay 0 even in a white picture.
        const uint8_t* r = f.data() + 1090 + row * 16;
        for (int i = 0; i < 12; ++i) ASSERT_EQ(r[i], 0xFF);
        EXPECT_EQ(r[12], 0xF0);
        EXPECT_EQ(r[13] | r[14] | r[15], 0);
    }
    ASSERT_TRUE(EncodeBmp1(black.data(), 100, 50, f));
    for (size_t i = 1090; i < f.size(); ++i) ASSERT_EQ(f[i], 0);
}

// A picture whose bits are checked row by row: bottom row first, leftmost pixel in the
// most significant bit.
TEST(Bmp1, PixelBitsBottomUpMsbFirst) {
    const int w = 37, h = 5;
    std::vector<uint32_t> px(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[y * w + x] = ((x * 3 + y * 5) % 7 < 3) ? 0x00FFFFFF : 0;
    std::vector<uint8_t> f;
    ASSERT_TRUE(EncodeBmp1(px.data(), w, h, f));
    const int stride = 8;
    for (int fileRow = 0; fileRow < h; ++fileRow) {
        const int y = h - 1 - fileRow;
        // Runs over the 64 bits of the stored row, so the 27 bits beyond the 37 pixels must be
        // clear.
        for (int x = 0; x < stride * 8; ++x) {
            const bool bit = f[1090 + fileRow * stride + x / 8] & (0x80 >> (x % 8));
            const bool white = x < w && px[y * w + x] != 0;
            ASSERT_EQ(bit, white) << "row " << y << " x " << x;
        }
    }
}

TEST(Bmp1, RefusesSizesTheFormatCannotHold) {
    // Starts non-empty so that a refusal is seen to clear it.
    std::vector<uint8_t> f{1, 2, 3};
    uint32_t px = 0;
    EXPECT_FALSE(EncodeBmp1(&px, 0, 1, f));
    EXPECT_TRUE(f.empty());
    EXPECT_FALSE(EncodeBmp1(&px, 1, -1, f));
    // 25000 bytes a row times 200000 rows is 5000000000, more than a 32-bit size field holds.
    EXPECT_EQ(Bmp1FileSize(200000, 200000), 0u); // over 4 GB
    EXPECT_EQ(Bmp1FileSize(100, 50), 1890u);
}

} // namespace
