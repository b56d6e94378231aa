#include "core/batch_names.h"

#include <gtest/gtest.h>

namespace {

TEST(BatchNames, PathKeyIgnoresAsciiCaseAndSlashKind) {
    EXPECT_EQ(PathKey("C:\\Pics/A_1BPP.bmp"), "c:\\pics\\a_1bpp.bmp");
    EXPECT_EQ(PathKey("Z:\\\xc3\x89t\xc3\xa9.png"), "z:\\\xc3\x89t\xc3\xa9.png"); // bytes kept
}

// Walks a run the way the batch does: each source that may write, writes.
std::vector<bool> WalkRun(const std::vector<std::string>& sources,
                      const std::vector<std::string>& targets) {
    BatchNames names = StartBatchNames(sources);
    std::vector<bool> allowed;
    for (size_t i = 0; i < sources.size(); ++i) {
        allowed.push_back(BatchMayWrite(names, i, targets[i]));
        if (allowed.back()) RecordBatchWrite(names, targets[i]);
    }
    return allowed;
}

TEST(BatchNames, NeverOverItsOwnResultNorALaterSource) {
    struct Case {
        const char* name;
        std::vector<std::string> sources, targets;
        std::vector<bool> allowed;
    };
    const Case cases[] = {
        {"distinct names",
         {"C:\\a.png", "C:\\b.png"},
         {"C:\\a_1bpp.bmp", "C:\\b_1bpp.bmp"},
         {true, true}},
        {"three sources, one result name",
         {"C:\\a.png", "C:\\a.jpg", "C:\\a.gif"},
         {"C:\\a_1bpp.bmp", "C:\\a_1bpp.bmp", "C:\\a_1bpp.bmp"},
         {true, false, false}},
        {"the result of one is a later source",
         {"C:\\p.png", "C:\\p_1bpp.bmp"},
         {"C:\\p_1bpp.bmp", "C:\\p_1bpp_1bpp.bmp"},
         {false, true}},
        {"an earlier source may be written over",
         {"C:\\p_1bpp.bmp", "C:\\p.png"},
         {"C:\\p_1bpp_1bpp.bmp", "C:\\p_1bpp.bmp"},
         {true, true}},
        {"names differing in case and slashes",
         {"C:\\Pics\\A.png", "c:/pics/a.JPG"},
         {"C:\\Pics\\A_1bpp.bmp", "c:/pics/a_1bpp.bmp"},
         {true, false}},
        {"the same source twice",
         {"C:\\a.png", "C:\\a.png"},
         {"C:\\a_1bpp.bmp", "C:\\a_1bpp.bmp"},
         {true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WalkRun(c.sources, c.targets), c.allowed);
    }
}

// Only a result actually written blocks the name: one that failed leaves it free.
TEST(BatchNames, AFailedPictureLeavesItsNameFree) {
    BatchNames names = StartBatchNames({"C:\\a.png", "C:\\a.jpg"});
    EXPECT_TRUE(BatchMayWrite(names, 0, "C:\\a_1bpp.bmp"));
    // a.png did not load: nothing recorded.
    EXPECT_TRUE(BatchMayWrite(names, 1, "C:\\a_1bpp.bmp"));
    RecordBatchWrite(names, "C:\\a_1bpp.bmp");
    EXPECT_FALSE(BatchMayWrite(names, 1, "C:\\A_1BPP.BMP"));
}

} // namespace
