/*
 * Holds the menu of result choices, applies its dithering, invert and automatic threshold
 * commands, and words the choices for captions and status lines. ModeOfCommand maps a command to a
 * dithering mode for the functions that test, apply, check and describe commands.
 * ResultCaptionText builds the caption from the settings in use, leaving out the plain ones, and
 * CaptionNamesChoices and BatchRestStatusText are built on it. No state is kept here: callers pass
 * the choices in and take the changed copy back.
 */
#include "core/choices.h"

#include "core/ids.h"

bool RendersPlain(const ResultChoices& choices) {
    return choices.mode == DitherMode::None && !choices.invert;
}

// choices.automatic is not carried over, so threshold has to be the final value, already computed
// when the choice is automatic.
MonoOptions MonoOptionsFor(const ResultChoices& choices, int threshold) {
    MonoOptions options;
    options.mode = choices.mode;
    options.invert = choices.invert;
    options.threshold = threshold;
    return options;
}

// Each Submenu entry needs its SubmenuEnd, and the items between them belong to it.
// kChoiceMenuCount has to change with the table: too many entries do not compile, and too few
// leave default ones at the end. The size, rotation, flip and tone commands are not handled by the
// command functions below, and IsChoiceCommand returns false for them.
const MenuItemSpec kChoiceMenu[kChoiceMenuCount] = {
    {MenuEntry::Submenu, 0, "&Dithering"},
    {MenuEntry::Item, IDM_DITHER_NONE, "&None\tCtrl+1"},
    {MenuEntry::Item, IDM_DITHER_FLOYD_STEINBERG, "&Floyd-Steinberg\tCtrl+2"},
    {MenuEntry::Item, IDM_DITHER_ATKINSON, "&Atkinson\tCtrl+3"},
    {MenuEntry::Item, IDM_DITHER_ORDERED, "&Ordered\tCtrl+4"},
    {MenuEntry::SubmenuEnd, 0, ""},
    {MenuEntry::Item, IDM_INVERT, "&Invert\tCtrl+I"},
    {MenuEntry::Separator, 0, ""},
    {MenuEntry::Item, IDM_AUTO_THRESHOLD, "Automatic &threshold\tCtrl+T"},
    {MenuEntry::Separator, 0, ""},
    // The picture's preparation for a display: its size, then its orientation.
    {MenuEntry::Submenu, 0, "&Size"},
    {MenuEntry::Item, IDM_SIZE_OWN, "The picture's &own size"},
    {MenuEntry::Separator, 0, ""},
    {MenuEntry::Item, IDM_SIZE_128X64, "&128 x 64"},
    {MenuEntry::Item, IDM_SIZE_128X32, "128 x &32"},
    {MenuEntry::Item, IDM_SIZE_296X128, "&296 x 128"},
    {MenuEntry::Item, IDM_SIZE_250X122, "2&50 x 122"},
    {MenuEntry::Item, IDM_SIZE_400X300, "&400 x 300"},
    {MenuEntry::Item, IDM_SIZE_384_WIDE, "384 &wide"},
    {MenuEntry::Separator, 0, ""},
    {MenuEntry::Item, IDM_SIZE_OTHER, "O&ther..."},
    {MenuEntry::SubmenuEnd, 0, ""},
    {MenuEntry::Submenu, 0, "&Rotate and flip"},
    {MenuEntry::Item, IDM_ROTATE_CLOCKWISE, "&Turn 90 degrees clockwise\tCtrl+R"},
    {MenuEntry::Separator, 0, ""},
    {MenuEntry::Item, IDM_ROTATE_0, "&Upright"},
    {MenuEntry::Item, IDM_ROTATE_90, "&90 degrees clockwise"},
    {MenuEntry::Item, IDM_ROTATE_180, "&180 degrees"},
    {MenuEntry::Item, IDM_ROTATE_270, "&270 degrees clockwise"},
    {MenuEntry::Separator, 0, ""},
    {MenuEntry::Item, IDM_FLIP_NONE, "&No flip"},
    {MenuEntry::Item, IDM_FLIP_HORIZONTAL, "Flip &horizontally"},
    {MenuEntry::Item, IDM_FLIP_VERTICAL, "Flip &vertically"},
    {MenuEntry::Item, IDM_FLIP_BOTH, "Flip &both ways"},
    {MenuEntry::SubmenuEnd, 0, ""},
    {MenuEntry::Item, IDM_TONE, "T&one...\tCtrl+B"},
};

