// The time-phased stages: daily series with their status counts and texts,
// percent columns, task progress counts, statistics and the clearing outside
// each series' span; and the engine's forms against the day-by-day loops.
#include "tests/engine/test_Series_Support.h"

#include "bench/klDailyLoops.h"

#include <bit>
#include <random>

using namespace klengtest;

namespace {

// Fixture with two ways in. Most tests load tasks through Run and then call TimePhase, which needs
// those tasks in place and goes through the stages in order: cut-off date, day axis, daily series,
// task counts, statistics. The others take a chart from HandChart, write single cells and call one
// stage directly, so no task data affects the result.
class DailyTest : public SeriesTest {
protected:
    // The stages of a run after the validation, as far as the statistics.
    void TimePhase()
    {
        DialogLog log;
        process->CheckSeriesAvailable(getUIT(1648));
        process->ApplyCutOffMove(process->ValidateCutOffDate());
        process->BuildDayAxis();
        for (TklSeries s : AllSeries)
            if (process->SeriesGenerated(s))
                process->CalcDailySeries(s);
        process->CalcTaskProgress();
        for (TklSeries s : AllSeries)
            if (process->SeriesGenerated(s))
                process->CalcSeriesStats(s);
    }
    // Column Col, rows 1..N.
    std::vector<double> Col(int Col)
    {
        // Chart rows count from 1, so the copy starts one past the column's base pointer. In the
        // returned vector day d sits at index d - 1: Col(24)[2] is the third day.
        const TklChartData& c = process->Series().Chart;
        return std::vector<double>(c.Col(Col) + 1, c.Col(Col) + c.Days() + 1);
    }
    // A chart of N days made by hand from FirstDay, the series of Generated on.
    TklChartData& HandChart(int N, std::initializer_list<bool TklRunSnapshot::*> Generated)
    {
        // Run and TimePhase are bypassed here: only the flags named in Generated are switched on,
        // and the state is sized for zero tasks.
        process->InitRun(1);
        TklRunSnapshot& r = process->RunState();
        for (bool TklRunSnapshot::*g : Generated)
            r.*g = true;
        TklSeriesState& st = process->SeriesState();
        st.Size(0);
        st.FirstDay = Day("2020-03-01");
        // Both ends count as days, hence the - 1: 20 days from 1 March end on 20 March.
        st.LastDay = st.FirstDay + N - 1;
        st.DayCount = N;
        st.Chart.Create(N);
        return st.Chart;
    }
};

// Compares representations, not values: 0.0 and -0.0 differ here though == calls them equal, and a
// NaN matches a NaN with the same bits. A change in the order of additions that alters the last
// bit is therefore noticed.
bool SameBits(double A, double B) { return std::bit_cast<std::uint64_t>(A) == std::bit_cast<std::uint64_t>(B); }

} // namespace

