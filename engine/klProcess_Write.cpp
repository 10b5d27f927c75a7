// The output workbook: the template workbook opened read-only in a new
// invisible spreadsheet program, the five report worksheets written into it
// (title, field item values with their state colours, the Task Summary's task
// rows and the Chart Data columns), and the result saved as the output file.
#include "engine/klProcess.h"

#include "app/F_Progress.h"
#include "app/OBJ_Utils.h"
#include "app/Utils_Text.h"
#include "app/klUIL.h"
#include "engine/RF_TS_Consts.h"
#include "engine/klRH.h"
#include "engine/klReportCells.h"
#include "model/klSCF.h"
#include "model/klTD.h"
#include "spreadsheet/klXL.h"

#include <algorithm>
#include <cmath>

namespace {

void InsertTitle(const TklRHs& RHs)
{
    const TklRH& title = *RHs.getItems(1);
    objXL->InsertText(title.Cell(), title.Caption());
}

// The title and field items 1 to Last (every item when Last is 0).
void InsertFieldValues(const TklRHs& RHs, const TklRFs& RFs, int Last = 0)
{
    InsertTitle(RHs);
    const int n = Last > 0 ? Last : RFs.Count();
    for (int i = 1; i <= n; ++i)
        WriteFieldValue(*RFs.getItems(i));
}

void FormatFieldStates(const TklRFs& RFs, int Last = 0)
{
    const int n = Last > 0 ? Last : RFs.Count();
    for (int i = 1; i <= n; ++i)
        ColourFieldState(*RFs.getItems(i));
}

// Red figures of the items given: by their integer or their float value.
void RedFigures(const TklRFs& RFs, std::span<const int> Ints, std::span<const int> Floats = {})
{
    for (int i : Ints) {
        const TklRF& item = *RFs.getItems(i);
        if (item.ValueState() == rfvsValue && item.IntValue() > 0)
            objXL->ApplyFontColor(item.Cell(), xlRed);
    }
    for (int i : Floats) {
        const TklRF& item = *RFs.getItems(i);
        if (item.ValueState() == rfvsValue && item.FloatValue() > 0)
            objXL->ApplyFontColor(item.Cell(), xlRed);
    }
}

// The column letters of per-task column Col (field item 17 + Col).
QString TaskColLetters(int Col) { return objRFs_TS->getItems(17 + Col)->CellColLetters(); }

// The cell of per-task column Col in worksheet row Row.
QString TaskCellAddress(int Col, int Row) { return TaskColLetters(Col) + QString::number(Row); }

// The three steps that grow or cut a table of rows from its first row F to
// the last used row U: the rows between them deleted, the rows that Rows
// entries need inserted after the first one.
void FitTableRows(int F, int U, int Rows)
{
    if (U - 1 >= F + 1)
        objXL->DeleteRows(F + 1, U - 1);
    if (F + Rows - 2 >= F + 1)
        objXL->InsertRows(F + 1, F + Rows - 2);
}

} // namespace

// ---------------------------------------------------------------------------
// The frame of the writers and the save
// ---------------------------------------------------------------------------

