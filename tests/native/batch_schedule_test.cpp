#include "core/batch_schedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>

namespace {

NameKey File(const std::string& id, const std::string& name) {
    return NameKey{id, name};
}
NameKey Absent(const std::string& name) {
    return NameKey{"", name};
}

constexpr int64_t kMiB = int64_t{1} << 20;

// One run driven as the program drives it: hand out what may go, let one worker finish,
// report what may be reported, and so on. The workers' outcomes are given per picture.
struct Drive {
    std::vector<NameKey> sources, targets;
    std::vector<int64_t> pixels;
    std::vector<BatchOutcome> outcomes; // what each worker returns
    BatchSchedule schedule;
    std::vector<size_t> handedOut, reported;
    std::deque<size_t> running;
    int mostInWork = 0;
    int64_t mostBytes = 0;
    bool overBudgetAlone = true; // every time the budget was passed, one picture was in work

    Drive(std::vector<NameKey> s, std::vector<NameKey> t, std::vector<int64_t> p,
          std::vector<BatchOutcome> o, const BatchLimits& limits)
        : sources(std::move(s)), targets(std::move(t)), pixels(std::move(p)),
          outcomes(std::move(o)), schedule(StartBatchSchedule(sources, limits)) {
        for (size_t i = 0; i < sources.size(); ++i)
            if (sources[i].file.empty()) SettleBatchPicture(schedule, i, BatchOutcome::Missing);
    }
    void HandOut(int64_t now = 0) {
        size_t i = 0;
        while (NextBatchCandidate(schedule, i) &&
               HandOutBatchPicture(schedule, i, targets[i], pixels[i], now)) {
            handedOut.push_back(i);
            running.push_back(i);
            mostInWork = std::max(mostInWork, schedule.inWork);
            mostBytes = std::max(mostBytes, schedule.bytesInWork);
            if (schedule.bytesInWork > schedule.limits.budgetBytes && schedule.inWork > 1)
                overBudgetAlone = false;
        }
    }
    void Report() {
        size_t i = 0;
        while (NextBatchReport(schedule, i)) reported.push_back(i);
    }
    // One worker finishes: the oldest, or the newest.
    void FinishOne(bool newest) {
        const size_t i = newest ? running.back() : running.front();
        running.erase(std::find(running.begin(), running.end(), i));
        const bool may = BatchMayWriteResult(schedule, i);
        FinishBatchPicture(schedule, i,
                           !may && outcomes[i] == BatchOutcome::Created ? BatchOutcome::NotWritten
                                                                        : outcomes[i]);
    }
    // The whole run; false when it would wait with nothing in work.
    bool ToTheEnd(bool newest) {
        for (;;) {
            HandOut();
            Report();
            if (BatchFinished(schedule)) return true;
            if (running.empty()) return false;
            FinishOne(newest);
        }
    }
    std::vector<BatchOutcome> ReportedOutcomes() const {
        std::vector<BatchOutcome> out;
        for (size_t i : reported) out.push_back(schedule.items[i].outcome);
        return out;
    }
};

BatchLimits Limits(int workers, int64_t budget) {
    BatchLimits limits;
    limits.workers = workers;
    limits.budgetBytes = budget;
    return limits;
}

std::vector<size_t> Iota(size_t n) {
    std::vector<size_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = i;
    return v;
}

// Distinct pictures, some missing, one that fails to load, finished in either order: every
// outcome is reported once, in list order, as its worker gave it.
TEST(BatchSchedule, ReportsInListOrderWhateverOrderWorkersFinish) {
    const BatchOutcome C = BatchOutcome::Created, L = BatchOutcome::NotLoaded,
                       M = BatchOutcome::Missing;
    std::vector<NameKey> sources, targets;
    for (int i = 0; i < 9; ++i) {
        const std::string n = std::to_string(i);
        sources.push_back(i == 0 || i == 4 || i == 8 ? NameKey{} : File("f" + n, n + ".PNG"));
        targets.push_back(Absent(n + "_1BPP.BMP"));
    }
    const std::vector<BatchOutcome> outcomes = {M, C, C, L, M, C, C, C, M};
    for (int workers : {1, 2, 3, 16}) {
        for (bool newest : {false, true}) {
            SCOPED_TRACE(std::to_string(workers) +
                         (newest ? " workers, newest first" : " workers"));
            Drive run(sources, targets, std::vector<int64_t>(9, 100), outcomes,
                      Limits(workers, 1000 * kMiB));
            ASSERT_TRUE(run.ToTheEnd(newest));
            EXPECT_EQ(run.reported, Iota(9));
            EXPECT_EQ(run.ReportedOutcomes(), outcomes);
            EXPECT_EQ(run.handedOut, (std::vector<size_t>{1, 2, 3, 5, 6, 7}));
            EXPECT_EQ(run.mostInWork, std::min(workers, 6));
            EXPECT_EQ(BatchRunStatus(run.schedule), 1);
        }
    }
}

// Nothing but names decided at the start: the run reports them and ends without a worker.
TEST(BatchSchedule, ARunOfMissingNamesOnlyEndsAtOnce) {
    Drive run({NameKey{}, NameKey{}}, {Absent("A"), Absent("B")}, {0, 0},
              {BatchOutcome::Missing, BatchOutcome::Missing}, Limits(4, kMiB));
    ASSERT_TRUE(run.ToTheEnd(false));
    EXPECT_EQ(run.reported, Iota(2));
    EXPECT_TRUE(run.handedOut.empty());
}

// The name rule holds in the schedule: a result that is busy waits, a second result over the
// first is not written.
TEST(BatchSchedule, AResultOfOneFileWaitsAndIsNotWrittenTwice) {
    const BatchOutcome C = BatchOutcome::Created;
    Drive run({File("a", "A.PNG"), File("j", "A.JPG"), File("b", "B.PNG")},
              {Absent("A_1BPP.BMP"), Absent("A_1BPP.BMP"), Absent("B_1BPP.BMP")}, {10, 10, 10},
              {C, C, C}, Limits(8, kMiB));
    run.HandOut();
    EXPECT_EQ(run.handedOut, (std::vector<size_t>{0})); // A.JPG waits, and B.PNG behind it
    ASSERT_TRUE(run.ToTheEnd(false));
    EXPECT_EQ(run.ReportedOutcomes(), (std::vector<BatchOutcome>{C, BatchOutcome::NotWritten, C}));
    EXPECT_EQ(BatchRunStatus(run.schedule), 2);
}

// The decoded bytes in work stay within the budget; a picture larger than the budget goes
// alone; one whose size is not known takes the whole budget.
TEST(BatchSchedule, MemoryBudgetBoundsThePicturesInWork) {
    struct Case {
        const char* name;
        int64_t budget;
        std::vector<int64_t> pixels;
        int mostInWork;
    };
    const int64_t mp12 = 12000000, bytes12 = mp12 * 4;
    const std::vector<Case> cases = {
        {"twelve of 12 MP, room for three", 3 * bytes12 + 1, std::vector<int64_t>(12, mp12), 3},
        {"room for two and a half", 5 * bytes12 / 2, std::vector<int64_t>(6, mp12), 2},
        {"each larger than the budget: one at a time", bytes12 / 2, std::vector<int64_t>(4, mp12),
         1},
        {"sizes not known: one at a time", 10 * bytes12, std::vector<int64_t>(4, 0), 1},
        {"small pictures: the workers bound them", 10 * bytes12, std::vector<int64_t>(40, 8192), 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<NameKey> sources, targets;
        for (size_t i = 0; i < c.pixels.size(); ++i) {
            sources.push_back(File("f" + std::to_string(i), std::to_string(i)));
            targets.push_back(Absent(std::to_string(i) + "_1BPP.BMP"));
        }
        Drive run(sources, targets, c.pixels,
                  std::vector<BatchOutcome>(c.pixels.size(), BatchOutcome::Created),
                  Limits(6, c.budget));
        ASSERT_TRUE(run.ToTheEnd(true));
        EXPECT_EQ(run.mostInWork, c.mostInWork);
        EXPECT_TRUE(run.overBudgetAlone);
        EXPECT_EQ(run.reported, Iota(c.pixels.size()));
        EXPECT_EQ(BatchRunStatus(run.schedule), 0);
    }
}

TEST(BatchSchedule, BudgetIsAQuarterOfTheMemoryAvailableAtMostWhatTheProcessorsUse) {
    const int64_t perProcessor = kBatchBytesPerProcessor;
    EXPECT_EQ(BatchMemoryBudget(64 * 1024 * kMiB, 8), 8 * perProcessor);
    EXPECT_EQ(BatchMemoryBudget(64 * 1024 * kMiB, 15), 15 * perProcessor);
    EXPECT_EQ(BatchMemoryBudget(4 * 10 * kMiB, 15), 10 * kMiB); // little memory left
    EXPECT_EQ(BatchMemoryBudget(64 * 1024 * kMiB, 0), perProcessor);
    EXPECT_EQ(BatchMemoryBudget(0, 8), 0); // still one picture at a time
}

// After a stop (the window closed, an interrupt) nothing more is handed out; the pictures in
// work are finished and reported, and the run ends.
TEST(BatchSchedule, StopFinishesThePicturesInWorkAndHandsOutNoMore) {
    std::vector<NameKey> sources, targets;
    for (int i = 0; i < 10; ++i) {
        sources.push_back(i == 3 ? NameKey{} : File("f" + std::to_string(i), std::to_string(i)));
        targets.push_back(Absent(std::to_string(i) + "_1BPP.BMP"));
    }
    const BatchOutcome C = BatchOutcome::Created;
    Drive run(sources, targets, std::vector<int64_t>(10, 10), std::vector<BatchOutcome>(10, C),
              Limits(3, kMiB));
    run.HandOut();
    run.FinishOne(false); // picture 0
    run.HandOut();        // 3 is missing: 4 goes
    EXPECT_EQ(run.handedOut, (std::vector<size_t>{0, 1, 2, 4}));
    StopBatch(run.schedule);
    run.FinishOne(true); // 4 finishes before 1 and 2
    run.HandOut();
    EXPECT_EQ(run.handedOut.size(), 4u);
    run.Report();
    EXPECT_FALSE(BatchFinished(run.schedule));
    EXPECT_EQ(run.reported, (std::vector<size_t>{0}));
    run.FinishOne(false);
    run.FinishOne(false);
    run.Report();
    EXPECT_TRUE(BatchFinished(run.schedule));
    EXPECT_EQ(run.reported, Iota(5)); // up to the last one begun, the missing one included
    EXPECT_EQ(BatchRunStatus(run.schedule), 1);
}

// A worker that overruns 30 s and 1 s a megapixel: its picture is not loaded, nothing more is
// decoded, those still to come are not loaded, the others in work are waited for, and the
// run ends without the stuck worker, whose late return changes nothing.
TEST(BatchSchedule, AWorkerOverrunningItsTimeEndsTheDecoding) {
    const BatchLimits limits = Limits(2, 1024 * kMiB);
    EXPECT_EQ(BatchTimeLimit(limits, 12000000), 42000);
    EXPECT_EQ(BatchTimeLimit(limits, 500000), 30500);
    EXPECT_EQ(BatchTimeLimit(limits, 0), 30000 + (int64_t{1} << 27) / 1000);

    const BatchOutcome C = BatchOutcome::Created, L = BatchOutcome::NotLoaded;
    std::vector<NameKey> sources, targets;
    for (int i = 0; i < 5; ++i) {
        sources.push_back(File("f" + std::to_string(i), std::to_string(i)));
        targets.push_back(Absent(std::to_string(i) + "_1BPP.BMP"));
    }
    Drive run(sources, targets, {1000000, 12000000, 20000000, 10, 10},
              std::vector<BatchOutcome>(5, C), limits);
    run.HandOut(1000);
    EXPECT_EQ(run.handedOut, (std::vector<size_t>{0, 1}));
    run.FinishOne(false); // picture 0, at once
    run.HandOut(2000);    // picture 2 from 2 s on; picture 1 stays stuck
    EXPECT_EQ(NextBatchDeadline(run.schedule), 1000 + 42000);
    EXPECT_FALSE(CheckBatchDeadlines(run.schedule, 1000 + 41999));
    EXPECT_TRUE(CheckBatchDeadlines(run.schedule, 1000 + 42000));
    EXPECT_EQ(NextBatchDeadline(run.schedule), 2000 + 50000); // picture 2 is still waited for
    run.HandOut(43000);
    EXPECT_EQ(run.handedOut, (std::vector<size_t>{0, 1, 2}));
    run.Report();
    EXPECT_FALSE(BatchFinished(run.schedule));
    run.running.erase(run.running.begin()); // picture 1 returns late, after picture 2
    run.FinishOne(false);
    FinishBatchPicture(run.schedule, 1, C);
    run.Report();
    EXPECT_TRUE(BatchFinished(run.schedule));
    EXPECT_EQ(run.reported, Iota(5));
    EXPECT_EQ(run.ReportedOutcomes(), (std::vector<BatchOutcome>{C, L, C, L, L}));
    EXPECT_EQ(NextBatchDeadline(run.schedule), -1);
    EXPECT_EQ(BatchRunStatus(run.schedule), 1);
}

TEST(BatchSchedule, RunStatusFromTheOutcomes) {
    const BatchOutcome C = BatchOutcome::Created, L = BatchOutcome::NotLoaded,
                       W = BatchOutcome::NotWritten, M = BatchOutcome::Missing;
    struct Case {
        std::vector<BatchOutcome> outcomes;
        int status;
    };
    const std::vector<Case> cases = {
        {{C, C, C}, 0}, {{C, W, C}, 2}, {{W, L}, 1}, {{L, W}, 1}, {{C, M}, 1}, {{C}, 0},
    };
    for (const Case& c : cases) {
        std::vector<NameKey> sources, targets;
        for (size_t i = 0; i < c.outcomes.size(); ++i) {
            sources.push_back(File("f" + std::to_string(i), std::to_string(i)));
            targets.push_back(Absent(std::to_string(i) + "_1BPP.BMP"));
        }
        Drive run(sources, targets, std::vector<int64_t>(c.outcomes.size(), 10), c.outcomes,
                  Limits(2, kMiB));
        ASSERT_TRUE(run.ToTheEnd(false));
        EXPECT_EQ(BatchRunStatus(run.schedule), c.status) << &c - cases.data();
    }
}

} // namespace