TEST_F(DailyTest, TwoBaselineTasksOverFiveDays)
{
    Options({&TklSCO::setGenerateBL}, true, true);
    // The divisor of the manpower columns: 10 man hours a day give 10 / 8 = 1.25 people.
    td->SCO()->setMHPPPD(8);
    td->SCO()->setCutOffDate(Day("2020-03-03"));
    // Both tasks come to 10 hours and 100 cost a day: 30 / 3 and 300 / 3, then 40 / 4 and 400 / 4.
    // They overlap on 2 and 3 March, which doubles those two days.
    Run({{"2020-03-01", "2020-03-03", 30, 300}, {"2020-03-02", "2020-03-05", 40, 400}});
    TimePhase();
    EXPECT_EQ(Col(24), (std::vector<double>{10, 20, 20, 10, 10}));
    EXPECT_EQ(Col(3), (std::vector<double>{10, 30, 50, 60, 70}));
    EXPECT_EQ(Col(45), (std::vector<double>{1.25, 2.5, 2.5, 1.25, 1.25}));
    // The to-date figure is the S curve on the cut-off date, 50 on 3 March, and the rest is to
    // run: 70 - 50 = 20. The average divides by the five days of the series, 70 / 5 = 14, and the
    // manpower total is 70 / 8 = 8.75.
    const TklSeriesStats& s = process->Series().Stats[srBL];
    EXPECT_EQ(s.MH_Total, 70);
    EXPECT_EQ(s.MH_ToDate, 50);
    EXPECT_EQ(s.MH_ToRun, 20);
    EXPECT_EQ(s.MH_PeakDay, 20);
    EXPECT_EQ(s.MH_AvgDay, 14);
    EXPECT_EQ(s.MP_PeakDay, 2.5);
    EXPECT_EQ(s.MP_Total, 8.75);
    EXPECT_EQ(Col(73), (std::vector<double>{100, 200, 200, 100, 100}));
    EXPECT_EQ(Col(52), (std::vector<double>{100, 300, 500, 600, 700}));
    EXPECT_EQ(s.Cost_Total, 700);
    EXPECT_EQ(s.Cost_ToDate, 500);
    EXPECT_EQ(s.Cost_ToRun, 200);
    EXPECT_EQ(s.Cost_PeakDay, 200);
    EXPECT_EQ(s.Cost_AvgDay, 140);
    // On 3 March both tasks are in progress and the first one finishes.
    const auto counts = process->Series().StatusCounts[srBL];
    // A task whose finish is the cut-off date still counts as in progress; it becomes finished
    // from the following day.
    EXPECT_EQ(counts, (std::array<std::int32_t, 3>{0, 2, 0}));
    EXPECT_EQ(process->Series().TaskStatusTexts[srBL][1], QStringLiteral("Finishing"));
    EXPECT_EQ(process->Series().TaskStatusTexts[srBL][2], QStringLiteral("In Progress"));
    // Row 3 is 3 March. The five status columns of a series lie 6 apart, from 94 to 118. In
    // progress and finishing overlap: the first task is counted in both on its last day, so the
    // five values need not add up to the number of tasks.
    const int row = 3;
    EXPECT_EQ(Col(94)[row - 1], 0);  // not started
    EXPECT_EQ(Col(100)[row - 1], 0); // starting
    EXPECT_EQ(Col(106)[row - 1], 2); // in progress
    EXPECT_EQ(Col(112)[row - 1], 1); // finishing
    EXPECT_EQ(Col(118)[row - 1], 0); // finished
    // Starting on 2 March, all done on 5 March.
    EXPECT_EQ(Col(100)[1], 1);
    // Finished counts the first task alone, which ended on 3 March. The second ends on this very
    // day, so it is finishing and not yet finished.
    EXPECT_EQ(Col(118)[4], 1);
    EXPECT_EQ(Col(112)[4], 1);
}

TEST_F(DailyTest, StatusTextsAndCountsAgainstTheCutOffDate)
{
    // The Baseline text follows from the dates against the cut-off date, the Actual text from the
    // progress: 0 gives Not Started, 0.5 In Progress and 1 Finished, even where the planned dates
    // still run past the cut-off date.
    const struct {
        const char* name;
        QString start, finish;
        double pct;
        int count; // scNotStarted, scInProgress or scFinished
        const char* text;
        const char* actualText;
    } cases[] = {
        {"after the cut-off date", "2020-03-11", "2020-03-12", 0, scNotStarted, "Not Started", "Not Started"},
        {"one day on the cut-off date", "2020-03-10", "2020-03-10", 0.5, scInProgress, "Finishing", "In Progress"},
        {"starting on the cut-off date", "2020-03-10", "2020-03-12", 0.5, scInProgress, "Starting", "In Progress"},
        {"across the cut-off date", "2020-03-01", "2020-03-12", 1, scInProgress, "In Progress", "Finished"},
        {"finishing on the cut-off date", "2020-03-01", "2020-03-10", 1, scInProgress, "Finishing", "Finished"},
        {"finished the day before", "2020-03-01", "2020-03-09", 1, scFinished, "Finished", "Finished"},
    };
    Options({&TklSCO::setGenerateBL, &TklSCO::setGenerateACT});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        td->SCO()->setCutOffDate(Day("2020-03-10"));
        // A second task keeps the cut-off date within the data.
        Run({{c.start, c.finish, 10, 0, c.pct}, {"2020-03-01", "2020-03-31", 1, 0, 0.5}});
        TimePhase();
        const TklSeriesState& st = process->Series();
        // The second task spans the whole of March and is in progress on 10 March. It shares the
        // count when the case is in progress too, giving 2; otherwise the case's task stands alone
        // in its count, giving 1.
        EXPECT_EQ(st.StatusCounts[srBL][c.count], 2 - (c.count == scInProgress ? 0 : 1));
        EXPECT_EQ(st.TaskStatusTexts[srBL][1], QString::fromLatin1(c.text));
        EXPECT_EQ(st.TaskStatusTexts[srACT][1], QString::fromLatin1(c.actualText));
    }
}