void TklProcess::WriteReportWSs()
{
    const TklRunSnapshot& r = m_run;
    using TOp = void (TklProcess::*)();
    struct TWS {
        const QString& Label;
        const QString& Name;
        std::vector<std::pair<int, TOp>> Steps;
    };
    const TWS sheets[] = {
        {r.TF_ProjectSummaryWSLabel, r.TF_ProjectSummaryWS,
         {{632, &TklProcess::InsertPSData}, {633, &TklProcess::FormatPSWS}}},
        {r.TF_TaskSummaryWSLabel, r.TF_TaskSummaryWS,
         {{631, &TklProcess::ClearTSWS}, {632, &TklProcess::InsertTSData}, {633, &TklProcess::FormatTSWS}}},
        {r.TF_BaselineSummaryWSLabel, r.TF_BaselineSummaryWS,
         {{632, &TklProcess::InsertBLSData}, {633, &TklProcess::FormatBLSWS}}},
        {r.TF_TargetSummaryWSLabel, r.TF_TargetSummaryWS,
         {{632, &TklProcess::InsertTGTSData}, {633, &TklProcess::FormatTGTSWS}}},
        {r.TF_ChartDataWSLabel, r.TF_ChartDataWS,
         {{631, &TklProcess::ClearCDWS}, {632, &TklProcess::InsertCDData}, {633, &TklProcess::FormatCDWS}}},
    };
    Step([&] {
        PollCancel();
        OpenXLStep();
        OpenWorkbookStep(r.TF_Label, r.TF_DrivePathFilenameExtn, r.TF_OpenPassword);
        // What is written now is the output workbook: a failure names the
        // output file (a missing worksheet still names the template file).
        objXL->setFileLabel(r.OF_Label);
        objXL->setFilePath(r.OF_DrivePathFilenameExtn);
        for (const TWS& ws : sheets) {
            VerifyWS(2424, ws.Label, ws.Name, r.TF_Label, r.TF_DrivePathFilenameExtn, false);
            ProgressStep(Format(getUIT(630), {ws.Label}), [] { objXL->InitWS(); });
            for (const auto& [text, op] : ws.Steps)
                ProgressStep(Format(getUIT(text), {ws.Label}), [&, op = op] { (this->*op)(); });
        }
        // The output workbook opens on the Project Summary worksheet.
        objXL->setWSLabel(r.TF_ProjectSummaryWSLabel);
        objXL->setWSName(r.TF_ProjectSummaryWS);
        objXL->WSExists(r.TF_ProjectSummaryWS);
        objXL->InitWS();
    });
}

void TklProcess::SaveOF()
{
    const TklRunSnapshot& r = m_run;
    Step([&] {
        PollCancel();
        CheckOF(false);
        objXL->setFileLabel(r.TF_Label);
        objXL->setFilePath(r.TF_DrivePathFilenameExtn);
        ProgressStep(Format(getUIT(634), {r.TF_Label, r.OF_Label}), [&] {
            objXL->SaveWorkbookAs(r.OF_Label, r.OF_DrivePathFilenameExtn);
            objXL->setFileLabel(r.OF_Label);
            objXL->setFilePath(r.OF_DrivePathFilenameExtn);
        });
        CloseWorkbookStep(r.OF_Label);
        CloseXLStep();
    });
}

// ---------------------------------------------------------------------------
// Project, Baseline and Target Summary
// ---------------------------------------------------------------------------

void TklProcess::InsertPSData() { SheetStep([] { InsertFieldValues(*objRHs_PS, *objRFs_PS); }, QStringLiteral("B3")); }

void TklProcess::FormatPSWS()
{
    SheetStep([] {
        FormatFieldStates(*objRFs_PS);
        RedFigures(*objRFs_PS, PSRedInts, PSRedFloats);
    });
}

void TklProcess::InsertBLSData() { SheetStep([] { InsertFieldValues(*objRHs_BLS, *objRFs_BLS); }, QStringLiteral("B3")); }

void TklProcess::FormatBLSWS()
{
    SheetStep([] {
        FormatFieldStates(*objRFs_BLS);
        RedFigures(*objRFs_BLS, BLTGTSRedInts);
    });
}

void TklProcess::InsertTGTSData() { SheetStep([] { InsertFieldValues(*objRHs_TGTS, *objRFs_TGTS); }, QStringLiteral("B3")); }

void TklProcess::FormatTGTSWS()
{
    SheetStep([] {
        FormatFieldStates(*objRFs_TGTS);
        RedFigures(*objRFs_TGTS, BLTGTSRedInts);
    });
}

// ---------------------------------------------------------------------------
// Task Summary
// ---------------------------------------------------------------------------

void TklProcess::ClearTSWS()
{
    Step([&] {
        PollCancel();
        const int f = TD()->SCF()->getTF_TaskSummaryFirstRow();
        const int u = objXL->UsedRows();
        FitTableRows(f, u, m_tasks.TaskCount);
        for (int col = 1; col <= TaskSummaryColCount; ++col) {
            const QString letters = TaskColLetters(col);
            BlankBlock(letters, letters, f, u);
        }
        SelectHome(QStringLiteral("C13"));
    });
}

