// Reading worksheets: one column of task values raw or as displayed, the
// worksheet names of a workbook, the header row with sample values, the
// displayed values of one column into a value list, and unhiding columns and
// rows. The façade half checks the arguments; the adapter half makes the calls
// on the adapter's workbook and worksheet inside the adapter's frame.
#include "spreadsheet/klXL.h"

#include "app/F_Progress.h"
#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/klUIL.h"
#include "app/klUP.h"
#include "spreadsheet/klXL_Adapter.h"

#include <algorithm>

namespace {

// The message of the failure being handled (inside a catch block).
QString CurrentMessage()
{
    try {
        throw;
    } catch (const Exception& e) {
        return e.Message;
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QString();
    }
}

// Runs an adapter operation whose failure leaves with an empty message (its
// message has gone into its detail lines).
template <class F>
void EmptyingMessage(F&& Run)
{
    try {
        Run();
    } catch (EAbort&) {
        throw;
    } catch (Exception& e) {
        e.Message.clear();
        throw;
    }
}

// The spreadsheet program's generic failure without a description, as when
// it refuses the range address of a column beyond its last one.
bool IsGenericFailure(const QString& Message)
{
    return UpperAZ(Message) == QLatin1String("OLE ERROR 800A03EC");
}

TXLReadCachesSource& ReadCachesSource()
{
    static TXLReadCachesSource source;
    return source;
}

// The caches of the active definition, which the readers fill.
std::unique_ptr<TklXLReadCaches> ActiveCaches()
{
    std::unique_ptr<TklXLReadCaches> caches;
    if (ReadCachesSource())
        caches = ReadCachesSource()();
    if (!caches)
        throw Exception(QStringLiteral("No definitions are loaded."));
    return caches;
}

// The caches a reader was given (Into), else those of the active definition
// (kept in Owned while the reader fills them).
TklXLReadCaches* CachesOf(TklXLReadCaches* Into, std::unique_ptr<TklXLReadCaches>& Owned)
{
    if (Into)
        return Into;
    Owned = ActiveCaches();
    return Owned.get();
}

int SampleValueCount()
{
    return objUP ? objUP->ImportTaskFldValueCount() : TklUP().ImportTaskFldValueCount();
}

// The progress window's step bar and lines (nothing without a window).
void StartStepBar(int Max)
{
    if (UF_Progress)
        UF_Progress->StartStepBar(Max);
}
void AddStep(const QString& Text)
{
    if (UF_Progress)
        UF_Progress->AddStep(Text);
}
void ReplaceLastStep(const QString& Text)
{
    if (UF_Progress)
        UF_Progress->ReplaceLastStep(Text);
}
void HideStepBar()
{
    if (UF_Progress)
        UF_Progress->ShowStepBar(false);
}

QString Cell(const QString& Col, int Row) { return Col + QString::number(Row); }

// Adapter halves ------------------------------------------------------------

void ActivateSheet(TklXL_Adapter& A)
{
    A.WB().Activate();
    A.WS().Activate();
}

// Every column of the current worksheet visible; A1 selected.
void AdUnhideCols(TklXL& XL, TklXL_Adapter& A)
{
    A.Frame(
        [&] {
            ActivateSheet(A);
            const QString last = XL.ColLetters(XL.MaxCols()) + QStringLiteral("1");
            A.WS().Range(XLVariant(QStringLiteral("A1")), XLVariant(last))->EntireColumn()->Columns()->Select();
            A.WS().Range(XLVariant(QStringLiteral("A1")), XLVariant(last))->EntireColumn()->setHidden(false);
            A.SelectCell(QStringLiteral("A1"));
        },
        [&] {
            return QStringList{Format(getUIT(2539), {XL.WSLabel(), XL.FileLabel()}), A.WSLine(), A.FileLine()};
        });
}

// Every row of the current worksheet visible; A1 selected.
void AdUnhideRows(TklXL& XL, TklXL_Adapter& A)
{
    A.Frame(
        [&] {
            ActivateSheet(A);
            const QString last = QStringLiteral("A") + QString::number(XL.MaxRows());
            A.WS().Range(XLVariant(QStringLiteral("A1")), XLVariant(last))->EntireRow()->Rows()->Select();
            A.WS().Range(XLVariant(QStringLiteral("A1")), XLVariant(last))->EntireRow()->setHidden(false);
            A.SelectCell(QStringLiteral("A1"));
        },
        [&] {
            return QStringList{Format(getUIT(2540), {XL.WSLabel(), XL.FileLabel()}), A.WSLine(), A.FileLine()};
        });
}

// The detail lines of a failed column read: the headline, then the hint for
// bad column letters or the failure's own message.
QStringList ColumnReadLines(TklXL& XL, int Headline, int Hint, const QString& Col)
{
    QStringList lines{Format(getUIT(Headline), {XL.WSLabel(), XL.FileLabel()})};
    const QString message = CurrentMessage();
    if (!message.isEmpty()) {
        if (IsGenericFailure(message))
            lines << Format(getUIT(2503), {Col}) << getUIT(Hint);
        else
            lines << Format(getUIT(2564), {message});
    }
    return lines;
}

// The displayed texts of rows FirstRow..LastRow of column Col into
// ExtractedValues (TklXL::ExtractFmtValues), in the adapter's frame; a failure
// keeps its message for a caller that tells it in lines of its own.
void ReadShownColumn(TklXL& XL, TklXL_Adapter& A, const QString& Col, int FirstRow, int LastRow)
{
    A.Frame(
        [&] {
            ActivateSheet(A);
            // Hidden rows and columns would be left out of the copy.
            AdUnhideCols(XL, A);
            AdUnhideRows(XL, A);
            const int n = LastRow - FirstRow + 1;
            XLRangePtr r = A.WS().Range(XLVariant(Cell(Col, FirstRow)), XLVariant(Cell(Col, LastRow)));
            r->Select();
            r->Copy();
            const int lines = XL.ReadClipboardValues(Col, n);
            // Values are only usable when every row of the range sent
            // exactly one line: anything else would put texts on the
            // wrong rows.
            if (lines != n)
                throw Exception(QStringLiteral("The displayed texts of %1 rows were read for the %2 rows of the range %3:%4.")
                                    .arg(lines)
                                    .arg(n)
                                    .arg(Cell(Col, FirstRow), Cell(Col, LastRow)));
        },
        [&] { return ColumnReadLines(XL, 2545, 2546, Col); });
}

// The texts of the column list's cells, rows FirstRow..LastRow of columns
// 1..Cols, from one read of their values: an error value as the cell
// displays it, anything else in the standard conversion to text; trimmed
// either way.
class TFieldCells {
public:
    TFieldCells(TklXL& XL, TklXL_Adapter& A, int FirstRow, int LastRow, int Cols) : m_a(A), m_firstRow(FirstRow)
    {
        if (Cols < 1 || LastRow < FirstRow)
            return;
        const QString first = Cell(QStringLiteral("A"), FirstRow), last = Cell(XL.ColLetters(Cols), LastRow);
        m_values = A.GetValue(*A.WS().Range(XLVariant(first), XLVariant(last)));
    }
    QString Text(int Row, int Col)
    {
        const XLVariant* v = &m_values;
        if (m_values.isArray()) {
            const XLVariantArray& a = m_values.array();
            const int i = Row - m_firstRow + 1;
            if (i < 1 || i > a.RowCount() || Col > a.ColCount())
                return QString();
            v = &a(i, Col);
        }
        if (v->isError())
            return Trim(m_a.WS().Cells()->Item(Row, Col)->Text());
        return Trim(v->toText());
    }

private:
    TklXL_Adapter& m_a;
    int m_firstRow;
    XLVariant m_values;
};

} // namespace

