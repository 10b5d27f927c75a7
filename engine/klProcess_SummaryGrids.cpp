// The run summary grids: the last two steps of the compute pipeline copy the
// run's report values and the Task Summary's per-task rows into the four
// grids of the run summary window, then colour them. Every grid is a picture
// of its worksheet: a layout item sits in the grid cell of its worksheet
// column and row. The grids are reached through the windows seam, so a run
// without windows fills nothing.
#include "engine/klProcess.h"

#include "app/OBJ_Utils.h"
#include "app/Utils_Text.h"
#include "app/klUIL.h"
#include "engine/RF_TS_Consts.h"
#include "engine/klReportCells.h"
#include "model/klSCF.h"
#include "model/klTD.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <span>

namespace {

// A text as the grids show it: one blank on each side, an empty text empty.
QString Pad(const QString& Text)
{
    if (Text.isEmpty())
        return {};
    QString padded;
    padded.reserve(Text.size() + 2);
    padded.append(QLatin1Char(' ')).append(Text).append(QLatin1Char(' '));
    return padded;
}

// The text of a field item by its value state.
QString FieldText(const TklRF& Item)
{
    switch (Item.ValueState()) {
    case rfvsNoData: return Pad(getUIT(1637));
    case rfvsNA: return Pad(getUIT(1636));
    case rfvsValue: break;
    }
    return Pad(Item.FormattedValue());
}

// The number of per-task column Col as the grid shows it: the two quantity
// growths with two decimals, the row, the days and the slippages whole.
QString TaskNumberText(int Col, double Value)
{
    if (Col == 14 || Col == 15)
        return Pad(FormatNumberN(Value, 2, SystemFormatSettings()));
    return Pad(QString::number(std::llround(Value)));
}

// Font and fill colours of a cell.
struct TCellColors {
    TColor Font, Fill;
};

TCellColors StateColors(const TklRF& Item)
{
    switch (Item.ValueState()) {
    case rfvsNoData: return {xlRed, clBtnFace};
    case rfvsNA: return {xlBlack, clBtnFace};
    case rfvsValue: break;
    }
    return {Item.FontColor(), Item.CellColor()};
}

TCellColors TaskStatusColors(TTaskSummaryFldValueType Status, const TklRF& Item)
{
    switch (Status) {
    case tsfvtInvalid: return {xlWhite, xlGray};
    case tsfvtWarning: return {xlBlack, xlYellow};
    case tsfvtData: return {Item.FontColor(), Item.CellColor()};
    case tsfvtNoData: return {xlRed, clBtnFace};
    default: return {xlBlack, clBtnFace};
    }
}

class TGridWriter {
public:
    TGridWriter(TklWindowsUI& UI, TklSummaryGrid Grid) : m_ui(UI), m_grid(Grid) {}

    void Text(int Col, int Row, const QString& Value) { m_ui.setCells(m_grid, Col, Row, Value); }
    void Colors(int Col, int Row, TCellColors C)
    {
        m_ui.setCellFontColor(m_grid, Col, Row, C.Font);
        m_ui.setCellColor(m_grid, Col, Row, C.Fill);
    }
    // The title and field items 1 to Last (every item when Last is 0).
    void Values(const TklRHs& RHs, const TklRFs& RFs, int Last = 0)
    {
        const TklRH& title = *RHs.getItems(RH_TitleItem);
        Text(title.Col(), title.Row(), Pad(title.Caption()));
        const int n = Last > 0 ? Last : RFs.Count();
        for (int i = 1; i <= n; ++i) {
            const TklRF& item = *RFs.getItems(i);
            Text(item.Col(), item.Row(), FieldText(item));
        }
    }
    void StateColours(const TklRFs& RFs)
    {
        for (int i = 1; i <= RFs.Count(); ++i) {
            const TklRF& item = *RFs.getItems(i);
            Colors(item.Col(), item.Row(), StateColors(item));
        }
    }
    void RedFigures(const TklRFs& RFs, std::span<const int> Ints, std::span<const int> Floats = {})
    {
        for (int i : Ints) {
            const TklRF& item = *RFs.getItems(i);
            if (item.ValueState() == rfvsValue && item.IntValue() > 0)
                m_ui.setCellFontColor(m_grid, item.Col(), item.Row(), xlRed);
        }
        for (int i : Floats) {
            const TklRF& item = *RFs.getItems(i);
            if (item.ValueState() == rfvsValue && item.FloatValue() > 0)
                m_ui.setCellFontColor(m_grid, item.Col(), item.Row(), xlRed);
        }
    }
    // Sized to their contents without the header row, then columns B to G
    // all as wide as the widest of them.
    void SizeSummaryCols()
    {
        m_ui.AutoSizeColsMerged(m_grid, false, [] { TklProcess::PollCancel(); });
        int widest = 0;
        for (int col = 2; col <= 7; ++col)
            widest = std::max(widest, m_ui.getColWidths(m_grid, col));
        for (int col = 2; col <= 7; ++col)
            m_ui.setColWidths(m_grid, col, widest);
    }

private:
    TklWindowsUI& m_ui;
    TklSummaryGrid m_grid;
};

} // namespace

