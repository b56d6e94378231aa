/*
 * Turns source rows, fed top to bottom, into a turned, mirrored and scaled picture on a canvas,
 * and reads it back as colours, luminance or a histogram. StartPreparation fixes geometry and
 * weights, PrepareRows adds the rows, and the reading functions give the full result only once the
 * last source row is in. Without scaling, pixels are copied straight to their places; otherwise
 * weighted integer sums gather per result pixel and are divided only on reading. Just the visible
 * part is stored, and the margins are filled in on the way out.
 */
#include "core/prepare.h"

#include "core/picture_size.h"
#include "core/pixel_rule.h"

#include <algorithm>
#include <cmath>

namespace {

// p / q rounded to the nearest integer, halves to the even one (q > 0).
int64_t RoundHalfEven(int64_t p, int64_t q) {
    if (p < 0) return -RoundHalfEven(-p, q);
    const int64_t whole = p / q, rest = p % q;
    // Doubling the remainder keeps the tie test in integers: 5/2 stays at the even 2, while 7/2
    // goes up to 4.
    if (2 * rest > q || (2 * rest == q && (whole & 1))) return whole + 1;
    return whole;
}

bool SideInRange(int64_t side) {
    return side >= 1 && side <= kMaxPictureSide;
}

// Places sw (or sh) in W (or H): the margin before it and the cut off it, the odd pixel of
// the difference after it.
void PlaceAxis(int64_t scaled, int32_t room, int32_t& margin, int64_t& cut, int32_t& visible) {
    // A length of 5 in a room of 8 gets margin 1 and leaves 2 after it; 9 in a room of 4 loses 2
    // before and 3 after.
    if (scaled <= room) {
        margin = static_cast<int32_t>((room - scaled) / 2);
        cut = 0;
        visible = static_cast<int32_t>(scaled);
    } else {
        margin = 0;
        cut = (scaled - room) / 2;
        visible = room;
    }
}

// The length, in units of 1/s, that result position r (covering [r*n/s, (r+1)*n/s)) shares
// with source position i (covering [i, i+1)).
uint32_t Overlap(int64_t r, int64_t i, int64_t n, int64_t s) {
    // Both ranges are multiplied by s to stay in integers. With n = 3 and s = 2, result 0 becomes
    // [0, 3) and shares 2 with source 0 and 1 with source 1; the shares of one result position add
    // up to n.
    const int64_t low = std::max(r * n, i * s), high = std::min((r + 1) * n, (i + 1) * s);
    return high > low ? static_cast<uint32_t>(high - low) : 0;
}

// The runs of one axis of n oriented positions scaled to s, of which the positions cut ..
// cut + visible - 1 are kept: by result position (along) and by source position (across).
void AlongRuns(int64_t n, int64_t s, int64_t cut, int32_t visible, bool reversed,
               std::vector<AlongRun>& runs) {
    runs.assign(static_cast<size_t>(visible), AlongRun());
    const auto source = [&](int64_t i) { return static_cast<int32_t>(reversed ? n - 1 - i : i); };
    for (int32_t v = 0; v < visible; ++v) {
        const int64_t r = cut + v;
        const int64_t lo = r * n / s, hi = ((r + 1) * n + s - 1) / s; // [lo, hi)
        AlongRun& run = runs[static_cast<size_t>(v)];
        // last is set even when the run has a single source position, since AddRow reads
        // row[run.last] for each run.
        run.first = run.last = source(lo);
        run.firstWeight = Overlap(r, lo, n, s);
        if (hi - lo >= 2) {
            run.last = source(hi - 1);
            run.lastWeight = Overlap(r, hi - 1, n, s);
        }
        // Positions between the two ends are wholly covered and share the weight s, so only their
        // range is kept. Reversal swaps its ends: for n = 10, lo = 2, hi = 6, oriented 3 and 4
        // become 6 and 5, hence [5, 7).
        if (hi - lo >= 3) {
            run.interiorBegin = reversed ? static_cast<int32_t>(n - hi + 1) : source(lo + 1);
            run.interiorEnd = reversed ? static_cast<int32_t>(n - lo - 1) : source(hi - 1);
        }
    }
}

// The weights of source position i lie in one flat array from begin[i] up to begin[i + 1] and
// belong to consecutive visible positions starting at first[i]. A position wholly cut off gets an
// empty range, and AddRow then does not use its first[i] as an index.
void AcrossRuns(int64_t n, int64_t s, int64_t cut, int32_t visible, std::vector<int32_t>& first,
                std::vector<uint32_t>& begin, std::vector<uint32_t>& weights) {
    first.assign(static_cast<size_t>(n), 0);
    begin.assign(static_cast<size_t>(n) + 1, 0);
    weights.clear();
    for (int64_t i = 0; i < n; ++i) {
        int64_t lo = i * s / n, hi = ((i + 1) * s + n - 1) / n; // result positions [lo, hi)
        lo = std::max(lo, cut);
        hi = std::min(hi, cut + visible);
        first[static_cast<size_t>(i)] = static_cast<int32_t>(std::max<int64_t>(lo - cut, 0));
        for (int64_t r = lo; r < hi; ++r) weights.push_back(Overlap(r, i, n, s));
        begin[static_cast<size_t>(i) + 1] = static_cast<uint32_t>(weights.size());
    }
}

bool RowsRunAcross(Rotation rotation) {
    return rotation == Rotation::R90 || rotation == Rotation::R270;
}

// Where source pixel (x, y) lands in the oriented picture.
void Orient(const Preparation& prep, int32_t x, int32_t y, int32_t& ox, int32_t& oy) {
    // The turn comes first and the mirror acts on the turned picture, hence the oriented sides
    // below. For a source 3 wide and 2 high, R90 sends (0, 0) to (1, 0), the top right corner.
    const int32_t w = prep.sourceWidth, h = prep.sourceHeight;
    switch (prep.rotation) {
    case Rotation::R0: ox = x, oy = y; break;
    case Rotation::R90: ox = h - 1 - y, oy = x; break;
    case Rotation::R180: ox = w - 1 - x, oy = h - 1 - y; break;
    case Rotation::R270: ox = y, oy = w - 1 - x; break;
    }
    if (prep.mirror == Mirror::Horizontal || prep.mirror == Mirror::Both)
        ox = prep.orientedWidth - 1 - ox;
    if (prep.mirror == Mirror::Vertical || prep.mirror == Mirror::Both)
        oy = prep.orientedHeight - 1 - oy;
}

template <bool Blend> inline uint32_t Source(uint32_t pixel, uint32_t background) {
    return Blend ? BlendPixel(pixel, background) : pixel;
}

// A source row into the visible result as it is (no scaling).
template <bool Blend> void PlaceRow(Preparation& prep, const uint32_t* row, int32_t y) {
    const FitPlan& plan = prep.plan;
    // A source row is a straight line in the oriented picture: its first pixel's place and
    // the step from one pixel to the next.
    int32_t ox = 0, oy = 0, nx = 0, ny = 0;
    Orient(prep, 0, y, ox, oy);
    // A row of one pixel has no second pixel to orient, so its step is 0, which is harmless as the
    // loop runs once.
    Orient(prep, prep.sourceWidth > 1 ? 1 : 0, y, nx, ny);
    const int64_t dx = nx - ox, dy = ny - oy;
    int64_t vx = ox - plan.cutLeft, vy = oy - plan.cutTop;
    const size_t stride = static_cast<size_t>(plan.visibleWidth);
    for (int32_t x = 0; x < prep.sourceWidth; ++x, vx += dx, vy += dy) {
        if (vx < 0 || vy < 0 || vx >= plan.visibleWidth || vy >= plan.visibleHeight) continue;
        prep.pixels[static_cast<size_t>(vy) * stride + static_cast<size_t>(vx)] =
            Source<Blend>(row[x], prep.background) & 0xFFFFFF;
    }
}

// A source row reduced along its own direction into the visible result positions of that
// axis, then added, weighted, into the sums of the result positions across it that its
// oriented position falls on.
template <bool Blend> void AddRow(Preparation& prep, const uint32_t* row, int32_t y) {
    const FitPlan& plan = prep.plan;
    const bool across = RowsRunAcross(prep.rotation);
    int32_t ox = 0, oy = 0;
    Orient(prep, 0, y, ox, oy);
    const int32_t position = across ? ox : oy; // the row's place across
    const size_t count =
        across ? static_cast<size_t>(plan.visibleHeight) : static_cast<size_t>(plan.visibleWidth);
    // The row is reduced once and reused for each result position it touches; the loop overwrites
    // the whole of line, so nothing carries over from the row before.
    uint64_t* line = prep.line.data();
    const uint64_t interior = prep.alongInterior;
    for (size_t v = 0; v < count; ++v) {
        const AlongRun& run = prep.along[v];
        uint64_t r = 0, g = 0, b = 0;
        for (int32_t i = run.interiorBegin; i < run.interiorEnd; ++i) {
            const uint32_t p = Source<Blend>(row[i], prep.background);
            r += (p >> 16) & 0xFF;
            g += (p >> 8) & 0xFF;
            b += p & 0xFF;
        }
        const uint32_t f = Source<Blend>(row[run.first], prep.background);
        const uint32_t l = Source<Blend>(row[run.last], prep.background);
        const uint64_t wf = run.firstWeight, wl = run.lastWeight;
        line[3 * v] = interior * r + wf * ((f >> 16) & 0xFF) + wl * ((l >> 16) & 0xFF);
        line[3 * v + 1] = interior * g + wf * ((f >> 8) & 0xFF) + wl * ((l >> 8) & 0xFF);
        line[3 * v + 2] = interior * b + wf * (f & 0xFF) + wl * (l & 0xFF);
    }
    const size_t stride = static_cast<size_t>(plan.visibleWidth) * 3;
    const uint32_t end = prep.acrossBegin[static_cast<size_t>(position) + 1];
    size_t q = static_cast<size_t>(prep.acrossFirst[static_cast<size_t>(position)]);
    for (uint32_t k = prep.acrossBegin[static_cast<size_t>(position)]; k < end; ++k, ++q) {
        const uint64_t weight = prep.acrossWeights[k];
        // Unturned, q is a result row whose sums lie side by side; turned, q is a column, so each
        // step goes one stride down.
        if (!across) {
            uint64_t* sums = prep.sums.data() + q * stride;
            for (size_t v = 0; v < 3 * count; ++v) sums[v] += weight * line[v];
        } else {
            uint64_t* sums = prep.sums.data() + q * 3;
            for (size_t v = 0; v < count; ++v, sums += stride) {
                sums[0] += weight * line[3 * v];
                sums[1] += weight * line[3 * v + 1];
                sums[2] += weight * line[3 * v + 2];
            }
        }
    }
}

// The visible pixel (vx, vy) of the scaled picture.
uint32_t VisiblePixel(const Preparation& prep, size_t vx, size_t vy) {
    const size_t at = vy * static_cast<size_t>(prep.plan.visibleWidth) + vx;
    if (!prep.scaled) return prep.pixels[at];
    // The weights of a result pixel add up to the oriented area, which is therefore the divisor: a
    // 4 x 4 picture of value 200 reduced to one pixel gathers 3200, and 3200 / 16 = 200. While
    // source rows are still to come, the sums fall short of this.
    const int64_t area = int64_t{prep.orientedWidth} * prep.orientedHeight;
    const uint64_t* sums = prep.sums.data() + 3 * at;
    uint32_t pixel = 0;
    for (int c = 0; c < 3; ++c)
        pixel = (pixel << 8) |
                static_cast<uint32_t>(RoundHalfEven(static_cast<int64_t>(sums[c]), area));
    return pixel;
}

} // namespace

