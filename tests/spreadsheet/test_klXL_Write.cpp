// Writing worksheets through the façade: range checks, the calls of each
// generation, failure lines and cancel against the recording fake; texts,
// numbers, colours, row insertion and deletion against a real LibreOffice,
// checked in the saved output file (fixture readwrite_formats.xlsx holds a
// formatted table with a chart over it).
#include "tests/spreadsheet/test_klXL_Support.h"

#include "app/F_Progress.h"
#include "app/OBJ_Utils.h"
#include "spreadsheet/klXL.h"
#include "spreadsheet/klXL_Adapter.h"
#include "tests/support/TestSupport.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using namespace klxltest;

// ---------------------------------------------------------------------------
// Against the recording fake
// ---------------------------------------------------------------------------

class XLWriteFake : public ::testing::Test {
protected:
    // Puts one generation of the spreadsheet program in the fake store and opens a workbook on the
    // recording fake, whose sheet the error texts call Task Summary Worksheet. The tests that
    // expect an empty Log at their end rely on this opening leaving no entries behind.
    void Create(int code, const QString& path = QStringLiteral("/w/out.xlsx"))
    {
        store.SetInstalled(klfake::CurVerOf(code));
        OpenOnFake(xl, fake, path, QStringLiteral("Output File"), QStringLiteral("Task Summary Worksheet"),
                   QStringLiteral("Task Summary"));
    }
    // Members are destroyed in reverse order of declaration, so xl goes first, then fake, and
    // store last.
    klfake::Store store;
    klfake::Install fake;
    klfake::XLGuard xl;
};

// Each operation must validate its columns and rows before anything else it does. The test sets up
// the two things a later step would disturb, old ErrorLines and a pending cancel, and finds both
// unchanged after every rejected call.
TEST_F(XLWriteFake, RangeChecksComeFirstAndTouchNothing)
{
    Create(6);
    objXL->ErrorLines = QStringList{"earlier", ""};
    TUF_Progress progress;
    kltest::ScopedGlobal progressSwap(UF_Progress, &progress);
    // An operation that got as far as its cancel check would throw EAbort and clear this flag, as
    // ACancelCallsNothingAndKeepsErrorLines shows. That it is still set at the end proves that the
    // range check runs first.
    progress.SetCancelRequested(true);
    // The path matters because its extension chooses the limits: 256 columns and 65536 rows for
    // ".xls", 16384 columns and 1048576 rows for ".xlsx".
    struct Case { const char* path; std::function<void()> run; const char* message; };
    // A column name that cannot be used is reported as index 0, whether it is empty, a cell name
    // such as "A1", or past the last column: "IW" would be column 257, one more than an ".xls"
    // sheet has. A last row is checked against the first row, not against 1, so AutoFitRows(12,
    // 11) gives the valid range 12 to 1048576. Where both rows are given and the first is bad, as
    // in DeleteRows(0, 19), the message names the first.
    const Case cases[] = {
        {"/w/out.xlsx", [] { objXL->AutoFitCols("A", ""); },
         "TklXL.AutoFitCols: strLastCol Index is invalid.\r\nValid Range: 1 to 16384.\r\nIndex Value: 0."},
        {"/w/out.xlsx", [] { objXL->AutoFitCols("A1", "C"); },
         "TklXL.AutoFitCols: strFirstCol Index is invalid.\r\nValid Range: 1 to 16384.\r\nIndex Value: 0."},
        {"/w/out.xlsx", [] { objXL->LimitColWidth("", 200, 13, 20); },
         "TklXL.LimitColWidth: strCol Index is invalid.\r\nValid Range: 1 to 16384.\r\nIndex Value: 0."},
        {"/w/out.xls", [] { objXL->LimitColWidth("K", 200, 13, 65537); },
         "TklXL.LimitColWidth: intLastRow Index is invalid.\r\nValid Range: 13 to 65536.\r\nIndex Value: 65537."},
        {"/w/out.xlsx", [] { objXL->AutoFitRows(12, 11); },
         "TklXL.AutoFitRows: intLastRow Index is invalid.\r\nValid Range: 12 to 1048576.\r\nIndex Value: 11."},
        {"/w/out.xls", [] { objXL->RowsHeight(11, 65537); },
         "TklXL.RowsHeight: intLastRow Index is invalid.\r\nValid Range: 11 to 65536.\r\nIndex Value: 65537."},
        {"/w/out.xls", [] { objXL->HideCol("IW"); },
         "TklXL.HideCol: intCol Index is invalid.\r\nValid Range: 1 to 256.\r\nIndex Value: 0."},
        {"/w/out.xlsx", [] { objXL->DeleteRows(20, 19); },
         "TklXL.DeleteRows: intLastRow Index is invalid.\r\nValid Range: 20 to 1048576.\r\nIndex Value: 19."},
        {"/w/out.xlsx", [] { objXL->DeleteRows(0, 19); },
         "TklXL.DeleteRows: intFirstRow Index is invalid.\r\nValid Range: 1 to 1048576.\r\nIndex Value: 0."},
        {"/w/out.xlsx", [] { objXL->InsertRows(13, 12); },
         "TklXL.InsertRows: intLastRow Index is invalid.\r\nValid Range: 13 to 1048576.\r\nIndex Value: 12."},
        {"/w/out.xls", [] { objXL->InsertRows(65537, 65537); },
         "TklXL.InsertRows: intFirstRow Index is invalid.\r\nValid Range: 1 to 65536.\r\nIndex Value: 65537."},
        {"/w/out.xlsx", [] { objXL->InsertValues("C", 9, 8); },
         "TklXL.InsertValues: intLastRow Index is invalid.\r\nValid Range: 9 to 1048576.\r\nIndex Value: 8."},
    };
    for (const Case& c : cases) {
        // Only the path changes between cases. The workbook opened by Create stays, so the limits
        // are seen to follow the file path and not the installed generation, which is 6
        // throughout.
        objXL->setFilePath(QString::fromLatin1(c.path));
        EXPECT_EQ(MessageOf(c.run), QString::fromLatin1(c.message));
    }
    // Not even an activation of the workbook may reach the fake when an index is rejected.
    EXPECT_TRUE(fake->Log.isEmpty()) << fake->Log.join("\n").toStdString();
    EXPECT_EQ(objXL->ErrorLines, (QStringList{"earlier", ""}));
    EXPECT_TRUE(progress.CancelRequested);
}

