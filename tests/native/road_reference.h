// A reference of the picture's preparation, written from its definitions on whole
// canvases and sharing no code with the program: the native tests compare the program's
// preparation with it, the Windows tests the files the program writes.
#pragma once
#include "core/prepare.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace reference {

// px is packed row by row without padding, so pixel (x, y) sits at y * w + x. at() checks no
// bounds; its callers keep x in [0, w) and y in [0, h).
struct Picture {
    int w = 0, h = 0;
    std::vector<uint32_t> px; // 0xAARRGGBB, top row first
    uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

// The shift picks the channel: 16 for red, 8 for green, 0 for blue.
inline int Channel(uint32_t p, int shift) {
    return static_cast<int>((p >> shift) & 0xFF);
}

// Leaves the top byte 0, so a pixel built here carries no alpha. Each part must lie in 0..255, as
// a larger one would spill into its neighbour.
inline uint32_t Rgb(int r, int g, int b) {
    return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
           static_cast<uint32_t>(b);
}

// Rounds halves to even; exact for the small quotients of these tests.
inline int64_t Even(double v) {
    // nearbyint follows the current rounding mode, by default to nearest with ties to even: 2.5
    // gives 2 and 3.5 gives 4. llround then only converts a value that is already whole.
    return std::llround(std::nearbyint(v));
}

// The rule's Y, from its single-precision weights.
inline int ReferenceLuma(uint32_t p) {
    // The float weights are widened, not retyped as doubles: 0.299f differs slightly from 0.299,
    // and that can tip a sum lying next to a half.
    return static_cast<int>(Even(Channel(p, 16) * static_cast<double>(0.299f) +
                                 Channel(p, 8) * static_cast<double>(0.587f) +
                                 Channel(p, 0) * static_cast<double>(0.114f)));
}

inline Picture ReferenceBlend(const Picture& in, uint32_t background) {
    Picture out = in;
    for (uint32_t& p : out.px) {
        const int a = static_cast<int>(p >> 24);
        int c[3];
        for (int k = 0; k < 3; ++k) {
            const int shift = 16 - 8 * k;
            // The numerator is a whole number, so the only rounding is at the end. A channel of
            // 100 at alpha 128 over 255 gives (12800 + 32385) / 255 = 177.2, hence 177.
            c[k] = static_cast<int>(
                Even((a * Channel(p, shift) + (255 - a) * Channel(background, shift)) / 255.0));
        }
        p = Rgb(c[0], c[1], c[2]);
    }
    return out;
}

// A quarter turn clockwise: the old pixel (x, y) goes to (h - 1 - y, x).
inline Picture TurnOnce(const Picture& in) {
    Picture out;
    out.w = in.h, out.h = in.w;
    out.px.assign(in.px.size(), 0);
    // A 3 x 2 picture becomes 2 x 3: its top right pixel (2, 0) lands at (1, 2), index 2 * 2 + 1 =
    // 5, the last one.
    for (int y = 0; y < in.h; ++y)
        for (int x = 0; x < in.w; ++x)
            out.px[static_cast<size_t>(x) * out.w + (in.h - 1 - y)] = in.at(x, y);
    return out;
}

inline Picture ReferenceOrient(Picture p, Rotation rotation, Mirror mirror) {
    // The enum's value is used as the number of clockwise quarter turns, so Rotation's values must
    // keep that order.
    for (int i = 0; i < static_cast<int>(rotation); ++i) p = TurnOnce(p);
    // The flip reads from p and writes to a copy; done in place, the second half would read pixels
    // already replaced. It follows the turns, so the mirror's axes are those of the turned
    // picture.
    Picture out = p;
    const bool flipX = mirror == Mirror::Horizontal || mirror == Mirror::Both;
    const bool flipY = mirror == Mirror::Vertical || mirror == Mirror::Both;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            out.px[static_cast<size_t>(y) * p.w + x] =
                p.at(flipX ? p.w - 1 - x : x, flipY ? p.h - 1 - y : y);
    return out;
}

// The part of [a0, a1) shared with [b0, b1).
inline int64_t Shared(int64_t a0, int64_t a1, int64_t b0, int64_t b1) {
    // Intervals that do not meet give a negative difference, [0, 3) and [5, 8) for example 3 - 5 =
    // -2, which counts as 0.
    return std::max<int64_t>(0, std::min(a1, b1) - std::max(a0, b0));
}

// Area average of every scaled pixel, each over every source pixel.
inline Picture ReferenceScale(const Picture& in, int sw, int sh) {
    Picture out;
    out.w = sw, out.h = sh;
    out.px.assign(static_cast<size_t>(sw) * sh, 0);
    for (int Y = 0; Y < sh; ++Y)
        for (int X = 0; X < sw; ++X) {
            // Both grids are laid on one axis of in.w * sw units, so the weights stay whole
            // numbers. Going from 3 columns to 2, the axis has 6 units: scaled column 0 covers [0,
            // 3), source columns cover 2 units each, and the weights are 2, 1 and 0.
            int64_t sum[3] = {0, 0, 0};
            for (int j = 0; j < in.h; ++j) {
                const int64_t wy = Shared(int64_t{Y} * in.h, int64_t{Y + 1} * in.h, int64_t{j} * sh,
                                          int64_t{j + 1} * sh);
                if (!wy) continue;
                for (int i = 0; i < in.w; ++i) {
                    const int64_t wx = Shared(int64_t{X} * in.w, int64_t{X + 1} * in.w,
                                              int64_t{i} * sw, int64_t{i + 1} * sw);
                    for (int k = 0; k < 3; ++k)
                        sum[k] += wx * wy * Channel(in.at(i, j), 16 - 8 * k);
                }
            }
            // The weights of one scaled pixel add up to in.w * in.h, whatever the scaled size, so
            // this divisor makes the sum an average.
            const double area = static_cast<double>(in.w) * in.h;
            out.px[static_cast<size_t>(Y) * sw + X] =
                Rgb(static_cast<int>(Even(sum[0] / area)), static_cast<int>(Even(sum[1] / area)),
                    static_cast<int>(Even(sum[2] / area)));
        }
    return out;
}

// When ok is false the size was refused and the other members stay empty.
struct ReferenceResult {
    bool ok = true;
    Picture picture;                 // W x H, margins included
    std::vector<int> tonedY;         // a value a pixel
    std::vector<uint64_t> histogram; // toned Y of the scaled picture's own pixels
};

inline int ReferenceTone(int y, const Tone& t) {
    // Each step is clamped and rounded to a whole Y before the next one, so their order matters. Y
    // = 200 with brightness 100 and contrast -50: 300 is held to 255, 127 * 50 / 100 = 63.5 rounds
    // to 64, and 64 + 128 = 192.
    const int y1 = std::clamp(y + t.brightness, 0, 255);
    const int y2 =
        std::clamp(static_cast<int>(Even((y1 - 128) * (100 + t.contrast) / 100.0)) + 128, 0, 255);
    // Gamma must not be 0. Above 1.00 it lifts the middle tones, below it lowers them; 0 and 255
    // stay put.
    const long double g = t.gammaHundredths / 100.0L;
    return static_cast<int>(std::lround(std::nearbyint(
        static_cast<double>(255.0L * std::pow(static_cast<long double>(y2) / 255.0L, 1.0L / g)))));
}

inline ReferenceResult Reference(const Picture& source, const PrepareOptions& o,
                                 uint32_t windowColour) {
    ReferenceResult result;
    const bool sized = o.size.width > 0 || o.size.height > 0;
    bool window = o.background.window;
    uint32_t bg = Rgb(o.background.red, o.background.green, o.background.blue);
    // A size given without a background means white, which also overrides a request for the
    // window's colour.
    if (sized && !o.backgroundGiven) window = false, bg = Rgb(255, 255, 255);
    Picture p = source;
    if (window) {
        // Here alpha is dropped, not blended: the pixels keep their stored colours and the
        // window's colour fills only the margins.
        for (uint32_t& px : p.px) px &= 0xFFFFFF;
        bg = windowColour;
    } else {
        p = ReferenceBlend(p, bg);
    }
    p = ReferenceOrient(p, o.rotation, o.mirror);
    const double w = p.w, h = p.h;
    int64_t W = o.size.width, H = o.size.height;
    Fit fit = o.fit;
    if (!sized) W = p.w, H = p.h, fit = Fit::None;
    // A missing side follows the turned picture's ratio, at least 1: 100 x 50 with only a width of
    // 30 gets Even(50 * 30 / 100) = 15 rows. At most one of these two lines applies, since both
    // sides missing was settled above.
    if (W == 0) W = std::max<int64_t>(1, Even(w * H / h));
    if (H == 0) H = std::max<int64_t>(1, Even(h * W / w));
    // Checked before the canvas is allocated; the 64-bit product cannot overflow once both sides
    // are within 32767.
    if (W > 32767 || H > 32767 || W * H > (int64_t{1} << 27)) {
        result.ok = false;
        return result;
    }
    int64_t sw = p.w, sh = p.h;
    if (fit == Fit::Contain) {
        // Cross-multiplied form of W / w <= H / h: the tighter side decides. 100 x 50 into 40 x 40
        // compares 2000 with 4000 and gives 40 x 20.
        if (W * h <= H * w)
            sw = W, sh = std::max<int64_t>(1, Even(h * W / w));
        else
            sw = std::max<int64_t>(1, Even(w * H / h)), sh = H;
    } else if (fit == Fit::Cover) {
        // The looser side decides, so 100 x 50 over 40 x 40 gives 80 x 40. The computed side is no
        // smaller than the canvas side, hence no minimum of 1.
        if (W * h >= H * w)
            sw = W, sh = Even(h * W / w);
        else
            sw = Even(w * H / h), sh = H;
    } else if (fit == Fit::Stretch) {
        sw = W, sh = H;
    }
    const Picture scaled = ReferenceScale(p, static_cast<int>(sw), static_cast<int>(sh));
    // An odd remainder goes to the right and bottom: 2 columns in 5 leave 1 before and 2 after. A
    // larger picture gets a negative offset, 80 over 40 giving -20.
    const int64_t dx = W >= sw ? (W - sw) / 2 : -((sw - W) / 2);
    const int64_t dy = H >= sh ? (H - sh) / 2 : -((sh - H) / 2);
    result.picture.w = static_cast<int>(W), result.picture.h = static_cast<int>(H);
    result.picture.px.assign(static_cast<size_t>(W * H), bg);
    result.histogram.assign(256, 0);
    result.tonedY.assign(static_cast<size_t>(W * H), 0);
    for (int64_t y = 0; y < H; ++y)
        for (int64_t x = 0; x < W; ++x) {
            const int64_t sx = x - dx, sy = y - dy;
            const bool own = sx >= 0 && sy >= 0 && sx < sw && sy < sh;
            const size_t at = static_cast<size_t>(y * W + x);
            if (own) result.picture.px[at] = scaled.at(static_cast<int>(sx), static_cast<int>(sy));
            // Margins are toned like the picture but left out of the histogram, as are scaled
            // pixels cropped off the canvas. The picture itself keeps its untoned colours.
            result.tonedY[at] = ReferenceTone(ReferenceLuma(result.picture.px[at]), o.tone);
            if (own) ++result.histogram[static_cast<size_t>(result.tonedY[at])];
        }
    return result;
}

} // namespace reference
