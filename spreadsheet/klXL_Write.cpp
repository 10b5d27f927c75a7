// Writing worksheets: the operations that change the current worksheet of the
// open workbook (column widths, hidden columns, whole rows, values, texts,
// numbers and colours). The façade half checks the row and column arguments;
// the adapter half makes the calls on the adapter's worksheet inside the
// adapter's frame. Nothing is undone after a failure.
#include "spreadsheet/klXL.h"

#include "app/Utils.h"
#include "app/klDay.h"
#include "app/klUIL.h"
#include "spreadsheet/XLRef.h"
#include "spreadsheet/klXL_Adapter.h"

#include <QDate>
#include <algorithm>
#include <cmath>

namespace {

// Joins column letters and a row number into an A1 address: "C" and 12 give "C12". Nothing is
// checked here, so a bad column or row would go straight into the address.
QString Cell(const QString& Col, int Row) { return Col + QString::number(Row); }

void ActivateSheet(TklXL_Adapter& A)
{
    // The workbook comes before its sheet: a cell can be selected only on the active sheet of the
    // active workbook, and several callers select right after this.
    A.WB().Activate();
    A.WS().Activate();
}

// The block of the current worksheet from First to Last (A1-style corners).
XLRangePtr Block(TklXL_Adapter& A, const QString& First, const QString& Last)
{
    // The range is the rectangle between the two corners; equal corners give a single cell, which
    // is how the one-cell methods use it.
    return A.WS().Range(XLVariant(First), XLVariant(Last));
}

// A block's name in a failure line: its one cell, or its corners "A1:B2".
QString BlockName(const QString& First, const QString& Last)
{
    // The corners are compared as text: "B2" with "B2" gives "B2", while "B2" with "C4" gives
    // "B2:C4".
    return First == Last ? First : First + QLatin1Char(':') + Last;
}

// The detail lines of a failed write: the headline, the lines of the value
// and cell when there are any, then the worksheet and the workbook.
QStringList WriteLines(TklXL& XL, TklXL_Adapter& A, int Headline, const QStringList& Extra = {})
{
    // Callers build these lines inside the second lambda they hand to Frame, so labels and texts
    // are put together only when that lambda is run.
    QStringList lines{Format(getUIT(Headline), {XL.WSLabel(), XL.FileLabel()})};
    lines << Extra << A.WSLine() << A.FileLine();
    return lines;
}

} // namespace

void TklXL::AutoFitCols(const QString& strFirstCol, const QString& strLastCol)
{
    // The checks run before the adapter is fetched. Their second argument names the method and the
    // argument being checked.
    ColRangeCheck(strFirstCol, QStringLiteral("TklXL.AutoFitCols: strFirstCol"));
    ColRangeCheck(strLastCol, QStringLiteral("TklXL.AutoFitCols: strLastCol"));
    TklXL_Adapter& a = Adapter();
    a.Frame(
        [&] {
            ActivateSheet(a);
            // Row 1 only serves as a handle on the columns: "B" and "D" give B1:D1, which
            // EntireColumn then widens to the whole of columns B to D.
            const QString first = Cell(strFirstCol, 1), last = Cell(strLastCol, 1);
            Block(a, first, last)->EntireColumn()->Columns()->Select();
            Block(a, first, last)->EntireColumn()->AutoFit();
        },
        [&] { return WriteLines(*this, a, 2537); });
}

void TklXL::LimitColWidth(const QString& Col, double Width, int intFirstRow, int intLastRow)
{
    ColRangeCheck(Col, QStringLiteral("TklXL.LimitColWidth: strCol"));
    RowRangeCheck(QStringLiteral("LimitColWidth"), intFirstRow, intLastRow);
    TklXL_Adapter& a = Adapter();
    a.Frame(
        [&] {
            ActivateSheet(a);
            const QString cell = Cell(Col, 1);
            XLRangePtr column = Block(a, cell, cell)->EntireColumn();
            // The return leaves only the lambda. With a limit of 60, a column 45 wide keeps both
            // its width and its wrapping, while one 80 wide is set to 60 and wrapped.
            if (column->Width() <= Width)
                return;
            column->setWidth(Width);
            // Text that no longer fits the narrowed column continues on further lines of its cell.
            // Only the given rows are wrapped, and no row height is set here; AutoFitRows is the
            // method for that.
            Block(a, Cell(Col, intFirstRow), Cell(Col, intLastRow))->setWrapText(true);
        },
        [&] { return WriteLines(*this, a, 2536); });
}