// Pins the exact sequence of calls per operation, including the property reads that lead to the
// final call. An added, dropped or reordered call in the layer fails here, so a deliberate change
// there needs the matching list changed too.
TEST_F(XLWriteFake, EachOperationMakesItsCalls)
{
    // The debug text of an argument left out, as it appears in the log; it is the second argument
    // of Insert, and of setValue in the older generations.
    const QString M = XLVariant::Missing().debugString();
    const QString R = "WS[Task Summary].Range";
    for (int code : {1, 2, 3, 7}) {
        SCOPED_TRACE(code);
        // Every pass installs another generation and opens the workbook anew, so nothing from the
        // pass before is carried over.
        Create(code);
        // From generation 3 on, setValue is called with 10 as its second argument; for 1 and 2
        // that argument is left out. This is the one difference between generations in the lists
        // below.
        const QString type = code >= 3 ? XLVariant(10).debugString() : M;
        // Must be set before the table is built, because the expected InsertValues call takes its
        // text from ValuesToInsert at that moment. Its two rows match the rows 8 to 9 used there.
        objXL->ValuesToInsert = XLVariant(Column({XLVariant("a"), XLVariant(2.5)}));
        struct Case { std::function<void()> run; QStringList calls; };
        // Built inside the loop since type depends on the generation. Column names are passed on
        // as typed and in the order given: AutoFitCols("c", "A") asks for the range c1 to A1,
        // neither put in upper case nor sorted. Single-cell and single-column operations still
        // name both corners, as in K1 to K1. Colours are logged in decimal, so 0xC0C0C0 appears as
        // 12632256.
        const Case cases[] = {
            {[] { objXL->AutoFitCols("c", "A"); },
             {"Workbook.Activate", "WS[Task Summary].Activate", R + "(Text(\"c1\"), Text(\"A1\"))",
              R + "(Text(\"c1\"), Text(\"A1\")).EntireColumn", R + "(Text(\"c1\"), Text(\"A1\")).EntireColumn.Columns",
              R + "(Text(\"c1\"), Text(\"A1\")).EntireColumn.Columns.Select", R + "(Text(\"c1\"), Text(\"A1\"))",
              R + "(Text(\"c1\"), Text(\"A1\")).EntireColumn", R + "(Text(\"c1\"), Text(\"A1\")).EntireColumn.AutoFit"}},
            // A column no wider than the limit is only measured.
            {[] { objXL->LimitColWidth("K", 200, 13, 20); },
             {"Workbook.Activate", "WS[Task Summary].Activate", R + "(Text(\"K1\"), Text(\"K1\"))",
              R + "(Text(\"K1\"), Text(\"K1\")).EntireColumn", R + "(Text(\"K1\"), Text(\"K1\")).EntireColumn.Width"}},
            {[] { objXL->AutoFitRows(1, 12); },
             {"Workbook.Activate", "WS[Task Summary].Activate", R + "(Text(\"A1\"), Text(\"A12\"))",
              R + "(Text(\"A1\"), Text(\"A12\")).EntireRow", R + "(Text(\"A1\"), Text(\"A12\")).EntireRow.AutoFit"}},
            // Row heights, page breaks and charts are read and set without
            // activating the worksheet.
            {[] { objXL->RowsHeight(11, 12); },
             {R + "(Text(\"A11\"), Text(\"A12\"))", R + "(Text(\"A11\"), Text(\"A12\")).EntireRow",
              R + "(Text(\"A11\"), Text(\"A12\")).EntireRow.Height"}},
            {[] { objXL->RowPageBreaks(); }, {"WS[Task Summary].RowPageBreaks"}},
            {[] { objXL->FloatCharts(); }, {"WS[Task Summary].ChartObjects", "WS[Task Summary].ChartObjects.Count"}},
            {[] { objXL->CopyCells("A11", "E11", "A46"); },
             {R + "(Text(\"A11\"), Text(\"E11\"))", R + "(Text(\"A11\"), Text(\"E11\")).Copy(Text(\"A46\"))"}},
            {[] { objXL->HideCol("IV"); },
             {"Workbook.Activate", "WS[Task Summary].Activate", R + "(Text(\"IV1\"), Text(\"IV1\"))",
              R + "(Text(\"IV1\"), Text(\"IV1\")).EntireColumn", R + "(Text(\"IV1\"), Text(\"IV1\")).EntireColumn.Columns",
              R + "(Text(\"IV1\"), Text(\"IV1\")).EntireColumn.Columns.Select", R + "(Text(\"IV1\"), Text(\"IV1\"))",
              R + "(Text(\"IV1\"), Text(\"IV1\")).EntireColumn",
              R + "(Text(\"IV1\"), Text(\"IV1\")).EntireColumn.setHidden(Boolean(true))"}},
            {[] { objXL->DeleteRows(5, 5); },
             {"Workbook.Activate", "WS[Task Summary].Activate", R + "(Text(\"A5\"), Text(\"A5\"))",
              R + "(Text(\"A5\"), Text(\"A5\")).EntireRow", R + "(Text(\"A5\"), Text(\"A5\")).EntireRow.Rows",
              R + "(Text(\"A5\"), Text(\"A5\")).EntireRow.Rows.Delete(" + XLVariant(xlUp).debugString() + ")"}},
            {[] { objXL->InsertRows(14, 20); },
             {"Workbook.Activate", "WS[Task Summary].Activate", R + "(Text(\"A14\"), Text(\"A20\"))",
              R + "(Text(\"A14\"), Text(\"A20\")).EntireRow", R + "(Text(\"A14\"), Text(\"A20\")).EntireRow.Rows",
              R + "(Text(\"A14\"), Text(\"A20\")).EntireRow.Rows.Insert(" + XLVariant(xlDown).debugString() + ", " + M + ")",
              R + "(Text(\"A14\"), Text(\"A14\"))", R + "(Text(\"A14\"), Text(\"A14\")).Select"}},
            {[] { objXL->InsertValues("C", 8, 9); },
             {"Workbook.Activate", "WS[Task Summary].Activate", R + "(Text(\"C8\"), Text(\"C9\"))",
              R + "(Text(\"C8\"), Text(\"C9\")).setValue(" + objXL->ValuesToInsert.debugString() + ", " + type + ")"}},
            {[] { objXL->InsertText("B3", "=SUM(A1:A2)"); },
             {"Workbook.Activate", "WS[Task Summary].Activate", R + "(Text(\"B3\"), Text(\"B3\"))",
              R + "(Text(\"B3\"), Text(\"B3\")).setValue(Text(\"=SUM(A1:A2)\"), " + type + ")"}},
            {[] { objXL->InsertNumber("C13", 46027); },
             {"Workbook.Activate", "WS[Task Summary].Activate", R + "(Text(\"C13\"), Text(\"C13\"))",
              R + "(Text(\"C13\"), Text(\"C13\")).setValue(" + XLVariant(46027.0).debugString() + ", " + type + ")"}},
            // A date is a date cell in the date format.
            {[] { objXL->InsertDate("Q1", 46027); },
             {"Workbook.Activate", "WS[Task Summary].Activate", R + "(Text(\"Q1\"), Text(\"Q1\"))",
              R + "(Text(\"Q1\"), Text(\"Q1\")).setValue(" + XLVariant::Date(46027).debugString() + ", " + type + ")",
              R + "(Text(\"Q1\"), Text(\"Q1\")).setNumberFormat(Text(\"dd-mmm-yyyy\"))"}},
            // Colours go to the worksheet without activating it.
            {[] { objXL->ApplyFontColor("B3", 255); },
             {R + "(Text(\"B3\"), Text(\"B3\"))", R + "(Text(\"B3\"), Text(\"B3\")).Font",
              R + "(Text(\"B3\"), Text(\"B3\")).Font.setColor(Number(255))"}},
            {[] { objXL->ApplyBackColor("B3", 0xC0C0C0); },
             {R + "(Text(\"B3\"), Text(\"B3\"))", R + "(Text(\"B3\"), Text(\"B3\")).Interior",
              R + "(Text(\"B3\"), Text(\"B3\")).Interior.setColor(Number(12632256))"}},
        };
        for (const Case& c : cases) {
            // The log keeps growing across calls, so it is emptied to leave only the calls of the
            // case about to run.
            fake->Log.clear();
            c.run();
            EXPECT_EQ(fake->Log, c.calls);
        }
        // ValuesToInsert is left as it was.
        EXPECT_EQ(objXL->ValuesToInsert.array().RowCount(), 2);
    }
}

