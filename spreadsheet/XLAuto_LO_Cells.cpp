// The LibreOffice automation layer's cells: the bulk reads and writes of
// cell values (their displayed texts are in XLAuto_LO_Shown.cpp).
#include "spreadsheet/XLAuto_LO_Impl.h"

namespace xllo {

void CheckBulkSize(const Area& a)
{
    if (static_cast<long long>(a.rows()) * a.cols() > kMaxBulkCells)
        Fail(QStringLiteral("The range is too large to be read at once."));
}

namespace {
// Calls f(row, column) for the cells of `ranges` that lie in area a.
template <class F>
void ForCellsIn(const Area& a, const Sequence<css::table::CellRangeAddress>& ranges, F&& f)
{
    for (sal_Int32 k = 0; k < ranges.getLength(); ++k) {
        const auto& ra = ranges[k];
        const int r1 = std::max<int>(ra.StartRow, a.r1), r2 = std::min<int>(ra.EndRow, a.r2);
        const int c1 = std::max<int>(ra.StartColumn, a.c1), c2 = std::min<int>(ra.EndColumn, a.c2);
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c)
                f(r, c);
    }
}

} // namespace

namespace {

// Up to this many error cells of a read are asked for their displayed texts
// one by one (about a millisecond each).
constexpr size_t kFewErrorCells = 64;

// Excel's error value for the displayed text of an office formula error.
int ExcelErrorOfText(const QString& shown)
{
    static const struct { const char* text; int code; } kErrors[] = {
        {"#NULL!", xlErrNull}, {"#DIV/0!", xlErrDiv0}, {"#VALUE!", xlErrValue}, {"#REF!", xlErrRef},
        {"#NAME?", xlErrName}, {"#NUM!", xlErrNum},
    };
    for (const auto& e : kErrors)
        if (shown == QLatin1String(e.text))
            return e.code;
    return xlErrNA;
}

} // namespace