void SetXLReadCachesSource(TXLReadCachesSource Source)
{
    ReadCachesSource() = std::move(Source);
}

// ---------------------------------------------------------------------------
// Façade operations
// ---------------------------------------------------------------------------

void TklXL::UnhideCols()
{
    TklXL_Adapter& a = Adapter();
    AdUnhideCols(*this, a);
}

void TklXL::ExtractRawValues(const QString& Col, int intFirstRow, int intLastRow)
{
    RowRangeCheck(QStringLiteral("ExtractRawValues"), intFirstRow, intLastRow);
    TklXL_Adapter& a = Adapter();
    EmptyingMessage([&] {
        a.Frame(
            [&] {
                ActivateSheet(a);
                const int n = intLastRow - intFirstRow + 1;
                // The whole column block in one call.
                XLVariant v = a.WS().Range(XLVariant(Cell(Col, intFirstRow)), XLVariant(Cell(Col, intLastRow)))->Value2();
                if (v.isEmpty()) {
                    v = XLVariant(XLVariantArray(n, 1));
                } else if (!v.isArray()) {
                    // One cell: its value as text; an error value as the
                    // cell shows it, as in a read of several rows.
                    XLVariantArray one(n, 1);
                    if (v.isError())
                        one(1, 1) = XLVariant(Trim(a.WS().Range(XLVariant(Cell(Col, intFirstRow)))->Text()));
                    else
                        one(1, 1) = XLVariant(v.toText());
                    v = XLVariant(std::move(one));
                }
                // Error values read as the very cell displays them.
                XLVariantArray& values = v.array();
                const int col = ColNumber(Col, 16384);
                for (int i = 1; i <= values.RowCount(); ++i)
                    if (values(i, 1).isError())
                        values(i, 1) = XLVariant(Trim(a.WS().Cells()->Item(intFirstRow + i - 1, col)->Text()));
                ExtractedValues = v;
            },
            [&] { return ColumnReadLines(*this, 2543, 2544, Col); });
    });
}