TEST_F(DailyTest, ActualSpreadsItsProgressUpToTheCutOffDate)
{
    Options({&TklSCO::setGenerateACT});
    td->SCO()->setCutOffDate(Day("2020-03-10"));
    // With 0 hours per person the manpower column must come out as 0, not as the infinity or NaN
    // of a division by zero.
    td->SCO()->setMHPPPD(0);
    // 40 % of 100 hours is 40 hours earned, spread over the ten days from 1 to 10 March: 4 a day,
    // then nothing up to 31 March.
    Run({{"2020-03-01", "2020-03-31", 100, 0, 0.4}});
    TimePhase();
    const std::vector<double> h = Col(26);
    ASSERT_EQ(h.size(), 31u);
    for (int d = 0; d < 31; ++d)
        EXPECT_EQ(h[d], d < 10 ? 4 : 0) << d;
    // The curve stays level after the cut-off date instead of dropping back to 0.
    EXPECT_EQ(Col(5)[30], 40);
    EXPECT_EQ(Col(47), std::vector<double>(31, 0.0)); // no man hours per person per day
    EXPECT_EQ(process->Series().Stats[srACT].MH_ToDate, 40);
    // Hours to run are measured against the task's full 100 hours, 100 - 40, and not against the
    // 40 hours the Actual curve ends on.
    EXPECT_EQ(process->Series().Stats[srACT].MH_ToRun, 60);
    EXPECT_EQ(process->Series().StatusCounts[srACT][scInProgress], 1);
}

TEST_F(DailyTest, PercentColumnsOverTheirBases)
{
    TklChartData& c = HandChart(20, {&TklRunSnapshot::GenerateBL, &TklRunSnapshot::GenerateTGT,
                                     &TklRunSnapshot::GenerateEarlyTGT, &TklRunSnapshot::GraphMH,
                                     &TklRunSnapshot::GraphCost});
    // The base of a percent column is the last row of the S curve, here row 20. The Baseline curve
    // gives 250 / 1000 = 0.25 on day 10, and the histogram divides by that same 1000, so 20
    // becomes 0.02.
    c.at(3, 10) = 250; // Baseline S curve
    c.at(3, 20) = 1000;
    c.at(24, 10) = 20; // Baseline histogram
    c.at(7, 20) = 1200; // Target S curve
    c.at(6, 20) = 800;  // Target Early S curve
    c.at(56, 20) = 0;   // no Target cost
    c.at(77, 5) = 30;   // a Target cost histogram without a total
    process->CalcPSC();
    process->CalcPHG();
    EXPECT_EQ(c.at(10, 10), 0.25);
    EXPECT_EQ(c.at(10, 20), 1);
    EXPECT_EQ(c.at(31, 10), 0.02);
    EXPECT_EQ(c.at(14, 20), 1.2); // not capped
    EXPECT_EQ(c.at(20, 20), 1);   // Target Early against its own total
    // The same 800 hours are measured twice: against the Baseline total, 800 / 1000, and in column
    // 20 against 800.
    EXPECT_EQ(c.at(13, 20), 0.8);
    EXPECT_EQ(c.at(21, 20), 1);
    EXPECT_EQ(c.at(91, 5), 0); // a base of 0 gives 0
    // Series not generated get no columns.
    EXPECT_EQ(c.at(12, 20), 0);
    EXPECT_EQ(c.at(15, 20), 0);
}

