/*
 * Scales 96-DPI lengths in 64-bit integers and picks an icon size from the scaled result.
 */
#include "core/dpi.h"

#include <cstdint>
#include <initializer_list>

int ScaleForDpi(int value, int dpi) {
    if (dpi <= 0 || dpi == kBaseDpi) return value;
    const int64_t scaled = int64_t{value} * dpi;
    const int64_t half = kBaseDpi / 2;
    // Division truncates, so negatives round by magnitude: -3 at 144 DPI gives -5.
    return static_cast<int>(scaled >= 0 ? (scaled + half) / kBaseDpi
                                        : -((-scaled + half) / kBaseDpi));
}

int IconSizeForDpi(int dpi) {
    const int wanted = ScaleForDpi(16, dpi);
    int best = 16;
    for (int size : {20, 24, 32})
        if (size <= wanted) best = size;
    return best;
}
