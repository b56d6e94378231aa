// The batch run's bookkeeping and texts: what each name's outcome counts as, the lines of
// the "Log" box and the summary.
#pragma once
#include <string>

// "Save N bitmaps".
std::string BatchSaveCaption(int names);

enum class BatchOutcome {
    Missing,    // the file system knows no such name
    NotLoaded,  // it exists but is no picture the program can take
    NotWritten, // the picture was converted but this run wrote no file
    Created,    // this run wrote the result
};

struct BatchTally {
    int ok = 0;
    int ko = 0;
    std::string log; // one line per failure, each followed by ListSeparator
};

// Counts one name's outcome and logs a failure. Returns the status text of a success
// (" Successfully created " + short target), empty text for a failure.
std::string RecordBatchOutcome(BatchTally& tally, BatchOutcome outcome, const std::string& source,
                               const std::string& target, bool utf8);

// " Converting finished : N bitmaps are ok / M are ko".
std::string BatchSummary(const BatchTally& tally);

// The text of the "Log" box: the log without its trailing separators; empty when nothing
// failed (and then no box is shown).
std::string BatchLogText(const BatchTally& tally);
