// The compute pipeline of Preview and Process, one function per stage, and
// the stages of Process after it.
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
        if (!Preview)
            PopulateCDData();
        LinkReportRows();
        FillSummaryGrids();
        FormatSummaryGrids(Preview);
    });
}

