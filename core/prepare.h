// Preparing a decoded picture for a display before it is turned black and white: the blend
// over a background, the orientation, the size and fit, and the tone applied to the
// luminance. The road, in this order: decode, blend, orient, size and fit, tone (on Y),
// rendering, invert, format. With the defaults every step is skipped and the picture is
// taken as it is.
#pragma once
#include <cstdint>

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
