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
        CalcProjectGrowth();
        CalcTaskGrowth();
        PopulatePSData();
        FormatPSData();
        PopulateTSData();
        PopulateBLSData();
        FormatBLSData();
        PopulateTGTSData();
        FormatTGTSData();
        // A Preview ends with the report field lists filled; the summary
        // grids are not part of this version yet.
        if (!Preview) {
            PopulateCDData();
            FillSummaryGrids(Preview);
        }
    });
}

void TklProcess::FillSummaryGrids(bool Preview)
{
    (void)Preview;
    NotAvailable(QStringLiteral("The run summary"));
}

