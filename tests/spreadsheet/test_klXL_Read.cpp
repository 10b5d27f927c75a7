// Reading worksheets through the façade: range checks, the calls made (one
// per column read), the rules of the copied text, failure lines and cancel
// against the recording fake; values, displayed texts, worksheet names, the
// column list and value lists against a real LibreOffice, on the fixture
// readwrite_formats.xlsx (formats the layer cannot set) and on workbooks the
// tests make through the layer.
#include "tests/spreadsheet/test_klXL_Support.h"

#include "app/F_Progress.h"
#include "app/OBJ_Utils.h"
#include "model/klTD.h"
#include "model/klTDReadCaches.h"
#include "spreadsheet/klXL.h"
#include "spreadsheet/XLAuto_LO.h"
#include "spreadsheet/klXL_Adapter.h"
#include "tests/support/TestSupport.h"
#include "tests/spreadsheet/HostileWorkbooks.h"
#include "tests/support/ProgramPeaks.h"

#include <gtest/gtest.h>

namespace {

using namespace klxltest;

// The texts of ExtractedValues [1..n, 1..1].
QStringList Texts()
{
    QStringList r;
    const XLVariantArray& a = objXL->ExtractedValues.array();
    EXPECT_EQ(a.ColCount(), 1);
    for (int i = 1; i <= a.RowCount(); ++i)
        r << (a(i, 1).isText() ? a(i, 1).text() : a(i, 1).debugString());
    return r;
}

// The active definition of a list that holds one, for the caches the
// readers fill as the start-up connects them.
class ActiveDefinition {
public:
    ActiveDefinition()
    {
        objTDs->Add();
        objTDs->setActiveTD(1);
        InstallTDReadCaches();
    }
    ~ActiveDefinition() { SetXLReadCachesSource(nullptr); }
    TklTD& operator*() const { return *objTDs->getItems(1); }
    TklTD* operator->() const { return objTDs->getItems(1); }
private:
    kltest::ScopedGlobal<TklTDs*> m_tds{objTDs, std::make_unique<TklTDs>()};
};

// ---------------------------------------------------------------------------
// Against the recording fake
// ---------------------------------------------------------------------------

class XLReadFake : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.SetInstalled(QStringLiteral("Excel.Application.14"));
        OpenOnFake(xl, fake, QStringLiteral("/w/data.xlsx"), QStringLiteral("Data Source File"),
                   QStringLiteral("Task Worksheet"), QStringLiteral("Tasks"));
    }
    void TearDown() override { XLClipboard::Clear(); }
    // The range copy puts Text on the clipboard.
    void CopyGives(const QString& Text)
    {
        fake->OnCall = [Text](const QString& name) {
            if (name == QLatin1String("Range.Copy"))
                XLClipboard::SetText(Text);
        };
    }
    // The range copy puts the text that is Pieces one after the other on the clipboard.
    void CopyGives(const QStringList& Pieces)
    {
        fake->OnCall = [Pieces](const QString& name) {
            if (name == QLatin1String("Range.Copy"))
                XLClipboard::SetPieces(Pieces);
        };
    }

    klfake::Store store;
    klfake::Install fake;
    klfake::XLGuard xl;
};

