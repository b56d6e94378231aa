/*
 * Checks the batch output choice, a save type index plus a folder that is empty for results beside
 * each source. The tests follow it through the result's file name, the menu, the commands that
 * change it with their check marks, and the status text at rest. They lean on one shared order:
 * the type index, SaveTypeAt, the labels of the first menu entries and the IDs counted from
 * IDM_BATCH_TYPE run in step, so a new save type has to take the same place in each.
 */
#include "core/batch_output.h"

#include "core/ids.h"
#include "core/save_types.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <vector>
#include <string>

namespace {

TEST(BatchOutput, ResultNamesBesideTheSourceOrInTheFolder) {
    struct Case {
        const char* source;
        size_t type;
        const char* folder;
        const char* expected;
    };
    // Only the last extension is dropped, and a dot in a folder name starts none: archive.tar.gz
    // becomes archive.tar_1bpp.c, while cat in my.pics keeps its whole name and gains the suffix.
    // Both slashes end a folder name, so C:/x/y.png leaves just y.
    const Case cases[] = {
        // Beside the source: the BMP keeps the name it always had, the others its extension.
        {"C:\\pics\\a.png", 0, "", "C:\\pics\\a_1bpp.bmp"},
        {"C:\\pics\\a.png", 1, "", "C:\\pics\\a_1bpp.xbm"},
        {"C:\\my.pics\\cat", 3, "", "C:\\my.pics\\cat_1bpp.h"},
        {"C:\\pics\\archive.tar.gz", 8, "", "C:\\pics\\archive.tar_1bpp.c"},
        // In a folder: its file name only, joined once with or without a trailing separator.
        {"C:\\pics\\a.b.png", 7, "D:\\out", "D:\\out\\a.b_1bpp.c"},
        {"C:\\pics\\a.png", 0, "D:\\", "D:\\a_1bpp.bmp"},
        {"rel.png", 2, "D:\\out\\", "D:\\out\\rel_1bpp.pbm"},
        {"C:/x/y.png", 5, "E:\\o", "E:\\o\\y_1bpp.h"},
        {"C:\\my.pics\\cat", 0, "E:\\o", "E:\\o\\cat_1bpp.bmp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BatchTargetName(c.source, {c.type, c.folder}), c.expected)
            << c.source << " " << c.type << " " << c.folder;
}

TEST(BatchOutput, MenuOffersTheSaveTypesThenWhere) {
    // The three extra entries are the separator and the two places. The loop and the indexes
    // counted back from the end rely on this sum, so a mismatch stops the test here.
    ASSERT_EQ(SaveTypeCount() + 3, static_cast<size_t>(kBatchOutputMenuCount));
    // Access letters are kept in lower case because Windows menus ignore their case; a letter used
    // twice makes insert report false.
    std::set<char> mnemonics;
    for (int i = 0; i < kBatchOutputMenuCount; ++i) {
        const MenuItemSpec& item = kBatchOutputMenu[i];
        if (static_cast<size_t>(i) == SaveTypeCount()) {
            EXPECT_EQ(item.kind, MenuEntry::Separator);
            continue;
        }
        ASSERT_EQ(item.kind, MenuEntry::Item) << i;
        EXPECT_TRUE(IsBatchOutputCommand(item.command)) << i;
        std::string text = item.text;
        const size_t amp = text.find('&');
        // Without an ampersand, amp + 1 would wrap to 0 and pick the first letter, and the erase
        // below would throw.
        ASSERT_NE(amp, std::string::npos) << text;
        EXPECT_TRUE(mnemonics.insert(static_cast<char>(std::tolower(text[amp + 1]))).second)
            << text;
        text.erase(amp, 1);
        if (static_cast<size_t>(i) < SaveTypeCount()) {
            EXPECT_EQ(text, SaveTypeAt(static_cast<size_t>(i)).label);
        }
    }
    EXPECT_EQ(std::string(kBatchOutputMenu[kBatchOutputMenuCount - 2].text), "Beside each &source");
    EXPECT_EQ(std::string(kBatchOutputMenu[kBatchOutputMenuCount - 1].text), "Into &folder...");
    // The type IDs are tested just outside both ends: no other batch output command may take the
    // ID before the first type or the one after the last.
    EXPECT_FALSE(IsBatchOutputCommand(IDM_BATCH_TYPE - 1));
    EXPECT_FALSE(IsBatchOutputCommand(IDM_BATCH_TYPE + static_cast<int>(SaveTypeCount())));
    EXPECT_FALSE(IsBatchOutputCommand(IDM_BATCH_OUTPUT_MENU));
    EXPECT_FALSE(IsBatchOutputCommand(IDM_INVERT));
}

TEST(BatchOutput, CommandsSetTheTypeAndWhereAndTheChecksFollow) {
    const BatchOutput start{0, "D:\\out"};
    for (size_t t = 0; t < SaveTypeCount(); ++t) {
        const BatchOutput chosen =
            ApplyBatchOutputCommand(start, IDM_BATCH_TYPE + static_cast<int>(t));
        EXPECT_EQ(chosen.type, t);
        EXPECT_EQ(chosen.folder, "D:\\out"); // a type keeps the folder
        // Exactly one type is checked at a time, like radio buttons, and the folder entry keeps
        // its own check beside it.
        for (size_t u = 0; u < SaveTypeCount(); ++u)
            EXPECT_EQ(BatchOutputChecked(chosen, IDM_BATCH_TYPE + static_cast<int>(u)), u == t);
        EXPECT_TRUE(BatchOutputChecked(chosen, IDM_BATCH_FOLDER));
        EXPECT_FALSE(BatchOutputChecked(chosen, IDM_BATCH_BESIDE));
    }
    // Starts from type 4 rather than 0, so that a command resetting the type by mistake would
    // show.
    const BatchOutput beside = ApplyBatchOutputCommand({4, "D:\\out"}, IDM_BATCH_BESIDE);
    EXPECT_EQ(beside.type, 4u);
    EXPECT_TRUE(beside.folder.empty());
    EXPECT_TRUE(BatchOutputChecked(beside, IDM_BATCH_BESIDE));
    EXPECT_FALSE(BatchOutputChecked(beside, IDM_BATCH_FOLDER));
    // The folder comes from the picker, not from the command.
    EXPECT_EQ(ApplyBatchOutputCommand(start, IDM_BATCH_FOLDER).folder, "D:\\out");
    // A command from outside this menu leaves the output as it was.
    EXPECT_EQ(ApplyBatchOutputCommand(start, IDM_INVERT).type, 0u);
    // The default is type 0 with no folder; a change to either one alone is enough to leave it.
    EXPECT_TRUE(BatchOutputIsDefault({}));
    EXPECT_FALSE(BatchOutputIsDefault({1, ""}));
    EXPECT_FALSE(BatchOutputIsDefault({0, "D:\\"}));
}

// An output by value: GCC takes a braced one in a table of cases for uninitialised.
BatchOutput Output(size_t type = 0, const std::string& folder = std::string()) {
    BatchOutput output;
    output.type = type;
    output.folder = folder;
    return output;
}

TEST(BatchOutput, RestStatusNamesTheOutputOnlyWhenChosen) {
    ResultChoices none, atkinson;
    atkinson.mode = DitherMode::Atkinson;
    const PrepareOptions prepare;
    const std::string dot = " \u00b7 ";
    // 83 characters, which the status cuts to 34 + 3 + 34 = 71, keeping the drive at the front.
    const std::string longFolder = "C:\\" + std::string(80, 'f');
    struct Case {
        ResultChoices choices;
        HeaderLayout layout;
        BatchOutput output;
        std::string expected;
    };
    const Case cases[] = {
        // At rest: today's texts.
        {none, HeaderLayout::Rows, Output(), " Ready"},
        {atkinson, HeaderLayout::Rows, Output(), " 1 bpp" + dot + "Atkinson"},
        {none, HeaderLayout::Pages, Output(), " 1 bpp" + dot + "pages"},
        // Chosen: the output after the choices; the type names its own layout.
        {none, HeaderLayout::Rows, Output(1, ""), " Ready" + dot + "XBM beside each source"},
        {none, HeaderLayout::Rows, Output(0, "D:\\out"), " Ready" + dot + "BMP into D:\\out"},
        {atkinson, HeaderLayout::Pages, Output(5, "C:\\out"),
         " 1 bpp" + dot + "Atkinson" + dot + "C header, pages into C:\\out"},
        {none, HeaderLayout::PagesMsb, Output(8, ""), " Ready" + dot + "LVGL 8 beside each source"},
        {none, HeaderLayout::Rows, Output(6, longFolder),
         " Ready" + dot + "C header, pages MSB on top into " + longFolder.substr(0, 34) + "..." +
             longFolder.substr(longFolder.size() - 34)},
    };
    // V9 is passed for every case, yet type 8 reads LVGL 8: a chosen type brings its own version
    // into the text.
    for (const Case& c : cases)
        EXPECT_EQ(
            BatchRestStatusText(c.choices, prepare, c.layout, LvglVersion::V9, c.output, true),
            c.expected);
}

} // namespace
