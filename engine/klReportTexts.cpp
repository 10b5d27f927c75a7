#include "engine/klReportTexts.h"

#include "app/klUIL.h"
#include "spreadsheet/XLRef.h"
#include "spreadsheet/klXL.h"

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

namespace {

// A merged text: its item's cell, its caption (none when it has none), the
// columns of its caption (its own column when it has none) and of the end of
// its merged block, its text, and how much of it stays in its cells (the
// rest goes on below the table).
struct TText {
    const TklRF* Item = nullptr;
    const TklRH* Caption = nullptr;
    int Row = 0, Col = 0, FirstCol = 0, LastCol = 0;
    QString Text;
    qsizetype Kept = 0;
};

QString Address(int Col, int Row) { return XLRef::ColLetters(Col) + QString::number(Row); }

// The merged text items of RFs in their order, each with the header item of
// its row nearest to its left as its caption.
std::vector<TText> MergedTexts(const TklRHs& RHs, const TklRFs& RFs)
{
    std::vector<TText> texts;
    for (int i = 1; i <= RFs.Count(); ++i) {
        const TklRF& f = *RFs.getItems(i);
        int col = 0, row = 0;
        if (!f.Merge() || f.ValueKind() != rfvkText || !CellToColRow(f.Cell(), col, row))
            continue;
        TText t{&f, nullptr, row, col, col, std::max(col, f.MergeToCol()), f.StrValue(), f.StrValue().size()};
        for (int h = 1; h <= RHs.Count(); ++h) {
            int hc = 0, hr = 0;
            if (CellToColRow(RHs.getItems(h)->Cell(), hc, hr) && hr == row && hc < col &&
                (t.FirstCol == col || hc > t.FirstCol)) {
                t.FirstCol = hc;
                t.Caption = RHs.getItems(h);
            }
        }
        texts.push_back(t);
    }
    return texts;
}

// A start of a text as its cell shows it: without the line break or the
// space after which it was cut.
QString Shown(const QString& Start)
{
    QString s = Start;
    if (s.endsWith(QLatin1Char('\n')) || s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('\r')))
        s.chop(1);
    return s;
}

// The length of the longest start of Text for which Fits holds, Text itself
// not fitting: a start that ends at a line break, else at a space, else
// anywhere in the first word; 0 when not even one character fits. Fits is
// asked once for each step of a search by halves.
qsizetype LongestStart(const QString& Text, const std::function<bool(qsizetype)>& Fits)
{
    qsizetype limit = Text.size(); // the shortest start known not to fit
    for (const QChar sep : {QChar(QLatin1Char('\n')), QChar(QLatin1Char(' ')), QChar()}) {
        std::vector<qsizetype> ends;
        for (qsizetype n = 1; n < limit; ++n)
            if (sep.isNull() || Text[n - 1] == sep)
                ends.push_back(n);
        size_t fit = 0, tall = ends.size(); // ends[0, fit) fit, ends[tall, size) do not
        while (fit < tall) {
            const size_t mid = fit + (tall - fit) / 2;
            if (Fits(ends[mid]))
                fit = mid + 1;
            else
                tall = mid;
        }
        if (fit > 0)
            return ends[fit - 1];
        // Even the first line (or word) is too tall: it is cut finer.
        if (!ends.empty())
            limit = ends.front();
    }
    return 0;
}

// The text Start written into the cell at Col, Row, with the line End after
// it when End is given, and its row fitted to it.
void Put(TklXL& XL, int Col, int Row, const QString& Start, const QString& End = QString())
{
    QString text = Shown(Start);
    if (!End.isEmpty())
        text += text.isEmpty() ? End : QLatin1Char('\n') + End;
    XL.InsertText(Address(Col, Row), text);
    XL.AutoFitRows(Row, Row);
}

// The longest start of Text that Fits with the line End after it, written
// into the cell at Col, Row with End; its length, 0 when only End fits.
qsizetype PutEnding(TklXL& XL, int Col, int Row, const QString& Text, const QString& End,
                    const std::function<bool()>& Fits)
{
    Put(XL, Col, Row, Text, End);
    if (Fits())
        return Text.size();
    const qsizetype n = LongestStart(Text, [&](qsizetype Length) {
        Put(XL, Col, Row, Text.left(Length), End);
        return Fits();
    });
    Put(XL, Col, Row, Text.left(n), End);
    return n;
}

bool RowFits(TklXL& XL, int Row) { return XL.RowsHeight(Row, Row) <= TextRowMaxHeight; }

// Keeps in T's cells the longest start of what they keep now for which Fits
// holds, when there is one; false when there is none (T keeps what it kept).
bool Shorten(TklXL& XL, TText& T, const std::function<bool()>& Fits)
{
    const QString kept = T.Text.left(T.Kept);
    const qsizetype n = LongestStart(kept, [&](qsizetype Length) {
        Put(XL, T.Col, T.Row, kept.left(Length));
        return Fits();
    });
    if (n > 0)
        T.Kept = n;
    Put(XL, T.Col, T.Row, T.Text.left(T.Kept));
    return n > 0;
}

} // namespace

int LastItemRow(const TklRHs& RHs, const TklRFs& RFs, int Last)
{
    int row = 1;
    auto take = [&](const TklRItem& Item) { row = std::max({row, Item.Row(), Item.Merge() ? Item.MergeToRow() : 0}); };
    for (int i = 1; i <= RHs.Count(); ++i)
        take(*RHs.getItems(i));
    for (int i = 1; i <= (Last > 0 ? Last : RFs.Count()); ++i)
        take(*RFs.getItems(i));
    return row;
}

