// The LibreOffice automation layer's object model: ranges with their font
// and fill, worksheets, the worksheet collection and the window.
#include "spreadsheet/XLAuto_LO_Impl.h"

#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/sheet/TablePageBreakData.hpp>
#include <com/sun/star/sheet/XSheetPageBreak.hpp>
#include <com/sun/star/table/CellAddress.hpp>

#include <algorithm>
#include <cmath>

namespace xllo {

namespace {

// ---------------------------------------------------------------------------
// Object model classes
// ---------------------------------------------------------------------------
class RangeLO;


// The property set of the cells of one block, or of several blocks together.
Reference<css::beans::XPropertySet> CellProps(const std::shared_ptr<Book>& book,
                                              const Reference<css::sheet::XSpreadsheet>& sheet,
                                              const std::vector<Area>& areas)
{
    if (areas.size() == 1) {
        const Area& a = areas.front();
        return Reference<css::beans::XPropertySet>(sheet->getCellRangeByPosition(a.c1, a.r1, a.c2, a.r2),
                                                   UNO_QUERY_THROW);
    }
    Reference<css::lang::XMultiServiceFactory> factory(book->doc, UNO_QUERY_THROW);
    Reference<css::sheet::XSheetCellRangeContainer> ranges(
        factory->createInstance(A("com.sun.star.sheet.SheetCellRanges")), UNO_QUERY_THROW);
    const sal_Int16 tab = static_cast<sal_Int16>(SheetIndexOf(sheet));
    Sequence<css::table::CellRangeAddress> addresses(static_cast<sal_Int32>(areas.size()));
    css::table::CellRangeAddress* out = addresses.getArray();
    for (const Area& a : areas)
        *out++ = css::table::CellRangeAddress(tab, a.c1, a.r1, a.c2, a.r2);
    ranges->addRangeAddresses(addresses, false);
    return Reference<css::beans::XPropertySet>(ranges, UNO_QUERY_THROW);
}

class FontLO : public XLFont {
public:
    FontLO(std::shared_ptr<Book> b, Reference<css::sheet::XSpreadsheet> s, std::vector<Area> a)
        : m_book(std::move(b)), m_sheet(std::move(s)), m_areas(std::move(a)) {}
    int Color() override
    {
        return m_book->Call([&] {
            const Area& a = m_areas.front();
            Reference<css::beans::XPropertySet> p(m_sheet->getCellByPosition(a.c1, a.r1), UNO_QUERY_THROW);
            sal_Int32 c = -1;
            p->getPropertyValue(A("CharColor")) >>= c;
            return c == -1 ? 0 : SwapRB(c);
        });
    }
    void setColor(int value) override
    {
        m_book->Call([&] {
            CellProps(m_book, m_sheet, m_areas)
                ->setPropertyValue(A("CharColor"), Any(static_cast<sal_Int32>(SwapRB(value))));
        });
    }
private:
    std::shared_ptr<Book> m_book;
    Reference<css::sheet::XSpreadsheet> m_sheet;
    std::vector<Area> m_areas;
};

class InteriorLO : public XLInterior {
public:
    InteriorLO(std::shared_ptr<Book> b, Reference<css::sheet::XSpreadsheet> s, std::vector<Area> a)
        : m_book(std::move(b)), m_sheet(std::move(s)), m_areas(std::move(a)) {}
    int Color() override
    {
        return m_book->Call([&] {
            const Area& a = m_areas.front();
            Reference<css::beans::XPropertySet> p(m_sheet->getCellByPosition(a.c1, a.r1), UNO_QUERY_THROW);
            sal_Int32 c = -1;
            bool transparent = false;
            p->getPropertyValue(A("CellBackColor")) >>= c;
            p->getPropertyValue(A("IsCellBackgroundTransparent")) >>= transparent;
            return (c == -1 || transparent) ? 0xFFFFFF : SwapRB(c);
        });
    }
    void setColor(int value) override
    {
        m_book->Call([&] {
            Reference<css::beans::XPropertySet> p = CellProps(m_book, m_sheet, m_areas);
            p->setPropertyValue(A("CellBackColor"), Any(static_cast<sal_Int32>(SwapRB(value))));
            p->setPropertyValue(A("IsCellBackgroundTransparent"), Any(false));
        });
    }
private:
    std::shared_ptr<Book> m_book;
    Reference<css::sheet::XSpreadsheet> m_sheet;
    std::vector<Area> m_areas;
};

// Several blocks of one worksheet taken together ("A1:A5,C3:C9"): their
// font and fill colours are set for all of them in one call; their values
// and layout are not covered.
class AreasLO : public XLRange {
public:
    AreasLO(std::shared_ptr<Book> b, Reference<css::sheet::XSpreadsheet> s, std::vector<Area> a)
        : m_book(std::move(b)), m_sheet(std::move(s)), m_areas(std::move(a)) {}
    int Row() override { return m_areas.front().r1 + 1; }
    int Column() override { return m_areas.front().c1 + 1; }
    int Count() override
    {
        int n = 0;
        for (const Area& a : m_areas)
            n += a.rows() * a.cols();
        return n;
    }
    QString Address() override
    {
        QStringList parts;
        for (const Area& a : m_areas)
            parts << XLRef::Address(a);
        return parts.join(QLatin1Char(','));
    }
    XLVariant Value(const XLVariant&) override { Fail(); }
    void setValue(const XLVariant&, const XLVariant&) override { Fail(); }
    XLVariant Value2() override { Fail(); }
    void setValue2(const XLVariant&) override { Fail(); }
    QString Text() override { Fail(); }
    QString NumberFormat() override { Fail(); }
    void setNumberFormat(const QString&) override { Fail(); }
    void Select() override { Fail(); }
    void Copy(const XLVariant&) override { Fail(); }
    XLRangePtr EntireRow() override { Fail(); }
    XLRangePtr EntireColumn() override { Fail(); }
    XLRangePtr Rows() override { Fail(); }
    XLRangePtr Columns() override { Fail(); }
    XLRangePtr Item(int, int) override { Fail(); }
    bool Hidden() override { Fail(); }
    void setHidden(bool) override { Fail(); }
    void AutoFit() override { Fail(); }
    double Width() override { Fail(); }
    void setWidth(double) override { Fail(); }
    double Height() override { Fail(); }
    bool WrapText() override { Fail(); }
    void setWrapText(bool) override { Fail(); }
    void Delete(const XLVariant&) override { Fail(); }
    void Insert(const XLVariant&, const XLVariant&) override { Fail(); }
    XLFontPtr Font() override { return std::make_shared<FontLO>(m_book, m_sheet, m_areas); }
    XLInteriorPtr Interior() override { return std::make_shared<InteriorLO>(m_book, m_sheet, m_areas); }
private:
    std::shared_ptr<Book> m_book;
    Reference<css::sheet::XSpreadsheet> m_sheet;
    std::vector<Area> m_areas;
};

enum RangeMode { ModeCells = 0, ModeRows = 1, ModeColumns = 2, ModeMask = 3 };
// Made by EntireRow or EntireColumn (a range of every row and column is both by shape).
enum RangeWhole { WholeRows = 4, WholeColumns = 8 };

class RangeLO : public XLRange {
public:
    RangeLO(std::shared_ptr<Book> b, Reference<css::sheet::XSpreadsheet> s, Area a, int mode)
        : m_book(std::move(b)), m_sheet(std::move(s)), m_a(a), m_mode(mode) {}

