// The LibreOffice automation layer's displayed texts: what the cells of a
// read show, from a text export of those cells alone, made through a scratch
// worksheet whose cells refer to them; and the reading of cells that hold
// texts, in parts whose size the office measures before they are fetched.
// The tabs of texts the office keeps as paragraphs are read again in
// XLAuto_LO_ShownTabs.cpp, and the bound of what a number format shows is
// counted in XLAuto_LO_ShownFormats.cpp.
#include "spreadsheet/XLAuto_LO_Impl.h"

#include <QStringDecoder>

#include <limits>

#include <com/sun/star/sheet/XCalculatable.hpp>
#include <com/sun/star/sheet/XCellRangeFormula.hpp>
#include <com/sun/star/sheet/XSheetOperation.hpp>
#include <com/sun/star/text/XTextCursor.hpp>

namespace xllo {

namespace {

// What one read may answer: 128 Mi characters of text (256 MB as the
// program holds them). A column of a task list of 150,000 tasks shows a few
// million characters of names or dates, and some 50 million of notes of 350
// characters each.
constexpr long long kMaxShownChars = 128LL << 20;
std::atomic<long long> g_maxShownChars{kMaxShownChars};
// The office measures the cells of a read in areas of at most this many
// cells (its sums over one take some megabytes), and an area too large for
// one part again in up to kSplit smaller ones.
constexpr int kSurveyCells = 65536;
constexpr int kSplit = 64;
// Error cells are exported in parts of this many; an error shows at most
// kErrorChars characters ("#DIV/0!", "Err:502").
constexpr int kErrorPart = 65536;
constexpr long long kErrorChars = 16;
// A text with characters beyond the basic plane comes in pieces of this
// many characters.
constexpr long long kWidePiece = 16384;

// The largest export and the largest fetch of texts since they were last
// taken (XLTakeShownParts).
std::atomic<long long> g_largestExport{0};
std::atomic<long long> g_largestFetch{0};

void NoteLargest(std::atomic<long long>& largest, long long value)
{
    for (long long seen = largest; seen < value && !largest.compare_exchange_weak(seen, value);) {
    }
}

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
    // Refuses the read for one cell whose number format can make it show
    // more than one part may hold.
    [[noreturn]] void RefuseCell(const Area& cell) const
    {
        Fail(QStringLiteral("The workbook '%1' shows too much text to be read: the number format of the cell %2 of its "
                            "worksheet '%3' can make it show more than the %4 MB of text one cell may take.")
                 .arg(NameOf(m_book), XLRef::Address(cell).remove(QLatin1Char('$')), SheetName(),
                      QString::number((kPartChars * 2) >> 20)));
    }

private:
    QString SheetName() const
    {
        return m_book->Call([&] { return toQ(Reference<css::container::XNamed>(m_sheet, UNO_QUERY_THROW)->getName()); });
    }
    [[noreturn]] void Refuse() const
    {
        Fail(QStringLiteral("The workbook '%1' shows too much text to be read: the cells %2 of its worksheet '%3' "
                            "show more than the %4 MB of text one read may take.")
                 .arg(NameOf(m_book), XLRef::Address(m_area).remove(QLatin1Char('$')), SheetName(),
                      QString::number((g_maxShownChars * 2 + (1 << 20) - 1) >> 20)));
    }
    std::shared_ptr<Book> m_book;
    Reference<css::sheet::XSpreadsheet> m_sheet;
    Area m_area;
    long long m_chars = 0;
};

// Reads a text export (separator ",", quote '"', UTF-8) a chunk at a time,
// handing each field to field(row, column, text), rows and columns from 0.
void ReadExport(QFile& file, const std::function<void(int, int, QString&&)>& field)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QByteArray chunk(1 << 18, Qt::Uninitialized);
    QString text;
    bool quoted = false, quoteSeen = false, any = false, afterCr = false;
    int row = 0, col = 0;
    auto end = [&](bool rowEnds) {
        field(row, col, std::move(text));
        text = QString();
        if (rowEnds) {
            ++row;
            col = 0;
            any = false;
        } else {
            ++col;
            any = true;
        }
    };
    for (qint64 n; (n = file.read(chunk.data(), chunk.size())) > 0;) {
        const QString part = utf8.decode(QByteArrayView(chunk.constData(), n));
        for (const QChar ch : part) {
            if (afterCr) {
                afterCr = false;
                if (ch == QLatin1Char('\n'))
                    continue;
            }
            if (quoteSeen) {
                // A quote in a quoted field: doubled, it is one of the text;
                // alone, it ends the quoting.
                quoteSeen = false;
                if (ch == QLatin1Char('"')) {
                    text += ch;
                    continue;
                }
                quoted = false;
            } else if (quoted) {
                if (ch == QLatin1Char('"'))
                    quoteSeen = true;
                else
                    text += ch;
                continue;
            }
            if (ch == QLatin1Char('"')) {
                quoted = true;
                any = true;
            } else if (ch == QLatin1Char(',')) {
                end(false);
            } else if (ch == QLatin1Char('\n') || ch == QLatin1Char('\r')) {
                afterCr = ch == QLatin1Char('\r');
                end(true);
            } else {
                text += ch;
                any = true;
            }
        }
    }
    if (file.error() != QFileDevice::NoError)
        Fail(QStringLiteral("The displayed cell texts could not be read."));
    if (any || !text.isEmpty())
        end(true);
}

