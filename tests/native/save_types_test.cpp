/*
 * Checks the table of types a picture can be saved as and the two functions that work from it.
 * NameForType rewrites a shown file name when another type is picked; ResolveSaveName turns a
 * typed name and the picked type into the final name, format and format details. The cases name a
 * type by its label, which TypeLabelled turns into the index those functions take, so they do not
 * depend on the table's order. Only the first test pins that order.
 */
#include "core/save_types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The types by their labels, so that a test names the one a user picks.
size_t TypeLabelled(const std::string& label) {
    for (size_t i = 0; i < SaveTypeCount(); ++i)
        if (label == SaveTypeAt(i).label) return i;
    // ADD_FAILURE records the failure without leaving the function, so an index is still needed;
    // an unknown label goes on as the first type and may cause further mismatches.
    ADD_FAILURE() << "no type " << label;
    return 0;
}

TEST(SaveTypes, ListedInOrderEachWithTheFormatItsExtensionGives) {
    std::vector<std::string> labels;
    for (size_t i = 0; i < SaveTypeCount(); ++i) {
        const SaveType& type = SaveTypeAt(i);
        labels.push_back(type.label);
        // The label's pattern is the extension, and that extension chooses the type's format.
        EXPECT_NE(std::string(type.label).find(std::string("(*.") + type.extension + ")"),
                  std::string::npos);
        EXPECT_EQ(FormatForTarget(std::string("x.") + type.extension), type.format);
    }
    // Compared as a whole list, so an added, dropped or moved type fails here as well as a changed
    // label.
    EXPECT_EQ(labels,
              (std::vector<std::string>{
                  "Bitmap (*.bmp)", "XBM bitmap (*.xbm)", "PBM bitmap (*.pbm)",
                  "C header, rows (*.h)", "C header, rows LSB first (*.h)", "C header, pages (*.h)",
                  "C header, pages MSB on top (*.h)", "LVGL 9 image (*.c)", "LVGL 8 image (*.c)"}));
}

TEST(SaveTypes, PickingATypeReplacesOnlyTheExtension) {
    const struct {
        const char* name;
        const char* type;
        const char* shown;
    } cases[] = {
        {"C:\\pics\\logo_1bpp.bmp", "C header, pages (*.h)", "C:\\pics\\logo_1bpp.h"},
        {"C:\\pics\\logo_1bpp.h", "LVGL 8 image (*.c)", "C:\\pics\\logo_1bpp.c"},
        {"logo_1bpp.C", "Bitmap (*.bmp)", "logo_1bpp.bmp"},
        {"a.b.XBM", "PBM bitmap (*.pbm)", "a.b.pbm"},
        {"logo", "XBM bitmap (*.xbm)", "logo.xbm"},
        {"logo.png", "C header, rows (*.h)", "logo.png.h"},
        {"d.bmp\\logo", "PBM bitmap (*.pbm)", "d.bmp\\logo.pbm"},
        {"", "PBM bitmap (*.pbm)", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NameForType(c.name, TypeLabelled(c.type)), c.shown) << c.name << " " << c.type;
}

TEST(SaveTypes, TheTypedExtensionDecidesTheFormatAndTheTypeItsDetails) {
    const struct {
        const char* typed;
        const char* type;
        const char* name;
        OutputFormat format;
        HeaderLayout layout;
        LvglVersion lvgl;
    } cases[] = {
        {"x.h", "C header, pages MSB on top (*.h)", "x.h", OutputFormat::CHeader,
         HeaderLayout::PagesMsb, LvglVersion::V9},
        {"x.H", "C header, rows LSB first (*.h)", "x.H", OutputFormat::CHeader,
         HeaderLayout::RowsLsb, LvglVersion::V9},
        {"x.h", "LVGL 8 image (*.c)", "x.h", OutputFormat::CHeader, HeaderLayout::Rows,
         LvglVersion::V9},
        {"x.c", "LVGL 8 image (*.c)", "x.c", OutputFormat::Lvgl, HeaderLayout::Rows,
         LvglVersion::V8},
        {"x.c", "C header, pages (*.h)", "x.c", OutputFormat::Lvgl, HeaderLayout::Rows,
         LvglVersion::V9},
        {"x.pbm", "Bitmap (*.bmp)", "x.pbm", OutputFormat::Pbm, HeaderLayout::Rows,
         LvglVersion::V9},
        {"x.bmp", "C header, pages (*.h)", "x.bmp", OutputFormat::Bmp, HeaderLayout::Rows,
         LvglVersion::V9},
        {"x", "C header, pages (*.h)", "x.h", OutputFormat::CHeader, HeaderLayout::Pages,
         LvglVersion::V9},
        {"x.png", "LVGL 8 image (*.c)", "x.png.c", OutputFormat::Lvgl, HeaderLayout::Rows,
         LvglVersion::V8},
        {"x", "Bitmap (*.bmp)", "x.bmp", OutputFormat::Bmp, HeaderLayout::Rows, LvglVersion::V9},
    };
    for (const auto& c : cases) {
        const SaveTarget target = ResolveSaveName(c.typed, TypeLabelled(c.type));
        EXPECT_EQ(target.name, c.name) << c.typed << " " << c.type;
        EXPECT_EQ(target.format, c.format) << c.typed << " " << c.type;
        EXPECT_EQ(target.choices.layout, c.layout) << c.typed << " " << c.type;
        EXPECT_EQ(target.choices.lvgl, c.lvgl) << c.typed << " " << c.type;
    }
}

} // namespace