namespace {

// The mode a dithering command picks; false for any other command.
bool ModeOfCommand(int command, DitherMode& mode) {
    // mode is left unset in the default case, so callers may read it only after a true result.
    switch (command) {
    case IDM_DITHER_NONE: mode = DitherMode::None; return true;
    case IDM_DITHER_FLOYD_STEINBERG: mode = DitherMode::FloydSteinberg; return true;
    case IDM_DITHER_ATKINSON: mode = DitherMode::Atkinson; return true;
    case IDM_DITHER_ORDERED: mode = DitherMode::Ordered; return true;
    default: return false;
    }
}

} // namespace

bool IsChoiceCommand(int command) {
    DitherMode mode;
    return ModeOfCommand(command, mode) || command == IDM_INVERT || command == IDM_AUTO_THRESHOLD;
}

// A dithering command sets its mode, so repeating it changes nothing, while the other two toggle:
// sending IDM_INVERT twice restores the first state.
ResultChoices ApplyChoiceCommand(ResultChoices choices, int command) {
    DitherMode mode;
    if (ModeOfCommand(command, mode))
        choices.mode = mode;
    else if (command == IDM_INVERT)
        choices.invert = !choices.invert;
    else if (command == IDM_AUTO_THRESHOLD)
        choices.automatic = !choices.automatic;
    return choices;
}

bool ChoiceChecked(const ResultChoices& choices, int command) {
    DitherMode mode;
    // The four dithering items act as a radio group, since one mode can match just one of them.
    if (ModeOfCommand(command, mode)) return choices.mode == mode;
    if (command == IDM_INVERT) return choices.invert;
    if (command == IDM_AUTO_THRESHOLD) return choices.automatic;
    return false;
}

const char* DitherModeTitle(DitherMode mode) {
    switch (mode) {
    case DitherMode::FloydSteinberg: return "Floyd-Steinberg";
    case DitherMode::Atkinson: return "Atkinson";
    case DitherMode::Ordered: return "Ordered";
    case DitherMode::None: break;
    }
    return "None";
}

// Expects the choices as they are after the command. A negative threshold means there is no value
// to show, which gives "on", while 0 is a value and is shown.
std::string ChoiceStatusText(const ResultChoices& choices, int command, int threshold) {
    DitherMode mode;
    if (ModeOfCommand(command, mode)) return std::string(" Dithering: ") + DitherModeTitle(mode);
    if (command == IDM_INVERT) return choices.invert ? " Inverted" : " Not inverted";
    if (command != IDM_AUTO_THRESHOLD) return std::string();
    if (!choices.automatic) return " Automatic threshold: off";
    if (threshold < 0) return " Automatic threshold: on";
    return " Automatic threshold: " + std::to_string(threshold);
}

