/*
 * Turns the preparation menu's commands into changed options, check marks and status text, and
 * carries the size dialog's fields to the options and back. A command is applied first, and the
 * status text is then built from the resulting options, so it reports the state reached. Preset
 * commands are all resolved through one table, which also decides when Other... counts as the size
 * in use. The code keeps no state of its own: options come in as arguments, and the plan and the
 * tests for a preparation in use are left to core/prepare.h.
 */
#include "core/road_choices.h"

#include "core/ids.h"
#include "core/options.h"
#include "core/picture_size.h"

#include <cstdio>

const SizePreset kSizePresets[kSizePresetCount] = {
    {IDM_SIZE_128X64, 128, 64},   {IDM_SIZE_128X32, 128, 32},   {IDM_SIZE_296X128, 296, 128},
    {IDM_SIZE_250X122, 250, 122}, {IDM_SIZE_400X300, 400, 300}, {IDM_SIZE_384_WIDE, 384, 0},
};

namespace {

// Null for a command that is no preset, so callers use the pointer as the test as well. It points
// into the static table and stays valid.
const SizePreset* PresetOf(int command) {
    for (const SizePreset& p : kSizePresets)
        if (p.command == command) return &p;
    return nullptr;
}

// Also serves as a test of the command alone. On false `rotation` is left unset, and the clockwise
// command gives false because its result depends on the current rotation.
bool RotationOf(int command, Rotation& rotation) {
    switch (command) {
    case IDM_ROTATE_0: rotation = Rotation::R0; return true;
    case IDM_ROTATE_90: rotation = Rotation::R90; return true;
    case IDM_ROTATE_180: rotation = Rotation::R180; return true;
    case IDM_ROTATE_270: rotation = Rotation::R270; return true;
    default: return false;
    }
}

bool MirrorOf(int command, Mirror& mirror) {
    switch (command) {
    case IDM_FLIP_NONE: mirror = Mirror::None; return true;
    case IDM_FLIP_HORIZONTAL: mirror = Mirror::Horizontal; return true;
    case IDM_FLIP_VERTICAL: mirror = Mirror::Vertical; return true;
    case IDM_FLIP_BOTH: mirror = Mirror::Both; return true;
    default: return false;
    }
}

// The three-quarter turn leaves the switch and wraps to R0, so four turns come back to the start.
Rotation Clockwise(Rotation r) {
    switch (r) {
    case Rotation::R0: return Rotation::R90;
    case Rotation::R90: return Rotation::R180;
    case Rotation::R180: return Rotation::R270;
    case Rotation::R270: break;
    }
    return Rotation::R0;
}

int Degrees(Rotation r) {
    switch (r) {
    case Rotation::R90: return 90;
    case Rotation::R180: return 180;
    case Rotation::R270: return 270;
    case Rotation::R0: break;
    }
    return 0;
}

const char* MirrorName(Mirror m) {
    switch (m) {
    case Mirror::Horizontal: return "horizontal";
    case Mirror::Vertical: return "vertical";
    case Mirror::Both: return "both";
    case Mirror::None: break;
    }
    return "none";
}

// Compares the request, not the resulting picture: 384 x 0 does not equal 384 x 200, even where
// the aspect would give a height of 200.
bool SameSize(const SizeRequest& a, int32_t width, int32_t height) {
    return a.width == width && a.height == height;
}

// Window style bits of the dialog's fields, as the Windows headers define them.
constexpr uint32_t kChild = 0x40000000, kVisible = 0x10000000, kTabStop = 0x00010000,
                   kBorder = 0x00800000, kVScroll = 0x00200000;
// The number style filters typing only; pasted text can still hold other characters, so ReadSide
// checks each one.
constexpr uint32_t kEditAutoScroll = 0x80, kEditNumber = 0x2000;
// The first style has an editable field, needed for typing a #RRGGBB background; the second allows
// only the list's entries.
constexpr uint32_t kComboDropDown = 0x2, kComboDropDownList = 0x3, kComboAutoScroll = 0x40;
constexpr uint32_t kDefaultButton = 0x1;
constexpr int kOk = 1, kCancel = 2; // IDOK, IDCANCEL
constexpr uint32_t kLabel = kChild | kVisible;
constexpr uint32_t kEdit = kChild | kVisible | kTabStop | kBorder | kEditAutoScroll | kEditNumber;
constexpr uint32_t kList = kChild | kVisible | kTabStop | kVScroll;

// A side's text: empty, or a whole number 1..kMaxPictureSide (leading zeros allowed).
bool ReadSide(const std::string& text, int32_t& side) {
    side = 0;
    // Empty succeeds with 0, the value that leaves this side to the aspect.
    if (text.empty()) return true;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
        // Tested after every digit, so `value` stays small however long the text is. "0384" runs
        // through 0, 3, 38, 384.
        if (value > kMaxPictureSide) return false;
    }
    // Refuses "0" and "000", so a side of 0 can come only from an empty field.
    if (value < 1) return false;
    side = static_cast<int32_t>(value);
    return true;
}

} // namespace