// Reads an area in a number of office calls that does not grow with the
// area's formatting: the values in one call (an area that holds texts in
// parts whose texts the office measures first, see FetchValues), then, only
// where they are needed, the empty cells, the error cells and the cells of
// each distinct number format that makes a number a boolean or a date.
// Error values are told by their displayed texts.
XLVariant ReadValues(const std::shared_ptr<Book>& book, const Reference<css::sheet::XSpreadsheet>& sheet, const Area& a,
                     bool value2)
{
    CheckBulkSize(a);
    Reference<css::table::XCellRange> cr;
    // Whether the area holds texts (of its own or its formulas'), whose size
    // the office measures before they are fetched.
    const bool texts = book->Call([&] {
        cr = sheet->getCellRangeByPosition(a.c1, a.r1, a.c2, a.r2);
        Reference<css::sheet::XCellRangesQuery> q(cr, UNO_QUERY_THROW);
        return q->queryContentCells(css::sheet::CellFlags::STRING)->getCount() > 0 ||
               q->queryFormulaCells(css::sheet::FormulaResult::STRING)->getCount() > 0;
    });
    const int nr = a.rows(), nc = a.cols();
    XLVariantArray arr(nr, nc);
    bool anyEmptyText = false, anyVoid = false, anyNumber = false;
    auto put = [&](int i, int j, const Any& v) {
        if (v.getValueTypeClass() == css::uno::TypeClass_DOUBLE) {
            double d = 0;
            v >>= d;
            arr(i + 1, j + 1) = XLVariant(d);
            anyNumber = true;
        } else if (v.getValueTypeClass() == css::uno::TypeClass_STRING) {
            const OUString& t = *static_cast<const OUString*>(v.getValue());
            arr(i + 1, j + 1) = XLVariant(toQ(t));
            if (t.isEmpty())
                anyEmptyText = true;
        } else {
            anyVoid = true;
        }
    };
    if (texts) {
        FetchValues(
            book, sheet, a, [&](int r, int c, const Any& v) { put(r - a.r1, c - a.c1, v); },
            [&](int r, int c, QString&& t) { arr(r - a.r1 + 1, c - a.c1 + 1) = XLVariant(std::move(t)); });
    } else {
        book->office->EnsureRoom(Office::ReplyBytes(static_cast<long long>(nr) * nc, 0));
        const Sequence<Sequence<Any>> rows = book->Call([&] {
            return Reference<css::sheet::XCellRangeData>(cr, UNO_QUERY_THROW)->getDataArray();
        });
        for (int i = 0; i < nr && i < rows.getLength(); ++i)
            for (int j = 0; j < nc && j < rows[i].getLength(); ++j)
                put(i, j, rows[i][j]);
    }
    // An empty text from the office is an empty cell unless the cell holds
    // an empty text of its own.
    if (anyEmptyText) {
        const auto empty = book->Call([&] {
            Reference<css::sheet::XCellRangesQuery> q(cr, UNO_QUERY_THROW);
            return q->queryEmptyCells()->getRangeAddresses();
        });
        ForCellsIn(a, empty, [&](int r, int c) { arr(r - a.r1 + 1, c - a.c1 + 1) = XLVariant(); });
    }
    if (anyVoid) {
        const auto errors = book->Call([&] {
            Reference<css::sheet::XCellRangesQuery> q(cr, UNO_QUERY_THROW);
            return q->queryFormulaCells(css::sheet::FormulaResult::ERROR)->getRangeAddresses();
        });
        if (errors.getLength() > 0) {
            // A few error cells are asked for their texts one by one; more
            // come from a text export of those cells alone. Their texts are
            // kept for the reads of each error cell's text that may follow.
            std::vector<std::pair<int, int>> cells;
            ForCellsIn(a, errors, [&](int r, int c) { cells.emplace_back(r, c); });
            const std::vector<QString> texts = cells.size() > kFewErrorCells ? ErrorTexts(book, sheet, a, cells) : book->Call([&] {
                std::vector<QString> t;
                for (const auto& [r, c] : cells) {
                    Reference<css::text::XText> x(sheet->getCellByPosition(c, r), UNO_QUERY_THROW);
                    t.push_back(toQ(x->getString()));
                }
                return t;
            });
            for (size_t k = 0; k < cells.size(); ++k)
                arr(cells[k].first - a.r1 + 1, cells[k].second - a.c1 + 1) = XLVariant::Error(ExcelErrorOfText(texts[k]));
            RememberShown(book, book->SheetIndex(sheet), cells, texts);
        }
    }
    if (anyNumber) {
        // One entry per distinct format, however the cells are spread.
        const auto formats = book->Call([&] {
            std::vector<std::pair<sal_Int32, Sequence<css::table::CellRangeAddress>>> found;
            Reference<css::sheet::XUniqueCellFormatRangesSupplier> fs(cr, UNO_QUERY_THROW);
            Reference<css::container::XIndexAccess> parts = fs->getUniqueCellFormatRanges();
            const sal_Int32 n = parts->getCount();
            for (sal_Int32 k = 0; k < n; ++k) {
                Reference<css::sheet::XSheetCellRanges> ranges(parts->getByIndex(k), UNO_QUERY);
                Reference<css::beans::XPropertySet> ps(ranges, UNO_QUERY);
                if (!ranges.is() || !ps.is())
                    continue;
                sal_Int32 key = 0;
                ps->getPropertyValue(A("NumberFormat")) >>= key;
                const sal_Int16 type = book->FormatType(key);
                const bool logical = (type & css::util::NumberFormat::LOGICAL) != 0;
                const bool date = (type & (css::util::NumberFormat::DATE | css::util::NumberFormat::TIME)) != 0;
                if (logical || (date && !value2))
                    found.emplace_back(logical ? 1 : 0, ranges->getRangeAddresses());
            }
            return found;
        });
        for (const auto& f : formats) {
            const bool logical = f.first != 0;
            ForCellsIn(a, f.second, [&](int r, int c) {
                XLVariant& e = arr(r - a.r1 + 1, c - a.c1 + 1);
                if (!e.isNumber())
                    return;
                if (logical)
                    e = XLVariant(e.toNumber() != 0);
                else
                    e = XLVariant::Date(e.toNumber());
            });
        }
    }
    if (nr == 1 && nc == 1)
        return arr(1, 1);
    return XLVariant(std::move(arr));
}

