// Which results a batch run may write. A run never writes over a file it wrote itself
// earlier from another source (a.png and a.jpg both give a_1bpp.bmp) nor over a file that
// is a later source of the same run (p.png before p_1bpp.bmp): such a picture counts as not
// written. Names are compared as the file system reaches them, by the keys the program
// gathers for them (NameKey), so that two spellings of one file are one name.
//
// Pictures may be converted several at a time: a picture is handed out, in list order, only
// once no picture still in work reads or writes the file its result goes to. Each decision
// is then the one a run converting one picture after the other would make.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// How a name is compared. Either part may be empty when it is not known.
struct NameKey {
    std::string file; // the identity of the existing file the name reaches (volume and id)
    std::string name; // the name as the file system compares it: its folder's identity
                      // and its last part in long form, case-folded
};

// True when both keys are known to name the same file: the same identity, or the same
// folder and last part.
bool SameFile(const NameKey& a, const NameKey& b);

// True when two sources are one picture: by their identities alone when both have one,
// otherwise as SameFile. Results are always compared by SameFile, so that two results whose
// names differ only in letter case count as one file in any folder.
bool SameSource(const NameKey& a, const NameKey& b);

struct BatchUse {
    size_t picture = 0; // the source's place in the run (0-based)
    NameKey target;
};

struct BatchNames {
    std::vector<NameKey> sources;  // in the order of the run; empty for a source that does
                                   // not exist (there is nothing to protect)
    std::vector<BatchUse> written; // the results this run has written so far
    std::vector<BatchUse> inWork;  // pictures handed out and not finished
};

// The bookkeeping of a run over the keys of its sources, in the order of the run.
BatchNames StartBatchNames(const std::vector<NameKey>& sources);

// True while a picture in work reads or writes the file `target` names: the picture whose
// result goes there must wait for it.
bool BatchTargetBusy(const BatchNames& names, const NameKey& target);

// May source number index write its result under target? Not over a result the run wrote
// from another source, nor over a later source; a source given twice writes its own
// result again.
bool BatchMayWrite(const BatchNames& names, size_t index, const NameKey& target);

// Source number index is handed out with its result going to target.
void BeginBatchWork(BatchNames& names, size_t index, const NameKey& target);

// Source number index is finished; written tells whether it wrote its result.
void EndBatchWork(BatchNames& names, size_t index, bool written);
