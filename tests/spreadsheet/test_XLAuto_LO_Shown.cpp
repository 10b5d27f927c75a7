// The displayed texts of cells against a real LibreOffice: each way the layer
// reads them (a range copy, the text of a range and of a cell, the error
// values of a read) gives what the cells show, also in a workbook that
// calculates only when asked; a read makes the office write the texts of its
// own cells and no others, and leaves the workbook as it was; whatever the
// number formats and the length of the texts, no export and no fetch of
// texts holds more than a part; a read whose texts pass what one read may
// take is refused with the workbook's name, however far past it they go.
#include "spreadsheet/XLAuto_LO.h"
#include "spreadsheet/XLRef.h"
#include "tests/spreadsheet/XlsxWriter.h"
#include "tests/spreadsheet/test_klXL_Support.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QByteArray Ref(char col, int row) { return QByteArray(1, col) + QByteArray::number(row); }

// What one part of a read may hold: 4 Mi characters, at most 12 MiB in UTF-8.
constexpr long long kPartUnits = 4LL << 20;
constexpr long long kPartBytes = 3 * kPartUnits;

// The message of a read refused for passing what one read may take.
QString TooMuchText(const QString& path, const QString& cells, int mb)
{
    return QStringLiteral("The workbook '%1' shows too much text to be read: the cells %2 of its worksheet 'Tasks' show "
                          "more than the %3 MB of text one read may take.")
        .arg(path, cells)
        .arg(mb);
}

// Whether two long texts are the same; where they are not, their lengths
// and the place where they part.
testing::AssertionResult Same(const QString& got, const QString& expected)
{
    if (got == expected)
        return testing::AssertionSuccess();
    qsizetype at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at])
        ++at;
    return testing::AssertionFailure() << "got " << got.size() << " characters, expected " << expected.size()
                                       << "; they part at " << at << ": \"" << got.mid(at, 20).toStdString()
                                       << "\" for \"" << expected.mid(at, 20).toStdString() << "\"";
}

// The message of an error the read raised; empty when it raised none.
QString Refusal(const std::function<void()>& read)
{
    try {
        read();
    } catch (const EOleException& e) {
        return e.Message.isEmpty() ? QStringLiteral("(an error without a message)") : e.Message;
    }
    return QString();
}

// The clipboard text of a column of displayed texts.
QString ClipboardColumn(const QStringList& Texts)
{
    QString text;
    for (const QString& t : Texts)
        text += XLRef::ClipboardCell(t) + QLatin1String("\r\n");
    return text;
}

class XLShownLO : public klxltest::OfficeSuite {
protected:
    void TearDown() override
    {
        XLClipboard::Clear();
        OfficeSuite::TearDown();
    }
    XLApplication* App() { return &app(); }

    kltest::TempDir m_dir;
};

