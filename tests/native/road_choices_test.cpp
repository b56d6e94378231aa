/*
 * Exercises the choices offered by a menu and a size dialog, with no window opened. PrepareOptions
 * is the state they share: ApplyPrepareCommand returns a changed copy for a menu command, and the
 * check marks, status line, caption and shown plan are worked out from the options. The dialog
 * takes another path, in which SizeFieldsFor turns options into text and ReadSizeFields turns the
 * text back or names the field at fault. The dialog's layout is checked as a plain table of
 * rectangles and ids.
 */
#include "core/road_choices.h"

#include "core/ids.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(RoadChoices, PresetsGiveTheDisplaysSizesAndKeepTheFitAndBackground) {
    struct Case {
        int command;
        int32_t width, height;
    };
    // The displays the menu names: four e-paper and OLED sizes, a 400 x 300 panel and a
    // 384-dot printer whose height follows the picture.
    const Case cases[] = {{IDM_SIZE_128X64, 128, 64},   {IDM_SIZE_128X32, 128, 32},
                          {IDM_SIZE_296X128, 296, 128}, {IDM_SIZE_250X122, 250, 122},
                          {IDM_SIZE_400X300, 400, 300}, {IDM_SIZE_384_WIDE, 384, 0}};
    PrepareOptions start;
    // The options start with a fit, a black background and a rotation already chosen, so a preset
    // that reset any of them would be noticed.
    start.fit = Fit::Cover;
    start.background = Background{false, 0, 0, 0};
    start.backgroundGiven = true;
    start.rotation = Rotation::R90;
    // Each preset is applied to the same unchanged start. The inner loop walks the numbers from
    // IDM_SIZE_OWN to IDM_SIZE_OTHER, so a size item whose id lay outside that range would escape
    // the check for a single mark.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(IsPrepareCommand(c.command));
        const PrepareOptions o = ApplyPrepareCommand(start, c.command);
        EXPECT_EQ(o.size.width, c.width);
        EXPECT_EQ(o.size.height, c.height);
        EXPECT_EQ(o.fit, Fit::Cover);
        EXPECT_TRUE(o.backgroundGiven);
        EXPECT_EQ(o.background.red, 0);
        EXPECT_EQ(o.rotation, Rotation::R90);
        // Exactly one size item is checked: this preset.
        for (int other = IDM_SIZE_OWN; other <= IDM_SIZE_OTHER; ++other)
            EXPECT_EQ(PrepareChecked(o, other), other == c.command) << other;
    }
    // A preset is applied first so that there is a size to clear; both sides must return to 0.
    const PrepareOptions own =
        ApplyPrepareCommand(ApplyPrepareCommand(start, IDM_SIZE_128X64), IDM_SIZE_OWN);
    EXPECT_EQ(own.size.width, 0);
    EXPECT_EQ(own.size.height, 0);
    EXPECT_TRUE(PrepareChecked(own, IDM_SIZE_OWN));
    // A size no preset gives checks Other...; Other... itself changes nothing here.
    PrepareOptions other;
    // One row more than the 128 x 64 preset: a width that matches is not enough to check a
    // preset's item.
    other.size = SizeRequest{128, 65};
    EXPECT_TRUE(PrepareChecked(other, IDM_SIZE_OTHER));
    EXPECT_FALSE(PrepareChecked(other, IDM_SIZE_128X64));
    EXPECT_EQ(ApplyPrepareCommand(other, IDM_SIZE_OTHER).size.height, 65);
    // A size of the picture's own sets the background white, as the console's --size does.
    EXPECT_FALSE(
        EffectiveBackground(ApplyPrepareCommand(PrepareOptions{}, IDM_SIZE_128X64)).window);
}

