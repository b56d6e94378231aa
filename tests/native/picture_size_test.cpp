/*
 * Tries accepted and refused width and height pairs against the size check.
 */
#include "core/picture_size.h"

#include <gtest/gtest.h>

namespace {

TEST(PictureSize, LimitsWhatTheProgramTakesOn) {
    EXPECT_TRUE(PictureSizeAcceptable(1, 1));
    EXPECT_TRUE(PictureSizeAcceptable(8000, 6000));
    EXPECT_FALSE(PictureSizeAcceptable(0, 10));
    EXPECT_FALSE(PictureSizeAcceptable(10, -1));
    EXPECT_FALSE(PictureSizeAcceptable(65535, 65535));
    // Only 32768 pixels against the 48 million accepted above, so the width alone refuses it.
    EXPECT_FALSE(PictureSizeAcceptable(32768, 1));
    EXPECT_FALSE(PictureSizeAcceptable(20000, 20000));
}

} // namespace