// Every kind of cell read each way: its text alone, a copy of it alone, a
// copy of the column and of the block beside an empty column, and its value.
// A column of 81 error cells is read as error values and its cells' texts
// come from that read without a call into the office. The worksheet's name
// must be quoted where a formula names it.
TEST_F(XLShownLO, EachReadGivesTheTextsTheCellsShow)
{
    xlsxgen::Book book;
    book.sheetName = QStringLiteral("It's a.b");
    // Styles: 0 general, 1 dd-mmm-yyyy, 2 0%, 3 @" kg", 4 # ?/?, 5 colours, 6 text, 7 ;;; (shows nothing),
    // 8 0;-0;;@ (shows a text, not a zero), 9 0;-0;0; (shows numbers, not texts).
    book.numFmts = {QStringLiteral("dd-mmm-yyyy"), QStringLiteral("@\" kg\""), QStringLiteral("[RED]0.00;[BLUE]-0.00"),
                    QStringLiteral(";;;"), QStringLiteral("0;-0;;@"), QStringLiteral("0;-0;0;")};
    book.xfs = {0, 164, 9, 165, 12, 166, 49, 167, 168, 169};
    auto shared = [&](const QString& t) {
        book.sharedTexts << t;
        return static_cast<int>(book.sharedTexts.size()) - 1;
    };
    struct Case {
        QByteArray xml;  // the cell, with "@" for its address
        QString shown;
        XLVariant value;  // its Value2
    };
    const std::vector<Case> cases = {
        {xlsxgen::SharedTextCell("@", shared(QStringLiteral("plain"))), QStringLiteral("plain"), XLVariant("plain")},
        {xlsxgen::SharedTextCell("@", shared(QStringLiteral("a\nb"))), QStringLiteral("a\nb"), XLVariant("a\nb")},
        {xlsxgen::SharedTextCell("@", shared(QStringLiteral("t\tu"))), QStringLiteral("t\tu"), XLVariant("t\tu")},
        {xlsxgen::SharedTextCell("@", shared(QStringLiteral("say \"hi\""))), QStringLiteral("say \"hi\""),
         XLVariant("say \"hi\"")},
        {xlsxgen::SharedTextCell("@", shared(QStringLiteral("\"q\""))), QStringLiteral("\"q\""), XLVariant("\"q\"")},
        {xlsxgen::SharedTextCell("@", shared(QStringLiteral("  two  "))), QStringLiteral("  two  "),
         XLVariant("  two  ")},
        {xlsxgen::SharedTextCell("@", shared(QString::fromUtf8("Мост 文"))), QString::fromUtf8("Мост 文"),
         XLVariant(QString::fromUtf8("Мост 文"))},
        {xlsxgen::NumberCell("@", 22.75), QStringLiteral("22.75"), XLVariant(22.75)},
        {xlsxgen::NumberCell("@", 1.0 / 3), QStringLiteral("0.333333333333333"), XLVariant(1.0 / 3)},
        {xlsxgen::NumberCell("@", 123456789012345.0), QStringLiteral("123456789012345"), XLVariant(123456789012345.0)},
        {xlsxgen::NumberCell("@", 46027, 1), QStringLiteral("05-Jan-2026"), XLVariant(46027.0)},
        {xlsxgen::NumberCell("@", 0.5, 2), QStringLiteral("50%"), XLVariant(0.5)},
        {xlsxgen::NumberCell("@", 1.5, 4), QStringLiteral("1 1/2"), XLVariant(1.5)},
        {xlsxgen::NumberCell("@", -5, 5), QStringLiteral("-5.00"), XLVariant(-5.0)},
        {xlsxgen::NumberCell("@", 12, 6), QStringLiteral("12"), XLVariant(12.0)},
        {xlsxgen::SharedTextCell("@", shared(QStringLiteral("txt")), 3), QStringLiteral("txt kg"), XLVariant("txt")},
        {xlsxgen::EmptyCell("@", 3), QString(), XLVariant()},
        {xlsxgen::ErrorFormulaCell("@", QStringLiteral("NA()"), "#N/A"), QStringLiteral("#N/A"),
         XLVariant::Error(xlErrNA)},
        {xlsxgen::ErrorFormulaCell("@", QStringLiteral("1/0"), "#DIV/0!"), QStringLiteral("#DIV/0!"),
         XLVariant::Error(xlErrDiv0)},
        {xlsxgen::ErrorFormulaCell("@", QStringLiteral("SQRT(-1)"), "#NUM!"), QStringLiteral("Err:502"),
         XLVariant::Error(xlErrNA)},
        {xlsxgen::ErrorFormulaCell("@", QStringLiteral("ZZZ()"), "#NAME?"), QStringLiteral("#NAME?"),
         XLVariant::Error(xlErrName)},
        {xlsxgen::FormulaCell("@", QStringLiteral("1=1"), 1), QStringLiteral("TRUE"), XLVariant(true)},
        {xlsxgen::FormulaCell("@", QStringLiteral("DATE(2026,1,5)"), 46027), QStringLiteral("01/05/26"),
         XLVariant(46027.0)},
        {xlsxgen::FormulaCell("@", QStringLiteral("A1&CHAR(10)&\"z\""), 0), QStringLiteral("plain\nz"),
         XLVariant("plain\nz")},
        {xlsxgen::FormulaCell("@", QStringLiteral("\"=1+1\""), 0), QStringLiteral("=1+1"), XLVariant("=1+1")},
        {xlsxgen::FormulaCell("@", QStringLiteral("\"\""), 0), QString(), XLVariant(QString())},
        // Texts with tabs, which the office gives as U+0001 where it keeps a
        // text as paragraphs (one with a line break), each read as it is;
        // a CR LF is kept as a line feed, a lone CR as it is.
        {xlsxgen::SharedTextCell("@", shared(QStringLiteral("t\tu\nv"))), QStringLiteral("t\tu\nv"),
         XLVariant("t\tu\nv")},
        {xlsxgen::SharedTextCell("@", shared(QStringLiteral("a\t\tb\r\n\tc\t"))), QStringLiteral("a\t\tb\n\tc\t"),
         XLVariant("a\t\tb\n\tc\t")},
        {xlsxgen::SharedTextCell("@", shared(QStringLiteral("\tx\ry"))), QStringLiteral("\tx\ry"), XLVariant("\tx\ry")},
        {xlsxgen::SharedTextCell("@", shared(QStringLiteral("one\x01\tone\n"))), QStringLiteral("one\x01\tone\n"),
         XLVariant("one\x01\tone\n")},
        {xlsxgen::SharedTextCell("@", shared(QStringLiteral("one\x01"))), QStringLiteral("one\x01"), XLVariant("one\x01")},
        // Texts that would be taken for a formula or a number where typed.
        {xlsxgen::SharedTextCell("@", shared(QStringLiteral("=x\ty\nz"))), QStringLiteral("=x\ty\nz"),
         XLVariant("=x\ty\nz")},
        {xlsxgen::SharedTextCell("@", shared(QStringLiteral("'q\tr\ns"))), QStringLiteral("'q\tr\ns"),
         XLVariant("'q\tr\ns")},
        // A text kept as paragraphs shows as it is whatever its format.
        {xlsxgen::SharedTextCell("@", shared(QStringLiteral("k\tl\nm")), 3), QStringLiteral("k\tl\nm"),
         XLVariant("k\tl\nm")},
        {xlsxgen::SharedTextCell("@", shared(QStringLiteral("p\tq\nr")), 7), QStringLiteral("p\tq\nr"),
         XLVariant("p\tq\nr")},
        // Formats whose text section is empty show nothing for a text.
        {xlsxgen::SharedTextCell("@", shared(QStringLiteral("id2")), 7), QString(), XLVariant("id2")},
        {xlsxgen::NumberCell("@", 5, 7), QString(), XLVariant(5.0)},
        {xlsxgen::SharedTextCell("@", shared(QStringLiteral("id3")), 9), QString(), XLVariant("id3")},
        {xlsxgen::NumberCell("@", -4, 9), QStringLiteral("-4"), XLVariant(-4.0)},
        {xlsxgen::SharedTextCell("@", shared(QStringLiteral("id4")), 8), QStringLiteral("id4"), XLVariant("id4")},
        {xlsxgen::NumberCell("@", 0, 8), QString(), XLVariant(0.0)},
    };
    const int n = static_cast<int>(cases.size());
    // Column B: 81 error cells, more than are asked for one by one.
    const int errorsFrom = n + 5, errors = 81;
    QByteArray rows;
    for (int r = 1; r <= errorsFrom + errors; ++r) {
        QByteArray cells;
        if (r <= n)
            cells += QByteArray(cases[r - 1].xml).replace("\"@\"", "\"" + Ref('A', r) + "\"");
        if (r >= errorsFrom && r < errorsFrom + errors)
            cells += r % 2 ? xlsxgen::ErrorFormulaCell(Ref('B', r), QStringLiteral("NA()"), "#N/A")
                           : xlsxgen::ErrorFormulaCell(Ref('B', r), QStringLiteral("1/0"), "#DIV/0!");
        rows += xlsxgen::Row(r, cells);
    }
    book.rows = rows;
    book.fullCalcOnLoad = true;
    const QString path = m_dir.file(QStringLiteral("kinds.xlsx"));
    ASSERT_TRUE(book.Save(path));
    XLWorkbookPtr wb = Open(path);
    XLWorksheetPtr ws = wb->Worksheets()->Item(1);

    QStringList shown;
    for (const Case& c : cases)
        shown << c.shown;
    const QString last = QString::number(n);
    ws->Range(XLVariant("A1"), XLVariant("A" + last))->Copy();
    EXPECT_EQ(XLClipboard::Text(), ClipboardColumn(shown));
    // Beside an empty column, and past the used area.
    ws->Range(XLVariant("A1"), XLVariant("B" + last))->Copy();
    QString block;
    for (const QString& t : shown)
        block += XLRef::ClipboardCell(t) + QLatin1String("\t\r\n");
    EXPECT_EQ(XLClipboard::Text(), block);
    ws->Range(XLVariant("C1"), XLVariant("C3"))->Copy();
    EXPECT_EQ(XLClipboard::Text(), QStringLiteral("\r\n\r\n\r\n"));
    const XLVariant values = ws->Range(XLVariant("A1"), XLVariant("A" + last))->Value2();
    ASSERT_TRUE(values.isArray());
    for (int r = 1; r <= n; ++r) {
        const Case& c = cases[static_cast<size_t>(r - 1)];
        SCOPED_TRACE(("A" + QString::number(r) + ": " + c.shown).toStdString());
        XLRangePtr cell = ws->Range(XLVariant("A" + QString::number(r)));
        EXPECT_EQ(cell->Text(), c.shown);
        cell->Copy();
        EXPECT_EQ(XLClipboard::Text(), ClipboardColumn({c.shown}));
        EXPECT_EQ(values.array()(r, 1), c.value) << values.array()(r, 1).debugString().toStdString();
    }

    const QString first = QString::number(errorsFrom), end = QString::number(errorsFrom + errors - 1);
    const long exports = XLTextExportCount(App());
    const XLVariant errorValues = ws->Range(XLVariant("B" + first), XLVariant("B" + end))->Value2();
    EXPECT_EQ(XLTextExportCount(App()) - exports, 1);
    const long calls = XLCallCount(App());
    for (int r = errorsFrom; r < errorsFrom + errors; ++r) {
        EXPECT_EQ(errorValues.array()(r - errorsFrom + 1, 1), XLVariant::Error(r % 2 ? xlErrNA : xlErrDiv0));
        EXPECT_EQ(ws->Cells()->Item(r, 2)->Text(), r % 2 ? QStringLiteral("#N/A") : QStringLiteral("#DIV/0!"));
    }
    EXPECT_EQ(XLCallCount(App()), calls) << "the texts of the error cells just read are known";
    // A write forgets them: the cell shows what it holds now.
    ws->Range(XLVariant("B" + first))->setValue(XLVariant("now text"));
    EXPECT_EQ(ws->Range(XLVariant("B" + first))->Text(), QStringLiteral("now text"));
    EXPECT_GT(XLCallCount(App()), calls);
}

