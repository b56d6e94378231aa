#include "tests/win/harness.h"

#include "app/globals_win.h"
#include "ui/controls.h"
#include "ui/ids.h"

#include <gtest/gtest.h>

TEST(MainWindow, ClientSize) {
    HWND w = OpenMainWindow();
    SIZE s = ClientSize(w);
    EXPECT_EQ(s.cx, 400);
    EXPECT_EQ(s.cy, 272);
    CloseMainWindow(w);
}
