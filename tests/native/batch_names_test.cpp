#include "core/batch_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>

namespace {

// Keys as the program gathers them: an existing file has an identity and a name, a name
// that reaches no file only the name.
NameKey File(const std::string& id, const std::string& name) {
    return NameKey{id, name};
}
NameKey Absent(const std::string& name) {
    return NameKey{"", name};
}
const NameKey kNoSource; // a source that did not exist at the start

TEST(BatchNames, SameFileByIdentityOrByName) {
    EXPECT_TRUE(SameFile(File("v1f7", "d\\A.PNG"), File("v1f7", "e\\A~1.PNG")));   // two spellings
    EXPECT_TRUE(SameFile(Absent("d\\A_1BPP.BMP"), File("v1f9", "d\\A_1BPP.BMP"))); // written since
    EXPECT_FALSE(SameFile(File("v1f7", "d\\A.PNG"), File("v1f8", "d\\B.PNG")));
    EXPECT_FALSE(SameFile(Absent(""), Absent(""))); // nothing known is nothing equal
    EXPECT_FALSE(SameFile(kNoSource, kNoSource));
    // Sources that both exist are one picture only when they are one file.
    EXPECT_FALSE(SameSource(File("u", "d\\A2.PNG"), File("l", "d\\A2.PNG")));
    EXPECT_TRUE(SameSource(File("u", "d\\A2.PNG"), File("u", "e\\A2~1.PNG")));
    EXPECT_TRUE(SameSource(Absent("d\\A2.PNG"), File("u", "d\\A2.PNG")));
}

struct BatchRun {
    const char* name;
    std::vector<NameKey> sources, targets;
    std::set<size_t> failing; // pictures that would not be written even when allowed
    std::vector<bool> allowed;
};

// The runs, with what a run converting one picture after the other may write.
const std::vector<BatchRun>& Runs() {
    static const std::vector<BatchRun> runs = {
        {"distinct names",
         {File("a", "A.PNG"), File("b", "B.PNG")},
         {Absent("A_1BPP.BMP"), Absent("B_1BPP.BMP")},
         {},
         {true, true}},
        {"three sources, one result name",
         {File("a", "A.PNG"), File("j", "A.JPG"), File("g", "A.GIF")},
         {Absent("A_1BPP.BMP"), Absent("A_1BPP.BMP"), Absent("A_1BPP.BMP")},
         {},
         {true, false, false}},
        {"a picture that fails leaves the name to the next",
         {File("a", "A.PNG"), File("j", "A.JPG"), File("g", "A.GIF")},
         {Absent("A_1BPP.BMP"), Absent("A_1BPP.BMP"), Absent("A_1BPP.BMP")},
         {0},
         {true, true, false}},
        {"the result of one is a later source",
         {File("p", "P.PNG"), File("r", "P_1BPP.BMP")},
         {File("r", "P_1BPP.BMP"), Absent("P_1BPP_1BPP.BMP")},
         {},
         {false, true}},
        {"the later source spelled otherwise (short name, link, drive)",
         {File("p", "P.PNG"), File("r", "LINK\\P_1~1.BMP")},
         {File("r", "P_1BPP.BMP"), Absent("LINK\\P_1~1_1BPP.BMP")},
         {},
         {false, true}},
        {"an earlier source may be written over",
         {File("r", "P_1BPP.BMP"), File("p", "P.PNG")},
         {Absent("P_1BPP_1BPP.BMP"), File("r", "P_1BPP.BMP")},
         {},
         {true, true}},
        {"a later source that does not exist protects nothing",
         {File("a", "A.BMP"), kNoSource},
         {Absent("A_1BPP.BMP"), Absent("A_1BPP_1BPP.BMP")},
         {},
         {true, true}},
        {"the same source twice writes its own result again",
         {File("a", "A.BMP"), File("a", "A.BMP")},
         {Absent("A_1BPP.BMP"), Absent("A_1BPP.BMP")},
         {},
         {true, true}},
        {"the same source twice, another in between",
         {File("a", "A.BMP"), File("t", "A.TXT"), File("a", "..\\D\\A.BMP")},
         {Absent("A_1BPP.BMP"), Absent("A_1BPP.BMP"), Absent("..\\D\\A_1BPP.BMP")},
         {},
         {true, false, true}},
        {"a result name written since is known by its identity too",
         {File("a", "A.PNG"), File("j", "X\\A.JPG")},
         {Absent("A_1BPP.BMP"), File("w", "X\\A_1BPP.BMP")},
         {},
         {true, true}}, // different names, different identities: different files
        {"two files whose names differ only in letter case (a folder that tells case apart)",
         {File("u", "A2.PNG"), File("l", "A2.PNG")},
         {Absent("A2_1BPP.BMP"), Absent("A2_1BPP.BMP")},
         {},
         {true, false}}, // two pictures, and their results one name
    };
    return runs;
}

// One picture after the other: each that may write, writes (unless it fails).
std::vector<bool> Sequential(const BatchRun& run) {
    BatchNames names = StartBatchNames(run.sources);
    std::vector<bool> allowed;
    for (size_t i = 0; i < run.sources.size(); ++i) {
        EXPECT_FALSE(BatchTargetBusy(names, run.targets[i])) << i;
        allowed.push_back(BatchMayWrite(names, i, run.targets[i]));
        BeginBatchWork(names, i, run.targets[i]);
        EndBatchWork(names, i, allowed.back() && run.failing.count(i) == 0);
    }
    return allowed;
}

TEST(BatchNames, OnePictureAfterTheOther) {
    for (const BatchRun& run : Runs()) {
        SCOPED_TRACE(run.name);
        EXPECT_EQ(Sequential(run), run.allowed);
    }
}

// Several pictures at a time: handed out in list order, up to `workers` in work, each only
// once its result's file is free, and finished in the order `pick` chooses. Every order
// gives the decisions of the sequential run, and no two pictures in work ever touch one file.
std::vector<bool> Parallel(const BatchRun& run, size_t workers, bool newestFirst) {
    BatchNames names = StartBatchNames(run.sources);
    std::vector<bool> allowed(run.sources.size());
    std::deque<size_t> inWork;
    size_t next = 0;
    while (next < run.sources.size() || !inWork.empty()) {
        while (next < run.sources.size() && inWork.size() < workers &&
               !BatchTargetBusy(names, run.targets[next])) {
            for (size_t other : inWork) {
                EXPECT_FALSE(SameFile(run.targets[other], run.targets[next]));
                EXPECT_FALSE(SameFile(run.sources[other], run.targets[next]));
            }
            allowed[next] = BatchMayWrite(names, next, run.targets[next]);
            BeginBatchWork(names, next, run.targets[next]);
            inWork.push_back(next++);
        }
        const size_t done = newestFirst ? inWork.back() : inWork.front();
        inWork.erase(std::find(inWork.begin(), inWork.end(), done));
        EndBatchWork(names, done, allowed[done] && run.failing.count(done) == 0);
    }
    return allowed;
}

TEST(BatchNames, SeveralAtATimeDecideAsOneAfterTheOther) {
    for (const BatchRun& run : Runs()) {
        for (size_t workers : {2u, 3u, 8u}) {
            for (bool newestFirst : {false, true}) {
                SCOPED_TRACE(std::string(run.name) + ", " + std::to_string(workers) + " workers" +
                             (newestFirst ? ", newest first" : ""));
                EXPECT_EQ(Parallel(run, workers, newestFirst), run.allowed);
            }
        }
    }
}

TEST(BatchNames, AResultFileIsBusyWhilePicturesInWorkReadOrWriteIt) {
    BatchNames names = StartBatchNames(
        {File("r", "P_1BPP.BMP"), File("p", "P.PNG"), File("q", "Q.PNG"), File("q2", "Q.JPG")});
    BeginBatchWork(names, 0, Absent("P_1BPP_1BPP.BMP"));
    BeginBatchWork(names, 2, Absent("Q_1BPP.BMP"));
    EXPECT_TRUE(BatchTargetBusy(names, File("r", "P_1BPP.BMP"))); // being read
    EXPECT_TRUE(BatchTargetBusy(names, Absent("Q_1BPP.BMP")));    // being written
    EXPECT_FALSE(BatchTargetBusy(names, Absent("R_1BPP.BMP")));
    EndBatchWork(names, 0, true);
    EXPECT_FALSE(BatchTargetBusy(names, File("r", "P_1BPP.BMP")));
    EndBatchWork(names, 2, false);
    EXPECT_FALSE(BatchTargetBusy(names, Absent("Q_1BPP.BMP")));
    EXPECT_TRUE(BatchMayWrite(names, 3, Absent("Q_1BPP.BMP"))); // Q.PNG wrote nothing
}

} // namespace