// A task list whose column Z shows one text of 32,767 characters in each of
// its 300 rows (29 MB in UTF-8), and whose column Q holds 75 error cells
// among numbers: the reads of column Q make the office write a few
// kilobytes, not the whole worksheet, and leave the workbook as it was: a
// save writes the same worksheets, views, selection and cells as before them.
TEST_F(XLShownLO, AReadMakesTheOfficeWriteItsOwnCellsAloneAndLeavesTheWorkbookAsItWas)
{
    xlsxgen::Book book;
    book.numFmts = {QStringLiteral("0.0 \"h\"")};
    book.xfs = {0, 164};
    book.sharedTexts << QString(32767, QChar(0x6587));
    QByteArray rows;
    for (int r = 1; r <= 300; ++r)
        rows += xlsxgen::Row(r, (r % 4 ? xlsxgen::NumberCell(Ref('Q', r), r * 1.5, 1)
                                       : xlsxgen::ErrorFormulaCell(Ref('Q', r), QStringLiteral("NA()"), "#N/A")) +
                                    xlsxgen::SharedTextCell(Ref('Z', r), 0));
    book.rows = rows;
    const QString path = m_dir.file(QStringLiteral("wide.xlsx"));
    ASSERT_TRUE(book.Save(path));
    XLWorkbookPtr wb = Open(path);
    XLWorksheetPtr ws = wb->Worksheets()->Item(1);
    ws->Range(XLVariant("C5"))->Select();
    const QString before = m_dir.file(QStringLiteral("before.xlsx")), after = m_dir.file(QStringLiteral("after.xlsx"));
    wb->SaveAs(XLVariant(before));

    const pid_t pid = XLOfficeProcessId(App());
    const long long written = klxltest::ProcessIo(pid, "wchar:");
    ASSERT_GE(written, 0) << "the office's counters cannot be read";
    ws->Range(XLVariant("Q1"), XLVariant("Q300"))->Copy();
    const QString copied = XLClipboard::Text();
    const XLVariant values = ws->Range(XLVariant("Q1"), XLVariant("Q300"))->Value2();
    EXPECT_EQ(ws->Range(XLVariant("Q4"))->Text(), QStringLiteral("#N/A"));
    EXPECT_EQ(ws->Range(XLVariant("Q3"), XLVariant("Q3"))->Text(), QStringLiteral("4.5 h"));
    EXPECT_LT(klxltest::ProcessIo(pid, "wchar:") - written, 1 << 20);

    EXPECT_TRUE(copied.startsWith(QStringLiteral("1.5 h\r\n3.0 h\r\n4.5 h\r\n#N/A\r\n"))) << copied.left(80).toStdString();
    EXPECT_EQ(copied.count(QLatin1String("\r\n")), 300);
    EXPECT_EQ(values.array()(300, 1), XLVariant::Error(xlErrNA));
    EXPECT_EQ(values.array()(299, 1), XLVariant(448.5));
    EXPECT_EQ(wb->Worksheets()->Count(), 1);
    wb->SaveAs(XLVariant(after));
    // The worksheet's default column width, which the office measures anew
    // for each save, may differ.
    auto saved = [&](const QString& path) {
        return QString::fromUtf8(klxltest::XlsxMember(path, QStringLiteral("xl/workbook.xml")) +
                                 klxltest::XlsxMember(path, QStringLiteral("xl/worksheets/sheet1.xml")))
            .remove(QRegularExpression(QStringLiteral(" defaultColWidth=\"[^\"]*\"")));
    };
    const QString wasSaved = saved(before);
    EXPECT_TRUE(wasSaved.contains(QLatin1String("<selection pane=\"topLeft\" activeCell=\"C5\"")));
    EXPECT_EQ(saved(after), wasSaved);
}

