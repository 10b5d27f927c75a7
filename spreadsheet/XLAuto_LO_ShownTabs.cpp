// The LibreOffice automation layer's reading of the tabs of texts the office
// keeps as paragraphs (a text with a line break, or with parts formatted
// apart): its data array, and every formula that refers to such a cell,
// give each tab of the text as U+0001, where the cell's own text, which the
// cell's formula gives, holds the tab. The cells are asked for their own
// texts a few calls for each column, whatever the mix of cells around them.
#include "spreadsheet/XLAuto_LO_Impl.h"

#include <com/sun/star/sheet/XCellRangeFormula.hpp>
#include <com/sun/star/text/XTextCursor.hpp>

namespace xllo {

namespace {

// What the formula of a cell that holds a number takes at most, in UTF-16
// units: its input form, a date and a time, or a number of at most 17
// significant digits with its sign and exponent, in some 25 characters.
constexpr long long kNumberUnits = 64;

// The calls that have asked the office for cells' own texts (TakeOwnTextCalls).
std::atomic<long long> g_ownTextCalls{0};

bool HoldsOne(const Any& v)
{
    return v.getValueTypeClass() == css::uno::TypeClass_STRING &&
           static_cast<const OUString*>(v.getValue())->indexOf(sal_Unicode(1)) >= 0;
}

} // namespace

bool TabsGivenAsOne(QStringView given, QStringView own)
{
    if (own.size() != given.size())
        return false;
    for (qsizetype i = 0; i < given.size(); ++i)
        if (given[i] != own[i] && (given[i] != QChar(1) || own[i] != QLatin1Char('\t')))
            return false;
    return true;
}

std::vector<char> Marks(const Area& a, const Sequence<css::table::CellRangeAddress>& ranges)
{
    std::vector<char> marks(static_cast<size_t>(a.rows()) * a.cols(), 0);
    for (const auto& e : ranges)
        for (int r = std::max<int>(e.StartRow, a.r1); r <= std::min<int>(e.EndRow, a.r2); ++r)
            for (int c = std::max<int>(e.StartColumn, a.c1); c <= std::min<int>(e.EndColumn, a.c2); ++c)
                marks[static_cast<size_t>(r - a.r1) * a.cols() + (c - a.c1)] = 1;
    return marks;
}

namespace {

// RestoreTabs for the cells of one block of a read, area a, whose data array
// is `values`; `paragraphs` marks (row by row) the cells that hold texts the
// office keeps as paragraphs, or is null where the office is to find them.
long long RestoreBlock(const std::shared_ptr<Book>& book, const Reference<css::sheet::XSpreadsheet>& sheet, const Area& a,
                       Sequence<Sequence<Any>>& values, const std::vector<char>* paragraphs,
                       const FormulaLengths& lengths)
{
    // Read through a constant view: a sequence's own access would copy it.
    const Sequence<Sequence<Any>>& given = values;
    const int rows = std::min<int>(a.rows(), given.getLength());
    auto at = [&](int i, int j) -> const Any* { return j < given[i].getLength() ? &given[i][j] : nullptr; };
    // The cells whose texts hold U+0001 (offsets in a), column by column.
    std::vector<std::pair<int, int>> ones;
    for (int j = 0; j < a.cols(); ++j)
        for (int i = 0; i < rows; ++i)
            if (const Any* v = at(i, j); v && HoldsOne(*v))
                ones.emplace_back(j, i);
    if (ones.empty())
        return 0;
    const auto cell = [&](int i, int j) { return static_cast<size_t>(i) * a.cols() + j; };
    long long largest = 0;
    book->Call([&] {
        // Of those, the cells that hold a text kept as paragraphs.
        std::vector<char> kept;
        if (!paragraphs) {
            ++g_ownTextCalls;
            Reference<css::sheet::XCellRangesQuery> q(sheet->getCellRangeByPosition(a.c1, a.r1, a.c2, a.r2),
                                                     UNO_QUERY_THROW);
            kept = Marks(a, q->queryContentCells(css::sheet::CellFlags::FORMATTED)->getRangeAddresses());
            paragraphs = &kept;
        }
        std::erase_if(ones, [&](const std::pair<int, int>& o) { return !(*paragraphs)[cell(o.second, o.first)]; });
        if (ones.empty())
            return;
        // The rows from the first of them to the last: the formula cells
        // among them are measured, for a formula may be far longer than
        // what the cell shows.
        int first = rows, last = 0, left = a.cols(), right = 0;
        for (const auto& [j, i] : ones) {
            first = std::min(first, i);
            last = std::max(last, i);
            left = std::min(left, j);
            right = std::max(right, j);
        }
        ++g_ownTextCalls;
        Reference<css::sheet::XCellRangesQuery> q(
            sheet->getCellRangeByPosition(a.c1 + left, a.r1 + first, a.c1 + right, a.r1 + last), UNO_QUERY_THROW);
        const std::vector<char> formulas =
            Marks(a, q->queryContentCells(css::sheet::CellFlags::FORMULA)->getRangeAddresses());
        // What each cell's formula takes at most (UTF-16 units), by column
        // from the row of its first such text to that of its last.
        std::vector<std::pair<int, int>> measured;
        for (size_t k = 0; k < ones.size();) {
            size_t e = k;
            while (e < ones.size() && ones[e].first == ones[k].first)
                ++e;
            for (int i = ones[k].second; i <= ones[e - 1].second; ++i)
                if (formulas[cell(i, ones[k].first)])
                    measured.emplace_back(a.r1 + i, a.c1 + ones[k].first);
            k = e;
        }
        std::vector<long long> formulaChars;
        if (!measured.empty()) {
            ++g_ownTextCalls;
            formulaChars = lengths(measured);
        }
        size_t nextFormula = 0;
        auto units = [&](int i, int j) -> long long {
            if (formulas[cell(i, j)])
                return nextFormula < formulaChars.size() ? 2 * formulaChars[nextFormula++] + 2 : 2 * kPartChars;
            const Any* v = at(i, j);
            if (!v || v->getValueTypeClass() != css::uno::TypeClass_STRING)
                return kNumberUnits;
            // A text that would be taken for something else where typed has
            // an apostrophe before it.
            return static_cast<const OUString*>(v->getValue())->getLength() + 1;
        };
        // The formulas of the rows from one text to another of a column, as
        // many as fit a part, in one call.
        auto fetch = [&](int col, size_t from, size_t to, long long units) {
            const int r1 = ones[from].second, r2 = ones[to - 1].second;
            book->office->EnsureRoom(Office::ReplyBytes(r2 - r1 + 1, units));
            ++g_ownTextCalls;
            const Sequence<Sequence<OUString>> own =
                Reference<css::sheet::XCellRangeFormula>(
                    sheet->getCellRangeByPosition(a.c1 + col, a.r1 + r1, a.c1 + col, a.r1 + r2), UNO_QUERY_THROW)
                    ->getFormulaArray();
            long long got = 0;
            for (const Sequence<OUString>& row : own)
                for (const OUString& f : row)
                    got += f.getLength();
            largest = std::max(largest, got);
            for (size_t m = from; m < to; ++m) {
                const int i = ones[m].second, n = i - r1;
                if (n >= own.getLength() || own[n].getLength() < 1)
                    continue;
                const OUString& text = *static_cast<const OUString*>(at(i, col)->getValue());
                const OUString& formula = own[n][0];
                // The office writes a text that begins with an apostrophe
                // with one more before it, as typed.
                const sal_Int32 typed = formula.getLength() == text.getLength() + 1 && formula[0] == '\'' ? 1 : 0;
                if (TabsGivenAsOne(QStringView(text.getStr(), text.getLength()),
                                   QStringView(formula.getStr() + typed, formula.getLength() - typed)))
                    values.getArray()[i].getArray()[col] <<= formula.copy(typed);
            }
        };
        for (size_t k = 0; k < ones.size();) {
            const int col = ones[k].first;
            size_t e = k;
            while (e < ones.size() && ones[e].first == col)
                ++e;
            const int from = ones[k].second, to = ones[e - 1].second;
            std::vector<long long> cost(static_cast<size_t>(to - from + 1));
            for (int i = from; i <= to; ++i)
                cost[static_cast<size_t>(i - from)] = units(i, col);
            for (size_t m = k; m < e;) {
                long long sum = cost[static_cast<size_t>(ones[m].second - from)];
                size_t n = m + 1;
                for (; n < e; ++n) {
                    long long more = 0;
                    for (int i = ones[n - 1].second + 1; i <= ones[n].second; ++i)
                        more += cost[static_cast<size_t>(i - from)];
                    if (sum + more > kPartChars)
                        break;
                    sum += more;
                }
                fetch(col, m, n, sum);
                m = n;
            }
            k = e;
        }
    });
    return largest;
}

} // namespace

long long RestoreTabs(const std::shared_ptr<Book>& book, const Reference<css::sheet::XSpreadsheet>& sheet,
                      std::vector<ReadArea>& areas, const FormulaLengths& lengths)
{
    long long largest = 0;
    for (size_t k = 0; k < areas.size();) {
        // A run of areas over the same columns, each below the one before.
        Area block = areas[k].area;
        bool known = areas[k].paragraphsKnown;
        size_t e = k + 1;
        for (; e < areas.size(); ++e) {
            const Area& next = areas[e].area;
            if (next.c1 != block.c1 || next.c2 != block.c2 || next.r1 != block.r2 + 1 ||
                areas[e].paragraphsKnown != known)
                break;
            block.r2 = next.r2;
        }
        if (e == k + 1) {
            ReadArea& r = areas[k];
            largest = std::max(largest, RestoreBlock(book, sheet, r.area, r.values, known ? &r.paragraphs : nullptr, lengths));
            k = e;
            continue;
        }
        // Their rows as one data array (each row shared, not copied), and
        // back again.
        Sequence<Sequence<Any>> values(block.rows());
        Sequence<Any>* row = values.getArray();
        std::vector<char> paragraphs;
        for (size_t m = k; m < e; ++m) {
            const ReadArea& r = areas[m];
            const Sequence<Sequence<Any>>& own = r.values;
            for (int i = 0; i < r.area.rows(); ++i)
                *row++ = i < own.getLength() ? own[i] : Sequence<Any>();
            if (known)
                paragraphs.insert(paragraphs.end(), r.paragraphs.begin(), r.paragraphs.end());
        }
        largest = std::max(largest, RestoreBlock(book, sheet, block, values, known ? &paragraphs : nullptr, lengths));
        const Sequence<Sequence<Any>>& restored = values;
        int at = 0;
        for (size_t m = k; m < e; ++m) {
            ReadArea& r = areas[m];
            Sequence<Sequence<Any>> own(r.area.rows());
            std::copy(restored.begin() + at, restored.begin() + at + r.area.rows(), own.getArray());
            r.values = std::move(own);
            at += r.area.rows();
        }
        k = e;
    }
    return largest;
}

QString OwnText(const std::shared_ptr<Book>& book, const Reference<css::sheet::XSpreadsheet>& sheet, const Area& cell,
                long long units, long long piece, long long& largest)
{
    ++g_ownTextCalls;
    const Reference<css::text::XTextCursor> cursor = book->Call([&] {
        Reference<css::text::XText> t(sheet->getCellByPosition(cell.c1, cell.r1), UNO_QUERY_THROW);
        Reference<css::text::XTextCursor> c = t->createTextCursor();
        c->gotoStart(false);
        return c;
    });
    QString own;
    for (long long from = 0; from < units; from += piece) {
        ++g_ownTextCalls;
        const QString got = book->Call([&] {
            cursor->collapseToEnd();
            for (long long left = std::min(piece, units - from); left > 0;) {
                const sal_Int16 step = static_cast<sal_Int16>(std::min<long long>(left, 32767));
                if (!cursor->goRight(step, true))
                    return QString();
                left -= step;
            }
            return toQ(cursor->getString());
        });
        if (got.isEmpty())
            return QString();
        largest = std::max<long long>(largest, got.size());
        own += got;
    }
    return own;
}

long long TakeOwnTextCalls()
{
    return g_ownTextCalls.exchange(0);
}

} // namespace xllo
