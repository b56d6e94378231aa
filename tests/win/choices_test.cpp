// The result's choices driven as a user would: the context menu, the keys, the live preview,
// Save in each type and Copy.
#include "tests/win/window_helpers.h"

#include "app/render.h"
#include "app/state.h"
#include "core/export.h"
#include "core/ids.h"
#include "core/mono.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>

using namespace helpers;

namespace {

constexpr int kW = 40, kH = 12;
constexpr uint32_t kWhite = 0x00FFFFFF, kBlack = 0;

// A gradient with a ripple, so that every mode gives a picture of its own.
int Grey(int x, int y) {
    return std::clamp(x * 255 / (kW - 1) + (x * 13 + y * 29) % 23 - 11, 0, 255);
}
std::vector<uint32_t> Picture() {
    return GreyPicture(kW, kH, Grey);
}

// Floyd-Steinberg written out from its definition, on a grey picture (each pixel's Y is its
// grey level).
std::vector<uint32_t> ReferenceFloydSteinberg(int t, bool invert,
                                              const std::vector<uint32_t>& greys = Picture(),
                                              int w = kW, int h = kH) {
    std::vector<int> e(greys.size(), 0);
    std::vector<uint32_t> out(greys.size());
    auto carry = [&](int x, int y, int part) {
        if (x >= 0 && x < w && y < h) e[static_cast<size_t>(y) * w + x] += part;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            const int v = static_cast<int>(greys[i] & 0xFF) + e[i];
            const bool white = v >= t;
            const int err = v - (white ? 255 : 0);
            const int right = err * 7 / 16, belowLeft = err * 3 / 16, below = err * 5 / 16;
            carry(x + 1, y, right);
            carry(x - 1, y + 1, belowLeft);
            carry(x, y + 1, below);
            carry(x + 1, y + 1, err - right - belowLeft - below);
            out[i] = white != invert ? kWhite : kBlack;
        }
    return out;
}

// The other modes by the portable renderings, which their own tests hold to references.
std::vector<uint32_t> Rendered(DitherMode mode, bool invert, int t,
                               const std::vector<uint32_t>& greys = Picture()) {
    std::vector<uint8_t> luma;
    for (uint32_t p : greys) luma.push_back(static_cast<uint8_t>(p));
    MonoOptions o;
    o.mode = mode;
    o.invert = invert;
    o.threshold = t;
    MonoState state;
    std::vector<uint32_t> out(luma.size());
    MonoPictureToPixels(state, luma.data(), kW, kH, o, out.data());
    return out;
}

// An 8 x 4 picture of two grey levels: its automatic threshold is low + 1.
std::vector<uint32_t> twoLevels(int low, int high) {
    return GreyPicture(8, 4, [=](int x, int y) { return (x + y) % 3 ? high : low; });
}

std::string Status(HWND w) {
    return TextOf(GetDlgItem(w, IDC_STATUS));
}
int Position(HWND w) {
    return static_cast<int>(SendDlgItemMessageW(w, IDC_THRESHOLD, TBM_GETPOS, 0, 0));
}
std::string Label(HWND w) {
    return TextOf(GetDlgItem(w, IDC_THRESHOLD_LABEL));
}
void Scroll(HWND w, int position) {
    HWND slider = GetDlgItem(w, IDC_THRESHOLD);
    SendMessageW(slider, TBM_SETPOS, TRUE, position);
    SendMessageW(w, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, position),
                 reinterpret_cast<LPARAM>(slider));
}