// With one read allowed fewer characters than it shows: a read of texts
// shown as they are, one of texts the office exports (refused before the
// office is asked to write them) and one of error cells are each refused
// with the workbook's name and the cells; the workbook stays as it was and
// the next read within the limit is answered.
TEST_F(XLShownLO, AReadWhoseTextsPassTheLimitIsRefusedWithTheWorkbooksName)
{
    xlsxgen::Book book;
    book.sharedTexts << QString(1000, QLatin1Char('x'));
    QByteArray rows;
    for (int r = 1; r <= 200; ++r)
        rows += xlsxgen::Row(r, xlsxgen::ErrorFormulaCell(Ref('A', r), QStringLiteral("NA()"), "#N/A") +
                                    xlsxgen::NumberCell(Ref('B', r), r) + xlsxgen::SharedTextCell(Ref('C', r), 0));
    book.rows = rows;
    const QString path = m_dir.file(QStringLiteral("long texts.xlsx"));
    ASSERT_TRUE(book.Save(path));
    XLWorkbookPtr wb = Open(path);
    XLWorksheetPtr ws = wb->Worksheets()->Item(1);
    const struct {
        const char* name;
        std::function<void()> read;
        const char* cells;
        long exports;
    } cases[] = {
        {"texts shown as they are", [&] { ws->Range(XLVariant("C1"), XLVariant("C200"))->Copy(); }, "C1:C200", 0},
        {"texts the office exports", [&] { ws->Range(XLVariant("B1"), XLVariant("C200"))->Copy(); }, "B1:C200", 0},
        {"error cells", [&] { ws->Range(XLVariant("A1"), XLVariant("A200"))->Value2(); }, "A1:A200", 1},
    };
    const long long before = XLSetShownTextLimit(700);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XLClipboard::Clear();
        const long exports = XLTextExportCount(App());
        EOleException failure(0);
        try {
            c.read();
            ADD_FAILURE() << "the read was answered";
        } catch (const EOleException& e) {
            failure = e;
        }
        EXPECT_EQ(failure.Message,
                  QStringLiteral("The workbook '%1' shows too much text to be read: the cells %2 of its worksheet "
                                 "'Tasks' show more than the 1 MB of text one read may take.")
                      .arg(path, QLatin1String(c.cells)));
        EXPECT_EQ(XLTextExportCount(App()) - exports, c.exports);
        EXPECT_FALSE(XLClipboard::HasText());
        EXPECT_EQ(wb->Worksheets()->Count(), 1);
    }
    XLSetShownTextLimit(before);
    ws->Range(XLVariant("B1"), XLVariant("B2"))->Copy();
    EXPECT_EQ(XLClipboard::Text(), QStringLiteral("1\r\n2\r\n"));
    EXPECT_EQ(ws->Range(XLVariant("A1"), XLVariant("A200"))->Value2().array()(200, 1), XLVariant::Error(xlErrNA));
}