// A requested size without a chosen background replaces the window colour with a default
// Background, which also turns blending on in StartPreparation.
Background EffectiveBackground(const PrepareOptions& options) {
    if (!options.backgroundGiven && (options.size.width > 0 || options.size.height > 0)) {
        Background white;
        white.window = false;
        return white;
    }
    return options.background;
}

// Judges the tone by its finished table, so settings that change no value do not count. The fit is
// not consulted, since PlanFit overrides it when no size is given.
bool PreparationInUse(const PrepareOptions& options) {
    return !EffectiveBackground(options).window || options.rotation != Rotation::R0 ||
           options.mirror != Mirror::None || options.size.width > 0 || options.size.height > 0 ||
           !MakeToneTable(options.tone).identity;
}

void OrientedSize(Rotation rotation, int32_t width, int32_t height, int32_t& orientedWidth,
                  int32_t& orientedHeight) {
    const bool turned = RowsRunAcross(rotation);
    orientedWidth = turned ? height : width;
    orientedHeight = turned ? width : height;
}

// Width and height must be positive, as they serve as divisors. On false the plan is left at its
// defaults.
bool PlanFit(const SizeRequest& size, Fit fit, int32_t width, int32_t height, FitPlan& plan) {
    plan = FitPlan();
    const int64_t w = width, h = height;
    int64_t outW = size.width, outH = size.height;
    if (outW <= 0 && outH <= 0) {
        outW = w, outH = h, fit = Fit::None;
    } else if (outH <= 0) {
        // A missing side follows the picture's proportions: 400 x 300 at width 200 gets height
        // 150. The floor of 1 keeps a very flat picture from vanishing.
        outH = std::max<int64_t>(1, RoundHalfEven(h * outW, w));
    } else if (outW <= 0) {
        outW = std::max<int64_t>(1, RoundHalfEven(w * outH, h));
    }
    if (!SideInRange(outW) || !SideInRange(outH) || outW * outH > kMaxPicturePixels) return false;
    int64_t sw = w, sh = h;
    switch (fit) {
    case Fit::Contain:
        // Cross-multiplying compares outW / w with outH / h without rounding. For 400 x 300 in 200
        // x 200, 60000 <= 80000, so the width decides and the height becomes 150.
        if (outW * h <= outH * w)
            sw = outW, sh = std::max<int64_t>(1, RoundHalfEven(h * outW, w));
        else
            sw = std::max<int64_t>(1, RoundHalfEven(w * outH, h)), sh = outH;
        break;
    case Fit::Cover:
        // Here the same picture becomes 267 x 200, and PlaceAxis cuts 33 from the left. The
        // derived side cannot fall below the requested one, so it needs no floor of 1, but it may
        // exceed kMaxPictureSide.
        if (outW * h >= outH * w)
            sw = outW, sh = RoundHalfEven(h * outW, w);
        else
            sw = RoundHalfEven(w * outH, h), sh = outH;
        break;
    case Fit::Stretch: sw = outW, sh = outH; break;
    case Fit::None: break;
    }
    plan.width = static_cast<int32_t>(outW);
    plan.height = static_cast<int32_t>(outH);
    plan.scaledWidth = sw;
    plan.scaledHeight = sh;
    PlaceAxis(sw, plan.width, plan.left, plan.cutLeft, plan.visibleWidth);
    PlaceAxis(sh, plan.height, plan.top, plan.cutTop, plan.visibleHeight);
    return true;
}