    int Row() override { return m_a.r1 + 1; }
    int Column() override { return m_a.c1 + 1; }
    int Count() override
    {
        if ((m_mode & ModeMask) == ModeRows)
            return m_a.rows();
        if ((m_mode & ModeMask) == ModeColumns)
            return m_a.cols();
        return m_a.rows() * m_a.cols();
    }
    QString Address() override { return XLRef::Address(m_a); }

    XLVariant Value(const XLVariant& RangeValueDataType) override
    {
        CheckDataType(RangeValueDataType);
        return ReadValues(m_book, m_sheet, m_a, false);
    }
    void setValue(const XLVariant& value, const XLVariant& RangeValueDataType) override
    {
        CheckDataType(RangeValueDataType);
        WriteValues(m_book, m_sheet, m_a, value);
    }
    XLVariant Value2() override { return ReadValues(m_book, m_sheet, m_a, true); }
    void setValue2(const XLVariant& value) override { WriteValues(m_book, m_sheet, m_a, value); }

    QString Text() override
    {
        if (m_a.rows() == 1 && m_a.cols() == 1) {
            // An error cell's text as the last read of values found it, while
            // the workbook is unchanged.
            if (const QString* known = RememberedShown(m_book, m_book->SheetIndex(m_sheet), m_a.r1, m_a.c1))
                return *known;
            return m_book->Call([&] {
                Reference<css::text::XText> t(m_sheet->getCellByPosition(m_a.c1, m_a.r1), UNO_QUERY_THROW);
                return toQ(t->getString());
            });
        }
        const auto grid = ShownTexts(m_book, m_sheet, m_a);
        const QString first = grid[0][0];
        for (const auto& row : grid)
            for (const QString& t : row)
                if (t != first)
                    return QString();
        return first;
    }

