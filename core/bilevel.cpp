/*
 * Turns strips of pixels or luma into packed one-bit rows, or only counts the luma into a
 * histogram. StartBilevel sets up the state, and ConvertStrip and ConvertLumaStrip then advance
 * state.next from one strip to the next. ConvertStrip packs the plain rule's pixels directly and
 * hands any other strip to ConvertLumaStrip as luma.
 */
#include "core/bilevel.h"

#include "core/bmp1.h"
#include "core/pixel_rule.h"

#include <cstring>

BitRows Bmp1BitRows(uint8_t* rows, int32_t width, int32_t height) {
    BitRows out;
    out.bytes = static_cast<size_t>(Bmp1RowBytes(width));
    out.step = -static_cast<ptrdiff_t>(out.bytes);
    // Row 0 goes last in the file: with width 10 and height 3, bytes is 4, first is rows + 8 and
    // step is -4.
    out.first = height > 0 ? rows + static_cast<size_t>(height - 1) * out.bytes : rows;
    return out;
}

Bilevel StartBilevel(int32_t width, int32_t height, const MonoOptions& options, BitRows out) {
    Bilevel state;
    state.width = width > 0 ? width : 0;
    state.height = height > 0 ? height : 0;
    state.options = options;
    state.out = out;
    RestartBilevel(state);
    return state;
}

void RestartBilevel(Bilevel& state) {
    state.next = 0;
    // Between a counting pass and a writing pass, set state.histogram to null before restarting,
    // or the counts are emptied here and no row is written.
    if (state.histogram) *state.histogram = LumaHistogram();
    if (state.width > 0) StartMono(state.mono, state.width, state.options);
}

namespace {

// The plain rule as it is, the quickest road: the pixels thresholded in place and packed.
bool PlainRule(const MonoOptions& options) {
    return options.mode == DitherMode::None && !options.invert;
}

} // namespace

int32_t ConvertStrip(Bilevel& state, uint32_t* pixels, int32_t count) {
    if (count > state.height - state.next) count = state.height - state.next;
    if (count <= 0) return 0;
    const size_t w = static_cast<size_t>(state.width);
    const size_t n = w * static_cast<size_t>(count);
    // A counting pass must not take this shortcut, since it writes rows and leaves the histogram
    // untouched.
    if (!state.histogram && PlainRule(state.options)) {
        ThresholdInPlace(pixels, n, state.options.threshold);
        for (int32_t i = 0; i < count; ++i)
            Bmp1PackRow(pixels + i * w, state.width,
                        state.out.first + (state.next + i) * state.out.step, state.out.bytes);
        state.next += count;
        return count;
    }
    // The buffer only grows, so a shorter last strip reuses it.
    if (state.luma.size() < n) state.luma.resize(n);
    ComputeLumaPlane(pixels, n, state.luma.data());
    return ConvertLumaStrip(state, state.luma.data(), count);
}

int32_t ConvertLumaStrip(Bilevel& state, const uint8_t* luma, int32_t count) {
    if (count > state.height - state.next) count = state.height - state.next;
    if (count <= 0) return 0;
    const size_t n = static_cast<size_t>(state.width) * static_cast<size_t>(count);
    if (state.histogram) {
        AddToHistogram(*state.histogram, luma, n);
    } else {
        uint8_t* first = state.out.first + state.next * state.out.step;
        MonoRows(state.mono, luma, count, first, state.out.step);
        // The bytes of a row past its pixels' own (a BMP row's padding) are clear.
        const size_t own = PackedRowBytes(state.width);
        if (state.out.bytes > own)
            for (int32_t i = 0; i < count; ++i)
                std::memset(first + i * state.out.step + own, 0, state.out.bytes - own);
    }
    state.next += count;
    return count;
}