uint32_t BlendPixel(uint32_t argb, uint32_t background) {
    const uint32_t a = argb >> 24;
    if (a == 255) return argb & 0xFFFFFF;
    uint32_t out = 0;
    for (int shift = 16; shift >= 0; shift -= 8)
        out |= uint32_t{BlendChannel(a, (argb >> shift) & 0xFF, (background >> shift) & 0xFF)}
               << shift;
    return out;
}

uint32_t BackgroundPixel(const Background& background) {
    return (uint32_t{background.red} << 16) | (uint32_t{background.green} << 8) | background.blue;
}

ToneTable MakeToneTable(const Tone& tone) {
    ToneTable table;
    const double exponent = 100.0 / tone.gammaHundredths;
    for (int y = 0; y < 256; ++y) {
        // Brightness comes first, then contrast about 128, then gamma. With brightness 10 and
        // contrast 50, 100 becomes 110, then -18 * 150 / 100 = -27 gives 101.
        const int y1 = std::clamp(y + tone.brightness, 0, 255);
        const int64_t stretched = RoundHalfEven(int64_t{y1 - 128} * (100 + tone.contrast), 100);
        int y2 = static_cast<int>(std::clamp<int64_t>(stretched + 128, 0, 255));
        // Skipped at 100, where the exponent is 1. At 200 the exponent 0.5 lifts 64 to 128.
        if (tone.gammaHundredths != 100)
            y2 = static_cast<int>(std::nearbyint(255.0 * std::pow(y2 / 255.0, exponent)));
        table.y[y] = static_cast<uint8_t>(y2);
        if (y2 != y) table.identity = false;
    }
    return table;
}