// The dates of a block written in one assignment get the date format in one
// call per run of dates down a column; its other cells keep their formats.
TEST_F(XLWriteFake, DatesOfABlockGetTheDateFormatPerRun)
{
    Create(7);
    const QString R = "WS[Task Summary].Range";
    // Indexes start at 1 and go row first, then column. Written from Y8, block row r lands on
    // sheet row r + 7, with column 1 in Y and column 2 in Z. The cells (1, 2) and (3, 2) are not
    // assigned.
    XLVariantArray block(4, 2);
    block(1, 1) = XLVariant::Date(41645);
    block(2, 1) = XLVariant::Date(41646);
    // A text that looks like a date is not one. It splits column Y into two runs, rows 8 to 9 and
    // row 11, and gets no date format itself.
    block(3, 1) = XLVariant("06-Jan-2014");
    block(4, 1) = XLVariant::Date(41648);
    block(2, 2) = XLVariant::Date(41646);
    block(4, 2) = XLVariant(2.5);
    objXL->ValuesToInsert = XLVariant(block);
    // The form with a first and a last column, for blocks more than one column wide.
    objXL->InsertValues("Y", "Z", 8, 11);
    // Keeps only the format calls; the single setValue and the activations are covered by
    // EachOperationMakesItsCalls.
    const QStringList formats = fake->Log.filter(QStringLiteral("setNumberFormat"));
    const QString f = QStringLiteral(".setNumberFormat(Text(\"dd-mmm-yyyy\"))");
    // Runs are found column by column, top to bottom: Y8 to Y9, then Y11, then Z9. The number 2.5
    // in Z11 ends up without a format call.
    EXPECT_EQ(formats, (QStringList{R + "(Text(\"Y8\"), Text(\"Y9\"))" + f, R + "(Text(\"Y11\"), Text(\"Y11\"))" + f,
                                    R + "(Text(\"Z9\"), Text(\"Z9\"))" + f}));
}