void TklXL::ExtractFmtValues(const QString& Col, int intFirstRow, int intLastRow)
{
    RowRangeCheck(QStringLiteral("ExtractFmtValues"), intFirstRow, intLastRow);
    TklXL_Adapter& a = Adapter();
    EmptyingMessage([&] { ReadShownColumn(*this, a, Col, intFirstRow, intLastRow); });
}

int TklXL::ReadClipboardValues(const QString& Col, int LineCount)
{
    TklXL_Adapter& a = Adapter();
    int lines = 0;
    EmptyingMessage([&] {
        a.Frame(
            [&] {
                const int max = MaxRows();
                const int n = LineCount < 0 ? 1 : (LineCount > max ? max : LineCount);
                // The range copy is synchronous here: the text is there at
                // once. It is taken in the pieces it was put there in, and
                // each piece let go once its lines are read, so that a large
                // copy is not held twice, as text and as values.
                QStringList pieces;
                try {
                    pieces = XLClipboard::TakePieces();
                } catch (...) {
                    XLClipboard::Clear();
                    throw;
                }

                XLVariantArray values(n, 1, XLVariant(QString()));
                auto line = [&](QString&& text) {
                    ++lines;
                    if (lines <= n)
                        values(lines, 1) = XLVariant(Trim(text));
                };
                // Only CR LF ends a line: a line feed alone belongs to its
                // cell. A line may run on from one piece into the next, and a
                // piece that is a line as it stands becomes it without a copy.
                QString pending;
                for (QString& piece : pieces) {
                    qsizetype start = 0;
                    if (pending.endsWith(QLatin1Char('\r')) && piece.startsWith(QLatin1Char('\n'))) {
                        pending.chop(1);
                        line(std::move(pending));
                        pending = QString();
                        start = 1;
                    }
                    for (;;) {
                        const qsizetype end = piece.indexOf(QLatin1String("\r\n"), start);
                        if (end < 0)
                            break;
                        if (!pending.isEmpty()) {
                            pending += QStringView(piece).mid(start, end - start);
                            line(std::move(pending));
                            pending = QString();
                        } else {
                            line(piece.mid(start, end - start));
                        }
                        start = end + 2;
                    }
                    if (start == 0 && pending.isEmpty())
                        pending = std::move(piece);
                    else if (start < piece.size())
                        pending += QStringView(piece).mid(start);
                    piece = QString();
                }
                // A cell whose text holds a line break arrives in double
                // quotes with a bare line feed at each break; one whose text
                // holds a tab arrives in double quotes too.
                const QChar quote = QLatin1Char('"');
                for (int k = 1; k <= n; ++k) {
                    QString t = values(k, 1).text();
                    if (t.contains(QLatin1Char('\n'))) {
                        t = t.mid(1, t.size() - 2);
                        t.remove(QLatin1Char('\n'));
                        values(k, 1) = XLVariant(t);
                    } else if (t.contains(QLatin1Char('\t')) && t.size() >= 2 && t.startsWith(quote) && t.endsWith(quote)) {
                        values(k, 1) = XLVariant(Trim(t.mid(1, t.size() - 2)));
                    }
                }
                ExtractedValues = XLVariant(std::move(values));
            },
            [&] { return ColumnReadLines(*this, 2545, 2546, Col); });
    });
    return lines;
}