    QString NumberFormat() override
    {
        return m_book->Call([&] {
            Reference<css::beans::XPropertySet> p(m_sheet->getCellByPosition(m_a.c1, m_a.r1), UNO_QUERY_THROW);
            sal_Int32 key = 0;
            p->getPropertyValue(A("NumberFormat")) >>= key;
            return m_book->FormatCode(key);
        });
    }
    void setNumberFormat(const QString& value) override
    {
        m_book->Changed();
        m_book->Call([&] {
            Reference<css::beans::XPropertySet> p(UnoRange(), UNO_QUERY_THROW);
            p->setPropertyValue(A("NumberFormat"), Any(m_book->FormatKey(value)));
        });
    }

    void Select() override
    {
        m_book->Call([&] {
            Reference<css::sheet::XSpreadsheetView> view = m_book->View();
            if (SheetIndexOf(view->getActiveSheet()) != SheetIndexOf(m_sheet))
                Fail();
            Reference<css::view::XSelectionSupplier> sel(view, UNO_QUERY_THROW);
            // A hidden window has no size, so the office would scroll it to
            // put the cell first: the worksheet keeps the place it shows.
            Reference<css::sheet::XViewPane> pane(view, UNO_QUERY_THROW);
            sal_Int32 firstCol = 0, firstRow = 0;
            if (!m_book->windowShown) {
                firstCol = pane->getFirstVisibleColumn();
                firstRow = pane->getFirstVisibleRow();
            }
            sel->select(Any(UnoRange()));
            if (m_a.c1 == m_a.c2 && m_a.r1 == m_a.r2) {
                // One cell is the active cell alone, as the spreadsheet
                // program selects it. The office keeps it marked as well and
                // would save that mark as the selection of every worksheet;
                // an empty selection takes the mark away and leaves the
                // active cell where it is.
                Reference<css::lang::XMultiServiceFactory> f(m_book->doc, UNO_QUERY_THROW);
                sel->select(Any(f->createInstance(A("com.sun.star.sheet.SheetCellRanges"))));
            }
            if (!m_book->windowShown) {
                pane->setFirstVisibleColumn(firstCol);
                pane->setFirstVisibleRow(firstRow);
            }
        });
    }

    void Copy(const XLVariant& Destination) override
    {
        if (!Destination.isMissing()) {
            CopyTo(Destination);
            return;
        }
        if (m_book->closed)
            throw EOleException(RPC_E_DISCONNECTED, QString(), kSource);
        auto grid = ShownTexts(m_book, m_sheet, m_a);
        // Each row of texts is let go as its line is made, and a row of one
        // cell keeps its text's own buffer as its line, with its CR LF a
        // piece of its own: a large copy is held once, not once as cells and
        // once as lines.
        const QString lineEnd = QStringLiteral("\r\n");
        QStringList lines;
        lines.reserve(2 * qsizetype(grid.size()));
        for (auto& row : grid) {
            QString line;
            for (size_t c = 0; c < row.size(); ++c) {
                QString cell = XLRef::ClipboardCell(row[c]);
                row[c] = QString();
                if (c == 0) {
                    line = std::move(cell);
                } else {
                    line += QLatin1Char('\t');
                    line += cell;
                }
            }
            lines.push_back(std::move(line));
            lines.push_back(lineEnd);
            std::vector<QString>().swap(row);
        }
        XLClipboard::SetPieces(std::move(lines));
    }

    XLRangePtr EntireRow() override
    {
        Area a = m_a;
        a.c1 = 0;
        a.c2 = m_book->MaxCols() - 1;
        return MakeRange(m_book, m_sheet, a, WholeRows);
    }
    XLRangePtr EntireColumn() override
    {
        Area a = m_a;
        a.r1 = 0;
        a.r2 = m_book->MaxRows() - 1;
        return MakeRange(m_book, m_sheet, a, WholeColumns);
    }
    XLRangePtr Rows() override { return MakeRange(m_book, m_sheet, m_a, (m_mode & ~ModeMask) | ModeRows); }
    XLRangePtr Columns() override { return MakeRange(m_book, m_sheet, m_a, (m_mode & ~ModeMask) | ModeColumns); }
    XLRangePtr Item(int RowIndex, int ColumnIndex) override
    {
        const long long r = static_cast<long long>(m_a.r1) + RowIndex - 1;
        const long long c = static_cast<long long>(m_a.c1) + ColumnIndex - 1;
        if (r < 0 || c < 0 || r >= m_book->MaxRows() || c >= m_book->MaxCols())
            Fail();
        Area a{static_cast<int>(c), static_cast<int>(r), static_cast<int>(c), static_cast<int>(r)};
        return MakeRange(m_book, m_sheet, a);
    }