// Makes the fake refuse one call per case, then checks two things: that the exception reaches the
// caller with its own text, and that ErrorLines explains to the user which operation failed and
// where.
TEST_F(XLWriteFake, FailedWritesLeaveTheirLines)
{
    Create(6);
    // The worksheet and workbook lines that close each block of ErrorLines. An empty line follows
    // every entry, the last one too.
    const QString ws = "Task Summary Worksheet: Task Summary", wb = "Output File: /w/out.xlsx";
    // Here call names the fake's member that is to fail, written as type and member, and not the
    // façade method that leads to it.
    struct Case { const char* call; std::function<void()> run; QStringList lines; };
    // Values are shown as a reader would expect them: 1234.5 as 1,234.50 and day 41883 as
    // 01-Sep-2014. InsertDate is refused at setNumberFormat, after its value has already been
    // written, and still reports the whole insertion as failed. Several operations share one
    // heading: RowsHeight and RowPageBreaks speak of row heights like AutoFitRows, and CopyCells
    // speaks of inserting rows and names its destination cell A46.
    const Case cases[] = {
        {"Range.setValue", [] { objXL->InsertText("B3", "Alpha"); },
         {"Unable to insert text in the following cell in the Task Summary Worksheet in the Output File.", "",
          "Value: Alpha", "", "Cell: B3", "", ws, "", wb, ""}},
        {"Range.setValue", [] { objXL->InsertNumber("C13", 1234.5); },
         {"Unable to insert number in the following cell in the Task Summary Worksheet in the Output File.", "",
          "Value: 1,234.50", "", "Cell: C13", "", ws, "", wb, ""}},
        {"Font.setColor", [] { objXL->ApplyFontColor("D4", 255); },
         {"Unable to apply font colour to the following Cell in the Task Summary Worksheet in the Output File.", "",
          "Cell: D4", "", ws, "", wb, ""}},
        {"Interior.setColor", [] { objXL->ApplyBackColor("D4", 0); },
         {"Unable to apply background colour to the following Cell in the Task Summary Worksheet in the Output File.",
          "", "Cell: D4", "", ws, "", wb, ""}},
        {"Range.setNumberFormat", [] { objXL->InsertDate("Q2", 41883); },
         {"Unable to insert value in the following cell in the Task Summary Worksheet in the Output File.", "",
          "Value: 01-Sep-2014", "", "Cell: Q2", "", ws, "", wb, ""}},
        {"Range.setValue", [] { objXL->InsertValues("C", 8, 9); },
         {"Unable to insert values in the Task Summary Worksheet in the Output File.", "", ws, "", wb, ""}},
        {"Range.Insert", [] { objXL->InsertRows(14, 20); },
         {"Unable to insert rows in the Task Summary Worksheet in the Output File.", "", ws, "", wb, ""}},
        {"Range.Delete", [] { objXL->DeleteRows(14, 20); },
         {"Unable to delete rows in the Task Summary Worksheet in the Output File.", "", ws, "", wb, ""}},
        {"Range.AutoFit", [] { objXL->AutoFitCols("A", "C"); },
         {"Unable to adjust column widths in the Task Summary Worksheet in the Output File.", "", ws, "", wb, ""}},
        {"Range.Width", [] { objXL->LimitColWidth("K", 200, 13, 20); },
         {"Unable to adjust column width in the Task Summary Worksheet in the Output File.", "", ws, "", wb, ""}},
        {"Range.AutoFit", [] { objXL->AutoFitRows(1, 12); },
         {"Unable to adjust row heights in the Task Summary Worksheet in the Output File.", "", ws, "", wb, ""}},
        {"Range.setHidden", [] { objXL->HideCol("C"); },
         {"Unable to hide column in the Task Summary Worksheet in the Output File.", "", ws, "", wb, ""}},
        {"Range.Height", [] { objXL->RowsHeight(11, 11); },
         {"Unable to adjust row heights in the Task Summary Worksheet in the Output File.", "", ws, "", wb, ""}},
        {"Worksheet.RowPageBreaks", [] { objXL->RowPageBreaks(); },
         {"Unable to adjust row heights in the Task Summary Worksheet in the Output File.", "", ws, "", wb, ""}},
        {"ChartObjects.Count", [] { objXL->FloatCharts(); },
         {"Unable to anchor the charts to the Task Summary Worksheet in the Output File.", "", ws, "", wb, ""}},
        {"Range.Copy", [] { objXL->CopyCells("A11", "E11", "A46"); },
         {"Unable to insert rows in the Task Summary Worksheet in the Output File.", "", "Cell: A46", "", ws, "", wb,
          ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.first().toStdString());
        // Without this, a refusal from an earlier case would stay active. Range.setValue from the
        // first case, for example, would stop InsertDate before it reached setNumberFormat.
        fake->Failures.clear();
        fake->Fail(c.call, XL_E_FAILED, QStringLiteral("Refused."));
        // The failure's own message goes on unchanged.
        EXPECT_EQ(MessageOf(c.run), "Refused.");
        // The comparison is with the full list although earlier cases have left their lines, so a
        // failure must replace ErrorLines and not append to them.
        EXPECT_EQ(objXL->ErrorLines, c.lines);
    }
}

// A cancel is not a failure: it ends the operation with EAbort before the first call, and leaves
// the lines of an earlier failure as they are.
TEST_F(XLWriteFake, ACancelCallsNothingAndKeepsErrorLines)
{
    Create(6);
    TUF_Progress progress;
    // Declared after progress, so the swap ends before the object that UF_Progress points to is
    // destroyed.
    kltest::ScopedGlobal progressSwap(UF_Progress, &progress);
    objXL->ErrorLines = QStringList{"earlier", ""};
    // All arguments are within range for the ".xlsx" path. A bad index would throw its range
    // message first, and the cancel would never be looked at.
    const std::function<void()> runs[] = {
        [] { objXL->AutoFitCols("A", "C"); }, [] { objXL->LimitColWidth("K", 200, 13, 20); },
        [] { objXL->AutoFitRows(1, 12); },    [] { objXL->HideCol("C"); },
        [] { objXL->DeleteRows(5, 6); },      [] { objXL->InsertRows(5, 6); },
        [] { objXL->InsertValues("C", 5, 6); }, [] { objXL->InsertText("B3", "x"); },
        [] { objXL->InsertNumber("B3", 1); }, [] { objXL->InsertDate("B3", 1); },
        [] { objXL->ApplyFontColor("B3", 0); },
        [] { objXL->ApplyBackColor("B3", 0); },
        [] { objXL->RowsHeight(11, 11); },    [] { objXL->RowPageBreaks(); },
        [] { objXL->FloatCharts(); },         [] { objXL->CopyCells("A11", "E11", "A46"); },
    };
    for (const auto& run : runs) {
        // Has to be requested again for each operation, because the one before used up the request
        // when it threw.
        progress.SetCancelRequested(true);
        EXPECT_THROW(run(), EAbort);
        // The request is cleared along with the throw; otherwise the next operation the user
        // starts would be cancelled as well.
        EXPECT_FALSE(progress.CancelRequested);
    }
    EXPECT_TRUE(fake->Log.isEmpty()) << fake->Log.join("\n").toStdString();
    EXPECT_EQ(objXL->ErrorLines, (QStringList{"earlier", ""}));
}

// ---------------------------------------------------------------------------
// Against LibreOffice
// ---------------------------------------------------------------------------

// A member of a saved ".xlsx" workbook (a zip archive), read with unzip;
// "-Z1" lists the members' names.
QString XlsxPart(const QString& Path, const QString& Member)
{
    QProcess p;
    // The listing option goes before the archive path and takes no member name, while -p writes
    // the contents of the named member to standard output with no headings added.
    if (Member == QLatin1String("-Z1"))
        p.start(QStringLiteral("unzip"), {Member, Path});
    else
        p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), Path, Member});
    // Waits without a time limit. If unzip cannot be started or reports an error, such as a member
    // that is not in the archive, the result is a null string, in which a search for any of the
    // expected texts finds nothing.
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Tests call this before they look inside a saved file, and skip that part if it returns false. It
// really runs the program, so a missing one shows up as a failed start, which makes
// waitForFinished return false.
bool HaveUnzip()
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-v")});
    return p.waitForFinished(-1) && p.exitCode() == 0;
}