TEST_F(DailyTest, PercentColumnsFollowTheGroupsGenerated)
{
    TklChartData& c = HandChart(2, {&TklRunSnapshot::GenerateACT, &TklRunSnapshot::GenerateTGT,
                                    &TklRunSnapshot::GraphMH});
    // Row 2 is the last day, so these cells act as the totals. Columns of series that are not
    // generated get 100 as well, so that a percentage computed from them would show up.
    for (int col = 2; col <= 8; ++col)
        c.at(col, 2) = 100;
    c.at(3, 2) = 0; // no Baseline
    process->CalcPSC();
    // Without Baseline only the Target group is filled.
    for (int col = 9; col <= 15; ++col)
        EXPECT_EQ(c.at(col, 2), 0) << col;
    EXPECT_EQ(c.at(19, 2), 1); // Actual against Target
    EXPECT_EQ(c.at(21, 2), 1);
    // Column 2 does hold 100, so the 0 comes from the flag and not from missing data.
    EXPECT_EQ(c.at(16, 2), 0); // Baseline Early not generated
    EXPECT_EQ(c.at(61, 2), 0); // cost not graphed
}

TEST_F(DailyTest, ChartCellsOutsideEachSpanAreCleared)
{
    TklChartData& c = HandChart(10, {&TklRunSnapshot::GenerateBL, &TklRunSnapshot::GenerateEarlyBL,
                                     &TklRunSnapshot::GenerateACT});
    TklSeriesState& st = process->SeriesState();
    const double first = st.FirstDay;
    // Sets just the three summary fields that give a series its span. Day 1 is first itself, so
    // first + 4 is day 5.
    auto series = [&](TklSeries s, int Valid, double Start, double Finish) {
        st.Summary[s].ValidCount = Valid;
        st.Summary[s].EarliestStart = Start;
        st.Summary[s].LatestFinish = Finish;
    };
    series(srBL, 1, first + 4, first + 7);   // days 5 to 8
    // Its dates would cover day 1, but with a valid count of 0 the whole range of columns is
    // cleared.
    series(srEarlyBL, 0, first, first);      // no valid task
    series(srACT, 1, first, first + 9);      // cut at the cut-off date, day 6
    series(srLateBL, 1, first + 4, first + 7); // not generated
    // This is day 6. The Actual span ends at the earlier of its latest finish, day 10, and this
    // date.
    process->RunState().CutOffDate = first + 5;
    // Ones everywhere make a cleared cell distinguishable from one that was left alone.
    for (int col = 1; col <= ChartColCount; ++col)
        for (int d = 1; d <= 10; ++d)
            c.at(col, d) = 1;
    process->ClearChartDataOutsideSpans();
    const std::vector<double> bl{0, 0, 0, 1, 1, 1, 1, 1, 0, 0};
    // A series owns 13 columns spaced 7 apart, 3 to 87 for Baseline, and then five status columns
    // spaced 6 apart, 94 to 118. Actual has the first group only, 5 to 89.
    for (int col : {3, 10, 17, 24, 31, 38, 45, 52, 59, 66, 73, 80, 87, 94, 100, 106, 112, 118})
        EXPECT_EQ(Col(col), bl) << col;
    for (int col : {2, 9, 16, 23, 30, 37, 44, 51, 58, 65, 72, 79, 86, 93, 99, 105, 111, 117})
        EXPECT_EQ(Col(col), std::vector<double>(10, 0.0)) << col;
    const std::vector<double> act{1, 1, 1, 1, 1, 1, 0, 0, 0, 0};
    for (int col : {5, 12, 19, 26, 33, 40, 47, 54, 61, 68, 75, 82, 89})
        EXPECT_EQ(Col(col), act) << col;
    // Columns 4 and 95 belong to Baseline Late, which has a span but is not generated, so they
    // keep their ones.
    for (int col : {1, 4, 95, 122})
        EXPECT_EQ(Col(col), std::vector<double>(10, 1.0)) << col;
}