TEST(RoadChoices, QuarterTurnsGoRoundAndTheItemsSetRotationAndMirror) {
    PrepareOptions o;
    o.mirror = Mirror::Vertical;
    // The position after each clockwise step, starting from R0. The fourth step comes back to R0,
    // and the items array below is in the same order, so index i names both the rotation and the
    // item to be checked.
    const Rotation turns[] = {Rotation::R90, Rotation::R180, Rotation::R270, Rotation::R0};
    const int items[] = {IDM_ROTATE_90, IDM_ROTATE_180, IDM_ROTATE_270, IDM_ROTATE_0};
    for (int i = 0; i < 4; ++i) {
        o = ApplyPrepareCommand(o, IDM_ROTATE_CLOCKWISE);
        EXPECT_EQ(o.rotation, turns[i]);
        EXPECT_EQ(o.mirror, Mirror::Vertical); // a turn keeps the mirror
        for (int item : items) EXPECT_EQ(PrepareChecked(o, item), item == items[i]);
    }
    // The options stand at R0 here. The item sets the rotation it names and does not add to the
    // current one.
    EXPECT_EQ(ApplyPrepareCommand(o, IDM_ROTATE_270).rotation, Rotation::R270);
    const std::pair<int, Mirror> mirrors[] = {{IDM_FLIP_NONE, Mirror::None},
                                              {IDM_FLIP_HORIZONTAL, Mirror::Horizontal},
                                              {IDM_FLIP_VERTICAL, Mirror::Vertical},
                                              {IDM_FLIP_BOTH, Mirror::Both}};
    // Each item is applied to options already mirrored vertically. IDM_FLIP_NONE must therefore
    // clear that mirror and IDM_FLIP_HORIZONTAL must replace it, not combine the two into Both.
    for (const auto& m : mirrors) {
        const PrepareOptions f = ApplyPrepareCommand(o, m.first);
        EXPECT_EQ(f.mirror, m.second);
        EXPECT_EQ(f.rotation, Rotation::R0);
        for (const auto& n : mirrors) EXPECT_EQ(PrepareChecked(f, n.first), n.first == m.first);
    }
    // Commands of other menus are not the preparation's and change nothing.
    for (int c : {IDM_INVERT, IDM_ZOOM_IN, IDC_SAVE, 1199, 1208, 1219, 1230}) {
        EXPECT_FALSE(IsPrepareCommand(c)) << c;
        EXPECT_EQ(ApplyPrepareCommand(o, c).rotation, o.rotation);
        // An empty text is how a caller can tell that the command has nothing to report.
        EXPECT_TRUE(PrepareStatusText(o, c).empty());
    }
}

TEST(RoadChoices, StatusLineSaysWhatChanged) {
    struct Case {
        int command;
        const char* text;
    };
    // These options carry over from one row to the next, so the order of the rows matters: the
    // same clockwise command reports 90 the first time and 180 the second.
    PrepareOptions o;
    const Case cases[] = {
        {IDM_SIZE_296X128, " Size: 296 \u00d7 128"},
        {IDM_SIZE_384_WIDE, " Size: 384 wide"},
        {IDM_SIZE_OWN, " Size: the picture's own"},
        {IDM_ROTATE_CLOCKWISE, " Rotation: 90\u00b0"},
        {IDM_ROTATE_CLOCKWISE, " Rotation: 180\u00b0"},
        {IDM_ROTATE_0, " Rotation: 0\u00b0"},
        {IDM_FLIP_BOTH, " Flip: both"},
        {IDM_FLIP_NONE, " Flip: none"},
    };
    for (const Case& c : cases) {
        // The command has to be applied before the text is asked for, because the text describes
        // the options as they are after the change.
        o = ApplyPrepareCommand(o, c.command);
        EXPECT_EQ(PrepareStatusText(o, c.command), c.text);
    }
    // IDM_SIZE_OTHER leaves the size alone, so it is set by hand here, as if the dialog had done
    // it. With a width of 0 the text names the height only.
    o.size = SizeRequest{0, 200};
    EXPECT_EQ(PrepareStatusText(o, IDM_SIZE_OTHER), " Size: 200 high");
}

