// The output workbook: the template workbook opened read-only in a new
// invisible spreadsheet program, the five report worksheets written into it
// (title, field item values with their state colours, the Task Summary's task
// rows and the Chart Data columns), and the result saved as the output file.
#include "engine/klProcess.h"

#include "app/F_Progress.h"
#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/Utils_Text.h"
#include "app/klUIL.h"
#include "engine/RF_CD_Consts.h"
#include "engine/RF_TS_Consts.h"
#include "engine/klRH.h"
#include "engine/klReportCells.h"
#include "engine/klReportTexts.h"
#include "model/klSCF.h"
#include "model/klTD.h"
#include "spreadsheet/XLRef.h"
#include "spreadsheet/klXL.h"

#include <algorithm>
#include <cmath>

namespace {

void InsertTitle(TklXL& XL, const TklRHs& RHs)
{
    const TklRH& title = *RHs.getItems(RH_TitleItem);
    XL.InsertText(title.Cell(), title.Caption());
}

// The title and field items 1 to Last (every item when Last is 0), and the
// rows they stand in fitted to them: a long text wraps in its merged cells
// and shows whole, whatever height the template gave its row.
void InsertFieldValues(TklXL& XL, const TklRHs& RHs, const TklRFs& RFs, int Last = 0)
{
    InsertTitle(XL, RHs);
    WriteFieldValues(XL, RFs, Last);
    XL.AutoFitRows(1, LastItemRow(RHs, RFs, Last));
}

// A summary worksheet's title and field items, its charts kept in their
// place and its long texts kept to what prints (engine/klReportTexts.h); the
// captions of the texts of which part will not print.
QStringList InsertSummaryValues(TklXL& XL, const TklRHs& RHs, const TklRFs& RFs)
{
    PrepareTextRows(XL, RHs, RFs);
    InsertFieldValues(XL, RHs, RFs);
    return FitLongTexts(XL, RHs, RFs);
}

// The rows of a table written in one call each, at most about this many
// cells at a time.
constexpr int BlockCells = 1 << 18;

int BlockRows(int Cols) { return std::max(1, BlockCells / std::max(1, Cols)); }

// The column letters of per-task column Col in the Task Summary's field items.
QString TaskColLetters(const TklRFs& TS, int Col) { return TS.getItems(TSItem::TaskCol(Col))->CellColLetters(); }

// The worksheet column of per-task column Col.
int TaskColNumber(const TklRFs& TS, int Col) { return XLRef::ColNumber(TaskColLetters(TS, Col)); }

// The three steps that grow or cut a table of rows from its first row F to
// the last used row U: the rows between them deleted, the rows that Rows
// entries need inserted after the first one.
void FitTableRows(TklXL& XL, int F, int U, int Rows)
{
    if (U - 1 >= F + 1)
        XL.DeleteRows(F + 1, U - 1);
    if (F + Rows - 2 >= F + 1)
        XL.InsertRows(F + 1, F + Rows - 2);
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
    m_unprintedTexts.clear();
    Step([&] {
        PollCancel();
        OpenXLStep();
        OpenWorkbookStep(r.TF_Label, r.TF_DrivePathFilenameExtn, r.TF_OpenPassword);
        // What is written now is the output workbook: a failure names the
        // output file (a missing worksheet still names the template file).
        XL()->setFileLabel(r.OF_Label);
        XL()->setFilePath(r.OF_DrivePathFilenameExtn);
        for (const TWS& ws : sheets) {
            VerifyWS(2424, ws.Label, ws.Name, r.TF_Label, r.TF_DrivePathFilenameExtn, false);
            ProgressStep(Format(getUIT(630), {ws.Label}), [this] { XL()->InitWS(); });
            for (const auto& [text, op] : ws.Steps)
                ProgressStep(Format(getUIT(text), {ws.Label}), [&, op = op] { (this->*op)(); });
        }
        // The output workbook opens on the Project Summary worksheet.
        XL()->setWSLabel(r.TF_ProjectSummaryWSLabel);
        XL()->setWSName(r.TF_ProjectSummaryWS);
        XL()->WSExists(r.TF_ProjectSummaryWS);
        XL()->InitWS();
    });
}

void TklProcess::SaveOF()
{
    const TklRunSnapshot& r = m_run;
    Step([&] {
        PollCancel();
        CheckOF(false);
        XL()->setFileLabel(r.TF_Label);
        XL()->setFilePath(r.TF_DrivePathFilenameExtn);
        ProgressStep(Format(getUIT(634), {r.TF_Label, r.OF_Label}), [&] {
            XL()->SaveWorkbookAs(r.OF_Label, r.OF_DrivePathFilenameExtn);
            XL()->setFileLabel(r.OF_Label);
            XL()->setFilePath(r.OF_DrivePathFilenameExtn);
        });
        CloseWorkbookStep(r.OF_Label);
        CloseXLStep();
    });
}

// ---------------------------------------------------------------------------
// Project, Baseline and Target Summary
// ---------------------------------------------------------------------------

void TklProcess::NoteUnprintedTexts(const QString& WSLabel, const QString& WSName, const QStringList& Captions)
{
    if (!Captions.isEmpty())
        m_unprintedTexts.push_back({WSLabel, WSName, Captions});
}

void TklProcess::ShowUnprintedTexts()
{
    if (m_unprintedTexts.empty())
        return;
    const TklRunSnapshot& r = m_run;
    QStringList lines;
    for (const TklUnprintedTexts& u : m_unprintedTexts) {
        lines << Format(getUIT(2580), {u.WSLabel}) << QString() << Format(QStringLiteral("%s: %s"), {u.WSLabel, u.WSName})
              << QString();
        for (const QString& caption : u.Captions)
            lines << caption;
        lines << QString();
    }
    lines << Format(QStringLiteral("%s: %s"), {r.OF_Label, r.OF_DrivePathFilenameExtn}) << QString() << getUIT(2581);
    ShowClose(dkWarning, QStringLiteral("UP050"), lines, 2169);
}

void TklProcess::InsertPSData()
{
    SheetStep(*XL(), [this] {
        NoteUnprintedTexts(m_run.TF_ProjectSummaryWSLabel, m_run.TF_ProjectSummaryWS,
                           InsertSummaryValues(*XL(), Reports().RHs_PS, Reports().RFs_PS));
    }, QStringLiteral("B3"));
}

void TklProcess::FormatPSWS() { SheetStep(*XL(), [this] { ColourFieldStates(*XL(), Reports().RFs_PS, 0, PSRedInts, PSRedFloats); }); }

void TklProcess::InsertBLSData()
{
    SheetStep(*XL(), [this] {
        NoteUnprintedTexts(m_run.TF_BaselineSummaryWSLabel, m_run.TF_BaselineSummaryWS,
                           InsertSummaryValues(*XL(), Reports().RHs_BLS, Reports().RFs_BLS));
    }, QStringLiteral("B3"));
}

void TklProcess::FormatBLSWS() { SheetStep(*XL(), [this] { ColourFieldStates(*XL(), Reports().RFs_BLS, 0, BLTGTSRedInts); }); }

void TklProcess::InsertTGTSData()
{
    SheetStep(*XL(), [this] {
        NoteUnprintedTexts(m_run.TF_TargetSummaryWSLabel, m_run.TF_TargetSummaryWS,
                           InsertSummaryValues(*XL(), Reports().RHs_TGTS, Reports().RFs_TGTS));
    }, QStringLiteral("B3"));
}

void TklProcess::FormatTGTSWS() { SheetStep(*XL(), [this] { ColourFieldStates(*XL(), Reports().RFs_TGTS, 0, BLTGTSRedInts); }); }

// ---------------------------------------------------------------------------
// Task Summary
// ---------------------------------------------------------------------------

void TklProcess::ClearTSWS()
{
    Step([&] {
        PollCancel();
        // The rows an earlier run wrote below its tasks for its long texts
        // are not part of the table.
        RemoveTextRows(*XL(), Reports().RHs_TS, Reports().RFs_TS, true);
        const int f = RunTD().SCF()->getTF_TaskSummaryFirstRow();
        const int u = XL()->UsedRows();
        FitTableRows(*XL(), f, u, m_tasks.TaskCount);
        for (int col = 1; col <= TaskSummaryColCount; ++col) {
            const QString letters = TaskColLetters(Reports().RFs_TS, col);
            BlankBlock(*XL(), letters, letters, f, u);
        }
        SelectHome(*XL(), QStringLiteral("C13"));
    });
}

void TklProcess::InsertTSData()
{
    Step([&] {
        PollCancel();
        InsertFieldValues(*XL(), Reports().RHs_TS, Reports().RFs_TS, 17);
        const int f = RunTD().SCF()->getTF_TaskSummaryFirstRow();
        const int n = m_tasks.TaskCount;
        // The per-task columns side by side, each group of neighbouring
        // columns written a block of rows at a time; a cell that its status
        // leaves alone is written empty, as the clearing left it.
        std::vector<std::pair<int, int>> groups; // first and last per-task column
        for (int col = 1; col <= TaskSummaryColCount; ++col) {
            if (!groups.empty() && TaskColNumber(Reports().RFs_TS, col) == TaskColNumber(Reports().RFs_TS, groups.back().second) + 1)
                groups.back().second = col;
            else
                groups.push_back({col, col});
        }
        for (const auto& [first, last] : groups) {
            const int cols = last - first + 1;
            for (int task0 = 1; task0 <= n; task0 += BlockRows(cols)) {
                PollCancel();
                const int task1 = std::min(n, task0 + BlockRows(cols) - 1);
                XLVariantArray values(task1 - task0 + 1, cols);
                for (int task = task0; task <= task1; ++task)
                    for (int col = first; col <= last; ++col) {
                        const TTaskCell c = TaskCell(m_tasks, ReportRows, task, col);
                        XLVariant& v = values(task - task0 + 1, col - first + 1);
                        if (c.Kind == TTaskCell::ckText)
                            v = XLVariant(c.Text);
                        else if (c.Kind == TTaskCell::ckNumber)
                            v = XLVariant(c.Number);
                    }
                XL()->ValuesToInsert = XLVariant(std::move(values));
                XL()->InsertValues(TaskColLetters(Reports().RFs_TS, first), TaskColLetters(Reports().RFs_TS, last), f + task0 - 1, f + task1 - 1);
            }
        }
        XL()->ValuesToInsert = XLVariant();
        XL()->AutoFitCols(Reports().RHs_TS.getItems(TSHeader::TaskName)->CellColLetters(),
                           Reports().RHs_TS.getItems(TSHeader::SlippageFinish)->CellColLetters());
        // A long name, detail or warning wraps rather than widening its
        // column past what a printed page can show readably.
        for (int header : {TSHeader::TaskName, TSHeader::InvalidTaskDetails, TSHeader::TaskWarnings})
            XL()->LimitColWidth(Reports().RHs_TS.getItems(header)->CellColLetters(), TS_TextColWidth, f,
                                f + std::max(n, 1) - 1);
        SelectHome(*XL(), QStringLiteral("C13"));
    });
}

void TklProcess::FormatTSWS()
{
    const TklRunSnapshot& r = m_run;
    Step([&] {
        PollCancel();
        ColourFieldStates(*XL(), Reports().RFs_TS);
        const int f = RunTD().SCF()->getTF_TaskSummaryFirstRow();
        const int n = m_tasks.TaskCount;
        // Each colour's cells in one call: the runs of equal colours down the
        // columns, joined across neighbouring columns into blocks.
        std::map<int, TklBlocks> fonts, fills;
        std::vector<int> fontCol(static_cast<size_t>(n)), fillCol(static_cast<size_t>(n));
        for (int col = 1; col <= TaskSummaryColCount; ++col) {
            PollCancel();
            for (int task = 1; task <= n; ++task) {
                TColor font = xlBlack, fill = xlSilver;
                switch (m_tasks.TaskStatus[size_t(task)][size_t(col)]) {
                case tsfvtInvalid: font = xlWhite, fill = xlGray; break;
                case tsfvtWarning: fill = xlYellow; break;
                case tsfvtData: {
                    const TklRF& item = *Reports().RFs_TS.getItems(TSItem::TaskCol(col));
                    font = item.FontColor(), fill = item.CellColor();
                    break;
                }
                case tsfvtNoData: font = xlRed; break;
                default: break;
                }
                fontCol[size_t(task - 1)] = WorkbookColor(font);
                fillCol[size_t(task - 1)] = WorkbookColor(fill);
            }
            const int c = TaskColNumber(Reports().RFs_TS, col);
            ForEachRun(fontCol, [&](size_t first, size_t last) {
                fonts[fontCol[first]].Add(c, f + int(first), f + int(last));
            });
            ForEachRun(fillCol, [&](size_t first, size_t last) {
                fills[fillCol[first]].Add(c, f + int(first), f + int(last));
            });
        }
        for (const auto& [colour, blocks] : fonts)
            XL()->ApplyFontColor(blocks.References(), colour);
        for (const auto& [colour, blocks] : fills)
            XL()->ApplyBackColor(blocks.References(), colour);
        // The columns of the optional series that the run did not generate.
        const std::pair<bool, int> optional[] = {
            {r.GenerateLateTGT, TSHeader::TargetLateTask}, {r.GenerateEarlyTGT, TSHeader::TargetEarlyTask},
            {r.GenerateLateBL, TSHeader::BaselineLateTask}, {r.GenerateEarlyBL, TSHeader::BaselineEarlyTask}};
        for (const auto& [on, header] : optional)
            if (!on)
                XL()->HideCol(Reports().RHs_TS.getItems(header)->CellColLetters());
        // The texts above the table wrap again in their final widths, those
        // of the hidden columns left out, and the long ones are kept to what
        // prints, their other lines below the task rows (the table keeps at
        // least the two rows of the template).
        XL()->AutoFitRows(1, f - 1);
        NoteUnprintedTexts(r.TF_TaskSummaryWSLabel, r.TF_TaskSummaryWS,
                           FitLongTexts(*XL(), Reports().RHs_TS, Reports().RFs_TS, f + std::max(n, 2) - 1));
        SelectHome(*XL(), QStringLiteral("C13"));
    });
}

// ---------------------------------------------------------------------------
// Chart Data
// ---------------------------------------------------------------------------

void TklProcess::ClearCDWS()
{
    Step([&] {
        PollCancel();
        InsertTitle(*XL(), Reports().RHs_CD);
        for (int i = 1; i <= Reports().RFs_CD.Count(); ++i) {
            const TklRF& item = *Reports().RFs_CD.getItems(i);
            BlankCell(*XL(), item.Cell(), item.FontColor(), item.CellColor());
        }
        InsertCDPlaceholders();
        const int f = RunTD().SCF()->getTF_ChartDataFirstRow();
        const int u = XL()->UsedRows();
        const int n = ReportRows.DayCount;
        int last = u;
        if (n >= 2) {
            FitTableRows(*XL(), f, u, n);
        } else {
            // One day: the table keeps its first row alone, so that the
            // charts over it end there too.
            if (u >= f + 1)
                XL()->DeleteRows(f + 1, u);
            last = std::min(u, f);
        }
        // The charts read every row of the table, whatever rows they read in
        // the template (one made from a one-day output reads its first row).
        XL()->SpanChartRows(f, f + std::max(n, 1) - 1);
        BlankBlock(*XL(), XL()->ColLetters(1), XL()->ColLetters(ChartColCount), f, last);
        InsertCDPlaceholderDates(f, n >= 2 ? 2 : 1);
        SelectHome(*XL(), QStringLiteral("B8"));
    });
}

void TklProcess::InsertCDData()
{
    Step([&] {
        PollCancel();
        InsertFieldValues(*XL(), Reports().RHs_CD, Reports().RFs_CD);
        const int f = RunTD().SCF()->getTF_ChartDataFirstRow();
        const int n = ReportRows.DayCount;
        // The whole table a block of days at a time: the day in the first
        // column, then the chart columns (a zero leaves its cell empty).
        for (int day0 = 1; day0 <= n; day0 += BlockRows(ChartColCount)) {
            PollCancel();
            const int day1 = std::min(n, day0 + BlockRows(ChartColCount) - 1);
            XLVariantArray values(day1 - day0 + 1, ChartColCount);
            for (int day = day0; day <= day1; ++day) {
                const int i = day - day0 + 1;
                values(i, 1) = XLVariant::Date(ReportRows.Day(day));
                for (int col = 2; col <= ChartColCount; ++col) {
                    const double v = ReportRows.Chart(col, day);
                    values(i, col) = v != 0 ? XLVariant(v) : XLVariant(QString());
                }
            }
            XL()->ValuesToInsert = XLVariant(std::move(values));
            XL()->InsertValues(XL()->ColLetters(1), XL()->ColLetters(ChartColCount), f + day0 - 1, f + day1 - 1);
        }
        SelectHome(*XL(), QStringLiteral("B8"));
        XL()->ValuesToInsert = XLVariant();
    });
}

void TklProcess::FormatCDWS() { SheetStep(*XL(), [this] { ColourFieldStates(*XL(), Reports().RFs_CD); }); }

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
    XL()->InsertText(Reports().RFs_CD.getItems(CDItem::ReportDate)->Cell(), QString());
    XL()->InsertDate(Reports().RFs_CD.getItems(CDItem::MarkerFromDate)->Cell(), p);
    XL()->InsertDate(Reports().RFs_CD.getItems(CDItem::MarkerToDate)->Cell(), p);
    XL()->InsertNumber(Reports().RFs_CD.getItems(CDItem::MarkerFromValue)->Cell(), 0);
    XL()->InsertNumber(Reports().RFs_CD.getItems(CDItem::MarkerToValue)->Cell(), 1);
}

// The first day rows of the Chart Data as a template keeps them (two, or
// the one row of a table cut to one day): the first and second day of this
// month.
void TklProcess::InsertCDPlaceholderDates(int FirstRow, int Rows)
{
    const double p = FirstOfMonth(m_run.Today);
    const QString a = XL()->ColLetters(1);
    for (int i = 0; i < Rows; ++i)
        XL()->InsertDate(a + QString::number(FirstRow + i), p + i);
}