void TklXL::AutoFitRows(int intFirstRow, int intLastRow)
{
    RowRangeCheck(QStringLiteral("AutoFitRows"), intFirstRow, intLastRow);
    TklXL_Adapter& a = Adapter();
    a.Frame(
        [&] {
            ActivateSheet(a);
            // Column A is only a handle on the rows, as row 1 is for columns: 3 and 9 give A3:A9,
            // then the whole of rows 3 to 9.
            Block(a, Cell(QStringLiteral("A"), intFirstRow), Cell(QStringLiteral("A"), intLastRow))
                ->EntireRow()->AutoFit();
        },
        [&] { return WriteLines(*this, a, 2579); });
}

double TklXL::RowsHeight(int intFirstRow, int intLastRow)
{
    RowRangeCheck(QStringLiteral("RowsHeight"), intFirstRow, intLastRow);
    TklXL_Adapter& a = Adapter();
    // Declared outside the lambda, which fills it by reference, because the work handed to Frame
    // returns nothing itself.
    double height = 0;
    a.Frame(
        [&] {
            // The height of a block of several rows is their sum, not the height of one row.
            // Nothing is selected or changed, so the sheet is not activated.
            height = Block(a, Cell(QStringLiteral("A"), intFirstRow), Cell(QStringLiteral("A"), intLastRow))
                         ->EntireRow()->Height();
        },
        [&] { return WriteLines(*this, a, 2579); });
    return height;
}

std::vector<int> TklXL::RowPageBreaks()
{
    TklXL_Adapter& a = Adapter();
    std::vector<int> rows;
    a.Frame([&] { rows = a.WS().RowPageBreaks(); }, [&] { return WriteLines(*this, a, 2579); });
    return rows;
}

// A free-floating chart keeps its place and size when the rows and columns beneath it are resized,
// inserted or deleted. To protect the charts, this has to run before such changes.
void TklXL::FloatCharts()
{
    TklXL_Adapter& a = Adapter();
    a.Frame(
        [&] {
            XLChartObjectsPtr charts = a.WS().ChartObjects();
            const int count = charts->Count();
            // The office's collections count from 1, so the loop includes count itself.
            for (int c = 1; c <= count; ++c) {
                XLChartObjectPtr chart = charts->Item(XLVariant(c));
                // Placement is written only where it differs, so a second run changes nothing.
                if (chart->Placement() != xlFreeFloating)
                    chart->setPlacement(xlFreeFloating);
            }
        },
        [&] { return WriteLines(*this, a, 2582); });
}

void TklXL::HideCol(const QString& Col)
{
    ColRangeCheck(Col, QStringLiteral("TklXL.HideCol: intCol"));
    TklXL_Adapter& a = Adapter();
    a.Frame(
        [&] {
            ActivateSheet(a);
            const QString cell = Cell(Col, 1);
            Block(a, cell, cell)->EntireColumn()->Columns()->Select();
            Block(a, cell, cell)->EntireColumn()->setHidden(true);
        },
        [&] { return WriteLines(*this, a, 2538); });
}

void TklXL::DeleteRows(int intFirstRow, int intLastRow)
{
    RowRangeCheck(QStringLiteral("DeleteRows"), intFirstRow, intLastRow);
    TklXL_Adapter& a = Adapter();
    a.Frame(
        [&] {
            ActivateSheet(a);
            // The rows below move up into the gap: after deleting rows 5 to 7, the old row 8 is
            // row 5. Row numbers below the block that a caller still holds are then out of date.
            Block(a, Cell(QStringLiteral("A"), intFirstRow), Cell(QStringLiteral("A"), intLastRow))
                ->EntireRow()->Rows()->Delete(XLVariant(xlUp));
        },
        [&] { return WriteLines(*this, a, 2541); });
}

void TklXL::InsertRows(int intFirstRow, int intLastRow)
{
    RowRangeCheck(QStringLiteral("InsertRows"), intFirstRow, intLastRow);
    TklXL_Adapter& a = Adapter();
    a.Frame(
        [&] {
            ActivateSheet(a);
            // New rows take the format of the row above them; formulas and
            // charts over a block that spans the place of insertion grow.
            XLRangePtr rows = Block(a, Cell(QStringLiteral("A"), intFirstRow), Cell(QStringLiteral("A"), intLastRow))
                                  ->EntireRow()->Rows();
            // As many rows are inserted as the block has, and the old ones move down: with rows 5
            // to 7, the old row 5 becomes row 8.
            a.InsertShift(*rows, xlDown);
            // The cell is found anew by its address, so the selection lands on the first inserted
            // row and not on the cells that were pushed down.
            const QString first = Cell(QStringLiteral("A"), intFirstRow);
            Block(a, first, first)->Select();
        },
        [&] { return WriteLines(*this, a, 2542); });
}

