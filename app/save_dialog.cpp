#include "app/save_dialog.h"

#include "core/save_types.h"
#include "win/file_dialog.h"
#include "win/files.h"
#include "win/text.h"

#include <dlgs.h>

namespace {

// "label\0pattern\0" for each type, and a second "\0" at the end.
std::wstring TypeFilter() {
    std::wstring filter;
    for (size_t i = 0; i < SaveTypeCount(); ++i) {
        const SaveType& type = SaveTypeAt(i);
        filter += AnsiToWide(type.label) + L'\0' + L"*." + AnsiToWide(type.extension) + L'\0';
    }
    return filter + L'\0';
}

// Shows the typed name with the picked type's extension, in the control that holds it.
UINT_PTR CALLBACK SaveDialogHook(HWND child, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lp)->code == CDN_TYPECHANGE) {
        const OFNOTIFYW* notice = reinterpret_cast<const OFNOTIFYW*>(lp);
        HWND dialog = GetParent(child);
        std::vector<wchar_t> typed(32768, L'\0');
        if (SendMessageW(dialog, CDM_GETSPEC, static_cast<WPARAM>(typed.size()),
                         reinterpret_cast<LPARAM>(typed.data())) >= 0) {
            const DWORD picked = notice->lpOFN->nFilterIndex;
            const std::wstring shown =
                AnsiToWide(NameForType(WideToAnsi(typed.data()), picked > 0 ? picked - 1 : 0));
            const int control = GetDlgItem(dialog, cmb13) ? cmb13 : edt1;
            SendMessageW(dialog, CDM_SETCONTROLTEXT, static_cast<WPARAM>(control),
                         reinterpret_cast<LPARAM>(shown.c_str()));
        }
    }
    return PlaceAtOwnerHook(child, msg, wp, lp);
}

} // namespace

SaveAnswer AskSaveName(HWND owner, const std::string& proposal) {
    // Large enough to see a name longer than the program writes, so it is refused, not cut.
    std::vector<wchar_t> name(32768, L'\0');
    // The full path, in the system's own form: a name relative to the current folder or
    // written with "/" would be refused by the dialog it opens.
    const std::wstring initial = FullPathOf(AnsiToWide(proposal));
    initial.copy(name.data(), name.size() - 1);
    const std::wstring folder = initial.empty() ? CurrentFolder() : initial;
    const std::wstring filter = TypeFilter();
    OPENFILENAMEW ofn =
        FileDialogRecord(owner, filter.c_str(), name, folder.c_str(), L"Save as 1bpp bitmap",
                         OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR);
    ofn.lpfnHook = SaveDialogHook;
    // No default extension: the name rule of the save types adds the selected type's.
    ofn.lpstrDefExt = nullptr;
    SaveAnswer answer;
    if (!GetSaveFileNameW(&ofn)) return answer;
    answer.name = WideToAnsi(name.data());
    answer.type = ofn.nFilterIndex > 0 ? ofn.nFilterIndex - 1 : 0;
    return answer;
}