void TklProcess::FillSummaryGrids()
{
    Step([&] {
        PollCancel();
        ProgressStep(getUIT(527), [&] {
            TklWindowsUI& ui = WindowsUI();
            TGridWriter(ui, sgProjectSummary).Values(Reports().RHs_PS, Reports().RFs_PS);
            TGridWriter(ui, sgBaselineSummary).Values(Reports().RHs_BLS, Reports().RFs_BLS);
            TGridWriter(ui, sgTargetSummary).Values(Reports().RHs_TGTS, Reports().RFs_TGTS);

            TGridWriter ts(ui, sgTaskSummary);
            const int first = RunTD().SCF()->getTF_TaskSummaryFirstRow();
            ui.SetRowCount(sgTaskSummary, first + m_tasks.TaskCount - 1);
            ts.Values(Reports().RHs_TS, Reports().RFs_TS, TSItem::GrowthCost);
            // The cells of a text that repeats (a date, a state, a figure)
            // share one copy of it; a task's row, ID and name are its own.
            QSet<QString> texts;
            auto text = [&](int Col, int Row, const QString& Value, bool Repeats) {
                if (!Repeats) {
                    ts.Text(Col, Row, Value);
                    return;
                }
                auto known = texts.constFind(Value);
                if (known == texts.cend())
                    known = texts.insert(Value);
                ts.Text(Col, Row, *known);
            };
            int done = 0;
            for (int col = 1; col <= TaskSummaryColCount; ++col) {
                const int gridCol = Reports().RFs_TS.getItems(TSItem::TaskCol(col))->Col();
                for (int task = 1; task <= m_tasks.TaskCount; ++task) {
                    if (++done % 150 == 0)
                        PollCancel();
                    const TTaskCell c = TaskCell(m_tasks, ReportRows, task, col);
                    if (c.Kind == TTaskCell::ckText)
                        text(gridCol, first + task - 1, Pad(c.Text), col > 3);
                    else if (c.Kind == TTaskCell::ckNumber)
                        text(gridCol, first + task - 1, TaskNumberText(col, c.Number), col > 3);
                }
            }
        });
    });
}

void TklProcess::FormatSummaryGrids(bool blnPreview)
{
    const TklRunSnapshot& r = m_run;
    Step([&] {
        PollCancel();
        ProgressStep(getUIT(528), [&] {
            TklWindowsUI& ui = WindowsUI();
            TGridWriter ps(ui, sgProjectSummary);
            ps.StateColours(Reports().RFs_PS);
            ps.SizeSummaryCols();
            ps.RedFigures(Reports().RFs_PS, PSRedInts, PSRedFloats);

            TGridWriter ts(ui, sgTaskSummary);
            ts.StateColours(Reports().RFs_TS);
            const int first = RunTD().SCF()->getTF_TaskSummaryFirstRow();
            for (int task = 1; task <= m_tasks.TaskCount; ++task) {
                if (task % 150 == 0)
                    PollCancel();
                const int row = first + task - 1;
                for (int col = 1; col <= TaskSummaryColCount; ++col) {
                    const TklRF& item = *Reports().RFs_TS.getItems(TSItem::TaskCol(col));
                    const int c = item.Col();
                    ui.setCellHorAlign(sgTaskSummary, c, row, item.HorAlign());
                    ui.setCellGridLineLeftColor(sgTaskSummary, c, row, item.GridLineLeftColor());
                    ui.setCellGridLineRightColor(sgTaskSummary, c, row, item.GridLineRightColor());
                    ts.Colors(c, row, TaskStatusColors(m_tasks.TaskStatus[size_t(task)][size_t(col)], item));
                }
            }
            // The columns of the optional series: shown when generated.
            const std::pair<bool, int> optional[] = {
                {r.GenerateLateTGT, TSHeader::TargetLateTask}, {r.GenerateEarlyTGT, TSHeader::TargetEarlyTask},
                {r.GenerateLateBL, TSHeader::BaselineLateTask}, {r.GenerateEarlyBL, TSHeader::BaselineEarlyTask}};
            for (const auto& [on, header] : optional)
                ui.setColHide(sgTaskSummary, Reports().RHs_TS.getItems(header)->Col(), !on);
            ui.AutoSizeColsMerged(sgTaskSummary, false, [] { PollCancel(); });

            TGridWriter bls(ui, sgBaselineSummary);
            bls.StateColours(Reports().RFs_BLS);
            bls.SizeSummaryCols();
            bls.RedFigures(Reports().RFs_BLS, BLTGTSRedInts);

            TGridWriter tgts(ui, sgTargetSummary);
            tgts.StateColours(Reports().RFs_TGTS);
            tgts.SizeSummaryCols();
            tgts.RedFigures(Reports().RFs_TGTS, BLTGTSRedInts);

            ui.setOpenOFVisible(!blnPreview);
        });
    });
}
