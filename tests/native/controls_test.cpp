#include "core/controls.h"

#include "core/dpi.h"
#include "core/ids.h"

#include <gtest/gtest.h>

namespace {

Rect TableRect(int id, int dpi) {
    for (const ControlSpec& c : kMainControls)
        if (c.id == id) return ScaleRectForDpi({c.x, c.y, c.width, c.height}, dpi);
    return {};
}

// The compact batch layout's client area holds the top row and the status line moved up,
// at every DPI; at 96 DPI it is the 404 x 86 window of a 3-pixel frame with a 19-pixel
// caption.
TEST(BatchClientArea, HoldsTheTopRowAndTheStatusLine) {
    EXPECT_EQ(BatchClientArea(96).w, 404 - 6);
    EXPECT_EQ(BatchClientArea(96).h, 86 - 25);
    for (int dpi : {96, 120, 144, 192}) {
        SCOPED_TRACE(dpi);
        const Rect client = BatchClientArea(dpi);
        const Rect status = TableRect(IDC_STATUS, dpi);
        const int statusX = ScaleForDpi(kBatchStatusX, dpi);
        const int statusY = ScaleForDpi(kBatchStatusY, dpi);
        EXPECT_GE(client.w, statusX + status.w);
        EXPECT_GE(client.h, statusY + status.h);
        for (int id : {IDC_LOAD, IDC_PASTE, IDC_THRESHOLD, IDC_THRESHOLD_LABEL, IDC_SAVE}) {
            const Rect r = TableRect(id, dpi);
            EXPECT_LE(r.x + r.w, client.w) << id;
            EXPECT_LE(r.y + r.h, client.h) << id;
        }
    }
}

} // namespace