// Tests two ranges of ids, so it depends on their numeric order: a new command must be numbered
// inside one of them to be recognised.
bool IsPrepareCommand(int command) {
    return (command >= IDM_SIZE_OWN && command <= IDM_SIZE_OTHER) ||
           (command >= IDM_ROTATE_CLOCKWISE && command <= IDM_FLIP_BOTH);
}

PrepareOptions ApplyPrepareCommand(PrepareOptions options, int command) {
    Rotation rotation;
    Mirror mirror;
    if (const SizePreset* p = PresetOf(command))
        options.size = SizeRequest{p->width, p->height};
    else if (command == IDM_SIZE_OWN)
        options.size = SizeRequest{};
    else if (command == IDM_ROTATE_CLOCKWISE)
        options.rotation = Clockwise(options.rotation);
    else if (RotationOf(command, rotation))
        options.rotation = rotation;
    else if (MirrorOf(command, mirror))
        options.mirror = mirror;
    return options;
}

bool PrepareChecked(const PrepareOptions& options, int command) {
    Rotation rotation;
    Mirror mirror;
    if (const SizePreset* p = PresetOf(command)) return SameSize(options.size, p->width, p->height);
    if (command == IDM_SIZE_OWN) return SameSize(options.size, 0, 0);
    // Checked when the size is neither the picture's own nor a preset's: 200 x 100 checks it, 296
    // x 128 checks its preset instead.
    if (command == IDM_SIZE_OTHER) {
        if (SameSize(options.size, 0, 0)) return false;
        for (const SizePreset& p : kSizePresets)
            if (SameSize(options.size, p.width, p.height)) return false;
        return true;
    }
    if (RotationOf(command, rotation)) return options.rotation == rotation;
    if (MirrorOf(command, mirror)) return options.mirror == mirror;
    return false;
}

std::string PrepareStatusText(const PrepareOptions& options, int command) {
    Rotation rotation;
    Mirror mirror;
    if (PresetOf(command) || command == IDM_SIZE_OWN || command == IDM_SIZE_OTHER) {
        const SizeRequest& s = options.size;
        if (s.width > 0 && s.height > 0)
            return " Size: " + std::to_string(s.width) + " \u00d7 " + std::to_string(s.height);
        if (s.width > 0) return " Size: " + std::to_string(s.width) + " wide";
        if (s.height > 0) return " Size: " + std::to_string(s.height) + " high";
        return " Size: the picture's own";
    }
    // `rotation` only receives the command's value here; the angle shown is that of the options,
    // so a clockwise turn from 90 reads 180.
    if (command == IDM_ROTATE_CLOCKWISE || RotationOf(command, rotation))
        return " Rotation: " + std::to_string(Degrees(options.rotation)) + "\u00b0";
    if (MirrorOf(command, mirror)) return std::string(" Flip: ") + MirrorName(options.mirror);
    return std::string();
}

// Resets the tone on a copy and asks the general test, so whatever else counts as preparation
// counts here too.
bool PreparedCanvasInUse(const PrepareOptions& options) {
    PrepareOptions shape = options;
    shape.tone = Tone{};
    return PreparationInUse(shape);
}

const char* SourceCaptionText(const PrepareOptions& options) {
    return PreparationInUse(options) ? "prepared" : "original";
}

// Orients before fitting, since the size applies to the turned picture: 640 x 480 at R90 becomes
// 480 x 640, and a width of 384 then gives a height of 512.
bool ShownPlan(const PrepareOptions& options, int32_t width, int32_t height, FitPlan& plan) {
    int32_t w = 0, h = 0;
    OrientedSize(options.rotation, width, height, w, h);
    return PlanFit(options.size, options.fit, w, h, plan);
}