namespace {

// StartsCharacter and FitTextToWidth work on UTF-8 bytes, so these escapes must be compiled into
// UTF-8 narrow strings.
const char kCaptionSeparator[] = " \u00b7 ";
const char kEllipsis[] = "\u2026";

bool ToneInUse(const Tone& tone) {
    const Tone plain;
    return tone.brightness != plain.brightness || tone.contrast != plain.contrast ||
           tone.gammaHundredths != plain.gammaHundredths;
}

std::string SizeText(const SizeRequest& size) {
    // A side of 0 or less counts as not given: 384 by 0 reads "384 wide", and 0 by 0 gives empty
    // text, which the caption leaves out.
    if (size.width > 0 && size.height > 0)
        return std::to_string(size.width) + " \u00d7 " + std::to_string(size.height);
    if (size.width > 0) return std::to_string(size.width) + " wide";
    if (size.height > 0) return std::to_string(size.height) + " high";
    return std::string();
}

const char* RotationText(Rotation r) {
    switch (r) {
    case Rotation::R90: return "90\u00b0";
    case Rotation::R180: return "180\u00b0";
    case Rotation::R270: return "270\u00b0";
    case Rotation::R0: break;
    }
    return "";
}

const char* MirrorText(Mirror m) {
    switch (m) {
    case Mirror::Horizontal: return "flip horizontal";
    case Mirror::Vertical: return "flip vertical";
    case Mirror::Both: return "flip both";
    case Mirror::None: break;
    }
    return "";
}

const char* LayoutText(HeaderLayout layout) {
    switch (layout) {
    case HeaderLayout::RowsLsb: return "rows LSB first";
    case HeaderLayout::Pages: return "pages";
    case HeaderLayout::PagesMsb: return "pages MSB on top";
    case HeaderLayout::Rows: break;
    }
    return "";
}

// Where a UTF-8 character begins: not on a continuation byte.
bool StartsCharacter(const std::string& text, size_t at) {
    // Continuation bytes have the form 10xxxxxx: the separator's dot is C2 B7, so a cut before B7
    // is refused and one before C2 is allowed.
    return at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
}

} // namespace

std::string ResultCaptionText(const ResultChoices& choices, const PrepareOptions& prepare,
                              HeaderLayout layout, LvglVersion lvgl) {
    // CaptionNamesChoices compares with this same literal, so the two must change together.
    std::string text = "1 bpp";
    const auto add = [&text](const std::string& part) {
        // An empty part adds no separator, which is how an upright, unflipped picture and the
        // plain row layout stay out of the caption.
        if (!part.empty()) text += kCaptionSeparator + part;
    };
    if (choices.mode != DitherMode::None) add(DitherModeTitle(choices.mode));
    if (choices.invert) add("inverted");
    if (choices.automatic) add("auto");
    add(SizeText(prepare.size));
    add(RotationText(prepare.rotation));
    add(MirrorText(prepare.mirror));
    if (ToneInUse(prepare.tone)) add("tone");
    add(LayoutText(layout));
    if (lvgl == LvglVersion::V8) add("LVGL 8");
    return text;
}

bool CaptionNamesChoices(const ResultChoices& choices, const PrepareOptions& prepare,
                         HeaderLayout layout, LvglVersion lvgl) {
    return ResultCaptionText(choices, prepare, layout, lvgl) != "1 bpp";
}

std::string FitTextToWidth(const std::string& text, int width,
                           const std::function<int(const std::string&)>& measure) {
    if (measure(text) <= width) return text;
    // Tries the longest head first, so the first cut that fits keeps the most text.
    for (size_t end = text.size(); end > 0; --end) {
        if (!StartsCharacter(text, end)) continue;
        std::string head = text.substr(0, end);
        // No cut right after a separator: "1 bpp \u00b7\u2026" reads as a choice left out.
        for (bool trimmed = true; trimmed;) {
            trimmed = false;
            while (!head.empty() && head.back() == ' ') {
                head.pop_back();
                trimmed = true;
            }
            const std::string dot = "\u00b7";
            if (head.size() >= dot.size() &&
                head.compare(head.size() - dot.size(), dot.size(), dot) == 0) {
                head.resize(head.size() - dot.size());
                trimmed = true;
            }
        }
        if (head.empty()) continue;
        const std::string cut = head + kEllipsis;
        if (measure(cut) <= width) return cut;
    }
    // Returned without being measured, so it can be wider than width.
    return kEllipsis;
}

std::string ZoomStatusText(int zoom) {
    return " Zoom: " + std::to_string(zoom) + "\u00d7";
}

std::string BatchRestStatusText(const ResultChoices& choices, const PrepareOptions& prepare,
                                HeaderLayout layout, LvglVersion lvgl) {
    if (!CaptionNamesChoices(choices, prepare, layout, lvgl)) return " Ready";
    return " " + ResultCaptionText(choices, prepare, layout, lvgl);
}
