#include "win/text.h"

#include "core/text.h"

std::wstring CodePageToWide(UINT codePage, const std::string& text) {
    if (text.empty()) return std::wstring();
    const int length = static_cast<int>(text.size());
    const int n = MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), length, w.data(), n);
    return w;
}

std::wstring AnsiToWide(const std::string& text) {
    return CodePageToWide(CP_ACP, text);
}

std::string WideToAnsi(const std::wstring& text) {
    if (text.empty()) return std::string();
    // Under UTF-8 an unpaired surrogate is kept (as bytes no file call takes), never
    // replaced by U+FFFD: a name is refused rather than turned into another one.
    if (AnsiIsUtf8()) return Utf16NameToUtf8(std::u16string(text.begin(), text.end()));
    const int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), s.data(), n, nullptr,
                        nullptr);
    return s;
}

bool AnsiIsUtf8() {
    return GetACP() == CP_UTF8;
}

std::string WindowTextOf(HWND window) {
    // The reported length may undercount (an ANSI window holding UTF-8 text): grow until
    // the text fits with room to spare.
    std::wstring w(static_cast<size_t>(GetWindowTextLengthW(window)) + 16, L'\0');
    for (;;) {
        const int got = GetWindowTextW(window, w.data(), static_cast<int>(w.size()));
        if (got < static_cast<int>(w.size()) - 1) {
            w.resize(static_cast<size_t>(got > 0 ? got : 0));
            return WideToAnsi(w);
        }
        w.resize(w.size() * 2);
    }
}

void SetWindowTextAnsi(HWND window, const std::string& text) {
    SetWindowTextW(window, AnsiToWide(text).c_str());
}
