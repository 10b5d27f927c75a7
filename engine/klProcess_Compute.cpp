// The compute pipeline of Preview and Process, one function per stage, and
// the stages of Process after it. A stage this version does not have yet
// stops the run with a failure that names it; it never makes up a result.
#include "engine/klProcess.h"

#include "app/klUIL.h"

void TklProcess::Compute(bool Preview)
{
    const TklRunSnapshot& r = m_run;
    Step([&] {
        PollCancel();
        ReadTasks();
        ApplyDSF(true);
        ValidateSeriesTasks();
        CheckSeriesAvailable(getUIT(1648));
        ValidateCutOffDate();
        BuildDayAxis();
        ComputeDailySeries();
        if (!Preview && (r.GeneratePSC || r.GeneratePHG))
            ComputePercentCurves();
        if (!Preview && r.GenerateTPD)
            ComputeTaskProgressData();
        ComputeSeriesStats();
        ComputeGrowth();
        PopulateProjectSummary();
        PopulateTaskSummary();
        PopulateBLTGTSummaries();
        if (!Preview)
            PopulateChartDataHeader();
        FillSummaryGrids(Preview);
    });
}

void TklProcess::ComputeDailySeries() { NotAvailable(QStringLiteral("The daily series")); }

void TklProcess::ComputePercentCurves() { NotAvailable(QStringLiteral("The percent curves")); }

void TklProcess::ComputeTaskProgressData() { NotAvailable(QStringLiteral("The task progress data")); }

void TklProcess::ComputeSeriesStats() { NotAvailable(QStringLiteral("The series statistics")); }

void TklProcess::ComputeGrowth() { NotAvailable(QStringLiteral("The growth and slippage")); }

void TklProcess::PopulateProjectSummary() { NotAvailable(QStringLiteral("The Project Summary values")); }

void TklProcess::PopulateTaskSummary() { NotAvailable(QStringLiteral("The Task Summary values")); }

void TklProcess::PopulateBLTGTSummaries()
{
    NotAvailable(QStringLiteral("The Baseline and Target Summary values"));
}

void TklProcess::PopulateChartDataHeader() { NotAvailable(QStringLiteral("The Chart Data header values")); }

void TklProcess::FillSummaryGrids(bool Preview)
{
    (void)Preview;
    NotAvailable(QStringLiteral("The run summary"));
}

void TklProcess::ClearChartCellsOutsideSpans() { NotAvailable(QStringLiteral("The chart data clean-up")); }
