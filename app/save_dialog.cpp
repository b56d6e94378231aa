#include "app/save_dialog.h"

#include "win/file_dialog.h"
#include "win/files.h"
#include "win/text.h"

std::string AskSaveName(HWND owner, const std::string& proposal) {
    // Large enough to see a name longer than the program writes, so it is refused, not cut.
    std::vector<wchar_t> name(32768, L'\0');
    // The full path, in the system's own form: a name relative to the current folder or
    // written with "/" would be refused by the dialog it opens.
    const std::wstring initial = FullPathOf(AnsiToWide(proposal));
    initial.copy(name.data(), name.size() - 1);
    const std::wstring folder = initial.empty() ? CurrentFolder() : initial;
    // The typed name's extension chooses the format, whichever type is selected.
    static const wchar_t filter[] = L"Bitmap (*.bmp)\0*.bmp\0XBM bitmap (*.xbm)\0*.xbm\0"
                                    L"PBM bitmap (*.pbm)\0*.pbm\0C header (*.h)\0*.h\0";
    OPENFILENAMEW ofn =
        FileDialogRecord(owner, filter, name, folder.c_str(), L"Save as 1bpp bitmap",
                         OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR);
    ofn.lpstrDefExt = L"bmp";
    if (!GetSaveFileNameW(&ofn)) return std::string();
    return WideToAnsi(name.data());
}
