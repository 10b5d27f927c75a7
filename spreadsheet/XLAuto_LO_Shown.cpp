// The LibreOffice automation layer's displayed texts: what the cells of a
// read show, from a text export of those cells alone, made through a scratch
// worksheet whose cells refer to them.
#include "spreadsheet/XLAuto_LO_Impl.h"

#include <com/sun/star/sheet/XCellRangeFormula.hpp>
#include <com/sun/star/sheet/XSheetOperation.hpp>

namespace xllo {

namespace {

// What one read of displayed texts may take: the texts it answers (256 MB as
// the program holds them), and what one text export is expected to write to
// the temporary folder. A column of a task list of 150,000 tasks shows a few
// million characters of names or dates, and some 50 million of notes of 350
// characters each.
constexpr long long kMaxShownChars = 128LL << 20;
std::atomic<long long> g_maxShownChars{kMaxShownChars};
constexpr long long kExportBytes = 8LL << 20;
// The values of a read are looked at in blocks of this many cells, so that
// the program holds one block of them besides the texts it answers; error
// cells are exported in parts of this many.
constexpr int kBlockCells = 4096;
constexpr int kErrorPart = 65536;

QString NameOf(const std::shared_ptr<Book>& book)
{
    return book->source.isEmpty() ? book->fullName : book->source;
}

// Counts the characters a read answers, and refuses the read (with the
// workbook's name) once they pass kMaxShownChars.
class ShownBound {
public:
    ShownBound(std::shared_ptr<Book> book, Reference<css::sheet::XSpreadsheet> sheet, const Area& a)
        : m_book(std::move(book)), m_sheet(std::move(sheet)), m_area(a) {}
    // Refuses the read when `more` characters would take it past the bound.
    void Expect(long long more) const
    {
        if (m_chars + more > g_maxShownChars)
            Refuse();
    }
    void Add(long long chars)
    {
        m_chars += chars;
        Expect(0);
    }

private:
    [[noreturn]] void Refuse() const
    {
        const QString sheetName = m_book->Call([&] {
            return toQ(Reference<css::container::XNamed>(m_sheet, UNO_QUERY_THROW)->getName());
        });
        Fail(QStringLiteral("The workbook '%1' shows too much text to be read: the cells %2 of its worksheet '%3' "
                            "show more than the %4 MB of text one read may take.")
                 .arg(NameOf(m_book), XLRef::Address(m_area).remove(QLatin1Char('$')), sheetName,
                      QString::number((g_maxShownChars * 2 + (1 << 20) - 1) >> 20)));
    }
    std::shared_ptr<Book> m_book;
    Reference<css::sheet::XSpreadsheet> m_sheet;
    Area m_area;
    long long m_chars = 0;
};

// The text of the office's text export "as shown" of the worksheet at index
// sheetIndex, read and removed.
QString ExportShown(const std::shared_ptr<Book>& book, int sheetIndex)
{
    // The office names the file of one sheet after the sheet, so each export
    // goes to a folder of its own and the one file found there is read.
    const QString dir = book->docDir + QStringLiteral("/shown%1").arg(++book->csvCounter);
    QDir().mkpath(dir);
    struct Cleanup {
        QString d;
        ~Cleanup() { QDir(d).removeRecursively(); }
    } cleanup{dir};
    // Separator ",", quote '"', UTF-8, from line 1, standard cell format,
    // quote only where needed, texts as shown, this sheet only.
    const QString options = QStringLiteral("44,34,76,1,,0,false,true,true,false,false,%1").arg(sheetIndex + 1);
    std::vector<css::beans::PropertyValue> args = {
        Prop("FilterName", Any(A(kFilterCsv))),
        Prop("FilterOptions", Any(toO(options))),
        Prop("Overwrite", Any(true)),
    };
    book->Call([&] {
        Reference<css::frame::XStorable> st(book->doc, UNO_QUERY_THROW);
        st->storeToURL(FileUrl(dir + QStringLiteral("/shown.csv")), SeqOf(args));
    });
    ++book->office->textExports;
    const QStringList files = QDir(dir).entryList(QDir::Files);
    if (files.size() != 1)
        Fail(QStringLiteral("The displayed cell texts could not be read."));
    QFile f(dir + QLatin1Char('/') + files.first());
    if (!f.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("The displayed cell texts could not be read."));
    return QString::fromUtf8(f.readAll());
}

// A worksheet added after the last one for as long as a read of displayed
// texts lasts. Its cells refer to the cells read, with their number formats,
// so that each shows what its cell shows, and it alone is exported as text:
// the office writes, and the program reads, the texts of those cells and of
// no others. The workbook's undo is off meanwhile (a removed worksheet would
// stay in the office's memory for an undo), and the worksheet goes when the
// read ends; the workbook's other worksheets, its active one and its
// selection are never touched.
class ScratchSheet {
public:
    explicit ScratchSheet(std::shared_ptr<Book> book) : m_book(std::move(book)) {}
    ~ScratchSheet()
    {
        try {
            Remove();
        } catch (...) {
            // The office has gone or stopped answering: the workbook is gone
            // with it.
        }
    }
    ScratchSheet(const ScratchSheet&) = delete;
    ScratchSheet& operator=(const ScratchSheet&) = delete;

