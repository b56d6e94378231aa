// The slider, the threshold label, the single-picture Save through the real save dialog and
// the end of the window.
#include "tests/win/window_helpers.h"

#include "app/state.h"
#include "core/ids.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>

using namespace helpers;

namespace {

const char kSaveTitle[] = "Save as 1bpp bitmap";

HWND Slider(HWND w) {
    return GetDlgItem(w, IDC_THRESHOLD);
}
std::string Label(HWND w) {
    return TextOf(GetDlgItem(w, IDC_THRESHOLD_LABEL));
}
std::string Status(HWND w) {
    return TextOf(GetDlgItem(w, IDC_STATUS));
}
int Position(HWND w) {
    return static_cast<int>(SendMessageW(Slider(w), TBM_GETPOS, 0, 0));
}

// What the trackbar sends while the user moves it: the position is already set.
void Scroll(HWND w, int position, int code = SB_THUMBTRACK) {
    SendMessageW(Slider(w), TBM_SETPOS, TRUE, position);
    SendMessageW(w, WM_HSCROLL, MAKEWPARAM(code, position), reinterpret_cast<LPARAM>(Slider(w)));
}

std::string LabelFor(int t) {
    return "b&&w threshold: " + std::to_string(t);
}

// A 256 x 2 ramp: column x has grey level x (row 1 reversed), so each threshold splits it.
std::vector<uint32_t> Ramp() {
    return GreyPicture(256, 2, [](int x, int y) { return y == 0 ? x : 255 - x; });
}

// The pixels of a 1-bpp BMP file, top-down, white or black; empty when it is no such file.
std::vector<uint32_t> BmpPixels(const std::vector<uint8_t>& f, int& width, int& height) {
    auto le32 = [&](size_t at) {
        return static_cast<uint32_t>(f[at] | f[at + 1] << 8 | f[at + 2] << 16 | f[at + 3] << 24);
    };
    width = height = 0;
    if (f.size() < 54 || f[0] != 'B' || f[1] != 'M' || f[28] != 1) return {};
    width = static_cast<int>(le32(18));
    height = static_cast<int>(le32(22));
    const size_t offset = le32(10), stride = (static_cast<size_t>(width) + 31) / 32 * 4;
    if (width <= 0 || height <= 0 || f.size() < offset + stride * height) return {};
    std::vector<uint32_t> px;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = f.data() + offset + stride * (height - 1 - y);
        for (int x = 0; x < width; ++x)
            px.push_back(row[x / 8] & (0x80 >> (x % 8)) ? 0x00FFFFFFu : 0u);
    }
    return px;
}

// A window showing a ramp picture from a file of this name in the folder.
HWND WindowWithPicture(const std::string& path) {
    WriteBmp32(path, 256, 2, Ramp());
    HWND w = OpenMainWindow();
    DropOne(w, path);
    return w;
}

// Presses Save, answering the save dialog (and any error box); returns what was seen.
void SaveAs(HWND w, const std::string& name, Visit& dialog, Visit* box = nullptr,
            bool keepName = false) {
    AnswerFileDialog(kSaveTitle, name, IDOK, &dialog, keepName);
    if (box) AnswerErrorBox(box);
    Command(w, IDC_SAVE);
    AwaitAnswer(dialog);
    if (box) AwaitAnswer(*box);
}

// Queued after an answer to the save dialog: a save dialog still open 3 s after the answer
// (it refused the name, with a box of its own) is cancelled and recorded, so that a refusal
// fails the test instead of holding it. Sets done when there is nothing left to watch.
void CancelIfStillOpen(bool* refused, bool* done) {
    auto start = std::make_shared<DWORD>(0);
    WhileModal([=]() {
        if (*start == 0) *start = GetTickCount() | 1;
        HWND open = FindThreadWindow("#32770", kSaveTitle);
        if (open && GetTickCount() - *start < 3000) return false;
        for (int i = 0; open && i < 20; ++i) {
            *refused = true;
            PostMessageW(open, WM_COMMAND, FileNameEdit(open) ? IDCANCEL : IDOK, 0);
            PumpUntilIdle(100);
            open = FindThreadWindow("#32770", kSaveTitle);
        }
        *done = true;
        return true;
    });
}

TEST(Slider, WithoutPictureOnlyTheLabelFollows) {
    HWND w = OpenMainWindow();
    const std::vector<uint32_t> before = ResultPixels(w);
    Scroll(w, 77, SB_THUMBPOSITION);
    EXPECT_EQ(Label(w), LabelFor(77));
    EXPECT_EQ(ResultPixels(w), before);
    EXPECT_EQ(SourceImage, nullptr);
    // A scroll message from any other control is not the slider's.
    SendMessageW(Slider(w), TBM_SETPOS, TRUE, 90);
    SendMessageW(w, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 90),
                 reinterpret_cast<LPARAM>(GetDlgItem(w, IDC_STATUS)));
    EXPECT_EQ(Label(w), LabelFor(77));
    CloseMainWindow(w);
}