TEST_F(XLReadFake, RangeChecksComeFirstAndTouchNothing)
{
    objXL->ErrorLines = QStringList{"earlier", ""};
    ActiveDefinition td;
    struct Case { std::function<void()> run; const char* message; };
    const Case cases[] = {
        {[] { objXL->ExtractRawValues("C", 0, 5); },
         "TklXL.ExtractRawValues: intFirstRow Index is invalid.\r\nValid Range: 1 to 1048576.\r\nIndex Value: 0."},
        {[] { objXL->ExtractRawValues("C", 5, 4); },
         "TklXL.ExtractRawValues: intLastRow Index is invalid.\r\nValid Range: 5 to 1048576.\r\nIndex Value: 4."},
        {[] { objXL->ExtractFmtValues("C", 2, 1048577); },
         "TklXL.ExtractFmtValues: intLastRow Index is invalid.\r\nValid Range: 2 to 1048576.\r\nIndex Value: 1048577."},
        {[] { objXL->ExtractFldList(1048576); },
         "TklXL.ExtractFldList: intHeaderRow Index is invalid.\r\nValid Range: 1 to 1048575.\r\nIndex Value: 1048576."},
        {[] { objXL->ExtractFldList(0); },
         "TklXL.ExtractFldList: intHeaderRow Index is invalid.\r\nValid Range: 1 to 1048575.\r\nIndex Value: 0."},
        {[] { objXL->ExtractValList("C", 1, 3, 2); },
         "TklXL.ExtractValList: intLastRow Index is invalid.\r\nValid Range: 3 to 1048576.\r\nIndex Value: 2."},
        // The limits of an ".xls" workbook.
        {[] { objXL->setFilePath("/w/data.xls"); objXL->ExtractRawValues("C", 1, 65537); },
         "TklXL.ExtractRawValues: intLastRow Index is invalid.\r\nValid Range: 1 to 65536.\r\nIndex Value: 65537."},
    };
    for (const Case& c : cases) {
        objXL->setFilePath("/w/data.xlsx");
        EXPECT_EQ(MessageOf(c.run), QString::fromLatin1(c.message));
    }
    EXPECT_TRUE(fake->Log.isEmpty()) << fake->Log.join("\n").toStdString();
    EXPECT_EQ(objXL->ErrorLines, (QStringList{"earlier", ""}));
}

TEST_F(XLReadFake, AColumnIsReadWithOneCallWhateverItsLength)
{
    objXL->ExtractRawValues("C", 2, 10001);
    EXPECT_EQ(fake->Calls("WS[Tasks].Range"),
              (QStringList{"WS[Tasks].Range(Text(\"C2\"), Text(\"C10001\"))",
                           "WS[Tasks].Range(Text(\"C2\"), Text(\"C10001\")).Value2"}));
    EXPECT_TRUE(fake->Calls("WS[Tasks].Cells").isEmpty());
    EXPECT_EQ(objXL->ExtractedValues.array().RowCount(), 10000);

    QString text;
    for (int i = 1; i <= 10000; ++i)
        text += QString::number(i) + QStringLiteral("\r\n");
    CopyGives(text);
    fake->Log.clear();
    objXL->ExtractFmtValues("C", 2, 10001);
    EXPECT_EQ(fake->Calls("WS[Tasks].Range(Text(\"C2\")"),
              (QStringList{"WS[Tasks].Range(Text(\"C2\"), Text(\"C10001\"))",
                           "WS[Tasks].Range(Text(\"C2\"), Text(\"C10001\")).Select",
                           "WS[Tasks].Range(Text(\"C2\"), Text(\"C10001\")).Copy(" + XLVariant::Missing().debugString() + ")"}));
    EXPECT_TRUE(fake->Calls("WS[Tasks].Cells").isEmpty());
    const QStringList values = Texts();
    ASSERT_EQ(values.size(), 10000);
    EXPECT_EQ(values.first(), "1");
    EXPECT_EQ(values.last(), "10000");
    EXPECT_FALSE(XLClipboard::HasText());
}

