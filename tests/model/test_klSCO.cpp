/*
 * Checks the options object TklSCO: what a new one holds, what its setters refuse, how quantity
 * kinds are named, and the summary texts built from its flags. A refused value leaves the old one
 * in place, so several tests rely on what the step before stored.
 */
#include "model/klSCO.h"

#include "app/klClock.h"

#include <QDate>
#include <cmath>
#include <gtest/gtest.h>

TEST(SCOTest, NewOptions)
{
    TklSCO o;
    EXPECT_FALSE(o.GenerateBL() || o.GenerateACT() || o.GenerateTGT() || o.GraphMH() || o.GraphCost());
    EXPECT_EQ(o.MHQty(), QtyTaskTotal);
    EXPECT_EQ(o.CostQty(), QtyTaskTotal);
    EXPECT_EQ(o.MHPPPD(), 8.0);
    // With the clock not fixed, only the absence of a fraction can be checked: a date without a
    // time.
    EXPECT_EQ(o.CutOffDate(), std::floor(o.CutOffDate()));
}

TEST(SCOTest, NewOptionsTakeTheCutOffDateFromTheClock)
{
    // Fixed before the options are built, since they take their date from the clock. 46095 counts
    // the days from 30 December 1899.
    const TklFixedDate Fixed(QDate(2026, 3, 14));
    TklSCO o;
    EXPECT_EQ(o.CutOffDate(), 46095.0);
    EXPECT_EQ(TklSCO::Today(), 46095.0);
}

TEST(SCOTest, QuantityKindAboveOneIsRefused)
{
    TklSCO o;
    // These setters return true on refusal: 1 is stored and gives false, while 2 gives true and
    // leaves the 1 in place.
    EXPECT_FALSE(o.setMHQty(1));
    EXPECT_TRUE(o.setMHQty(2));
    EXPECT_EQ(o.MHQty(), QtyExpendedToDate);
    EXPECT_FALSE(o.setCostQty(1));
    EXPECT_TRUE(o.setCostQty(-1));
    EXPECT_EQ(o.CostQty(), QtyExpendedToDate);
    o.ResetMHQty();
    o.ResetCostQty();
    EXPECT_EQ(o.MHQty(), QtyTaskTotal);
    EXPECT_EQ(o.CostQty(), QtyTaskTotal);
}

TEST(SCOTest, ManHoursPerPersonPerDayStaysWithinZeroToTwentyFour)
{
    TklSCO o;
    o.setMHPPPD(25);
    EXPECT_EQ(o.MHPPPD(), 8.0);
    o.setMHPPPD(0);
    EXPECT_EQ(o.MHPPPD(), 0.0);
    o.setMHPPPD(24);
    EXPECT_EQ(o.MHPPPD(), 24.0);
    o.setMHPPPD(-0.5);
    EXPECT_EQ(o.MHPPPD(), 24.0);
    // NaN is neither below 0 nor above 24, so a check for just those two cases would let it
    // through.
    o.setMHPPPD(std::nan(""));
    EXPECT_EQ(o.MHPPPD(), 24.0);
    o.setMHPPPD(7.5);
    EXPECT_EQ(o.MHPPPD(), 7.5);
}

TEST(SCOTest, QuantityNames)
{
    EXPECT_EQ(TklSCO::QtyToText(1), "ExpendedToDate");
    EXPECT_EQ(TklSCO::QtyToText(0), "TaskTotal");
    EXPECT_EQ(TklSCO::QtyToText(7), "TaskTotal");
    EXPECT_EQ(TklSCO::TextToQty("  expendedtodate "), 1);
    // Case and outer blanks are ignored but inner blanks are not, so the summary's spaced wording
    // reads as 0.
    EXPECT_EQ(TklSCO::TextToQty("Expended To Date"), 0);
    EXPECT_EQ(TklSCO::TextToQty("TaskTotal"), 0);
    EXPECT_EQ(TklSCO::TextToQty(""), 0);
}

TEST(SCOTest, DataOptionsSummary)
{
    struct Case {
        bool BL, EBL, LBL, ACT, TGT, ETGT, LTGT, PSC, PHG, TPD;
        const char* expected;
    };
    // Early and Late show only under their own main flag. Percentages and task progress need a
    // baseline or a target: the second case has all three on with only Actual, and shows just
    // that.
    const Case cases[] = {
        {true, true, true, true, true, true, true, true, true, true,
         "Baseline (Early, Late), Actual, Target (Early, Late), % S Curves, % Histograms (Baseline, Target), Task Progress"},
        {false, false, false, true, false, false, false, true, true, true, "Actual"},
        {true, false, true, false, true, true, false, false, false, false, "Baseline (Late), Target (Early)"},
        {false, false, false, false, false, false, false, false, false, false, ""},
        {false, true, true, false, false, true, true, true, true, true, ""},
        {true, true, true, true, true, true, false, true, false, false,
         "Baseline (Early, Late), Actual, Target (Early), % S Curves (Baseline, Target)"},
        {false, false, false, false, true, false, false, false, true, true, "Target, % Histograms (Target), Task Progress"},
        {true, false, false, false, false, false, false, false, false, true, "Baseline, Task Progress"},
    };
    for (const Case& c : cases) {
        TklSCO o;
        o.setGenerateBL(c.BL);
        o.setGenerateEarlyBL(c.EBL);
        o.setGenerateLateBL(c.LBL);
        o.setGenerateACT(c.ACT);
        o.setGenerateTGT(c.TGT);
        o.setGenerateEarlyTGT(c.ETGT);
        o.setGenerateLateTGT(c.LTGT);
        o.setGeneratePSC(c.PSC);
        o.setGeneratePHG(c.PHG);
        o.setGenerateTPD(c.TPD);
        EXPECT_EQ(o.getDataOptionsDesc(), c.expected);
    }
}

TEST(SCOTest, QuantityOptionsSummary)
{
    TklSCO o;
    EXPECT_EQ(o.getQtyOptionsDesc(), "");
    o.setGraphMH(true);
    EXPECT_EQ(o.getQtyOptionsDesc(), "Man Hours (Task Total)");
    o.setGraphCost(true);
    o.setCostQty(1);
    EXPECT_EQ(o.getQtyOptionsDesc(), "Man Hours (Task Total), Cost (Expended To Date)");
    o.setGraphMH(false);
    EXPECT_EQ(o.getQtyOptionsDesc(), "Cost (Expended To Date)");
}
