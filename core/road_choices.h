// The window's choices of the picture's preparation: the Size and Rotate and flip commands
// of the result's context menu, the size presets, the size dialog's layout and the reading
// of its fields, the size the views take and the source view's caption.
#pragma once
#include "core/controls.h"
#include "core/prepare.h"

#include <cstdint>
#include <string>

// A size the Size menu offers at once: a side of 0 follows the picture's aspect.
struct SizePreset {
    int command;
    int32_t width;
    int32_t height;
};
constexpr int kSizePresetCount = 6;
extern const SizePreset kSizePresets[kSizePresetCount];

// True for the Size and Rotate and flip commands (Other... included).
bool IsPrepareCommand(int command);

// The options after a command: a preset's size (fit and background kept), the picture's own
// size, a rotation, a quarter turn clockwise on the current one, a mirror. Other... leaves
// them (the size dialog answers it).
PrepareOptions ApplyPrepareCommand(PrepareOptions options, int command);

// Whether the command's menu item shows a check mark: the size, rotation or mirror in use
// (Other... for a size no preset gives).
bool PrepareChecked(const PrepareOptions& options, int command);

// The status line after a command took the window to these options: " Size: 296 x 128"
// (with the multiplication sign), " Size: 384 wide", " Size: the picture's own", " Rotation:
// 90\u00b0", " Flip: horizontal", " Flip: none". UTF-8; empty for any other command.
std::string PrepareStatusText(const PrepareOptions& options, int command);

// True when the source view shows the prepared picture rather than the decoded one: a
// background other than window, an orientation or a size. The tone alone changes only Y.
bool PreparedCanvasInUse(const PrepareOptions& options);

// The source view's caption: "prepared" while any choice of the preparation is in use (the
// tone included), else "original".
const char* SourceCaptionText(const PrepareOptions& options);

// The plan of the picture the views show for a W x H decoded picture: oriented, sized and
// fitted. False when a side derived from the picture's aspect is out of range.
bool ShownPlan(const PrepareOptions& options, int32_t width, int32_t height, FitPlan& plan);

// The size dialog: its client size and controls in creation order (96-DPI pixels).
constexpr int kSizeDialogWidth = 244;
constexpr int kSizeDialogHeight = 138;
constexpr const char* kSizeDialogTitle = "Size";
constexpr int kSizeDialogControlCount = 11;
extern const ControlSpec kSizeDialogControls[kSizeDialogControlCount];

// The fit list's entries, in the order of Fit, and the background list's.
constexpr int kFitCount = 4;
extern const char* const kFitNames[kFitCount];
constexpr int kBackgroundChoiceCount = 3;
extern const char* const kBackgroundChoices[kBackgroundChoiceCount];

// What the size dialog's fields hold: two side texts (one may be empty), the fit's index and
// the background as the console writes it.
struct SizeFields {
    std::string width;
    std::string height;
    int fit = 0;
    std::string background;
};

// The fields the dialog opens with for the options in use: their size (none: empty), fit,
// and background ("white" while none was given, the one a size takes).
SizeFields SizeFieldsFor(const PrepareOptions& options);

// The options after the dialog's fields were confirmed: size, fit and background from them,
// the rest kept. False with a one-line error naming the field when they make no size (both
// sides empty, a side not a whole number 1..32767, more than 2^27 pixels) or no background;
// `field` is then the id of the field to put right.
bool ReadSizeFields(const SizeFields& fields, PrepareOptions& options, std::string& error,
                    int& field);

// A background as the console writes it: "window", "white", "black" or "#RRGGBB".
std::string BackgroundName(const Background& background);