class XLWriteLO : public XLOfficeSuite {
protected:
    // Opens the fixture as the template copy and makes Sheet current.
    void Open(const QString& Sheet)
    {
        OpenSheet(kFormats, QStringLiteral("Template File"), QStringLiteral("Chart Data Worksheet"), Sheet);
    }
    // Saves the workbook as the output file and opens the saved file again
    // through the layer, to read what was stored.
    XLWorksheetPtr SaveAndReopen(const QString& Name, const QString& Sheet)
    {
        // The same path that a caller gets from dir.file with this Name, which lets a test read
        // the archive directly after this method returns.
        const QString path = dir.file(Name);
        objXL->SaveWorkbookAs(QStringLiteral("Output File"), path);
        // The workbook has to be closed before it is opened again, so that later reads come from
        // the stored file and not from the document still in memory.
        objXL->CloseWorkbook(false);
        objXL->OpenWorkbook(path, QString(), QString(), true);
        // The only use of Sheet here: the reopening names no worksheet, so the one returned on the
        // next line depends on this call having run first.
        EXPECT_TRUE(objXL->WSExists(Sheet));
        return objXL->CurrentAdapter()->XLWS;
    }
    // Reads from the workbook that is open now, for checks made before SaveAndReopen.
    XLVariant Value2(const char* Cell) { return WS().Range(XLVariant(Cell))->Value2(); }
};