    bool Hidden() override
    {
        return m_book->Call([&] {
            bool visible = true;
            WholeLines()->getPropertyValue(A("IsVisible")) >>= visible;
            return !visible;
        });
    }
    void setHidden(bool value) override
    {
        m_book->Call([&] { WholeLines()->setPropertyValue(A("IsVisible"), Any(!value)); });
    }
    void AutoFit() override
    {
        m_book->Changed();
        m_book->Call([&] {
            Reference<css::table::XColumnRowRange> cr(UnoRange(), UNO_QUERY_THROW);
            if (IsEntireRows() && !IsEntireColumns()) {
                Reference<css::beans::XPropertySet> p(cr->getRows(), UNO_QUERY_THROW);
                p->setPropertyValue(A("OptimalHeight"), Any(true));
            } else if (IsEntireColumns() || (m_mode & ModeMask) == ModeColumns) {
                // A text that wraps counts with its longest line, as the
                // spreadsheet program fits a column: wrapping is off while
                // the width is found.
                const std::vector<Reference<css::beans::XPropertySet>> wrapped = WrappedBlocks();
                for (const auto& w : wrapped)
                    w->setPropertyValue(A("IsTextWrapped"), Any(false));
                Reference<css::beans::XPropertySet> p(cr->getColumns(), UNO_QUERY_THROW);
                p->setPropertyValue(A("OptimalWidth"), Any(true));
                for (const auto& w : wrapped)
                    w->setPropertyValue(A("IsTextWrapped"), Any(true));
            } else if ((m_mode & ModeMask) == ModeRows) {
                Reference<css::beans::XPropertySet> p(cr->getRows(), UNO_QUERY_THROW);
                p->setPropertyValue(A("OptimalHeight"), Any(true));
            } else {
                Fail();
            }
        });
    }

    double Width() override
    {
        return m_book->Call([&] {
            Reference<css::table::XColumnRowRange> cr(UnoRange(), UNO_QUERY_THROW);
            Reference<css::beans::XPropertySet> first(cr->getColumns()->getByIndex(0), UNO_QUERY_THROW);
            sal_Int32 width = 0; // 1/100 mm
            first->getPropertyValue(A("Width")) >>= width;
            return width * 72.0 / 2540.0;
        });
    }
    void setWidth(double value) override
    {
        if (!(value >= 0))
            Fail();
        m_book->Changed();
        m_book->Call([&] {
            Reference<css::table::XColumnRowRange> cr(UnoRange(), UNO_QUERY_THROW);
            Reference<css::beans::XPropertySet> p(cr->getColumns(), UNO_QUERY_THROW);
            p->setPropertyValue(A("Width"), Any(static_cast<sal_Int32>(std::lround(value * 2540.0 / 72.0))));
        });
    }
    double Height() override
    {
        return m_book->Call([&] {
            Reference<css::beans::XPropertySet> p(UnoRange(), UNO_QUERY_THROW);
            css::awt::Size size; // 1/100 mm
            p->getPropertyValue(A("Size")) >>= size;
            return size.Height * 72.0 / 2540.0;
        });
    }
    bool WrapText() override
    {
        return m_book->Call([&] {
            Reference<css::beans::XPropertySet> p(m_sheet->getCellByPosition(m_a.c1, m_a.r1), UNO_QUERY_THROW);
            bool wraps = false;
            p->getPropertyValue(A("IsTextWrapped")) >>= wraps;
            return wraps;
        });
    }
    void setWrapText(bool value) override
    {
        m_book->Changed();
        m_book->Call([&] {
            Reference<css::beans::XPropertySet> p(UnoRange(), UNO_QUERY_THROW);
            p->setPropertyValue(A("IsTextWrapped"), Any(value));
        });
    }

    void Delete(const XLVariant& Shift) override
    {
        css::sheet::CellDeleteMode mode = css::sheet::CellDeleteMode_UP;
        if (IsEntireRows())
            mode = css::sheet::CellDeleteMode_ROWS;
        else if (IsEntireColumns())
            mode = css::sheet::CellDeleteMode_COLUMNS;
        else if (!Shift.isMissing() && Shift.toInt() == xlToLeft)
            mode = css::sheet::CellDeleteMode_LEFT;
        else if (!Shift.isMissing() && Shift.toInt() != xlUp)
            Fail();
        m_book->Changed();
        m_book->Call([&] {
            Reference<css::sheet::XCellRangeMovement> mv(m_sheet, UNO_QUERY_THROW);
            mv->removeRange(UnoAddress(), mode);
        });
    }

