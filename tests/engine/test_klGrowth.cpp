// Growth and slippage: the schedule worked to against the Baseline, per task
// and for the project, with the task status columns 13 to 17.
#include "tests/engine/test_Series_Support.h"

#include "model/klDSM.h"

using namespace klengtest;

namespace {

// Runs small schedules through the series fixture and checks how far the dates, durations, man
// hours and costs worked to have moved from the Baseline, per task and for the whole project. Most
// tests switch series on with Options, build and validate the tasks with Run, and only then call
// Grow, which reads what the run left in the engine and fills the growth results and status
// columns. The last test skips the tasks and writes the series summaries by hand, so that it
// covers the project calculation alone.
class GrowthTest : public SeriesTest {
protected:
    // A task whose Baseline dates differ from its current ones.
    static TaskIn Task(const char* BLStart, const char* BLFinish, const char* Start, const char* Finish, double MH,
                       double Cost, bool Pass = true)
    {
        TaskIn t{QString::fromLatin1(Start), QString::fromLatin1(Finish), MH, Cost};
        t.Pass = Pass;
        // The Baseline dates go in as extra fields keyed by their mapping row; the plain members
        // above carry only the current dates.
        t.Fields = {{DSMRow::BLStart, QString::fromLatin1(BLStart)}, {DSMRow::BLFinish, QString::fromLatin1(BLFinish)}};
        return t;
    }
    void Grow()
    {
        // The project comes before the tasks, and the progress lines are expected in that order.
        process->CalcProjectGrowth();
        process->CalcTaskGrowth();
    }
    const TklTaskGrowth& TG() { return process->TaskGrowth(); }
    const TklProjectGrowth& G() { return process->Growth(); }
    TklTaskStatusRow Status(int Task) { return process->Tasks().TaskStatus[size_t(Task)]; }
    static QStringList GrowthLines()
    {
        // Keeps the lines containing "Growth", so other steps do not affect the count.
        return Progress()->Lines().filter(QStringLiteral("Growth"));
    }
};

} // namespace

TEST_F(GrowthTest, TasksAgainstTheirBaseline)
{
    Options({&TklSCO::setGenerateBL, &TklSCO::setGenerateTGT}, true, true);
    Run({
        Task("2020-03-01", "2020-03-05", "2020-03-03", "2020-03-10", 12, 150), // 2 late, 5 late, 3 longer
        Task("2020-03-05", "2020-03-10", "2020-03-04", "2020-03-08", 6, 80),   // earlier and shorter
        Task("2020-03-02", "2020-03-06", "2020-03-02", "2020-03-06", 10, 100), // as planned
        Task("x", "2020-03-06", "2020-03-02", "2020-03-09", 50, 500),          // no valid Baseline
        Task("2020-03-01", "2020-03-02", "2020-03-05", "2020-03-07", 99, 999, false), // filtered out
    });
    TklTaskTable& t = process->TaskTable();
    // Tasks count from 1, so index 0 is a filler. Task 1 gets 10 hours and 100 cost against its
    // current 12 and 150, hence growth of 2 and 50.
    const double blMH[] = {0, 10, 8, 10, 1, 1}, blCost[] = {0, 100, 100, 100, 1, 1};
    for (int i = 1; i <= 5; ++i) {
        t.BLManHoursValues[size_t(i)] = blMH[i];
        t.BLCostValues[size_t(i)] = blCost[i];
    }
    // Task 4 has a Target but no Baseline, and task 5 no valid Target: the two ways a task drops
    // out of the comparison.
    ASSERT_TRUE(Valid(srBL, 1) && Valid(srTGT, 4) && !Valid(srBL, 4) && !Valid(srTGT, 5));
    ASSERT_EQ(process->Series().TaskMH[1], 12);
    // The filter step marks the task it leaves out.
    for (int col = 1; col <= TaskSummaryColCount; ++col)
        t.TaskStatus[5][size_t(col)] = tsfvtNEFilter;
    // Clears the lines of the run, leaving only those that Grow writes.
    Progress()->ResetProgress();
    Grow();

    // Durations count both end days: task 1 goes from 5 days (1 to 5 March) to 8 (3 to 10 March),
    // so it grows by 3. Tasks 4 and 5 stay at zero despite their large quantities.
    const struct {
        int task;
        double duration, mh, cost, start, finish;
    } cases[] = {
        {1, 3, 2, 50, 2, 5},
        {2, -1, -2, -20, -1, -2},
        {3, 0, 0, 0, 0, 0},
        {4, 0, 0, 0, 0, 0},
        {5, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.task);
        const auto k = size_t(c.task);
        EXPECT_EQ(TG().GrowthDuration[k], c.duration);
        EXPECT_EQ(TG().GrowthMH[k], c.mh);
        EXPECT_EQ(TG().GrowthCost[k], c.cost);
        EXPECT_EQ(TG().SlippageStart[k], c.start);
        EXPECT_EQ(TG().SlippageFinish[k], c.finish);
    }
    // Only the first task is later, longer or larger; zero and negative count in none.
    EXPECT_EQ(G().TasksStartingLate, 1);
    EXPECT_EQ(G().TasksFinishingLate, 1);
    EXPECT_EQ(G().TasksIncreasedDuration, 1);
    EXPECT_EQ(G().TasksIncreasedMH, 1);
    EXPECT_EQ(G().TasksIncreasedCost, 1);
    // The sums take only the tasks both schedules know.
    EXPECT_EQ(G().GrowthMH, 0);
    // 50 - 20 + 0 from tasks 1 to 3; counting task 4 would add another 499.
    EXPECT_EQ(G().GrowthCost, 30);
    // Target 02-Mar to 10-Mar against Baseline 01-Mar to 10-Mar.
    EXPECT_EQ(G().SlippageStart, 1);
    EXPECT_EQ(G().SlippageFinish, 0);
    // The Target spans 9 days and the Baseline 10, so the project shrinks although it starts late.
    EXPECT_EQ(G().GrowthDuration, -1);

    for (int col = 13; col <= 17; ++col) {
        SCOPED_TRACE(col);
        EXPECT_EQ(Status(1)[size_t(col)], tsfvtData);
        EXPECT_EQ(Status(4)[size_t(col)], tsfvtNoData);
        // The filter's mark set before Grow must survive it, not turn into "no data".
        EXPECT_EQ(Status(5)[size_t(col)], tsfvtNEFilter);
    }
    const QStringList lines = GrowthLines();
    ASSERT_EQ(lines.size(), 2) << lines.join("\n").toStdString();
    // Matching from the closing bracket leaves the step number out of the comparison.
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("] Calculating Project Growth, Slippage... Complete. ")));
    EXPECT_TRUE(
        lines[1].endsWith(QStringLiteral("] Calculating Task Growth, Slippage for Task: 5 of 5... Complete. ")));
}