// Sizes that are not positive are refused before prep is touched, but when PlanFit refuses, prep
// is already partly overwritten and needs a successful start before use.
bool StartPreparation(Preparation& prep, const PrepareOptions& options, int32_t width,
                      int32_t height, uint32_t windowColour) {
    if (width <= 0 || height <= 0) return false;
    prep.sourceWidth = width;
    prep.sourceHeight = height;
    prep.rotation = options.rotation;
    prep.mirror = options.mirror;
    OrientedSize(options.rotation, width, height, prep.orientedWidth, prep.orientedHeight);
    if (!PlanFit(options.size, options.fit, prep.orientedWidth, prep.orientedHeight, prep.plan))
        return false;
    const Background background = EffectiveBackground(options);
    // With the window background the source pixels are taken unblended and the colour fills only
    // the margins.
    prep.blend = !background.window;
    prep.background = background.window ? (windowColour & 0xFFFFFF) : BackgroundPixel(background);
    prep.tone = MakeToneTable(options.tone);
    const FitPlan& plan = prep.plan;
    // Compared with the oriented sides, not the source's, so a plain quarter turn still takes the
    // copying path.
    prep.scaled =
        plan.scaledWidth != prep.orientedWidth || plan.scaledHeight != prep.orientedHeight;
    const size_t visible =
        static_cast<size_t>(plan.visibleWidth) * static_cast<size_t>(plan.visibleHeight);
    if (prep.scaled) {
        const bool across = RowsRunAcross(prep.rotation);
        // Whether a source row runs against its oriented axis (the same for every row).
        int32_t ox0 = 0, oy0 = 0, ox1 = 0, oy1 = 0;
        // Orient reads rotation, mirror and oriented sides from prep, so these must already be
        // set. Comparing the two ends of row 0 takes the mirror into account as well.
        Orient(prep, 0, 0, ox0, oy0);
        Orient(prep, width - 1, 0, ox1, oy1);
        const bool reversed = across ? oy1 < oy0 : ox1 < ox0;
        // Along a source row runs the oriented picture's x axis, or its y axis when turned.
        prep.alongInterior = static_cast<uint32_t>(across ? plan.scaledHeight : plan.scaledWidth);
        if (!across) {
            AlongRuns(prep.orientedWidth, plan.scaledWidth, plan.cutLeft, plan.visibleWidth,
                      reversed, prep.along);
            AcrossRuns(prep.orientedHeight, plan.scaledHeight, plan.cutTop, plan.visibleHeight,
                       prep.acrossFirst, prep.acrossBegin, prep.acrossWeights);
        } else {
            AlongRuns(prep.orientedHeight, plan.scaledHeight, plan.cutTop, plan.visibleHeight,
                      reversed, prep.along);
            AcrossRuns(prep.orientedWidth, plan.scaledWidth, plan.cutLeft, plan.visibleWidth,
                       prep.acrossFirst, prep.acrossBegin, prep.acrossWeights);
        }
        prep.line.assign(3 * static_cast<size_t>(across ? plan.visibleHeight : plan.visibleWidth),
                         0);
        prep.sums.assign(3 * visible, 0);
        prep.pixels.clear();
    } else {
        prep.pixels.assign(visible, 0);
        prep.sums.clear();
    }
    prep.next = 0;
    return true;
}

