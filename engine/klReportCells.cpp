/*
 * Turns report content into worksheet cells with as few spreadsheet calls as it can. Cell
 * positions travel as (column, row) pairs: the writers gather them in ordered maps, where a later
 * entry for a cell replaces an earlier one, and TklBlocks merges them into rectangles that go to
 * the TklXL object as one array or one list of references. Values pass through the ValuesToInsert
 * property, which has to be set before InsertValues and is emptied afterwards. The remaining
 * functions blank cells, wrap work in progress or engine steps, and choose what a task cell holds
 * from its column and status.
 */
#include "engine/klReportCells.h"

#include "app/F_Progress.h"
#include "app/OBJ_Utils.h"
#include "app/klUIL.h"
#include "engine/klProcess.h"
#include "engine/klRH.h"
#include "spreadsheet/XLRef.h"
#include "spreadsheet/klXL.h"

#include <QDate>
#include <algorithm>
#include <cmath>

namespace {

TTaskCell TaskText(const QString& Text) { return {TTaskCell::ckText, Text, 0}; }
TTaskCell TaskNumber(double Value) { return {TTaskCell::ckNumber, {}, Value}; }

} // namespace

int WorkbookColor(TColor Color)
{
    switch (Color) {
    case clWindowText: return xlBlack;
    case clWindow: return xlWhite;
    case clBtnFace: return 0xF0F0F0;
    default: return Color;
    }
}

// Compares a run with the runs of the column directly to its left, so it relies on ascending
// columns. Rows 3 to 5 added for column 2 and then for column 3 become one block B3:C5, while rows
// 3 to 4 in column 3 would start a block of their own.
void TklBlocks::Add(int Col, int Row1, int Row2)
{
    if (Col != m_col) {
        // The runs just gathered become the left neighbours only when Col is the next column;
        // after a gap the map starts empty, so that no block spans a column that was not added.
        m_left = Col == m_col + 1 ? std::move(m_here) : decltype(m_left)();
        m_here.clear();
        m_col = Col;
    }
    const std::pair<int, int> rows{Row1, Row2};
    const auto left = m_left.find(rows);
    if (left != m_left.end()) {
        m_blocks[left->second].Col2 = Col;
        m_here[rows] = left->second;
        return;
    }
    // The size before the push is the index the new block gets. Indexes stay valid as m_blocks
    // grows, where pointers or iterators might not.
    m_here[rows] = m_blocks.size();
    m_blocks.push_back({Col, Row1, Col, Row2});
}

void TklBlocks::AddCells(std::vector<std::pair<int, int>> Cells)
{
    // Pairs sort by column and then by row, the order Add needs. Cells (2,3), (2,4) and (2,6) give
    // Add(2, 3, 4) and Add(2, 6, 6). A repeated cell would end its run early, as its row is not
    // one more than the row before.
    std::sort(Cells.begin(), Cells.end());
    for (size_t i = 0; i < Cells.size();) {
        size_t e = i + 1;
        while (e < Cells.size() && Cells[e].first == Cells[i].first && Cells[e].second == Cells[e - 1].second + 1)
            ++e;
        Add(Cells[i].first, Cells[i].second, Cells[e - 1].second);
        i = e;
    }
}

QStringList TklBlocks::References() const
{
    QStringList refs;
    refs.reserve(int(m_blocks.size()));
    for (const TBlock& b : m_blocks) {
        const QString first = XLRef::ColLetters(b.Col1) + QString::number(b.Row1);
        refs << (b.Col1 == b.Col2 && b.Row1 == b.Row2
                     ? first
                     : first + QLatin1Char(':') + XLRef::ColLetters(b.Col2) + QString::number(b.Row2));
    }
    return refs;
}

namespace {

// What a field item's cell receives: "No Data" or "N/A" as text by its
// state, else its value by its kind (a date as a date).
XLVariant FieldValue(const TklRF& Item)
{
    // The state is settled before the kind, so the value of an item without one is not read.
    switch (Item.ValueState()) {
    case rfvsNoData: return XLVariant(getUIT(1637));
    case rfvsNA: return XLVariant(getUIT(1636));
    case rfvsValue: break;
    }
    switch (Item.ValueKind()) {
    case rfvkText: return XLVariant(Item.StrValue());
    case rfvkInteger: return XLVariant(Item.IntValue());
    case rfvkFloat: return XLVariant(Item.FloatValue());
    // The floor drops the time of day, leaving a whole day number.
    case rfvkDate: return XLVariant::Date(std::floor(Item.DateValue()));
    }
    return XLVariant();
}

// Gives the column first, so that maps keyed by the result run column by column. A cell reference
// that cannot be parsed throws instead of yielding a position.
std::pair<int, int> ItemCell(const TklRF& Item)
{
    int col = 0, row = 0;
    if (!CellToColRow(Item.Cell(), col, row))
        throw Exception(QStringLiteral("Invalid cell %1 of a field item.").arg(Item.Cell()));
    return {col, row};
}

} // namespace