// The office's text export "as shown" of the worksheet at index sheetIndex,
// read a field at a time and removed.
void ExportShown(const std::shared_ptr<Book>& book, int sheetIndex, const std::function<void(int, int, QString&&)>& field)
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
    NoteLargest(g_largestExport, f.size());
    ReadExport(f, field);
}

// What the office measures of an area without sending its texts: the code
// points of the texts its cells hold (a text of n of them takes at most 2n
// UTF-16 units), and for one cell its UTF-16 units; how many of its cells
// hold a text (an empty one too), are not empty, and hold an error; and
// the number formats of its cells.
struct Measure {
    long long chars = 0;
    long long units = -1;
    long long texts = 0;
    long long filled = 0;
    long long errors = 0;
    std::vector<sal_Int32> keys;
    long long Units() const { return units >= 0 ? units : 2 * chars; }
};

// Up to kSplit areas that together make area a: groups of its rows, or of
// its columns when it has one row.
std::vector<Area> SplitArea(const Area& a)
{
    std::vector<Area> parts;
    const bool byRows = a.rows() > 1;
    const int size = byRows ? a.rows() : a.cols();
    const int n = std::min(kSplit, size);
    for (int k = 0; k < n; ++k) {
        const int from = static_cast<int>(static_cast<long long>(size) * k / n);
        const int to = static_cast<int>(static_cast<long long>(size) * (k + 1) / n) - 1;
        Area p = a;
        if (byRows) {
            p.r1 = a.r1 + from;
            p.r2 = a.r1 + to;
        } else {
            p.c1 = a.c1 + from;
            p.c2 = a.c1 + to;
        }
        parts.push_back(p);
    }
    return parts;
}

// The groups of rows of area a of at most kSurveyCells cells each.
std::vector<Area> SurveyAreas(const Area& a)
{
    std::vector<Area> parts;
    const int rows = std::max(1, kSurveyCells / a.cols());
    for (int r = a.r1; r <= a.r2; r += rows) {
        Area p = a;
        p.r1 = r;
        p.r2 = std::min(a.r2, r + rows - 1);
        parts.push_back(p);
    }
    return parts;
}

// A worksheet added after the last one for as long as a read lasts, whose
// cells the office fills with formulas over the cells read: to measure
// their texts, to give a long text in pieces, and to show each cell's
// displayed text (a reference to it, with its number format), the
// worksheet then being exported alone as text: the office writes, and the
// program reads, the texts of those cells and of no others. Meanwhile the
// workbook's undo is off (a removed worksheet would stay in the office's
// memory for an undo) and so is its fitting of row heights (which would lay
// out every text the worksheet shows); where the workbook calculates only
// when asked, the office calculates the worksheet's formulas as they are
// put in. The worksheet goes when the read ends; the workbook's other
// worksheets, its active one and its selection are never touched.
class ScratchSheet {
public:
    ScratchSheet(std::shared_ptr<Book> book, const Reference<css::sheet::XSpreadsheet>& source)
        : m_book(std::move(book)), m_source(source)
    {
        QString name =
            m_book->Call([&] { return toQ(Reference<css::container::XNamed>(source, UNO_QUERY_THROW)->getName()); });
        name.replace(QLatin1Char('\''), QLatin1String("''"));
        m_prefix = QStringLiteral("$'%1'.").arg(name);
    }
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

    // How formulas refer to the cells of area a of the source worksheet.
    QString Ref(const Area& a) const { return m_prefix + XLRef::Address(a); }

