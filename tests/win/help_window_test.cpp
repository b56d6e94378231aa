/*
 * Checks the help window as a user meets it: its frame and controls, what closes it, its formatted
 * text, its link and its hidden caret. The fixture keeps one main window for a suite, and
 * WithHelpOpen blocks in ShowHelp while a timer runs the test's action from inside that call.
 * Links go to a recording function in place of the shell, so tests can inspect the calls. Further
 * tests stand outside the fixture: one feeds markup to a bare rich-text control, and one turns the
 * wheel over the main window while help is open.
 */
#include "tests/win/harness.h"

#include "core/help_text.h"
#include "app/help_window.h"
#include "app/state.h"
#include "core/ids.h"
#include "win/canvas.h"
#include "win/dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// What OpenLink asked the shell to do, in order.
struct ShellCall {
    HWND window;
    // A null argument is stored as "<null>", which keeps it apart from an empty string.
    std::string verb, file, parameters, directory;
    int show;
};
// SetUp empties this list before a test, so the counts are those of one test alone.
std::vector<ShellCall> g_shellCalls;

// It has the signature of ShellExecuteA because it takes that function's place in OpenLinkShell.
HINSTANCE WINAPI RecordShellCall(HWND window, LPCSTR verb, LPCSTR file, LPCSTR parameters,
                                 LPCSTR directory, INT show) {
    g_shellCalls.push_back({window, verb ? verb : "<null>", file ? file : "<null>",
                            parameters ? parameters : "<null>", directory ? directory : "<null>",
                            show});
    // ShellExecute reports success with a value above 32, so the caller sees a link that opened.
    return reinterpret_cast<HINSTANCE>(42);
}

// Null when no window of this thread has a caret; the zeroed structure gives the same answer if
// the call fails.
HWND CaretWindow() {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    GetGUIThreadInfo(GetCurrentThreadId(), &info);
    return info.hwndCaret;
}

// Character range of the first occurrence of `text` in the control.
CHARRANGE Find(HWND control, const char* text) {
    // The range from 0 to -1 covers the whole text.
    FINDTEXTA find{};
    find.chrg = {0, -1};
    find.lpstrText = text;
    const LONG at =
        static_cast<LONG>(SendMessageA(control, EM_FINDTEXT, 0, reinterpret_cast<LPARAM>(&find)));
    // A miss gives {-1, -1}, which is why callers assert that cpMin is not negative. "Load image"
    // found at 40 would give {40, 50}.
    return CHARRANGE{at, at < 0 ? at : at + static_cast<LONG>(strlen(text))};
}

// Client coordinates a little inside the character at `position`, scrolled into view.
LPARAM PointAt(HWND control, LONG position) {
    // Scrolling comes before the position is asked for, since the coordinates depend on how far
    // the text is scrolled.
    SendMessageA(control, EM_SETSEL, position, position);
    SendMessageA(control, EM_SCROLLCARET, 0, 0);
    POINTL point{};
    SendMessageA(control, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&point), position);
    return MAKELPARAM(point.x + 2, point.y + 4);
}

// Both messages are queued before any is handled, so the release is already waiting if the control
// starts tracking the mouse on the press.
void Click(HWND control, LPARAM point) {
    PostMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, point);
    PostMessageA(control, WM_LBUTTONUP, 0, point);
    PumpUntilIdle(100);
}

// The help window is modal: each test opens it over the main window and acts from inside the
// help window's own message loop.
class HelpWindow : public testing::Test {
  protected:
    // The main window is shared by the tests of a suite, so each test must leave it enabled and
    // usable; WithHelpOpen checks the first of these.
    static void SetUpTestSuite() { mainWindow_ = OpenMainWindow(); }
    static void TearDownTestSuite() { CloseMainWindow(mainWindow_); }

    void SetUp() override {
        ASSERT_NE(mainWindow_, nullptr);
        g_shellCalls.clear();
        // Set before any help window opens, so that a click on the link starts no browser.
        // TearDown puts the real function back.
        OpenLinkShell = RecordShellCall;
    }
    void TearDown() override { OpenLinkShell = ShellExecuteA; }