void WriteValues(const std::shared_ptr<Book>& book, const Reference<css::sheet::XSpreadsheet>& sheet, const Area& a,
                 const XLVariant& value)
{
    CheckBulkSize(a);
    const int nr = a.rows(), nc = a.cols();
    book->office->AddWritten(static_cast<long long>(nr) * nc);
    const bool isArray = value.isArray();
    auto elem = [&](int i, int j) -> const XLVariant* {
        if (!isArray)
            return &value;
        const XLVariantArray& a = value.array();
        if (i <= a.RowCount() && j <= a.ColCount())
            return &a.at(i, j);
        return nullptr;
    };
    struct Post {
        int r, c;
        XLVarType type;
        int code;
    };
    std::vector<Post> post;
    Sequence<Sequence<Any>> rows(nr);
    Sequence<Any>* rowsArr = rows.getArray();
    for (int i = 1; i <= nr; ++i) {
        Sequence<Any> row(nc);
        Any* rowArr = row.getArray();
        for (int j = 1; j <= nc; ++j) {
            const XLVariant* e = elem(i, j);
            Any& v = rowArr[j - 1];
            v <<= OUString();
            if (e) {
                switch (e->type()) {
                case XLVarType::Empty: break;
                case XLVarType::Number: v <<= e->toNumber(); break;
                case XLVarType::Text: v <<= toO(e->text()); break;
                case XLVarType::Boolean:
                case XLVarType::Date:
                    v <<= e->toNumber();
                    post.push_back({a.r1 + i - 1, a.c1 + j - 1, e->type(), 0});
                    break;
                case XLVarType::Error:
                    if (e->isMissing())
                        break;
                    if (e->errorCode() != xlErrNA && e->errorCode() != xlErrDiv0)
                        Fail();
                    post.push_back({a.r1 + i - 1, a.c1 + j - 1, XLVarType::Error, e->errorCode()});
                    break;
                case XLVarType::Array: throw EOleException(DISP_E_TYPEMISMATCH, QString(), kSource);
                }
            }
        }
        rowsArr[i - 1] = std::move(row);
    }
    book->Changed();
    book->Call([&] {
        Reference<css::sheet::XCellRangeData> data(sheet->getCellRangeByPosition(a.c1, a.r1, a.c2, a.r2), UNO_QUERY_THROW);
        data->setDataArray(rows);
        // Error values one by one (they are rare); dates and booleans get
        // their format per run of cells down a column, in a few calls.
        std::vector<Post> formatted;
        for (const Post& p : post) {
            if (p.type == XLVarType::Error)
                sheet->getCellByPosition(p.c, p.r)->setFormula(p.code == xlErrNA ? A("=NA()") : A("=1/0"));
            else
                formatted.push_back(p);
        }
        std::sort(formatted.begin(), formatted.end(), [](const Post& x, const Post& y) {
            return x.c != y.c ? x.c < y.c : x.r < y.r;
        });
        for (size_t k = 0; k < formatted.size();) {
            size_t e = k + 1;
            while (e < formatted.size() && formatted[e].c == formatted[k].c &&
                   formatted[e].r == formatted[e - 1].r + 1 && formatted[e].type == formatted[k].type)
                ++e;
            const bool logical = formatted[k].type == XLVarType::Boolean;
            Reference<css::sheet::XCellFormatRangesSupplier> fs(
                sheet->getCellRangeByPosition(formatted[k].c, formatted[k].r, formatted[k].c, formatted[e - 1].r),
                UNO_QUERY_THROW);
            Reference<css::container::XIndexAccess> parts = fs->getCellFormatRanges();
            for (sal_Int32 i = 0; i < parts->getCount(); ++i) {
                Reference<css::beans::XPropertySet> ps(parts->getByIndex(i), UNO_QUERY_THROW);
                sal_Int32 key = 0;
                ps->getPropertyValue(A("NumberFormat")) >>= key;
                const sal_Int16 type = book->FormatType(key);
                if (logical && !(type & css::util::NumberFormat::LOGICAL))
                    ps->setPropertyValue(A("NumberFormat"),
                                         Any(book->StandardFormat(css::util::NumberFormat::LOGICAL)));
                else if (!logical && !(type & (css::util::NumberFormat::DATE | css::util::NumberFormat::TIME)))
                    ps->setPropertyValue(A("NumberFormat"),
                                         Any(book->StandardFormat(css::util::NumberFormat::DATE)));
            }
            k = e;
        }
    });
}

} // namespace xllo
