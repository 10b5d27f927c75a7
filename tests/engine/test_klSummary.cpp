// The report values of a run: the Project, Task, Baseline and Target Summary
// field items with their states, the project status words and the Chart
// Data head, on runs made by hand.
#include "tests/engine/test_Series_Support.h"

#include "engine/RF_PS_Consts.h"
#include "model/klDSM.h"
#include "model/klPD.h"
#include "tests/support/RunReports.h"

using namespace klengtest;

namespace {

// The tests here follow one pattern: HandRun gives an empty run, the test writes the summaries,
// statistics or growth figures itself, calls a Populate method and reads items back by number.
// Nothing is computed from tasks on that path, so an expected value depends just on the numbers
// written in the test. The first and last tests are the exceptions and go through real tasks.
class SummaryTest : public SeriesTest {
protected:
    // A run of no tasks with the options given and every summary and
    // statistics record zero.
    TklRunSnapshot& HandRun()
    {
        process->InitRun(1);
        process->TaskTable().Size(0);
        process->SeriesState().Size(0);
        TklRunSnapshot& r = process->RunState();
        // Both quantities are on by default so that man hour and cost items are not marked rfvsNA.
        // A test that wants one off has to clear it after calling HandRun, since this line would
        // overwrite an earlier setting.
        r.GraphMH = r.GraphCost = true;
        return r;
    }
    TklSeriesState& St() { return process->SeriesState(); }
    // Items are numbered from 1. The list is fetched anew on each call, so no pointer is kept from
    // one run to the next.
    TklRF* PS(int i) { return kltest::RunRFs_PS(*process)->getItems(i); }
    static TRFValueState State(TklRFs* L, int i) { return L->getItems(i)->ValueState(); }
    void PopulatePS()
    {
        // Values are filled in first and formatted second. Tests that read the states of the
        // Project Summary need both steps; those that compare just numbers or words call the
        // populate method alone.
        process->PopulatePSData();
        process->FormatPSData();
    }
};

// One expected state of one item. A case lists only the items that tell something about it, so an
// item missing from the list is simply not checked.
struct StateCase {
    int item;
    TRFValueState state;
};

} // namespace

// One unreadable date in either Baseline field is enough to move a task from the valid to the
// invalid count. Tasks 3 and 7 each lose a different field, which leaves 8 of 10 valid (80
// percent) and 2 of 10 invalid (20 percent).
TEST_F(SummaryTest, TaskCountsAndTheirShares)
{
    Options({&TklSCO::setGenerateBL});
    std::vector<TaskIn> tasks(10, TaskIn{"2020-03-01", "2020-03-05", 8, 0});
    tasks[3].Fields = {{DSMRow::BLStart, "x"}};
    tasks[7].Fields = {{DSMRow::BLFinish, "not a date"}};
    Run(tasks);
    PopulatePS();
    EXPECT_EQ(PS(16)->IntValue(), 8);   // B13
    EXPECT_EQ(PS(17)->FloatValue(), 80.0); // C13
    EXPECT_EQ(PS(22)->IntValue(), 2);   // B14
    EXPECT_EQ(PS(23)->FloatValue(), 20.0); // C14
    // A count that no task falls into gives 0 and a share of 0 percent.
    EXPECT_EQ(PS(28)->IntValue(), 0);
    EXPECT_EQ(PS(29)->FloatValue(), 0.0);
    for (int i : {16, 17, 22, 23})
        EXPECT_EQ(PS(i)->ValueState(), rfvsValue) << i;
    // The total takes in the invalid tasks too: 8 + 2 = 10.
    EXPECT_EQ(PS(12)->IntValue(), 10);
    EXPECT_EQ(PS(7)->StrValue(), QStringLiteral("Engine test"));
    EXPECT_EQ(kltest::RunRHs_PS(*process)->getItems(1)->Caption(), QStringLiteral("Kelo TOV Vyn: Tovmaker"));
}

