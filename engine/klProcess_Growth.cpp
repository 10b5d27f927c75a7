// Growth and slippage: the schedule worked to against the Baseline, for the
// project (series summaries and quantity sums over the tasks both sides know)
// and for every task, with the counts of tasks that start late, finish late
// or grow, and the task status columns 13 to 17.
#include "engine/klProcess.h"

#include "app/F_Progress.h"
#include "app/klUIL.h"

namespace {

// Whether task Task is valid in the Baseline and in Actual or Target.
bool ValidOnBothSides(const TklTaskTable& Tasks, int Task)
{
    return Tasks.SeriesTaskValid[srBL][size_t(Task)]
           && (Tasks.SeriesTaskValid[srACT][size_t(Task)] || Tasks.SeriesTaskValid[srTGT][size_t(Task)]);
}

} // namespace

bool TklProcess::GrowthApplies() const { return m_run.GenerateBL && (m_run.GenerateACT || m_run.GenerateTGT); }

void TklProcess::CalcProjectGrowth()
{
    Step([&] {
        PollCancel();
        if (!GrowthApplies())
            return;
        TUF_Progress* p = Progress();
        p->AddStep(getUIT(517));
        const TklSeriesSummary& bl = m_series.Summary[srBL];
        const TklSeriesSummary& cmp = m_series.Summary[m_run.GenerateTGT ? srTGT : srACT];
        const auto s = std::int32_t(cmp.EarliestStart), f = std::int32_t(cmp.LatestFinish);
        const auto bs = std::int32_t(bl.EarliestStart), bf = std::int32_t(bl.LatestFinish);
        TklProjectGrowth& g = m_growth;
        g.SlippageStart = s - bs;
        g.SlippageFinish = f - bf;
        g.GrowthDuration = (f - s + 1) - (bf - bs + 1);
        const TklTaskTable& t = m_tasks;
        for (int i = 1; i <= t.TaskCount; ++i)
            if (ValidOnBothSides(t, i)) {
                g.GrowthMH += m_series.TaskMH[size_t(i)] - t.BLManHoursValues[size_t(i)];
                g.GrowthCost += m_series.TaskCost[size_t(i)] - t.BLCostValues[size_t(i)];
            }
        p->AppendToLast(getUIT(637));
    });
}

void TklProcess::CalcTaskGrowth()
{
    Step([&] {
        PollCancel();
        TklTaskTable& t = m_tasks;
        const int n = t.TaskCount;
        TklTaskGrowth& tg = m_taskGrowth;
        tg.Size(n);
        if (!GrowthApplies())
            return;
        TUF_Progress* p = Progress();
        const QString text = getUIT(518);
        p->AddStep(Format(text, {0, n}));
        TklProjectGrowth& g = m_growth;
        const TklSeriesState& st = m_series;
        for (int i = 1; i <= n; ++i) {
            const auto k = size_t(i);
            if (!t.EmptyTask[k] && t.DSFPass[k]) {
                // A task the Baseline or the other side does not know keeps 0.
                const bool both = ValidOnBothSides(t, i);
                if (both) {
                    const auto s = std::int32_t(st.StartDate(srACT, i)), f = std::int32_t(st.FinishDate(srACT, i));
                    const auto bs = std::int32_t(st.StartDate(srBL, i)), bf = std::int32_t(st.FinishDate(srBL, i));
                    tg.SlippageStart[k] = s - bs;
                    tg.SlippageFinish[k] = f - bf;
                    tg.GrowthDuration[k] = (f - s + 1) - (bf - bs + 1);
                    tg.GrowthMH[k] = st.TaskMH[k] - t.BLManHoursValues[k];
                    tg.GrowthCost[k] = st.TaskCost[k] - t.BLCostValues[k];
                    g.TasksStartingLate += tg.SlippageStart[k] > 0;
                    g.TasksFinishingLate += tg.SlippageFinish[k] > 0;
                    g.TasksIncreasedDuration += tg.GrowthDuration[k] > 0;
                    g.TasksIncreasedMH += tg.GrowthMH[k] > 0.0;
                    g.TasksIncreasedCost += tg.GrowthCost[k] > 0.0;
                }
                const TTaskSummaryFldValueType v = both ? tsfvtData : tsfvtNoData;
                TklTaskStatusRow& row = t.TaskStatus[k];
                row[13] = v;
                row[14] = m_run.GraphMH ? v : tsfvtNA;
                row[15] = m_run.GraphCost ? v : tsfvtNA;
                row[16] = v;
                row[17] = v;
            }
            p->ReplaceLastStep(text, i, n);
            if (i % 150 == 0)
                PollCancel();
        }
        p->AppendToLast(getUIT(637));
    });
}
