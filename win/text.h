// Text of the ANSI code page (the program's 8-bit text) and UTF-16, the form the wide
// system calls take.
#pragma once
#include <windows.h>

#include <string>

// 8-bit text of a code page in UTF-16.
std::wstring CodePageToWide(UINT codePage, const std::string& text);

// ANSI code page text and UTF-16. Under UTF-8 an unpaired surrogate becomes three bytes
// that are not well-formed UTF-8 (see Utf16NameToUtf8).
std::wstring AnsiToWide(const std::string& text);
std::string WideToAnsi(const std::wstring& text);

// True when the process's ANSI code page is UTF-8.
bool AnsiIsUtf8();

// Text of a window as 8-bit text of the ANSI code page (and back).
std::string WindowTextOf(HWND window);
void SetWindowTextAnsi(HWND window, const std::string& text);
