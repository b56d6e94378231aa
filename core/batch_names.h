// Which results a batch run may write. A run never writes over a file it wrote itself
// earlier (a.png and a.jpg both give a_1bpp.bmp) nor over a file that is a later source of
// the same run (p.png before p_1bpp.bmp): such a picture counts as not written.
#pragma once
#include <string>
#include <vector>

struct BatchNames {
    std::vector<std::string> sources; // the run's sources as compared, in order
    std::vector<std::string> written; // the results this run has written so far
};

// The form in which two full paths are compared as the file system compares names:
// ASCII letters in lower case, "/" taken as "\".
std::string PathKey(const std::string& fullPath);

// The bookkeeping of a run over these sources (full paths, in the order of the run).
BatchNames StartBatchNames(const std::vector<std::string>& fullSources);

// May source number index (0-based) write its result under fullTarget?
bool BatchMayWrite(const BatchNames& names, size_t index, const std::string& fullTarget);

// The run has written fullTarget.
void RecordBatchWrite(BatchNames& names, const std::string& fullTarget);