void WriteFieldValues(TklXL& XL, const TklRFs& RFs, int Last)
{
    const int n = Last > 0 ? Last : RFs.Count();
    // A later item in the same cell wins, as its later write would.
    std::map<std::pair<int, int>, XLVariant> values;
    for (int i = 1; i <= n; ++i) {
        const TklRF& item = *RFs.getItems(i);
        values[ItemCell(item)] = FieldValue(item);
    }
    std::vector<std::pair<int, int>> cells;
    cells.reserve(values.size());
    for (const auto& [cell, value] : values)
        cells.push_back(cell);
    TklBlocks blocks;
    blocks.AddCells(std::move(cells));
    for (const TklBlocks::TBlock& b : blocks.Blocks()) {
        // The array is indexed from 1, row before column, the reverse of the pairs. For block
        // B3:C5 it is 3 by 2, and cell C4 goes to (2, 2).
        XLVariantArray array(b.Row2 - b.Row1 + 1, b.Col2 - b.Col1 + 1);
        // A block holds no cell that was not in the map, so the lookup by [] finds an entry each
        // time and adds none.
        for (int c = b.Col1; c <= b.Col2; ++c)
            for (int r = b.Row1; r <= b.Row2; ++r)
                array(r - b.Row1 + 1, c - b.Col1 + 1) = values[{c, r}];
        XL.ValuesToInsert = XLVariant(array);
        XL.InsertValues(XLRef::ColLetters(b.Col1), XLRef::ColLetters(b.Col2), b.Row1, b.Row2);
    }
    XL.ValuesToInsert = XLVariant();
}

void ApplyColours(TklXL& XL, const std::vector<std::pair<int, int>>& Cells, const std::vector<int>& Colours, bool Font)
{
    // Colours must be at least as long as Cells, since it is read by the same index unchecked. A
    // cell listed with two colours would end with the numerically higher one, because the map is
    // walked in ascending order.
    std::map<int, std::vector<std::pair<int, int>>> byColour;
    for (size_t i = 0; i < Cells.size(); ++i)
        byColour[Colours[i]].push_back(Cells[i]);
    for (auto& [colour, cells] : byColour) {
        TklBlocks blocks;
        blocks.AddCells(std::move(cells));
        if (Font)
            XL.ApplyFontColor(blocks.References(), colour);
        else
            XL.ApplyBackColor(blocks.References(), colour);
    }
}

void ColourFieldStates(TklXL& XL, const TklRFs& RFs, int Last, std::span<const int> RedInts, std::span<const int> RedFloats)
{
    const int n = Last > 0 ? Last : RFs.Count();
    // A cell's last colour wins, as its later call would.
    std::map<std::pair<int, int>, int> fonts, fills;
    for (int i = 1; i <= n; ++i) {
        const TklRF& item = *RFs.getItems(i);
        switch (item.ValueState()) {
        case rfvsNoData:
            fonts[ItemCell(item)] = xlRed;
            fills[ItemCell(item)] = xlSilver;
            break;
        case rfvsNA: fills[ItemCell(item)] = xlSilver; break;
        // A value adds no entry, so the cell keeps its worksheet colours or those an earlier item
        // in the same cell gave it.
        case rfvsValue: break;
        }
    }
    // These are item numbers and are not limited by Last. They come after the states so that red
    // replaces a font colour already noted; the fill is left alone.
    for (int i : RedInts) {
        const TklRF& item = *RFs.getItems(i);
        if (item.ValueState() == rfvsValue && item.IntValue() > 0)
            fonts[ItemCell(item)] = xlRed;
    }
    for (int i : RedFloats) {
        const TklRF& item = *RFs.getItems(i);
        if (item.ValueState() == rfvsValue && item.FloatValue() > 0)
            fonts[ItemCell(item)] = xlRed;
    }
    // Font and fill are separate maps because a cell may need both. The address of the map tells
    // ApplyColours which one it is given.
    for (const auto* map : {&fonts, &fills}) {
        std::vector<std::pair<int, int>> cells;
        std::vector<int> colours;
        for (const auto& [cell, colour] : *map) {
            cells.push_back(cell);
            colours.push_back(colour);
        }
        ApplyColours(XL, cells, colours, map == &fonts);
    }
}