TEST(RoadChoices, SourceCaptionAndTheCanvasFollowTheRoad) {
    PrepareOptions o;
    // Compares the characters; comparing the two pointers would depend on where the literals are
    // stored.
    EXPECT_STREQ(SourceCaptionText(o), "original");
    EXPECT_FALSE(PreparedCanvasInUse(o));
    // The tone alone is a choice of the road, but it changes only Y: the source view keeps
    // the decoded picture.
    o.tone.contrast = 20;
    EXPECT_STREQ(SourceCaptionText(o), "prepared");
    EXPECT_FALSE(PreparedCanvasInUse(o));
    // From here each set of options makes one choice, so each must by itself change the caption
    // and bring the prepared canvas into use.
    PrepareOptions white;
    white.background = Background{false, 255, 255, 255};
    white.backgroundGiven = true;
    PrepareOptions turned;
    turned.rotation = Rotation::R270;
    PrepareOptions mirrored;
    mirrored.mirror = Mirror::Horizontal;
    PrepareOptions sized;
    // One side is enough to count as a size, even while the other is still to be derived.
    sized.size = SizeRequest{128, 0};
    for (const PrepareOptions& p : {white, turned, mirrored, sized}) {
        EXPECT_STREQ(SourceCaptionText(p), "prepared");
        EXPECT_TRUE(PreparedCanvasInUse(p));
    }
    // A fit without a size is no choice in use (the console refuses it).
    PrepareOptions fitOnly;
    fitOnly.fit = Fit::Cover;
    EXPECT_STREQ(SourceCaptionText(fitOnly), "original");
}

TEST(RoadChoices, ShownPlanOrientsThenFits) {
    struct Case {
        Rotation rotation;
        SizeRequest size;
        Fit fit;
        int32_t w, h; // the decoded picture
        // The expected plan: the full canvas first, then where the visible picture starts on it
        // and how much of it shows. When the picture is cut, as in the Cover case, the start is 0
        // and the visible part equals the canvas.
        int32_t width, height, left, top, visibleWidth, visibleHeight;
    };
    // Worked by hand from the definitions: a 600 x 400 photo contained in 296 x 128 is
    // 192 x 128 (600 * 128 / 400), centred with (296 - 192) / 2 = 52 on the left; covered it is
    // 296 x 197 (400 * 296 / 600 = 197.33), cut by (197 - 128) / 2 = 34 at the top.
    const Case cases[] = {
        {Rotation::R0, {296, 128}, Fit::Contain, 600, 400, 296, 128, 52, 0, 192, 128},
        {Rotation::R0, {296, 128}, Fit::Cover, 600, 400, 296, 128, 0, 0, 296, 128},
        {Rotation::R90, {}, Fit::Contain, 600, 400, 400, 600, 0, 0, 400, 600},
        // Turned, the 400 x 600 picture in 296 x 128 is 85 x 128 (400 * 128 / 600 = 85.33).
        {Rotation::R90, {296, 128}, Fit::Contain, 600, 400, 296, 128, 105, 0, 85, 128},
        // 384 wide: the height follows the turned picture, 600 * 384 / 400 = 576.
        {Rotation::R270, {384, 0}, Fit::Contain, 600, 400, 384, 576, 0, 0, 384, 576},
        {Rotation::R0, {50, 30}, Fit::None, 20, 10, 50, 30, 15, 10, 20, 10},
    };
    // Where a margin is odd, the extra pixel goes to the far side: 296 - 85 = 211 gives 105 on the
    // left and 106 on the right. With Fit::None the 20 x 10 picture keeps its size and sits at (50
    // - 20) / 2 = 15 and (30 - 10) / 2 = 10.
    for (const Case& c : cases) {
        PrepareOptions o;
        o.rotation = c.rotation;
        o.size = c.size;
        o.fit = c.fit;
        FitPlan plan;
        ASSERT_TRUE(ShownPlan(o, c.w, c.h, plan));
        EXPECT_EQ(plan.width, c.width);
        EXPECT_EQ(plan.height, c.height);
        EXPECT_EQ(plan.left, c.left);
        EXPECT_EQ(plan.top, c.top);
        EXPECT_EQ(plan.visibleWidth, c.visibleWidth);
        EXPECT_EQ(plan.visibleHeight, c.visibleHeight);
    }
    // 384 wide on a 1 x 200 strip would be 76800 high: no size to show.
    PrepareOptions wide;
    wide.size = SizeRequest{384, 0};
    FitPlan plan;
    // The decoded picture's shape can make a valid request impossible, so callers must look at the
    // result before using the plan.
    EXPECT_FALSE(ShownPlan(wide, 1, 200, plan));
}

