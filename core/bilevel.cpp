#include "core/bilevel.h"

#include "core/bmp1.h"
#include "core/pixel_rule.h"

BitRows Bmp1BitRows(uint8_t* rows, int32_t width, int32_t height) {
    BitRows out;
    out.bytes = static_cast<size_t>(Bmp1RowBytes(width));
    out.step = -static_cast<ptrdiff_t>(out.bytes);
    out.first = height > 0 ? rows + static_cast<size_t>(height - 1) * out.bytes : rows;
    return out;
}

Bilevel StartBilevel(int32_t width, int32_t height, int threshold, BitRows out) {
    Bilevel state;
    state.width = width > 0 ? width : 0;
    state.height = height > 0 ? height : 0;
    state.threshold = threshold;
    state.out = out;
    return state;
}

int32_t ConvertStrip(Bilevel& state, uint32_t* pixels, int32_t count) {
    if (count > state.height - state.next) count = state.height - state.next;
    if (count <= 0) return 0;
    const size_t w = static_cast<size_t>(state.width);
    ThresholdInPlace(pixels, w * static_cast<size_t>(count), state.threshold);
    for (int32_t i = 0; i < count; ++i)
        Bmp1PackRow(pixels + i * w, state.width,
                    state.out.first + (state.next + i) * state.out.step, state.out.bytes);
    state.next += count;
    return count;
}
