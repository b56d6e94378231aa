// The largest picture the program takes on.
#pragma once
#include <cstdint>

// Each side at most 32767 pixels and at most 2^27 pixels in all (a 512 MB canvas), so the
// canvases, the working copy and the luminance plane of a picture stay within reach of one
// process.
constexpr int kMaxPictureSide = 32767;
constexpr int64_t kMaxPicturePixels = int64_t{1} << 27;

// True when a picture of this size can be handled.
bool PictureSizeAcceptable(int64_t width, int64_t height);