TEST(RoadChoices, SizeDialogOpensWithTheChoicesInUse) {
    const SizeFields none = SizeFieldsFor(PrepareOptions{});
    // A side of 0 is shown as an empty field, not as the digit 0, which the dialog would refuse
    // when reading it back.
    EXPECT_EQ(none.width, "");
    EXPECT_EQ(none.height, "");
    EXPECT_EQ(none.fit, 0);
    // The default options hold a window background that nobody asked for. The dialog shows white
    // instead, which is what takes effect as soon as a size is entered.
    EXPECT_EQ(none.background, "white");
    PrepareOptions o;
    o.size = SizeRequest{0, 64};
    o.fit = Fit::Stretch;
    // The last channel is below 0x10 to show that its leading zero is kept: without it the text
    // would have five digits, a form the dialog refuses.
    o.background = Background{false, 0x12, 0xAB, 0x0F};
    o.backgroundGiven = true;
    const SizeFields f = SizeFieldsFor(o);
    EXPECT_EQ(f.width, "");
    EXPECT_EQ(f.height, "64");
    EXPECT_STREQ(kFitNames[f.fit], "stretch");
    EXPECT_EQ(f.background, "#12AB0F");
    // The background still counts as given, so window is shown by name and not replaced by white.
    o.background = Background{};
    EXPECT_EQ(SizeFieldsFor(o).background, "window");
}

TEST(RoadChoices, SizeDialogReadsItsFieldsOrNamesTheOneToPutRight) {
    struct Case {
        SizeFields fields;
        bool ok;
        // The id of the control at fault. Two empty sides are blamed on the width, and an area
        // that is too large on the height.
        int field;                // when refused
        int32_t width, height;    // when taken
        bool window;              // when taken
        uint8_t red, green, blue; // when taken and not window
    };
    // Leading zeros are accepted, so "0300" is 300, but a space, a sign or a letter is refused.
    // The area limit is 2^27 = 134217728: 32767 x 4096 is 134213632 and passes, 32767 x 4097 is
    // 134246399 and fails, and 16384 x 8192 meets the limit exactly and passes.
    const Case cases[] = {
        {{"128", "64", 0, "white"}, true, 0, 128, 64, false, 255, 255, 255},
        {{"384", "", 1, "black"}, true, 0, 384, 0, false, 0, 0, 0},
        {{"", "0300", 2, "#a0B1c2"}, true, 0, 0, 300, false, 0xA0, 0xB1, 0xC2},
        {{"32767", "4096", 3, "window"}, true, 0, 32767, 4096, true, 0, 0, 0},
        {{"", "", 0, "white"}, false, IDC_SIZE_WIDTH, 0, 0, false, 0, 0, 0},
        {{"0", "64", 0, "white"}, false, IDC_SIZE_WIDTH, 0, 0, false, 0, 0, 0},
        {{"32768", "1", 0, "white"}, false, IDC_SIZE_WIDTH, 0, 0, false, 0, 0, 0},
        {{"12a", "1", 0, "white"}, false, IDC_SIZE_WIDTH, 0, 0, false, 0, 0, 0},
        {{"-5", "1", 0, "white"}, false, IDC_SIZE_WIDTH, 0, 0, false, 0, 0, 0},
        {{"64", " 8", 0, "white"}, false, IDC_SIZE_HEIGHT, 0, 0, false, 0, 0, 0},
        // 2^27 pixels is the largest picture; one row more is refused.
        {{"32767", "4097", 0, "white"}, false, IDC_SIZE_HEIGHT, 0, 0, false, 0, 0, 0},
        {{"16384", "8192", 0, "white"}, true, 0, 16384, 8192, false, 255, 255, 255},
        {{"8", "8", 0, "grey"}, false, IDC_SIZE_BACKGROUND, 0, 0, false, 0, 0, 0},
        {{"8", "8", 0, "#12345"}, false, IDC_SIZE_BACKGROUND, 0, 0, false, 0, 0, 0},
        {{"8", "8", 0, ""}, false, IDC_SIZE_BACKGROUND, 0, 0, false, 0, 0, 0},
        {{"8", "8", 4, "white"}, false, IDC_SIZE_FIT, 0, 0, false, 0, 0, 0},
        {{"8", "8", -1, "white"}, false, IDC_SIZE_FIT, 0, 0, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields.width + "|" + c.fields.height + "|" + c.fields.background);
        // The options start with values the cases do not ask for. The 7 x 7 size shows whether a
        // refusal wrote anything, and the rotation, which has no field in the dialog, must survive
        // in both outcomes.
        PrepareOptions o;
        o.rotation = Rotation::R180;
        o.size = SizeRequest{7, 7};
        std::string error;
        int field = 0;
        const bool ok = ReadSizeFields(c.fields, o, error, field);
        ASSERT_EQ(ok, c.ok);
        EXPECT_EQ(o.rotation, Rotation::R180);
        if (!ok) {
            EXPECT_EQ(field, c.field);
            EXPECT_FALSE(error.empty());
            // The message has to stay on one line.
            EXPECT_EQ(error.find('\n'), std::string::npos);
            EXPECT_EQ(o.size.width, 7); // nothing taken
            continue;
        }
        EXPECT_TRUE(error.empty());
        EXPECT_EQ(o.size.width, c.width);
        EXPECT_EQ(o.size.height, c.height);
        // The list index is the enum's own number, so the order of the names in the dialog must
        // follow the order of Fit. Indexes 4 and -1 are refused, which leaves 0 to 3.
        EXPECT_EQ(static_cast<int>(o.fit), c.fields.fit);
        EXPECT_TRUE(o.backgroundGiven);
        EXPECT_EQ(o.background.window, c.window);
        // With window the channels carry no meaning, so the row's zeros are not compared.
        if (!c.window) {
            EXPECT_EQ(o.background.red, c.red);
            EXPECT_EQ(o.background.green, c.green);
            EXPECT_EQ(o.background.blue, c.blue);
        }
        // The fields the dialog opens with next time read back to the same options.
        PrepareOptions again;
        // Reading starts from fresh options, so what matches afterwards can only have come through
        // the text. An entry of "0300" has to return as the number 300; its spelling need not
        // survive.
        ASSERT_TRUE(ReadSizeFields(SizeFieldsFor(o), again, error, field));
        EXPECT_EQ(again.size.width, o.size.width);
        EXPECT_EQ(again.size.height, o.size.height);
        EXPECT_EQ(again.fit, o.fit);
        EXPECT_EQ(BackgroundName(again.background), BackgroundName(o.background));
    }
}

