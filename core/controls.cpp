#include "core/controls.h"

#include "core/dpi.h"
#include "core/ids.h"

namespace {
constexpr uint32_t kBase = style::Child | style::Visible;
}

const ControlSpec kMainControls[kMainControlCount] = {
    {IDC_LOAD, "BUTTON", "Load image", nullptr, 4, 6, 75, 21,
     kBase | style::TabStop | style::PushButton},
    {IDC_PASTE, "BUTTON", nullptr, "PASTE", 79, 6, 21, 21, kBase | style::TabStop | style::Icon},
    {IDC_THRESHOLD, "msctls_trackbar32", "", nullptr, 104, 8, 96, 20,
     kBase | style::TabStop | style::TrackHorz | style::TrackBoth | style::TrackNoTicks},
    // Its first text is ThresholdLabelText(128), given when the window is made.
    {IDC_THRESHOLD_LABEL, "STATIC", nullptr, nullptr, 202, 8, 96, 20,
     kBase | style::Left | style::Notify},
    {IDC_SAVE, "BUTTON", "Save as bitmap", nullptr, 300, 6, 96, 21,
     kBase | style::TabStop | style::PushButton},
    {IDC_HELP, "BUTTON", nullptr, "HALP", 4, 249, 19, 19, kBase | style::TabStop | style::Icon},
    {IDC_STATUS, "STATIC", " Ready", nullptr, 25, 249, 373, 20,
     kBase | style::Left | style::CenterImage | style::Sunken},
    {IDC_SOURCE_CAPTION, "STATIC", "original", nullptr, 4, 34, 195, 16,
     kBase | style::Center | style::Sunken},
    {IDC_SOURCE_VIEW, "STATIC", "original", nullptr, 4, 50, 195, 195,
     kBase | style::OwnerDraw | style::Sunken},
    {IDC_RESULT_CAPTION, "STATIC", "1 bpp", nullptr, 201, 34, 195, 16,
     kBase | style::Center | style::Sunken},
    {IDC_RESULT_VIEW, "STATIC", "1 bpp", nullptr, 201, 50, 195, 195,
     kBase | style::OwnerDraw | style::Notify | style::Sunken},
};

uint32_t SourceViewStyle() {
    return kBase | style::OwnerDraw | style::Sunken;
}
uint32_t ResultViewStyle() {
    return kBase | style::OwnerDraw | style::Notify | style::Sunken;
}

const AcceleratorSpec kMainAccelerators[kAcceleratorCount] = {
    {0x0B, 'O', IDC_LOAD},
    {0x0B, 'V', IDC_PASTE},
    {0x0B, 'S', IDC_SAVE},
    {0x0B, 'C', IDC_COPY},
    // The result's choices, as its context menu names them.
    {0x0B, '1', IDM_DITHER_NONE},
    {0x0B, '2', IDM_DITHER_FLOYD_STEINBERG},
    {0x0B, '3', IDM_DITHER_ATKINSON},
    {0x0B, '4', IDM_DITHER_ORDERED},
    {0x0B, 'I', IDM_INVERT},
    {0x0B, 'T', IDM_AUTO_THRESHOLD},
    // A quarter turn clockwise of the picture's orientation.
    {0x0B, 'R', IDM_ROTATE_CLOCKWISE},
    // Zoom: the "=" key (which holds "+") and the keypad's plus in, "-" and the keypad's
    // minus out, 0 back to 1:1.
    {0x0B, 0xBB, IDM_ZOOM_IN},  // VK_OEM_PLUS
    {0x0B, 0x6B, IDM_ZOOM_IN},  // VK_ADD
    {0x0B, 0xBD, IDM_ZOOM_OUT}, // VK_OEM_MINUS
    {0x0B, 0x6D, IDM_ZOOM_OUT}, // VK_SUBTRACT
    {0x0B, '0', IDM_ZOOM_RESET},
    // The tone dialog: B for its first slider, brightness.
    {0x0B, 'B', IDM_TONE},
    // The batch's output menu (Ctrl+Shift+S, beside Save's Ctrl+S).
    {0x0F, 'S', IDM_BATCH_OUTPUT_MENU},
};

Rect BatchClientArea(int dpi) {
    int statusWidth = 0;
    for (const ControlSpec& c : kMainControls)
        if (c.id == IDC_STATUS) statusWidth = c.width;
    return {0, 0, ScaleForDpi(kBatchStatusX, dpi) + ScaleForDpi(statusWidth, dpi),
            ScaleForDpi(kBatchClientHeight, dpi)};
}

std::string ThresholdLabelText(int threshold) {
    return kThresholdLabelPrefix + std::to_string(threshold);
}
