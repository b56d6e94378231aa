// The black-and-white rule: a pixel is white when its luminance, rounded half to
// even, reaches the threshold. Luminance uses the single-precision weights
// 0.299f, 0.587f and 0.114f summed exactly, i.e. L * 2^27 is the integer
// R * 40131100 + G * 78785808 + B * 15300821.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

constexpr uint32_t kWhitePixel = 0x00FFFFFFu;
constexpr uint32_t kBlackPixel = 0x00000000u;

// Width, height and top-down 0x00RRGGBB pixels, the form in which a canvas is read and written.
struct PixelBuffer {
    int32_t width = 0;
    int32_t height = 0;
    std::unique_ptr<uint32_t[]> pixels;
    size_t count() const { return static_cast<size_t>(width) * static_cast<size_t>(height); }
};

// Makes room for width x height pixels; false (and an empty buffer) when the size is not
// positive or the memory cannot be had.
bool AllocatePixelBuffer(PixelBuffer& buffer, int32_t width, int32_t height);

// L * 2^27 for the pixel's colour (byte 3 ignored); exact.
inline int64_t ScaledLuma(uint32_t pixel) {
    const int64_t b = pixel & 0xFF, g = (pixel >> 8) & 0xFF, r = (pixel >> 16) & 0xFF;
    return r * 40131100 + g * 78785808 + b * 15300821;
}

// Y: the luminance rounded to the nearest integer, halves to the even neighbour (0..255).
uint8_t RoundedLuma(uint32_t pixel);

// Converts count pixels in place: white (0x00FFFFFF) where Y >= threshold, else black.
void ThresholdInPlace(uint32_t* pixels, size_t count, int threshold);

// The same rule from one buffer into another (or the same one).
void ThresholdInto(const uint32_t* pixels, size_t count, int threshold, uint32_t* out);

// The rounded luminance of each pixel, computed once per picture.
void ComputeLumaPlane(const uint32_t* pixels, size_t count, uint8_t* luma);

// Writes white where luma >= threshold, black elsewhere.
void ThresholdLumaPlane(const uint8_t* luma, size_t count, int threshold, uint32_t* out);

// True when the fast (vector) paths are in use on this processor.
bool PixelRuleUsesVectorPath();
