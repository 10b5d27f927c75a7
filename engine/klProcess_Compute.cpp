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
        for (TklSeries s : AllSeries)
            if (SeriesGenerated(s))
                CalcDailySeries(s);
        if (!Preview && r.GeneratePSC)
            CalcPSC();
        if (!Preview && r.GeneratePHG)
            CalcPHG();
        if (!Preview && r.GenerateTPD)
            CalcTaskProgress();
        for (TklSeries s : AllSeries)
            if (SeriesGenerated(s))
                CalcSeriesStats(s);
        ComputeGrowth();
        PopulateProjectSummary();
        PopulateTaskSummary();
        PopulateBLTGTSummaries();
        if (!Preview)
            PopulateChartDataHeader();
        FillSummaryGrids(Preview);
    });
}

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

