#include "model/klDSM.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <set>

TEST(DSMxTest, LettersTrimmedAndUpperCasedDescriptionTrimmed)
{
    TklDSMx row;
    row.setTaskFld(" ab ");
    EXPECT_EQ(row.getTaskFld(), "AB");
    row.setTaskFld("\tx\r\n");
    EXPECT_EQ(row.getTaskFld(), "X");
    // Only a..z are folded.
    row.setTaskFld(QString::fromUtf8("\xc3\xa9z"));
    EXPECT_EQ(row.getTaskFld(), QString::fromUtf8("\xc3\xa9Z"));
    row.setTaskFldDesc("  Start of work  ");
    EXPECT_EQ(row.getTaskFldDesc(), "Start of work");
}

TEST(DSMTest, RowsHaveNamesAndCaptionsFromTheCatalogue)
{
    TklDSM map;
    EXPECT_EQ(map.Count(), 19);
    EXPECT_EQ(map.getItems(0)->Name(), "");
    EXPECT_EQ(map.getItems(1)->Name(), "Task ID");
    EXPECT_EQ(map.getItems(1)->Caption(), "Task\r\nID");
    EXPECT_EQ(map.getItems(2)->Caption(), "Task Name");
    EXPECT_EQ(map.getItems(11)->Name(), "Start Date");
    EXPECT_EQ(map.getItems(18)->Caption(), "Cost");
    EXPECT_EQ(map.getItems(19)->Name(), "% Complete");
    EXPECT_EQ(map.getItems(19)->Caption(), "%\r\nComplete");
    for (int i = 0; i <= 19; ++i)
        EXPECT_FALSE(map.getItems(i)->TaskFldRequired()) << i;

    // Reset empties the bindings but keeps the names.
    map.getItems(5)->setTaskFld("c");
    map.getItems(5)->setTaskFldRequired(true);
    map.Reset();
    EXPECT_EQ(map.getItems(5)->getTaskFld(), "");
    EXPECT_FALSE(map.getItems(5)->TaskFldRequired());
    EXPECT_EQ(map.getItems(5)->Name(), "Baseline Early Start Date");
}

TEST(DSMTest, BadIndexShowsTheBoxAndGivesThePlaceholder)
{
    kltest::ModalRecorder rec;
    TklDSM map;
    EXPECT_EQ(map.getItems(20), map.getItems(0));
    ASSERT_EQ(rec.plainBoxes.size(), 1u);
    EXPECT_TRUE(rec.plainBoxes[0].text.startsWith("DSM.getItems Index is invalid."));
    EXPECT_FALSE(map.Visible(-1));
    ASSERT_EQ(rec.plainBoxes.size(), 2u);
    EXPECT_TRUE(rec.plainBoxes[1].text.startsWith("DSM.Visible Index is invalid."));
}

namespace {
struct RequiredCase {
    const char* name;
    bool BL, EarlyBL, LateBL, ACT, TGT, EarlyTGT, LateTGT, MH, Cost;
    std::set<int> required;
};

std::set<int> RequiredRows(const TklDSM& map)
{
    std::set<int> rows;
    for (int i = 1; i <= map.Count(); ++i)
        if (map.getItems(i)->TaskFldRequired())
            rows.insert(i);
    return rows;
}
} // namespace

TEST(DSMTest, SetRequiredFollowsTheOptions)
{
    const RequiredCase cases[] = {
        {"nothing", false, false, false, false, false, false, false, false, false, {}},
        {"baseline late and cost", true, false, true, false, false, false, false, false, true, {3, 4, 7, 8, 10}},
        {"baseline early without baseline", false, true, false, false, false, false, false, false, false, {}},
        {"baseline everything", true, true, true, false, false, false, false, true, true, {3, 4, 5, 6, 7, 8, 9, 10}},
        {"target and man hours", false, false, false, false, true, false, false, true, false, {11, 12, 17}},
        {"actual", false, false, false, true, false, false, false, false, false, {11, 12, 19}},
        {"actual with cost", false, false, false, true, false, false, false, false, true, {11, 12, 18, 19}},
        {"target early and late", false, false, false, false, true, true, true, false, false, {11, 12, 13, 14, 15, 16}},
        {"target early without target", false, false, false, false, false, true, true, true, true, {}},
    };
    TklDSM map;
    // Start from every row required, to see that each call clears first.
    for (int i = 1; i <= 19; ++i)
        map.getItems(i)->setTaskFldRequired(true);
    for (const RequiredCase& c : cases) {
        map.SetRequired(c.BL, c.EarlyBL, c.LateBL, c.ACT, c.TGT, c.EarlyTGT, c.LateTGT, c.MH, c.Cost);
        EXPECT_EQ(RequiredRows(map), c.required) << c.name;
        // The form with the quantity kinds gives the same.
        map.SetRequired(c.BL, c.EarlyBL, c.LateBL, c.ACT, c.TGT, c.EarlyTGT, c.LateTGT, c.MH, true, c.Cost, true);
        EXPECT_EQ(RequiredRows(map), c.required) << c.name;
    }
}

TEST(DSMTest, VisibleRowsAreTaskIdNameAndTheRequiredOnes)
{
    TklDSM map;
    map.SetRequired(true, false, true, false, false, false, false, false, true);
    std::set<int> visible;
    for (int i = 0; i <= 19; ++i)
        if (map.Visible(i))
            visible.insert(i);
    EXPECT_EQ(visible, (std::set<int>{1, 2, 3, 4, 7, 8, 10}));
}