// A text must not be interpreted on its way into a cell: "=1+1" may not become a formula, nor "12"
// a number. The checks read the reopened file, so the distinction has to survive saving as well.
TEST_F(XLWriteLO, TextsStayTextsAndNumbersStayNumbers)
{
    Open(QStringLiteral("Notes"));
    objXL->InsertText("B3", "=1+1");
    objXL->InsertText("B4", "12");
    objXL->InsertNumber("B5", 46027.5);
    objXL->InsertText("A1", "");  // empties the cell
    // One value of each kind in a block: a text that looks like a formula, a number, and an empty
    // text, which has to leave C10 empty just as InsertText does for A1.
    objXL->ValuesToInsert = XLVariant(Column({XLVariant("=SUM(B1:B2)"), XLVariant(2.5), XLVariant(QString())}));
    objXL->InsertValues("C", 8, 10);
    // The block still has three rows but the target has one, so only its first value is written,
    // to D8.
    objXL->InsertValues("D", 8, 8);  // a single cell
    XLWorksheetPtr ws = SaveAndReopen("texts.xlsx", "Notes");
    EXPECT_EQ(ws->Range(XLVariant("B3"))->Value2(), XLVariant("=1+1"));
    EXPECT_EQ(ws->Range(XLVariant("B4"))->Value2(), XLVariant("12"));
    EXPECT_EQ(ws->Range(XLVariant("B5"))->Value2(), XLVariant(46027.5));
    EXPECT_TRUE(ws->Range(XLVariant("A1"))->Value2().isEmpty());
    EXPECT_EQ(ws->Range(XLVariant("C8"))->Value2(), XLVariant("=SUM(B1:B2)"));
    EXPECT_EQ(ws->Range(XLVariant("C9"))->Value2(), XLVariant(2.5));
    EXPECT_TRUE(ws->Range(XLVariant("C10"))->Value2().isEmpty());
    EXPECT_EQ(ws->Range(XLVariant("D8"))->Value2(), XLVariant("=SUM(B1:B2)"));
}

