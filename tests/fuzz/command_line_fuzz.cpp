// The command line comes from whoever starts the program: any UTF-16 text must split,
// convert and dispatch without a memory error, and the rules must hold for what it gives.
#include "core/file_list.h"
#include "core/text.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string line(size / 2, u'\0');
    if (!line.empty()) std::memcpy(line.data(), data, line.size() * 2);
    const std::vector<std::u16string> args = SplitCommandLine(line);
    std::vector<std::string> names;
    for (const std::u16string& a : args) {
        if (a.empty()) std::abort(); // an empty pair of quotes is skipped, never an argument
        names.push_back(Utf16ToUtf8(a));
    }
    const std::string list = BuildFileList(names);
    const int count = CountNames(list);
    // Names may hold a CR of their own; every name still reads back in order.
    std::string rebuilt;
    for (int n = 1; n <= count; ++n) rebuilt += NameAt(list, n) + ListSeparator;
    if (rebuilt != list) std::abort();
    const StartAction action = ChooseStartAction(list);
    if (count == 0 && action != StartAction::Nothing) std::abort();
    if (action == StartAction::ConsoleRun && !AsksForConsoleRun(list)) std::abort();
    (void)ReadConsoleThreshold(NameAt(list, 2));
    return 0;
}
