#pragma once
// The cell operations the report writers and the template resets share: the
// field items' values and state colours in their cells, a cell emptied in given
// colours, the colour a layout colour stands for in a workbook, and the
// selection of a worksheet's home cell. With the run summary grids the
// writers share the content of a Task Summary per-task cell and the items
// whose figures show in red.
#include "engine/RF_PS_Consts.h"
#include "engine/klRF.h"
#include "engine/klReportRows.h"
#include "engine/klTasks.h"

#include <QStringList>

#include <functional>
#include <map>
#include <span>
#include <utility>
#include <vector>

class TklXL;

// The cell colours of the report worksheets ($BBGGRR).
constexpr TColor xlRed = 0x0000FF;
constexpr TColor xlSilver = 0xC0C0C0;
constexpr TColor xlGray = 0x808080;
constexpr TColor xlYellow = 0x00FFFF;
constexpr TColor xlBlack = 0x000000;
constexpr TColor xlWhite = 0xFFFFFF;

// Summary items whose figure shows in red when above zero: by their integer
// value, and by their float value.
inline constexpr int PSRedInts[] = {SummaryItem::InvalidTasks,         SummaryItem::InvalidTasks + 2,
                                    SummaryItem::InvalidTasks + 4,     SummaryItem::SlippageStartDays,
                                    SummaryItem::SlippageStartStatus,  SummaryItem::SlippageFinishDays,
                                    SummaryItem::SlippageFinishStatus, SummaryItem::GrowthDurationDays,
                                    SummaryItem::GrowthDurationStatus};
inline constexpr int PSRedFloats[] = {SummaryItem::GrowthMH, SummaryItem::GrowthMHStatus, SummaryItem::GrowthCost,
                                      SummaryItem::GrowthCostStatus};
inline constexpr int BLTGTSRedInts[] = {SummaryItem::InvalidTasks, SummaryItem::InvalidTasks + 2,
                                        SummaryItem::InvalidTasks + 4};

// The colour a layout colour shows as in a workbook: a system colour as the
// colour it stands for (window text black, window white, button face light
// grey), any other unchanged.
int WorkbookColor(TColor Color);

// The writers below work through the spreadsheet façade XL.

// The cell emptied, in FontColor on CellColor.
void BlankCell(TklXL& XL, const QString& Cell, TColor FontColor = xlBlack, TColor CellColor = xlWhite);
// Every cell of columns FirstCol..LastCol in rows FirstRow..LastRow emptied,
// black on white: three calls for the whole block.
void BlankBlock(TklXL& XL, const QString& FirstCol, const QString& LastCol, int FirstRow, int LastRow);
// Calls Run(first, last) for each run of equal neighbours in Keys, first to
// last, with first and last the indexes of the run's ends.
template <class T, class F>
void ForEachRun(const std::vector<T>& Keys, F&& Run)
{
    for (size_t i = 0; i < Keys.size();) {
        size_t e = i + 1;
        while (e < Keys.size() && Keys[e] == Keys[i])
            ++e;
        Run(i, e - 1);
        i = e;
    }
}
// Blocks of cells gathered column by column: each run of rows of a column
// joins the block of the column to its left that holds the same rows, so
// that cells that form a rectangle go into one block.
class TklBlocks {
public:
    struct TBlock {
        int Col1, Row1, Col2, Row2;
    };
    // Rows Row1..Row2 of column Col; columns in ascending order, and rows
    // ascending within a column.
    void Add(int Col, int Row1, int Row2);
    // Each of the cells (column, row) once, in any order.
    void AddCells(std::vector<std::pair<int, int>> Cells);
    const std::vector<TBlock>& Blocks() const { return m_blocks; }
    // The blocks as A1-style references ("B3", "B3:C9").
    QStringList References() const;

private:
    std::vector<TBlock> m_blocks;
    int m_col = 0;
    std::map<std::pair<int, int>, size_t> m_left, m_here; // rows -> block ending in the column before, and in this one
};

// The field items 1 to Last (every item when Last is 0) written into their
// cells, each rectangle of item cells in one call: "No Data" or "N/A" as
// text by the item's state, else its value by its kind (a date as a date
// cell).
void WriteFieldValues(TklXL& XL, const TklRFs& RFs, int Last = 0);
// The state colours of the field items 1 to Last (every item when Last is
// 0): "No Data" red on silver, "N/A" on silver, a value as the cell is; then
// the red figures of the items given (above zero by their integer or their
// float value). One call per colour.
void ColourFieldStates(TklXL& XL, const TklRFs& RFs, int Last = 0, std::span<const int> RedInts = {},
                       std::span<const int> RedFloats = {});
// The cells of each colour in one call: Colours[i] is the colour of cell
// Cells[i] (column, row); Font chooses the font colour, else the fill.
void ApplyColours(TklXL& XL, const std::vector<std::pair<int, int>>& Cells, const std::vector<int>& Colours, bool Font);
// A1 selected, then Home.
void SelectHome(TklXL& XL, const QString& Home);
// Day number of the first day of the month of day number Day.
double FirstOfMonth(double Day);
// One progress line: Text as a numbered step, Work, then "Complete." appended.
void ProgressStep(const QString& Text, const std::function<void()>& Work);
// A writer's step on the current worksheet: the cancel poll, Work, and Home
// selected after A1 when given, in the exception frame of an engine step.
void SheetStep(TklXL& XL, const std::function<void()>& Work, const QString& Home = {});

// What a per-task cell of the Task Summary receives: nothing (a status the
// column never takes), a text, or a number.
struct TTaskCell {
    enum TKind { ckNone, ckText, ckNumber } Kind = ckNone;
    QString Text;
    double Number = 0;
};
// The content of per-task column Col (1 to 17) of task Task, by its status.
TTaskCell TaskCell(const TklTaskTable& T, const TklReportRows& Rows, int Task, int Col);
