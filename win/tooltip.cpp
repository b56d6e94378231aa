#include "win/tooltip.h"

#include <commctrl.h>

#include <string>

HWND TooltipWindow = nullptr;

namespace {

// The record that names a control's hint: the whole control is its hot area.
TOOLINFOA ToolRecord(HWND control) {
    TOOLINFOA info{};
    info.cbSize = TTTOOLINFOA_V2_SIZE;
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = GetParent(control);
    info.uId = reinterpret_cast<UINT_PTR>(control);
    return info;
}

} // namespace

HWND GetTooltipWindow(HWND owner) {
    // The window ends with its owner; a later main window (tests create several) gets a new one.
    if (TooltipWindow && IsWindow(TooltipWindow)) return TooltipWindow;
    TooltipWindow = nullptr;
    if (!owner) owner = GetActiveWindow();
    if (!owner) return nullptr;
    TooltipWindow = CreateWindowExA(0, TOOLTIPS_CLASSA, "", TTS_ALWAYSTIP | TTS_BALLOON, 0, 0, 0, 0,
                                    owner, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (TooltipWindow) SendMessageA(TooltipWindow, TTM_SETMAXTIPWIDTH, 0, 300);
    return TooltipWindow;
}

LRESULT SetTooltip(HWND control, const char* text) {
    HWND tip = GetTooltipWindow(GetParent(control));
    if (!tip) return 0;
    std::string converted(text ? text : "");
    for (char& c : converted)
        if (c == '|') c = '\r';
    RemoveTooltip(control); // the hint replaces any earlier one
    TOOLINFOA info = ToolRecord(control);
    info.lpszText = converted.data();
    return SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

void RemoveTooltip(HWND control) {
    if (!TooltipWindow || !IsWindow(TooltipWindow)) return;
    TOOLINFOA info = ToolRecord(control);
    if (SendMessageA(TooltipWindow, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&info)))
        SendMessageA(TooltipWindow, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}