// Each percentage has its own base, and a base of zero has to give 0 instead of a division by
// zero. The Baseline is left empty to provide the zero bases, while Actual and Target get round
// numbers whose shares can be checked in the head.
TEST_F(SummaryTest, PercentagesAreGuardedByTheirBases)
{
    TklRunSnapshot& r = HandRun();
    r.GenerateBL = r.GenerateACT = r.GenerateTGT = true;
    // Baseline: no tasks at all, no duration, no quantities.
    St().Summary[srBL] = {0, 0, 0, 0, 0, 0, 0, 0};
    // Actual: 4 of 5 valid over 10 days, 3 to the cut-off.
    St().Summary[srACT] = {4, 1, 1, 0, 0, 10, 3, 7};
    // The three status counts add up to the 5 tasks of the Actual summary (4 valid and 1 invalid),
    // so their shares are 20, 40 and 40 percent in items 37, 43 and 49.
    St().StatusCounts[srACT] = {1, 2, 2};
    // The man hour shares are taken from the total of 200: 50 gives 25 percent, 150 gives 75, 40
    // gives 20 and 20 gives 10. Item 115 has another base, 5 of 25, which is 20 percent. The cost
    // shares come from 1000 in the same way, such as 250 for 25 percent.
    St().Stats[srACT] = {200, 50, 150, 40, 20, 25, 5, 1000, 250, 750, 100, 100};
    St().Summary[srTGT].ValidCount = 8;
    // The Target totals are the base of items 151 and 157: 50 of 400 man hours and 250 of 2000
    // cost both make 12.5 percent. The matching items against the Baseline, 150 and 156, have a
    // zero total and give 0.
    St().Stats[srTGT].MH_Total = 400;
    St().Stats[srTGT].Cost_Total = 2000;
    TklProjectGrowth& g = process->GrowthState();
    // The base for this count is the 8 valid Target tasks, not the 4 valid Actual ones, so item
    // 176 is 3 / 8 = 37.5 percent.
    g.TasksStartingLate = 3;
    g.GrowthDuration = 4;
    process->PopulatePSData();

    // Items 65, 83 and 119 expect 100 although the Baseline totals behind them are zero: a total
    // counts as the whole of itself without a division. The parts below them, such as 71 and 89,
    // fall back to 0.
    const struct {
        int item;
        double pct;
    } cases[] = {
        {17, 0.0}, {23, 0.0}, {35, 0.0},   // Baseline shares of no tasks
        {65, 100.0}, {71, 0.0}, {83, 100.0}, {89, 0.0}, {113, 0.0}, {119, 100.0}, {125, 0.0},
        {19, 80.0}, {25, 20.0}, {31, 20.0}, {37, 20.0}, {43, 40.0}, {49, 40.0}, // Actual counts of 5 tasks
        {67, 100.0}, {73, 30.0}, {79, 70.0},                                  // days of 10
        {85, 100.0}, {91, 25.0}, {97, 75.0}, {103, 20.0}, {109, 10.0}, {115, 20.0}, // man hours, man power
        {121, 100.0}, {127, 25.0}, {133, 75.0}, {139, 10.0}, {145, 10.0},          // cost
        {148, 0.0}, {149, 0.0}, {150, 0.0}, {151, 12.5}, {156, 0.0}, {157, 12.5},  // progress
        {161, 0.0}, {167, 0.0}, {170, 0.0}, {173, 0.0},                            // against the Baseline
        {176, 37.5},                                                               // 3 of 8 tasks
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(PS(c.item)->FloatValue(), c.pct) << c.item;
    // The growth in days is still reported when its percentage is not: item 166 keeps the 4 days
    // while item 167 gives 0, because the Baseline duration is zero.
    EXPECT_EQ(PS(166)->IntValue(), 4);
    EXPECT_EQ(PS(175)->IntValue(), 3);
}

// The cases pin down an order of checks. A series that is not generated gives rfvsNA whatever its
// count; a generated series without valid tasks gives rfvsNoData; only then does a quantity that
// is not graphed give rfvsNA. In the second case man hours are off, yet item 82 of the empty
// Baseline is rfvsNoData, while item 84 of Actual, which has 3 valid tasks, is rfvsNA.
TEST_F(SummaryTest, ProjectSummaryStatesFollowTheOptionsAndTheData)
{
    const struct {
        const char* name;
        bool bl, act, tgt, mh, cost;
        // Valid task counts of the three series. The valid count items themselves, such as 16 and
        // 18, stay rfvsValue at zero, because no valid tasks is a result worth showing. The growth
        // items from 160 on need a Baseline with valid tasks and at least one of Actual and Target
        // with them.
        int vBL, vACT, vTGT;
        std::vector<StateCase> states;
    } cases[] = {
        {"only Baseline", true, false, false, true, true, 5, 0, 0,
         {{16, rfvsValue}, {18, rfvsNA}, {20, rfvsNA}, {54, rfvsNA}, {55, rfvsValue}, {148, rfvsValue},
          {154, rfvsValue}, {149, rfvsNA}, {150, rfvsNA}, {152, rfvsNA}, {153, rfvsNA}, {160, rfvsNA}, {184, rfvsNA}}},
        {"Baseline without valid tasks, man hours off", true, true, false, false, true, 0, 3, 0,
         {{16, rfvsValue}, {17, rfvsValue}, {34, rfvsNoData}, {52, rfvsNoData}, {53, rfvsValue}, {82, rfvsNoData},
          {84, rfvsNA}, {118, rfvsNoData}, {120, rfvsValue}, {148, rfvsNoData}, {151, rfvsNA}, {160, rfvsNoData},
          {169, rfvsNoData}, {184, rfvsNoData}}},
        {"Actual without valid tasks", true, true, false, true, true, 4, 0, 0,
         {{18, rfvsValue}, {36, rfvsNoData}, {148, rfvsValue}, {149, rfvsNA}, {150, rfvsNoData}, {160, rfvsNoData},
          {175, rfvsNoData}}},
        {"Actual without valid tasks beside a Target with them", true, true, true, true, true, 4, 0, 3,
         {{36, rfvsNoData}, {150, rfvsNoData}, {152, rfvsValue}, {160, rfvsValue}, {184, rfvsValue}}},
        {"Target without valid tasks beside Actual with them", true, true, true, true, true, 4, 2, 0,
         {{38, rfvsNoData}, {152, rfvsNoData}, {160, rfvsValue}}},
        {"no Baseline", false, true, true, true, true, 0, 2, 3,
         {{16, rfvsNA}, {52, rfvsNA}, {53, rfvsValue}, {64, rfvsNA}, {148, rfvsNA}, {151, rfvsValue}, {160, rfvsNA}}},
        {"cost not graphed", true, true, false, true, false, 2, 2, 0,
         {{118, rfvsNA}, {147, rfvsNA}, {154, rfvsNA}, {171, rfvsValue}, {172, rfvsNA}, {174, rfvsNA},
          {175, rfvsValue}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TklRunSnapshot& r = HandRun();
        r.GenerateBL = c.bl;
        r.GenerateACT = c.act;
        r.GenerateTGT = c.tgt;
        // These two must come after HandRun, which turns both on.
        r.GraphMH = c.mh;
        r.GraphCost = c.cost;
        St().Summary[srBL].ValidCount = c.vBL;
        St().Summary[srACT].ValidCount = c.vACT;
        St().Summary[srTGT].ValidCount = c.vTGT;
        PopulatePS();
        for (const StateCase& s : c.states)
            EXPECT_EQ(State(kltest::RunRFs_PS(*process), s.item), s.state) << "item " << s.item;
        // The head and the text items beside the dates are never marked.
        for (int i : {1, 12, 15, 57, 63})
            EXPECT_EQ(State(kltest::RunRFs_PS(*process), i), rfvsValue) << "item " << i;
    }
}

// Two comparisons make up each word pair. The date against the cut-off date picks the tense, where
// a date equal to the cut-off counts as past, and the date against the Baseline picks Early, On
// Time or Late.
TEST_F(SummaryTest, ProjectStatusWords)
{
    const double c0 = Day("2020-03-10");
    const struct {
        const char* name;
        bool act;
        double s, f; // comparison dates, as days from the cut-off date
        const char* start;
        const char* finish;
    } cases[] = {
        {"early, still to come", true, 1, 12, "Will Start Early", "Will Finish Early"},
        {"early, past", true, -5, -1, "Started Early", "Finished Early"},
        {"on time, to come", true, 2, 13, "Will Start On Time", "Will Finish On Time"},
        {"late, to come", true, 3, 14, "Will Start Late", "Will Finish Late"},
        {"early, on the cut-off date", true, 0, 0, "Started Early", "Finished Early"},
        {"Target without Actual", false, 4, 20, "Will Start Late", "Will Finish Late"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TklRunSnapshot& r = HandRun();
        r.GenerateBL = r.GenerateTGT = true;
        r.GenerateACT = c.act;
        r.CutOffDate = c0;
        // The Baseline starts 2 days and finishes 13 days after the cut-off, 12 days with both
        // ends counted. In the first case a start at 1 lies after the cut-off but before 2, hence
        // "Will Start Early"; a finish at 12 lies before 13, hence "Will Finish Early".
        St().Summary[srBL] = {1, 0, 0, c0 + 2, c0 + 13, 12};
        // Actual decides the words when it is generated, and Target stands in for it otherwise.
        // The dates 100 days either side written to Target below would give "Started Early" and
        // "Will Finish Late", so using the wrong series shows up in the cases with other words.
        St().Summary[c.act ? srACT : srTGT] = {1, 0, 0, c0 + c.s, c0 + c.f, 1};
        // With Actual on, Target's dates never decide the words.
        if (c.act)
            St().Summary[srTGT] = {1, 0, 0, c0 - 100, c0 + 100, 201};
        process->PopulatePSStatus();
        EXPECT_EQ(PS(162)->StrValue(), QString::fromLatin1(c.start));
        EXPECT_EQ(PS(165)->StrValue(), QString::fromLatin1(c.finish));
    }
    // Dates on or before the cut-off date against a Baseline before it.
    const struct {
        // Offsets in days from the cut-off for the Baseline start and finish and then the Actual
        // ones. In the second row the finish at 0 is on the cut-off, so it is past, and 3 days
        // after the Baseline finish at -3, so it is late: "Finished Late". The duration of 1 in
        // both records does not fit these dates and has no part in the words.
        double bs, bf, s, f;
        const char* start;
        const char* finish;
    } past[] = {
        {0, 1, 0, 3, "Started On Time", "Will Finish Late"},
        {-5, -3, -2, 0, "Started Late", "Finished Late"},
        {-5, 0, -5, 0, "Started On Time", "Finished On Time"},
    };
    for (const auto& c : past) {
        SCOPED_TRACE(c.start);
        TklRunSnapshot& r = HandRun();
        r.GenerateBL = r.GenerateACT = true;
        r.CutOffDate = c0;
        St().Summary[srBL] = {1, 0, 0, c0 + c.bs, c0 + c.bf, 1};
        St().Summary[srACT] = {1, 0, 0, c0 + c.s, c0 + c.f, 1};
        process->PopulatePSStatus();
        EXPECT_EQ(PS(162)->StrValue(), QString::fromLatin1(c.start));
        EXPECT_EQ(PS(165)->StrValue(), QString::fromLatin1(c.finish));
    }

    // The sign of a growth figure alone picks its word: below zero, zero or above zero. With a
    // quantity not graphed its word is empty, but the number is still stored in the item, as the
    // last row checks with 2.5 and 7.
    const struct {
        const char* name;
        bool mh, cost;
        int duration;
        double gmh, gcost;
        const char* durationWord;
        const char* mhWord;
        const char* costWord;
    } signs[] = {
        {"less", true, true, -2, -0.5, -10, "Decreased", "Under Budget", "Under Budget"},
        {"same", true, true, 0, 0, 0, "No Change", "On Budget", "On Budget"},
        {"more", true, true, 3, 2.5, 7, "Increased", "Over Budget", "Over Budget"},
        {"quantities not graphed", false, false, 3, 2.5, 7, "Increased", "", ""},
    };
    for (const auto& c : signs) {
        SCOPED_TRACE(c.name);
        TklRunSnapshot& run = HandRun();
        run.GenerateBL = run.GenerateACT = true;
        run.GraphMH = c.mh;
        run.GraphCost = c.cost;
        TklProjectGrowth& g = process->GrowthState();
        // The whole record is replaced so that no figure from the case before can reach this one.
        g = TklProjectGrowth();
        g.GrowthDuration = c.duration;
        g.GrowthMH = c.gmh;
        g.GrowthCost = c.gcost;
        process->PopulatePSStatus();
        EXPECT_EQ(PS(168)->StrValue(), QString::fromLatin1(c.durationWord));
        // Item 168 holds the word and the number side by side, and its number has to agree with
        // item 166. PopulatePSStatus sets both without a call to PopulatePSData.
        EXPECT_EQ(PS(168)->IntValue(), c.duration);
        EXPECT_EQ(PS(166)->IntValue(), c.duration);
        EXPECT_EQ(PS(171)->StrValue(), QString::fromLatin1(c.mhWord));
        EXPECT_EQ(PS(171)->FloatValue(), c.gmh);
        EXPECT_EQ(PS(174)->StrValue(), QString::fromLatin1(c.costWord));
        EXPECT_EQ(PS(172)->FloatValue(), c.gcost);
    }
    // Without growth the words stay empty.
    TklRunSnapshot& alone = HandRun();
    // A Baseline with neither Actual nor Target has nothing to be compared with.
    alone.GenerateBL = true;
    process->PopulatePSStatus();
    for (int i : {162, 165, 168, 171, 174})
        EXPECT_EQ(PS(i)->StrValue(), QString()) << i;
}

// The two reports share one layout, so one table serves both. Counts and status items come in the
// order early, main, late (16, 18, 20). The progress items come in pairs per variant, the first
// against a Baseline total and the second against the Target total: 148 and 149 early, 150 and 151
// main, 152 and 153 late, with cost repeating this from 154.
TEST_F(SummaryTest, BaselineAndTargetSummaryStates)
{
    const struct {
        const char* name;
        // Chooses the report under test. The fields early, main and late then mean the variants of
        // that report's own series, and other means the main series of the opposite one, which
        // serves as the second progress base.
        bool baselineSummary;
        bool early, main, late, other;
        int vEarly, vMain, vLate, vOther;
        std::vector<StateCase> states;
    } cases[] = {
        {"Baseline without its variants", true, false, true, false, true, 0, 3, 0, 2,
         {{16, rfvsNA}, {17, rfvsNA}, {18, rfvsValue}, {20, rfvsNA}, {52, rfvsNA}, {53, rfvsValue}, {148, rfvsNA},
          {149, rfvsNA}, {150, rfvsValue}, {151, rfvsValue}, {152, rfvsNA}, {159, rfvsNA}}},
        // A variant stored on under a series that is off is off too.
        {"Baseline not generated, its early variant stored on", true, true, false, false, true, 0, 0, 0, 2,
         {{16, rfvsNA}, {17, rfvsNA}, {34, rfvsNA}, {18, rfvsNA}, {20, rfvsNA}, {148, rfvsNA}, {150, rfvsNA},
          {152, rfvsNA}}},
        {"Target not generated, its late variant stored on", false, false, false, true, true, 0, 0, 0, 2,
         {{20, rfvsNA}, {21, rfvsNA}, {38, rfvsNA}, {16, rfvsNA}, {152, rfvsNA}, {153, rfvsNA}, {158, rfvsNA}}},
        {"Target not generated", true, true, true, true, false, 2, 3, 4, 0,
         {{16, rfvsValue}, {148, rfvsValue}, {149, rfvsNA}, {151, rfvsNA}, {153, rfvsNA}, {150, rfvsValue}}},
        {"Target without valid tasks", true, true, true, true, true, 2, 3, 4, 0,
         {{149, rfvsNoData}, {150, rfvsValue}, {157, rfvsNoData}}},
        {"Target Summary with a Baseline without valid tasks", false, true, true, true, true, 2, 3, 4, 0,
         {{148, rfvsNoData}, {150, rfvsNoData}, {151, rfvsValue}, {149, rfvsValue}, {158, rfvsNoData}}},
        {"Target Summary without Baseline", false, false, true, true, false, 0, 3, 4, 0,
         {{16, rfvsNA}, {148, rfvsNA}, {149, rfvsNA}, {150, rfvsNA}, {151, rfvsValue}, {153, rfvsValue}}},
        {"Target Summary, late variant without valid tasks", false, true, true, true, true, 1, 3, 0, 2,
         {{20, rfvsValue}, {38, rfvsNoData}, {152, rfvsNoData}, {153, rfvsNoData}, {42, rfvsValue}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The options as the definition stores them, taken by the snapshot.
        TklSCO& o = *td->SCO();
        // Clears the options of the previous case before the four setters run. HandRun has to
        // follow the setters, since it starts the run that takes the options over; unlike the
        // other tests by hand, this one does not set the flags on the snapshot.
        Options({});
        if (c.baselineSummary) {
            o.setGenerateEarlyBL(c.early);
            o.setGenerateBL(c.main);
            o.setGenerateLateBL(c.late);
            o.setGenerateTGT(c.other);
        } else {
            o.setGenerateEarlyTGT(c.early);
            o.setGenerateTGT(c.main);
            o.setGenerateLateTGT(c.late);
            o.setGenerateBL(c.other);
        }
        HandRun();
        // Kept in the order early, main, late to match the counts of the case written below.
        const std::array<TklSeries, 3> series = c.baselineSummary
                                                    ? std::array<TklSeries, 3>{srEarlyBL, srBL, srLateBL}
                                                    : std::array<TklSeries, 3>{srEarlyTGT, srTGT, srLateTGT};
        St().Summary[series[0]].ValidCount = c.vEarly;
        St().Summary[series[1]].ValidCount = c.vMain;
        St().Summary[series[2]].ValidCount = c.vLate;
        St().Summary[c.baselineSummary ? srTGT : srBL].ValidCount = c.vOther;
        TklRFs* l = c.baselineSummary ? kltest::RunRFs_BLS(*process) : kltest::RunRFs_TGTS(*process);
        if (c.baselineSummary) {
            process->PopulateBLSData();
            process->FormatBLSData();
        } else {
            process->PopulateTGTSData();
            process->FormatTGTSData();
        }
        for (const StateCase& s : c.states)
            EXPECT_EQ(State(l, s.item), s.state) << "item " << s.item;
        // The first 15 items are the head of the report and keep a plain value whichever series
        // are off or empty.
        for (int i = 1; i <= 15; ++i)
            EXPECT_EQ(State(l, i), rfvsValue) << "item " << i;
    }
}

TEST_F(SummaryTest, BaselineAndTargetSummaryProgressBases)
{
    TklRunSnapshot& r = HandRun();
    r.GenerateBL = r.GenerateEarlyBL = r.GenerateLateBL = true;
    r.GenerateTGT = r.GenerateEarlyTGT = r.GenerateLateTGT = true;
    // Each series gets 2 valid tasks and 4 days, 1 of them to date and 3 remaining, so that no
    // item drops out for lack of tasks and just the totals below decide the percentages.
    for (TklSeries s : AllSeries)
        St().Summary[s] = {2, 0, 0, 0, 0, 4, 1, 3};
    // Cost is ten times the man hours in both total and to date, so each cost percentage equals
    // its man hour twin. One list of expected values therefore serves items 148 to 153 and 154 to
    // 159.
    auto stats = [&](TklSeries s, double total, double toDate) {
        St().Stats[s].MH_Total = total;
        St().Stats[s].MH_ToDate = toDate;
        St().Stats[s].Cost_Total = 10 * total;
        St().Stats[s].Cost_ToDate = 10 * toDate;
    };
    stats(srBL, 200, 50);
    stats(srEarlyBL, 100, 40);
    stats(srLateBL, 400, 20);
    stats(srTGT, 500, 100);
    stats(srEarlyTGT, 250, 75);
    stats(srLateTGT, 0, 0); // a late Target of no man hours
    process->PopulateBLSData();
    process->PopulateTGTSData();
    // Each variant of the Baseline is measured against its own total and then against the main
    // Target total of 500: early 40 / 100 = 40 and 40 / 500 = 8, main 50 / 200 = 25 and 50 / 500 =
    // 10, late 20 / 400 = 5 and 20 / 500 = 4.
    const double bls[6] = {40, 8, 25, 10, 5, 4};
    // Here the order is the main Baseline total of 200 first and the variant's own total second:
    // early 75 / 200 = 37.5 and 75 / 250 = 30, main 100 / 200 = 50 and 100 / 500 = 20. The late
    // variant gives 0 / 200 = 0, and its own total of zero must give 0 as well.
    const double tgts[6] = {37.5, 30, 50, 20, 0, 0};
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_DOUBLE_EQ(kltest::RunRFs_BLS(*process)->getItems(148 + k)->FloatValue(), bls[k]);
        EXPECT_DOUBLE_EQ(kltest::RunRFs_BLS(*process)->getItems(154 + k)->FloatValue(), bls[k]);
        EXPECT_DOUBLE_EQ(kltest::RunRFs_TGTS(*process)->getItems(148 + k)->FloatValue(), tgts[k]);
        EXPECT_DOUBLE_EQ(kltest::RunRFs_TGTS(*process)->getItems(154 + k)->FloatValue(), tgts[k]);
    }
    // The series block takes the early, main and late series in pairs B, D and F.
    EXPECT_DOUBLE_EQ(kltest::RunRFs_BLS(*process)->getItems(82)->FloatValue(), 100);
    EXPECT_DOUBLE_EQ(kltest::RunRFs_BLS(*process)->getItems(84)->FloatValue(), 200);
    EXPECT_DOUBLE_EQ(kltest::RunRFs_BLS(*process)->getItems(86)->FloatValue(), 400);
    EXPECT_DOUBLE_EQ(kltest::RunRFs_TGTS(*process)->getItems(89)->FloatValue(), 30);
    EXPECT_DOUBLE_EQ(kltest::RunRFs_TGTS(*process)->getItems(93)->FloatValue(), 0);
}

// Growth needs something to compare with the Baseline, so Baseline alone marks both items rfvsNA.
// PopulateTSData sets these states itself; no format call is needed before they are read.
TEST_F(SummaryTest, TaskSummaryHeadShowsGrowthWhereItApplies)
{
    const struct {
        const char* name;
        bool act, tgt, mh, cost;
        TRFValueState mhState, costState;
    } cases[] = {
        {"Baseline and Target", false, true, true, true, rfvsValue, rfvsValue},
        {"cost not graphed", false, true, true, false, rfvsValue, rfvsNA},
        {"Baseline alone", false, false, true, true, rfvsNA, rfvsNA},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TklRunSnapshot& r = HandRun();
        r.GenerateBL = true;
        r.GenerateACT = c.act;
        r.GenerateTGT = c.tgt;
        r.GraphMH = c.mh;
        r.GraphCost = c.cost;
        r.Today = Day("2020-04-01");
        process->GrowthState().GrowthMH = 12.5;
        process->GrowthState().GrowthCost = -40;
        process->PopulateTSData();
        EXPECT_EQ(kltest::RunRFs_TS(*process)->getItems(1)->DateValue(), Day("2020-04-01"));
        // The numbers are stored even where the state is rfvsNA, and a negative growth keeps its
        // sign. What hides a figure is the state, not an empty value.
        EXPECT_EQ(kltest::RunRFs_TS(*process)->getItems(16)->FloatValue(), 12.5);
        EXPECT_EQ(kltest::RunRFs_TS(*process)->getItems(17)->FloatValue(), -40);
        EXPECT_EQ(kltest::RunRFs_TS(*process)->getItems(16)->ValueState(), c.mhState);
        EXPECT_EQ(kltest::RunRFs_TS(*process)->getItems(17)->ValueState(), c.costState);
    }
}

TEST_F(SummaryTest, ChartDataHead)
{
    td->PD()->setProjectTitle(QStringLiteral("Bridge"));
    td->PD()->setProjectNumber(QStringLiteral("B-7"));
    td->PD()->setProjectClient(QStringLiteral("County"));
    TklRunSnapshot& r = HandRun();
    // Today and the cut-off date differ on purpose, so that a mix-up between item 1 and items 2
    // and 3 would fail.
    r.Today = Day("2020-04-01");
    r.CutOffDate = Day("2020-03-15");
    process->PopulateCDData();
    TklRFs& l = *kltest::RunRFs_CD(*process);
    EXPECT_EQ(l.getItems(1)->DateValue(), Day("2020-04-01"));
    EXPECT_EQ(l.getItems(2)->DateValue(), Day("2020-03-15"));
    EXPECT_EQ(l.getItems(3)->DateValue(), Day("2020-03-15"));
    EXPECT_EQ(l.getItems(4)->IntValue(), 0);
    EXPECT_EQ(l.getItems(5)->IntValue(), 1);
    EXPECT_EQ(l.getItems(6)->StrValue(), QStringLiteral("Bridge"));
    EXPECT_EQ(l.getItems(7)->StrValue(), QStringLiteral("B-7"));
    EXPECT_EQ(l.getItems(8)->StrValue(), QStringLiteral("County"));
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(l.getItems(i)->ValueState(), rfvsValue);
    EXPECT_EQ(kltest::RunRHs_CD(*process)->getItems(1)->Caption(), QStringLiteral("Kelo TOV Vyn: Tovmaker"));
}

// A Preview of twenty tasks from a real workbook fills every report list;
// the growth figures are worked out here from the task table.
TEST_F(SummaryTest, PreviewOfTwentyTasksFillsTheReportLists)
{
    // One task: Baseline start and finish, compared start and finish, then man hours and cost,
    // each with the Baseline figure first.
    struct Row {
        double bs, bf, s, f, blMH, mh, blCost, cost;
    };
    const double d0 = Day("2014-01-01");
    std::vector<Row> rows;
    for (int i = 1; i <= 20; ++i) {
        const double bs = d0 + i, bf = bs + 4;
        // The remainders give each task its own mix of slips. Task 1 has a Baseline of 2 to 6
        // January and runs 3 to 7 January, with 15 man hours against 10 and a cost of 120 against
        // 100. Over the twenty tasks the man hours grow by 10 * 5 - 10 * 3 = 20 and the cost by 16
        // * 20 - 4 * 50 = 120.
        rows.push_back({bs, bf, bs + i % 3, bf + i % 4, 10.0 * i, 10.0 * i + (i % 2 ? 5 : -3), 100.0 * i,
                        100.0 * i + (i % 5 ? 20 : -50)});
    }
    auto date = [](double Day) { return Cell::Date(SerialToDate(Day).toString(Qt::ISODate)); };
    Sheet tasks{QStringLiteral("Tasks"), {}, {}, {}};
    tasks.Rows.push_back({T("ID"), T("Name"), T("BS"), T("BF"), T("BES"), T("BEF"), T("BLS"), T("BLF"), T("BMH"),
                          T("BC"), T("S"), T("F"), T("ES"), T("EF"), T("LS"), T("LF"), T("MH"), T("C"), T("P")});
    for (size_t k = 0; k < rows.size(); ++k) {
        // The cells must stay in the order of the heading row above. The early and late columns
        // repeat the main dates.
        const Row& r = rows[k];
        tasks.Rows.push_back({T(QStringLiteral("T%1").arg(k + 1)), T(QStringLiteral("Task %1").arg(k + 1)),
                              date(r.bs), date(r.bf), date(r.bs), date(r.bf), date(r.bs), date(r.bf),
                              Cell::Num(r.blMH), Cell::Num(r.blCost), date(r.s), date(r.f), date(r.s), date(r.f),
                              date(r.s), date(r.f), Cell::Num(r.mh), Cell::Num(r.cost), Cell::Pct(0.5)});
    }
    WorkbookMaker::Get().Make(dir.file(QStringLiteral("tasks.xlsx")), {tasks});
    Options({&TklSCO::setGenerateBL, &TklSCO::setGenerateACT, &TklSCO::setGenerateTGT}, true, true);
    // The cut-off lies inside the project, whose Baseline runs from 2 to 25 January, so the start
    // is past and the finish still to come.
    const double cutOff = Day("2014-01-12");
    td->SCO()->setCutOffDate(cutOff);
    MapEveryRow();

    // By hand: Target (the Start and Finish fields) against the Baseline.
    double bs = 1e9, bf = -1e9, s = 1e9, f = -1e9, gmh = 0, gcost = 0, blMH = 0, blCost = 0;
    int startLate = 0, finishLate = 0, longer = 0, moreMH = 0, moreCost = 0;
    for (const Row& r : rows) {
        bs = std::min(bs, r.bs);
        bf = std::max(bf, r.bf);
        s = std::min(s, r.s);
        f = std::max(f, r.f);
        gmh += r.mh - r.blMH;
        gcost += r.cost - r.blCost;
        blMH += r.blMH;
        blCost += r.blCost;
        // A comparison adds 1 when true, and equal dates do not count as late. Starts slip for the
        // 14 tasks whose number is not a multiple of 3, which makes 70 percent in item 176.
        startLate += r.s > r.bs;
        finishLate += r.f > r.bf;
        longer += (r.f - r.s) > (r.bf - r.bs);
        moreMH += r.mh > r.blMH;
        moreCost += r.cost > r.blCost;
    }
    // Both end days count, so 2 to 25 January is 24 days. The duration growth further down needs
    // no such addition, since it would cancel out in the difference.
    const int blDays = int(bf - bs) + 1;

    // Created before the Preview so that dialogs raised during it are on record; their IDs and the
    // last text shown go into the message if the Preview fails.
    DialogLog log;
    ASSERT_TRUE(process->PreviewTD(1)) << log.IDs().join(",").toStdString() << " "
                                          << (log.Shown.empty() ? "" : log.Shown.back().Lines.join("\n").toStdString());
    EXPECT_EQ(PS(12)->IntValue(), 20);
    EXPECT_EQ(PS(15)->IntValue(), 20);
    EXPECT_EQ(PS(16)->IntValue(), 20);
    EXPECT_EQ(PS(17)->FloatValue(), 100.0);
    EXPECT_EQ(PS(52)->DateValue(), bs);
    EXPECT_EQ(PS(58)->DateValue(), bf);
    EXPECT_EQ(PS(64)->IntValue(), blDays);
    EXPECT_DOUBLE_EQ(PS(82)->FloatValue(), blMH);
    EXPECT_DOUBLE_EQ(PS(118)->FloatValue(), blCost);
    EXPECT_EQ(PS(2)->DateValue(), cutOff);
    // The earliest start moves from 2 to 3 January, a growth of 1 day, or 1 / 24 of the Baseline
    // duration. The latest finish belongs to task 19, not to task 20, and moves from 25 to 27
    // January, so the duration grows by 1 day as well.
    EXPECT_EQ(PS(160)->IntValue(), int(s - bs));
    EXPECT_DOUBLE_EQ(PS(161)->FloatValue(), (s - bs) / blDays * 100);
    EXPECT_EQ(PS(163)->IntValue(), int(f - bf));
    EXPECT_EQ(PS(166)->IntValue(), int((f - s) - (bf - bs)));
    EXPECT_DOUBLE_EQ(PS(169)->FloatValue(), gmh);
    EXPECT_DOUBLE_EQ(PS(170)->FloatValue(), gmh / blMH * 100);
    EXPECT_DOUBLE_EQ(PS(172)->FloatValue(), gcost);
    EXPECT_DOUBLE_EQ(PS(173)->FloatValue(), gcost / blCost * 100);
    EXPECT_EQ(PS(175)->IntValue(), startLate);
    EXPECT_DOUBLE_EQ(PS(176)->FloatValue(), startLate / 20.0 * 100);
    EXPECT_EQ(PS(177)->IntValue(), finishLate);
    EXPECT_EQ(PS(179)->IntValue(), longer);
    EXPECT_EQ(PS(181)->IntValue(), moreMH);
    EXPECT_EQ(PS(183)->IntValue(), moreCost);
    EXPECT_EQ(PS(162)->StrValue(), s > cutOff ? QStringLiteral("Will Start Late") : QStringLiteral("Started Late"));
    EXPECT_EQ(PS(171)->StrValue(), gmh > 0 ? QStringLiteral("Over Budget") : QStringLiteral("Under Budget"));
    // With the three series generated, both quantities graphed and valid tasks in each, no item of
    // the list has a reason to be marked.
    for (int i = 1; i <= PS_RFCount; ++i)
        EXPECT_EQ(State(kltest::RunRFs_PS(*process), i), rfvsValue) << "item " << i;
    // The Task Summary head has to show the same growth as items 169 and 172 of the Project
    // Summary.
    EXPECT_DOUBLE_EQ(kltest::RunRFs_TS(*process)->getItems(16)->FloatValue(), gmh);
    EXPECT_DOUBLE_EQ(kltest::RunRFs_TS(*process)->getItems(17)->FloatValue(), gcost);
    // Without variants the Baseline Summary shows the Baseline in D and E only.
    EXPECT_EQ(kltest::RunRFs_BLS(*process)->getItems(18)->IntValue(), 20);
    EXPECT_EQ(State(kltest::RunRFs_BLS(*process), 16), rfvsNA);
    EXPECT_EQ(kltest::RunRFs_TGTS(*process)->getItems(18)->IntValue(), 20);
    EXPECT_EQ(LiveChildren(), 0);
}
