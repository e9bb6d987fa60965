#include "OptionList.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace vvgron {
namespace {

constexpr std::array<std::string_view, 3> kOptions{"150 mm", "210 mm", "275 mm"};

// A list that records its state-change reports as (index, CheckedIndex read in the handler).
struct RecordingList {
    RecordingList() : list(7, kOptions) {
        list.OnStateChange = [this](OptionList& sender, int index) {
            reports.push_back({index, sender.CheckedIndex()});
        };
    }
    OptionList list;
    std::vector<std::pair<int, int>> reports;
};

TEST(OptionList, CreatedWithOptionZeroCheckedAndAllEnabled) {
    RecordingList r;
    EXPECT_EQ(r.list.Tag(), 7);
    EXPECT_EQ(r.list.OptionCount(), 3);
    EXPECT_EQ(r.list.CheckedIndex(), 0);
    EXPECT_EQ(r.list.ItemIndex(), -1);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(r.list.OptionEnabled(i));
    EXPECT_TRUE(r.reports.empty());
}

// Writes of CheckedIndex: one report per change, after the change; none otherwise.
TEST(OptionList, CheckedIndexWrites) {
    struct Case {
        const char* name;
        int write;
        bool disableFirst;  // disables the written option before the write
        int checkedAfter;
        std::vector<std::pair<int, int>> reports;
    };
    const Case cases[] = {
        {"same option", 0, false, 0, {}},
        {"minus one checks option 0", -1, false, 0, {}},
        {"another option", 2, false, 2, {{2, 2}}},
        {"a disabled option", 1, true, 1, {{1, 1}}},
    };
    for (const Case& c : cases) {
        RecordingList r;
        if (c.disableFirst)
            r.list.SetOptionEnabled(c.write, false);
        r.list.SetCheckedIndex(c.write);
        EXPECT_EQ(r.list.CheckedIndex(), c.checkedAfter) << c.name;
        EXPECT_EQ(r.reports, c.reports) << c.name;
    }
    RecordingList fromTwo;
    fromTwo.list.SetCheckedIndex(2);
    fromTwo.list.SetCheckedIndex(-1);
    EXPECT_EQ(fromTwo.list.CheckedIndex(), 0) << "minus one from option 2";
    EXPECT_EQ(fromTwo.reports, (std::vector<std::pair<int, int>>{{2, 2}, {0, 0}}));
}

TEST(OptionList, DisablingTheCheckedOptionKeepsItChecked) {
    RecordingList r;
    r.list.SetOptionEnabled(0, false);
    EXPECT_EQ(r.list.CheckedIndex(), 0);
    EXPECT_FALSE(r.list.OptionEnabled(0));
    EXPECT_TRUE(r.reports.empty());
}

// The user's toggle: only an enabled, unchecked option becomes checked; a radio list never
// unchecks and never toggles a disabled option.
TEST(OptionList, UserToggle) {
    struct Case {
        const char* name;
        int item;
        bool changed;
        int checkedAfter;
    };
    const Case cases[] = {
        {"enabled, unchecked", 2, true, 2},
        {"the checked option", 0, false, 0},
        {"disabled", 1, false, 0},
        {"outside every item", 5, false, 0},
    };
    for (const Case& c : cases) {
        RecordingList r;
        r.list.SetOptionEnabled(1, false);
        EXPECT_EQ(r.list.Toggle(c.item), c.changed) << c.name;
        EXPECT_EQ(r.list.CheckedIndex(), c.checkedAfter) << c.name;
        EXPECT_EQ(r.reports.size(), c.changed ? 1u : 0u) << c.name;
    }
}

TEST(OptionList, ObserverSeesTheItemsThatChange) {
    RecordingList r;
    std::vector<int> changed;
    r.list.OnItemChange = [&](int item) { changed.push_back(item); };
    r.list.SetCheckedIndex(2);  // unchecks 0, checks 2
    r.list.SetOptionEnabled(1, false);
    r.list.SetOptionEnabled(1, false);  // already so: nothing
    r.list.SetItemIndex(1);             // current item moved
    EXPECT_EQ(changed, (std::vector<int>{0, 2, 1, -1}));
}

TEST(OptionList, ListWithoutOptionsIgnoresWrites) {
    OptionList empty(0, std::span<const std::string_view>{});
    int reports = 0;
    empty.OnStateChange = [&](OptionList&, int) { ++reports; };
    empty.SetCheckedIndex(0);
    empty.ReportCheckedOption();
    EXPECT_EQ(empty.CheckedIndex(), -1);
    EXPECT_EQ(reports, 0);
}

}  // namespace
}  // namespace vvgron