    // What the office measures of each of the areas of the source worksheet,
    // with their number formats where `formats` asks for them.
    std::vector<Measure> Survey(const std::vector<Area>& areas, bool formats)
    {
        const int n = static_cast<int>(areas.size());
        std::vector<OUString> formulas;
        formulas.reserve(static_cast<size_t>(n) * 5);
        for (const Area& a : areas) {
            const QString x = Ref(a);
            formulas.push_back(toO(QStringLiteral("=SUMPRODUCT(ISTEXT(%1)*IFERROR(LEN(%1);0))").arg(x)));
            formulas.push_back(toO(QStringLiteral("=SUMPRODUCT(ISTEXT(%1)*1)").arg(x)));
            formulas.push_back(toO(QStringLiteral("=COUNTA(%1)").arg(x)));
            formulas.push_back(toO(QStringLiteral("=SUMPRODUCT(ISERROR(%1)*1)").arg(x)));
            // One cell: the characters of its text beyond the basic plane,
            // each two UTF-16 units.
            formulas.push_back(a.rows() == 1 && a.cols() == 1
                                   ? toO(QStringLiteral("=IF(ISTEXT(%1);LEN(REGEX(%1;\"[^\\x{10000}-\\x{10FFFF}]\";\"\";"
                                                        "\"g\"));0)")
                                             .arg(x))
                                   : OUString());
        }
        std::vector<Measure> out(areas.size());
        m_book->Call([&] {
            Reference<css::table::XCellRange> filled = Fill(formulas, 5);
            const Sequence<Sequence<Any>> values =
                Reference<css::sheet::XCellRangeData>(filled, UNO_QUERY_THROW)->getDataArray();
            Reference<css::sheet::XSheetOperation>(filled, UNO_QUERY_THROW)->clearContents(1023);
            auto number = [&](int i, int j) {
                double d = 0;
                if (i >= values.getLength() || j >= values[i].getLength() || !(values[i][j] >>= d) || d < 0)
                    Fail(QStringLiteral("The texts of the cells could not be measured."));
                return static_cast<long long>(d);
            };
            for (int i = 0; i < n; ++i) {
                Measure& m = out[static_cast<size_t>(i)];
                m.chars = number(i, 0);
                m.texts = number(i, 1);
                m.filled = number(i, 2);
                m.errors = number(i, 3);
                const Area& a = areas[static_cast<size_t>(i)];
                if (a.rows() == 1 && a.cols() == 1)
                    m.units = m.chars + number(i, 4);
                if (!formats)
                    continue;
                Reference<css::sheet::XUniqueCellFormatRangesSupplier> fs(
                    m_source->getCellRangeByPosition(a.c1, a.r1, a.c2, a.r2), UNO_QUERY_THROW);
                Reference<css::container::XIndexAccess> parts = fs->getUniqueCellFormatRanges();
                for (sal_Int32 k = 0; k < parts->getCount(); ++k) {
                    sal_Int32 key = 0;
                    Reference<css::beans::XPropertySet>(parts->getByIndex(k), UNO_QUERY_THROW)
                        ->getPropertyValue(A("NumberFormat")) >>= key;
                    m.keys.push_back(key);
                }
            }
        });
        return out;
    }

    // `count` code points of the text of the cell `cell` of the source
    // worksheet, from the code point `from` (from 0).
    QString Piece(const Area& cell, long long from, long long count)
    {
        const std::vector<OUString> formula = {
            toO(QStringLiteral("=MID(%1;%2;%3)").arg(Ref(cell)).arg(from + 1).arg(count))};
        // A code point may take two UTF-16 units.
        m_book->office->EnsureRoom(Office::ReplyBytes(1, 2 * count));
        return m_book->Call([&] {
            Reference<css::table::XCellRange> filled = Fill(formula, 1);
            const Sequence<Sequence<Any>> values =
                Reference<css::sheet::XCellRangeData>(filled, UNO_QUERY_THROW)->getDataArray();
            Reference<css::sheet::XSheetOperation>(filled, UNO_QUERY_THROW)->clearContents(1023);
            OUString text;
            if (values.getLength() != 1 || values[0].getLength() != 1 || !(values[0][0] >>= text))
                Fail(QStringLiteral("The texts of the cells could not be read."));
            return toQ(text);
        });
    }

    // The code points of the formulas of the cells (row, column) of the
    // source worksheet.
    std::vector<long long> FormulaLengths(const std::vector<std::pair<int, int>>& cells)
    {
        std::vector<OUString> formulas;
        formulas.reserve(cells.size());
        for (const auto& [r, c] : cells)
            formulas.push_back(toO(QStringLiteral("=LEN(FORMULA(%1))").arg(Ref(Area{c, r, c, r}))));
        return m_book->Call([&] {
            Reference<css::table::XCellRange> filled = Fill(formulas, 1);
            const Sequence<Sequence<Any>> values =
                Reference<css::sheet::XCellRangeData>(filled, UNO_QUERY_THROW)->getDataArray();
            Reference<css::sheet::XSheetOperation>(filled, UNO_QUERY_THROW)->clearContents(1023);
            std::vector<long long> lengths;
            for (const Sequence<Any>& row : values) {
                double d = 0;
                if (row.getLength() != 1 || !(row[0] >>= d) || d < 0)
                    Fail(QStringLiteral("The texts of the cells could not be measured."));
                lengths.push_back(static_cast<long long>(d));
            }
            return lengths;
        });
    }