TEST(Slider, DragRendersAtEveryReportedPosition) {
    const std::string folder = ScratchFolder("commands-drag");
    HWND w = WindowWithPicture(folder + "ramp.bmp");
    ASSERT_NE(SourceImage, nullptr);
    ASSERT_EQ(ResultPixels(w), ExpectedResult(Ramp(), 128));
    for (int p = 129; p <= 200; ++p) {
        Scroll(w, p);
        ASSERT_EQ(Label(w), LabelFor(p));
        ASSERT_EQ(ResultPixels(w), ExpectedResult(Ramp(), p)) << "at " << p;
    }
    // The closing notifications count as well, whatever their code.
    SendMessageW(Slider(w), TBM_SETPOS, TRUE, 150);
    SendMessageW(w, WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(Slider(w)));
    EXPECT_EQ(Label(w), LabelFor(150));
    EXPECT_EQ(ResultPixels(w), ExpectedResult(Ramp(), 150));
    CloseMainWindow(w);
    EXPECT_EQ(SourceImage, nullptr); // disposed with the window
}

TEST(ThresholdLabel, ClickAndDoubleClickResetTo128) {
    const std::string folder = ScratchFolder("commands-label");
    HWND w = WindowWithPicture(folder + "ramp.bmp");
    for (int code : {STN_CLICKED, STN_DBLCLK}) {
        SCOPED_TRACE(code);
        Scroll(w, 40);
        ASSERT_EQ(ResultPixels(w), ExpectedResult(Ramp(), 40));
        Command(w, IDC_THRESHOLD_LABEL, code);
        EXPECT_EQ(Position(w), 128);
        EXPECT_EQ(Label(w), LabelFor(128));
        EXPECT_EQ(ResultPixels(w), ExpectedResult(Ramp(), 128));
    }
    // Other notifications of the label are no clicks.
    Scroll(w, 60);
    Command(w, IDC_THRESHOLD_LABEL, STN_ENABLE);
    EXPECT_EQ(Position(w), 60);
    CloseMainWindow(w);

    // Without a picture only the slider and the label are reset.
    w = OpenMainWindow();
    Scroll(w, 10);
    Command(w, IDC_THRESHOLD_LABEL);
    EXPECT_EQ(Position(w), 128);
    EXPECT_EQ(Label(w), LabelFor(128));
    CloseMainWindow(w);
}

TEST(Save, WritesTheResultThroughTheDialog) {
    const std::string folder =
        ScratchFolder("commands-save-into-a-folder-whose-name-makes-the-path-long");
    HWND w = WindowWithPicture(folder + "photo.jpeg");
    Scroll(w, 100);
    const std::string directory = CurrentDirectory();
    Visit dialog;
    SaveAs(w, "", dialog, nullptr, true);
    ASSERT_TRUE(dialog.seen);
    // The dialog opened on the proposed name, at the window's top-left corner, offering
    // bitmaps first.
    EXPECT_EQ(dialog.text, "photo_1bpp.bmp");
    RECT main;
    GetWindowRect(w, &main);
    EXPECT_EQ(dialog.rect.left, main.left);
    EXPECT_EQ(dialog.rect.top, main.top);
    EXPECT_EQ(dialog.types,
              (std::vector<std::string>{
                  "Bitmap (*.bmp)", "XBM bitmap (*.xbm)", "PBM bitmap (*.pbm)",
                  "C header, rows (*.h)", "C header, rows LSB first (*.h)", "C header, pages (*.h)",
                  "C header, pages MSB on top (*.h)", "LVGL 9 image (*.c)", "LVGL 8 image (*.c)"}));
    EXPECT_EQ(dialog.typeSelected, 0);

    const std::string target = folder + "photo_1bpp.bmp";
    int width, height;
    const std::vector<uint32_t> saved = BmpPixels(ReadFileBytes(target), width, height);
    EXPECT_EQ(width, 256);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(saved, ExpectedResult(Ramp(), 100));
    EXPECT_EQ(Status(w), " Saved as " + Shortened(target));
    EXPECT_EQ(CurrentDirectory(), directory);

    // A name typed without extension gets ".bmp".
    SaveAs(w, folder + "typed", dialog);
    EXPECT_FALSE(ReadFileBytes(folder + "typed.bmp").empty());
    EXPECT_EQ(Status(w), " Saved as " + Shortened(folder + "typed.bmp"));
    CloseMainWindow(w);
}

