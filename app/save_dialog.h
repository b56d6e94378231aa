// The save dialog of a single result.
#pragma once
#include <windows.h>

#include <cstddef>
#include <string>

struct SaveAnswer {
    std::string name; // in the ANSI code page; empty when cancelled
    size_t type = 0;  // the type selected, an index of SaveTypeAt
};

// The save dialog offering the save types, opening on the full path of the proposed name
// with the first type selected. Picking a type shows the name with that type's extension.
SaveAnswer AskSaveName(HWND owner, const std::string& proposal);