    // Whether the number format `key` shows nothing for a text, as the
    // office shows one through it (asked once for each key of the workbook).
    bool HidesTexts(sal_Int32 key)
    {
        const auto known = m_book->hidesTexts.find(key);
        if (known != m_book->hidesTexts.end())
            return known->second;
        const bool hides = m_book->Call([&] {
            Reference<css::table::XCellRange> filled = Fill({A("=\"x\"")}, 1);
            Reference<css::beans::XPropertySet>(filled, UNO_QUERY_THROW)->setPropertyValue(A("NumberFormat"), Any(key));
            const OUString shown =
                Reference<css::text::XText>(filled->getCellByPosition(0, 0), UNO_QUERY_THROW)->getString();
            Reference<css::sheet::XSheetOperation>(filled, UNO_QUERY_THROW)->clearContents(1023);
            return shown.isEmpty();
        });
        m_book->hidesTexts.emplace(key, hides);
        return hides;
    }

    // Puts `formulas` (rows of `cols`, an empty one leaving its cell empty)
    // from A1, gives the scratch cells from the row of each (area, row) of
    // `formats` the number formats of that area of the source worksheet,
    // exports the worksheet as shown and hands each field of the export to
    // field(row, column, text).
    void Export(const std::vector<OUString>& formulas, int cols, const std::vector<std::pair<Area, int>>& formats,
                const std::function<void(int, int, QString&&)>& field)
    {
        Reference<css::table::XCellRange> filled;
        m_book->Call([&] {
            filled = Fill(formulas, cols);
            for (const auto& [from, at] : formats)
                CopyNumberFormats(from, at);
        });
        ExportShown(m_book, m_index, field);
        m_book->Call([&] { Reference<css::sheet::XSheetOperation>(filled, UNO_QUERY_THROW)->clearContents(1023); });
    }

    // Removes the worksheet and turns the workbook's undo and fitting of row
    // heights on again, as they were.
    void Remove()
    {
        if (!m_sheet.is() && !m_undoOff && !m_heightsOff)
            return;
        m_book->Call([&] {
            if (m_sheet.is()) {
                m_sheet.clear();
                m_book->doc->getSheets()->removeByName(m_name);
            }
            Reference<css::beans::XPropertySet> props(m_book->doc, UNO_QUERY_THROW);
            if (m_heightsOff) {
                m_heightsOff = false;
                props->setPropertyValue(A("IsAdjustHeightEnabled"), Any(true));
            }
            if (m_undoOff) {
                m_undoOff = false;
                props->setPropertyValue(A("IsUndoEnabled"), Any(true));
            }
        });
    }

private:
    // Called within an office call: the worksheet, made first when needed.
    void Make()
    {
        if (m_sheet.is())
            return;
        Reference<css::sheet::XSpreadsheets> sheets = m_book->doc->getSheets();
        Reference<css::container::XIndexAccess> all(sheets, UNO_QUERY_THROW);
        Reference<css::beans::XPropertySet> props(m_book->doc, UNO_QUERY_THROW);
        bool on = false;
        props->getPropertyValue(A("IsUndoEnabled")) >>= on;
        if (on) {
            props->setPropertyValue(A("IsUndoEnabled"), Any(false));
            m_undoOff = true;
        }
        on = false;
        props->getPropertyValue(A("IsAdjustHeightEnabled")) >>= on;
        if (on) {
            props->setPropertyValue(A("IsAdjustHeightEnabled"), Any(false));
            m_heightsOff = true;
        }
        m_calculate = !Reference<css::sheet::XCalculatable>(m_book->doc, UNO_QUERY_THROW)->isAutomaticCalculationEnabled();
        do
            m_name = toO(QStringLiteral("kl-shown-%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        while (sheets->hasByName(m_name));
        m_index = static_cast<sal_Int16>(all->getCount());
        sheets->insertNewByName(m_name, m_index);
        all->getByIndex(m_index) >>= m_sheet;
        if (!m_sheet.is())
            Fail(QStringLiteral("The displayed cell texts could not be read."));
    }

    // Called within an office call: puts `formulas` (rows of `cols`) from
    // A1, calculated, and answers the cells filled.
    Reference<css::table::XCellRange> Fill(const std::vector<OUString>& formulas, int cols)
    {
        Make();
        const int rows = static_cast<int>(formulas.size()) / cols;
        // The office's budget grows with the largest scratch worksheet filled.
        Office& office = *m_book->office;
        const long long cells = static_cast<long long>(rows) * cols;
        if (cells > office.scratchCells) {
            office.AddWritten(cells - office.scratchCells);
            office.scratchCells = cells;
        }
        Sequence<Sequence<OUString>> seq(rows);
        Sequence<OUString>* seqRows = seq.getArray();
        for (int i = 0; i < rows; ++i)
            seqRows[i] = Sequence<OUString>(formulas.data() + static_cast<size_t>(i) * cols, cols);
        Reference<css::table::XCellRange> filled = m_sheet->getCellRangeByPosition(0, 0, cols - 1, rows - 1);
        Reference<css::sheet::XCellRangeFormula>(filled, UNO_QUERY_THROW)->setFormulaArray(seq);
        if (m_calculate)
            Reference<css::sheet::XCalculatable>(m_book->doc, UNO_QUERY_THROW)->calculate();
        return filled;
    }

    // Gives the scratch cells from column A of row `at` the number formats
    // of the cells of the area `from` of the source worksheet: one call for
    // each distinct format, however its cells are spread.
    void CopyNumberFormats(const Area& from, int at)
    {
        Reference<css::sheet::XUniqueCellFormatRangesSupplier> fs(
            m_source->getCellRangeByPosition(from.c1, from.r1, from.c2, from.r2), UNO_QUERY_THROW);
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
                p.StartRow += at - from.r1;
                p.EndRow += at - from.r1;
            }
            Reference<css::sheet::XSheetCellRangeContainer> scratch(
                factory->createInstance(A("com.sun.star.sheet.SheetCellRanges")), UNO_QUERY_THROW);
            scratch->addRangeAddresses(places, false);
            Reference<css::beans::XPropertySet>(scratch, UNO_QUERY_THROW)->setPropertyValue(A("NumberFormat"), Any(key));
        }
    }