// Dates become date cells that show dd-mmm-yyyy with English month names
// in the saved file, written one by one or in a block; the block's texts stay
// texts, even one that reads as a date.
TEST_F(XLWriteLO, DatesAreWrittenAsDateCells)
{
    // Both file formats are tried, since each stores number formats in its own way.
    for (const char* name : {"dates.xlsx", "dates.xls"}) {
        SCOPED_TRACE(name);
        Open(QStringLiteral("Notes"));
        objXL->InsertDate("B3", 41980);
        // The middle text reads as the same day that B3 holds as a real date, so C9 and B3 show
        // the same characters but must come back as different types.
        objXL->ValuesToInsert =
            XLVariant(Column({XLVariant::Date(41645), XLVariant("07-Dec-2014"), XLVariant::Date(42093)}));
        objXL->InsertValues("C", 8, 10);
        XLWorksheetPtr ws = SaveAndReopen(QLatin1String(name), "Notes");
        for (const auto& [cell, day, shown] : {std::tuple{"B3", 41980, "07-Dec-2014"}, {"C8", 41645, "06-Jan-2014"},
                                               {"C10", 42093, "30-Mar-2015"}}) {
            SCOPED_TRACE(cell);
            XLRangePtr r = ws->Range(XLVariant(cell));
            EXPECT_EQ(r->Value(), XLVariant::Date(day));
            EXPECT_EQ(r->Text(), QLatin1String(shown));
            // Compared in lower case because only the pattern matters here, not the case in which
            // the office returns its letters.
            EXPECT_EQ(r->NumberFormat().toLower(), QStringLiteral("dd-mmm-yyyy"));
        }
        EXPECT_EQ(ws->Range(XLVariant("C9"))->Value(), XLVariant("07-Dec-2014"));
        // Closes the reopened file before the next pass opens the fixture again.
        objXL->CloseWorkbook(false);
    }
}

// A colour number holds red in its lowest byte, then green, then blue. This is why 255 is red and
// 0xFF0000 is blue, the reverse of the usual web order.
TEST_F(XLWriteLO, ColoursReadBackFromTheOutputFile)
{
    Open(QStringLiteral("Notes"));
    objXL->ApplyFontColor("B2", 255);
    objXL->ApplyBackColor("B2", 0xC0C0C0);
    objXL->ApplyFontColor("C2", 0xFF0000);  // blue
    objXL->ApplyBackColor("C2", 0x00FFFF);  // yellow
    const QString path = dir.file(QStringLiteral("colours.xlsx"));
    XLWorksheetPtr ws = SaveAndReopen("colours.xlsx", "Notes");
    EXPECT_EQ(ws->Range(XLVariant("B2"))->Font()->Color(), 255);
    EXPECT_EQ(ws->Range(XLVariant("B2"))->Interior()->Color(), 0xC0C0C0);
    EXPECT_EQ(ws->Range(XLVariant("C2"))->Font()->Color(), 0xFF0000);
    EXPECT_EQ(ws->Range(XLVariant("C2"))->Interior()->Color(), 0x00FFFF);
    // Placed after the checks through the layer, so those have run even where unzip is missing;
    // only the look into the stored file is left out.
    if (!HaveUnzip())
        GTEST_SKIP() << "unzip is not installed: the stored colours were read back through the office only";
    // As stored in the file (ARGB): 255 is red, 0xFF0000 is blue.
    const QString styles = XlsxPart(path, QStringLiteral("xl/styles.xml"));
    // The file stores alpha, red, green, blue, so the bytes appear turned round: 255 becomes
    // FFFF0000 and 0x00FFFF becomes FFFFFF00. Silver reads the same either way.
    EXPECT_TRUE(styles.contains(QStringLiteral("FFFF0000"))) << styles.toStdString();
    EXPECT_TRUE(styles.contains(QStringLiteral("FF0000FF")));
    EXPECT_TRUE(styles.contains(QStringLiteral("FFC0C0C0")));
    EXPECT_TRUE(styles.contains(QStringLiteral("FFFFFF00")));
}

TEST_F(XLWriteLO, InsertedRowsCarryTheFormatAndTheChartFollows)
{
    Open(QStringLiteral("Chart Data"));
    // Rows 2 to 5 are formatted (silver fill, red font, two decimals) and
    // charted; three rows go in between rows 3 and 4.
    objXL->InsertRows(4, 6);
    // The old row 4 has moved down by the three new rows, 4 + 3 = 7.
    EXPECT_EQ(Value2("A7"), XLVariant("M3"));
    objXL->ValuesToInsert = XLVariant(Column({XLVariant(100), XLVariant(200), XLVariant(300)}));
    objXL->InsertValues("B", 4, 6);
    // A4 was never written to and B5 and B6 only received values, so their fill and font can only
    // come from the insertion.
    for (const char* cell : {"A4", "B5", "B6"}) {
        SCOPED_TRACE(cell);
        EXPECT_EQ(WS().Range(XLVariant(cell))->Interior()->Color(), 0xC0C0C0);
        EXPECT_EQ(WS().Range(XLVariant(cell))->Font()->Color(), 255);
    }
    // The two decimals show that the number format was carried over along with the colours.
    EXPECT_EQ(WS().Range(XLVariant("B5"))->Text(), "200.00");
    // The new values add 600 to the 100 that the four original rows sum to.
    EXPECT_EQ(Value2("D1"), XLVariant(700.0));  // =SUM(B2:B5) grew to B2:B8
    const QString path = dir.file(QStringLiteral("chart.xlsx"));
    XLWorksheetPtr ws = SaveAndReopen("chart.xlsx", "Chart Data");
    EXPECT_EQ(ws->Range(XLVariant("D1"))->Value2(), XLVariant(700.0));
    if (!HaveUnzip())
        GTEST_SKIP() << "unzip is not installed: the chart's ranges in the output file were not checked";
    // The office numbers the chart parts of the file as it pleases.
    const QStringList charts = XlsxPart(path, QStringLiteral("-Z1"))
                                   .split(QLatin1Char('\n'))
                                   .filter(QRegularExpression(QStringLiteral("^xl/charts/chart\\d+\\.xml$")));
    // Fatal on a mismatch, because the next line takes the first entry of this list.
    ASSERT_EQ(charts.size(), 1) << XlsxPart(path, QStringLiteral("-Z1")).toStdString();
    const QString chart = XlsxPart(path, charts.first());
    // Both the values and the labels of the chart must reach down to row 8, the old last row 5
    // plus three, and the old value range must be gone.
    EXPECT_TRUE(chart.contains(QStringLiteral("$B$2:$B$8"))) << chart.toStdString();
    EXPECT_TRUE(chart.contains(QStringLiteral("$A$2:$A$8")));
    EXPECT_FALSE(chart.contains(QStringLiteral("$B$2:$B$5")));
}

