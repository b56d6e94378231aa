/*
 * Opens the menu of choices for the result and carries out its commands. The menu is built anew at
 * each opening, so its check marks follow CurrentChoices and CurrentPrepare as they then stand. A
 * choice command renders the present picture again, while a prepare command has the picture itself
 * prepared anew and stops if that fails. The handlers change the state first and write the status
 * line and caption last, since those texts are made from it.
 */
#include "app/choices.h"

#include "app/picture.h"
#include "app/render.h"
#include "app/size_dialog.h"
#include "app/state.h"
#include "app/status.h"
#include "app/views.h"
#include "core/choices.h"
#include "core/ids.h"
#include "core/road_choices.h"
#include "win/guards.h"
#include "win/text.h"

#include <windowsx.h>

namespace {

// The menu of kChoiceMenu with the check marks of the current choices; nullptr when it
// cannot be had.
HMENU CreateChoiceMenu() {
    ScopedMenu top(CreatePopupMenu());
    if (!top) return nullptr;
    HMENU into = top.get();
    // Owns a submenu until it is attached: destroying the top menu would not reach one that is
    // still loose.
    ScopedMenu sub;
    const char* subText = "";
    for (const MenuItemSpec& item : kChoiceMenu) {
        bool ok = true;
        switch (item.kind) {
        case MenuEntry::Submenu:
            // One level only: a second Submenu before the SubmenuEnd would replace the one being
            // filled.
            sub.reset(CreatePopupMenu());
            ok = static_cast<bool>(sub);
            into = sub.get();
            // Kept for SubmenuEnd, where the filled submenu is appended under this caption.
            subText = item.text;
            break;
        case MenuEntry::SubmenuEnd:
            into = top.get();
            ok = AppendMenuW(into, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub.get()),
                             AnsiToWide(subText).c_str()) != 0;
            if (ok) sub.release(); // the top menu's now
            break;
        case MenuEntry::Separator: ok = AppendMenuW(into, MF_SEPARATOR, 0, nullptr) != 0; break;
        case MenuEntry::Item:
            ok = AppendMenuW(into,
                             MF_STRING | (ChoiceChecked(CurrentChoices, item.command) ||
                                                  PrepareChecked(CurrentPrepare, item.command)
                                              ? MF_CHECKED
                                              : MF_UNCHECKED),
                             static_cast<UINT_PTR>(item.command),
                             AnsiToWide(item.text).c_str()) != 0;
            break;
        }
        if (!ok) return nullptr;
    }
    return top.release();
}

} // namespace

void OnContextMenu(HWND window, HWND clicked, LPARAM position) {
    HWND view = GetDlgItem(window, IDC_RESULT_VIEW);
    HWND label = GetDlgItem(window, IDC_THRESHOLD_LABEL);
    POINT at = {GET_X_LPARAM(position), GET_Y_LPARAM(position)};
    const bool keyboard = at.x == -1 && at.y == -1;
    // A null clicked is refused first, as it would equal a view or label that does not exist.
    if (!keyboard && (!clicked || (clicked != view && clicked != label))) return;
    if (keyboard) {
        // Below the label, or at the result view's top-left corner when it was the view.
        HWND anchor = clicked == view && view ? view : label;
        RECT r{};
        if (!anchor || !GetWindowRect(anchor, &r)) return;
        at = {r.left, anchor == view ? r.top : r.bottom};
    }
    ScopedMenu menu(CreateChoiceMenu());
    if (!menu) return;
    // The chosen item arrives as WM_COMMAND, as from any menu.
    TrackPopupMenu(menu.get(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0,
                   window, nullptr);
}

void OnChoiceCommand(HWND window, int command) {
    CurrentChoices = ApplyChoiceCommand(CurrentChoices, command);
    int threshold = -1;
    // The command has been applied already, so automatic holds the new state: switching it off
    // leaves the slider where it is.
    if (command == IDM_AUTO_THRESHOLD && CurrentChoices.automatic && SourceImage) {
        threshold = AutomaticThreshold(window);
        if (threshold >= 0) SetThreshold(window, threshold);
    }
    // The slider is read after SetThreshold, so an automatic value just found is the one rendered;
    // if none was found, the old position counts.
    if (SourceImage) RenderResult(window, ReadThreshold(window));
    SetStatus(window, ChoiceStatusText(CurrentChoices, command, threshold));
    ShowResultCaption(window);
}

// Rendering is left to the caller: OnThresholdScroll and OnThresholdLabel do it right afterwards.
void TakeThresholdByHand(HWND window) {
    // Further moves of the slider stop here and leave the status line alone.
    if (!CurrentChoices.automatic) return;
    CurrentChoices.automatic = false;
    SetStatus(window, ChoiceStatusText(CurrentChoices, IDM_AUTO_THRESHOLD, -1));
    ShowResultCaption(window);
}

void OnPrepareCommand(HWND window, int command) {
    // The new options stay in a copy, so a cancelled size dialog leaves CurrentPrepare as it was.
    PrepareOptions next = ApplyPrepareCommand(CurrentPrepare, command);
    if (command == IDM_SIZE_OTHER && !AskSize(window, next)) return;
    if (!ShowPrepared(window, next)) return;
    // Made from CurrentPrepare, not from next, so it has to follow ShowPrepared.
    SetStatusUtf8(window, PrepareStatusText(CurrentPrepare, command));
    ShowResultCaption(window);
}
