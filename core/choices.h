// The window's black-and-white choices beside the threshold (a dithering mode, invert, and
// the automatic threshold for each picture), the context menu that offers them, and the
// status texts that report a change.
#pragma once
#include "core/mono.h"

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
constexpr int kChoiceMenuCount = 9;
extern const MenuItemSpec kChoiceMenu[kChoiceMenuCount];

// True for the commands of the menu's items.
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
