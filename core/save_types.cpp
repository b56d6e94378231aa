/*
 * Ties the save dialog's type list to file names. The kTypes table is what everything else here
 * reads: KnownExtension checks a name against it, NameForType uses that to swap or add an
 * extension, and ResolveSaveName uses it to settle the final name, format and choices.
 */
#include "core/save_types.h"

namespace {

// A row's position is the index callers pass. Extensions repeat ("h" and "c"), so an extension
// alone does not tell the layout or LVGL version.
const SaveType kTypes[] = {
    {"Bitmap (*.bmp)", "bmp", OutputFormat::Bmp, HeaderLayout::Rows, LvglVersion::V9},
    {"XBM bitmap (*.xbm)", "xbm", OutputFormat::Xbm, HeaderLayout::Rows, LvglVersion::V9},
    {"PBM bitmap (*.pbm)", "pbm", OutputFormat::Pbm, HeaderLayout::Rows, LvglVersion::V9},
    {"C header, rows (*.h)", "h", OutputFormat::CHeader, HeaderLayout::Rows, LvglVersion::V9},
    {"C header, rows LSB first (*.h)", "h", OutputFormat::CHeader, HeaderLayout::RowsLsb,
     LvglVersion::V9},
    {"C header, pages (*.h)", "h", OutputFormat::CHeader, HeaderLayout::Pages, LvglVersion::V9},
    {"C header, pages MSB on top (*.h)", "h", OutputFormat::CHeader, HeaderLayout::PagesMsb,
     LvglVersion::V9},
    {"LVGL 9 image (*.c)", "c", OutputFormat::Lvgl, HeaderLayout::Rows, LvglVersion::V9},
    {"LVGL 8 image (*.c)", "c", OutputFormat::Lvgl, HeaderLayout::Rows, LvglVersion::V8},
};

const size_t kCount = sizeof(kTypes) / sizeof(kTypes[0]);

// Where the known extension of the name's file part starts (its dot), or npos.
size_t KnownExtension(const std::string& name) {
    const size_t dot = name.rfind('.');
    const size_t slash = name.find_last_of("\\/");
    // A dot before the last separator belongs to a folder: in "a.b\c" the dot is at 1 and the
    // separator at 3.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string::npos;
    std::string extension = name.substr(dot + 1);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const SaveType& type : kTypes)
        if (extension == type.extension) return dot;
    return std::string::npos;
}

} // namespace

size_t SaveTypeCount() {
    return kCount;
}

const SaveType& SaveTypeAt(size_t index) {
    return kTypes[index < kCount ? index : 0];
}

std::string NameForType(const std::string& name, size_t index) {
    const size_t dot = KnownExtension(name);
    if (name.empty()) return name;
    // Without a known extension dot is npos and substr keeps the whole name: for XBM, "logo.v2"
    // becomes "logo.v2.xbm", while "logo.BMP" becomes "logo.xbm".
    return name.substr(0, dot) + "." + SaveTypeAt(index).extension;
}

SaveTarget ResolveSaveName(const std::string& typed, size_t index) {
    const SaveType& type = SaveTypeAt(index);
    SaveTarget target;
    target.name = KnownExtension(typed) == std::string::npos ? typed + "." + type.extension : typed;
    target.format = FormatForTarget(target.name);
    // "a.c" typed with a C header type selected is an LVGL image, so that type's layout is not
    // taken.
    if (target.format == type.format) {
        target.choices.layout = type.layout;
        target.choices.lvgl = type.lvgl;
    }
    return target;
}
