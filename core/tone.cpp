/*
 * Holds the tone dialog's geometry, texts and slider rules, and carries a tone table into the
 * renderings. The dialog part only computes values: LayOutToneDialog lists the controls,
 * PlaceToneDialog finds a position, and ToneWithSlider turns a slider move into a new Tone. The
 * rendering part leaves the luma plane alone; ApplyToneToMono either moves the cuts through
 * ToneCut or hands the table to error diffusion, and ToneHistogram remaps the counts to match.
 */
#include "core/tone.h"

#include <algorithm>
#include <cstdlib>

namespace {

// In 96-DPI pixels: three rows of a label, a slider and its value, then the buttons.
constexpr int kClientWidth = 330;
constexpr int kClientHeight = 140;
constexpr int kRowTop = 10;
constexpr int kRowPitch = 34;
constexpr Rect kLabel{10, 4, 64, 16}; // y relative to the row
constexpr Rect kSlider{76, 0, 200, 26};
constexpr Rect kValue{280, 4, 40, 16};
constexpr Rect kReset{160, 108, 75, 23};
constexpr Rect kClose{245, 108, 75, 23};

Rect InRow(const Rect& r, int row) {
    // For the slider of row 2, y is 0 + 10 + 2 * 34 = 78; with its height of 26 it ends at 104,
    // just above the buttons at 108.
    return {r.x, r.y + kRowTop + row * kRowPitch, r.w, r.h};
}

} // namespace

std::string ToneValueText(int value) {
    return std::to_string(value);
}

std::string GammaValueText(int gammaHundredths) {
    // The sign is written separately because -50 / 100 is 0 and would lose it: -50 gives "-0.50".
    // Cents below 10 get a leading zero, so 105 gives "1.05".
    const int v = std::abs(gammaHundredths);
    const std::string cents = std::to_string(v % 100);
    return (gammaHundredths < 0 ? "-" : "") + std::to_string(v / 100) + "." +
           (cents.size() < 2 ? "0" : "") + cents;
}

ToneDialogLayout LayOutToneDialog(int dpi, const Tone& tone) {
    struct Row {
        int label, slider, value;
        const char* text;
        int minimum, maximum;
        std::string shown;
    };
    const Row rows[] = {
        {IDC_TONE_BRIGHTNESS_LABEL, IDC_TONE_BRIGHTNESS, IDC_TONE_BRIGHTNESS_VALUE, "&Brightness",
         kBrightnessMin, kBrightnessMax, ToneValueText(tone.brightness)},
        {IDC_TONE_CONTRAST_LABEL, IDC_TONE_CONTRAST, IDC_TONE_CONTRAST_VALUE, "&Contrast",
         kContrastMin, kContrastMax, ToneValueText(tone.contrast)},
        {IDC_TONE_GAMMA_LABEL, IDC_TONE_GAMMA, IDC_TONE_GAMMA_VALUE, "&Gamma", kGammaMin, kGammaMax,
         GammaValueText(tone.gammaHundredths)},
    };
    ToneDialogLayout layout;
    layout.clientWidth = ScaleRectForDpi({0, 0, kClientWidth, 0}, dpi).w;
    layout.clientHeight = ScaleRectForDpi({0, 0, 0, kClientHeight}, dpi).h;
    int row = 0;
    // The push order is the tab order. Each label comes right before its slider, since a label's
    // mnemonic in a Windows dialog moves the focus to the next control that can take it.
    for (const Row& r : rows) {
        layout.controls.push_back(
            {r.label, ToneControlKind::Label, r.text, ScaleRectForDpi(InRow(kLabel, row), dpi)});
        layout.controls.push_back({r.slider, ToneControlKind::Slider, "",
                                   ScaleRectForDpi(InRow(kSlider, row), dpi), r.minimum,
                                   r.maximum});
        layout.controls.push_back(
            {r.value, ToneControlKind::Value, r.shown, ScaleRectForDpi(InRow(kValue, row), dpi)});
        ++row;
    }
    layout.controls.push_back(
        {IDC_TONE_RESET, ToneControlKind::Button, "&Reset", ScaleRectForDpi(kReset, dpi)});
    layout.controls.push_back(
        {IDC_TONE_CLOSE, ToneControlKind::Button, "Close", ScaleRectForDpi(kClose, dpi)});
    return layout;
}

Rect PlaceToneDialog(const Rect& owner, int width, int height, const Rect& work) {
    const int right = work.x + work.w, bottom = work.y + work.h;
    int x;
    // With a work area from 0 to 1920 and a width of 350, an owner at 100 that is 800 wide puts
    // the dialog at 900. An owner at 1000 leaves no room on the right (2150), so it goes to 650.
    if (owner.x + owner.w + width <= right)
        x = owner.x + owner.w;
    else if (owner.x - width >= work.x)
        x = owner.x - width;
    else
        x = right - width;
    const int y = std::min(owner.y, bottom - height);
    // The maximum is taken last, so a dialog larger than the work area keeps its top-left corner
    // visible and runs over at the right or bottom.
    return {std::max(x, work.x), std::max(y, work.y), width, height};
}

Tone ToneWithSlider(Tone tone, int sliderId, int position) {
    switch (sliderId) {
    case IDC_TONE_BRIGHTNESS:
        tone.brightness = std::clamp(position, kBrightnessMin, kBrightnessMax);
        break;
    case IDC_TONE_CONTRAST: tone.contrast = std::clamp(position, kContrastMin, kContrastMax); break;
    case IDC_TONE_GAMMA: tone.gammaHundredths = std::clamp(position, kGammaMin, kGammaMax); break;
    default: break;
    }
    return tone;
}

int ToneCut(const ToneTable& table, int cut) {
    if (cut <= 0) return 0;
    // The first entry that reaches the cut; the table never decreases.
    const uint8_t* end = table.y + 256;
    // If table.y[y] were y / 2, a cut of 100 would give 200, and a cut of 200 would give 256, the
    // end of the table.
    const uint8_t* at = std::lower_bound(table.y, end, cut, [](uint8_t v, int c) { return v < c; });
    return static_cast<int>(at - table.y);
}

void ApplyToneToMono(MonoState& state, const ToneTable& table) {
    if (table.identity) return;
    if (state.options.mode == DitherMode::FloydSteinberg ||
        state.options.mode == DitherMode::Atkinson) {
        state.tone = table.y;
        return;
    }
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 32; ++x) {
            // A cell that no Y can pass stays that way. Call this once per StartMono: a second
            // call would move cuts that have already moved.
            if (!state.possible[y][x]) continue;
            const int cut = ToneCut(table, state.pattern[y][x]);
            // A cut of 256 does not fit a byte. It is stored as 255 and possible is cleared, since
            // otherwise a Y of 255 would still pass.
            state.pattern[y][x] = static_cast<uint8_t>(std::min(cut, 255));
            state.possible[y][x] = cut < 256 ? 0xFF : 0;
        }
}

LumaHistogram ToneHistogram(const LumaHistogram& histogram, const ToneTable& table) {
    LumaHistogram toned;
    // Several Y can share one toned value, so their counts add up and the total stays the same.
    for (int y = 0; y < 256; ++y) toned.count[table.y[y]] += histogram.count[y];
    return toned;
}