    std::shared_ptr<Book> m_book;
    Reference<css::sheet::XSpreadsheet> m_source;
    QString m_prefix;
    Reference<css::sheet::XSpreadsheet> m_sheet;
    OUString m_name;
    sal_Int16 m_index = 0;
    bool m_undoOff = false;
    bool m_heightsOff = false;
    bool m_calculate = false;
};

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

// A text the office gave for the cell (row, column).
struct GivenText {
    int row, col;
    OUString text;
};

// A read of cells measured before they are fetched: the areas of the read,
// measured by the office, are fetched whole where their texts fit a part,
// split and measured again where they do not, and a text longer than a
// part comes in pieces. The texts count toward the read's bound as they
// come. A read of displayed texts sends to an export, in parts, the areas
// whose cells do not all show a text as it is: each area's number formats
// bound what its cells show, so that no export holds more than a part.
class MeasuredRead {
public:
    // value(row, column, v): a cell's value as the office gives it;
    // text(row, column, t): a text, of an export or fetched in pieces.
    MeasuredRead(const std::shared_ptr<Book>& book, const Reference<css::sheet::XSpreadsheet>& sheet, const Area& a,
                 bool shown, std::function<void(int, int, const Any&)> value, std::function<void(int, int, QString&&)> text)
        : m_book(book), m_sheet(sheet), m_shown(shown), m_bound(book, sheet, a), m_scratch(book, sheet),
          m_value(std::move(value)), m_text(std::move(text))
    {
    }

    void Run(const Area& a)
    {
        const std::vector<Area> areas = SurveyAreas(a);
        const std::vector<Measure> measures = m_scratch.Survey(areas, m_shown);
        if (!m_shown) {
            // A read of values answers every text whole: it is refused
            // before any is fetched.
            long long chars = 0;
            for (const Measure& m : measures)
                chars += m.chars;
            m_bound.Expect(chars);
        }
        for (size_t k = 0; k < areas.size(); ++k)
            Take(areas[k], measures[k]);
        FetchNow();
        ExportNow();
        m_scratch.Remove();
    }

private:
    // What the number formats of an area can make its cells show: at most
    // `fixed` characters and `copies` copies of its text a cell, at least
    // `copiesAtLeast` copies a text and `numberAtLeast` characters a number.
    FormatReach ReachOf(const Measure& m)
    {
        FormatReach all;
        all.copiesAtLeast = std::numeric_limits<long long>::max();
        all.numberAtLeast = std::numeric_limits<long long>::max();
        std::vector<FormatReach> reaches;
        m_book->Call([&] {
            for (const sal_Int32 key : m.keys)
                reaches.push_back(m_book->Reach(key));
        });
        for (size_t k = 0; k < reaches.size(); ++k) {
            const FormatReach& r = reaches[k];
            const sal_Int32 key = m.keys[k];
            all.asIs = all.asIs && r.asIs;
            // A number shown through a text's place takes at most a word.
            all.fixed = std::max(all.fixed, r.fixed + r.copies * kWordChars);
            // A text may show as it is, unless the office hides it.
            all.copies = std::max(all.copies, r.hidesTexts && m_scratch.HidesTexts(key) ? 0 : std::max(1LL, r.copies));
            all.copiesAtLeast = std::min(all.copiesAtLeast, r.copiesAtLeast);
            all.numberAtLeast = std::min(all.numberAtLeast, r.numberAtLeast);
        }
        if (m.keys.empty()) {
            all = ReachOfCode(QString());
            all.copies = 1;
        }
        return all;
    }