TEST(Save, ProposesTheSourceNameWithTheSuffix) {
    struct Case {
        const char* source;
        const char* proposal;
    };
    // Only the file name's last "." counts: a dot in a folder name is no extension.
    const Case cases[] = {{"photo.jpeg", "photo_1bpp.bmp"},
                          {"scan", "scan_1bpp.bmp"},
                          {"my.pics\\scan", "my.pics\\scan_1bpp.bmp"},
                          {"archive.tar.gz", "archive.tar_1bpp.bmp"}};
    const std::string folder = ScratchFolder("commands-proposal");
    CreateDirectoryA((folder + "my.pics").c_str(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        HWND w = WindowWithPicture(folder + c.source);
        ASSERT_NE(SourceImage, nullptr);
        Visit dialog;
        SaveAs(w, "", dialog, nullptr, true);
        EXPECT_TRUE(dialog.seen);
        EXPECT_FALSE(ReadFileBytes(folder + c.proposal).empty());
        CloseMainWindow(w);
    }

    // After a paste: the folder the picture shown before came from, and new_bitmap_1bpp.bmp.
    {
        HWND w = WindowWithPicture(folder + "my.pics\\shown.bmp");
        ASSERT_TRUE(PutOnClipboard(CF_DIB, Dib32(256, 2, Ramp())));
        Command(w, IDC_PASTE);
        PumpUntilIdle();
        Visit dialog;
        SaveAs(w, "", dialog, nullptr, true);
        EXPECT_EQ(dialog.text, "new_bitmap_1bpp.bmp");
        EXPECT_FALSE(ReadFileBytes(folder + "my.pics\\new_bitmap_1bpp.bmp").empty());
        CloseMainWindow(w);
    }

    // After a paste before any picture: the program's folder.
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string proposal = exe;
    proposal = proposal.substr(0, proposal.find_last_of('\\') + 1) + "new_bitmap_1bpp.bmp";
    DeleteFileA(proposal.c_str());
    CurrentFile.clear(); // a new process: no picture has come from a file yet
    HWND w = OpenMainWindow();
    ASSERT_TRUE(PutOnClipboard(CF_DIB, Dib32(256, 2, Ramp())));
    Command(w, IDC_PASTE);
    PumpUntilIdle();
    ASSERT_NE(SourceImage, nullptr);
    Visit dialog;
    SaveAs(w, "", dialog, nullptr, true);
    EXPECT_EQ(dialog.text, "new_bitmap_1bpp.bmp");
    int width, height;
    EXPECT_EQ(BmpPixels(ReadFileBytes(proposal), width, height), ExpectedResult(Ramp(), 128));
    DeleteFileA(proposal.c_str());
    CloseMainWindow(w);
}

TEST(Save, CancelLeavesTheStatusLine) {
    const std::string folder = ScratchFolder("commands-cancel");
    HWND w = WindowWithPicture(folder + "ramp.bmp");
    const std::string status = Status(w);
    Visit dialog;
    AnswerFileDialog(kSaveTitle, folder + "never.bmp", IDCANCEL, &dialog);
    Command(w, IDC_SAVE);
    AwaitAnswer(dialog);
    EXPECT_TRUE(dialog.seen);
    EXPECT_EQ(Status(w), status);
    EXPECT_TRUE(ReadFileBytes(folder + "never.bmp").empty());
    EXPECT_TRUE(ReadFileBytes(folder + "ramp_1bpp.bmp").empty());
    CloseMainWindow(w);
}

TEST(Save, ReplacesAnExistingFileWithoutAQuestion) {
    const std::string folder = ScratchFolder("commands-replace");
    HWND w = WindowWithPicture(folder + "ramp.bmp");
    const std::string target = folder + "old.bmp";
    {
        FILE* f = fopen(target.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fputs("an older file", f);
        fclose(f);
    }
    Visit dialog, question;
    AnswerFileDialog(kSaveTitle, target, IDOK, &dialog);
    // Any question would come as a message box of the dialog's title; it would be answered
    // yes here, and noted.
    WhileModal(WithDeadline(&question, 1500, [&question]() {
        HWND box = FindThreadWindow("#32770", kSaveTitle);
        if (!box || GetDlgItem(box, 0x470)) return false;
        question.seen = true;
        PostMessageW(box, WM_COMMAND, IDYES, 0);
        return true;
    }));
    Command(w, IDC_SAVE);
    AwaitAnswer(dialog);
    AwaitAnswer(question);
    EXPECT_FALSE(question.seen);
    int width, height;
    EXPECT_EQ(BmpPixels(ReadFileBytes(target), width, height), ExpectedResult(Ramp(), 128));
    EXPECT_EQ(Status(w), " Saved as " + Shortened(target));
    CloseMainWindow(w);
}

TEST(Save, FailedWriteShowsTheBoxAndKeepsTheStatus) {
    const std::string folder = ScratchFolder("commands-fail");
    HWND w = WindowWithPicture(folder + "ramp.bmp");
    const std::string target = folder + "held.bmp";
    const std::vector<uint8_t> older = {'o', 'l', 'd'};
    {
        FILE* f = fopen(target.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(older.data(), 1, older.size(), f);
        fclose(f);
    }
    // Another program holds the file open without sharing.
    HANDLE held = CreateFileA(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::string status = Status(w);
    Visit dialog, box;
    SaveAs(w, target, dialog, &box);
    CloseHandle(held);
    ASSERT_TRUE(box.seen);
    EXPECT_EQ(box.text, "Could not write " + target);
    EXPECT_TRUE(box.exclamation);
    EXPECT_EQ(Status(w), status);
    EXPECT_EQ(ReadFileBytes(target), older);
    CloseMainWindow(w);
}

// A picture named as the command line allows, relative and with "/": the dialog is given
// the full path of the proposal, opens in its folder and takes it as it is.
TEST(Save, ProposesTheFullPathOfARelativeName) {
    const std::string folder = ScratchFolder("commands-relative");
    CreateDirectoryA((folder + "samples").c_str(), nullptr);
    WriteBmp32(folder + "samples\\dusk.bmp", 256, 2, Ramp());
    const std::string directory = CurrentDirectory();
    ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str()));
    HWND w = OpenMainWindow("samples/dusk.bmp\r");
    ASSERT_NE(SourceImage, nullptr);
    Visit dialog;
    bool refused = false, watched = false;
    AnswerFileDialog(kSaveTitle, "", IDOK, &dialog, true);
    CancelIfStillOpen(&refused, &watched);
    Command(w, IDC_SAVE);
    AwaitAnswer(dialog);
    PumpUntil([&] { return watched; }, 10000);
    EXPECT_TRUE(dialog.seen);
    EXPECT_FALSE(refused);
    EXPECT_EQ(dialog.text, "dusk_1bpp.bmp");
    const std::string target = folder + "samples\\dusk_1bpp.bmp";
    int width, height;
    EXPECT_EQ(BmpPixels(ReadFileBytes(target), width, height), ExpectedResult(Ramp(), 128));
    EXPECT_EQ(Status(w), " Saved as " + Shortened(target));
    CloseMainWindow(w);
    SetCurrentDirectoryA(directory.c_str());
}

// After a paste that failed in the batch layout the picture is still there but no view holds
// its result: Save asks for no name and writes nothing.
TEST(Save, WithoutResultViewAsksForNoName) {
    const std::string folder = ScratchFolder("commands-noview");
    HWND w = WindowWithPicture(folder + "ramp.bmp");
    ASSERT_NE(SourceImage, nullptr);
    SendMessageW(w, WM_DROPFILES,
                 reinterpret_cast<WPARAM>(MakeDrop({folder + "a.bmp", folder + "b.bmp"})), 0);
    PumpUntilIdle();
    ASSERT_EQ(GetDlgItem(w, IDC_RESULT_VIEW), nullptr);
    ASSERT_TRUE(PutOnClipboard(CF_TEXT, {'n', 'o', 0}));
    Visit pasteBox;
    AnswerErrorBox(&pasteBox);
    Command(w, IDC_PASTE, 1); // Ctrl+V: the button is disabled in the batch layout
    AwaitAnswer(pasteBox);
    ASSERT_EQ(pasteBox.text, "Error pasting bitmap");
    ASSERT_EQ(FileList, "CLIPBOARD");
    const std::string status = Status(w);

    Visit dialog, box;
    AnswerFileDialog(kSaveTitle, folder + "out.bmp", IDOK, &dialog, false, 1000);
    AnswerErrorBox(&box, 500);
    Command(w, IDC_SAVE, 1);
    AwaitAnswer(dialog);
    AwaitAnswer(box);
    EXPECT_FALSE(dialog.seen);
    EXPECT_FALSE(box.seen);
    EXPECT_EQ(GetFileAttributesA((folder + "out.bmp").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesA((folder + "ramp_1bpp.bmp").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(Status(w), status);
    CloseMainWindow(w);
}

TEST(Save, WithoutPictureShowsNoDialog) {
    HWND w = OpenMainWindow();
    Visit dialog;
    AnswerFileDialog(kSaveTitle, "", IDCANCEL, &dialog, true, 1000);
    Command(w, IDC_SAVE, 1);
    AwaitAnswer(dialog);
    EXPECT_FALSE(dialog.seen);
    EXPECT_EQ(Status(w), " Ready");
    CloseMainWindow(w);
}

} // namespace
