/*
 * Exercises OptionList as a radio list with two ways in: SetCheckedIndex and SetOptionEnabled,
 * which write state and return whether it changed, and CanToggle, which only answers whether a
 * user may check an item. The difference matters because code may check a disabled option while a
 * user may not.
 */
#include "model/OptionList.h"

#include <gtest/gtest.h>

#include <array>

namespace vvgron {
namespace {

constexpr std::array<std::string_view, 3> kOptions{"150 mm", "210 mm", "275 mm"};

TEST(OptionList, CreatedWithOptionZeroCheckedAndAllEnabled) {
    const OptionList list(7, kOptions);
    EXPECT_EQ(list.Tag(), 7);
    EXPECT_EQ(list.OptionCount(), 3);
    EXPECT_EQ(list.CheckedIndex(), 0);
    // ItemIndex is separate from the checked option: it starts at -1 although option 0 is checked.
    EXPECT_EQ(list.ItemIndex(), -1);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(list.OptionEnabled(i));
}

// Writes of CheckedIndex report a change exactly when the checked option moved.
TEST(OptionList, CheckedIndexWrites) {
    struct Case {
        const char* name;
        int from;
        int write;
        bool disableFirst;  // disables the written option before the write
        int checkedAfter;
        bool changed;
    };
    // Writing -1 does not clear the list but checks option 0, so it is a change from option 2 and
    // none from option 0. A disabled option still accepts a write.
    const Case cases[] = {
        {"same option", 0, 0, false, 0, false},
        {"minus one checks option 0", 0, -1, false, 0, false},
        {"minus one from option 2", 2, -1, false, 0, true},
        {"another option", 0, 2, false, 2, true},
        {"a disabled option", 0, 1, true, 1, true},
    };
    for (const Case& c : cases) {
        OptionList list(7, kOptions);
        list.SetCheckedIndex(c.from);
        if (c.disableFirst)
            list.SetOptionEnabled(c.write, false);
        EXPECT_EQ(list.SetCheckedIndex(c.write), c.changed) << c.name;
        EXPECT_EQ(list.CheckedIndex(), c.checkedAfter) << c.name;
    }
}

TEST(OptionList, DisablingTheCheckedOptionKeepsItChecked) {
    OptionList list(7, kOptions);
    // Like the checked index, the enabled flag reports a change only when it really flips, so
    // repeating the call returns false.
    EXPECT_TRUE(list.SetOptionEnabled(0, false));
    EXPECT_FALSE(list.SetOptionEnabled(0, false)) << "already so";
    EXPECT_EQ(list.CheckedIndex(), 0);
    EXPECT_FALSE(list.OptionEnabled(0));
}

// The user's toggle: only an enabled, unchecked option can become checked; a radio list never
// unchecks and never toggles a disabled option.
TEST(OptionList, UserToggle) {
    struct Case {
        const char* name;
        int item;
        bool toggles;
    };
    // Option 1 is disabled for all rows below; item 5 lies past the last index, 2.
    const Case cases[] = {
        {"enabled, unchecked", 2, true},  {"the checked option", 0, false}, {"disabled", 1, false},
        {"outside every item", 5, false}, {"no item", -1, false},
    };
    for (const Case& c : cases) {
        OptionList list(7, kOptions);
        list.SetOptionEnabled(1, false);
        EXPECT_EQ(list.CanToggle(c.item), c.toggles) << c.name;
    }
}

TEST(OptionList, ListWithoutOptionsIgnoresWrites) {
    OptionList empty(0, std::span<const std::string_view>{});
    // With no options there is no option 0 to fall back on, so the write reports no change and the
    // index stays at -1.
    EXPECT_FALSE(empty.SetCheckedIndex(0));
    EXPECT_EQ(empty.CheckedIndex(), -1);
}

}  // namespace
}  // namespace vvgron