// Number formats that show far more than the values they format: no export
// the office writes holds more than a part, and the texts are what the
// cells show; a cell that its format can make show more than a part alone,
// and a read whose formats alone take it past what one read may take, are
// refused before any export is written.
TEST_F(XLShownLO, ANumberFormatCannotMakeAnExportLargerThanItsPart)
{
    const QString literal(30000, QChar(0x6587));
    const QString text(32767, QLatin1Char('n'));
    xlsxgen::Book book;
    // Styles: 1 a literal of 30,000 characters before a number, 2 a hundred
    // "@" (as many as the office keeps of a format).
    book.numFmts = {QLatin1Char('"') + literal + QStringLiteral("\"0"), QString(100, QLatin1Char('@'))};
    book.xfs = {0, 164, 165};
    book.sharedTexts << text << QString(50000, QLatin1Char('n'));
    QByteArray rows;
    for (int r = 1; r <= 400; ++r)
        rows += xlsxgen::Row(r, xlsxgen::NumberCell(Ref('A', r), r, 1) +
                                    (r <= 4 ? xlsxgen::SharedTextCell(Ref('B', r), 0, 2) : QByteArray()) +
                                    (r == 1 ? xlsxgen::SharedTextCell(Ref('C', r), 1, 2) : QByteArray()));
    book.rows = rows;
    const QString path = m_dir.file(QStringLiteral("formats.xlsx"));
    ASSERT_TRUE(book.Save(path));
    XLWorkbookPtr wb = Open(path);
    XLWorksheetPtr ws = wb->Worksheets()->Item(1);
    const struct {
        const char* name;
        const char* from;
        const char* to;
        std::function<QString(int)> shown;  // the text of the nth cell (from 1)
        int rows;
        long long limit;                    // of one read (0: as set)
        QString refusal;                    // the message of a read refused
    } cases[] = {
        {"400 numbers after a literal of 30,000 characters (36 MB in UTF-8)", "A1", "A400",
         [&](int n) { return literal + QString::number(n); }, 400, 0, {}},
        {"4 texts of 32,767 characters through a hundred @ (13 MB)", "B1", "B4",
         [&](int) { return QString(text).repeated(100); }, 4, 0, {}},
        {"a text of 50,000 characters through them", "C1", "C1", nullptr, 1, 0,
         QStringLiteral("The workbook '%1' shows too much text to be read: the number format of the cell C1 of its "
                        "worksheet 'Tasks' can make it show more than the 8 MB of text one cell may take.")
             .arg(path)},
        {"100 numbers after the literal, with one read allowed a million characters", "A1", "A100", nullptr, 100,
         1000000, TooMuchText(path, QStringLiteral("A1:A100"), 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XLClipboard::Clear();
        const long long limit = XLSetShownTextLimit(c.limit);
        XLTakeShownParts();
        const long exports = XLTextExportCount(App());
        const QString refusal = Refusal([&] { ws->Range(XLVariant(c.from), XLVariant(c.to))->Copy(); });
        XLSetShownTextLimit(limit);
        const XLShownParts parts = XLTakeShownParts();
        EXPECT_LE(parts.exportBytes, kPartBytes);
        EXPECT_EQ(refusal, c.refusal);
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(XLTextExportCount(App()), exports) << "the read is refused before any export";
            EXPECT_FALSE(XLClipboard::HasText());
            continue;
        }
        const QString copied = XLClipboard::Text();
        XLClipboard::Clear();
        ASSERT_EQ(copied.count(QLatin1String("\r\n")), c.rows);
        qsizetype at = 0;
        for (int n = 1; n <= c.rows; ++n) {
            const QString line = c.shown(n) + QLatin1String("\r\n");
            ASSERT_TRUE(Same(copied.mid(at, line.size()), line)) << "row " << n;
            at += line.size();
        }
    }
    EXPECT_EQ(wb->Worksheets()->Count(), 1);
}

// Texts far longer than a block of cells may hold, read as shown and as
// values: each fetch brings at most a part (a text longer than a part comes
// in pieces) and the texts are whole; a read whose texts pass what one read
// may take is refused before any of them is fetched, however far past it
// they go.
TEST_F(XLShownLO, ALongTextIsFetchedInPartsWhateverItsLength)
{
    // Column A: 300 texts of 32,767 characters (9.8 million); B1: a formula
    // that repeats 64 characters 80,000 times (5 million); column F: texts
    // kept as paragraphs with a tab, each between formulas of 8,000
    // characters (4.8 million in all).
    QString line;
    for (char16_t c = 0x6587; c < 0x6587 + 64; ++c)
        line += QChar(c);
    const QString wide = line.repeated(80000);
    const QString text(32767, QLatin1Char('x'));
    xlsxgen::Book book;
    book.fullCalcOnLoad = true;
    const QString tabbed = QStringLiteral("tab\tthen\nline");
    book.sharedTexts << text << tabbed;
    const QString literal = QLatin1Char('"') + QString(999, QLatin1Char('f')) + QLatin1Char('"');
    const QString longFormula = QStringLiteral("LEN(%1)").arg(QStringList(8, literal).join(QLatin1Char('&')));
    QByteArray rows;
    for (int r = 1; r <= 1200; ++r)
        rows += xlsxgen::Row(r, (r <= 300 ? xlsxgen::SharedTextCell(Ref('A', r), 0) : QByteArray()) +
                                    (r == 1 ? xlsxgen::FormulaCell(Ref('B', r), QStringLiteral("REPT(\"%1\",80000)").arg(line), 0)
                                            : QByteArray()) +
                                    (r % 2 ? xlsxgen::SharedTextCell(Ref('F', r), 1)
                                           : xlsxgen::FormulaCell(Ref('F', r), longFormula, 7992)));
    book.rows = rows;
    const QString path = m_dir.file(QStringLiteral("long.xlsx"));
    ASSERT_TRUE(book.Save(path));
    XLWorkbookPtr wb = Open(path);
    XLWorksheetPtr ws = wb->Worksheets()->Item(1);
    auto copy = [&](const char* from, const char* to) {
        return [=] { ws->Range(XLVariant(from), XLVariant(to))->Copy(); };
    };
    auto values = [&](const char* from, const char* to) {
        return [=] { ws->Range(XLVariant(from), XLVariant(to))->Value2(); };
    };
    const struct {
        const char* name;
        std::function<void()> read;
        const char* cells;
    } cases[] = {
        {"300 long texts copied", copy("A1", "A300"), "A1:A300"},
        {"their values", values("A1", "A300"), "A1:A300"},
        {"one text of 5 million characters copied", copy("B1", "B1"), "B1"},
        {"its value", values("B1", "B1"), "B1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XLClipboard::Clear();
        XLTakeShownParts();
        EXPECT_EQ(Refusal(c.read), QString());
        EXPECT_LE(XLTakeShownParts().fetchUnits, kPartUnits);
    }
    ws->Range(XLVariant("A299"), XLVariant("B300"))->Copy();
    EXPECT_TRUE(Same(XLClipboard::Text(), QStringLiteral("%1\t\r\n%1\t\r\n").arg(text)));
    ws->Range(XLVariant("B1"), XLVariant("B2"))->Copy();
    EXPECT_TRUE(Same(XLClipboard::Text(), wide + QStringLiteral("\r\n\r\n")));
    const XLVariant got = ws->Range(XLVariant("A300"), XLVariant("B300"))->Value2();
    EXPECT_TRUE(Same(got.array()(1, 1).toText(), text));
    EXPECT_TRUE(Same(ws->Range(XLVariant("B1"))->Value2().toText(), wide));
    XLClipboard::Clear();

    // A text of 4.2 million characters that the office keeps as paragraphs
    // (a text with line breaks), a tab in each: the formula that gives it in
    // pieces gives each tab as U+0001, so the cell's own text decides.
    const QString paragraphs = (QStringLiteral("tab\there ") + QString(590, QLatin1Char('p')) + QLatin1Char('\n')).repeated(7000);
    ws->Range(XLVariant("D1"))->setValue2(XLVariant(paragraphs));
    XLTakeShownParts();
    EXPECT_TRUE(Same(ws->Range(XLVariant("D1"))->Value2().toText(), paragraphs));
    ws->Range(XLVariant("D1"))->Copy();
    EXPECT_TRUE(Same(XLClipboard::Text(), ClipboardColumn({paragraphs})));
    EXPECT_LE(XLTakeShownParts().fetchUnits, kPartUnits);
    XLClipboard::Clear();

    // The formulas that give the own texts of the cells of column F, whose
    // tabs the office gives as U+0001 too, are fetched in parts as well.
    XLTakeShownParts();
    const XLVariant tabs = ws->Range(XLVariant("F1"), XLVariant("F1200"))->Value2();
    EXPECT_LE(XLTakeShownParts().fetchUnits, kPartUnits);
    ws->Range(XLVariant("F1"), XLVariant("F1200"))->Copy();
    EXPECT_LE(XLTakeShownParts().fetchUnits, kPartUnits);
    const QStringList lines = XLClipboard::Text().split(QStringLiteral("\r\n"));
    XLClipboard::Clear();
    ASSERT_TRUE(tabs.isArray());
    ASSERT_EQ(lines.size(), 1201);
    for (int r = 1; r <= 1200; ++r) {
        ASSERT_EQ(tabs.array()(r, 1), r % 2 ? XLVariant(tabbed) : XLVariant(7992.0)) << "row " << r;
        ASSERT_EQ(lines[r - 1], r % 2 ? XLRef::ClipboardCell(tabbed) : QStringLiteral("7992")) << "row " << r;
    }

    // With one read allowed a million characters.
    const long long limit = XLSetShownTextLimit(1000000);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("past the limit: ") + c.name);
        XLTakeShownParts();
        EXPECT_EQ(Refusal(c.read), TooMuchText(path, QLatin1String(c.cells), 2));
        EXPECT_EQ(XLTakeShownParts().fetchUnits, 0) << "no text is fetched";
        EXPECT_FALSE(XLClipboard::HasText());
    }
    XLSetShownTextLimit(limit);
}

