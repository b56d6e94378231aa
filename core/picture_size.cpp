/*
 * Checks each side before multiplying, so the product cannot overflow 64 bits.
 */
#include "core/picture_size.h"

bool PictureSizeAcceptable(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPicturePixels;
}