// Keeps plan, weights and tone, so rows of the same size can be fed again from the first. Without
// clearing the sums, the new pass would add onto the old one.
void RestartPreparation(Preparation& prep) {
    prep.next = 0;
    std::fill(prep.sums.begin(), prep.sums.end(), 0);
    std::fill(prep.pixels.begin(), prep.pixels.end(), 0);
}

// pixels must begin at source row prep.next, with rows packed at sourceWidth. Surplus rows are
// ignored, and the return value tells how many were taken.
int32_t PrepareRows(Preparation& prep, const uint32_t* pixels, int32_t count) {
    count = std::min(count, prep.sourceHeight - prep.next);
    if (count <= 0) return 0;
    const size_t width = static_cast<size_t>(prep.sourceWidth);
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t* row = pixels + static_cast<size_t>(i) * width;
        const int32_t y = prep.next + i;
        if (prep.scaled)
            prep.blend ? AddRow<true>(prep, row, y) : AddRow<false>(prep, row, y);
        else
            prep.blend ? PlaceRow<true>(prep, row, y) : PlaceRow<false>(prep, row, y);
    }
    prep.next += count;
    return count;
}

// Rows are counted from the top of the canvas, margins included. The tone is not applied to these
// colours.
void PreparedPixels(const Preparation& prep, int32_t top, int32_t count, uint32_t* out) {
    const FitPlan& plan = prep.plan;
    const size_t width = static_cast<size_t>(plan.width);
    for (int32_t i = 0; i < count; ++i) {
        uint32_t* row = out + static_cast<size_t>(i) * width;
        const int32_t vy = top + i - plan.top;
        if (vy < 0 || vy >= plan.visibleHeight) {
            std::fill(row, row + width, prep.background);
            continue;
        }
        std::fill(row, row + plan.left, prep.background);
        for (int32_t vx = 0; vx < plan.visibleWidth; ++vx)
            row[plan.left + vx] =
                VisiblePixel(prep, static_cast<size_t>(vx), static_cast<size_t>(vy));
        std::fill(row + plan.left + plan.visibleWidth, row + width, prep.background);
    }
}

