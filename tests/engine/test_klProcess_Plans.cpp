// The step plans of every entry point against what the runs list: each run
// against a real LibreOffice, over option sets that switch every series, its
// variants, the quantities, the percent and progress options and the filter.
#include "tests/engine/test_Engine_Support.h"

#include <QFileInfo>

#include <iterator>

using namespace klengtest;

namespace {

// The task-bar seam: the highest step it was shown and the total then.
class TaskbarLog : public TklTaskbarProgress {
public:
    TaskbarLog(int* Done, int* Total) : m_done(Done), m_total(Total) {}
    void SetProgress(int Done, int Total) override
    {
        if (Done > *m_done) {
            *m_done = Done;
            *m_total = Total;
        }
    }

private:
    int* m_done;
    int* m_total;
};

class StepPlans : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Progress()->SetTaskbarProgress(std::make_unique<TaskbarLog>(&m_taskbarDone, &m_taskbarTotal));
    }
    void TearDown() override
    {
        Progress()->SetTaskbarProgress(nullptr);
        EngineTest::TearDown();
    }

    // Runs one entry point: it succeeds, and the highest step it lists and
    // shows on the task bar is its plan.
    void ExpectPlanReached(const char* Name, const std::function<bool()>& Run)
    {
        SCOPED_TRACE(Name);
        m_taskbarDone = m_taskbarTotal = 0;
        DialogLog log;
        ProgressLog progress;
        EXPECT_TRUE(Run()) << log.IDs().join(QStringLiteral(",")).toStdString();
        EXPECT_GT(progress.Total, 0);
        EXPECT_EQ(progress.Steps, progress.Total) << progress.Lines.join(QStringLiteral("\n")).toStdString();
        EXPECT_EQ(m_taskbarDone, progress.Total);
        EXPECT_EQ(m_taskbarTotal, progress.Total);
        EXPECT_EQ(LiveChildren(), 0);
    }

    int m_taskbarDone = 0, m_taskbarTotal = 0;
};

// The option sets the run entry points go through: each its own test, so
// that each runs, beside its own office, in a CTest entry of its own.
struct PlanCase {
    const char* name;
    bool bl, ebl, lbl, act, tgt, etgt, ltgt, psc, phg, tpd, mh, cost, filter;
};
const PlanCase PlanCases[] = {
    {"baseline alone", true, false, false, false, false, false, false, false, false, false, false, false, false},
    {"baseline and actual", true, false, false, true, false, false, false, false, false, false, true, false, false},
    {"baseline with its variants, filtered", true, true, true, false, false, false, false, true, false, true, true,
     true, true},
    {"actual alone with cost", false, false, false, true, false, false, false, true, true, false, false, true, true},
    {"target with its variants", false, false, false, false, true, true, true, false, true, true, true, false,
     false},
    {"baseline and target with one variant each", true, true, false, false, true, false, true, true, true, true,
     true, true, false},
    {"every option", true, true, true, true, true, true, true, true, true, true, true, true, true},
    {"variants stored on without their series", false, true, true, true, false, true, true, true, true, true, true,
     true, true},
};

class StepPlansOfOptions : public StepPlans, public ::testing::WithParamInterface<int> {};

} // namespace

TEST_P(StepPlansOfOptions, EveryRunEntryPointListsExactlyItsPlannedSteps)
{
    const PlanCase& c = PlanCases[GetParam()];
    SCOPED_TRACE(c.name);
    MakeFullWorkbooks();
    MapEveryRow();
    ApplyOptions(c);
    Require();
    QFile::remove(td->SCF()->getOF_DrivePathFilenameExtn());
    ExpectPlanReached("preview", [this] { return process->PreviewTD(1); });
    ExpectPlanReached("process", [this] { return process->ProcessTD(1); });
    ExpectPlanReached("date preview", [this] { return process->DatePreview(1); });
    ExpectPlanReached("filter preview", [this] { return process->DSFPreview(1); });
}

INSTANTIATE_TEST_SUITE_P(EveryOptionSet, StepPlansOfOptions, ::testing::Range(0, int(std::size(PlanCases))));

TEST_F(StepPlans, EveryEntryPointWithAFixedPlanListsExactlyItsPlannedSteps)
{
    MakeFullWorkbooks();
    MapEveryRow();
    ApplyOptions(PlanCases[std::size(PlanCases) - 1]);
    Require();
    // The template file is made from an output, which a run makes first.
    QFile::remove(td->SCF()->getOF_DrivePathFilenameExtn());
    ASSERT_TRUE(process->ProcessTD(1));

    const QString tasks = dir.file(QStringLiteral("tasks.xlsx"));
    td->setVL_Count(1);
    ExpectPlanReached("worksheet names", [&] {
        return process->ExtractWSNames(*td, QStringLiteral("Data Source File"), tasks, QString(), 1);
    });
    ExpectPlanReached("task fields", [&] {
        return process->ExtractTaskFlds(*td, QStringLiteral("Data Source File"), tasks, QString(),
                                           QStringLiteral("Task Worksheet"), QStringLiteral("Tasks"), QString(), 1);
    });
    ExpectPlanReached("task field values", [&] {
        return process->ExtractTaskFldValues(*td, QStringLiteral("Data Source File"), tasks, QString(),
                                                QStringLiteral("Task Worksheet"), QStringLiteral("Tasks"),
                                                QStringLiteral("A"), 1, QString(), 1);
    });
    ASSERT_TRUE(QFileInfo::exists(td->SCF()->getOF_DrivePathFilenameExtn()));
    ExpectPlanReached("template file", [&] {
        return process->CreateTF(1, dir.file(QStringLiteral("made.xlsx")), td->SCF()->getOF_DrivePathFilenameExtn(),
                                    QStringLiteral("Project Summary"), QStringLiteral("Task Summary"),
                                    QStringLiteral("Baseline Summary"), QStringLiteral("Target Summary"),
                                    QStringLiteral("Chart Data"));
    });
}