    // Opens the help window, runs `action` with it and its text control once its loop runs, and
    // closes it afterwards if the action left it open. Returns whether the action left it open.
    // A one-shot timer of its own starts the action: the action pumps messages, and a periodic
    // timer would call it again from inside itself.
    bool WithHelpOpen(const std::function<void(HWND dialog, HWND text)>& action) {
        // Only the address is kept. That is enough because ShowHelp does not return until the
        // window is closed, while the caller's function is still alive.
        action_ = &action;
        ran_ = false;
        leftOpen_ = false;
        // The id need not be stored: OnTimer receives it and kills the timer with it.
        SetTimer(nullptr, 0, 50, OnTimer);
        EXPECT_EQ(ShowHelp(mainWindow_), 0);
        EXPECT_TRUE(ran_) << "the help window's loop never ran the test's action";
        EXPECT_TRUE(IsWindowEnabled(mainWindow_)) << "main window left disabled after help closed";
        action_ = nullptr;
        return leftOpen_;
    }

    // Runs inside ShowHelp's message loop. It lets the new window settle, calls the action, notes
    // whether the window survived, and closes it if so, which lets ShowHelp return.
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        if (!action_ || ran_) return;
        // Set before the action runs, because the action pumps messages and this function could be
        // reached again.
        ran_ = true;
        HWND dialog = FindThreadWindow("#32770", "Duskmoor - Help");
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return;
        PumpUntilIdle(100); // the control takes its posted WM_KILLFOCUS and paints
        (*action_)(dialog, GetDlgItem(dialog, IDC_HELP_TEXT));
        PumpUntilIdle(50);
        // Taken after the pump, so that a close the action merely posted has been carried out.
        leftOpen_ = IsWindow(dialog) != FALSE;
        if (leftOpen_) {
            EXPECT_FALSE(IsWindowEnabled(mainWindow_)) << "main window enabled while help is open";
            SendMessageW(dialog, WM_CLOSE, 0, 0);
        }
    }

    // A timer callback carries no pointer to the fixture, so what it shares with WithHelpOpen is
    // static.
    static inline const std::function<void(HWND, HWND)>* action_ = nullptr;
    static inline bool ran_ = false, leftOpen_ = false;
    static inline HWND mainWindow_ = nullptr;
};

TEST_F(HelpWindow, WindowHasItsCaptionSizePlaceStylesAndIcons) {
    WithHelpOpen([&](HWND dialog, HWND) {
        EXPECT_EQ(GetWindow(dialog, GW_OWNER), mainWindow_);
        EXPECT_FALSE(IsWindowEnabled(mainWindow_));
        EXPECT_EQ(TextOf(dialog), "Duskmoor - Help");

        RECT client, window, work;
        GetClientRect(dialog, &client);
        EXPECT_EQ(client.right, 400);
        EXPECT_EQ(client.bottom, 272);
        GetWindowRect(dialog, &window);
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        // The window is centred in the work area. An odd remainder cannot be halved, so margins of
        // 196 and 197 for a remainder of 393 are accepted.
        EXPECT_NEAR(window.left - work.left, work.right - window.right, 1);
        EXPECT_NEAR(window.top - work.top, work.bottom - window.bottom, 1);

        const DWORD style = static_cast<DWORD>(GetWindowLongW(dialog, GWL_STYLE));
        const DWORD wanted = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_SETFONT |
                             DS_NOFAILCREATE | DS_3DLOOK;
        // All the wanted bits must be set, while others may be; the next check names those that
        // must be absent.
        EXPECT_EQ(style & wanted, wanted);
        EXPECT_EQ(style & (WS_THICKFRAME | WS_MAXIMIZEBOX | WS_CHILD), 0u);
        EXPECT_NE(GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_CONTROLPARENT, 0);

        const SIZE big =
            IconSize(reinterpret_cast<HICON>(SendMessageW(dialog, WM_GETICON, ICON_BIG, 0)));
        const SIZE small =
            IconSize(reinterpret_cast<HICON>(SendMessageW(dialog, WM_GETICON, ICON_SMALL, 0)));
        EXPECT_EQ(big.cx, 32);
        EXPECT_EQ(big.cy, 32);
        EXPECT_EQ(small.cx, 16);
        EXPECT_EQ(small.cy, 16);
    });
}