    // The displayed texts of `formulas`, rows of `cols`, put from A1 (an
    // empty one leaves its cell empty), each cell with the number format of
    // the cell at its place in the area `from` of `source` (none when from
    // is null): rows from the first, up to the last that shows a text.
    std::vector<std::vector<QString>> Show(const std::vector<OUString>& formulas, int cols,
                                           const Reference<css::sheet::XSpreadsheet>& source, const Area* from)
    {
        if (!m_sheet.is())
            Make();
        const int rows = static_cast<int>(formulas.size()) / cols;
        // The office's budget grows with the largest scratch worksheet filled.
        Office& office = *m_book->office;
        const long long cells = static_cast<long long>(rows) * cols;
        if (cells > office.scratchCells) {
            office.AddWritten(cells - office.scratchCells);
            office.scratchCells = cells;
        }
        Reference<css::table::XCellRange> filled;
        m_book->Call([&] {
            Sequence<Sequence<OUString>> seq(rows);
            Sequence<OUString>* seqRows = seq.getArray();
            for (int i = 0; i < rows; ++i)
                seqRows[i] = Sequence<OUString>(formulas.data() + static_cast<size_t>(i) * cols, cols);
            filled = m_sheet->getCellRangeByPosition(0, 0, cols - 1, rows - 1);
            Reference<css::sheet::XCellRangeFormula>(filled, UNO_QUERY_THROW)->setFormulaArray(seq);
            if (from)
                CopyNumberFormats(source, *from);
        });
        const QString text = ExportShown(m_book, m_index);
        m_book->Call([&] {
            Reference<css::sheet::XSheetOperation>(filled, UNO_QUERY_THROW)->clearContents(1023);
        });
        return XLRef::ParseCsv(text);
    }