// A column fitted wider than its limit is narrowed to it and the texts of
// the rows given wrap, in the saved ".xlsx" and ".xls" files alike; a column
// within its limit, and the cells outside the rows given, keep their look.
TEST_F(XLWriteLO, AColumnWiderThanItsLimitIsNarrowedAndItsTextsWrap)
{
    const QString text = QStringLiteral("A text far longer than the width that the column is allowed to take");
    for (const char* name : {"limited.xlsx", "limited.xls"}) {
        SCOPED_TRACE(name);
        Open(QStringLiteral("Notes"));
        // Rows 5 and 6 lie within the rows later given to LimitColWidth; row 8 has the same text
        // but lies outside them.
        for (const char* cell : {"C5", "C6", "C8"})
            objXL->InsertText(QLatin1String(cell), text);
        objXL->InsertText("D5", "Short");
        objXL->AutoFitCols("C", "D");
        // A precondition and not the subject of the test: unless the fitted column is clearly
        // wider than the limit of 150, there would be nothing to narrow.
        ASSERT_GT(WS().Range(XLVariant("C1"))->EntireColumn()->Width(), 200);
        // Remembered so that column D can be shown to keep its fitted width, and not be widened to
        // the limit.
        const double narrow = WS().Range(XLVariant("D1"))->EntireColumn()->Width();
        ASSERT_LT(narrow, 150);
        objXL->LimitColWidth("C", 150, 5, 6);
        objXL->LimitColWidth("D", 150, 5, 6);
        XLWorksheetPtr ws = SaveAndReopen(QLatin1String(name), "Notes");
        // Allows a difference of 3 because a width may be rounded when it is stored and read back.
        EXPECT_NEAR(ws->Range(XLVariant("C1"))->EntireColumn()->Width(), 150, 3);
        EXPECT_NEAR(ws->Range(XLVariant("D1"))->EntireColumn()->Width(), narrow, 3);
        // C5 and C6 wrap. C8 does not, being outside rows 5 to 6, and neither does D5, which is in
        // those rows but in a column that was within its limit.
        for (const auto& [cell, wraps] : {std::pair{"C5", true}, {"C6", true}, {"C8", false}, {"D5", false}})
            EXPECT_EQ(ws->Range(XLVariant(cell))->WrapText(), wraps) << cell;
        EXPECT_EQ(ws->Range(XLVariant("C6"))->Value2(), XLVariant(text));
        objXL->CloseWorkbook(false);
    }
}

TEST_F(XLWriteLO, DeleteHideAndAutoFit)
{
    Open(QStringLiteral("Chart Data"));
    // First and last row are both included, so equal numbers delete a single row.
    objXL->DeleteRows(3, 3);  // exactly row 3 (M2) goes
    EXPECT_EQ(Value2("A2"), XLVariant("M1"));
    EXPECT_EQ(Value2("A3"), XLVariant("M3"));
    // The sum was 100 and the deleted row held 20; the formula's range shrank with the row.
    EXPECT_EQ(Value2("D1"), XLVariant(80.0));  // =SUM(B2:B4)
    // Column names are accepted in lower case. The check on C below shows that the neighbouring
    // column is not hidden too.
    objXL->HideCol("b");
    EXPECT_TRUE(WS().Range(XLVariant("B1"))->EntireColumn()->Hidden());
    EXPECT_FALSE(WS().Range(XLVariant("C1"))->EntireColumn()->Hidden());
    // The span from C back to A includes the hidden column B.
    objXL->AutoFitCols("C", "A");  // the last column may lie left of the first
    objXL->UnhideCols();
    EXPECT_FALSE(WS().Range(XLVariant("B1"))->EntireColumn()->Hidden());
}

} // namespace
