/*
 * Drives the rendering choices through their commands and checks what follows from them: the new
 * state, the menu's check marks, the mono options and the status text. The first test passes one
 * ResultChoices through ApplyChoiceCommand step by step, each result being the next input. The
 * last two tests look at the static tables and hold the menu and the keyboard table to each other,
 * so that the key written in an item's text is the key that gives its command.
 */
#include "core/choices.h"

#include "core/controls.h"
#include "core/ids.h"
#include "core/road_choices.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// The commands that count as choices. The menu test starts its expected set from this list too, so
// a new choice command has to be entered here.
const int kCommands[] = {IDM_DITHER_NONE,     IDM_DITHER_FLOYD_STEINBERG,
                         IDM_DITHER_ATKINSON, IDM_DITHER_ORDERED,
                         IDM_INVERT,          IDM_AUTO_THRESHOLD};

// Compares field by field; a field added to ResultChoices takes part in the step checks only once
// it is added here.
bool Same(const ResultChoices& a, const ResultChoices& b) {
    return a.mode == b.mode && a.invert == b.invert && a.automatic == b.automatic;
}

TEST(Choices, CommandsChangeOneChoiceEach) {
    struct Step {
        int command;
        ResultChoices after;
    };
    using M = DitherMode;
    // The steps build on one another, so their order matters. A mode command replaces the mode and
    // leaves the two switches alone, while invert and automatic threshold toggle: the second
    // IDM_INVERT turns inversion off again.
    const Step steps[] = {
        {IDM_DITHER_ATKINSON, {M::Atkinson, false, false}},
        {IDM_INVERT, {M::Atkinson, true, false}},
        {IDM_DITHER_ORDERED, {M::Ordered, true, false}},
        {IDM_AUTO_THRESHOLD, {M::Ordered, true, true}},
        {IDM_DITHER_FLOYD_STEINBERG, {M::FloydSteinberg, true, true}},
        {IDM_DITHER_FLOYD_STEINBERG, {M::FloydSteinberg, true, true}}, // a mode stays chosen
        {IDM_INVERT, {M::FloydSteinberg, false, true}},
        {IDM_AUTO_THRESHOLD, {M::FloydSteinberg, false, false}},
        {IDC_SAVE, {M::FloydSteinberg, false, false}}, // not a choice
        {IDM_DITHER_NONE, {M::None, false, false}},
    };
    ResultChoices c;
    EXPECT_TRUE(RendersPlain(c));
    for (const Step& s : steps) {
        c = ApplyChoiceCommand(c, s.command);
        EXPECT_TRUE(Same(c, s.after)) << s.command;
        // Exactly the chosen mode and the choices that are on show checked.
        EXPECT_EQ(ChoiceChecked(c, IDM_DITHER_NONE), c.mode == M::None);
        EXPECT_EQ(ChoiceChecked(c, IDM_DITHER_FLOYD_STEINBERG), c.mode == M::FloydSteinberg);
        EXPECT_EQ(ChoiceChecked(c, IDM_DITHER_ATKINSON), c.mode == M::Atkinson);
        EXPECT_EQ(ChoiceChecked(c, IDM_DITHER_ORDERED), c.mode == M::Ordered);
        EXPECT_EQ(ChoiceChecked(c, IDM_INVERT), c.invert);
        EXPECT_EQ(ChoiceChecked(c, IDM_AUTO_THRESHOLD), c.automatic);
        // The automatic threshold alone renders by the plain rule.
        EXPECT_EQ(RendersPlain(c), c.mode == M::None && !c.invert);
        // 77 comes through unchanged even in the steps where the automatic threshold is on: the
        // caller supplies the number, and this conversion does not work it out.
        const MonoOptions o = MonoOptionsFor(c, 77);
        EXPECT_EQ(o.mode, c.mode);
        EXPECT_EQ(o.invert, c.invert);
        EXPECT_EQ(o.threshold, 77);
    }
    for (int id : {IDC_SAVE, IDC_COPY, IDC_THRESHOLD_LABEL, 0}) EXPECT_FALSE(IsChoiceCommand(id));
    for (int id : kCommands) EXPECT_TRUE(IsChoiceCommand(id));
}

