// The window's black-and-white choices beside the threshold (a dithering mode, invert, and
// the automatic threshold for each picture), the context menu that offers them, and the
// status texts that report a change.
#pragma once
#include "core/export.h"
#include "core/mono.h"
#include "core/prepare.h"

#include <functional>
#include <string>

struct ResultChoices {
    DitherMode mode = DitherMode::None;
    bool invert = false;
    bool automatic = false; // each picture starts at its automatic threshold
};

// True when the choices render by the plain rule alone (no dithering, no invert).
bool RendersPlain(const ResultChoices& choices);

// The rendering options for the choices at a threshold.
MonoOptions MonoOptionsFor(const ResultChoices& choices, int threshold);

// The context menu as data, in order: items of the top level, and a submenu's items between
// its Submenu entry and SubmenuEnd. Texts carry their "&" mnemonic and, after a tab, the key
// of the main window's keyboard table that gives the same command.
enum class MenuEntry { Item, Separator, Submenu, SubmenuEnd };
struct MenuItemSpec {
    MenuEntry kind;
    int command; // 0 for anything but an Item
    const char* text;
};
constexpr int kChoiceMenuCount = 36;
extern const MenuItemSpec kChoiceMenu[kChoiceMenuCount];

// True for the commands of the menu's items that change a choice at once (Tone..., which
// opens a dialog, is not one).
bool IsChoiceCommand(int command);

// The choices after a menu command; any other command leaves them as they are.
ResultChoices ApplyChoiceCommand(ResultChoices choices, int command);

// Whether the menu item of the command shows a check mark under these choices.
bool ChoiceChecked(const ResultChoices& choices, int command);

// The mode as the window names it: "None", "Floyd-Steinberg", "Atkinson", "Ordered".
const char* DitherModeTitle(DitherMode mode);

// The status line after a choice command took the window to these choices: " Dithering:
// Atkinson", " Inverted", " Not inverted", " Automatic threshold: 117" (the threshold it
// found; " Automatic threshold: on" with no picture, threshold < 0), " Automatic threshold:
// off". Empty text for any other command.
std::string ChoiceStatusText(const ResultChoices& choices, int command, int threshold);

// The result view's caption: "1 bpp", then " \u00b7 " before each choice in use, in this
// order: the dithering's title, "inverted", "auto", the size asked for ("W \u00d7 H", or
// "W wide" / "H high" for one side), the rotation ("90\u00b0") and the mirror ("flip
// horizontal", "flip vertical", "flip both"), "tone", then the C header's layout ("rows LSB
// first", "pages", "pages MSB on top") and "LVGL 8", each only when it is not the default.
// UTF-8. With nothing in use it is "1 bpp", the caption as it always read.
std::string ResultCaptionText(const ResultChoices& choices, const PrepareOptions& prepare,
                              HeaderLayout layout = HeaderLayout::Rows,
                              LvglVersion lvgl = LvglVersion::V9);

// True when the caption names any choice (it is more than "1 bpp").
bool CaptionNamesChoices(const ResultChoices& choices, const PrepareOptions& prepare,
                         HeaderLayout layout = HeaderLayout::Rows,
                         LvglVersion lvgl = LvglVersion::V9);

// The UTF-8 text as it fits in `width` by `measure` (the width a text takes): the text itself
// when it fits; otherwise its longest beginning, cut between characters and without a
// trailing separator or blank, followed by "\u2026"; "\u2026" alone when nothing more fits.
std::string FitTextToWidth(const std::string& text, int width,
                           const std::function<int(const std::string&)>& measure);

// The status line after a zoom command: " Zoom: 2\u00d7" (UTF-8).
std::string ZoomStatusText(int zoom);

// The batch layout's status line at rest, where no caption shows the choices: " Ready" with
// nothing in use, else a blank and the caption's text.
std::string BatchRestStatusText(const ResultChoices& choices, const PrepareOptions& prepare,
                                HeaderLayout layout = HeaderLayout::Rows,
                                LvglVersion lvgl = LvglVersion::V9);
