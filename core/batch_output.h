// Where and in which format the window's batch writes its results: one of the save dialog's
// types, beside each source or into one folder the user picked; the menu that offers them,
// the results' names and the status line that shows the choice at rest.
#pragma once
#include "core/choices.h"
#include "core/export.h"
#include "core/prepare.h"

#include <cstddef>
#include <string>

struct BatchOutput {
    size_t type = 0;    // an index of SaveTypeAt; 0 is the BMP
    std::string folder; // empty: beside each source
};

// True for the output every batch had before there was a choice: BMPs beside each source.
bool BatchOutputIsDefault(const BatchOutput& output);

// The result's name: the source's TargetName (STEM_1bpp) with the type's extension, beside
// the source or, with a folder, in it (DIR\STEM_1bpp.EXT): a BMP beside its source keeps
// exactly the name it always had.
std::string BatchTargetName(const std::string& source, const BatchOutput& output);

// The output menu as data, in order: the save types (their labels with a mnemonic), a
// separator, "Beside each source" and "Into folder...". The last item opens the folder
// picker; the others set the output at once.
constexpr int kBatchOutputMenuCount = 12;
extern const MenuItemSpec kBatchOutputMenu[kBatchOutputMenuCount];

// True for the commands of the output menu's items.
bool IsBatchOutputCommand(int command);

// The output after a command of the menu: a type, or beside each source (the folder
// dropped). "Into folder..." and any other command leave it as it is (the folder comes
// from the picker).
BatchOutput ApplyBatchOutputCommand(BatchOutput output, int command);

// Whether the item of the command shows a check mark: the type in use, and where.
bool BatchOutputChecked(const BatchOutput& output, int command);

// The output as the status line names it: the type's short title ("BMP", "XBM", "PBM",
// "C header, rows", "C header, rows LSB first", "C header, pages", "C header, pages MSB on
// top", "LVGL 9", "LVGL 8") and " beside each source" or " into " and the folder shortened
// as ShortenPath shortens it.
std::string BatchOutputText(const BatchOutput& output, bool utf8);

// The batch layout's status line at rest: as BatchRestStatusText with the default output.
// With any other output, the choices in use without a layout or version (the output's type
// names those), or "Ready" with none, then " \u00b7 " and BatchOutputText: " Ready \u00b7
// XBM into C:\out", " 1 bpp \u00b7 Atkinson \u00b7 C header, pages beside each source".
std::string BatchRestStatusText(const ResultChoices& choices, const PrepareOptions& prepare,
                                HeaderLayout layout, LvglVersion lvgl, const BatchOutput& output,
                                bool utf8);