void BlankCell(TklXL& XL, const QString& Cell, TColor FontColor, TColor CellColor)
{
    XL.InsertText(Cell, QString());
    XL.ApplyFontColor(Cell, WorkbookColor(FontColor));
    XL.ApplyBackColor(Cell, WorkbookColor(CellColor));
}

void BlankBlock(TklXL& XL, const QString& FirstCol, const QString& LastCol, int FirstRow, int LastRow)
{
    // The column letters become numbers to size the array: B to D in rows 5 to 6 gives 3 columns
    // and 2 rows. A reversed range gives a count below 1 and leaves the worksheet untouched.
    const int cols = TklXL::ColNumber(LastCol, XL.MaxCols()) - TklXL::ColNumber(FirstCol, XL.MaxCols()) + 1;
    const int rows = LastRow - FirstRow + 1;
    if (cols < 1 || rows < 1)
        return;
    const QString first = FirstCol + QString::number(FirstRow), last = LastCol + QString::number(LastRow);
    XL.ValuesToInsert = XLVariant(XLVariantArray(rows, cols, XLVariant(QString())));
    XL.InsertValues(FirstCol, LastCol, FirstRow, LastRow);
    XL.ValuesToInsert = XLVariant();
    XL.ApplyFontColor(first, last, xlBlack);
    XL.ApplyBackColor(first, last, xlWhite);
}

void SelectHome(TklXL& XL, const QString& Home)
{
    XL.SelectCell(QStringLiteral("A1"));
    XL.SelectCell(Home);
}

double FirstOfMonth(double Day)
{
    // Going through the calendar date spares any month length arithmetic: any day in March gives 1
    // March of the same year.
    const QDate d = SerialToDate(Day);
    return std::floor(DateToSerial(QDate(d.year(), d.month(), 1)));
}

void ProgressStep(const QString& Text, const std::function<void()>& Work)
{
    Progress()->AddStep(Text);
    Work();
    // Reached only when Work returns; if it throws, the progress line stays without its ending.
    Progress()->AppendToLast(getUIT(637));
}

void SheetStep(TklXL& XL, const std::function<void()>& Work, const QString& Home)
{
    TklProcess::Step([&] {
        // Polled inside the step and ahead of Work, so a cancel raised here passes through the
        // same frame as an error from Work, before any cell is written.
        TklProcess::PollCancel();
        Work();
        if (!Home.isEmpty())
            SelectHome(XL, Home);
    });
}

TTaskCell TaskCell(const TklTaskTable& T, const TklReportRows& Rows, int Task, int Col)
{
    // Read before the column is looked at, so Task and Col must be valid indexes of TaskStatus
    // even for column 1, whose number does not depend on the status.
    const TTaskSummaryFldValueType s = T.TaskStatus[size_t(Task)][size_t(Col)];
    if (Col == 1)
        return TaskNumber(T.TaskRows[size_t(Task)]);
    if (Col <= 3) {
        const QString& text = Col == 2 ? T.TaskIDs[size_t(Task)] : T.TaskNames[size_t(Task)];
        switch (s) {
        // An empty text is not the same as the default result: this one is of kind ckText, whereas
        // the default is ckNone, which stands for nothing to write.
        case tsfvtUndefined: return TaskText({});
        case tsfvtNEFilter:
        case tsfvtData:
        case tsfvtNA: return TaskText(text);
        default: return {};
        }
    }
    if (Col <= 10) {
        switch (s) {
        case tsfvtNEFilter: return TaskText(getUIT(1638));
        case tsfvtInvalid: return TaskText(getUIT(1639));
        case tsfvtWarning:
        case tsfvtData: return TaskText(Rows.Text(Task, Col));
        case tsfvtNoData: return TaskText(getUIT(1637));
        case tsfvtNA: return TaskText(getUIT(1636));
        default: return {};
        }
    }
    // Columns 11 and 12 are texts and 13 to 17 are numbers, hence the tests against 12. With
    // status tsfvtNA, column 12 still shows its list, while column 14 shows the "N/A" text in
    // place of a number.
    switch (s) {
    case tsfvtUndefined:
    case tsfvtNEFilter: return TaskText({});
    case tsfvtData: return Col <= 12 ? TaskText(Rows.Text(Task, Col)) : TaskNumber(Rows.Number(Task, Col));
    case tsfvtNA: return TaskText(Col <= 12 ? Rows.Text(Task, Col) : getUIT(1636));
    case tsfvtNoData: return Col <= 12 ? TTaskCell{} : TaskText(getUIT(1637));
    default: return {};
    }
}