void TklXL::CopyCells(const QString& FirstCell, const QString& LastCell, const QString& Destination)
{
    TklXL_Adapter& a = Adapter();
    // The target is handed to Copy itself, so no selection or separate paste is needed and the
    // sheet is not activated.
    a.Frame([&] { Block(a, FirstCell, LastCell)->Copy(XLVariant(Destination)); },
            [&] { return WriteLines(*this, a, 2542, {Format(getUIT(2505), {Destination})}); });
}

void TklXL::SpanChartRows(int intFirstRow, int intLastRow)
{
    RowRangeCheck(QStringLiteral("SpanChartRows"), intFirstRow, intLastRow);
    TklXL_Adapter& a = Adapter();
    a.Frame(
        [&] {
            // Read once before the loops: each series formula is compared with the name of the
            // current sheet, whichever sheet its chart stands on.
            const QString sheet = a.WS().Name();
            // All worksheets are visited because a chart on another sheet can draw its data from
            // the current one. Charts on chart sheets of their own are not in this collection.
            XLSheetsPtr sheets = a.WB().Worksheets();
            const int count = sheets->Count();
            for (int w = 1; w <= count; ++w) {
                XLChartObjectsPtr charts = sheets->Item(XLVariant(w))->ChartObjects();
                const int chartCount = charts->Count();
                for (int c = 1; c <= chartCount; ++c) {
                    XLSeriesCollectionPtr series = charts->Item(XLVariant(c))->Chart()->SeriesCollection();
                    const int seriesCount = series->Count();
                    for (int s = 1; s <= seriesCount; ++s) {
                        XLSeriesPtr one = series->Item(XLVariant(s));
                        const QString formula = one->Formula();
                        const QString spanned = XLRef::SpanSeriesRows(formula, sheet, intFirstRow, intLastRow);
                        // A series whose formula comes back unchanged is not written, so charts
                        // that the rows do not concern are left alone.
                        if (spanned != formula)
                            one->setFormula(spanned);
                    }
                }
            }
        },
        [&] { return WriteLines(*this, a, 2542); });
}

void TklXL::InsertValues(const QString& Col, int intFirstRow, int intLastRow)
{
    InsertValues(Col, Col, intFirstRow, intLastRow);
}

// The values come from the member ValuesToInsert, which must be filled before the call; the
// arguments only say where they go.
void TklXL::InsertValues(const QString& FirstCol, const QString& LastCol, int intFirstRow, int intLastRow)
{
    RowRangeCheck(QStringLiteral("InsertValues"), intFirstRow, intLastRow);
    TklXL_Adapter& a = Adapter();
    a.Frame(
        [&] {
            ActivateSheet(a);
            // The whole block in one assignment; texts stay texts.
            a.SetValue(*Block(a, Cell(FirstCol, intFirstRow), Cell(LastCol, intLastRow)), ValuesToInsert);
            // Each run of dates down a column shown as dates, in one call.
            if (!ValuesToInsert.isArray())
                return;
            const XLVariantArray& v = ValuesToInsert.array();
            const int first = ColNumber(FirstCol, MaxCols());
            // Only rows that both the array and the block have are searched for dates: 10 array
            // rows for sheet rows 5 to 8 give 4, so no format is written below the block.
            const int rows = std::min(v.RowCount(), intLastRow - intFirstRow + 1);
            for (int c = 1; c <= v.ColCount(); ++c)
                for (int r = 1; r <= rows;) {
                    int e = r;
                    // Stops one past the last date of the run. The bound is tested first, so the
                    // array is not read beyond its last searched row.
                    while (e <= rows && v.at(e, c).isDate())
                        ++e;
                    if (e > r) {
                        // Array column c counts from 1, so FirstCol "C" (3) and c = 2 give 4,
                        // column "D".
                        const QString col = ColLetters(first + c - 1);
                        // With intFirstRow 10 and dates in array rows 2 to 4, r is 2 and e is 5,
                        // so sheet rows 11 to 13 get the format.
                        Block(a, Cell(col, intFirstRow + r - 1), Cell(col, intFirstRow + e - 2))
                            ->setNumberFormat(DateFormat);
                    }
                    // After a run, the search goes on at the row that ended it. Where no date
                    // stood, e still equals r, and the step of one keeps the loop from standing
                    // still.
                    r = std::max(e, r + 1);
                }
        },
        [&] { return WriteLines(*this, a, 2550); });
}