    void Insert(const XLVariant& Shift, const XLVariant& CopyOrigin) override
    {
        if (!CopyOrigin.isMissing() && CopyOrigin.toInt() != xlFormatFromLeftOrAbove)
            Fail();
        css::sheet::CellInsertMode mode = css::sheet::CellInsertMode_DOWN;
        bool down = true;
        if (IsEntireRows()) {
            mode = css::sheet::CellInsertMode_ROWS;
        } else if (IsEntireColumns()) {
            mode = css::sheet::CellInsertMode_COLUMNS;
            down = false;
        } else if (!Shift.isMissing() && Shift.toInt() == xlToRight) {
            mode = css::sheet::CellInsertMode_RIGHT;
            down = false;
        } else if (!Shift.isMissing() && Shift.toInt() != xlDown) {
            Fail();
        }
        m_book->Changed();
        m_book->Call([&] {
            // Cells pushed beyond the workbook's last row or column would be
            // lost: refuse, as the spreadsheet program does.
            Area edge = m_a;
            if (down) {
                edge.r1 = m_book->MaxRows() - m_a.rows();
                edge.r2 = m_book->MaxRows() - 1;
            } else {
                edge.c1 = m_book->MaxCols() - m_a.cols();
                edge.c2 = m_book->MaxCols() - 1;
            }
            Reference<css::sheet::XCellRangesQuery> q(
                m_sheet->getCellRangeByPosition(edge.c1, edge.r1, edge.c2, edge.r2), UNO_QUERY_THROW);
            const sal_Int16 content = css::sheet::CellFlags::VALUE | css::sheet::CellFlags::DATETIME |
                                      css::sheet::CellFlags::STRING | css::sheet::CellFlags::FORMULA;
            if (q->queryContentCells(content)->getRangeAddresses().getLength() > 0)
                Fail();
            Reference<css::sheet::XCellRangeMovement> mv(m_sheet, UNO_QUERY_THROW);
            mv->insertCells(UnoAddress(), mode);
        });
    }

    XLFontPtr Font() override { return std::make_shared<FontLO>(m_book, m_sheet, std::vector<Area>{m_a}); }
    XLInteriorPtr Interior() override
    {
        return std::make_shared<InteriorLO>(m_book, m_sheet, std::vector<Area>{m_a});
    }

private:
    // The cells of the range copied with their formats and merged blocks to
    // the cell of the same worksheet that Destination names.
    void CopyTo(const XLVariant& Destination)
    {
        Area to;
        if (!Destination.isText() || !XLRef::ParseRef(Destination.text(), m_book->MaxCols(), m_book->MaxRows(), to) ||
            to.c1 + m_a.cols() > m_book->MaxCols() || to.r1 + m_a.rows() > m_book->MaxRows())
            Fail();
        m_book->Changed();
        m_book->Call([&] {
            css::table::CellAddress at;
            at.Sheet = static_cast<sal_Int16>(SheetIndexOf(m_sheet));
            at.Column = to.c1;
            at.Row = to.r1;
            Reference<css::sheet::XCellRangeMovement> mv(m_sheet, UNO_QUERY_THROW);
            mv->copyRange(at, UnoAddress());
        });
    }
    bool IsEntireRows() const
    {
        if (m_mode & (WholeRows | WholeColumns))
            return (m_mode & WholeRows) != 0;
        return m_a.c1 == 0 && m_a.c2 == m_book->MaxCols() - 1;
    }
    bool IsEntireColumns() const
    {
        if (m_mode & (WholeRows | WholeColumns))
            return (m_mode & WholeColumns) != 0;
        return m_a.r1 == 0 && m_a.r2 == m_book->MaxRows() - 1;
    }

    static void CheckDataType(const XLVariant& t)
    {
        if (!t.isMissing() && t.toInt() != xlRangeValueDefault)
            Fail();
    }