TEST_F(XLReadFake, DisplayedReadUnhidesColumnsAndRowsFirst)
{
    CopyGives(QStringLiteral("x\r\n"));
    objXL->ExtractFmtValues("C", 4, 4);
    const QStringList hidden = fake->Calls("WS[Tasks].Range(Text(\"A1\")");
    EXPECT_EQ(hidden, (QStringList{
                          "WS[Tasks].Range(Text(\"A1\"), Text(\"XFD1\"))",
                          "WS[Tasks].Range(Text(\"A1\"), Text(\"XFD1\")).EntireColumn",
                          "WS[Tasks].Range(Text(\"A1\"), Text(\"XFD1\")).EntireColumn.Columns",
                          "WS[Tasks].Range(Text(\"A1\"), Text(\"XFD1\")).EntireColumn.Columns.Select",
                          "WS[Tasks].Range(Text(\"A1\"), Text(\"XFD1\"))",
                          "WS[Tasks].Range(Text(\"A1\"), Text(\"XFD1\")).EntireColumn",
                          "WS[Tasks].Range(Text(\"A1\"), Text(\"XFD1\")).EntireColumn.setHidden(Boolean(false))",
                          "WS[Tasks].Range(Text(\"A1\"), Text(\"A1048576\"))",
                          "WS[Tasks].Range(Text(\"A1\"), Text(\"A1048576\")).EntireRow",
                          "WS[Tasks].Range(Text(\"A1\"), Text(\"A1048576\")).EntireRow.Rows",
                          "WS[Tasks].Range(Text(\"A1\"), Text(\"A1048576\")).EntireRow.Rows.Select",
                          "WS[Tasks].Range(Text(\"A1\"), Text(\"A1048576\"))",
                          "WS[Tasks].Range(Text(\"A1\"), Text(\"A1048576\")).EntireRow",
                          "WS[Tasks].Range(Text(\"A1\"), Text(\"A1048576\")).EntireRow.setHidden(Boolean(false))",
                      }));
    EXPECT_EQ(fake->Calls("Application.Range").size(), 4);  // A1 selected after each unhide
    EXPECT_EQ(Texts(), QStringList{"x"});
}