// Random task lists through the stages: the histograms and the task
// progress counts equal those of the day-by-day loops, bit for bit.
TEST_F(DailyTest, MatchesTheDayByDayLoopsOnRandomTasks)
{
    // The fixed seed repeats the same draws from run to run. The standard leaves the
    // distributions' algorithms to the library, so another standard library may produce other
    // tasks. Adding or moving a draw changes everything drawn after it.
    std::mt19937 rng(20201);
    auto pick = [&](int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(rng); };
    auto real = [&](double Lo, double Hi) { return std::uniform_real_distribution<double>(Lo, Hi)(rng); };
    const double base = Day("2020-01-01");
    auto date = [&](double d) { return FormatDateTimeText(QStringLiteral("yyyy-mm-dd"), d, UserFormatSettings()); };
    Options({&TklSCO::setGenerateBL, &TklSCO::setGenerateEarlyBL, &TklSCO::setGenerateLateBL,
             &TklSCO::setGenerateACT, &TklSCO::setGenerateTGT, &TklSCO::setGenerateEarlyTGT,
             &TklSCO::setGenerateLateTGT},
            true, true);
    int checkedDays = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        td->SCO()->setMHQty(pick(0, 1));
        td->SCO()->setCostQty(pick(0, 1));
        td->SCO()->setMHPPPD(pick(0, 3) == 0 ? 0 : real(0.5, 24));
        // Task dates reach at most 150 + 45 = 195 days past base, so the cut-off date can fall
        // before, within or after the data.
        td->SCO()->setCutOffDate(base + pick(-30, 200));
        std::vector<TaskIn> tasks;
        const int n = pick(1, 80);
        for (int i = 0; i < n; ++i) {
            auto span = [&]() {
                const double s = base + pick(0, 150);
                // The finish may lie up to two days before the start, so reversed spans occur
                // among the tasks.
                return std::pair<QString, QString>{date(s), date(s + pick(-2, 45))};
            };
            const auto [s, f] = span();
            // Progress of exactly 0, exactly 1 and above 1 are picked on purpose beside ordinary
            // fractions. The random entry is drawn for each task even if another one is picked.
            const double pcts[] = {0, 1, 0.5, real(0, 1), 1.5};
            TaskIn t{s, f, real(0, 500), real(0, 9000), pcts[pick(0, 4)]};
            // The finish field directly follows its start field, hence row + 1 below. Each pair
            // gets its own span, so the series differ in their dates and in which tasks are valid.
            for (int row : {DSMRow::BLStart, DSMRow::BLEarlyStart, DSMRow::BLLateStart, DSMRow::EarlyStart,
                            DSMRow::LateStart}) {
                const auto [s2, f2] = span();
                t.Fields.push_back({row, s2});
                t.Fields.push_back({row + 1, f2});
            }
            tasks.push_back(t);
        }
        Run(tasks);
        bool any = false;
        for (TklSeries s : AllSeries)
            any = any || process->Series().Summary[s].ValidCount > 0;
        // Without a valid task in any series there is no range of days to compare, so the round
        // ends before the time-phased stages.
        if (!any)
            continue;
        TimePhase();
        process->CalcPSC();
        const TklSeriesState& st = process->Series();
        const int days = st.DayCount;
        checkedDays += days;
        // Indexed by TklSeries, whose order differs from the column order, so a new or moved
        // series needs its place here and in progress below. The cost histogram lies 49 columns
        // on: 24 + 49 = 73 for Baseline.
        static const int hCols[SeriesCount] = {24, 23, 25, 26, 28, 27, 29};
        for (TklSeries s : AllSeries) {
            for (bool cost : {false, true}) {
                // One element more than there are days, because the loops fill from index 1 like
                // the chart rows.
                std::vector<double> h(static_cast<size_t>(days) + 1, 0.0);
                kldirect::SpreadDaily(st.Tasks[s].Valid, st.Summary[s].ValidCount,
                                      cost ? &TklValidTask::CostPerDay : &TklValidTask::MHPerDay, st.DayDates, days,
                                      h.data());
                const int col = hCols[s] + (cost ? 49 : 0);
                for (int d = 1; d <= days; ++d)
                    ASSERT_TRUE(SameBits(h[d], st.Chart.at(col, d)))
                        << "series " << s << " cost " << cost << " day " << d << ": " << h[d] << " "
                        << st.Chart.at(col, d);
            }
            // Actual has no task progress columns; its 0 in the table below is a placeholder that
            // this skip keeps from being used.
            if (s == srACT)
                continue;
            static const int progress[SeriesCount] = {94, 93, 95, 0, 97, 96, 98};
            std::array<std::vector<double>, 5> p;
            for (auto& v : p)
                v.assign(static_cast<size_t>(days) + 1, 0.0);
            const int pair = TklSeriesState::DatePair(s);
            // Fills the five counts in column order: p[k] belongs to the column 6 * k after the
            // series' first, so Baseline's last is 94 + 24 = 118.
            kldirect::CountProgress(process->Tasks().SeriesTaskValid[s], st.TaskStartDate[pair],
                                    st.TaskFinishDate[pair], process->Tasks().TaskCount, st.DayDates, days,
                                    p[0].data(), p[1].data(), p[2].data(), p[3].data(), p[4].data());
            for (int k = 0; k < 5; ++k)
                for (int d = 1; d <= days; ++d)
                    ASSERT_EQ(p[k][d], st.Chart.at(progress[s] + 6 * k, d)) << "series " << s << " status " << k;
        }
    }
    // Requires more than 1200 compared days, so the test can't pass by skipping its rounds.
    EXPECT_GT(checkedDays, 40 * 30); // the rounds were not all empty
}

