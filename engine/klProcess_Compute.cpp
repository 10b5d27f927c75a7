// The compute pipeline of Preview and Process, one function per stage, and
// the stages of Process after it.
#include "engine/klProcess.h"

#include "app/OBJ_Utils.h"
#include "app/klUIL.h"
#include "model/klDF.h"
#include "model/klSCO.h"
#include "model/klTD.h"

void TklProcess::ApplyCutOffMove(const TklCutOffMove& Move)
{
    if (!Move.Moved)
        return;
    TklSCO& sco = *TDs()->getItems(m_run.TDIndex)->SCO();
    sco.setCutOffDate(Move.Date);
    UI().SetCutOffDate(sco.CutOffDate());
    if (DF())
        DF()->setModified(true);
    UI().UpdateStatusBar();
}

void TklProcess::Compute(bool Preview)
{
    const TklRunSnapshot& r = m_run;
    Step([&] {
        PollCancel();
        ReadTasks();
        ApplyDSF(true);
        ValidateSeriesTasks();
        CheckSeriesAvailable(getUIT(1648));
        // The definition and the pickers follow a moved date at once, so
        // that they show it after the run whatever its outcome.
        ApplyCutOffMove(ValidateCutOffDate());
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