class Choices : public testing::Test {
  protected:
    void SetUp() override {
        CurrentChoices = ResultChoices();
        folder = ScratchFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override {
        if (window) CloseMainWindow(window);
        CurrentChoices = ResultChoices();
    }
    HWND WithPicture(const std::string& name, const std::vector<uint32_t>& px, int w, int h) {
        WriteBmp32(folder + name, w, h, px);
        if (!window) window = OpenMainWindow();
        DropOne(window, folder + name);
        return window;
    }
    HWND window = nullptr;
    std::string folder;
};

TEST_F(Choices, KeysChooseAndThePreviewFollowsLive) {
    HWND w = WithPicture("ramp.bmp", Picture(), kW, kH);
    ASSERT_EQ(ResultPixels(w), ExpectedResult(Picture(), 128));
    struct Step {
        WORD key;
        const char* status;
        DitherMode mode;
        bool invert;
    };
    const Step steps[] = {
        {'2', " Dithering: Floyd-Steinberg", DitherMode::FloydSteinberg, false},
        {'I', " Inverted", DitherMode::FloydSteinberg, true},
        {'3', " Dithering: Atkinson", DitherMode::Atkinson, true},
        {'4', " Dithering: Ordered", DitherMode::Ordered, true},
        {'I', " Not inverted", DitherMode::Ordered, false},
        {'1', " Dithering: None", DitherMode::None, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.status);
        PressCtrl(w, s.key);
        EXPECT_EQ(Status(w), s.status);
        EXPECT_EQ(ResultPixels(w), Rendered(s.mode, s.invert, 128));
    }
    // Back to the plain rule: the slider renders as it always did.
    Scroll(w, 90);
    EXPECT_EQ(ResultPixels(w), ExpectedResult(Picture(), 90));

    // Each slider step renders by the choices, against the rule written out here.
    PressCtrl(w, '2');
    for (int t : {90, 1, 200, 255, 0}) {
        Scroll(w, t);
        ASSERT_EQ(ResultPixels(w), ReferenceFloydSteinberg(t, false)) << t;
    }
    Command(w, IDM_INVERT); // the menu's command, as the menu sends it
    EXPECT_EQ(ResultPixels(w), ReferenceFloydSteinberg(0, true));
    Command(w, IDC_THRESHOLD_LABEL);
    EXPECT_EQ(ResultPixels(w), ReferenceFloydSteinberg(128, true));
    // The source view is the picture as it was.
    EXPECT_EQ(SourcePixels(w), Picture());
}

TEST_F(Choices, AutomaticThresholdMovesTheSliderForEachPicture) {
    // Two grey levels: every t in 41..200 parts them alike, and the smallest is taken.
    HWND w = WithPicture("a.bmp", twoLevels(40, 200), 8, 4);
    Scroll(w, 20);
    PressCtrl(w, 'T');
    EXPECT_EQ(Position(w), 41);
    EXPECT_EQ(Label(w), "b&&w threshold: 41");
    EXPECT_EQ(Status(w), " Automatic threshold: 41");
    EXPECT_EQ(ResultPixels(w), ExpectedResult(twoLevels(40, 200), 41));
    // The slider stays free to move from there; moved by hand, it takes the threshold
    // over from the automatic one.
    Scroll(w, 100);
    EXPECT_EQ(ResultPixels(w), ExpectedResult(twoLevels(40, 200), 100));
    EXPECT_EQ(Status(w), " Automatic threshold: off");
    PressCtrl(w, 'T');
    EXPECT_EQ(Position(w), 41);

    // Each new picture starts at its own.
    WithPicture("b.bmp", twoLevels(10, 90), 8, 4);
    EXPECT_EQ(Position(w), 11);
    EXPECT_EQ(Label(w), "b&&w threshold: 11");
    EXPECT_EQ(ResultPixels(w), ExpectedResult(twoLevels(10, 90), 11));
    // One grey level leaves no t with both classes: 128.
    WithPicture("c.bmp", twoLevels(60, 60), 8, 4);
    EXPECT_EQ(Position(w), 128);

    PressCtrl(w, 'T');
    EXPECT_EQ(Status(w), " Automatic threshold: off");
    WithPicture("d.bmp", twoLevels(10, 90), 8, 4);
    EXPECT_EQ(Position(w), 128);
    EXPECT_EQ(ResultPixels(w), ExpectedResult(twoLevels(10, 90), 128));
}

TEST_F(Choices, WithoutPictureTheChoicesAreKeptForTheNext) {
    window = OpenMainWindow();
    Command(window, IDM_DITHER_FLOYD_STEINBERG);
    EXPECT_EQ(Status(window), " Dithering: Floyd-Steinberg");
    Command(window, IDM_AUTO_THRESHOLD);
    EXPECT_EQ(Status(window), " Automatic threshold: on");
    EXPECT_EQ(Position(window), 128);
    const std::vector<uint32_t> px =
        GreyPicture(kW, kH, [](int x, int) { return x < 8 ? 30 : 160; });
    WithPicture("p.bmp", px, kW, kH);
    EXPECT_EQ(Position(window), 31);
    EXPECT_EQ(ResultPixels(window), Rendered(DitherMode::FloydSteinberg, false, 31, px));
}

// The menu as it opens: each item's text, id and check mark, submenus indented.
std::vector<std::string> g_menu;
void ReadMenu(HMENU menu, const std::string& indent) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[128] = {};
        GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        std::string line = indent + text;
        if (state & MF_CHECKED) line += " [x]";
        // A submenu's state holds its item count in the high byte, which may look like the
        // separator bit.
        if ((state & MF_SEPARATOR) && !GetSubMenu(menu, i)) line += "----";
        g_menu.push_back(line);
        if (HMENU sub = GetSubMenu(menu, i)) ReadMenu(sub, indent + "  ");
    }
}
LRESULT CALLBACK MenuSpy(int code, WPARAM wp, LPARAM lp) {
    const auto* m = reinterpret_cast<const CWPSTRUCT*>(lp);
    if (code == HC_ACTION && m->message == WM_INITMENUPOPUP && m->hwnd == MainWindow &&
        g_menu.empty())
        ReadMenu(reinterpret_cast<HMENU>(m->wParam), "");
    return CallNextHookEx(nullptr, code, wp, lp);
}