// The text speaks of the command just given, not of the whole state: Atkinson with inversion on
// reports the dithering alone. With a threshold of -1 the automatic text says "on" in place of a
// number, while 1 is shown as it is. A command that is no choice gives an empty text.
TEST(Choices, StatusTexts) {
    struct Case {
        ResultChoices choices;
        int command, threshold;
        const char* text;
    };
    using M = DitherMode;
    const Case cases[] = {
        {{M::None, false, false}, IDM_DITHER_NONE, 128, " Dithering: None"},
        {{M::FloydSteinberg, false, false},
         IDM_DITHER_FLOYD_STEINBERG,
         128,
         " Dithering: Floyd-Steinberg"},
        {{M::Atkinson, true, false}, IDM_DITHER_ATKINSON, 128, " Dithering: Atkinson"},
        {{M::Ordered, false, false}, IDM_DITHER_ORDERED, -1, " Dithering: Ordered"},
        {{M::None, true, false}, IDM_INVERT, 128, " Inverted"},
        {{M::None, false, false}, IDM_INVERT, 128, " Not inverted"},
        {{M::None, false, true}, IDM_AUTO_THRESHOLD, 117, " Automatic threshold: 117"},
        {{M::None, false, true}, IDM_AUTO_THRESHOLD, 1, " Automatic threshold: 1"},
        {{M::None, false, true}, IDM_AUTO_THRESHOLD, -1, " Automatic threshold: on"},
        {{M::None, false, false}, IDM_AUTO_THRESHOLD, 117, " Automatic threshold: off"},
        {{M::None, false, false}, IDC_SAVE, 117, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChoiceStatusText(c.choices, c.command, c.threshold), c.text) << c.text;
}

// The key an item's text names after its tab ("Ctrl+1", "Ctrl+I"), as a keyboard-table entry.
bool KeyOfText(const std::string& text, uint16_t& key) {
    const size_t tab = text.find('\t');
    // Exactly one character may follow "Ctrl+", so the text ends 1 + 5 + 1 = 7 characters from the
    // tab's position. Anything else returns false and leaves key as it was.
    if (tab == std::string::npos || text.compare(tab + 1, 5, "Ctrl+") != 0 ||
        text.size() != tab + 7)
        return false;
    // For digits and capital letters the virtual-key code equals the character code, so the
    // character can be compared with the table directly.
    key = static_cast<uint16_t>(text.back());
    return true;
}

TEST(Choices, MenuOffersEveryChoiceWithTheKeyThatGivesIt) {
    std::set<int> offered;
    int depth = 0;
    for (const MenuItemSpec& item : kChoiceMenu) {
        SCOPED_TRACE(item.text);
        // The depth changes before the entry is checked, so items between Submenu and SubmenuEnd
        // see 1. The bounds below rule out nested submenus and an end without a start; the check
        // after the loop finds a submenu left open.
        if (item.kind == MenuEntry::Submenu) ++depth;
        if (item.kind == MenuEntry::SubmenuEnd) --depth;
        ASSERT_GE(depth, 0);
        ASSERT_LE(depth, 1);
        if (item.kind != MenuEntry::Item) {
            EXPECT_EQ(item.command, 0);
            continue;
        }
        EXPECT_TRUE(offered.insert(item.command).second) << "offered twice";
        EXPECT_NE(std::string(item.text).find('&'), std::string::npos) << "no mnemonic";
        if (IsPrepareCommand(item.command)) {
            // The preparation's items live in its two submenus; of them only the quarter
            // turn has a key.
            EXPECT_FALSE(IsChoiceCommand(item.command));
            EXPECT_EQ(depth, 1);
            uint16_t key = 0;
            // KeyOfText must fail for the other preparation items, so a key written into one of
            // their texts fails here.
            EXPECT_EQ(KeyOfText(item.text, key), item.command == IDM_ROTATE_CLOCKWISE);
            if (item.command == IDM_ROTATE_CLOCKWISE) {
                EXPECT_EQ(key, 'R');
            }
            continue;
        }
        // Every other item is a choice, but the one that opens the tone dialog.
        EXPECT_EQ(IsChoiceCommand(item.command), item.command != IDM_TONE);
        // The dithering modes are the submenu's; the other choices are on the top level.
        const bool mode = item.command >= IDM_DITHER_NONE && item.command <= IDM_DITHER_ORDERED;
        // The modes are recognised by an ID range, so no other menu command may be numbered
        // between IDM_DITHER_NONE and IDM_DITHER_ORDERED.
        EXPECT_EQ(depth, mode ? 1 : 0);
        uint16_t key = 0;
        ASSERT_TRUE(KeyOfText(item.text, key));
        // One keyboard entry exactly must carry the command: with none the key shown in the menu
        // would do nothing, with two the command would have a key the menu does not show.
        int found = 0;
        for (const AcceleratorSpec& a : kMainAccelerators)
            if (a.command == item.command) {
                ++found;
                EXPECT_EQ(a.key, key);
                EXPECT_EQ(a.flags, 0x0B); // FVIRTKEY | FNOINVERT | FCONTROL
            }
        EXPECT_EQ(found, 1);
    }
    EXPECT_EQ(depth, 0);
    std::set<int> expected(std::begin(kCommands), std::end(kCommands));
    expected.insert(IDM_TONE);
    // Sizes, turns and flips are added as runs of consecutive IDs, so a number inside either run
    // needs its own menu item.
    for (int c = IDM_SIZE_OWN; c <= IDM_SIZE_OTHER; ++c) expected.insert(c);
    for (int c = IDM_ROTATE_CLOCKWISE; c <= IDM_FLIP_BOTH; ++c) expected.insert(c);
    EXPECT_EQ(offered, expected);
}

TEST(Choices, KeyboardTableKeepsItsKeysAndAddsNoClash) {
    // Ctrl+O, V, S and C stay as they were, in front.
    const uint16_t first[] = {'O', 'V', 'S', 'C'};
    const int commands[] = {IDC_LOAD, IDC_PASTE, IDC_SAVE, IDC_COPY};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(kMainAccelerators[i].key, first[i]);
        EXPECT_EQ(kMainAccelerators[i].command, commands[i]);
        EXPECT_EQ(kMainAccelerators[i].flags, 0x0B);
    }
    // The flags are part of a key's identity: the same letter with other modifiers is no clash.
    std::set<std::pair<int, int>> keys;
    for (const AcceleratorSpec& a : kMainAccelerators)
        EXPECT_TRUE(keys.insert({a.flags, a.key}).second) << "key " << a.key << " twice";
}

} // namespace
