// The floor of a console run: start GDI+, decode the picture named by the one argument, and
// end. Whatever a console run costs beyond this is the program's own work. Only kernel32
// and GDI+ are imported (no shell32 for the command line).
#include <windows.h>

#include <gdiplus.h>

#include <string>

namespace {

// The one argument: what follows the program's name, without its quotes.
std::wstring Argument() {
    const wchar_t* p = GetCommandLineW();
    if (*p == L'"') {
        for (++p; *p && *p != L'"'; ++p) {}
        if (*p) ++p;
    } else {
        while (*p && *p != L' ' && *p != L'\t') ++p;
    }
    while (*p == L' ' || *p == L'\t') ++p;
    std::wstring arg;
    for (; *p; ++p)
        if (*p != L'"') arg += *p;
    while (!arg.empty() && arg.back() == L' ') arg.pop_back();
    return arg;
}

} // namespace

int main() {
    const std::wstring path = Argument();
    if (path.empty()) return 2;
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return 2;
    Gdiplus::GpImage* image = nullptr;
    if (Gdiplus::DllExports::GdipLoadImageFromFile(path.c_str(), &image) != Gdiplus::Ok) return 1;
    UINT width = 0;
    Gdiplus::DllExports::GdipGetImageWidth(image, &width);
    return width > 0 ? 0 : 1;
}
