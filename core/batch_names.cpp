#include "core/batch_names.h"

#include <algorithm>

std::string PathKey(const std::string& fullPath) {
    std::string key = fullPath;
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c == '/') c = '\\';
    }
    return key;
}

BatchNames StartBatchNames(const std::vector<std::string>& fullSources) {
    BatchNames names;
    for (const std::string& s : fullSources) names.sources.push_back(PathKey(s));
    return names;
}

bool BatchMayWrite(const BatchNames& names, size_t index, const std::string& fullTarget) {
    const std::string key = PathKey(fullTarget);
    if (std::find(names.written.begin(), names.written.end(), key) != names.written.end())
        return false;
    for (size_t later = index + 1; later < names.sources.size(); ++later)
        if (names.sources[later] == key) return false;
    return true;
}

void RecordBatchWrite(BatchNames& names, const std::string& fullTarget) {
    names.written.push_back(PathKey(fullTarget));
}