// Opens the context menu as WM_CONTEXTMENU does for a window and a point; the keys given are
// what the user then types in the menu (Esc when none). Returns the menu as it opened.
std::vector<std::string> OpenMenu(HWND w, HWND clicked, POINT at, std::vector<WPARAM> keys) {
    g_menu.clear();
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, MenuSpy, nullptr, GetCurrentThreadId());
    if (keys.empty()) keys = {VK_ESCAPE};
    for (WPARAM k : keys) PostMessageW(w, WM_KEYDOWN, k, 0);
    SendMessageW(w, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(clicked), MAKELPARAM(at.x, at.y));
    PumpUntilIdle(20);
    UnhookWindowsHookEx(hook);
    return g_menu;
}
// The menu as it opens for input the window receives: a right button's release on a control,
// or Shift+F10 on the control that has the focus.
std::vector<std::string> MenuFromInput(HWND w, HWND control, bool shiftF10) {
    g_menu.clear();
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, MenuSpy, nullptr, GetCurrentThreadId());
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = shiftF10 ? 0x80 : 0;
    SetKeyboardState(keys);
    if (shiftF10) {
        SetFocus(control);
        PostMessageW(control, WM_SYSKEYDOWN, VK_F10, 0);
        PostMessageW(control, WM_SYSKEYUP, VK_F10, 0xC0000001);
    } else {
        PostMessageW(control, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
        PostMessageW(control, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    }
    PostMessageW(w, WM_KEYDOWN, VK_ESCAPE, 0);
    PumpUntilIdle(20);
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    UnhookWindowsHookEx(hook);
    return g_menu;
}

POINT CentreOf(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The preparation's two submenus as they open with nothing of them chosen.
const std::vector<std::string> kPreparationAtRest = {"----",
                                                     "&Size",
                                                     "  The picture's &own size [x]",
                                                     "  ----",
                                                     "  &128 x 64",
                                                     "  128 x &32",
                                                     "  &296 x 128",
                                                     "  2&50 x 122",
                                                     "  &400 x 300",
                                                     "  384 &wide",
                                                     "  ----",
                                                     "  O&ther...",
                                                     "&Rotate and flip",
                                                     "  &Turn 90 degrees clockwise\tCtrl+R",
                                                     "  ----",
                                                     "  &Upright [x]",
                                                     "  &90 degrees clockwise",
                                                     "  &180 degrees",
                                                     "  &270 degrees clockwise",
                                                     "  ----",
                                                     "  &No flip [x]",
                                                     "  Flip &horizontally",
                                                     "  Flip &vertically",
                                                     "  Flip &both ways"};

// The menu's black-and-white items followed by the preparation's and the tone's, at rest.
std::vector<std::string> WithPreparation(std::vector<std::string> items) {
    items.insert(items.end(), kPreparationAtRest.begin(), kPreparationAtRest.end());
    items.push_back("T&one...\tCtrl+B");
    return items;
}

TEST_F(Choices, ContextMenuShowsTheChoicesChecked) {
    HWND w = WithPicture("ramp.bmp", Picture(), kW, kH);
    HWND view = GetDlgItem(w, IDC_RESULT_VIEW);
    HWND label = GetDlgItem(w, IDC_THRESHOLD_LABEL);
    const std::vector<std::string> atRest = WithPreparation(
        {"&Dithering", "  &None\tCtrl+1 [x]", "  &Floyd-Steinberg\tCtrl+2", "  &Atkinson\tCtrl+3",
         "  &Ordered\tCtrl+4", "&Invert\tCtrl+I", "----", "Automatic &threshold\tCtrl+T"});
    EXPECT_EQ(OpenMenu(w, view, CentreOf(view), {}), atRest);
    EXPECT_EQ(OpenMenu(w, label, CentreOf(label), {}), atRest);
    // From the keyboard (Shift+F10, the menu key) whatever has the focus.
    EXPECT_EQ(OpenMenu(w, GetDlgItem(w, IDC_THRESHOLD), {-1, -1}, {}), atRest);
    // As the system makes those messages out of the mouse and the keys.
    EXPECT_EQ(MenuFromInput(w, view, false), atRest);
    EXPECT_EQ(MenuFromInput(w, label, false), atRest);
    EXPECT_EQ(MenuFromInput(w, GetDlgItem(w, IDC_THRESHOLD), true), atRest);
    EXPECT_EQ(MenuFromInput(w, GetDlgItem(w, IDC_LOAD), true), atRest);
    EXPECT_TRUE(MenuFromInput(w, GetDlgItem(w, IDC_SOURCE_VIEW), false).empty());
    // Not for the original, the buttons or the window's background.
    for (int id : {IDC_SOURCE_VIEW, IDC_LOAD, IDC_STATUS})
        EXPECT_TRUE(OpenMenu(w, GetDlgItem(w, id), CentreOf(GetDlgItem(w, id)), {}).empty()) << id;
    EXPECT_TRUE(OpenMenu(w, w, CentreOf(w), {}).empty());
    EXPECT_EQ(Status(w).rfind(" Loaded ", 0), 0u);

    // Chosen in the menu with its letters: Dithering > Atkinson, then Invert.
    OpenMenu(w, view, CentreOf(view), {'D', 'A'});
    EXPECT_EQ(Status(w), " Dithering: Atkinson");
    OpenMenu(w, view, CentreOf(view), {'I'});
    EXPECT_EQ(Status(w), " Inverted");
    EXPECT_EQ(ResultPixels(w), Rendered(DitherMode::Atkinson, true, 128));
    Command(w, IDM_AUTO_THRESHOLD);
    const std::vector<std::string> chosen = WithPreparation(
        {"&Dithering", "  &None\tCtrl+1", "  &Floyd-Steinberg\tCtrl+2", "  &Atkinson\tCtrl+3 [x]",
         "  &Ordered\tCtrl+4", "&Invert\tCtrl+I [x]", "----", "Automatic &threshold\tCtrl+T [x]"});
    EXPECT_EQ(OpenMenu(w, view, CentreOf(view), {}), chosen);
}

// The rows of a 1-bpp BMP file, top-down, white or black.
std::vector<uint32_t> BmpPixels(const std::vector<uint8_t>& f, int w, int h) {
    const size_t offset = f.size() >= 14 ? f[10] | f[11] << 8 : 0;
    const size_t stride = (static_cast<size_t>(w) + 31) / 32 * 4;
    std::vector<uint32_t> px;
    if (f.size() < offset + stride * h) return px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px.push_back(f[offset + stride * (h - 1 - y) + x / 8] & (0x80 >> (x % 8)) ? kWhite
                                                                                      : kBlack);
    return px;
}

// The packed picture of pixels, 1 = white, packed here.
PackedPicture Packed(const std::vector<uint32_t>& px) {
    PackedPicture p;
    p.width = kW;
    p.height = kH;
    p.bits.assign(static_cast<size_t>((kW + 7) / 8) * kH, 0);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (px[static_cast<size_t>(y) * kW + x] == kWhite)
                p.bits[static_cast<size_t>(y) * ((kW + 7) / 8) + x / 8] |=
                    static_cast<uint8_t>(0x80 >> (x % 8));
    return p;
}

TEST_F(Choices, SaveWritesTheTypeItsNameAsks) {
    HWND w = WithPicture("photo.bmp", Picture(), kW, kH);
    Command(w, IDM_DITHER_FLOYD_STEINBERG);
    Scroll(w, 100);
    const std::vector<uint32_t> shown = ReferenceFloydSteinberg(100, false);
    ASSERT_EQ(ResultPixels(w), shown);
    const PackedPicture packed = Packed(shown);
    HeaderNote note;
    note.source = folder + "photo.bmp";
    note.options.mode = DitherMode::FloydSteinberg;
    note.options.threshold = 100;

    struct Case {
        const char* typed;
        std::vector<uint8_t> bytes; // empty: a BMP, read back
    };
    std::vector<uint8_t> pbm = {'P', '4', '\n', '4', '0', ' ', '1', '2', '\n'};
    for (uint8_t b : packed.bits) pbm.push_back(static_cast<uint8_t>(~b)); // a set bit is black
    const Case cases[] = {
        {"out.pbm", pbm},
        {"Logo 2.XBM", EncodeXbm(packed, "Logo_2")},
        {"logo.h", EncodeCHeader(packed, "logo", HeaderLayout::Rows, note)},
        {"out.bmp", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Visit dialog;
        AnswerFileDialog("Save as 1bpp bitmap", folder + c.typed, IDOK, &dialog);
        Command(w, IDC_SAVE);
        AwaitAnswer(dialog);
        ASSERT_TRUE(dialog.seen);
        const std::vector<uint8_t> file = ReadFileBytes(folder + c.typed);
        if (c.bytes.empty())
            EXPECT_EQ(BmpPixels(file, kW, kH), shown);
        else
            EXPECT_EQ(file, c.bytes);
        EXPECT_EQ(Status(w), " Saved as " + Shortened(folder + c.typed));
    }
    // The header tells where it came from and how.
    const std::vector<uint8_t> h = ReadFileBytes(folder + "logo.h");
    EXPECT_NE(std::string(h.begin(), h.end())
                  .find("\n/* photo.bmp, 40 x 12, dithering floyd-steinberg, threshold 100, "
                        "layout rows */\n"),
              std::string::npos);
    // A threshold the automatic threshold found is told as such.
    Command(w, IDM_AUTO_THRESHOLD);
    Visit automatic;
    AnswerFileDialog("Save as 1bpp bitmap", folder + "auto.h", IDOK, &automatic);
    Command(w, IDC_SAVE);
    AwaitAnswer(automatic);
    const std::vector<uint8_t> a = ReadFileBytes(folder + "auto.h");
    EXPECT_NE(std::string(a.begin(), a.end())
                  .find(", threshold auto (" + std::to_string(ReadThreshold(w)) + "), "),
              std::string::npos);
    // Nothing else was left in the folder (no temporary file).
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((folder + "*").c_str(), &found);
    for (BOOL more = find != INVALID_HANDLE_VALUE; more; more = FindNextFileA(find, &found))
        if (found.cFileName[0] != '.') names.push_back(found.cFileName);
    if (find != INVALID_HANDLE_VALUE) FindClose(find);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Logo 2.XBM", "auto.h", "logo.h", "out.bmp",
                                               "out.pbm", "photo.bmp"}));
}