// Texts kept as paragraphs with tabs in them (the office gives a read of
// many cells each such tab as U+0001), each alone between numbers, between
// formulas or between other texts down columns of 10,000 rows, beside a run
// of them: reads of their values and of their displayed texts, of the four
// columns and of one, give every text as the office gives it for its cell
// alone (a CR LF as a line feed, a real U+0001 and a first apostrophe or
// "=" as they are, also under a format that shows no texts), and ask the
// office for the cells' own texts in a few calls for each column of each
// part of the read, not in one for each lone cell.
TEST_F(XLShownLO, TheTabsOfLoneCellsAreReadInAFewCallsForEachColumn)
{
    const QStringList tabbed = {QStringLiteral("t\tu\nv"),           QStringLiteral("a\t\tb\r\n\tc\t"),
                                QStringLiteral("\tx\ry"),            QStringLiteral("one\x01\tone\n"),
                                QStringLiteral("=x\ty\nz"),          QStringLiteral("'q\tr\ns"),
                                QString::fromUtf8("Мост\t文\n𝄞 λ\t"), QStringLiteral("1\t2\n3")};
    const int n = static_cast<int>(tabbed.size()), rows = 10000, cols = 4;
    xlsxgen::Book book;
    book.fullCalcOnLoad = true;
    // Style 1: ";;;", which shows nothing for a text of one paragraph.
    book.numFmts = {QStringLiteral(";;;")};
    book.xfs = {0, 164};
    book.sharedTexts = tabbed;
    book.sharedTexts << QStringLiteral("plain") << QStringLiteral("one\x01");
    // A: tabs between numbers; B: between formulas; C: a run of them; D:
    // between texts of one paragraph. The value of each cell, with a CR LF as
    // the line feed the office keeps:
    auto written = [&](int r, int c) {
        const bool lone = r % 2 == 1;
        if (!lone && c <= 2)
            return XLVariant(double(c * r));
        const QString text = c == 3 ? tabbed[(r + 3) % n]
                             : lone ? tabbed[(r / 2) % n]
                                    : book.sharedTexts[n + (r / 2) % 2];
        return XLVariant(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    };
    QByteArray xml;
    for (int r = 1; r <= rows; ++r) {
        const int text = (r / 2) % n, style = r % 6 == 1 ? 1 : 0;
        const bool lone = r % 2 == 1;
        xml += xlsxgen::Row(
            r, (lone ? xlsxgen::SharedTextCell(Ref('A', r), text, style) : xlsxgen::NumberCell(Ref('A', r), r)) +
                   (lone ? xlsxgen::SharedTextCell(Ref('B', r), text)
                         : xlsxgen::FormulaCell(Ref('B', r), QStringLiteral("ROW()*2"), 2 * r)) +
                   xlsxgen::SharedTextCell(Ref('C', r), (r + 3) % n) +
                   xlsxgen::SharedTextCell(Ref('D', r), lone ? text : n + (r / 2) % 2));
    }
    book.rows = xml;
    const QString path = m_dir.file(QStringLiteral("lone tabs.xlsx"));
    ASSERT_TRUE(book.Save(path));
    XLWorkbookPtr wb = Open(path);
    XLWorksheetPtr ws = wb->Worksheets()->Item(1);
    // What the office gives for each cell alone, of the first rows, which
    // hold each kind of cell in the order the rows after them repeat.
    const int sample = 6 * n;
    std::vector<std::vector<QString>> alone(static_cast<size_t>(sample), std::vector<QString>(cols));
    for (int r = 1; r <= sample; ++r)
        for (int c = 1; c <= cols; ++c)
            alone[static_cast<size_t>(r - 1)][static_cast<size_t>(c - 1)] = ws->Cells()->Item(r, c)->Text();
    for (int r = 1; r <= sample; ++r)
        ASSERT_EQ(XLVariant(alone[static_cast<size_t>(r - 1)][2]), written(r, 3)) << "row " << r;

    for (const int width : {cols, 1}) {
        const QString last = QString(QChar('A' + width - 1)) + QString::number(rows);
        SCOPED_TRACE(("A1:" + last).toStdString());
        XLTakeShownParts();
        const XLVariant values = ws->Range(XLVariant("A1"), XLVariant(last))->Value2();
        XLShownParts parts = XLTakeShownParts();
        EXPECT_LE(parts.ownTextCalls, 3 * width) << "a read of values";
        EXPECT_LE(parts.fetchUnits, kPartUnits);
        ASSERT_TRUE(values.isArray());
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= width; ++c)
                ASSERT_EQ(values.array()(r, c), written(r, c)) << "row " << r << ", column " << c;

        const long exports = XLTextExportCount(App());
        ws->Range(XLVariant("A1"), XLVariant(last))->Copy();
        parts = XLTakeShownParts();
        const long made = XLTextExportCount(App()) - exports;
        EXPECT_GE(made, 1);
        EXPECT_LE(parts.ownTextCalls, 3 * width * made) << "a read of displayed texts in " << made << " parts";
        EXPECT_LE(parts.fetchUnits, kPartUnits);
        const QStringList lines = XLClipboard::Text().split(QStringLiteral("\r\n"));
        XLClipboard::Clear();
        ASSERT_EQ(lines.size(), rows + 1);
        for (int r = 1; r <= rows; ++r) {
            QStringList line;
            for (int c = 1; c <= width; ++c)
                line << XLRef::ClipboardCell(r % 2 == 0 && c <= 2 ? QString::number(c * r)
                                                                  : alone[static_cast<size_t>((r - 1) % sample)]
                                                                         [static_cast<size_t>(c - 1)]);
            ASSERT_EQ(lines[r - 1], line.join(QLatin1Char('\t'))) << "row " << r;
        }
    }
}

