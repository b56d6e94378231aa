#include "core/file_list.h"

#include "core/help_text.h"

#include <algorithm>

std::vector<std::u16string> SplitCommandLine(const std::u16string& line) {
    std::vector<std::u16string> args;
    size_t i = 0;
    const size_t n = line.size();
    // The program's own name, quoted or not, then the blanks after it.
    if (i < n && line[i] == u'"') {
        const size_t close = line.find(u'"', i + 1);
        i = close == std::u16string::npos ? n : close + 1;
    }
    while (i < n && line[i] != u' ') ++i;
    while (i < n) {
        while (i < n && line[i] == u' ') ++i;
        if (i >= n) break;
        if (line[i] == u'"') {
            const size_t close = line.find(u'"', i + 1);
            const size_t end = close == std::u16string::npos ? n : close;
            if (end > i + 1) args.push_back(line.substr(i + 1, end - i - 1));
            i = close == std::u16string::npos ? n : close + 1;
        } else {
            const size_t end = std::min(line.find(u' ', i), n);
            args.push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return args;
}

std::string BuildFileList(const std::vector<std::string>& arguments) {
    std::string list;
    for (const std::string& a : arguments) {
        if (a.empty()) break;
        for (char c : a) list += c == ListSeparator ? ContainedSeparator : c;
        list += ListSeparator;
    }
    return list;
}

std::string InformationAskedFor(const std::vector<std::u16string>& arguments) {
    if (arguments.size() != 1) return std::string();
    const std::u16string& only = arguments[0];
    if (only == u"--help" || only == u"-h" || only == u"/?") return UsageText();
    if (only == u"--version") return VersionLine();
    return std::string();
}

int CountNames(const std::string& fileList) {
    int n = 0;
    for (char c : fileList)
        if (c == ListSeparator) ++n;
    return n;
}

std::string NameAt(const std::string& fileList, int n) {
    size_t start = 0;
    for (int i = 1; i <= n; ++i) {
        const size_t sep = fileList.find(ListSeparator, start);
        if (sep == std::string::npos) return std::string();
        if (i == n) return fileList.substr(start, sep - start);
        start = sep + 1;
    }
    return std::string();
}

std::string StripTrailingSeparators(const std::string& fileList) {
    size_t end = fileList.size();
    while (end > 0 && fileList[end - 1] == ListSeparator) --end;
    return fileList.substr(0, end);
}

bool AsksForConsoleRun(const std::string& fileList) {
    return fileList.find(std::string(1, ListSeparator) + "-") != std::string::npos;
}

StartAction ChooseStartAction(const std::string& fileList) {
    const int names = CountNames(fileList);
    if (names > 1 && AsksForConsoleRun(fileList)) return StartAction::ConsoleRun;
    if (names == 0) return StartAction::Nothing;
    if (StripTrailingSeparators(fileList) == "CLIPBOARD") return StartAction::Paste;
    return names == 1 ? StartAction::LoadOne : StartAction::Batch;
}

int64_t ReadConsoleThreshold(const std::string& text) {
    constexpr int64_t kBound = 1000000000; // beyond any slider position
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // The digits of the number without its point, and how many of them precede the point.
    std::string digits;
    int64_t point = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') digits += text[i++], ++point;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') digits += text[i++];
    }
    if (digits.empty()) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        const bool negative = j < text.size() && text[j] == '-';
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        int64_t exponent = 0;
        for (; j < text.size() && text[j] >= '0' && text[j] <= '9'; ++j)
            exponent = std::min<int64_t>(exponent * 10 + (text[j] - '0'), kBound);
        point += negative ? -exponent : exponent;
    }
    // Rounded from the decimal digits themselves, so that no binary approximation moves a
    // value across a half: 127.49999999999999999 is 127.
    const size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return 0;
    digits.erase(0, first);
    point -= static_cast<int64_t>(first);
    if (point > 10) return kBound;
    const int64_t count = static_cast<int64_t>(digits.size());
    int64_t whole = 0;
    for (int64_t k = 0; k < point; ++k) whole = whole * 10 + (k < count ? digits[k] - '0' : 0);
    if (point < 0 || point >= count) return std::min(whole, kBound);
    const size_t next = static_cast<size_t>(point);
    const bool moreAfter = digits.find_first_not_of('0', next + 1) != std::string::npos;
    if (digits[next] > '5' || (digits[next] == '5' && (moreAfter || whole % 2 == 1))) ++whole;
    return std::min(whole, kBound);
}

int ClampThreshold(int64_t value) {
    return value < 0 ? 0 : (value > 255 ? 255 : static_cast<int>(value));
}