TEST_F(HelpWindow, ControlsComeInOrderWithTheirRectanglesTextsAndStyles) {
    WithHelpOpen([&](HWND dialog, HWND) {
        // A null text means that the text is not compared here, as for the long help text, which
        // has a test of its own.
        struct Expected {
            int id;
            const char* className;
            const char* text;
            RECT rect;
            DWORD style;
        };
        // The rectangles are in client coordinates of a 400 x 272 area. OK is centred across it:
        // 179 pixels lie to its left and 400 - 221 = 179 to its right.
        const Expected expected[] = {
            {IDC_HELP_TEXT,
             "RichEdit",
             nullptr,
             {2, 2, 398, 243},
             WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY},
            {IDOK,
             "Button",
             "OK",
             {179, 245, 221, 269},
             WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
        };
        // Siblings are walked in z-order, which in a dialog is also the order of the Tab key.
        HWND child = GetWindow(dialog, GW_CHILD);
        for (const Expected& e : expected) {
            SCOPED_TRACE(e.className);
            ASSERT_NE(child, nullptr);
            EXPECT_EQ(GetDlgCtrlID(child), e.id);
            // Class names ignore case in Windows, and GetClassName returns the spelling used at
            // registration.
            EXPECT_EQ(CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, ClassOf(child).c_str(), -1,
                                     e.className, -1),
                      CSTR_EQUAL)
                << ClassOf(child);
            if (e.text) {
                EXPECT_EQ(TextOf(child), e.text);
            }
            const RECT r = RectInParent(child);
            EXPECT_EQ(r.left, e.rect.left);
            EXPECT_EQ(r.top, e.rect.top);
            EXPECT_EQ(r.right, e.rect.right);
            EXPECT_EQ(r.bottom, e.rect.bottom);
            // The dialog marks its focused push button as the default one.
            const DWORD style =
                static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE)) & ~BS_DEFPUSHBUTTON;
            EXPECT_EQ(style, e.style) << std::hex << style;
            child = GetWindow(child, GW_HWNDNEXT);
        }
        // The walk must be at its end after the expected controls, so an additional one fails the
        // test.
        EXPECT_EQ(child, nullptr) << "more controls than the text and OK";
        EXPECT_EQ(GetWindowLongW(GetDlgItem(dialog, IDC_HELP_TEXT), GWL_EXSTYLE), 0);
    });
}

// One way of trying to close the window, and whether it should succeed.
struct CloseCase {
    const char* name;
    std::function<void(HWND dialog)> act;
    bool closes;
};

// GoogleTest finds this by argument type and prints the case's name instead of the bytes of the
// structure.
void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.name;
}

class HelpWindowClosing : public HelpWindow, public testing::WithParamInterface<CloseCase> {};

TEST_P(HelpWindowClosing, ClosesOnlyOnOkAndTheCloseBox) {
    const bool leftOpen = WithHelpOpen([&](HWND dialog, HWND) { GetParam().act(dialog); });
    // WithHelpOpen tells whether the window was left open, the opposite of closes.
    EXPECT_EQ(leftOpen, !GetParam().closes);
}

// The keys are posted, not sent, so that they pass through the message loop, where dialog keys are
// turned into commands. The button needs the focus first, as Enter acts on the focused push
// button.
void PressKeyOnOk(HWND dialog, WPARAM key) {
    HWND ok = GetDlgItem(dialog, IDOK);
    SetFocus(ok);
    PostMessageW(ok, WM_KEYDOWN, key, 1);
    // The value describes a key release: a repeat count of 1, with bits 30 and 31 set for a key
    // that was down and is going up.
    PostMessageW(ok, WM_KEYUP, key, 0xC0000001);
    PumpUntilIdle(100);
}