void TklXL::InsertText(const QString& Address, const QString& Text)
{
    TklXL_Adapter& a = Adapter();
    a.Frame(
        [&] {
            ActivateSheet(a);
            // Stored as text: a text that looks like a formula or a number
            // stays what it is.
            a.SetValue(*Block(a, Address, Address), XLVariant(Text));
        },
        [&] {
            // The failure lines repeat the text and the cell, so the user can tell which entry was
            // not written.
            return WriteLines(*this, a, 2552, {Format(getUIT(2508), {Text}), Format(getUIT(2505), {Address})});
        });
}

void TklXL::InsertNumber(const QString& Address, double Value)
{
    TklXL_Adapter& a = Adapter();
    a.Frame(
        [&] {
            ActivateSheet(a);
            a.SetValue(*Block(a, Address, Address), XLVariant(Value));
        },
        [&] {
            return WriteLines(*this, a, 2553, {Format(getUIT(2507), {Value}), Format(getUIT(2505), {Address})});
        });
}

// Shared by InsertValues and InsertDate, so dates look alike however they were written. In a
// number format "mmm" is the short month name, as in 14-Mar-2024.
const QString TklXL::DateFormat = QStringLiteral("dd-mmm-yyyy");

void TklXL::InsertDate(const QString& Address, double Day)
{
    TklXL_Adapter& a = Adapter();
    a.Frame(
        [&] {
            ActivateSheet(a);
            XLRangePtr cell = Block(a, Address, Address);
            a.SetValue(*cell, XLVariant::Date(Day));
            // Set after the value, because entering a date can make the office pick a date format
            // of its own, which this one then replaces.
            cell->setNumberFormat(DateFormat);
        },
        [&] {
            const QDate day = TklDay::OfSerial(Day).Date();
            // Qt's pattern needs capital "MMM" for the month, as small "m" means minutes there;
            // DateFormat therefore cannot be reused here.
            const QString shown = day.toString(QStringLiteral("dd-MMM-yyyy"));
            return WriteLines(*this, a, 2551, {Format(getUIT(2508), {shown}), Format(getUIT(2505), {Address})});
        });
}

void TklXL::ApplyFontColor(const QString& Address, int Color) { ApplyFontColor(Address, Address, Color); }

void TklXL::ApplyBackColor(const QString& Address, int Color) { ApplyBackColor(Address, Address, Color); }

void TklXL::ApplyFontColor(const QString& FirstCell, const QString& LastCell, int Color)
{
    TklXL_Adapter& a = Adapter();
    // The colour is set on the range object directly, so the user's active sheet and selection
    // stay as they are.
    a.Frame([&] { Block(a, FirstCell, LastCell)->Font()->setColor(Color); },
            [&] { return WriteLines(*this, a, 2556, {Format(getUIT(2505), {BlockName(FirstCell, LastCell)})}); });
}

void TklXL::ApplyBackColor(const QString& FirstCell, const QString& LastCell, int Color)
{
    TklXL_Adapter& a = Adapter();
    a.Frame([&] { Block(a, FirstCell, LastCell)->Interior()->setColor(Color); },
            [&] { return WriteLines(*this, a, 2555, {Format(getUIT(2505), {BlockName(FirstCell, LastCell)})}); });
}

namespace {

// The blocks of one call in a failure line: the first, and how many more.
QString BlocksName(const QStringList& Blocks)
{
    // Three blocks starting with "A1:B2" give "A1:B2 (and 2 more)". The list must not be empty,
    // which both callers make sure of before they enter Frame.
    return Blocks.size() == 1 ? Blocks.first()
                              : QStringLiteral("%1 (and %2 more)").arg(Blocks.first()).arg(Blocks.size() - 1);
}

} // namespace

void TklXL::ApplyFontColor(const QStringList& Blocks, int Color)
{
    if (Blocks.isEmpty())
        return;
    TklXL_Adapter& a = Adapter();
    // Joined by commas, the blocks form one range of several areas, "A1:B2,D4", so a single call
    // colours them all.
    a.Frame([&] { a.WS().Range(XLVariant(Blocks.join(QLatin1Char(','))))->Font()->setColor(Color); },
            [&] { return WriteLines(*this, a, 2556, {Format(getUIT(2505), {BlocksName(Blocks)})}); });
}

void TklXL::ApplyBackColor(const QStringList& Blocks, int Color)
{
    // With no blocks there is no address to ask a range for, so the call ends before the adapter
    // is touched.
    if (Blocks.isEmpty())
        return;
    TklXL_Adapter& a = Adapter();
    a.Frame([&] { a.WS().Range(XLVariant(Blocks.join(QLatin1Char(','))))->Interior()->setColor(Color); },
            [&] { return WriteLines(*this, a, 2555, {Format(getUIT(2505), {BlocksName(Blocks)})}); });
}