    void Take(const Area& a, const Measure& m)
    {
        if (m.filled == 0)
            return;
        if (m_shown) {
            const FormatReach r = ReachOf(m);
            if (m.texts != m.filled || !r.asIs) {
                TakeShown(a, m, r);
                return;
            }
            // Texts alone, each shown as it is: fetched, as a read of values.
            m_bound.Expect(m_exportLeast + m.chars);
        }
        if (m.Units() <= kPartChars) {
            if (m_fetchUnits + m.Units() > kPartChars)
                FetchNow();
            m_fetch.push_back(a);
            m_fetchUnits += m.Units();
        } else if (a.rows() == 1 && a.cols() == 1) {
            FetchInPieces(a, m);
        } else {
            Split(a);
        }
    }

    void TakeShown(const Area& a, const Measure& m, const FormatReach& r)
    {
        const long long numbers = m.filled - m.texts - m.errors;
        // A text kept as paragraphs shows as it is, whatever its format.
        std::optional<bool> paragraphs;
        auto once = [&] {
            if (!paragraphs)
                paragraphs = HoldsParagraphs(a);
            return *paragraphs;
        };
        const long long least = m.chars * (r.copiesAtLeast > 1 && once() ? 1 : r.copiesAtLeast) + numbers * r.numberAtLeast;
        m_bound.Expect(m_exportLeast + least);
        const long long most = m.filled * r.fixed + (r.copies == 0 && once() ? 1 : r.copies) * m.Units();
        if (most <= kPartChars) {
            if (m_exportMost + most > kPartChars)
                ExportNow();
            m_export.push_back(a);
            m_exportMost += most;
            m_exportLeast += least;
        } else if (a.rows() == 1 && a.cols() == 1) {
            m_bound.RefuseCell(a);
        } else {
            Split(a);
        }
    }

    void Split(const Area& a)
    {
        const std::vector<Area> parts = SplitArea(a);
        const std::vector<Measure> measures = m_scratch.Survey(parts, m_shown);
        for (size_t k = 0; k < parts.size(); ++k)
            Take(parts[k], measures[k]);
    }

    // Whether a cell of area a holds a text the office keeps as paragraphs.
    bool HoldsParagraphs(const Area& a)
    {
        return m_book->Call([&] {
            Reference<css::sheet::XCellRangesQuery> q(m_sheet->getCellRangeByPosition(a.c1, a.r1, a.c2, a.r2),
                                                     UNO_QUERY_THROW);
            return q->queryContentCells(css::sheet::CellFlags::FORMATTED)->getCount() > 0;
        });
    }

    // The end of the block of `areas` from k for the reading of tabs: the
    // areas after it over the same columns, each below the one before, of at
    // most kSurveyCells cells together.
    static size_t BlockEnd(const std::vector<Area>& areas, size_t k)
    {
        long long cells = static_cast<long long>(areas[k].rows()) * areas[k].cols();
        size_t e = k + 1;
        for (; e < areas.size(); ++e) {
            const Area& a = areas[e];
            cells += static_cast<long long>(a.rows()) * a.cols();
            if (a.c1 != areas[k].c1 || a.c2 != areas[k].c2 || a.r1 != areas[e - 1].r2 + 1 || cells > kSurveyCells)
                break;
        }
        return e;
    }

    // The office's measure of cells' formulas, for the reading of tabs.
    FormulaLengths Lengths()
    {
        return [this](const std::vector<std::pair<int, int>>& cells) { return m_scratch.FormulaLengths(cells); };
    }

    // Fetches the areas waiting, whose texts together fit one part.
    void FetchNow()
    {
        for (size_t k = 0; k < m_fetch.size();) {
            const size_t e = BlockEnd(m_fetch, k);
            std::vector<ReadArea> block;
            for (size_t m = k; m < e; ++m) {
                const Area& a = m_fetch[m];
                // The texts of the areas waiting together fit a part.
                m_book->office->EnsureRoom(Office::ReplyBytes(static_cast<long long>(a.rows()) * a.cols(), m_fetchUnits));
                block.push_back({a, m_book->Call([&] {
                                     return Reference<css::sheet::XCellRangeData>(
                                                m_sheet->getCellRangeByPosition(a.c1, a.r1, a.c2, a.r2), UNO_QUERY_THROW)
                                         ->getDataArray();
                                 }),
                                 {}, false});
            }
            NoteLargest(g_largestFetch, RestoreTabs(m_book, m_sheet, block, Lengths()));
            for (ReadArea& r : block) {
                const Area& a = r.area;
                const Sequence<Sequence<Any>>& rows = r.values;
                long long units = 0;
                for (sal_Int32 i = 0; i < rows.getLength() && i < a.rows(); ++i)
                    for (sal_Int32 j = 0; j < rows[i].getLength() && j < a.cols(); ++j) {
                        const Any& v = rows[i][j];
                        if (v.getValueTypeClass() == css::uno::TypeClass_STRING)
                            units += static_cast<const OUString*>(v.getValue())->getLength();
                        m_value(a.r1 + i, a.c1 + j, v);
                    }
                r.values = Sequence<Sequence<Any>>();
                NoteLargest(g_largestFetch, units);
                m_bound.Add(units);
            }
            k = e;
        }
        m_fetch.clear();
        m_fetchUnits = 0;
    }