// The high word of WM_COMMAND decides for IDOK: 0 (BN_CLICKED) and 1 (an accelerator) close the
// window, BN_DOUBLECLICKED does not. Escape reaches the dialog as IDCANCEL, which leaves it open.
const CloseCase kCloseCases[] = {
    {"EscapeKey", [](HWND d) { PressKeyOnOk(d, VK_ESCAPE); }, false},
    {"CancelCommand", [](HWND d) { SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0); },
     false},
    {"OkWithOtherNotification",
     [](HWND d) { SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_DOUBLECLICKED), 0); }, false},
    {"OkClicked", [](HWND d) { SendMessageW(GetDlgItem(d, IDOK), BM_CLICK, 0, 0); }, true},
    {"OkAccelerator", [](HWND d) { SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDOK, 1), 0); }, true},
    {"EnterOnOk", [](HWND d) { PressKeyOnOk(d, VK_RETURN); }, true},
    {"CloseBox",
     [](HWND d) {
         // The system command is what the caption's close box produces, so this case also covers
         // the step from there to WM_CLOSE.
         PostMessageW(d, WM_SYSCOMMAND, SC_CLOSE, 0);
         PumpUntilIdle(100);
     },
     true},
};

// The name becomes the end of the test's name, so it must be unique and made of letters, digits or
// underscores.
std::string CloseCaseName(const testing::TestParamInfo<CloseCase>& c) {
    return c.param.name;
}

INSTANTIATE_TEST_SUITE_P(Actions, HelpWindowClosing, testing::ValuesIn(kCloseCases), CloseCaseName);

