// Window chrome at a display's DPI: sizes and positions are kept in 96-DPI pixels and
// scaled to the window's DPI when the window is laid out.
#pragma once
constexpr int kBaseDpi = 96;

// value * dpi / 96, rounded to the nearest pixel (halves away from zero). At 96 DPI, or
// for a DPI that is not positive, the value itself.
int ScaleForDpi(int value, int dpi);

// The side of the square icon image that fits a DPI: 16 px at 96 DPI, then the nearest
// of the sizes drawn (20, 24, 32), never larger than 16 scaled.
int IconSizeForDpi(int dpi);