void TklXL::ExtractWSList(int List, TklXLReadCaches* Into)
{
    TklXL_Adapter& a = Adapter();
    a.Frame(
        [&] {
            std::unique_ptr<TklXLReadCaches> owned;
            TklXLReadCaches* const td = CachesOf(Into, owned);
            XLSheetsPtr sheets = a.WB().Worksheets();
            const int m = sheets->Count();
            td->setWSL_Count(List, m);
            StartStepBar(m);
            AddStep(Format(getUIT(2509), {0, m}));
            for (int i = 1; i <= m; ++i) {
                TklXL_Adapter::PollCancel();
                a.XLListWS.reset();
                a.XLListWS = sheets->Item(XLVariant(i));
                td->setWSL_WS(List, i, a.XLListWS->Name());
                ReplaceLastStep(Format(getUIT(2509), {i, m}));
            }
            HideStepBar();
            a.XLListWS.reset();
        },
        [&] { return QStringList{Format(getUIT(2547), {FileLabel()}), a.FileLine()}; });
}

void TklXL::ExtractFldList(int intHeaderRow, TklXLReadCaches* Into)
{
    RangeCheck(intHeaderRow, 1, MaxRows() - 1, QStringLiteral("TklXL.ExtractFldList: intHeaderRow"));
    TklXL_Adapter& a = Adapter();
    a.Frame(
        [&] {
            ActivateSheet(a);
            std::unique_ptr<TklXLReadCaches> owned;
            TklXLReadCaches* const td = CachesOf(Into, owned);
            const int m = UsedCols();
            const int samples = SampleValueCount();
            const int maxRows = MaxRows();
            td->setFL_Count(m);
            StartStepBar(m);
            AddStep(Format(getUIT(2510), {0, m}));
            // The heading row and the sample rows under it, and no row more.
            TFieldCells cells(*this, a, intHeaderRow, std::min(intHeaderRow + samples, maxRows), m);
            for (int f = 1; f <= m; ++f) {
                TklXL_Adapter::PollCancel();
                td->setFL_TaskFld(f, ColLetters(f));
                td->setFL_TaskFldDesc(f, cells.Text(intHeaderRow, f));
                for (int k = 1; k <= samples; ++k) {
                    td->setFL_TaskFldValue(f, k, QString());
                    if (intHeaderRow + k <= maxRows)
                        td->setFL_TaskFldValue(f, k, cells.Text(intHeaderRow + k, f));
                }
                ReplaceLastStep(Format(getUIT(2510), {f, m}));
            }
            HideStepBar();
        },
        [&] {
            return QStringList{Format(getUIT(2548), {WSLabel(), FileLabel()}), a.WSLine(), a.FileLine()};
        });
}

void TklXL::ExtractValList(const QString& Col, int List, int intFirstRow, int intLastRow,
                           TklXLReadCaches* Into)
{
    TklXL_Adapter::ProcessMessages();
    TklXL_Adapter::EntryCancelCheck();
    RowRangeCheck(QStringLiteral("ExtractValList"), intFirstRow, intLastRow);
    TklXL_Adapter& a = Adapter();
    EmptyingMessage([&] {
        a.Guard(
            [&] {
                ReadShownColumn(*this, a, Col, intFirstRow, intLastRow);
                const int n = intLastRow - intFirstRow + 1;
                StartStepBar(n);
                AddStep(Format(getUIT(2511), {0, n}));
                std::unique_ptr<TklXLReadCaches> owned;
                TklXLReadCaches* const td = CachesOf(Into, owned);
                td->setVL_TaskFldValCount(List, n);
                const XLVariantArray& values = ExtractedValues.array();
                for (int i = 1; i <= n; ++i) {
                    td->setVL_TaskFldValue(List, i, values(i, 1).toText());
                    ReplaceLastStep(Format(getUIT(2511), {i, n}));
                }
                HideStepBar();
            },
            [&] {
                QStringList lines{Format(getUIT(2549), {WSLabel(), FileLabel()}), Format(getUIT(2503), {Col}),
                                  a.WSLine(), a.FileLine()};
                // Why, as a run's read of the column tells it (such as the
                // cells that show more text than one read may take).
                const QString message = CurrentMessage();
                if (!message.isEmpty() && !IsGenericFailure(message))
                    lines << Format(getUIT(2564), {message});
                return lines;
            });
    });
}