// Each label comes directly before its field because Windows moves the focus from a label's & key
// to the next control that takes it. A combo box's height of 120 includes its dropped list.
const ControlSpec kSizeDialogControls[kSizeDialogControlCount] = {
    {-1, "STATIC", "&Width:", nullptr, 8, 11, 70, 16, kLabel},
    {IDC_SIZE_WIDTH, "EDIT", "", nullptr, 82, 8, 70, 20, kEdit},
    {-1, "STATIC", "&Height:", nullptr, 8, 37, 70, 16, kLabel},
    {IDC_SIZE_HEIGHT, "EDIT", "", nullptr, 82, 34, 70, 20, kEdit},
    {-1, "STATIC", "&Fit:", nullptr, 8, 63, 70, 16, kLabel},
    {IDC_SIZE_FIT, "COMBOBOX", "", nullptr, 82, 60, 70, 120, kList | kComboDropDownList},
    {-1, "STATIC", "&Background:", nullptr, 8, 89, 70, 16, kLabel},
    {IDC_SIZE_BACKGROUND, "COMBOBOX", "", nullptr, 82, 86, 70, 120,
     kList | kComboDropDown | kComboAutoScroll},
    {-1, "STATIC", "A side left empty follows the picture's aspect.", nullptr, 8, 114, 228, 16,
     kLabel},
    {kOk, "BUTTON", "OK", nullptr, 168, 8, 68, 22, kChild | kVisible | kTabStop | kDefaultButton},
    {kCancel, "BUTTON", "Cancel", nullptr, 168, 34, 68, 22, kChild | kVisible | kTabStop},
};

// Indexed by the value of Fit: the dialog's index is cast to and from the enum, so both orders
// must change together.
const char* const kFitNames[kFitCount] = {"contain", "cover", "stretch", "none"};
const char* const kBackgroundChoices[kBackgroundChoiceCount] = {"white", "black", "window"};

std::string BackgroundName(const Background& b) {
    // Tested first because the channels mean nothing for window; a default Background holds 255 in
    // all three and would read as white.
    if (b.window) return "window";
    if (b.red == 255 && b.green == 255 && b.blue == 255) return "white";
    if (b.red == 0 && b.green == 0 && b.blue == 0) return "black";
    // Room for "#", six hex digits and the terminating zero: 255, 128, 0 gives "#FF8000".
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", b.red, b.green, b.blue);
    return text;
}

SizeFields SizeFieldsFor(const PrepareOptions& options) {
    SizeFields fields;
    if (options.size.width > 0) fields.width = std::to_string(options.size.width);
    if (options.size.height > 0) fields.height = std::to_string(options.size.height);
    fields.fit = static_cast<int>(options.fit);
    fields.background = options.backgroundGiven ? BackgroundName(options.background) : "white";
    return fields;
}

// Checks everything before the first write to `options`, so a refusal leaves them as they were.
// The first failing check sets `error` and `field`; on success neither is touched.
bool ReadSizeFields(const SizeFields& fields, PrepareOptions& options, std::string& error,
                    int& field) {
    int32_t width = 0, height = 0;
    if (!ReadSide(fields.width, width)) {
        error = "Width: a whole number of pixels from 1 to " + std::to_string(kMaxPictureSide);
        field = IDC_SIZE_WIDTH;
        return false;
    }
    if (!ReadSide(fields.height, height)) {
        error = "Height: a whole number of pixels from 1 to " + std::to_string(kMaxPictureSide);
        field = IDC_SIZE_HEIGHT;
        return false;
    }
    if (width == 0 && height == 0) {
        error = "Give a width, a height or both";
        field = IDC_SIZE_WIDTH;
        return false;
    }
    // With one side empty the product is 0 and passes; the derived side is checked later, by
    // PlanFit.
    if (static_cast<int64_t>(width) * height > kMaxPicturePixels) {
        error = "The size is larger than " + std::to_string(kMaxPicturePixels) + " pixels";
        field = IDC_SIZE_HEIGHT;
        return false;
    }
    Background background;
    if (!ReadBackgroundValue(fields.background, background)) {
        error = "Background: window, white, black or #RRGGBB";
        field = IDC_SIZE_BACKGROUND;
        return false;
    }
    if (fields.fit < 0 || fields.fit >= kFitCount) {
        error = "Fit: contain, cover, stretch or none";
        field = IDC_SIZE_FIT;
        return false;
    }
    options.size = SizeRequest{width, height};
    options.fit = static_cast<Fit>(fields.fit);
    options.background = background;
    // From here the background counts as chosen, so it stays in use even after the size returns to
    // the picture's own.
    options.backgroundGiven = true;
    return true;
}