TEST_F(XLReadFake, CopiedTextIsCutIntoOneTrimmedValuePerRow)
{
    struct Case { const char* clip; int rows; QStringList values; };
    const Case cases[] = {
        {"  ab  \r\nplain\r\n", 2, {"ab", "plain"}},
        // A cell with a line break arrives quoted with bare line feeds.
        {"\"a\nb\"\r\n\"\nx\n\"\r\n", 2, {"ab", "x"}},
        // Doubled quotes inside a quoted cell stay as copied.
        {"\"say \"\"hi\"\"\nthere\"\r\n", 1, {"say \"\"hi\"\"there"}},
        // A lone carriage return belongs to the line.
        {"a\rb\r\n\r\n", 2, {"a\rb", ""}},
        {"\t x \t\r\n", 1, {"x"}},
        // So does a cell whose text holds a tab.
        {"\"t\tu\"\r\n\"\tv\t\"\r\n", 2, {"t\tu", "v"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        const QString clip = QString::fromLatin1(c.clip);
        CopyGives(clip);
        objXL->ExtractFmtValues("C", 5, 5 + c.rows - 1);
        EXPECT_EQ(Texts(), c.values);
        EXPECT_FALSE(XLClipboard::HasText());
        // The same text handed over in pieces, cut anywhere (between the CR
        // and the LF of a line end too), reads the same.
        std::vector<QStringList> cuts;
        for (qsizetype at = 0; at <= clip.size(); ++at)
            cuts.push_back({clip.left(at), clip.mid(at)});
        QStringList each;
        for (const QChar ch : clip)
            each << QString(ch);
        cuts.push_back(each);
        for (const QStringList& pieces : cuts) {
            SCOPED_TRACE(pieces.join(QLatin1Char('|')).toStdString());
            CopyGives(pieces);
            objXL->ExtractFmtValues("C", 5, 5 + c.rows - 1);
            EXPECT_EQ(Texts(), c.values);
            EXPECT_FALSE(XLClipboard::HasText());
        }
    }
}

TEST_F(XLReadFake, ACopyWithAnotherNumberOfLinesFailsRatherThanShiftValues)
{
    struct Case { const char* clip; int rows; const char* details; };
    const Case cases[] = {
        // A cell whose text holds CR LF would push every value below it down a row.
        {"a\r\nb\r\nc\r\n", 2, "Details: The displayed texts of 3 rows were read for the 2 rows of the range C5:C6."},
        {"a\r\nb", 2, "Details: The displayed texts of 1 rows were read for the 2 rows of the range C5:C6."},
        {"", 3, "Details: The displayed texts of 0 rows were read for the 3 rows of the range C5:C7."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        CopyGives(QString::fromLatin1(c.clip));
        objXL->ErrorLines.clear();
        EXPECT_EQ(MessageOf([&] { objXL->ExtractFmtValues("C", 5, 5 + c.rows - 1); }), QString());
        EXPECT_EQ(objXL->ErrorLines,
                  (QStringList{"Unable to extract formatted Task Field Values from the Task Worksheet in the Data Source File.",
                               "", QString::fromLatin1(c.details), ""}));
        EXPECT_FALSE(XLClipboard::HasText());
    }
}

TEST_F(XLReadFake, FailedReadsLeaveTheirLinesAndAnEmptyMessage)
{
    struct Case {
        const char* call;
        const char* description;
        std::function<void()> run;
        bool messageKept;
        QStringList lines;
    };
    const QString raw = "Unable to extract Task Field Values from the Task Worksheet in the Data Source File.";
    const QString fmt = "Unable to extract formatted Task Field Values from the Task Worksheet in the Data Source File.";
    const QString ws = "Task Worksheet: Tasks", wb = "Data Source File: /w/data.xlsx";
    const Case cases[] = {
        // The generic failure without a description: bad column letters.
        {"Range.Value2", "", [] { objXL->ExtractRawValues("XFE", 2, 4); }, false,
         {raw, "", "Task Field: XFE", "", "Please ensure the Data Source Map Task Fields are valid.", ""}},
        {"Range.Copy", "", [] { objXL->ExtractFmtValues("XFE", 2, 4); }, false,
         {fmt, "", "Task Field: XFE", "", "Please ensure the Data Source Filter Task Fields are valid.", ""}},
        {"Range.Value2", "The sheet is gone.", [] { objXL->ExtractRawValues("C", 2, 4); }, false,
         {raw, "", "Details: The sheet is gone.", ""}},
        // A failure of the unhiding inside the displayed read ends with the read's lines.
        {"Range.setHidden", "Protected.", [] { objXL->ExtractFmtValues("C", 2, 4); }, false,
         {fmt, "", "Details: Protected.", ""}},
        {"Range.setHidden", "Protected.", [] { objXL->UnhideCols(); }, true,
         {"Unable to unhide hidden columns in the Task Worksheet in the Data Source File.", "", ws, "", wb, ""}},
        {"Worksheets.Count", "", [] { objXL->ExtractWSList(1); }, true,
         {"Unable to extract Worksheet Names from the Data Source File.", "", wb, ""}},
        {"Range.Value", "", [] { objXL->ExtractFldList(1); }, true,
         {"Unable to extract Task Fields from the Task Worksheet in the Data Source File.", "", ws, "", wb, ""}},
        // The value list keeps the message the displayed read left: empty.
        {"Range.Copy", "", [] { objXL->ExtractValList("C", 1, 2, 4); }, false,
         {raw, "", "Task Field: C", "", ws, "", wb, ""}},
    };
    ActiveDefinition td;
    td->setVL_Count(2);
    objXL->setUsedCols(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.first().toStdString());
        fake->Failures.clear();
        fake->Fail(c.call, XL_E_FAILED, QString::fromLatin1(c.description));
        const QString message = MessageOf(c.run);
        EXPECT_EQ(objXL->ErrorLines, c.lines);
        EXPECT_EQ(message.isEmpty(), !c.messageKept) << message.toStdString();
    }
}

TEST_F(XLReadFake, ACancelBetweenColumnsKeepsWhatWasRead)
{
    ActiveDefinition td;
    TUF_Progress progress;
    kltest::ScopedGlobal progressSwap(UF_Progress, &progress);
    objXL->setUsedCols(3);
    objXL->ErrorLines = QStringList{"earlier", ""};
    // The heading of the first column shows an error, whose text is asked of
    // its cell; the cancel comes then.
    fake->ValueOf = [](const QString&) {
        XLVariantArray a(4, 3, XLVariant(QStringLiteral("x")));
        a(1, 1) = XLVariant::Error(xlErrNA);
        return XLVariant(a);
    };
    int texts = 0;
    fake->OnCall = [&](const QString& name) {
        if (name == QLatin1String("Range.Text") && ++texts == 1)
            progress.CancelRequested = true;
    };
    try {
        objXL->ExtractFldList(1);
        ADD_FAILURE() << "no abort";
    } catch (const EAbort& e) {
        EXPECT_EQ(e.Message, QString());
    }
    EXPECT_TRUE(objXL->ErrorLines.isEmpty());
    EXPECT_FALSE(progress.CancelRequested);
    EXPECT_EQ(td->FL_Count(), 3);
    EXPECT_EQ(td->getFL_TaskFld(1), "A");
    EXPECT_EQ(td->getFL_TaskFldValue(1, 1), "x");
    EXPECT_EQ(td->getFL_TaskFld(2), "");
    EXPECT_EQ(texts, 1);
}

TEST_F(XLReadFake, FieldListReadsItsRowsInOneCallAndRespectsTheLastRow)
{
    ActiveDefinition td;
    objXL->setUsedCols(2);
    // The header row just above the last row: one sample row exists, and
    // only those two rows are read, in one call.
    objXL->ExtractFldList(1048575);
    const QStringList reads = fake->Log.filter(".Value(");
    EXPECT_EQ(reads, QStringList{"WS[Tasks].Range(Text(\"A1048575\"), Text(\"B1048576\")).Value(Number(10))"});
    EXPECT_EQ(td->FL_Count(), 2);
    EXPECT_EQ(td->getFL_TaskFld(2), "B");
    // The heading row and the sample count's rows below it, each cell's text
    // from its value; an error cell's text as it shows it.
    fake->Log.clear();
    fake->ValueOf = [](const QString&) {
        XLVariantArray a(4, 2);
        a(1, 1) = XLVariant(QStringLiteral(" Task ID "));
        a(1, 2) = XLVariant::Error(xlErrRef);
        a(2, 1) = XLVariant(12.5);
        a(4, 2) = XLVariant(QStringLiteral("last"));
        return XLVariant(a);
    };
    objXL->ExtractFldList(1);
    EXPECT_EQ(fake->Log.filter(".Value("),
              QStringList{"WS[Tasks].Range(Text(\"A1\"), Text(\"B4\")).Value(Number(10))"});
    EXPECT_EQ(fake->Log.filter(".Text"), QStringList{"WS[Tasks].Cells.Item(Number(1), Number(2)).Text"});
    EXPECT_EQ(td->getFL_TaskFldDesc(1), "Task ID");
    EXPECT_EQ(td->getFL_TaskFldValue(1, 1), "12.5");
    EXPECT_EQ(td->getFL_TaskFldValue(1, 3), "");
    EXPECT_EQ(td->getFL_TaskFldValue(2, 3), "last");
    // No used columns: an empty list, and nothing read.
    fake->Log.clear();
    objXL->setUsedCols(0);
    objXL->ExtractFldList(1);
    EXPECT_EQ(td->FL_Count(), 0);
    EXPECT_TRUE(fake->Log.filter(".Value(").isEmpty());
}

// ---------------------------------------------------------------------------
// Against LibreOffice
// ---------------------------------------------------------------------------

// One office for the suite; each test opens its workbook and closes it.
class XLReadLO : public XLOfficeSuite {
protected:
    // Opens Path as the data source and makes Sheet the task worksheet.
    void Open(const QString& Path, const QString& Sheet)
    {
        OpenSheet(Path, QStringLiteral("Data Source File"), QStringLiteral("Task Worksheet"), Sheet);
    }
    // A workbook made through the layer, saved as Name in the test's folder.
    QString MakeBook(const QString& Name, const std::function<void(XLWorksheet&)>& Fill)
    {
        XLWorkbookPtr wb = objXL->CurrentAdapter()->XLApp->Workbooks()->Add();
        Fill(*wb->Worksheets()->Item(XLVariant(1)));
        const QString path = dir.file(Name);
        wb->SaveAs(XLVariant(path));
        wb->Close(XLVariant(false));
        return path;
    }
};

TEST_F(XLReadLO, WorksheetsAreFoundIgnoringCaseAndListedInOrder)
{
    ActiveDefinition td;
    Open(kFormats, QStringLiteral("task list"));
    EXPECT_EQ(WS().Name(), "TASK LIST");
    EXPECT_FALSE(objXL->WSExists(QStringLiteral("task list ")));
    objXL->ExtractWSList(2);
    ASSERT_EQ(td->getWSL_Count(2), 3);
    EXPECT_EQ(td->getWSL_WS(2, 1), "TASK LIST");
    EXPECT_EQ(td->getWSL_WS(2, 2), "Chart Data");
    EXPECT_EQ(td->getWSL_WS(2, 3), "Notes");
    EXPECT_EQ(td->getWSL_Count(1), 0);
}

TEST_F(XLReadLO, RawReadsGiveValuesAndErrorCellsAsTheirText)
{
    Open(kFormats, QStringLiteral("TASK LIST"));
    objXL->ExtractRawValues("D", 2, 4);
    EXPECT_EQ(Texts(), (QStringList{"Open", "#N/A", "Open"}));
    objXL->ExtractRawValues("b", 2, 4);
    const XLVariantArray& dates = objXL->ExtractedValues.array();
    EXPECT_EQ(dates(1, 1), XLVariant(46027.0));  // dates as day numbers
    EXPECT_EQ(dates(3, 1), XLVariant(46029.0));
    // One row: an empty cell stays Empty, a value becomes its text, an error its shown text.
    objXL->ExtractRawValues("A", 50, 50);
    EXPECT_TRUE(objXL->ExtractedValues.array()(1, 1).isEmpty());
    objXL->ExtractRawValues("C", 2, 2);
    EXPECT_EQ(objXL->ExtractedValues.array()(1, 1), XLVariant("0.125"));
    objXL->ExtractRawValues("D", 3, 3);
    EXPECT_EQ(objXL->ExtractedValues.array()(1, 1), XLVariant("#N/A"));
}

TEST_F(XLReadLO, DisplayedReadsGiveTheTextsAsShown)
{
    Open(kFormats, QStringLiteral("TASK LIST"));
    struct Case { const char* col; QStringList texts; };
    const Case cases[] = {
        {"B", {"05-Jan-2026", "06-Jan-2026", "07-Jan-2026"}},
        {"C", {"12.50%", "50.00%", "100.00%"}},
        {"D", {"Open", "#N/A", "Open"}},
        // Trimmed, and a cell with a line break comes back whole.
        {"E", {"ab", "ab", "plain"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.col);
        objXL->ExtractFmtValues(c.col, 2, 4);
        EXPECT_EQ(Texts(), c.texts);
        EXPECT_FALSE(XLClipboard::HasText());
    }
}

TEST_F(XLReadLO, DisplayedReadLeavesEveryColumnAndRowVisible)
{
    Open(kFormats, QStringLiteral("TASK LIST"));
    objXL->HideCol("B");
    WS().Range(XLVariant("A3"))->EntireRow()->setHidden(true);
    objXL->ExtractFmtValues("B", 2, 4);
    EXPECT_EQ(Texts(), (QStringList{"05-Jan-2026", "06-Jan-2026", "07-Jan-2026"}));
    EXPECT_FALSE(WS().Range(XLVariant("B1"))->EntireColumn()->Hidden());
    EXPECT_FALSE(WS().Range(XLVariant("A3"))->EntireRow()->Hidden());
}

TEST_F(XLReadLO, AUsedRangeFromRow5To20IsReadWhole)
{
    const QString path = MakeBook("used.xlsx", [](XLWorksheet& ws) {
        XLVariantArray values(16, 1);
        for (int i = 1; i <= 16; ++i)
            values(i, 1) = XLVariant(QStringLiteral("Task %1").arg(i + 4));
        ws.Range(XLVariant("C5"), XLVariant("C20"))->setValue(XLVariant(values));
    });
    Open(path, QStringLiteral("Sheet1"));
    ASSERT_EQ(objXL->UsedRows(), 20);  // the last used row, not the 16 used rows
    objXL->ExtractRawValues("C", 5, objXL->UsedRows());
    QStringList raw = Texts();
    ASSERT_EQ(raw.size(), 16);
    EXPECT_EQ(raw.first(), "Task 5");
    EXPECT_EQ(raw.last(), "Task 20");
    objXL->ExtractFmtValues("C", 5, objXL->UsedRows());
    EXPECT_EQ(Texts(), raw);
}

TEST_F(XLReadLO, ACellTextHoldingALineBreakOrATabStaysOnItsRow)
{
    const QString path = MakeBook("breaks.xlsx", [](XLWorksheet& ws) {
        ws.Range(XLVariant("A1"))->setValue(XLVariant("one"));
        ws.Range(XLVariant("A2"))->setValue(XLVariant("two\r\nlines"));
        ws.Range(XLVariant("A3"))->setValue(XLVariant("three\nlines"));
        ws.Range(XLVariant("A4"))->setValue(XLVariant("four\tcolumns"));
        ws.Range(XLVariant("A5"))->setValue(XLVariant("five"));
    });
    Open(path, QStringLiteral("Sheet1"));
    objXL->ExtractFmtValues("A", 1, 5);
    EXPECT_EQ(Texts(), (QStringList{"one", "twolines", "threelines", "four\tcolumns", "five"}));
}

// A displayed read of long texts holds them once as they pass from the
// office's answer to the values read: 2,000 rows of 32,767 characters are
// 131 MB as the program holds them, and the read may add half as much again
// for its parts and its own work, not a second copy of them all.
TEST_F(XLReadLO, ADisplayedReadOfLongTextsHoldsThemOnce)
{
    const int rows = 2000;
    const QString path = dir.file(QStringLiteral("long.xlsx"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray file = hostile::SharedTextTasks(rows, 0);
        ASSERT_EQ(f.write(file), file.size());
    }
    Open(path, QStringLiteral("Tasks"));
    objXL->ExtractedValues = XLVariant();
    const long long texts = 2LL * 32767 * rows;
    ASSERT_TRUE(kltest::ResetProgramPeak());
    const long long before = kltest::ProgramPeak();
    objXL->ExtractFmtValues("Z", 2, rows + 1);
    const long long added = kltest::ProgramPeak() - before;
    const XLVariantArray& a = objXL->ExtractedValues.array();
    ASSERT_EQ(a.RowCount(), rows);
    EXPECT_EQ(a(1, 1).text(), QString(32767, QChar(0x6587)));
    EXPECT_EQ(a(rows, 1).text().size(), 32767);
    EXPECT_FALSE(XLClipboard::HasText());
    EXPECT_LE(added, texts * 3 / 2) << "added " << (added >> 20) << " MB for " << (texts >> 20) << " MB of text";
}

TEST_F(XLReadLO, AnXlsWorkbookIsReadWithinItsOwnLimits)
{
    const QString path = MakeBook("old.xls", [](XLWorksheet& ws) {
        ws.Range(XLVariant("A1"), XLVariant("A2"))->setValue(XLVariant(XLVariantArray(2, 1, XLVariant(1.5))));
    });
    Open(path, QStringLiteral("Sheet1"));
    ASSERT_EQ(objXL->MaxCols(), 256);
    // The last column of the workbook can be hidden and is shown again by
    // the displayed read, which unhides up to column IV and row 65536.
    objXL->HideCol("IV");
    EXPECT_TRUE(WS().Range(XLVariant("IV1"))->EntireColumn()->Hidden());
    objXL->ExtractFmtValues("A", 1, 2);
    EXPECT_EQ(Texts(), (QStringList{"1.5", "1.5"}));
    EXPECT_FALSE(WS().Range(XLVariant("IV1"))->EntireColumn()->Hidden());
    // Column IW does not exist there.
    EXPECT_EQ(MessageOf([] { objXL->ExtractRawValues("IW", 1, 2); }), QString());
    EXPECT_EQ(objXL->ErrorLines.value(2), "Task Field: IW");
}

TEST_F(XLReadLO, ColumnLettersBeyondTheLastColumnEndInTheHint)
{
    Open(kFormats, QStringLiteral("TASK LIST"));
    EXPECT_EQ(MessageOf([] { objXL->ExtractRawValues("XFE", 2, 4); }), QString());
    EXPECT_EQ(objXL->ErrorLines,
              (QStringList{"Unable to extract Task Field Values from the Task Worksheet in the Data Source File.", "",
                           "Task Field: XFE", "", "Please ensure the Data Source Map Task Fields are valid.", ""}));
}

TEST_F(XLReadLO, FieldListHoldsHeadingsAndSampleValues)
{
    ActiveDefinition td;
    Open(kFormats, QStringLiteral("TASK LIST"));
    ASSERT_EQ(objXL->UsedCols(), 5);
    XLApplication* app = objXL->CurrentAdapter()->XLApp.get();
    const long exports = XLTextExportCount(app);
    objXL->ExtractFldList(1);
    // Only the rows it shows are read: the error cell's text comes from the
    // cell, not from a text export of the whole worksheet.
    EXPECT_EQ(XLTextExportCount(app), exports);
    ASSERT_EQ(td->FL_Count(), 5);
    const QStringList letters{"A", "B", "C", "D", "E"};
    const QStringList headings{"Task", "Start", "Done", "Status", "Note"};
    for (int f = 1; f <= 5; ++f) {
        EXPECT_EQ(td->getFL_TaskFld(f), letters[f - 1]);
        EXPECT_EQ(td->getFL_TaskFldDesc(f), headings[f - 1]);
    }
    EXPECT_EQ(td->getFL_TaskFldValue(1, 3), "T3");
    // Values in the standard conversion to text, not in the cell's format.
    EXPECT_EQ(td->getFL_TaskFldValue(2, 1), XLVariant::Date(46027).toText());
    EXPECT_EQ(td->getFL_TaskFldValue(3, 1), "0.125");
    EXPECT_EQ(td->getFL_TaskFldValue(4, 2), "#N/A");
    EXPECT_EQ(td->getFL_TaskFldValue(5, 1), "ab");
}

TEST_F(XLReadLO, ValueListHoldsEveryRowInOrder)
{
    ActiveDefinition td;
    td->setVL_Count(4);
    Open(kFormats, QStringLiteral("TASK LIST"));
    objXL->ExtractValList("D", 4, 2, 5);
    ASSERT_EQ(td->getVL_TaskFldValCount(4), 4);
    EXPECT_EQ(td->getVL_TaskFldValue(4, 1), "Open");
    EXPECT_EQ(td->getVL_TaskFldValue(4, 2), "#N/A");
    EXPECT_EQ(td->getVL_TaskFldValue(4, 3), "Open");
    EXPECT_EQ(td->getVL_TaskFldValue(4, 4), "");
}

} // namespace