void TklProcess::InsertTSData()
{
    Step([&] {
        PollCancel();
        InsertFieldValues(*objRHs_TS, *objRFs_TS, 17);
        const int f = TD()->SCF()->getTF_TaskSummaryFirstRow();
        const int n = m_tasks.TaskCount;
        // A column at a time, each run of tasks whose cells are written in
        // one call; a cell that its status leaves alone ends a run.
        for (int col = 1; col <= TaskSummaryColCount; ++col) {
            PollCancel();
            std::vector<TTaskCell> cells(static_cast<size_t>(n));
            std::vector<bool> written(static_cast<size_t>(n));
            for (int task = 1; task <= n; ++task) {
                cells[size_t(task - 1)] = TaskCell(m_tasks, ReportRows, task, col);
                written[size_t(task - 1)] = cells[size_t(task - 1)].Kind != TTaskCell::ckNone;
            }
            const QString letters = TaskColLetters(col);
            ForEachRun(written, [&](size_t first, size_t last) {
                if (!written[first])
                    return;
                XLVariantArray values(int(last - first + 1), 1);
                for (size_t i = first; i <= last; ++i) {
                    const TTaskCell& c = cells[i];
                    values(int(i - first + 1), 1) = c.Kind == TTaskCell::ckText ? XLVariant(c.Text) : XLVariant(c.Number);
                }
                objXL->ValuesToInsert = XLVariant(values);
                objXL->InsertValues(letters, f + int(first), f + int(last));
            });
        }
        objXL->ValuesToInsert = XLVariant();
        objXL->AutoFitCols(objRHs_TS->getItems(24)->CellColLetters(), objRHs_TS->getItems(38)->CellColLetters());
        SelectHome(QStringLiteral("C13"));
    });
}

void TklProcess::FormatTSWS()
{
    const TklRunSnapshot& r = m_run;
    Step([&] {
        PollCancel();
        FormatFieldStates(*objRFs_TS);
        const int f = TD()->SCF()->getTF_TaskSummaryFirstRow();
        const int n = m_tasks.TaskCount;
        // A column at a time, each run of tasks of one colour in one call.
        for (int col = 1; col <= TaskSummaryColCount; ++col) {
            PollCancel();
            std::vector<int> fonts(static_cast<size_t>(n)), fills(static_cast<size_t>(n));
            for (int task = 1; task <= n; ++task) {
                TColor font = xlBlack, fill = xlSilver;
                switch (m_tasks.TaskStatus[size_t(task)][size_t(col)]) {
                case tsfvtInvalid: font = xlWhite, fill = xlGray; break;
                case tsfvtWarning: fill = xlYellow; break;
                case tsfvtData: {
                    const TklRF& item = *objRFs_TS->getItems(17 + col);
                    font = item.FontColor(), fill = item.CellColor();
                    break;
                }
                case tsfvtNoData: font = xlRed; break;
                default: break;
                }
                fonts[size_t(task - 1)] = WorkbookColor(font);
                fills[size_t(task - 1)] = WorkbookColor(fill);
            }
            auto cell = [&](size_t i) { return TaskCellAddress(col, f + int(i)); };
            ForEachRun(fonts, [&](size_t first, size_t last) {
                objXL->ApplyFontColor(cell(first), cell(last), fonts[first]);
            });
            ForEachRun(fills, [&](size_t first, size_t last) {
                objXL->ApplyBackColor(cell(first), cell(last), fills[first]);
            });
        }
        // The columns of the optional series that the run did not generate.
        const std::pair<bool, int> optional[] = {
            {r.GenerateLateTGT, 31}, {r.GenerateEarlyTGT, 29}, {r.GenerateLateBL, 27}, {r.GenerateEarlyBL, 25}};
        for (const auto& [on, header] : optional)
            if (!on)
                objXL->HideCol(objRHs_TS->getItems(header)->CellColLetters());
        SelectHome(QStringLiteral("C13"));
    });
}

// ---------------------------------------------------------------------------
// Chart Data
// ---------------------------------------------------------------------------