TEST_F(GrowthTest, QuantitiesNotGraphedLeaveTheirColumnNotApplicable)
{
    const struct {
        const char* name;
        bool mh, cost;
        TTaskSummaryFldValueType col14, col15;
    } cases[] = {
        {"man hours off", false, true, tsfvtNA, tsfvtData},
        {"cost off", true, false, tsfvtData, tsfvtNA},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Here Actual is the schedule compared with the Baseline, as Target is off.
        Options({&TklSCO::setGenerateBL, &TklSCO::setGenerateACT}, c.mh, c.cost);
        Run({Task("2020-03-01", "2020-03-05", "2020-03-03", "2020-03-07", 10, 100)});
        Grow();
        EXPECT_EQ(Status(1)[13], tsfvtData);
        EXPECT_EQ(Status(1)[14], c.col14);
        EXPECT_EQ(Status(1)[15], c.col15);
        EXPECT_EQ(Status(1)[16], tsfvtData);
        // The dates are still compared when a quantity is off: 5 to 7 March is 2 days.
        EXPECT_EQ(TG().SlippageFinish[1], 2);
    }
}

TEST_F(GrowthTest, NothingGrowsWithoutBothSides)
{
    const struct {
        const char* name;
        std::initializer_list<void (TklSCO::*)(bool)> on;
    } cases[] = {
        {"Baseline alone", {&TklSCO::setGenerateBL}},
        {"Actual and Target without Baseline", {&TklSCO::setGenerateACT, &TklSCO::setGenerateTGT}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Options(c.on, true, true);
        // The dates differ from the Baseline, so the zeros below come from the missing side and
        // not from equal schedules.
        Run({Task("2020-03-01", "2020-03-05", "2020-03-03", "2020-03-09", 10, 100)});
        Progress()->ResetProgress();
        Grow();
        EXPECT_TRUE(GrowthLines().isEmpty());
        EXPECT_EQ(G().SlippageFinish, 0);
        EXPECT_EQ(G().GrowthDuration, 0);
        EXPECT_EQ(G().TasksFinishingLate, 0);
        EXPECT_EQ(TG().SlippageFinish[1], 0);
        for (int col = 13; col <= 17; ++col)
            EXPECT_EQ(Status(1)[size_t(col)], tsfvtNA);
    }
}

TEST_F(GrowthTest, ProjectDatesCompareTargetBeforeActual)
{
    // With both series on the expected figures equal those of Target alone; Actual would give -1,
    // 1 and 2.
    const struct {
        const char* name;
        bool act, tgt;
        int start, finish, duration;
    } cases[] = {
        {"Target and Actual", true, true, 4, 10, 6},
        {"Target alone", false, true, 4, 10, 6},
        {"Actual alone", true, false, -1, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        process->InitRun(1);
        // The switches are set after InitRun, which takes its snapshot from the stored options.
        TklRunSnapshot& r = process->RunState();
        r.GenerateBL = true;
        r.GenerateACT = c.act;
        r.GenerateTGT = c.tgt;
        process->TaskTable().Size(0);
        TklSeriesState& st = process->SeriesState();
        st.Size(0);
        const double d = Day("2020-03-10");
        // The last three values are start, finish and duration in days, both ends counted: d to d
        // + 10 is 11. Target's 17 days then give a growth of 6, Actual's 13 a growth of 2.
        st.Summary[srBL] = {1, 0, 0, d, d + 10, 11};
        st.Summary[srACT] = {1, 0, 0, d - 1, d + 11, 13};
        st.Summary[srTGT] = {1, 0, 0, d + 4, d + 20, 17};
        process->CalcProjectGrowth();
        EXPECT_EQ(G().SlippageStart, c.start);
        EXPECT_EQ(G().SlippageFinish, c.finish);
        EXPECT_EQ(G().GrowthDuration, c.duration);
    }
}