TEST(RoadChoices, SizeDialogLayoutKeepsItsControlsApartAndInside) {
    std::set<int> ids;
    for (int i = 0; i < kSizeDialogControlCount; ++i) {
        const ControlSpec& a = kSizeDialogControls[i];
        SCOPED_TRACE(a.text);
        // Controls with id -1 may share it and are left out of the set. For the others, insert
        // reports false when the id is already there.
        if (a.id != -1) {
            EXPECT_TRUE(ids.insert(a.id).second);
        }
        EXPECT_GE(a.x, 0);
        EXPECT_GE(a.y, 0);
        EXPECT_LE(a.x + a.width, kSizeDialogWidth);
        // A drop-down list's height is that of its open list.
        const bool list = std::string(a.className) == "COMBOBOX";
        EXPECT_LE(a.y + (list ? 22 : a.height), kSizeDialogHeight);
        // Starting at i + 1 compares each pair once and never a control with itself.
        for (int j = i + 1; j < kSizeDialogControlCount; ++j) {
            const ControlSpec& b = kSizeDialogControls[j];
            const int ah = list ? 22 : a.height;
            const int bh = std::string(b.className) == "COMBOBOX" ? 22 : b.height;
            // Two rectangles are apart when one ends before the other begins in at least one
            // direction. Touching edges are allowed: a control at x 10 with width 20 may have a
            // neighbour at x 30.
            const bool apart =
                a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + ah <= b.y || b.y + bh <= a.y;
            EXPECT_TRUE(apart) << b.text;
        }
    }
    // The set has already shown that no id occurs twice; this shows that the ones the dialog
    // relies on are present at all.
    for (int id : {IDC_SIZE_WIDTH, IDC_SIZE_HEIGHT, IDC_SIZE_FIT, IDC_SIZE_BACKGROUND, 1, 2})
        EXPECT_EQ(ids.count(id), 1u) << id;
    // Each field follows the label that names it, so that the label's letter reaches it.
    for (int i = 0; i < kSizeDialogControlCount; ++i)
        if (kSizeDialogControls[i].id >= IDC_SIZE_WIDTH &&
            kSizeDialogControls[i].id <= IDC_SIZE_BACKGROUND) {
            // Guards the index i - 1 below: a field placed first in the table would have no label
            // before it.
            ASSERT_GT(i, 0);
            EXPECT_NE(std::string(kSizeDialogControls[i - 1].text).find('&'), std::string::npos);
        }
}

} // namespace