    Reference<css::table::XCellRange> UnoRange()
    {
        return m_sheet->getCellRangeByPosition(m_a.c1, m_a.r1, m_a.c2, m_a.r2);
    }
    css::table::CellRangeAddress UnoAddress()
    {
        css::table::CellRangeAddress r;
        r.Sheet = static_cast<sal_Int16>(SheetIndexOf(m_sheet));
        r.StartColumn = m_a.c1;
        r.StartRow = m_a.r1;
        r.EndColumn = m_a.c2;
        r.EndRow = m_a.r2;
        return r;
    }
    // The blocks of cells that wrap their text within the range's columns,
    // down to the last used row: one block per distinct cell format.
    std::vector<Reference<css::beans::XPropertySet>> WrappedBlocks()
    {
        std::vector<Reference<css::beans::XPropertySet>> found;
        Reference<css::sheet::XSheetCellCursor> cur = m_sheet->createCursor();
        Reference<css::sheet::XUsedAreaCursor> used(cur, UNO_QUERY_THROW);
        used->gotoEndOfUsedArea(false);
        Reference<css::sheet::XCellRangeAddressable> ad(cur, UNO_QUERY_THROW);
        const sal_Int32 last = std::min<sal_Int32>(ad->getRangeAddress().EndRow, m_a.r2);
        if (last < m_a.r1)
            return found;
        Reference<css::sheet::XUniqueCellFormatRangesSupplier> fs(
            m_sheet->getCellRangeByPosition(m_a.c1, m_a.r1, m_a.c2, last), UNO_QUERY_THROW);
        Reference<css::container::XIndexAccess> parts = fs->getUniqueCellFormatRanges();
        for (sal_Int32 k = 0; k < parts->getCount(); ++k) {
            Reference<css::beans::XPropertySet> ps(parts->getByIndex(k), UNO_QUERY);
            bool wraps = false;
            if (ps.is() && (ps->getPropertyValue(A("IsTextWrapped")) >>= wraps) && wraps)
                found.push_back(ps);
        }
        return found;
    }
    // The rows or columns of a whole-row or whole-column range.
    Reference<css::beans::XPropertySet> WholeLines()
    {
        Reference<css::table::XColumnRowRange> cr(UnoRange(), UNO_QUERY_THROW);
        if (IsEntireRows() && !IsEntireColumns())
            return Reference<css::beans::XPropertySet>(cr->getRows(), UNO_QUERY_THROW);
        if (IsEntireColumns())
            return Reference<css::beans::XPropertySet>(cr->getColumns(), UNO_QUERY_THROW);
        Fail();
    }

    std::shared_ptr<Book> m_book;
    Reference<css::sheet::XSpreadsheet> m_sheet;
    Area m_a;
    int m_mode;
};

} // namespace

XLRangePtr MakeRange(const std::shared_ptr<Book>& book, const Reference<css::sheet::XSpreadsheet>& sheet, const Area& a,
                     int mode)
{
    return std::make_shared<RangeLO>(book, sheet, a, mode);
}

namespace {

class SheetLO : public XLWorksheet {
public:
    SheetLO(std::shared_ptr<Book> b, Reference<css::sheet::XSpreadsheet> s) : m_book(std::move(b)), m_sheet(std::move(s)) {}

