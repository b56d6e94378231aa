// Preparing a decoded picture for a display before it is turned black and white: the blend
// over a background, the orientation, the size and fit, and the tone applied to the
// luminance. The road, in this order: decode, blend, orient, size and fit, tone (on Y),
// rendering, invert, format. With the defaults every step is skipped and the picture is
// taken as it is.
#pragma once
#include "core/mono.h"

#include <cstdint>
#include <vector>

// What transparent pixels are blended over. Window: drawn over the window colour by the
// decoder, as without any choice. Otherwise each channel c of a pixel with alpha a becomes
// round_half_even((a*c + (255 - a)*b) / 255), b the background's channel.
struct Background {
    bool window = true;
    uint8_t red = 255, green = 255, blue = 255; // when not window
};

// Clockwise.
enum class Rotation { R0, R90, R180, R270 };
// Applied after the rotation.
enum class Mirror { None, Horizontal, Vertical, Both };
// How the oriented picture meets the size asked for.
enum class Fit { Contain, Cover, Stretch, None };

// A size asked for: 0 for a side left to the picture's aspect; both 0 when no size is asked.
struct SizeRequest {
    int32_t width = 0;
    int32_t height = 0;
};

// The tone table's parameters: brightness -255..255, contrast -100..100, gamma in hundredths
// (10..1000, that is 0.10..10.00).
struct Tone {
    int brightness = 0;
    int contrast = 0;
    int gammaHundredths = 100;
};

struct PrepareOptions {
    Background background; // the default: white with a size, else window (see EffectiveBackground)
    bool backgroundGiven = false;
    Rotation rotation = Rotation::R0;
    Mirror mirror = Mirror::None;
    SizeRequest size;
    Fit fit = Fit::Contain;
    Tone tone;
};

// ---- The road's steps, each exact and checked natively. ----

// The background transparent pixels and a fit's margins take: white with a size and no
// background given, else as given.
Background EffectiveBackground(const PrepareOptions& options);

// True when any step of the road changes the picture: a background other than window, a
// rotation or mirror, a size or a tone other than the identity. Otherwise the picture is
// converted as it is decoded and none of this is used.
bool PreparationInUse(const PrepareOptions& options);

// The picture's size after the rotation (the mirror keeps it).
void OrientedSize(Rotation rotation, int32_t width, int32_t height, int32_t& orientedWidth,
                  int32_t& orientedHeight);

// How the oriented w x h picture is laid out in the W x H result: scaled to sw x sh, then on
// each axis centred with margins when smaller, or cut when larger, the odd pixel on the right
// or the bottom. The visible part is the scaled picture's columns cutLeft .. cutLeft +
// visibleWidth - 1 (rows likewise), placed at (left, top) in the result.
struct FitPlan {
    int32_t width = 0; // W x H, the size written
    int32_t height = 0;
    int64_t scaledWidth = 0; // sw x sh
    int64_t scaledHeight = 0;
    int32_t left = 0; // the margins before the picture
    int32_t top = 0;
    int64_t cutLeft = 0; // the scaled columns and rows cut before the visible part
    int64_t cutTop = 0;
    int32_t visibleWidth = 0;
    int32_t visibleHeight = 0;
};

// The plan for an oriented w x h picture (both positive). Without a size the result is the
// picture itself. False when a side derived from the picture's aspect (a size of "Wx" or
// "xH") falls outside 1..32767 or makes the result larger than 2^27 pixels.
bool PlanFit(const SizeRequest& size, Fit fit, int32_t width, int32_t height, FitPlan& plan);

// One channel c of alpha a over the background's channel b.
inline uint8_t BlendChannel(uint32_t a, uint32_t c, uint32_t b) {
    // (a*c + (255-a)*b) / 255 never lies on a half (255 is odd): rounding to nearest is exact.
    return static_cast<uint8_t>((a * c + (255 - a) * b + 127) / 255);
}

// A 0xAARRGGBB pixel over an opaque background colour: 0x00RRGGBB.
uint32_t BlendPixel(uint32_t argb, uint32_t background);

// 0x00RRGGBB for a background that is not window.
uint32_t BackgroundPixel(const Background& background);

// The tone as a table over Y; identity when it changes nothing.
struct ToneTable {
    uint8_t y[256] = {};
    bool identity = true;
};
ToneTable MakeToneTable(const Tone& tone);

// One result position's run of source pixels along a row (see Preparation::along).
struct AlongRun {
    int32_t first = 0; // the source positions of its two ends, each with its weight
    int32_t last = 0;
    uint32_t firstWeight = 0;
    uint32_t lastWeight = 0;   // 0 for a run of one pixel
    int32_t interiorBegin = 0; // the source positions between the ends
    int32_t interiorEnd = 0;
};

// One picture's preparation in progress. The source arrives row after row from the top, in
// strips of any height; the result is kept only at its own size (three 64-bit sums a pixel
// when scaled, the pixels themselves when not), so no canvas of the source's size is made.
struct Preparation {
    int32_t sourceWidth = 0;
    int32_t sourceHeight = 0;
    int32_t next = 0;        // the source row the next strip begins with
    bool blend = false;      // source pixels carry alpha to blend over the background
    uint32_t background = 0; // 0x00RRGGBB: what is blended over and fills the margins
    Rotation rotation = Rotation::R0;
    Mirror mirror = Mirror::None;
    int32_t orientedWidth = 0; // w x h
    int32_t orientedHeight = 0;
    FitPlan plan;
    ToneTable tone;
    bool scaled = false; // (sw, sh) differs from (w, h)
    // Along a source row: for each visible result position in the row's direction, the run
    // of source positions it covers, in the source's order. The two ends share the position
    // with its neighbours; every pixel between them counts whole (alongInterior).
    std::vector<AlongRun> along;
    uint32_t alongInterior = 0;
    // Across the rows: for each oriented position, the visible result positions it falls
    // on (first[i], weights[begin[i] .. begin[i + 1])).
    std::vector<int32_t> acrossFirst;
    std::vector<uint32_t> acrossBegin;
    std::vector<uint32_t> acrossWeights;
    std::vector<uint64_t> line;   // one source row reduced, three sums a position
    std::vector<uint64_t> sums;   // visible result, three sums a pixel (scaled)
    std::vector<uint32_t> pixels; // visible result (not scaled)
};

// Starts the preparation of a source picture (both sides positive) by the options;
// windowColour fills the margins when the background is window (the source's pixels are
// then already drawn over it). False when the plan has no valid size (see PlanFit). May throw
// std::bad_alloc.
bool StartPreparation(Preparation& prep, const PrepareOptions& options, int32_t width,
                      int32_t height, uint32_t windowColour);

// Starts again at the source's top row with nothing taken.
void RestartPreparation(Preparation& prep);

// Takes the next `count` source rows: width x count pixels, top row first, 0xAARRGGBB when
// prep.blend, else 0x00RRGGBB (byte 3 ignored). Rows beyond the source's last are not taken.
// Returns the number of rows taken.
int32_t PrepareRows(Preparation& prep, const uint32_t* pixels, int32_t count);

// Rows top .. top + count - 1 of the prepared W x H picture (after all source rows), margins
// included, as 0x00RRGGBB.
void PreparedPixels(const Preparation& prep, int32_t top, int32_t count, uint32_t* out);

// The same rows as toned Y (the rule's luminance through the tone table).
void PreparedLuma(const Preparation& prep, int32_t top, int32_t count, uint8_t* luma);

// The histogram of the toned Y over the scaled picture's own pixels, margins left out: what
// the automatic threshold is found on.
void PreparedHistogram(const Preparation& prep, LumaHistogram& histogram);
