// The command line comes from whoever starts the program: any UTF-16 text must split,
// convert and dispatch without a memory error, and the rules must hold for what it gives.
#include "core/file_list.h"
#include "core/name_patterns.h"
#include "core/options.h"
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
        names.push_back(Utf16NameToUtf8(a));
    }
    const std::string list = BuildFileList(names);
    const int count = CountNames(list);
    // One name per argument, whatever it holds; a name that was changed on the way (a CR
    // carried as a line feed) is one no file call takes.
    if (count != static_cast<int>(names.size())) std::abort();
    for (int n = 1; n <= count; ++n) {
        const std::string name = NameAt(list, n);
        const std::string& given = names[static_cast<size_t>(n - 1)];
        if (name.size() != given.size()) std::abort();
        if (name != given && NameCarriedWhole(name, true)) std::abort();
        if (given.find(ListSeparator) != std::string::npos && NameCarriedWhole(name, false))
            std::abort();
    }
    const StartAction action = ChooseStartAction(list);
    if (count == 0 && action != StartAction::Nothing) std::abort();
    if (action == StartAction::ConsoleRun && !AsksForConsoleRun(list)) std::abort();
    (void)ReadConsoleThreshold(NameAt(list, 2));
    if (action == StartAction::ConsoleRun) {
        // A console run's words: the source first, and a run only with a threshold or --auto,
        // never a folder run with a target.
        const ConsoleArguments a = ReadConsoleArguments(list);
        if (a.source != NameAt(list, 1) || a.sources.empty() || a.sources[0] != a.source)
            std::abort();
        if (a.sources.size() > 1 && !a.options.out) std::abort();
        if (a.error.empty() && a.threshold.empty() && !a.options.automatic) std::abort();
        if (a.error.empty() && a.options.out && !a.target.empty()) std::abort();
        if (!a.threshold.empty() && a.threshold[0] != '-' &&
            (a.threshold[0] < '0' || a.threshold[0] > '9'))
            std::abort();
        (void)ReadConsoleThreshold(a.threshold);
    }
    (void)InformationAskedFor(args);

    // Patterns stand for files of a folder that holds names read as something else too: no
    // name they find changes the run mode that the arguments ask for as typed.
    const auto folder = [](const std::u16string&) {
        return std::vector<FolderEntry>{{u"-5.png", 0},
                                        {u"CLIPBOARD", 0},
                                        {u"a.png", 0},
                                        {u"\U0001F600", 0},
                                        {u"h.png", attribute::Hidden}};
    };
    std::vector<std::string> expanded;
    for (const std::u16string& a : ExpandPatterns(args, folder))
        expanded.push_back(Utf16NameToUtf8(a));
    const std::string expandedList = BuildFileList(expanded);
    if (AsksForConsoleRun(expandedList) != AsksForConsoleRun(list)) std::abort();
    if ((ChooseStartAction(expandedList) == StartAction::Paste) != (action == StartAction::Paste))
        std::abort();
    return 0;
}
