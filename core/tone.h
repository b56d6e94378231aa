// The window's tone dialog (brightness, contrast and gamma on sliders) and what a tone table
// does to the renderings: the cuts of the plain rule and the ordered pattern, and the
// histogram the automatic threshold is found from.
#pragma once
#include "core/layout.h"
#include "core/mono.h"
#include "core/prepare.h"

#include <string>
#include <vector>

// The dialog's controls: each slider's value text has the slider's id plus one.
constexpr int IDC_TONE_BRIGHTNESS_LABEL = 3000;
constexpr int IDC_TONE_BRIGHTNESS = 3001;
constexpr int IDC_TONE_BRIGHTNESS_VALUE = 3002;
constexpr int IDC_TONE_CONTRAST_LABEL = 3010;
constexpr int IDC_TONE_CONTRAST = 3011;
constexpr int IDC_TONE_CONTRAST_VALUE = 3012;
constexpr int IDC_TONE_GAMMA_LABEL = 3020;
constexpr int IDC_TONE_GAMMA = 3021;
constexpr int IDC_TONE_GAMMA_VALUE = 3022;
constexpr int IDC_TONE_RESET = 3030;
// The Close button is IDCANCEL (2), so that Esc closes the dialog too.
constexpr int IDC_TONE_CLOSE = 2;

// The sliders' ranges: gamma in hundredths, one slider step 0.01.
constexpr int kBrightnessMin = -255, kBrightnessMax = 255;
constexpr int kContrastMin = -100, kContrastMax = 100;
constexpr int kGammaMin = 10, kGammaMax = 1000;

enum class ToneControlKind { Label, Slider, Value, Button };

struct ToneControl {
    int id;
    ToneControlKind kind;
    std::string text; // a slider's is empty
    Rect at;          // at the layout's DPI, in the dialog's client area
    int minimum = 0;  // a slider's range
    int maximum = 0;
};

struct ToneDialogLayout {
    int clientWidth = 0;
    int clientHeight = 0;
    std::vector<ToneControl> controls; // in tab order
};

// The dialog laid out at a DPI, its value texts showing the tone.
ToneDialogLayout LayOutToneDialog(int dpi, const Tone& tone);

// Where the dialog's outer w x h rectangle goes so that it leaves the views in sight: right
// of the owner's outer rectangle when the work area has room there, else left of it, its top
// level with the owner's; with room on neither side, at the work area's right edge. Always
// inside the work area as far as it fits (its top-left corner first).
Rect PlaceToneDialog(const Rect& owner, int width, int height, const Rect& work);

// The dialog's caption.
constexpr const char* kToneCaption = "Duskmoor - Tone";

// The value texts beside the sliders: "-50", "0", "120"; the gamma as "1.00", "0.10".
std::string ToneValueText(int value);
std::string GammaValueText(int gammaHundredths);

// The tone a slider position gives, the others kept: positions beyond the range are held at
// its bounds.
Tone ToneWithSlider(Tone tone, int sliderId, int position);

// The cut on the untoned Y that decides as `cut` decides on the toned Y: the smallest y with
// table[y] >= cut, or 256 when there is none. Exact for any table that never decreases,
// which every tone table is (each of its steps keeps the order of Y).
int ToneCut(const ToneTable& table, int cut);

// After StartMono: the untoned plane then renders as the toned one would. The plain rule and
// the ordered pattern compare each Y with a cut of its position, and the cuts move instead;
// error diffusion carries errors in toned values and takes each Y through the table (which
// must outlive the rows rendered). An identity table changes nothing.
void ApplyToneToMono(MonoState& state, const ToneTable& table);

// The histogram of the toned Y from that of the untoned one.
LumaHistogram ToneHistogram(const LumaHistogram& histogram, const ToneTable& table);
