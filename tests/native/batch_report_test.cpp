/*
 * Checks how the outcomes of a batch become text. RecordBatchOutcome adds each one to a tally,
 * returns a status line for a success and appends a log line for a failure; BatchSummary and
 * BatchLogText then read that tally. Counts and log lines add up over the calls, so one tally has
 * to serve a whole run.
 */
#include "core/batch_report.h"

#include <gtest/gtest.h>

namespace {

TEST(BatchReport, EachOutcomeCountsAndLogsItsOwnLine) {
    struct Case {
        BatchOutcome outcome;
        const char* status; // shown for a success
        const char* line;   // logged for a failure
    };
    const Case cases[] = {
        {BatchOutcome::Created, " Successfully created C:\\p\\a_1bpp.bmp", ""},
        {BatchOutcome::Missing, "", "Image C:\\p\\a.png does not exist\r"},
        {BatchOutcome::NotLoaded, "", "Error loading C:\\p\\a.png\r"},
        {BatchOutcome::NotWritten, "", "Error converting C:\\p\\a.png\r"},
    };
    // Each case gets a fresh tally, so its counts can only be 0 or 1. A success names the target,
    // a failure the source.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        BatchTally tally;
        EXPECT_EQ(RecordBatchOutcome(tally, c.outcome, "C:\\p\\a.png", "C:\\p\\a_1bpp.bmp", true),
                  c.status);
        const bool created = c.outcome == BatchOutcome::Created;
        EXPECT_EQ(tally.ok, created ? 1 : 0);
        EXPECT_EQ(tally.ko, created ? 0 : 1);
        // The raw log keeps the carriage return after its last line; BatchLogText leaves that one
        // out.
        EXPECT_EQ(tally.log, c.line);
    }
}

TEST(BatchReport, LongNamesAreShortenedInStatusAndLog) {
    std::string folder = "C:\\";
    // The letters cycle through the alphabet, so a cut made one place off gives a different text,
    // which a run of one letter would hide.
    for (int i = 0; i < 70; ++i) folder += static_cast<char>('a' + i % 26);
    const std::string source = folder + "\\cat.png";      // 81 characters
    const std::string target = folder + "\\cat_1bpp.bmp"; // 86 characters
    BatchTally tally;
    EXPECT_EQ(RecordBatchOutcome(tally, BatchOutcome::Created, source, target, true),
              " Successfully created " + target.substr(0, 34) + "..." + target.substr(86 - 34));
    RecordBatchOutcome(tally, BatchOutcome::NotLoaded, source, target, true);
    // The success recorded before added nothing to the log, so this line stands alone: 34 + 3 + 34
    // = 71 characters of name.
    EXPECT_EQ(tally.log,
              "Error loading " + source.substr(0, 34) + "..." + source.substr(81 - 34) + "\r");
}

TEST(BatchReport, SummaryAndLogBoxText) {
    BatchTally tally;
    EXPECT_EQ(BatchSummary(tally), " Converting finished : 0 bitmaps are ok / 0 are ko");
    EXPECT_EQ(BatchLogText(tally), ""); // nothing failed: no box
    RecordBatchOutcome(tally, BatchOutcome::Created, "a.png", "a_1bpp.bmp", false);
    RecordBatchOutcome(tally, BatchOutcome::Missing, "b.png", "b_1bpp.bmp", false);
    RecordBatchOutcome(tally, BatchOutcome::Created, "c.png", "c_1bpp.bmp", false);
    RecordBatchOutcome(tally, BatchOutcome::NotWritten, "d.png", "d_1bpp.bmp", false);
    EXPECT_EQ(BatchSummary(tally), " Converting finished : 2 bitmaps are ok / 2 are ko");
    // Lines separated by single carriage returns, none after the last.
    EXPECT_EQ(BatchLogText(tally), "Image b.png does not exist\rError converting d.png");
    for (int i = 0; i < 10; ++i)
        RecordBatchOutcome(tally, BatchOutcome::Created, "e.png", "e_1bpp.bmp", false);
    // The ten further successes raise 2 to 12 and leave the failures at 2.
    EXPECT_EQ(BatchSummary(tally), " Converting finished : 12 bitmaps are ok / 2 are ko");
}

TEST(BatchReport, SaveCaptionCountsTheNames) {
    EXPECT_EQ(BatchSaveCaption(3), "Save 3 bitmaps");
    EXPECT_EQ(BatchSaveCaption(120), "Save 120 bitmaps");
}

} // namespace