    QString Name() override
    {
        return m_book->Call([&] {
            Reference<css::container::XNamed> n(m_sheet, UNO_QUERY_THROW);
            return toQ(n->getName());
        });
    }
    int Index() override
    {
        return m_book->Call([&] { return SheetIndexOf(m_sheet) + 1; });
    }
    XLRangePtr Range(const XLVariant& Cell1, const XLVariant& Cell2) override
    {
        if (m_book->closed)
            throw EOleException(RPC_E_DISCONNECTED, QString(), kSource);
        Area a;
        if (Cell1.isText() && Cell2.isMissing() && Cell1.text().contains(QLatin1Char(','))) {
            // Several blocks taken together.
            std::vector<Area> areas;
            for (const QString& part : Cell1.text().split(QLatin1Char(','))) {
                if (!XLRef::ParseRef(part, m_book->MaxCols(), m_book->MaxRows(), a))
                    Fail();
                areas.push_back(a);
            }
            return std::make_shared<AreasLO>(m_book, m_sheet, std::move(areas));
        }
        if (!Cell1.isText() || !XLRef::ParseRef(Cell1.text(), m_book->MaxCols(), m_book->MaxRows(), a))
            Fail();
        if (!Cell2.isMissing()) {
            Area b;
            if (!Cell2.isText() || !XLRef::ParseRef(Cell2.text(), m_book->MaxCols(), m_book->MaxRows(), b))
                Fail();
            a = {std::min(a.c1, b.c1), std::min(a.r1, b.r1), std::max(a.c2, b.c2), std::max(a.r2, b.r2)};
        }
        return MakeRange(m_book, m_sheet, a);
    }
    XLRangePtr Cells() override
    {
        return MakeRange(m_book, m_sheet, Area{0, 0, m_book->MaxCols() - 1, m_book->MaxRows() - 1});
    }
    XLRangePtr UsedRange() override
    {
        return m_book->Call([&] {
            Reference<css::sheet::XSheetCellCursor> cur = m_sheet->createCursor();
            Reference<css::sheet::XUsedAreaCursor> used(cur, UNO_QUERY_THROW);
            used->gotoStartOfUsedArea(false);
            used->gotoEndOfUsedArea(true);
            Reference<css::sheet::XCellRangeAddressable> ad(cur, UNO_QUERY_THROW);
            const css::table::CellRangeAddress r = ad->getRangeAddress();
            Area a{r.StartColumn, r.StartRow, std::min<int>(r.EndColumn, m_book->MaxCols() - 1),
                   std::min<int>(r.EndRow, m_book->MaxRows() - 1)};
            return MakeRange(m_book, m_sheet, a);
        });
    }
    bool AutoFilterMode() override
    {
        return m_book->Call([&] {
            Reference<css::sheet::XDatabaseRange> db = SheetDbRange();
            bool on = false;
            if (db.is()) {
                Reference<css::beans::XPropertySet> p(db, UNO_QUERY_THROW);
                p->getPropertyValue(A("AutoFilter")) >>= on;
            }
            return on;
        });
    }
    void setAutoFilterMode(bool value) override
    {
        if (value)
            Fail();
        m_book->Call([&] {
            Reference<css::sheet::XDatabaseRange> db = SheetDbRange();
            if (!db.is())
                return;
            Reference<css::beans::XPropertySet> p(db, UNO_QUERY_THROW);
            bool on = false;
            p->getPropertyValue(A("AutoFilter")) >>= on;
            if (!on)
                return;
            // Drop the filter conditions, then show the rows they hid.
            const css::table::CellRangeAddress area = db->getDataArea();
            Reference<css::sheet::XSheetFilterable> fl(
                m_sheet->getCellRangeByPosition(area.StartColumn, area.StartRow, area.EndColumn, area.EndRow),
                UNO_QUERY);
            if (fl.is())
                fl->filter(fl->createFilterDescriptor(true));
            if (area.EndRow > area.StartRow) {
                Reference<css::table::XColumnRowRange> cr(
                    m_sheet->getCellRangeByPosition(area.StartColumn, area.StartRow + 1, area.EndColumn, area.EndRow),
                    UNO_QUERY_THROW);
                Reference<css::beans::XPropertySet> rows(cr->getRows(), UNO_QUERY_THROW);
                rows->setPropertyValue(A("IsVisible"), Any(true));
            }
            p->setPropertyValue(A("AutoFilter"), Any(false));
        });
    }
    void Activate() override
    {
        m_book->Call([&] {
            m_book->View()->setActiveSheet(m_sheet);
            m_book->office->active = m_book;
        });
    }
    XLChartObjectsPtr ChartObjects() override
    {
        if (m_book->closed)
            throw EOleException(RPC_E_DISCONNECTED, QString(), kSource);
        return MakeChartObjects(m_book, m_sheet);
    }
    std::vector<int> RowPageBreaks() override
    {
        return m_book->Call([&] {
            // The one call that has the office place the automatic breaks
            // again before it answers (a row's own flags tell the breaks it
            // placed last); the office marks it as deprecated.
            Reference<css::sheet::XSheetPageBreak> pb(m_sheet, UNO_QUERY_THROW);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
            const Sequence<css::sheet::TablePageBreakData> breaks = pb->getRowPageBreaks();
#pragma GCC diagnostic pop
            std::vector<int> rows;
            for (sal_Int32 i = 0; i < breaks.getLength(); ++i)
                if (breaks[i].Position > 0)
                    rows.push_back(breaks[i].Position + 1);
            std::sort(rows.begin(), rows.end());
            return rows;
        });
    }

private:
    Reference<css::sheet::XDatabaseRange> SheetDbRange()
    {
        Reference<css::beans::XPropertySet> dp(m_book->doc, UNO_QUERY_THROW);
        Reference<css::sheet::XUnnamedDatabaseRanges> un(dp->getPropertyValue(A("UnnamedDatabaseRanges")), UNO_QUERY);
        const sal_Int16 tab = static_cast<sal_Int16>(SheetIndexOf(m_sheet));
        if (!un.is() || !un->hasByTable(tab))
            return {};
        return Reference<css::sheet::XDatabaseRange>(un->getByTable(tab), UNO_QUERY);
    }