void TklProcess::ClearCDWS()
{
    Step([&] {
        PollCancel();
        InsertTitle(*objRHs_CD);
        for (int i = 1; i <= objRFs_CD->Count(); ++i) {
            const TklRF& item = *objRFs_CD->getItems(i);
            BlankCell(item.Cell(), item.FontColor(), item.CellColor());
        }
        InsertCDPlaceholders();
        const int f = TD()->SCF()->getTF_ChartDataFirstRow();
        const int u = objXL->UsedRows();
        const int n = ReportRows.DayCount;
        int last = u;
        if (n >= 2) {
            FitTableRows(f, u, n);
        } else {
            // One day: the table keeps its first row alone, so that the
            // charts over it end there too.
            if (u >= f + 1)
                objXL->DeleteRows(f + 1, u);
            last = std::min(u, f);
        }
        BlankBlock(objXL->ColLetters(1), objXL->ColLetters(ChartColCount), f, last);
        InsertCDPlaceholderDates(f, n >= 2 ? 2 : 1);
        SelectHome(QStringLiteral("B8"));
    });
}

void TklProcess::InsertCDData()
{
    Step([&] {
        PollCancel();
        InsertFieldValues(*objRHs_CD, *objRFs_CD);
        const int f = TD()->SCF()->getTF_ChartDataFirstRow();
        const int n = ReportRows.DayCount;
        if (n >= 1) {
            for (int col = 1; col <= ChartColCount; ++col) {
                XLVariantArray values(n, 1);
                for (int day = 1; day <= n; ++day) {
                    if (col == 1) {
                        values(day, 1) = XLVariant::Date(ReportRows.Day(day));
                    } else {
                        const double v = ReportRows.Chart(col, day);
                        values(day, 1) = v != 0 ? XLVariant(v) : XLVariant(QString());
                    }
                }
                objXL->ValuesToInsert = XLVariant(values);
                objXL->InsertValues(objXL->ColLetters(col), f, f + n - 1);
            }
        }
        SelectHome(QStringLiteral("B8"));
        objXL->ValuesToInsert = XLVariant();
    });
}

void TklProcess::FormatCDWS() { SheetStep([] { FormatFieldStates(*objRFs_CD); }); }

void TklProcess::LinkReportRows()
{
    TklReportRows& rows = ReportRows;
    rows = TklReportRows();
    for (int k = 0; k < SeriesCount; ++k) {
        const TklSeries series = AllSeries[size_t(k)];
        rows.StatusTexts[size_t(SeriesStatusCol(series) - 4)] = m_series.TaskStatusTexts[size_t(k)];
    }
    rows.TaskErrors = m_series.TaskErrors;
    rows.TaskWarnings = m_series.TaskWarnings;
    const TklTaskGrowth& g = m_taskGrowth;
    rows.Growth = {std::span<const double>(g.GrowthDuration), g.GrowthMH, g.GrowthCost, g.SlippageStart,
                   g.SlippageFinish};
    rows.DayCount = m_series.DayCount;
    rows.DayDates = m_series.DayDates;
    if (m_series.Chart.Days() == m_series.DayCount && m_series.DayCount > 0)
        for (int col = 1; col <= ChartColCount; ++col)
            rows.ChartCols[size_t(col)] = {m_series.Chart.Col(col), size_t(m_series.DayCount) + 1};
}

// The Chart Data head fields as a template keeps them until a run fills
// them: the first empty, the first of this month in the two date fields, and
// 0 and 1 in the cut-off marker.
void TklProcess::InsertCDPlaceholders()
{
    const double p = FirstOfMonth(m_run.Today);
    objXL->InsertText(objRFs_CD->getItems(1)->Cell(), QString());
    objXL->InsertDate(objRFs_CD->getItems(2)->Cell(), p);
    objXL->InsertDate(objRFs_CD->getItems(3)->Cell(), p);
    objXL->InsertNumber(objRFs_CD->getItems(4)->Cell(), 0);
    objXL->InsertNumber(objRFs_CD->getItems(5)->Cell(), 1);
}

// The first day rows of the Chart Data as a template keeps them (two, or
// the one row of a table cut to one day): the first and second day of this
// month.
void TklProcess::InsertCDPlaceholderDates(int FirstRow, int Rows)
{
    const double p = FirstOfMonth(m_run.Today);
    const QString a = objXL->ColLetters(1);
    for (int i = 0; i < Rows; ++i)
        objXL->InsertDate(a + QString::number(FirstRow + i), p + i);
}