TEST_F(HelpWindow, TextShowsTheTranslatedDocument) {
    WithHelpOpen([&](HWND, HWND text) {
        const std::string shown = TextOf(text);
        for (const char* words :
             {"Duskmoor is a Windows utility to convert any colored image",
              "1. normal Win32 mode:", "\"Load image\"", "with a trailing \"_1bpp\" string",
              "Duskmoor \"origin_img.ext\" -128 [\"target_img.bmp\"]",
              "Ctrl+S to save the 1-bpp bitmap", "turns the automatic threshold off",
              "Ctrl+R turning it 90 degrees clockwise",
              "Tone... (Ctrl+B) opens sliders for brightness, contrast and gamma",
              "Ctrl+= zooms both views in, Ctrl+- out and Ctrl+0 back to 1:1",
              "rows LSB first, pages, pages MSB on top",
              "is freeware written by the Duskmoor developers",
              "Find more at https://duskmoor.example.org/"}) {
            EXPECT_NE(shown.find(words), std::string::npos) << "missing: " << words;
        }
        // Neither the tags of the help markup nor the control words of RTF may show up as text,
        // which would mean that a step of the translation was passed over.
        for (const char* markup :
             {"[b]", "[eol]", "[blue]", "[font:", "\\line", "rtf1", "fonttbl"}) {
            EXPECT_EQ(shown.find(markup), std::string::npos) << markup;
        }

        // RGB() leaves the top byte zero, so this value cannot be mistaken for a real colour.
        const COLORREF kAutoColour = 0xFF000000;
        struct Format {
            const char* words;
            bool bold, italic;
            COLORREF colour; // kAutoColour: the automatic colour
        };
        const Format formats[] = {
            {"is a Windows utility", false, false, kAutoColour},
            {"1. normal Win32 mode:", true, false, kAutoColour},
            {"Load image", false, true, kAutoColour},
            {"_1bpp", false, false, RGB(0, 0, 255)},
            {"-128 is", false, false, kAutoColour},
            {"Ctrl+V", true, false, kAutoColour},
            {"Other...", false, true, kAutoColour},
            {"Ctrl+B", true, false, kAutoColour},
            {".pbm", false, false, RGB(0, 0, 255)},
        };
        for (const Format& f : formats) {
            SCOPED_TRACE(f.words);
            // Find returns the first occurrence, so the words of a case must first appear where
            // the format is the expected one.
            const CHARRANGE range = Find(text, f.words);
            // A failed assertion leaves only the lambda; OnTimer still closes the help window
            // afterwards.
            ASSERT_GE(range.cpMin, 0);
            // EM_GETCHARFORMAT is asked about the selection, so the words must be selected first.
            SendMessageA(text, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
            CHARFORMATA format{};
            format.cbSize = sizeof(format);
            SendMessageA(text, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
            EXPECT_STREQ(format.szFaceName, "Open Sans");
            EXPECT_EQ(format.yHeight, 200); // 10 points in twips
            EXPECT_EQ((format.dwEffects & CFE_BOLD) != 0, f.bold);
            EXPECT_EQ((format.dwEffects & CFE_ITALIC) != 0, f.italic);
            // With the automatic colour the flag is what counts, and crTextColor is not compared.
            if (f.colour == kAutoColour) {
                EXPECT_NE(format.dwEffects & CFE_AUTOCOLOR, 0u) << std::hex << format.crTextColor;
            } else {
                EXPECT_EQ(format.dwEffects & CFE_AUTOCOLOR, 0u);
                EXPECT_EQ(format.crTextColor, f.colour);
            }
        }
    });
}

TEST_F(HelpWindow, OneLeftPressOnTheLinkOpensItOnceAndMovesOpenNothing) {
    WithHelpOpen([&](HWND, HWND text) {
        const CHARRANGE link = Find(text, kDuskmoorHomePage);
        ASSERT_GE(link.cpMin, 0);
        // Three characters into the link, clear of its edge.
        const LPARAM point = PointAt(text, link.cpMin + 3);
        // Adding i to the packed point changes its low word, so the pointer moves right by one
        // pixel at a time.
        for (int i = 0; i < 3; ++i) PostMessageA(text, WM_MOUSEMOVE, 0, point + i);
        PumpUntilIdle(100);
        EXPECT_TRUE(g_shellCalls.empty()) << "a mouse move opened the link";

        Click(text, point);
        // The click consists of a press and a release, so a count of one shows that just one of
        // them opened the link.
        ASSERT_EQ(g_shellCalls.size(), 1u);
        const ShellCall& call = g_shellCalls[0];
        EXPECT_EQ(call.window, nullptr);
        EXPECT_EQ(call.verb, "open");
        EXPECT_EQ(call.file, kDuskmoorHomePage);
        // Empty, not "<null>": the call passes empty strings for the parameters and the directory.
        EXPECT_EQ(call.parameters, "");
        EXPECT_EQ(call.directory, "");
        EXPECT_EQ(call.show, SW_SHOW);
    });
}

TEST_F(HelpWindow, OpenLinkActsOnLeftButtonDownOnlyWithTheReportedRange) {
    WithHelpOpen([&](HWND dialog, HWND text) {
        // The host is just a part of the link, so the recorded file shows that OpenLink takes its
        // text from the range it is given and not from the whole link.
        const CHARRANGE host = Find(text, "duskmoor.example.org");
        ASSERT_GE(host.cpMin, 0);
        for (UINT mouse : {WM_MOUSEMOVE, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN,
                           WM_SETCURSOR, WM_LBUTTONDOWN}) {
            SCOPED_TRACE(mouse);
            g_shellCalls.clear();
            ENLINK link{};
            link.nmhdr = {text, IDC_HELP_TEXT, EN_LINK};
            link.msg = mouse;
            link.chrg = host;
            // Called directly with a notification built here, so the result for each mouse message
            // does not depend on what the control would report.
            const BOOL opened = OpenLink(dialog, IDC_HELP_TEXT, &link);
            EXPECT_EQ(opened, mouse == WM_LBUTTONDOWN);
            ASSERT_EQ(g_shellCalls.size(), mouse == WM_LBUTTONDOWN ? 1u : 0u);
            if (mouse == WM_LBUTTONDOWN) {
                EXPECT_EQ(g_shellCalls[0].file, "duskmoor.example.org");
            }
        }
    });
}

TEST_F(HelpWindow, NoCaretAfterFocusClickOrKeyThatSelectsNothing) {
    WithHelpOpen([&](HWND, HWND text) {
        // Read with the A function to match the procedure: across character sets Windows may
        // return a handle in place of the address.
        EXPECT_EQ(GetWindowLongPtrA(text, GWLP_WNDPROC),
                  reinterpret_cast<LONG_PTR>(RichTextSubclassProc));
        EXPECT_NE(GetPropA(text, "OldProc"), nullptr);

        SetFocus(text);
        PumpUntilIdle(50);
        EXPECT_EQ(GetFocus(), text);
        EXPECT_EQ(CaretWindow(), nullptr) << "caret after gaining the focus";

        const CHARRANGE words = Find(text, "different modes");
        ASSERT_GE(words.cpMin, 0);
        Click(text, PointAt(text, words.cpMin + 2));
        CHARRANGE selection{};
        SendMessageA(text, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
        // The click must select nothing, since this test is about the caret with an empty
        // selection.
        EXPECT_EQ(selection.cpMin, selection.cpMax);
        EXPECT_EQ(CaretWindow(), nullptr) << "caret after a click";

        for (WPARAM key : {VK_RIGHT, VK_DOWN, VK_END}) {
            PostMessageA(text, WM_KEYDOWN, key, 1);
            PostMessageA(text, WM_KEYUP, key, 0xC0000001);
            PumpUntilIdle(50);
            EXPECT_EQ(CaretWindow(), nullptr) << "caret after key " << key;
        }
    });
}

// Watches the text control's last messages: by WM_NCDESTROY the subclass must be gone.
HWND g_watched = nullptr;
// Filled in by WatchDestroy and checked after the help window has closed, when the control can no
// longer be asked.
bool g_sawNcDestroy = false;
LONG_PTR g_procAtNcDestroy = 0;
HANDLE g_oldProcAtNcDestroy = nullptr, g_paintFlagAtNcDestroy = nullptr;

// A WH_CALLWNDPROC hook runs before the window procedure gets the message. What it reads at
// WM_NCDESTROY is therefore the state left by earlier messages, so the subclass must have been
// removed by then.
LRESULT CALLBACK WatchDestroy(int code, WPARAM wParam, LPARAM lParam) {
    const CWPSTRUCT* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && sent->hwnd == g_watched && sent->message == WM_NCDESTROY) {
        g_sawNcDestroy = true;
        g_procAtNcDestroy = GetWindowLongPtrA(sent->hwnd, GWLP_WNDPROC);
        g_oldProcAtNcDestroy = GetPropA(sent->hwnd, "OldProc");
        g_paintFlagAtNcDestroy = GetPropA(sent->hwnd, "Initial_Paint");
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(HelpWindow, FirstFocusedPaintIsMarkedAndTheSubclassLeavesWithTheControl) {
    // The hook covers this thread alone, and needs no module handle because its procedure is in
    // this process.
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, WatchDestroy, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    g_sawNcDestroy = false;
    WithHelpOpen([&](HWND, HWND text) {
        // The control exists only while the help window is open, so the hook learns its handle
        // here, before the window is closed.
        g_watched = text;
        EXPECT_EQ(GetPropA(text, "Initial_Paint"), nullptr) << "marked before a focused paint";
        SetFocus(text);
        // Invalidating and updating at once paints the control now, while it has the focus,
        // without waiting for the queue.
        InvalidateRect(text, nullptr, TRUE);
        UpdateWindow(text);
        EXPECT_EQ(GetPropA(text, "Initial_Paint"), reinterpret_cast<HANDLE>(1));
        EXPECT_EQ(CaretWindow(), nullptr);
    });
    // By now WithHelpOpen has returned and the control is gone, so the hook has seen its last
    // messages.
    UnhookWindowsHookEx(hook);
    g_watched = nullptr;
    // Without this the checks below could pass on their initial null values, though no destruction
    // had been seen.
    ASSERT_TRUE(g_sawNcDestroy);
    EXPECT_NE(g_procAtNcDestroy, reinterpret_cast<LONG_PTR>(RichTextSubclassProc));
    EXPECT_EQ(g_oldProcAtNcDestroy, nullptr);
    EXPECT_EQ(g_paintFlagAtNcDestroy, nullptr);
}

} // namespace

namespace {

// The markup is code page 1252 whatever the ANSI code page (UTF-8 with the program's manifest).
TEST(SetupRichText, ReadsTheMarkupAsCodePage1252) {
    StartTestServices();
    HWND dialog = CreateTemplateDialog(nullptr, WS_POPUP | WS_CAPTION, 0, 200, 100);
    ASSERT_NE(dialog, nullptr);
    HWND text =
        AddControl(dialog, "RichEdit", "", 7, WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 200, 100);
    ASSERT_NE(text, nullptr);
    // In code page 1252 the bytes E9, A7 and 80 are é, § and €. The last one also tells it from
    // Latin-1, where 80 is a control character.
    SetupRichText(dialog, 7, "[b]caf\xE9[/b] \xA7 \x80");
    // Read with room to spare: for this ANSI window the system sizes its own buffer by the
    // UTF-16 length, which is too short for the UTF-8 text it converts through.
    std::wstring shown(256, L'\0');
    // WM_GETTEXT returns the length without the terminator, so the string is cut to the text
    // itself.
    shown.resize(static_cast<size_t>(
        SendMessageW(text, WM_GETTEXT, shown.size(), reinterpret_cast<LPARAM>(shown.data()))));
    EXPECT_NE(shown.find(L"caf\u00E9 \u00A7 \u20AC"), std::wstring::npos)
        << "ANSI code page " << GetACP() << ", text " << testing::PrintToString(shown);
    DestroyWindow(dialog);
}

} // namespace

namespace {

// While the help window is open the main window is disabled: the wheel turned over one of
// its views scrolls nothing; once the help window is closed the same turn scrolls them.
TEST(HelpWindowOpen, TheWheelLeavesTheDisabledMainWindowsViews) {
    const std::string path = ScratchFolder("help-wheel") + "tall.bmp";
    // Tall enough that the views need a vertical scroll bar, without which the wheel would have
    // nothing to move; the assertion below makes sure of it.
    WriteBmp32(path, 200, 1500, std::vector<uint32_t>(200 * 1500, 0x00808080));
    HWND window = OpenMainWindow(path + "\r");
    HWND sv = GetDlgItem(window, IDC_SOURCE_VIEW), rv = GetDlgItem(window, IDC_RESULT_VIEW);
    ASSERT_TRUE(GetWindowLongPtrW(sv, GWL_STYLE) & WS_VSCROLL);
    // The main window goes to the top left corner and the help window later to the bottom right,
    // which keeps the help off the point where the wheel turns.
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    RECT view;
    GetWindowRect(sv, &view);
    const LPARAM at = MAKELPARAM(view.left + 20, view.top + 20);
    // The high word holds the turn: -120 becomes 0xFF88, so the value is 0xFF880000, one notch
    // towards the user with no key held.
    const WPARAM turn = static_cast<WPARAM>(static_cast<WORD>(-WHEEL_DELTA)) << 16;
    bool seen = false, disabled = false;
    // Holds two vertical origins, the source view's in x and the result view's in y. Starting at
    // -1, it can match the expected 0 only if the action has measured them.
    POINT during{-1, -1};
    WhileModal([&] {
        HWND help = FindThreadWindow("#32770", "Duskmoor - Help");
        // Returning false makes the timer try again until the help window is up.
        if (!help) return false;
        seen = true;
        disabled = !IsWindowEnabled(window);
        // Out of the way: the pointer is over the main window's view, not over the help.
        RECT r;
        GetWindowRect(help, &r);
        SetWindowPos(help, nullptr, GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left),
                     GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
        PumpUntilIdle();
        // Wheel messages go to the window with the focus, whatever lies under the pointer; the
        // position travels in the message.
        PostMessageW(GetFocus() ? GetFocus() : help, WM_MOUSEWHEEL, turn, at);
        PumpUntilIdle();
        during = {ViewOrigin(sv).y, ViewOrigin(rv).y};
        PostMessageW(help, WM_COMMAND, IDOK, 0);
        return true;
    });
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_HELP, BN_CLICKED), 0);
    PumpUntil([&] { return seen; });
    ASSERT_TRUE(seen);
    EXPECT_TRUE(disabled);
    EXPECT_EQ(during.x, 0);
    EXPECT_EQ(during.y, 0);
    ASSERT_TRUE(IsWindowEnabled(window));
    // The same turn at the same point now scrolls, which shows that the earlier zeros came from
    // the disabled window and not from a message that could have no effect.
    PostMessageW(GetFocus() ? GetFocus() : window, WM_MOUSEWHEEL, turn, at);
    PumpUntilIdle();
    EXPECT_GT(ViewOrigin(sv).y, 0);
    // The two views scroll together, so their origins must agree.
    EXPECT_EQ(ViewOrigin(rv).y, ViewOrigin(sv).y);
    CloseMainWindow(window);
    // These globals outlive the window, and later tests in this process would otherwise start with
    // this picture's path.
    FileList.clear();
    CurrentFile.clear();
}

} // namespace
