// The open-picture dialog and the Load command, with the real open dialog.
#include "tests/win/window_helpers.h"

#include "app/state.h"
#include "app/open_dialog.h"
#include "app/decode.h"
#include "core/ids.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace helpers;

namespace {

// Runs the real open dialog in two ways, by calling OpenPictureDialog directly and by sending the
// Load command, and checks what each outcome leaves behind. The answer is arranged with
// AnswerFileDialog before the dialog opens, because the opening call does not return until the
// dialog closes; AwaitAnswer then waits for the Visit record to be complete. A direct call gives
// 65535 for a cancel, 0 for a file that does not decode, and otherwise a picture the caller must
// dispose. FileList changes only in the last case, so the tests seed or clear it first.
const char kOpenTitle[] = "LoadPic";

std::string Status(HWND w) {
    return TextOf(GetDlgItem(w, IDC_STATUS));
}

// Writes in binary mode, so the bytes reach the file unaltered, but fputs stops at the first zero
// byte, so text cannot contain one. The assertion leaves only this helper; the calling test
// carries on.
void WriteText(const std::string& path, const char* text) {
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs(text, f);
    fclose(f);
}

// Compared with the dialog's type list element by element, so the order counts. A filter added or
// renamed has to change here and in the literal of the next test.
const char* const kDescriptions[] = {"All Images",
                                     "Windows Bitmap (*.bmp)",
                                     "Windows Icon (*.ico)",
                                     "Portable Network Graphic (*.png)",
                                     "JPeg (*.jpg)",
                                     "Graphics Interchange Format (*.gif)",
                                     "Tagged Image File Format (*.tif)",
                                     "Kodak Photo CD (*.pcd)",
                                     "PC Paintbrush (*.pcx)",
                                     "Dr. Halo (*.cut)",
                                     "Interchange File (*.iff)",
                                     "Portable Bitmap (*.pbm)",
                                     "Portable Graymap (*.pgm)",
                                     "Portable Pixelmap (*.ppm)",
                                     "Sun Raster (*.ras)",
                                     "Targa (*.tga)",
                                     "JPEG Network Graphics (*.jng)",
                                     "IFF Interleaved Bitmap (*.lbm)",
                                     "Multiple-image Network Graphics (*.mng)",
                                     "Photoshop Document (*.psd)",
                                     "High Dynamic Range image (*.hdr)",
                                     "Wireless Bitmap (*.wbmp)",
                                     "X Pixmap (*.xpm)"};

// The text has zeros inside it, so the expected string is built with an explicit length. Built
// from the pointer alone it would end after "All Images", 10 characters in, and the other filters
// would go unchecked.
TEST(OpenDialog, FilterTextByteForByte) {
    // Written out in full: description, zero, patterns, zero, ... and one more zero.
    static const wchar_t expected[] =
        L"All Images\0*.BMP;*.ICO;*.PNG;*.JPG;*.JIF;*.GIF;*.TIF;*.TIFF;*.PCD;*.PCX;*.CUT;*.IFF;"
        L"*.PBM;*.PGM;*.PPM;*.RAS;*.TGA;*.JNG;*.LBM;*.MNG;*.PSD;*.HDR;*.WBMP;*.XPM\0"
        L"Windows Bitmap (*.bmp)\0*.BMP\0Windows Icon (*.ico)\0*.ICO\0"
        L"Portable Network Graphic (*.png)\0*.PNG\0JPeg (*.jpg)\0*.JPG;*.JIF\0"
        L"Graphics Interchange Format (*.gif)\0*.GIF\0"
        L"Tagged Image File Format (*.tif)\0*.TIF;*.TIFF\0Kodak Photo CD (*.pcd)\0*.PCD\0"
        L"PC Paintbrush (*.pcx)\0*.PCX\0Dr. Halo (*.cut)\0*.CUT\0Interchange File (*.iff)\0*.IFF\0"
        L"Portable Bitmap (*.pbm)\0*.PBM\0Portable Graymap (*.pgm)\0*.PGM\0"
        L"Portable Pixelmap (*.ppm)\0*.PPM\0Sun Raster (*.ras)\0*.RAS\0Targa (*.tga)\0*.TGA\0"
        L"JPEG Network Graphics (*.jng)\0*.JNG\0IFF Interleaved Bitmap (*.lbm)\0*.LBM\0"
        L"Multiple-image Network Graphics (*.mng)\0*.MNG\0Photoshop Document (*.psd)\0*.PSD\0"
        L"High Dynamic Range image (*.hdr)\0*.HDR\0Wireless Bitmap (*.wbmp)\0*.WBMP\0"
        L"X Pixmap (*.xpm)\0*.XPM\0";
    // sizeof counts the literal's own closing zero: the text's final one.
    EXPECT_EQ(PictureFilterText(), std::wstring(expected, sizeof expected / sizeof(wchar_t)));
}

TEST(OpenDialog, CancelChangesNothing) {
    const std::string folder = ScratchFolder("open-cancel");
    HWND w = OpenMainWindow();
    // A marker value: both overwriting and clearing the list would show in the comparisons below.
    FileList = "C:\\before.png\r";
    const std::string directory = CurrentDirectory();

    Visit dialog;
    AnswerFileDialog(kOpenTitle, "", IDCANCEL, &dialog, true);
    EXPECT_EQ(OpenPictureDialog(w), 65535);
    AwaitAnswer(dialog);
    // Stops here if the dialog never came, since the fields compared next would then hold nothing
    // from it.
    ASSERT_TRUE(dialog.seen);
    // The dialog as it opened: at the owner's top-left corner, all filters offered, the first
    // one chosen, no name given.
    RECT main;
    GetWindowRect(w, &main);
    EXPECT_EQ(dialog.rect.left, main.left);
    EXPECT_EQ(dialog.rect.top, main.top);
    EXPECT_EQ(dialog.types,
              std::vector<std::string>(std::begin(kDescriptions), std::end(kDescriptions)));
    EXPECT_EQ(dialog.typeSelected, 0);
    EXPECT_EQ(dialog.text, "");
    EXPECT_EQ(FileList, "C:\\before.png\r");

    // Through the command, having browsed elsewhere first.
    const std::string status = Status(w);
    const std::vector<uint32_t> view = SourcePixels(w);
    // Two answers for one dialog: accepting a folder moves it there without closing it, so the
    // second answer finds it still open and cancels it.
    Visit browse, cancel;
    AnswerFileDialog(kOpenTitle, folder, IDOK, &browse); // a folder: the dialog goes there
    AnswerFileDialog(kOpenTitle, "", IDCANCEL, &cancel, true);
    Command(w, IDC_LOAD);
    AwaitAnswer(cancel);
    PumpUntilIdle(200);
    EXPECT_TRUE(browse.seen);
    EXPECT_TRUE(cancel.seen);
    EXPECT_EQ(FileList, "C:\\before.png\r");
    EXPECT_EQ(Status(w), status);
    EXPECT_EQ(SourcePixels(w), view);
    EXPECT_EQ(SourceImage, nullptr);
    // A file dialog can move the process's current directory while browsing, which would change
    // what relative names refer to.
    EXPECT_EQ(CurrentDirectory(), directory);
    CloseMainWindow(w);
}

TEST(OpenDialog, FileThatDoesNotDecodeChangesNothing) {
    const std::string folder = ScratchFolder("open-undecodable");
    WriteText(folder + "notes.png", "only words, no picture");
    WriteText(folder + "scan.pcx", "\x0a\x05\x01\x08 not really");
    const std::string good = folder + "good.bmp";
    WriteBmp32(good, 2, 1, {0xFFFFFF, 0x000000});

    HWND w = OpenMainWindow();
    // A picture is loaded first so that there is a status, a view, a picture and a file name for a
    // failed load to disturb.
    DropOne(w, good);
    ASSERT_NE(SourceImage, nullptr);
    const std::string status = Status(w);
    const std::vector<uint32_t> view = SourcePixels(w);
    Gdiplus::GpImage* shown = SourceImage;
    for (const char* name : {"notes.png", "scan.pcx"}) {
        SCOPED_TRACE(name);
        FileList = "C:\\before.png\r";
        Visit direct;
        AnswerFileDialog(kOpenTitle, folder + name, IDOK, &direct);
        // Zero, not 65535: a file was chosen but gave no picture, and its name must not reach
        // FileList.
        EXPECT_EQ(OpenPictureDialog(w), 0);
        AwaitAnswer(direct);
        EXPECT_EQ(FileList, "C:\\before.png\r");

        Visit dialog;
        AnswerFileDialog(kOpenTitle, folder + name, IDOK, &dialog);
        Command(w, IDC_LOAD, 1);
        AwaitAnswer(dialog);
        PumpUntilIdle(200);
        EXPECT_TRUE(dialog.seen);
        EXPECT_EQ(FileList, "C:\\before.png\r");
        EXPECT_EQ(Status(w), status);
        EXPECT_EQ(SourceImage, shown);
        EXPECT_EQ(SourcePixels(w), view);
        EXPECT_EQ(CurrentFile, good);
    }
    CloseMainWindow(w);
}

TEST(OpenDialog, GoodFileLoadsAndTheDirectoryStays) {
    const std::string folder = ScratchFolder("open-good");
    const std::string elsewhere = ScratchFolder("open-good-cwd");
    const std::string path = folder + "dusk.bmp";
    // Six different colours, row by row: index 3, 0x00FF00, is the left pixel of the second row.
    // Flipped rows or swapped channels would show, as 0x102030 would come back as 0x302010.
    const std::vector<uint32_t> px = {0x102030, 0xF0E0D0, 0x808080, 0x00FF00, 0x0000FF, 0xFF0000};
    WriteBmp32(path, 3, 2, px);
    // The starting directory differs from the picture's folder; were they the same, a dialog that
    // moved there would go unnoticed.
    SetCurrentDirectoryA(elsewhere.c_str());
    const std::string directory = CurrentDirectory();

    HWND w = OpenMainWindow();
    Visit direct;
    AnswerFileDialog(kOpenTitle, path, IDOK, &direct);
    const INT_PTR picture = OpenPictureDialog(w);
    AwaitAnswer(direct);
    // Both special results are ruled out before the value is cast, because neither is a pointer
    // GDI+ could use.
    ASSERT_NE(picture, 0);
    ASSERT_NE(picture, 65535);
    int width, height;
    PictureSize(reinterpret_cast<Gdiplus::GpImage*>(picture), width, height);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    // The direct call hands the picture to its caller and SourceImage does not take it over, so it
    // is released here.
    Gdiplus::DllExports::GdipDisposeImage(reinterpret_cast<Gdiplus::GpImage*>(picture));
    EXPECT_EQ(FileList, path + '\r');
    EXPECT_EQ(SourceImage, nullptr); // the dialog itself loads nothing
    EXPECT_EQ(CurrentDirectory(), directory);

    // Emptied so that the path found afterwards must come from the command and not from the direct
    // call above.
    FileList.clear();
    Visit dialog;
    AnswerFileDialog(kOpenTitle, path, IDOK, &dialog);
    Command(w, IDC_LOAD);
    AwaitAnswer(dialog);
    PumpUntilIdle(200);
    EXPECT_EQ(FileList, path + '\r');
    EXPECT_EQ(CurrentFile, path);
    EXPECT_EQ(SourcePixels(w), px);
    // Searching back from position 0 can match only at the start, so this checks the prefix
    // without depending on how the path is shortened.
    EXPECT_EQ(Status(w).rfind(" Loaded ", 0), 0u) << Status(w);
    EXPECT_EQ(CurrentDirectory(), directory);
    CloseMainWindow(w);
}

} // namespace
