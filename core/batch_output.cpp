/*
 * Turns the batch's output choice, a save type and a folder, into menu entries, target file names
 * and status text. A type is an index shared by the label table, the title table and the command
 * ids counted from IDM_BATCH_TYPE, so their orders must agree. An empty folder means that each
 * result goes beside its source. The functions keep no state: a command yields a changed copy of
 * the choice, which the caller passes on to the check marks, names and texts.
 */
#include "core/batch_output.h"

#include "core/ids.h"
#include "core/paths.h"
#include "core/save_types.h"

namespace {

// The save types' labels with a mnemonic each, in the types' order.
const char* const kTypeItems[] = {
    "&Bitmap (*.bmp)",
    "&XBM bitmap (*.xbm)",
    "&PBM bitmap (*.pbm)",
    "C header, &rows (*.h)",
    "C header, rows &LSB first (*.h)",
    "C header, pa&ges (*.h)",
    "C header, pages &MSB on top (*.h)",
    "LVGL &9 image (*.c)",
    "LVGL &8 image (*.c)",
};
constexpr size_t kTypeItemCount = sizeof(kTypeItems) / sizeof(kTypeItems[0]);

// Sized by the labels: a surplus title does not compile, but a forgotten one leaves a null pointer
// that BatchOutputText would make a string from.
const char* const kTypeTitles[kTypeItemCount] = {
    "BMP",
    "XBM",
    "PBM",
    "C header, rows",
    "C header, rows LSB first",
    "C header, pages",
    "C header, pages MSB on top",
    "LVGL 9",
    "LVGL 8",
};

// Sets type only when it returns true, so callers read it only then. With nine labels, offsets 0
// to 8 from IDM_BATCH_TYPE are accepted.
bool IsTypeCommand(int command, size_t& type) {
    if (command < IDM_BATCH_TYPE || command >= IDM_BATCH_TYPE + static_cast<int>(kTypeItemCount))
        return false;
    type = static_cast<size_t>(command - IDM_BATCH_TYPE);
    return true;
}

} // namespace

const MenuItemSpec kBatchOutputMenu[kBatchOutputMenuCount] = {
    {MenuEntry::Item, IDM_BATCH_TYPE + 0, kTypeItems[0]},
    {MenuEntry::Item, IDM_BATCH_TYPE + 1, kTypeItems[1]},
    {MenuEntry::Item, IDM_BATCH_TYPE + 2, kTypeItems[2]},
    {MenuEntry::Item, IDM_BATCH_TYPE + 3, kTypeItems[3]},
    {MenuEntry::Item, IDM_BATCH_TYPE + 4, kTypeItems[4]},
    {MenuEntry::Item, IDM_BATCH_TYPE + 5, kTypeItems[5]},
    {MenuEntry::Item, IDM_BATCH_TYPE + 6, kTypeItems[6]},
    {MenuEntry::Item, IDM_BATCH_TYPE + 7, kTypeItems[7]},
    {MenuEntry::Item, IDM_BATCH_TYPE + 8, kTypeItems[8]},
    {MenuEntry::Separator, 0, ""},
    {MenuEntry::Item, IDM_BATCH_BESIDE, "Beside each &source"},
    {MenuEntry::Item, IDM_BATCH_FOLDER, "Into &folder..."},
};

bool BatchOutputIsDefault(const BatchOutput& output) {
    return output.type == 0 && output.folder.empty();
}

std::string BatchTargetName(const std::string& source, const BatchOutput& output) {
    std::string name = TargetName(source); // ends in "_1bpp.bmp"
    // Replaces only the letters after the dot, so the extension may have another length.
    name.replace(name.size() - 3, 3, SaveTypeAt(output.type).extension);
    if (output.folder.empty()) return name;
    // The source's folder is dropped: a_1bpp.bmp under D:\pics with the folder C:\out gives
    // C:\out\a_1bpp.bmp. Sources of one name from different folders therefore share a target.
    const size_t slash = name.find_last_of("\\/");
    const std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    const char last = output.folder.back();
    return output.folder + (last == '\\' || last == '/' ? "" : "\\") + file;
}

bool IsBatchOutputCommand(int command) {
    size_t type;
    return IsTypeCommand(command, type) || command == IDM_BATCH_BESIDE ||
           command == IDM_BATCH_FOLDER;
}

// IDM_BATCH_FOLDER comes back unchanged, as the command alone carries no path.
BatchOutput ApplyBatchOutputCommand(BatchOutput output, int command) {
    size_t type;
    if (IsTypeCommand(command, type))
        output.type = type;
    else if (command == IDM_BATCH_BESIDE)
        output.folder.clear();
    return output;
}

bool BatchOutputChecked(const BatchOutput& output, int command) {
    size_t type;
    if (IsTypeCommand(command, type)) return type == output.type;
    if (command == IDM_BATCH_BESIDE) return output.folder.empty();
    if (command == IDM_BATCH_FOLDER) return !output.folder.empty();
    return false;
}

std::string BatchOutputText(const BatchOutput& output, bool utf8) {
    // A type beyond the table takes the title of type 0.
    const std::string title = kTypeTitles[output.type < kTypeItemCount ? output.type : 0];
    if (output.folder.empty()) return title + " beside each source";
    return title + " into " + ShortenPath(output.folder, utf8);
}

std::string BatchRestStatusText(const ResultChoices& choices, const PrepareOptions& prepare,
                                HeaderLayout layout, LvglVersion lvgl, const BatchOutput& output,
                                bool utf8) {
    // layout and lvgl count only for the default output; otherwise the output's own title and
    // place follow the choices.
    if (BatchOutputIsDefault(output)) return BatchRestStatusText(choices, prepare, layout, lvgl);
    const std::string choicesText = BatchRestStatusText(choices, prepare);
    return choicesText + " \u00b7 " + BatchOutputText(output, utf8);
}