// Each loop lists its step line with the day or task it reached; a series
// without valid tasks lists its lines and keeps its columns and figures at 0.
TEST_F(DailyTest, StepLinesAndEmptySeries)
{
    Options({&TklSCO::setGenerateBL, &TklSCO::setGenerateEarlyBL}, true, false);
    td->SCO()->setCutOffDate(Day("2020-03-02"));
    // The blank early start leaves Baseline Early generated but without a valid task, while
    // Baseline itself gets 10 hours on each of 3 days.
    Run({{"2020-03-01", "2020-03-03", 30, 0, 0, false, true, {{DSMRow::BLEarlyStart, ""}}}});
    ProgressLog progress;
    process->SetLineFormats(50);
    TimePhase();
    const QStringList& lines = progress.Lines;
    EXPECT_TRUE(lines.contains(QStringLiteral(" [07] Calculating Baseline Man Hours for Day: 3 of 3... Complete. ")))
        << lines.join("\n").toStdString();
    EXPECT_TRUE(lines.contains(
        QStringLiteral(" [08] Calculating Baseline S Curve Man Hours for Day: 3 of 3... Complete. ")));
    // The empty series still goes through the 3 days of the axis; its task loop in step 16 has
    // nothing to visit and reports 0 of 0.
    EXPECT_TRUE(
        lines.contains(QStringLiteral(" [10] Calculating Baseline Early Man Hours for Day: 3 of 3... Complete. ")));
    EXPECT_TRUE(
        lines.contains(QStringLiteral(" [15] Calculating Baseline Man Hours for Task: 1 of 1... Complete. ")));
    EXPECT_TRUE(
        lines.contains(QStringLiteral(" [16] Calculating Baseline Early Man Hours for Task: 0 of 0... Complete. ")));
    // Cost is switched off in Options, so no step line may mention it.
    EXPECT_EQ(lines.filter(QStringLiteral("Cost")).size(), 0);
    EXPECT_EQ(Col(23), std::vector<double>(3, 0.0));
    const TklSeriesStats& early = process->Series().Stats[srEarlyBL];
    EXPECT_EQ(early.MH_Total, 0);
    EXPECT_EQ(early.MH_PeakDay, 0);
    EXPECT_EQ(process->Series().Stats[srLateBL].MH_Total, 0);
    // Two days up to the cut-off date of 2 March, at 10 hours each.
    EXPECT_EQ(process->Series().Stats[srBL].MH_ToDate, 20);
}
