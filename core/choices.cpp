#include "core/choices.h"

#include "core/ids.h"

bool RendersPlain(const ResultChoices& choices) {
    return choices.mode == DitherMode::None && !choices.invert;
}

MonoOptions MonoOptionsFor(const ResultChoices& choices, int threshold) {
    MonoOptions options;
    options.mode = choices.mode;
    options.invert = choices.invert;
    options.threshold = threshold;
    return options;
}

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
};

namespace {

// The mode a dithering command picks; false for any other command.
bool ModeOfCommand(int command, DitherMode& mode) {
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

std::string ChoiceStatusText(const ResultChoices& choices, int command, int threshold) {
    DitherMode mode;
    if (ModeOfCommand(command, mode)) return std::string(" Dithering: ") + DitherModeTitle(mode);
    if (command == IDM_INVERT) return choices.invert ? " Inverted" : " Not inverted";
    if (command != IDM_AUTO_THRESHOLD) return std::string();
    if (!choices.automatic) return " Automatic threshold: off";
    if (threshold < 0) return " Automatic threshold: on";
    return " Automatic threshold: " + std::to_string(threshold);
}
