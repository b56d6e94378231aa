// The save dialog's types and what a name typed into it writes: which type goes with which
// extension, the name shown when another type is picked, and the file, format, layout and
// LVGL version a chosen name and type make.
#pragma once
#include "core/export.h"

#include <cstddef>
#include <string>

struct SaveType {
    const char* label;     // as the dialog lists it, with its pattern
    const char* extension; // without the dot
    OutputFormat format;
    HeaderLayout layout; // for a C header
    LvglVersion lvgl;    // for an LVGL image
};

// The types in the dialog's order; the first is the BMP.
size_t SaveTypeCount();
const SaveType& SaveTypeAt(size_t index);

// The name the dialog shows once the type at index is picked: the extension of the name's
// file part replaced by the type's when it is one the types know, the type's added when the
// name has none of them; the rest of the name (a "_1bpp" included) as it was.
std::string NameForType(const std::string& name, size_t index);

struct SaveTarget {
    std::string name;
    OutputFormat format = OutputFormat::Bmp;
    EncodeChoices choices; // the layout and version; the names' text is left to the caller
};

// What a name typed with the type at index selected writes: an extension the types know
// decides the format, and the selected type, when it is of that format, its layout or LVGL
// version (otherwise rows and LVGL 9); a name with none of them takes the type's extension.
SaveTarget ResolveSaveName(const std::string& typed, size_t index);