    // The text of one cell longer than a part, a part at a time; of a text
    // with characters beyond the basic plane, in far smaller pieces (the
    // bridge to the office takes a time that grows with the square of such a
    // text's length to bring it: 25 s for 200,000 of them).
    void FetchInPieces(const Area& cell, const Measure& m)
    {
        const long long piece = m.Units() > m.chars ? kWidePiece : kPartChars / 2;
        QString text;
        for (long long from = 0; from < m.chars; from += piece) {
            const QString got = m_scratch.Piece(cell, from, piece);
            NoteLargest(g_largestFetch, got.size());
            m_bound.Add(got.size());
            text += got;
        }
        // A formula gives a tab of the cell's text as U+0001 (see
        // TabsGivenAsOne): the cell's own text decides.
        if (text.contains(QChar(1)) && HoldsParagraphs(cell)) {
            long long largest = 0;
            const QString own = OwnText(m_book, m_sheet, cell, m.Units(), piece, largest);
            NoteLargest(g_largestFetch, largest);
            if (TabsGivenAsOne(text, own))
                text = own;
        }
        m_text(cell.r1, cell.c1, std::move(text));
    }

    // Exports the areas waiting, whose displayed texts together fit one
    // part: each in the rows of the scratch worksheet after the one before,
    // its empty cells left empty. The office shows a text it keeps as
    // paragraphs as it is, whatever its number format: an area with such
    // cells has its values fetched as well (no more than it may show, so
    // within a part) for their texts, which are not exported.
    void ExportNow()
    {
        if (m_export.empty())
            return;
        int cols = 1, rows = 0;
        std::vector<std::pair<Area, int>> places;
        for (const Area& a : m_export) {
            places.emplace_back(a, rows);
            rows += a.rows();
            cols = std::max(cols, a.cols());
        }
        std::vector<OUString> formulas(static_cast<size_t>(rows) * cols);
        std::vector<GivenText> own;
        m_book->Call([&] {
            for (size_t k = 0; k < places.size();) {
                const size_t e = BlockEnd(m_export, k);
                // Each area's empty cells and cells that hold texts kept as
                // paragraphs, and the values of those with such cells.
                std::vector<std::vector<char>> empty(e - k), paragraphs(e - k);
                std::vector<ReadArea> block;
                for (size_t m = k; m < e; ++m) {
                    const Area& a = places[m].first;
                    Reference<css::table::XCellRange> range = m_sheet->getCellRangeByPosition(a.c1, a.r1, a.c2, a.r2);
                    Reference<css::sheet::XCellRangesQuery> q(range, UNO_QUERY_THROW);
                    empty[m - k] = Marks(a, q->queryEmptyCells()->getRangeAddresses());
                    const auto kept = q->queryContentCells(css::sheet::CellFlags::FORMATTED)->getRangeAddresses();
                    paragraphs[m - k] = Marks(a, kept);
                    if (kept.getLength() == 0)
                        continue;
                    // What the areas waiting may show together fits a part.
                    m_book->office->EnsureRoom(
                        Office::ReplyBytes(static_cast<long long>(a.rows()) * a.cols(), m_exportMost));
                    block.push_back({a, Reference<css::sheet::XCellRangeData>(range, UNO_QUERY_THROW)->getDataArray(),
                                     paragraphs[m - k], true});
                    long long units = 0;
                    for (const Sequence<Any>& row : std::as_const(block.back().values))
                        for (const Any& v : row)
                            if (v.getValueTypeClass() == css::uno::TypeClass_STRING)
                                units += static_cast<const OUString*>(v.getValue())->getLength();
                    NoteLargest(g_largestFetch, units);
                }
                NoteLargest(g_largestFetch, RestoreTabs(m_book, m_sheet, block, Lengths()));
                size_t b = 0;
                for (size_t m = k; m < e; ++m) {
                    const auto& [a, at] = places[m];
                    const Sequence<Sequence<Any>>* values =
                        b < block.size() && block[b].area.r1 == a.r1 ? &block[b++].values : nullptr;
                    for (int i = 0; i < a.rows(); ++i)
                        for (int j = 0; j < a.cols(); ++j) {
                            const size_t cell = static_cast<size_t>(i) * a.cols() + j;
                            if (paragraphs[m - k][cell]) {
                                OUString t;
                                if (values && i < values->getLength() && j < (*values)[i].getLength())
                                    (*values)[i][j] >>= t;
                                own.push_back({a.r1 + i, a.c1 + j, t});
                            } else if (!empty[m - k][cell]) {
                                formulas[static_cast<size_t>(at + i) * cols + j] = toO(
                                    QLatin1Char('=') + m_scratch.Ref(Area{a.c1 + j, a.r1 + i, a.c1 + j, a.r1 + i}));
                            }
                        }
                }
                k = e;
            }
        });
        size_t k = 0;
        m_scratch.Export(formulas, cols, places, [&](int row, int col, QString&& text) {
            while (k + 1 < places.size() && row >= places[k + 1].second)
                ++k;
            const auto& [a, at] = places[k];
            if (row - at >= a.rows() || col >= a.cols())
                return;
            m_bound.Add(text.size());
            m_text(a.r1 + row - at, a.c1 + col, std::move(text));
        });
        for (GivenText& t : own) {
            m_bound.Add(t.text.getLength());
            m_text(t.row, t.col, toQ(t.text));
            t.text = OUString();
        }
        m_export.clear();
        m_exportMost = m_exportLeast = 0;
    }

