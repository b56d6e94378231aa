// The main window as data: its size, caption, controls in creation order and keyboard table.
#pragma once
#include "core/layout.h"

#include <cstdint>
#include <string>

constexpr int kMainClientWidth = 400;
constexpr int kMainClientHeight = 272;
// The program's version, as the build names it; the caption and --version both show it.
#define DUSKMOOR_VERSION "0.1"
constexpr const char* kVersion = DUSKMOOR_VERSION;
constexpr const char* kMainCaption = "Convert to 1bpp bitmap (v" DUSKMOOR_VERSION ")";
constexpr const char* kThresholdLabelPrefix = "b&&w threshold: ";
constexpr const char* kResultViewHint =
    "Ctrl+C: copy 1-bpp bitmap to clipboard|Right-click for dithering, invert, auto";

// The compact batch layout of the main window: help button and status line moved up, and
// the client area's height.
constexpr int kBatchHelpX = 4;
constexpr int kBatchHelpY = 32;
constexpr int kBatchStatusX = 25;
constexpr int kBatchStatusY = 32;
constexpr int kBatchClientHeight = 61;

// Window style bits, as the Windows headers define them.
namespace style {
constexpr uint32_t Child = 0x40000000, Visible = 0x10000000, TabStop = 0x00010000;
constexpr uint32_t PushButton = 0x0, Icon = 0x40;
constexpr uint32_t TrackHorz = 0x0, TrackBoth = 0x8, TrackNoTicks = 0x10;
constexpr uint32_t Left = 0x0, Center = 0x1, OwnerDraw = 0xD, Notify = 0x100, CenterImage = 0x200,
                   Sunken = 0x1000;
} // namespace style

struct ControlSpec {
    int id;
    const char* className;
    const char* text; // nullptr: no text, or one the window gives when it is made
    const char* icon; // icon group resource of an icon button, else nullptr
    int x, y, width, height;
    uint32_t style; // WS_CHILD and WS_VISIBLE included
};

constexpr int kMainControlCount = 11;
extern const ControlSpec kMainControls[kMainControlCount];

// The picture views' styles (also used when they are re-created for a picture).
uint32_t SourceViewStyle();
uint32_t ResultViewStyle();

struct AcceleratorSpec {
    uint8_t flags; // FVIRTKEY | FNOINVERT | FCONTROL, and FSHIFT
    uint16_t key;
    uint16_t command;
};
constexpr int kAcceleratorCount = 18;
extern const AcceleratorSpec kMainAccelerators[kAcceleratorCount];

// The batch layout's client area at a DPI: as wide as the status line reaches (its place
// and its width each scaled), kBatchClientHeight high.
Rect BatchClientArea(int dpi);

// "b&&w threshold: " followed by the value in decimal.
std::string ThresholdLabelText(int threshold);