// A workbook saved to calculate only when asked: the office calculates the
// formulas through which a read sees its cells, so that copies, texts and
// error values are what the cells show.
TEST_F(XLShownLO, AWorkbookThatCalculatesOnlyWhenAskedShowsItsTexts)
{
    xlsxgen::Book book;
    book.numFmts = {QStringLiteral("dd-mmm-yyyy"), QStringLiteral("@\" kg\"")};
    book.xfs = {0, 164, 165};
    QByteArray rows;
    for (int r = 1; r <= 100; ++r)
        rows += xlsxgen::Row(r, xlsxgen::NumberCell(Ref('A', r), 46027, 1) +
                                    xlsxgen::TextCell(Ref('B', r), QStringLiteral("t%1").arg(r), 2) +
                                    xlsxgen::ErrorFormulaCell(Ref('C', r), QStringLiteral("NA()"), "#N/A"));
    book.rows = rows;
    std::vector<std::pair<QByteArray, QByteArray>> files = book.Files();
    for (auto& [name, data] : files)
        if (name == "xl/workbook.xml")
            data.replace("<calcPr/>", "<calcPr calcMode=\"manual\"/>");
    const QString path = m_dir.file(QStringLiteral("manual.xlsx"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xlsxgen::Zip(files));
    }
    XLWorkbookPtr wb = Open(path);
    XLWorksheetPtr ws = wb->Worksheets()->Item(1);
    ws->Range(XLVariant("A99"), XLVariant("B100"))->Copy();
    EXPECT_EQ(XLClipboard::Text(), QStringLiteral("05-Jan-2026\tt99 kg\r\n05-Jan-2026\tt100 kg\r\n"));
    EXPECT_EQ(ws->Range(XLVariant("B1"), XLVariant("B1"))->Text(), QStringLiteral("t1 kg"));
    const XLVariant errors = ws->Range(XLVariant("C1"), XLVariant("C100"))->Value2();
    EXPECT_EQ(errors.array()(100, 1), XLVariant::Error(xlErrNA));
    EXPECT_EQ(ws->Range(XLVariant("C100"))->Text(), QStringLiteral("#N/A"));
}

} // namespace
