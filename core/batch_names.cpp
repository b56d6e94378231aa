#include "core/batch_names.h"

#include <algorithm>

bool SameFile(const NameKey& a, const NameKey& b) {
    return (!a.file.empty() && a.file == b.file) || (!a.name.empty() && a.name == b.name);
}

// Whether two sources are one picture named twice. Two existing files are told apart by
// their identities alone: in a folder that tells letter case apart, A2.png and a2.png are two
// pictures although their folded names agree.
bool SameSource(const NameKey& a, const NameKey& b) {
    if (!a.file.empty() && !b.file.empty()) return a.file == b.file;
    return SameFile(a, b);
}

BatchNames StartBatchNames(const std::vector<NameKey>& sources) {
    BatchNames names;
    names.sources = sources;
    return names;
}

bool BatchTargetBusy(const BatchNames& names, const NameKey& target) {
    return std::any_of(names.inWork.begin(), names.inWork.end(), [&](const BatchUse& use) {
        return SameFile(use.target, target) || SameFile(names.sources[use.picture], target);
    });
}

bool BatchMayWrite(const BatchNames& names, size_t index, const NameKey& target) {
    const NameKey& source = names.sources[index];
    for (const BatchUse& w : names.written)
        if (SameFile(w.target, target) && !SameSource(names.sources[w.picture], source))
            return false;
    for (size_t later = index + 1; later < names.sources.size(); ++later)
        if (SameFile(names.sources[later], target)) return false;
    return true;
}

void BeginBatchWork(BatchNames& names, size_t index, const NameKey& target) {
    names.inWork.push_back({index, target});
}

void EndBatchWork(BatchNames& names, size_t index, bool written) {
    const auto use = std::find_if(names.inWork.begin(), names.inWork.end(),
                                  [&](const BatchUse& u) { return u.picture == index; });
    if (use == names.inWork.end()) return;
    if (written) names.written.push_back(*use);
    names.inWork.erase(use);
}