void PrepareTextRows(TklXL& XL, const TklRHs& RHs, const TklRFs& RFs)
{
    RemoveTextRows(XL, RHs, RFs);
    // A chart that follows the cells under it stands where the worksheet's
    // rows, fitted to what it holds, show it: a template that an earlier
    // edition made from the output of a long text keeps that text's row as
    // tall as the text made it, with the charts moved down below it.
    XL.AutoFitRows(1, LastItemRow(RHs, RFs));
    XL.FloatCharts();
}

QStringList FitLongTexts(TklXL& XL, const TklRHs& RHs, const TklRFs& RFs, int GrowingTableEnd)
{
    std::vector<TText> texts = MergedTexts(RHs, RFs);
    std::erase_if(texts, [](const TText& T) { return T.Item->ValueState() != rfvsValue || T.Text.isEmpty(); });
    if (texts.empty())
        return {};
    const int last = GrowingTableEnd > 0 ? GrowingTableEnd : LastItemRow(RHs, RFs);
    auto tableFits = [&] {
        const std::vector<int> breaks = XL.RowPageBreaks();
        return std::none_of(breaks.begin(), breaks.end(), [&](int Row) { return Row > 1 && Row <= last; });
    };
    // Each text within a row's height. The rows of the texts together are
    // looked at once: no taller than one row may be, each of them fits.
    const auto [top, bottom] = std::minmax_element(texts.begin(), texts.end(),
                                                   [](const TText& A, const TText& B) { return A.Row < B.Row; });
    if (XL.RowsHeight(top->Row, bottom->Row) > TextRowMaxHeight)
        for (TText& t : texts)
            if (!RowFits(XL, t.Row))
                Shorten(XL, t, [&] { return RowFits(XL, t.Row); });
    // The items' table on its first page, the tallest texts shortened first;
    // where no start of a text lets it fit, the text stays as it is.
    if (GrowingTableEnd <= 0 && !tableFits()) {
        std::vector<std::pair<double, TText*>> tallest;
        for (TText& t : texts)
            tallest.emplace_back(XL.RowsHeight(t.Row, t.Row), &t);
        std::stable_sort(tallest.begin(), tallest.end(),
                         [](const auto& A, const auto& B) { return A.first > B.first; });
        for (auto& [height, t] : tallest) {
            if (Shorten(XL, *t, [&] { return RowFits(XL, t->Row) && tableFits(); }))
                break;
        }
    }
    // What the texts do not keep, below the table after an empty row, in
    // rows like theirs, as far as the worksheet's rows go: the lines of a
    // text that find no row left are not written, and the last row that
    // holds part of that text (its own cells when no row is left for it)
    // ends with a line that says so, for a reader of the printed report.
    QStringList unprinted;
    const QString leftOut = getUIT(2585);
    const int maxRow = XL.MaxRows();
    int row = last + 2;
    for (TText& t : texts) {
        QString rest = t.Text.mid(t.Kept);
        const bool ownRow = row > maxRow;
        while (!rest.isEmpty() && row <= maxRow) {
            XL.InsertRows(row, row);
            XL.CopyCells(Address(t.FirstCol, t.Row), Address(t.LastCol, t.Row), Address(t.FirstCol, row));
            Put(XL, t.Col, row, rest);
            qsizetype n = rest.size();
            if (!RowFits(XL, row)) {
                if (row == maxRow) {
                    n = PutEnding(XL, t.Col, row, rest, leftOut, [&] { return RowFits(XL, row); });
                } else {
                    n = std::max<qsizetype>(1, LongestStart(rest, [&](qsizetype Length) {
                                                   Put(XL, t.Col, row, rest.left(Length));
                                                   return RowFits(XL, row);
                                               }));
                    Put(XL, t.Col, row, rest.left(n));
                }
            }
            rest = rest.mid(n);
            ++row;
        }
        if (rest.isEmpty())
            continue;
        if (ownRow)
            t.Kept = PutEnding(XL, t.Col, t.Row, t.Text.left(t.Kept), leftOut, [&] {
                return RowFits(XL, t.Row) && (GrowingTableEnd > 0 || tableFits());
            });
        unprinted << (t.Caption ? t.Caption->Caption() : t.Item->Name());
    }
    return unprinted;
}

void RemoveTextRows(TklXL& XL, const TklRHs& RHs, const TklRFs& RFs, bool GrowingTable)
{
    const std::vector<TText> texts = MergedTexts(RHs, RFs);
    const int from = LastItemRow(RHs, RFs) + 2, used = XL.UsedRows();
    if (texts.empty() || used < from)
        return;
    // The captions as the worksheet shows them beside its merged texts.
    const int col = texts.front().FirstCol;
    XL.ExtractRawValues(XLRef::ColLetters(col), 1, used);
    const XLVariantArray& shown = XL.ExtractedValues.array();
    std::set<QString> captions;
    for (const TText& t : texts)
        if (t.FirstCol == col && t.FirstCol < t.Col && shown(t.Row, 1).isText() && !shown(t.Row, 1).text().isEmpty())
            captions.insert(shown(t.Row, 1).text());
    auto isCaption = [&](int Row) { return shown(Row, 1).isText() && captions.count(shown(Row, 1).text()) > 0; };
    int first = from, n = 0;
    if (GrowingTable) {
        for (first = used + 1; first > from && isCaption(first - 1); --first)
            ++n;
    } else {
        while (first + n <= used && isCaption(first + n))
            ++n;
    }
    XL.ExtractedValues = XLVariant();
    if (n > 0) {
        XL.DeleteRows(first, first + n - 1);
        XL.setUsedRows(used - n);
    }
}
