// One windowless conversion, as a console run makes it, with or without the picture's
// preparation: `win_prepare picture target [WxH [fit]] [fs]`, the fit one of contain, cover,
// stretch or none, fs for Floyd-Steinberg. Timed and measured from outside
// (bench/prepare_bench.sh); the status is ConvertFile's.
#include "app/convert.h"

#include <windows.h>

#include <gdiplus.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: win_prepare picture target [WxH [fit]] [fs]\n");
        return 3;
    }
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return 3;
    ConvertChoices choices;
    for (int i = 3; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "fs") == 0)
            choices.mono.mode = DitherMode::FloydSteinberg;
        else if (std::strcmp(a, "contain") == 0)
            choices.prepare.fit = Fit::Contain;
        else if (std::strcmp(a, "cover") == 0)
            choices.prepare.fit = Fit::Cover;
        else if (std::strcmp(a, "stretch") == 0)
            choices.prepare.fit = Fit::Stretch;
        else if (std::strcmp(a, "none") == 0)
            choices.prepare.fit = Fit::None;
        else if (std::strchr(a, 'x')) {
            choices.prepare.size.width = std::atoi(a);
            choices.prepare.size.height = std::atoi(std::strchr(a, 'x') + 1);
        }
    }
    return ConvertFile(argv[1], argv[2], choices).status;
}
