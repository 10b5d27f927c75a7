// The displayed texts of cells against a real LibreOffice: each way the layer
// reads them (a range copy, the text of a range and of a cell, the error
// values of a read) gives what the cells show; a read makes the office write
// the texts of its own cells and no others, and leaves the workbook as it
// was; a read whose texts pass what one read may take is refused with the
// workbook's name.
#include "spreadsheet/XLAuto_LO.h"
#include "spreadsheet/XLRef.h"
#include "tests/spreadsheet/XlsxWriter.h"
#include "tests/spreadsheet/test_klXL_Support.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QByteArray Ref(char col, int row) { return QByteArray(1, col) + QByteArray::number(row); }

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
    // Styles: 0 general, 1 dd-mmm-yyyy, 2 0%, 3 @" kg", 4 # ?/?, 5 colours, 6 text.
    book.numFmts = {QStringLiteral("dd-mmm-yyyy"), QStringLiteral("@\" kg\""), QStringLiteral("[RED]0.00;[BLUE]-0.00")};
    book.xfs = {0, 164, 9, 165, 12, 166, 49};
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

} // namespace