// The tone acts on the rounded luminance of margins and picture alike. Working row by row avoids
// holding a full colour canvas.
void PreparedLuma(const Preparation& prep, int32_t top, int32_t count, uint8_t* luma) {
    const size_t width = static_cast<size_t>(prep.plan.width);
    std::vector<uint32_t> row(width);
    for (int32_t i = 0; i < count; ++i) {
        uint8_t* out = luma + static_cast<size_t>(i) * width;
        PreparedPixels(prep, top + i, 1, row.data());
        ComputeLumaPlane(row.data(), width, out);
        if (!prep.tone.identity)
            for (size_t x = 0; x < width; ++x) out[x] = prep.tone.y[out[x]];
    }
}

// Margins are left out, so they do not weigh on the counts. Values pass through the tone table, as
// in PreparedLuma.
void PreparedHistogram(const Preparation& prep, LumaHistogram& histogram) {
    histogram = LumaHistogram();
    for (int32_t vy = 0; vy < prep.plan.visibleHeight; ++vy)
        for (int32_t vx = 0; vx < prep.plan.visibleWidth; ++vx) {
            const uint8_t y =
                RoundedLuma(VisiblePixel(prep, static_cast<size_t>(vx), static_cast<size_t>(vy)));
            ++histogram.count[prep.tone.y[y]];
        }
}
