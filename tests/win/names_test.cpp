// File names in every language: drops, the status line and the save dialog keep whole names.
#include "tests/win/harness.h"
#include "tests/win/window_helpers.h"

#include "app/decode.h"
#include "app/startup.h"
#include "app/state.h"
#include "core/file_list.h"
#include "core/paths.h"
#include "win/dialog.h"
#include "core/ids.h"
#include "win/text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

using namespace helpers;

namespace {

const char* const kFolders[] = {"Кириллица", "Ελληνικά", "中文目录", "emoji 😀"};

std::string Status(HWND w) {
    return TextOf(GetDlgItem(w, IDC_STATUS));
}

// A folder of that name inside a scratch folder, with a small picture in it.
std::string PictureIn(const std::string& scratch, const std::string& folder,
                      const std::string& name) {
    const std::string dir = scratch + folder + "\\";
    CreateDirectoryW(AnsiToWide(dir).c_str(), nullptr);
    const std::string path = dir + name;
    WriteBmp32(path, 4, 2, GreyPicture(4, 2, [](int x, int) { return x * 80; }));
    return path;
}

bool Exists(const std::string& path) {
    return GetFileAttributesW(AnsiToWide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

TEST(Names, TheProcessTextIsUtf8) {
    EXPECT_EQ(GetACP(), 65001u);
}

TEST(Names, DroppedPicturesLoadAndSaveUnderTheirNames) {
    const std::string scratch = ScratchFolder("names-drop");
    for (const char* folder : kFolders) {
        SCOPED_TRACE(folder);
        const std::string path = PictureIn(scratch, folder, std::string(folder) + " кот.bmp");
        HWND w = OpenMainWindow();
        DropOne(w, path);
        EXPECT_EQ(CurrentFile, path);
        EXPECT_EQ(Status(w), " Loaded " + ShortenPath(path) + " (4x2)");

        Visit dialog;
        AnswerFileDialog("Save as 1bpp bitmap", "", IDOK, &dialog, true);
        Command(w, IDC_SAVE);
        AwaitAnswer(dialog);
        const std::string target = TargetName(path);
        EXPECT_TRUE(Exists(target)) << target;
        EXPECT_EQ(Status(w), " Saved as " + ShortenPath(target));
        CloseMainWindow(w);
    }
}

// A batch of pictures in those folders writes each result beside its source.
TEST(Names, BatchWritesBesideEverySource) {
    const std::string scratch = ScratchFolder("names-batch");
    std::string list;
    std::vector<std::string> sources;
    for (const char* folder : kFolders) {
        sources.push_back(PictureIn(scratch, folder, std::string("σ ") + folder + ".v1.bmp"));
        list += sources.back() + '\r';
    }
    HWND w = OpenMainWindow(list);
    Command(w, IDC_SAVE);
    PumpUntilIdle();
    EXPECT_EQ(Status(w), " Converting finished : 4 bitmaps are ok / 0 are ko");
    for (const std::string& source : sources) EXPECT_TRUE(Exists(TargetName(source))) << source;
    CloseMainWindow(w);
}

// A long name in the status line is cut at whole characters: 34, "..." and 34 of them.
TEST(Names, StatusLineShortensByCharacters) {
    const std::string scratch = ScratchFolder("names-long");
    std::string folder;
    for (int i = 0; i < 30; ++i) folder += "ж猫";
    const std::string path = PictureIn(scratch, folder, "😀😀😀.bmp");
    HWND w = OpenMainWindow();
    DropOne(w, path);
    const std::string status = Status(w);
    const std::string prefix = " Loaded ";
    ASSERT_EQ(status.rfind(prefix, 0), 0u);
    const std::string shown = status.substr(prefix.size(), status.rfind(" (") - prefix.size());
    EXPECT_EQ(CharCount(shown, true), 71u);
    EXPECT_EQ(shown.substr(shown.size() - 16), "😀😀😀.bmp");
    // Back and forth through UTF-16 changes nothing: no sequence was split.
    EXPECT_EQ(WideToAnsi(AnsiToWide(shown)), shown);
    EXPECT_EQ(shown, ShortenPath(path));
    CloseMainWindow(w);
}

// An unpaired surrogate (possible in a UTF-16 command line, a drop or an NTFS name) keeps
// its name from being carried whole: the name fails, and the look-alike holding U+FFFD
// (here a real picture) is neither read nor written.
TEST(Names, UnpairedSurrogatesFailInsteadOfNamingALookAlike) {
    const std::string scratch = ScratchFolder("names-surrogate");
    const std::wstring folder = AnsiToWide(scratch);
    const std::wstring lone(1, wchar_t(0xD800));
    const std::string lookAlike = scratch + "src\xef\xbf\xbd.bmp";
    WriteBmp32(lookAlike, 4, 2, GreyPicture(4, 2, [](int x, int) { return x * 80; }));
    WriteBmp32(scratch + "good.bmp", 4, 2, GreyPicture(4, 2, [](int x, int) { return x * 60; }));
    Gdiplus::GpImage* image = LoadPicture(lookAlike);
    ASSERT_TRUE(image);
    Gdiplus::DllExports::GdipDisposeImage(image);

    const std::wstring line = L"duskmoor.exe \"" + folder + L"src" + lone + L".bmp\" -128 \"" +
                              folder + L"prog" + lone + L".bmp\"";
    const std::string list = FileListFromCommandLine(line.c_str());
    ASSERT_EQ(ChooseStartAction(list), StartAction::ConsoleRun);
    EXPECT_EQ(NameAt(list, 1), scratch + "src\xed\xa0\x80.bmp");
    EXPECT_EQ(LoadPicture(NameAt(list, 1)), nullptr);
    EXPECT_EQ(WritableName(NameAt(list, 3), true), "");

    // A batch over the name and a good picture: the name is a load error, the look-alike
    // gets no result.
    HWND w = OpenMainWindow(NameAt(list, 1) + '\r' + scratch + "good.bmp\r");
    std::string log;
    WhileModal([&] {
        HWND box = FindThreadWindow("#32770", "Log");
        if (!box) return false;
        log = MessageBoxText(box);
        SendMessageW(box, WM_COMMAND, IDOK, 0);
        return true;
    });
    Command(w, IDC_SAVE);
    PumpUntilIdle();
    EXPECT_EQ(Status(w), " Converting finished : 1 bitmaps are ok / 1 are ko");
    EXPECT_EQ(log.rfind("Error loading " + scratch + "src", 0), 0u) << log;
    EXPECT_FALSE(Exists(scratch + "src\xef\xbf\xbd_1bpp.bmp"));
    EXPECT_TRUE(Exists(scratch + "good_1bpp.bmp"));
    CloseMainWindow(w);
}

// A pattern on the command line stands for the files of its folder as the file system lists
// them: in name order, letter case ignored in any script, without folders, hidden or system
// files. A batch over them converts each.
TEST(Names, APatternNamesTheFilesOfItsFolderForABatch) {
    const std::string scratch = ScratchFolder("names-pattern");
    const std::string dir = scratch + "Кириллица\\";
    for (const char* name : {"б2.bmp", "Б10.bmp", "а.bmp", "hidden.bmp", "system.bmp", "б.txt"})
        PictureIn(scratch, "Кириллица", name);
    ASSERT_TRUE(SetFileAttributesW(AnsiToWide(dir + "hidden.bmp").c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(SetFileAttributesW(AnsiToWide(dir + "system.bmp").c_str(), FILE_ATTRIBUTE_SYSTEM));
    ASSERT_TRUE(CreateDirectoryW(AnsiToWide(dir + "folder.bmp").c_str(), nullptr));

    const std::wstring line = L"duskmoor.exe \"" + AnsiToWide(dir) + L"*.BMP\"";
    const std::string list = FileListFromCommandLine(line.c_str());
    EXPECT_EQ(list, dir + "а.bmp\r" + dir + "Б10.bmp\r" + dir + "б2.bmp\r");
    ASSERT_EQ(ChooseStartAction(list), StartAction::Batch);
    EXPECT_EQ(FileListFromCommandLine((L"d.exe \"" + AnsiToWide(dir) + L"Б*\" -128").c_str()),
              dir + "Б*\r-128\r"); // a console run's source matching several stays

    HWND w = OpenMainWindow(list);
    Command(w, IDC_SAVE);
    PumpUntilIdle();
    EXPECT_EQ(Status(w), " Converting finished : 3 bitmaps are ok / 0 are ko");
    for (const char* result : {"а_1bpp.bmp", "Б10_1bpp.bmp", "б2_1bpp.bmp"})
        EXPECT_TRUE(Exists(dir + result)) << result;
    EXPECT_FALSE(Exists(dir + "hidden_1bpp.bmp"));
    CloseMainWindow(w);
}

// The fold the patterns use (FoldCase) is recorded in tests/native/golden/ordinal_fold.txt and
// the native tests hold it to that record; here the record is held to the call Windows
// compares names with. Every unit up to U+04FF is equal to its recorded upper case, and any
// two such units compare as their recorded upper cases do, so that matching and name order
// are the system's. With DUSKMOOR_WRITE_ORDINAL_FOLD set to a file name the record is
// written there afresh, from the system's own upper-case table, before it is checked.
std::string SourceFile(const std::string& relative) {
    const char* source = std::getenv("DUSKMOOR_SOURCE_DIR");
    std::string path = source ? source : "";
    if (!path.empty() && path[0] == '/') path = "Z:" + path; // the tree as Wine shows it
    path += "/" + relative;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

constexpr unsigned kLastRecorded = 0x4FF;

void WriteOrdinalFold(const char* fileName) {
    using Upcase = WCHAR(WINAPI*)(WCHAR);
    const auto upcase = reinterpret_cast<Upcase>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlUpcaseUnicodeChar")));
    ASSERT_TRUE(upcase);
    std::ofstream out(fileName, std::ios::binary);
    out << "# The upper case Windows gives each unit up to U+04FF when it compares names with "
           "letter case\n# ignored (CompareStringOrdinal, ignoreCase TRUE): \"unit upper\" in "
           "hex, for every unit that has\n# one; every other unit up to U+04FF is its own. "
           "Written under Wine by tests/win/names_test\n# with DUSKMOOR_WRITE_ORDINAL_FOLD set "
           "to a file name; the same test checks it against the call.\n";
    char line[16];
    for (unsigned unit = 0; unit <= kLastRecorded; ++unit) {
        const unsigned up = upcase(static_cast<WCHAR>(unit));
        if (up == unit) continue;
        snprintf(line, sizeof line, "%04X %04X\n", unit, up);
        out << line;
    }
}

int CompareIgnoringCase(WCHAR a, WCHAR b) {
    return CompareStringOrdinal(&a, 1, &b, 1, TRUE);
}

TEST(Names, TheRecordedFoldIsTheOneWindowsComparesNamesWith) {
    if (const char* out = std::getenv("DUSKMOOR_WRITE_ORDINAL_FOLD")) WriteOrdinalFold(out);
    std::vector<unsigned> upper(kLastRecorded + 1);
    for (unsigned unit = 0; unit <= kLastRecorded; ++unit) upper[unit] = unit;
    const std::string record = SourceFile("tests/native/golden/ordinal_fold.txt");
    std::ifstream in(record.c_str());
    ASSERT_TRUE(in) << record;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        unsigned unit = 0, up = 0;
        ASSERT_EQ(sscanf(line.c_str(), "%x %x", &unit, &up), 2) << line;
        ASSERT_LE(unit, kLastRecorded) << line;
        upper[unit] = up;
    }
    int wrong = 0;
    for (unsigned a = 0; a <= kLastRecorded && wrong < 20; ++a) {
        if (CompareIgnoringCase(static_cast<WCHAR>(a), static_cast<WCHAR>(upper[a])) !=
                CSTR_EQUAL &&
            ++wrong <= 20)
            ADD_FAILURE() << std::hex << a << " is not equal to " << upper[a];
        for (unsigned b = 0; b <= kLastRecorded; ++b) {
            const int expected = upper[a] < upper[b]   ? CSTR_LESS_THAN
                                 : upper[a] > upper[b] ? CSTR_GREATER_THAN
                                                       : CSTR_EQUAL;
            const int got = CompareIgnoringCase(static_cast<WCHAR>(a), static_cast<WCHAR>(b));
            if (got != expected && ++wrong <= 20)
                ADD_FAILURE() << std::hex << a << " against " << b << ": " << got << ", recorded "
                              << expected;
        }
    }
    // The letters the patterns are known for, named here once more.
    EXPECT_EQ(CompareIgnoringCase(0x386, 0x3AC), CSTR_EQUAL); // Greek with tonos
    EXPECT_EQ(CompareIgnoringCase(0x490, 0x491), CSTR_EQUAL); // Cyrillic past U+045F
    EXPECT_NE(CompareIgnoringCase(0xB5, 0x39C), CSTR_EQUAL);  // the micro sign is its own
    EXPECT_NE(CompareIgnoringCase(0x3C2, 0x3A3), CSTR_EQUAL); // so is the final sigma
}

} // namespace
