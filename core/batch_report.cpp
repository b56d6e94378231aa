/*
 * Turns the outcome of each name in a batch run into counts, log lines and status texts.
 * RecordBatchOutcome updates the caller's BatchTally, and BatchSummary and BatchLogText read that
 * same tally once the names are recorded.
 */
#include "core/batch_report.h"

#include "core/file_list.h"
#include "core/paths.h"

std::string BatchSaveCaption(int names) {
    return "Save " + std::to_string(names) + " bitmaps";
}

std::string RecordBatchOutcome(BatchTally& tally, BatchOutcome outcome, const std::string& source,
                               const std::string& target, bool utf8) {
    std::string line;
    switch (outcome) {
    case BatchOutcome::Created:
        ++tally.ok;
        return " Successfully created " + ShortenPath(target, utf8);
    case BatchOutcome::Missing:
        line = "Image " + ShortenPath(source, utf8) + " does not exist";
        break;
    case BatchOutcome::NotLoaded: line = "Error loading " + ShortenPath(source, utf8); break;
    case BatchOutcome::NotWritten: line = "Error converting " + ShortenPath(source, utf8); break;
    }
    // The three failure cases end up here, while a success has returned above, so ok plus ko is
    // the number of recorded names.
    ++tally.ko;
    tally.log += line;
    tally.log += ListSeparator;
    return std::string();
}

std::string BatchSummary(const BatchTally& tally) {
    return " Converting finished : " + std::to_string(tally.ok) + " bitmaps are ok / " +
           std::to_string(tally.ko) + " are ko";
}

std::string BatchLogText(const BatchTally& tally) {
    return StripTrailingSeparators(tally.log);
}