// Picks a type in the next save dialog, records the name it then shows, and saves.
void AnswerWithType(const std::string& type, Visit* visit) {
    WhileModal(WithDeadline(visit, 20000, [=]() {
        HWND dialog = FindThreadWindow("#32770", "Save as 1bpp bitmap");
        if (!dialog) return false;
        visit->seen = true;
        HWND types = GetDlgItem(dialog, 0x470); // cmb1
        const LRESULT index = SendMessageA(types, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(type.c_str()));
        SendMessageA(types, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        // Windows acts on the one, Wine on the other; a second notice changes nothing.
        for (WORD code : {CBN_SELCHANGE, CBN_SELENDOK})
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(0x470, code),
                         reinterpret_cast<LPARAM>(types));
        HWND edit = FileNameEdit(dialog);
        visit->text = edit ? TextOf(edit) : std::string();
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
        return true;
    }));
}

TEST_F(Choices, SaveTypePickedInTheDialogNamesAndLaysOutTheFile) {
    HWND w = WithPicture("photo.bmp", Picture(), kW, kH);
    Scroll(w, 100);
    const PackedPicture packed = Packed(ResultPixels(w));
    HeaderNote note;
    note.source = folder + "photo.bmp";
    note.options.threshold = 100;
    const struct {
        const char* type;
        const char* shown;
        std::vector<uint8_t> bytes;
        HeaderLayout layout; // in use from then on, and so named by the caption
        LvglVersion lvgl;
    } cases[] = {
        {"C header, pages MSB on top (*.h)", "photo_1bpp.h",
         EncodeCHeader(packed, "photo_1bpp", HeaderLayout::PagesMsb, note), HeaderLayout::PagesMsb,
         LvglVersion::V9},
        {"LVGL 8 image (*.c)", "photo_1bpp.c",
         EncodeLvgl(packed, "photo_1bpp", LvglVersion::V8, note), HeaderLayout::PagesMsb,
         LvglVersion::V8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Visit dialog;
        AnswerWithType(c.type, &dialog);
        Command(w, IDC_SAVE);
        AwaitAnswer(dialog);
        ASSERT_TRUE(dialog.seen);
        EXPECT_EQ(dialog.text, c.shown);
        EXPECT_EQ(ReadFileBytes(folder + c.shown), c.bytes);
        EXPECT_EQ(Status(w), " Saved as " + Shortened(folder + c.shown));
        EXPECT_EQ(ChosenHeaderLayout, c.layout);
        EXPECT_EQ(ChosenLvglVersion, c.lvgl);
    }
}

TEST_F(Choices, BatchRunsByTheChoices) {
    const std::vector<std::string> names = {folder + "a.bmp", folder + "b.bmp"};
    WriteBmp32(names[0], 8, 4, twoLevels(40, 200));
    WriteBmp32(names[1], 8, 4, twoLevels(10, 90));
    window = OpenMainWindow(names[0] + "\r" + names[1] + "\r");
    ASSERT_FALSE(GetDlgItem(window, IDC_RESULT_VIEW)); // the batch layout
    Command(window, IDM_DITHER_FLOYD_STEINBERG);
    Command(window, IDM_AUTO_THRESHOLD);
    EXPECT_EQ(Status(window), " Automatic threshold: on");
    Command(window, IDC_SAVE);
    EXPECT_EQ(Status(window), " Converting finished : 2 bitmaps are ok / 0 are ko");
    // Each picture at its own automatic threshold.
    EXPECT_EQ(BmpPixels(ReadFileBytes(folder + "a_1bpp.bmp"), 8, 4),
              ReferenceFloydSteinberg(41, false, twoLevels(40, 200), 8, 4));
    EXPECT_EQ(BmpPixels(ReadFileBytes(folder + "b_1bpp.bmp"), 8, 4),
              ReferenceFloydSteinberg(11, false, twoLevels(10, 90), 8, 4));
    FileList.clear();
}

TEST_F(Choices, CopyTakesWhatIsShown) {
    HWND w = WithPicture("ramp.bmp", Picture(), kW, kH);
    Command(w, IDM_DITHER_FLOYD_STEINBERG);
    Command(w, IDM_INVERT);
    Scroll(w, 150);
    Command(w, IDC_COPY);
    EXPECT_EQ(Status(w), " 1-bpp bitmap copied to clipboard");
    ASSERT_TRUE(OpenClipboard(nullptr));
    std::vector<uint32_t> copied;
    if (HANDLE data = GetClipboardData(CF_DIB))
        if (const auto* p = static_cast<const uint8_t*>(GlobalLock(data))) {
            const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(p);
            if (header->biWidth == kW && header->biHeight == kH && header->biBitCount == 32) {
                const auto* rows = reinterpret_cast<const uint32_t*>(p + header->biSize);
                for (int y = kH - 1; y >= 0; --y)
                    copied.insert(copied.end(), rows + y * kW, rows + (y + 1) * kW);
            }
            GlobalUnlock(data);
        }
    CloseClipboard();
    EXPECT_EQ(copied, ReferenceFloydSteinberg(150, true));
}

} // namespace