    std::shared_ptr<Book> m_book;
    Reference<css::sheet::XSpreadsheet> m_sheet;
    bool m_shown;
    ShownBound m_bound;
    ScratchSheet m_scratch;
    std::function<void(int, int, const Any&)> m_value;
    std::function<void(int, int, QString&&)> m_text;
    // The areas waiting to be fetched, and the UTF-16 units of their texts
    // at most; those waiting to be exported, and the characters their cells
    // show at most and at least.
    std::vector<Area> m_fetch;
    long long m_fetchUnits = 0;
    std::vector<Area> m_export;
    long long m_exportMost = 0, m_exportLeast = 0;
};

} // namespace

std::vector<std::vector<QString>> ShownTexts(const std::shared_ptr<Book>& book,
                                              const Reference<css::sheet::XSpreadsheet>& sheet, const Area& a)
{
    CheckBulkSize(a);
    std::vector<std::vector<QString>> out(static_cast<size_t>(a.rows()), std::vector<QString>(static_cast<size_t>(a.cols())));
    const Area used = UsedPart(book, sheet, a);
    if (used.r2 < used.r1 || used.c2 < used.c1)
        return out;
    auto cell = [&](int r, int c) -> QString& { return out[static_cast<size_t>(r - a.r1)][static_cast<size_t>(c - a.c1)]; };
    MeasuredRead read(
        book, sheet, a, true,
        [&](int r, int c, const Any& v) {
            if (v.getValueTypeClass() == css::uno::TypeClass_STRING)
                cell(r, c) = toQ(*static_cast<const OUString*>(v.getValue()));
        },
        [&](int r, int c, QString&& t) { cell(r, c) = std::move(t); });
    read.Run(used);
    return out;
}

void FetchValues(const std::shared_ptr<Book>& book, const Reference<css::sheet::XSpreadsheet>& sheet, const Area& a,
                 const std::function<void(int, int, const Any&)>& value, const std::function<void(int, int, QString&&)>& text)
{
    MeasuredRead read(book, sheet, a, false, value, text);
    read.Run(a);
}

std::vector<QString> ErrorTexts(const std::shared_ptr<Book>& book, const Reference<css::sheet::XSpreadsheet>& sheet,
                                const Area& a, const std::vector<std::pair<int, int>>& cells)
{
    std::vector<QString> texts(cells.size());
    ShownBound bound(book, sheet, a);
    ScratchSheet scratch(book, sheet);
    std::vector<OUString> formulas;
    for (size_t k = 0; k < cells.size();) {
        const size_t n = std::min(cells.size() - k, static_cast<size_t>(kErrorPart));
        formulas.clear();
        for (size_t i = k; i < k + n; ++i)
            formulas.push_back(toO(QLatin1Char('=') + scratch.Ref(Area{cells[i].second, cells[i].first, cells[i].second,
                                                                       cells[i].first})));
        static_assert(kErrorPart * kErrorChars <= kPartChars, "an export of error cells fits a part");
        scratch.Export(formulas, 1, {}, [&](int row, int col, QString&& text) {
            if (col != 0 || static_cast<size_t>(row) >= n)
                return;
            bound.Add(text.size());
            texts[k + static_cast<size_t>(row)] = std::move(text);
        });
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

XLShownParts XLTakeShownParts()
{
    return {xllo::g_largestExport.exchange(0), xllo::g_largestFetch.exchange(0), xllo::TakeOwnTextCalls()};
}