    // Removes the worksheet and turns the workbook's undo on again, as it was.
    void Remove()
    {
        if (!m_sheet.is() && !m_undoOff)
            return;
        m_book->Call([&] {
            if (m_sheet.is()) {
                m_sheet.clear();
                m_book->doc->getSheets()->removeByName(m_name);
            }
            if (m_undoOff) {
                m_undoOff = false;
                Reference<css::beans::XPropertySet>(m_book->doc, UNO_QUERY_THROW)
                    ->setPropertyValue(A("IsUndoEnabled"), Any(true));
            }
        });
    }

private:
    void Make()
    {
        m_book->Call([&] {
            Reference<css::sheet::XSpreadsheets> sheets = m_book->doc->getSheets();
            Reference<css::container::XIndexAccess> all(sheets, UNO_QUERY_THROW);
            Reference<css::beans::XPropertySet> props(m_book->doc, UNO_QUERY_THROW);
            bool undo = false;
            props->getPropertyValue(A("IsUndoEnabled")) >>= undo;
            if (undo) {
                props->setPropertyValue(A("IsUndoEnabled"), Any(false));
                m_undoOff = true;
            }
            do
                m_name = toO(QStringLiteral("kl-shown-%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
            while (sheets->hasByName(m_name));
            m_index = static_cast<sal_Int16>(all->getCount());
            sheets->insertNewByName(m_name, m_index);
            all->getByIndex(m_index) >>= m_sheet;
            if (!m_sheet.is())
                Fail(QStringLiteral("The displayed cell texts could not be read."));
        });
    }

    // Gives the scratch cells from A1 the number formats of the cells of
    // `from`: one call for each distinct format, however its cells are spread.
    void CopyNumberFormats(const Reference<css::sheet::XSpreadsheet>& source, const Area& from)
    {
        Reference<css::sheet::XUniqueCellFormatRangesSupplier> fs(
            source->getCellRangeByPosition(from.c1, from.r1, from.c2, from.r2), UNO_QUERY_THROW);
        Reference<css::container::XIndexAccess> parts = fs->getUniqueCellFormatRanges();
        Reference<css::lang::XMultiServiceFactory> factory(m_book->doc, UNO_QUERY_THROW);
        for (sal_Int32 k = 0; k < parts->getCount(); ++k) {
            Reference<css::sheet::XSheetCellRanges> ranges(parts->getByIndex(k), UNO_QUERY_THROW);
            sal_Int32 key = 0;
            Reference<css::beans::XPropertySet>(ranges, UNO_QUERY_THROW)->getPropertyValue(A("NumberFormat")) >>= key;
            Sequence<css::table::CellRangeAddress> places = ranges->getRangeAddresses();
            css::table::CellRangeAddress* place = places.getArray();
            for (sal_Int32 i = 0; i < places.getLength(); ++i) {
                css::table::CellRangeAddress& p = place[i];
                p.Sheet = m_index;
                p.StartColumn -= from.c1;
                p.EndColumn -= from.c1;
                p.StartRow -= from.r1;
                p.EndRow -= from.r1;
            }
            Reference<css::sheet::XSheetCellRangeContainer> scratch(
                factory->createInstance(A("com.sun.star.sheet.SheetCellRanges")), UNO_QUERY_THROW);
            scratch->addRangeAddresses(places, false);
            Reference<css::beans::XPropertySet>(scratch, UNO_QUERY_THROW)->setPropertyValue(A("NumberFormat"), Any(key));
        }
    }

    std::shared_ptr<Book> m_book;
    Reference<css::sheet::XSpreadsheet> m_sheet;
    OUString m_name;
    sal_Int16 m_index = 0;
    bool m_undoOff = false;
};

// What formulas refer to the cells of a worksheet with: "=$'Tasks'." (an
// apostrophe in the name doubled), to be followed by a cell's address.
QString ReferencePrefix(const std::shared_ptr<Book>& book, const Reference<css::sheet::XSpreadsheet>& sheet)
{
    QString name = book->Call([&] { return toQ(Reference<css::container::XNamed>(sheet, UNO_QUERY_THROW)->getName()); });
    name.replace(QLatin1Char('\''), QLatin1String("''"));
    return QStringLiteral("=$'%1'.").arg(name);
}

// The part of area a up to the end of the worksheet's used area (empty when
// a lies past it): the cells beyond show nothing.
Area UsedPart(const std::shared_ptr<Book>& book, const Reference<css::sheet::XSpreadsheet>& sheet, const Area& a)
{
    const css::table::CellRangeAddress end = book->Call([&] {
        Reference<css::sheet::XSheetCellCursor> cursor = sheet->createCursor();
        Reference<css::sheet::XUsedAreaCursor>(cursor, UNO_QUERY_THROW)->gotoEndOfUsedArea(false);
        return Reference<css::sheet::XCellRangeAddressable>(cursor, UNO_QUERY_THROW)->getRangeAddress();
    });
    Area used = a;
    used.r2 = std::min<int>(a.r2, end.EndRow);
    used.c2 = std::min<int>(a.c2, end.EndColumn);
    return used;
}

// The values of a block of cells, as the displayed read needs them: the texts
// themselves where every cell holds a text (or nothing) in a number format
// that shows a text as it is; else the length of each cell's text (0 for
// any other value) and -1 for each empty cell.
struct BlockValues {
    bool plain = false;
    std::vector<QString> texts;
    std::vector<int> lengths;
};

BlockValues ReadBlock(const std::shared_ptr<Book>& book, const Reference<css::sheet::XSpreadsheet>& sheet, const Area& b)
{
    return book->Call([&] {
        BlockValues out;
        Reference<css::table::XCellRange> cr = sheet->getCellRangeByPosition(b.c1, b.r1, b.c2, b.r2);
        const Sequence<Sequence<Any>> rows = Reference<css::sheet::XCellRangeData>(cr, UNO_QUERY_THROW)->getDataArray();
        const int cols = b.cols();
        bool texts = true, anyEmpty = false;
        for (const Sequence<Any>& row : rows)
            for (const Any& v : row) {
                if (v.getValueTypeClass() != css::uno::TypeClass_STRING)
                    texts = false;
                else if (!static_cast<const OUString*>(v.getValue())->getLength())
                    anyEmpty = true;
            }
        if (texts) {
            Reference<css::sheet::XUniqueCellFormatRangesSupplier> fs(cr, UNO_QUERY_THROW);
            Reference<css::container::XIndexAccess> parts = fs->getUniqueCellFormatRanges();
            out.plain = true;
            for (sal_Int32 k = 0; k < parts->getCount() && out.plain; ++k) {
                Reference<css::beans::XPropertySet> ps(parts->getByIndex(k), UNO_QUERY_THROW);
                sal_Int32 key = 0;
                ps->getPropertyValue(A("NumberFormat")) >>= key;
                out.plain = book->ShowsTextAsIs(key);
            }
        }
        if (out.plain) {
            out.texts.resize(static_cast<size_t>(b.rows()) * cols);
            for (sal_Int32 i = 0; i < rows.getLength() && i < b.rows(); ++i)
                for (sal_Int32 j = 0; j < rows[i].getLength() && j < cols; ++j)
                    out.texts[static_cast<size_t>(i) * cols + j] = toQ(*static_cast<const OUString*>(rows[i][j].getValue()));
            return out;
        }
        out.lengths.assign(static_cast<size_t>(b.rows()) * cols, 0);
        for (sal_Int32 i = 0; i < rows.getLength() && i < b.rows(); ++i)
            for (sal_Int32 j = 0; j < rows[i].getLength() && j < cols; ++j)
                if (rows[i][j].getValueTypeClass() == css::uno::TypeClass_STRING)
                    out.lengths[static_cast<size_t>(i) * cols + j] =
                        static_cast<const OUString*>(rows[i][j].getValue())->getLength();
        // An empty text from the office is an empty cell unless the cell
        // holds an empty text of its own (which its format may decorate).
        if (anyEmpty) {
            Reference<css::sheet::XCellRangesQuery> q(cr, UNO_QUERY_THROW);
            const Sequence<css::table::CellRangeAddress> empty = q->queryEmptyCells()->getRangeAddresses();
            for (const auto& e : empty)
                for (int r = std::max<int>(e.StartRow, b.r1); r <= std::min<int>(e.EndRow, b.r2); ++r)
                    for (int c = std::max<int>(e.StartColumn, b.c1); c <= std::min<int>(e.EndColumn, b.c2); ++c)
                        out.lengths[static_cast<size_t>(r - b.r1) * cols + (c - b.c1)] = -1;
        }
        return out;
    });
}

const QString& CellOf(const std::vector<std::vector<QString>>& rows, size_t row, size_t col)
{
    static const QString none;
    return row < rows.size() && col < rows[row].size() ? rows[row][col] : none;
}

} // namespace

std::vector<std::vector<QString>> ShownTexts(const std::shared_ptr<Book>& book,
                                              const Reference<css::sheet::XSpreadsheet>& sheet, const Area& a)
{
    CheckBulkSize(a);
    std::vector<std::vector<QString>> out(static_cast<size_t>(a.rows()), std::vector<QString>(static_cast<size_t>(a.cols())));
    const Area used = UsedPart(book, sheet, a);
    if (used.r2 < used.r1 || used.c2 < used.c1)
        return out;
    ShownBound bound(book, sheet, a);
    ScratchSheet scratch(book);
    QString prefix;
    const int cols = used.cols();
    const int colOffset = used.c1 - a.c1;
    // Rows waiting for an export: the first of them, the formulas of their
    // cells, what the export is expected to write and the characters of
    // their values.
    int first = 0;
    std::vector<OUString> formulas;
    long long bytes = 0, chars = 0;
    auto flush = [&] {
        if (formulas.empty())
            return;
        bound.Expect(chars);
        const int rows = static_cast<int>(formulas.size()) / cols;
        const Area part{used.c1, first, used.c2, first + rows - 1};
        const std::vector<std::vector<QString>> shown = scratch.Show(formulas, cols, sheet, &part);
        long long got = 0;
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j) {
                QString& cell = out[static_cast<size_t>(first - a.r1 + i)][static_cast<size_t>(colOffset + j)];
                cell = CellOf(shown, static_cast<size_t>(i), static_cast<size_t>(j));
                got += cell.size();
            }
        bound.Add(got);
        formulas.clear();
        bytes = chars = 0;
    };
    const int blockRows = std::max(1, kBlockCells / cols);
    for (int r = used.r1; r <= used.r2; r += blockRows) {
        const Area block{used.c1, r, used.c2, std::min(used.r2, r + blockRows - 1)};
        const BlockValues values = ReadBlock(book, sheet, block);
        if (values.plain) {
            flush();
            long long got = 0;
            for (int i = 0; i < block.rows(); ++i)
                for (int j = 0; j < cols; ++j) {
                    const QString& t = values.texts[static_cast<size_t>(i) * cols + j];
                    out[static_cast<size_t>(block.r1 - a.r1 + i)][static_cast<size_t>(colOffset + j)] = t;
                    got += t.size();
                }
            bound.Add(got);
            continue;
        }
        if (prefix.isEmpty())
            prefix = ReferencePrefix(book, sheet);
        for (int i = 0; i < block.rows(); ++i) {
            long long rowBytes = 0, rowChars = 0;
            for (int j = 0; j < cols; ++j) {
                const int length = values.lengths[static_cast<size_t>(i) * cols + j];
                if (length >= 0) {
                    // A character takes up to 3 bytes in UTF-8; a number, a
                    // date or an error, and the quotes, take a few dozen.
                    rowBytes += 3LL * length + 32;
                    rowChars += length;
                }
            }
            if (!formulas.empty() && bytes + rowBytes > kExportBytes)
                flush();
            if (formulas.empty())
                first = block.r1 + i;
            for (int j = 0; j < cols; ++j)
                formulas.push_back(values.lengths[static_cast<size_t>(i) * cols + j] < 0
                                       ? OUString()
                                       : toO(prefix + XLRef::Address(Area{block.c1 + j, block.r1 + i, block.c1 + j,
                                                                          block.r1 + i})));
            bytes += rowBytes;
            chars += rowChars;
        }
    }
    flush();
    scratch.Remove();
    return out;
}

std::vector<QString> ErrorTexts(const std::shared_ptr<Book>& book, const Reference<css::sheet::XSpreadsheet>& sheet,
                                const Area& a, const std::vector<std::pair<int, int>>& cells)
{
    std::vector<QString> texts;
    texts.reserve(cells.size());
    ShownBound bound(book, sheet, a);
    ScratchSheet scratch(book);
    const QString prefix = ReferencePrefix(book, sheet);
    std::vector<OUString> formulas;
    for (size_t k = 0; k < cells.size();) {
        const size_t n = std::min(cells.size() - k, static_cast<size_t>(kErrorPart));
        formulas.clear();
        for (size_t i = k; i < k + n; ++i)
            formulas.push_back(toO(prefix + XLRef::Address(Area{cells[i].second, cells[i].first, cells[i].second,
                                                                cells[i].first})));
        const std::vector<std::vector<QString>> shown = scratch.Show(formulas, 1, sheet, nullptr);
        long long got = 0;
        for (size_t i = 0; i < n; ++i) {
            texts.push_back(CellOf(shown, i, 0));
            got += texts.back().size();
        }
        bound.Add(got);
        k += n;
    }
    scratch.Remove();
    return texts;
}

void RememberShown(const std::shared_ptr<Book>& book, int sheetIndex, const std::vector<std::pair<int, int>>& cells,
                   const std::vector<QString>& texts)
{
    book->shownCells.clear();
    for (size_t k = 0; k < cells.size() && k < texts.size(); ++k)
        book->shownCells.emplace(std::make_tuple(sheetIndex, cells[k].first, cells[k].second), texts[k]);
}

const QString* RememberedShown(const std::shared_ptr<Book>& book, int sheetIndex, int row, int col)
{
    const auto known = book->shownCells.find(std::make_tuple(sheetIndex, row, col));
    return known == book->shownCells.end() ? nullptr : &known->second;
}

} // namespace xllo

long long XLSetShownTextLimit(long long chars)
{
    return xllo::g_maxShownChars.exchange(chars > 0 ? chars : xllo::kMaxShownChars);
}