    std::shared_ptr<Book> m_book;
    Reference<css::sheet::XSpreadsheet> m_sheet;
};

class SheetsLO : public XLSheets {
public:
    explicit SheetsLO(std::shared_ptr<Book> b) : m_book(std::move(b)) {}
    int Count() override
    {
        return m_book->Call([&] {
            Reference<css::container::XIndexAccess> ia(m_book->doc->getSheets(), UNO_QUERY_THROW);
            return static_cast<int>(ia->getCount());
        });
    }
    XLWorksheetPtr Item(const XLVariant& Index) override
    {
        return m_book->Call([&]() -> XLWorksheetPtr {
            Reference<css::container::XIndexAccess> ia(m_book->doc->getSheets(), UNO_QUERY_THROW);
            const sal_Int32 n = ia->getCount();
            if (Index.isText()) {
                Reference<css::container::XNameAccess> na(ia, UNO_QUERY_THROW);
                const Sequence<OUString> names = na->getElementNames();
                for (sal_Int32 i = 0; i < names.getLength(); ++i)
                    if (toQ(names[i]).compare(Index.text(), Qt::CaseInsensitive) == 0)
                        return std::make_shared<SheetLO>(
                            m_book, Reference<css::sheet::XSpreadsheet>(na->getByName(names[i]), UNO_QUERY_THROW));
                throw EOleException(DISP_E_BADINDEX, QString(), kSource);
            }
            if (!Index.isNumber())
                throw EOleException(DISP_E_TYPEMISMATCH, QString(), kSource);
            const int i = Index.toInt();
            if (i < 1 || i > n)
                throw EOleException(DISP_E_BADINDEX, QString(), kSource);
            return std::make_shared<SheetLO>(m_book,
                                             Reference<css::sheet::XSpreadsheet>(ia->getByIndex(i - 1), UNO_QUERY_THROW));
        });
    }
private:
    std::shared_ptr<Book> m_book;
};

// The split of a window is only reachable through an interface the office
// marks as deprecated; it is the one that works on a loaded view.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
class WindowLO : public XLWindow {
public:
    explicit WindowLO(std::shared_ptr<Book> b) : m_book(std::move(b)) {}
    bool FreezePanes() override
    {
        return m_book->Call([&] {
            Reference<css::sheet::XViewFreezable> f(m_book->View(), UNO_QUERY_THROW);
            return static_cast<bool>(f->hasFrozenPanes());
        });
    }
    void setFreezePanes(bool value) override
    {
        m_book->Call([&] {
            Reference<css::sheet::XViewFreezable> f(m_book->View(), UNO_QUERY_THROW);
            if (!value) {
                f->freezeAtPosition(0, 0);
                return;
            }
            sal_Int32 col = 0, row = 0;
            ActiveCell(col, row);
            // The office places the panes by where the cell shows in a window
            // of a size.
            m_book->ShowWindow();
            f->freezeAtPosition(col, row);
        });
    }
    bool Split() override
    {
        return m_book->Call([&] {
            Reference<css::sheet::XViewSplitable> s(m_book->View(), UNO_QUERY_THROW);
            Reference<css::sheet::XViewFreezable> f(s, UNO_QUERY_THROW);
            return static_cast<bool>(s->getIsWindowSplit() || f->hasFrozenPanes());
        });
    }
    void setSplit(bool value) override
    {
        m_book->Call([&] {
            Reference<css::sheet::XViewSplitable> s(m_book->View(), UNO_QUERY_THROW);
            if (!value) {
                s->splitAtPosition(0, 0);
                return;
            }
            sal_Int32 col = 0, row = 0;
            ActiveCell(col, row);
            m_book->ShowWindow();
            Reference<css::sheet::XViewFreezable> f(s, UNO_QUERY_THROW);
            f->freezeAtPosition(0, 0);
            // splitAtPosition takes pixels; the active cell's position on screen
            // is not known here, so split at a fixed place below and right of A1.
            s->splitAtPosition(col > 0 ? 200 : 0, row > 0 ? 100 : 0);
        });
    }
private:
    void ActiveCell(sal_Int32& col, sal_Int32& row)
    {
        Reference<css::view::XSelectionSupplier> sel(m_book->View(), UNO_QUERY_THROW);
        Reference<css::sheet::XCellRangeAddressable> ad(sel->getSelection(), UNO_QUERY);
        if (ad.is()) {
            const css::table::CellRangeAddress a = ad->getRangeAddress();
            col = a.StartColumn;
            row = a.StartRow;
        }
    }
    std::shared_ptr<Book> m_book;
};

} // namespace

XLWorksheetPtr MakeSheet(const std::shared_ptr<Book>& book, const Reference<css::sheet::XSpreadsheet>& sheet)
{
    return std::make_shared<SheetLO>(book, sheet);
}

XLSheetsPtr MakeSheets(const std::shared_ptr<Book>& book)
{
    return std::make_shared<SheetsLO>(book);
}

XLWindowPtr MakeWindow(const std::shared_ptr<Book>& book)
{
    return std::make_shared<WindowLO>(book);
}

} // namespace xllo
