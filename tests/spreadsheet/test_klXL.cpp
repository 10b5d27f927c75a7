// The spreadsheet façade against a recording fake of the automation layer:
// generation detection and limits, column letters, range checks, the frame of
// the operations (ErrorLines, cancel), argument lists per generation and the
// busy retry of quitting.
#include "tests/spreadsheet/test_klXL_Fake.h"

#include "app/F_Progress.h"
#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "spreadsheet/klXL.h"
#include "spreadsheet/klXL_2000.h"
#include "spreadsheet/klXL_2002.h"
#include "spreadsheet/klXL_2003.h"
#include "spreadsheet/klXL_2007.h"
#include "spreadsheet/klXL_2010.h"
#include "spreadsheet/klXL_2013.h"
#include "spreadsheet/klXL_97.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The text by which the fake logs an argument that is left out. The argument lists below compare
// whole strings, so a left-out slot must still appear in its place.
const QString M = XLVariant::Missing().debugString();

using klfake::CurVerOf;

// Seven operations of the façade that check on entry (a missing generation,
// a cancel request) before they call anything; OpenPath is the workbook the
// second one opens.
std::vector<std::function<void()>> EntryCheckedOps(const QString& OpenPath)
{
    // OpenPath is captured by value because the operations run after this function has returned.
    // The test without a generation counts seven XL001 messages, so an operation added here
    // changes that number too.
    return {
        [] { objXL->OpenXL(false); },
        [OpenPath] { objXL->OpenWorkbook(OpenPath, "", "", true); },
        [] { objXL->WSExists("Tasks"); },
        [] { objXL->InitWS(); },
        [] { objXL->SelectCell("A1"); },
        [] { objXL->SaveWorkbookAs("Output File", "/w/b.xlsx"); },
        [] { objXL->CloseWorkbook(false); },
    };
}

// A façade (objXL) on a store that says which generation is installed, with
// the recording fake as the spreadsheet program.
class XLFacade : public ::testing::Test {
protected:
    // A test may call this in a loop: each call writes the store and then makes a new façade. The
    // store comes first because the façade has its adapter as soon as it is made.
    void Create(int code)
    {
        if (code == 0)
            store.SetNothingInstalled();
        else
            store.SetInstalled(CurVerOf(code));
        klfake::MakeXL(xl);
    }
    // A piece of work started: program, workbook and worksheet "Tasks".
    void StartWork(const QString& path = QStringLiteral("/w/data.xlsx"))
    {
        // The names must be set before WSExists looks for "Tasks". A failed ASSERT_TRUE only
        // leaves this method, not the calling test. The log is emptied last, so tests see just the
        // calls they make themselves.
        fake->SheetNames = {QStringLiteral("Summary"), QStringLiteral("Tasks")};
        objXL->setFileLabel(QStringLiteral("Data Source File"));
        objXL->setWSLabel(QStringLiteral("Task Worksheet"));
        objXL->OpenXL(false);
        objXL->OpenWorkbook(path, QString(), QString(), true);
        ASSERT_TRUE(objXL->WSExists(QStringLiteral("Tasks")));
        fake->Log.clear();
    }

    klfake::Store store;
    klfake::Install fake;
    // Declared last, so destroyed first: a façade that goes away can quit its program, and that
    // call still needs the fake above.
    klfake::XLGuard xl;
};

// ---------------------------------------------------------------------------
// Generations and limits
// ---------------------------------------------------------------------------

struct GenerationCase {
    const char* curVer;  // nullptr: nothing stored
    // Code 0 means that no supported generation was found, 1 to 4 are the old ones with 256
    // columns, and 5 to 7 the ones with 16384. It is also the index into the adapter array below.
    int code;
    const char* name;
    const char* extn;
    int maxCols, maxRows;
};

TEST_F(XLFacade, DetectsEveryGenerationFromCurVer)
{
    // The whole CurVer text must match, ignoring case: a trailing space or an unknown number such
    // as 16 gives code 0. The limits are then the large ones although the default extension is
    // "xls", so the one cannot be derived from the other without a generation.
    const GenerationCase cases[] = {
        {"Excel.Application.8", 1, "97", "xls", 256, 65536},
        {"Excel.Application.9", 2, "2000", "xls", 256, 65536},
        {"Excel.Application.10", 3, "2002 (XP)", "xls", 256, 65536},
        {"Excel.Application.11", 4, "2003", "xls", 256, 65536},
        {"Excel.Application.12", 5, "2007", "xlsx", 16384, 1048576},
        {"Excel.Application.14", 6, "2010 (32 Bit)", "xlsx", 16384, 1048576},
        {"excel.APPLICATION.14", 6, "2010 (32 Bit)", "xlsx", 16384, 1048576},
        {"Excel.Application.15", 7, "2013 (32 Bit)", "xlsx", 16384, 1048576},
        {"Excel.Application.16", 0, "Not Installed", "xls", 16384, 1048576},
        {"Excel.Application.14 ", 0, "Not Installed", "xls", 16384, 1048576},
        {"", 0, "Not Installed", "xls", 16384, 1048576},
        {nullptr, 0, "Not Installed", "xls", 16384, 1048576},
    };
    for (const GenerationCase& c : cases) {
        SCOPED_TRACE(c.curVer ? c.curVer : "(none)");
        if (c.curVer)
            store.SetInstalled(QString::fromLatin1(c.curVer));
        else
            store.SetNothingInstalled();
        klfake::MakeXL(xl);
        EXPECT_EQ(objXL->VersionCode(), c.code);
        EXPECT_EQ(objXL->XLVersion(), c.code);
        EXPECT_EQ(objXL->IsXLInstalled(), c.code >= 1);
        EXPECT_EQ(objXL->IsOldXL(), c.code >= 1 && c.code <= 4);
        EXPECT_EQ(objXL->XLVersionName(), QString::fromLatin1(c.name));
        EXPECT_EQ(objXL->DefaultXLExtn(), QString::fromLatin1(c.extn));
        EXPECT_EQ(objXL->MaxCols(), c.maxCols);
        EXPECT_EQ(objXL->MaxRows(), c.maxRows);
        // Exactly the adapter of the generation exists.
        TklXL_Adapter* adapters[] = {nullptr, objXL_97, objXL_2000, objXL_2002, objXL_2003,
                                     objXL_2007, objXL_2010, objXL_2013};
        // Index 0 is a placeholder and is passed over. With code 0 the comparison is false for
        // every k, which demands that no adapter is left from the case before.
        for (int k = 1; k <= 7; ++k)
            EXPECT_EQ(adapters[k] != nullptr, k == c.code) << "adapter " << k;
        if (c.code) {
            EXPECT_EQ(objXL->CurrentAdapter()->Code(), c.code);
        }
    }
}

TEST_F(XLFacade, WithoutAnyStoreTheInstalledOfficeAnswersAs2013)
{
    QFile::remove(RegStoreFile(HKEY_CLASSES_ROOT));
    SetOfficeProgramOverride(QStringLiteral("/usr/lib/libreoffice/program/soffice"));
    klfake::MakeXL(xl);
    EXPECT_EQ(objXL->VersionCode(), 7);
    EXPECT_EQ(objXL->DefaultXLExtn(), "xlsx");
    // An empty override names no program, and the same façade now answers 0 because XLVersion
    // detects again. The reset afterwards takes the override away for the tests that follow.
    SetOfficeProgramOverride(QString());
    EXPECT_EQ(objXL->XLVersion(), 0);
    ResetOfficeProgramOverride();
}

TEST_F(XLFacade, EveryQueryDetectsAgain)
{
    Create(6);
    store.SetInstalled(CurVerOf(4));
    EXPECT_EQ(objXL->MaxCols(), 256);
    EXPECT_EQ(objXL->VersionCode(), 4);
    store.SetNothingInstalled();
    EXPECT_EQ(objXL->DefaultXLExtn(), "xls");
    EXPECT_EQ(objXL->VersionCode(), 0);
}

TEST_F(XLFacade, LimitsFollowTheExtensionOfFilePathFrom2007On)
{
    // Both the program and the file format limit the size: generation 6 has 16384 columns but only
    // 256 for an .xls path, and generation 4 keeps 256 even for .xlsx. Without a generation the
    // path has no say: code 0 with "a.xls" still gives 16384.
    struct Case { int code; const char* path; int cols, rows; };
    const Case cases[] = {
        {6, "a.XLS", 256, 65536},     {6, "/w/a.xls", 256, 65536}, {6, "a.xlsx", 16384, 1048576},
        {6, "a.xlsm", 16384, 1048576}, {6, "a", 16384, 1048576},    {6, "", 16384, 1048576},
        {5, "a.xls", 256, 65536},     {7, "a.Xls", 256, 65536},    {4, "a.xlsx", 256, 65536},
        {1, "", 256, 65536},          {0, "a.xls", 16384, 1048576},
        // Only the letters a..z are folded: a long s is not an s.
        {6, "a.xl\u017F", 16384, 1048576},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(c.code).arg(c.path).toStdString());
        Create(c.code);
        objXL->setFilePath(QString::fromUtf8(c.path));
        EXPECT_EQ(objXL->MaxCols(), c.cols);
        EXPECT_EQ(objXL->MaxRows(), c.rows);
    }
}

TEST_F(XLFacade, AStoreFailureShowsXL002AndCountsAsNotInstalled)
{
    // A CurVer stored as a number cannot be read as the text it must be.
    store.SetClassesRoot(QStringLiteral("[Excel.Application\\CurVer]\n@=dword:0000000e\n"));
    // The recorder comes before MakeXL, since the detection shows its message from within and
    // needs an answer. Making the façade and asking VersionCode show one message between them.
    kltest::ModalRecorder rec;
    QStringList ids, lines;
    rec.answer = [&](QDialog*) {
        ids << StdDlg()->MsgID();
        lines = StdDlg()->MsgLines;
        return int(mrClose);
    };
    klfake::MakeXL(xl);
    EXPECT_EQ(objXL->VersionCode(), 0);
    ASSERT_EQ(ids, QStringList{"XL002"});
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "Unable to verify if MS Excel is installed.");
    EXPECT_EQ(lines[1], "");
    EXPECT_TRUE(lines[2].startsWith("Details: ")) << lines[2].toStdString();
    EXPECT_EQ(StdDlg()->Kind(), dkWarning);
    // Every re-detecting query shows it again.
    EXPECT_EQ(objXL->MaxRows(), 1048576);
    EXPECT_EQ(ids.size(), 2);
}

TEST_F(XLFacade, XLMissingShowsXL001OnlyWithoutASupportedGeneration)
{
    kltest::ModalRecorder rec;
    QStringList lines;
    rec.answer = [&](QDialog*) {
        EXPECT_EQ(StdDlg()->MsgID(), "XL001");
        lines = StdDlg()->MsgLines;
        return int(mrClose);
    };
    Create(7);
    EXPECT_FALSE(objXL->XLMissing());
    EXPECT_EQ(rec.dialogCount, 0);
    // Generation 16 is present in the store but not supported, and that counts as missing.
    // XLMissing detects again, so the façade made for 2013 notices the change.
    store.SetInstalled("Excel.Application.16");
    EXPECT_TRUE(objXL->XLMissing());
    EXPECT_EQ(rec.dialogCount, 1);
    EXPECT_EQ(lines, (QStringList{"MS Excel is required to complete this operation.", "",
                                  "Unable to find MS Excel (97, 2000, 2002 [XP], 2003, 2007, 2010, 2013).", "",
                                  "Please ensure MS Excel is installed and working."}));
}

// ---------------------------------------------------------------------------
// Column letters
// ---------------------------------------------------------------------------

TEST_F(XLFacade, ColumnLettersAndNumbers)
{
    Create(6);
    objXL->setFilePath("out.xlsx");
    // The letters have no zero, so a further letter comes later than in ordinary numbers: ZZ is
    // 26*26+26 = 702, and AAA is 26*26+26+1 = 703.
    const std::pair<int, const char*> letters[] = {
        {1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"},
        {728, "AAZ"}, {1378, "AZZ"}, {1379, "BAA"}, {16384, "XFD"}, {0, ""}, {-1, ""}, {16385, ""},
    };
    for (const auto& [col, text] : letters)
        EXPECT_EQ(objXL->ColLetters(col), QString::fromLatin1(text)) << col;

    struct NumberCase { const char* letters; int max; int number; };
    // The limit is inclusive and is passed in, so these cases do not depend on the façade: "Z" is
    // 26 with a limit of 26 and 0 with 25. Spaces are not trimmed, and letters outside a to z are
    // refused.
    const NumberCase numbers[] = {
        {"xfd", 16384, 16384}, {"XFE", 16384, 0}, {"A1", 16384, 0}, {" A", 16384, 0}, {"A ", 16384, 0},
        {"", 16384, 0},        {"AAAA", 16384, 0}, {"IV", 256, 256}, {"IW", 256, 0},  {"aa", 256, 27},
        {"\u00e2", 16384, 0},  {"Z", 26, 26},      {"Z", 25, 0},
    };
    for (const NumberCase& c : numbers)
        EXPECT_EQ(TklXL::ColNumber(QString::fromUtf8(c.letters), c.max), c.number) << c.letters << " " << c.max;

    // Every column goes to letters and back, in upper and lower case. ASSERT stops at the first
    // mismatch, where EXPECT could print thousands.
    for (int col = 1; col <= 16384; ++col) {
        const QString s = objXL->ColLetters(col);
        ASSERT_EQ(TklXL::ColNumber(s, 16384), col) << s.toStdString();
        ASSERT_EQ(TklXL::ColNumber(s.toLower(), 16384), col) << s.toStdString();
    }
}

TEST_F(XLFacade, ColumnLettersStopAtTheLimitOfTheWorkbook)
{
    Create(7);
    // Generation 7 alone would allow 16384 columns; the .xls path lowers that to 256, so 257
    // already gives an empty text.
    objXL->setFilePath("out.xls");
    EXPECT_EQ(objXL->ColLetters(256), "IV");
    EXPECT_EQ(objXL->ColLetters(257), "");
    EXPECT_EQ(objXL->ColLetters(16384), "");
}

// ---------------------------------------------------------------------------
// Range checks
// ---------------------------------------------------------------------------

QString RangeMessage(const std::function<void()>& op)
{
    // Three outcomes must stay apart: an abort becomes "<abort>", another exception gives its
    // message, and an empty text means that nothing was raised. The abort has its own clause
    // because its message may be empty.
    try {
        op();
    } catch (const EAbort&) {
        return QStringLiteral("<abort>");
    } catch (const Exception& e) {
        return e.Message;
    }
    return QString();
}

TEST_F(XLFacade, RangeChecksRaiseTheThreeLinesBeforeAnythingIsCalled)
{
    Create(6);
    StartWork(QStringLiteral("/w/out.xlsx"));
    // Lines of an earlier failure stay; the cancel flag is not looked at.
    objXL->ErrorLines = QStringList{"earlier", ""};
    TUF_Progress progress;
    // The global points at a local object for the rest of the test. The swap is declared after
    // that object and so ends first, before the object is gone.
    kltest::ScopedGlobal progressSwap(UF_Progress, &progress);
    progress.SetCancelRequested(true);

    struct Case { std::function<void()> check; const char* message; };
    // The lower bound for the last row is the first row, so 20 and 19 give "20 to 1048576". The
    // first row is checked before it: with 0 and 5 it is the one reported. A column is reported by
    // number, so letters that are no column show as 0.
    const Case cases[] = {
        {[] { objXL->RowRangeCheck("DeleteRows", 20, 19); },
         "TklXL.DeleteRows: intLastRow Index is invalid.\r\nValid Range: 20 to 1048576.\r\nIndex Value: 19."},
        {[] { objXL->RowRangeCheck("InsertRows", 13, 12); },
         "TklXL.InsertRows: intLastRow Index is invalid.\r\nValid Range: 13 to 1048576.\r\nIndex Value: 12."},
        {[] { objXL->RowRangeCheck("DeleteRows", 0, 5); },
         "TklXL.DeleteRows: intFirstRow Index is invalid.\r\nValid Range: 1 to 1048576.\r\nIndex Value: 0."},
        {[] { objXL->RowRangeCheck("ExtractRawValues", 2, 1048577); },
         "TklXL.ExtractRawValues: intLastRow Index is invalid.\r\nValid Range: 2 to 1048576.\r\nIndex Value: 1048577."},
        {[] { objXL->ColRangeCheck("A", "TklXL.AutoFitCols: strFirstCol");
              // Column A passes, so the message comes from this second call, where the empty text
              // counts as column 0.
              objXL->ColRangeCheck("", "TklXL.AutoFitCols: strLastCol"); },
         "TklXL.AutoFitCols: strLastCol Index is invalid.\r\nValid Range: 1 to 16384.\r\nIndex Value: 0."},
        {[] { objXL->RangeCheck(1048576, 1, objXL->MaxRows() - 1, "TklXL.ExtractFldList: intHeaderRow"); },
         "TklXL.ExtractFldList: intHeaderRow Index is invalid.\r\nValid Range: 1 to 1048575.\r\nIndex Value: 1048576."},
        {[] { objXL->setFilePath("/w/out.XLS"); objXL->ColRangeCheck("IW", "TklXL.HideCol: intCol"); },
         "TklXL.HideCol: intCol Index is invalid.\r\nValid Range: 1 to 256.\r\nIndex Value: 0."},
        {[] { objXL->setFilePath("/w/out.xls"); objXL->RowRangeCheck("InsertValues", 8, 65537); },
         "TklXL.InsertValues: intLastRow Index is invalid.\r\nValid Range: 8 to 65536.\r\nIndex Value: 65537."},
    };
    for (const Case& c : cases) {
        // Two of the cases set an .xls path, which lowers the limits; without this line they would
        // change the result of a case put after them.
        objXL->setFilePath("/w/out.xlsx");
        EXPECT_EQ(RangeMessage(c.check), QString::fromLatin1(c.message));
    }
    EXPECT_TRUE(fake->Log.isEmpty()) << fake->Log.join("\n").toStdString();
    EXPECT_EQ(objXL->ErrorLines, (QStringList{"earlier", ""}));
    // The flag is still set: unlike the operations, which clear it as they abort, a range check
    // leaves the request for the next operation to find.
    EXPECT_TRUE(progress.CancelRequested);
}

TEST_F(XLFacade, RangeChecksLetValidArgumentsPass)
{
    Create(6);
    objXL->setFilePath("/w/out.xls");
    // A range of one row is valid, and the last row may equal the limit, which is 65536 for the
    // .xls path.
    EXPECT_NO_THROW(objXL->RowRangeCheck("DeleteRows", 5, 5));
    EXPECT_NO_THROW(objXL->RowRangeCheck("InsertRows", 1, 65536));
    EXPECT_EQ(objXL->ColRangeCheck("iv", "TklXL.HideCol: intCol"), 256);
    EXPECT_EQ(objXL->ColRangeCheck("aa", "TklXL.HideCol: intCol"), 27);
    // The last column of AutoFitCols is checked from 1, not from the first.
    EXPECT_NO_THROW(objXL->ColRangeCheck("C", "TklXL.AutoFitCols: strFirstCol"));
    EXPECT_NO_THROW(objXL->ColRangeCheck("A", "TklXL.AutoFitCols: strLastCol"));
}

// ---------------------------------------------------------------------------
// No supported generation
// ---------------------------------------------------------------------------

TEST_F(XLFacade, WithoutAGenerationEveryOperationRefusesWithXL001)
{
    Create(0);
    // These lines must be gone at the end: refusing for want of a generation empties ErrorLines,
    // whereas a cancel found on entry and a failed range check leave them.
    objXL->ErrorLines = QStringList{"earlier", ""};
    kltest::ModalRecorder rec;
    QStringList ids;
    rec.answer = [&](QDialog*) { ids << StdDlg()->MsgID(); return int(mrClose); };
    const std::vector<std::function<void()>> ops = EntryCheckedOps(QStringLiteral("/w/a.xlsx"));
    for (const auto& op : ops) {
        bool aborted = false;
        try {
            op();
        } catch (const EAbort& e) {
            aborted = true;
            // XL001 has been shown by now, so the abort carries no text that could be shown a
            // second time.
            EXPECT_EQ(e.Message, "");
        }
        EXPECT_TRUE(aborted);
    }
    EXPECT_EQ(ids, QStringList(7, "XL001"));
    EXPECT_TRUE(objXL->ErrorLines.isEmpty());
    // Quitting is the clean-up after a failure: nothing to do, nothing shown.
    EXPECT_NO_THROW(objXL->CloseXL());
    EXPECT_EQ(ids.size(), 7);
    EXPECT_TRUE(fake->Log.isEmpty());
}

TEST_F(XLFacade, AGenerationRegisteredAfterStartUpGetsItsAdapter)
{
    Create(7);
    objXL->OpenXL(false);
    // The program of 2013 is running when the registered generation changes. The 2013 adapter has
    // to quit it as it goes, or the program would stay open with nothing left to close it.
    store.SetInstalled(CurVerOf(4));
    ASSERT_TRUE(objXL->IsXLInstalled());
    // The old adapter's program is quit as it goes.
    objXL->OpenXL(false);
    EXPECT_EQ(objXL_2013, nullptr);
    ASSERT_NE(objXL_2003, nullptr);
    EXPECT_EQ(fake->Calls("Application.Quit").size(), 1);
    objXL->OpenWorkbook("/w/a.xlsx", "", "", true);
    EXPECT_EQ(fake->Calls("Workbooks.Open").size(), 1);
    objXL->CloseXL();
    // The log is not cleared in this test, so the count takes in both quits: the one of the
    // replaced 2013 adapter and the one asked for here.
    EXPECT_EQ(fake->Calls("Application.Quit").size(), 2);
}

TEST_F(XLFacade, EachFacadeOwnsItsAdapter)
{
    Create(7);
    TklXL_Adapter* first = objXL->CurrentAdapter();
    ASSERT_NE(first, nullptr);
    {
        // A second façade of the same generation, alive only within these braces. Its adapter must
        // be its own, or its destruction would leave objXL with a dangling pointer.
        TklXL second;
        ASSERT_NE(second.CurrentAdapter(), nullptr);
        EXPECT_NE(second.CurrentAdapter(), first);
        EXPECT_EQ(objXL->CurrentAdapter(), first);
    }
    // The second façade took only its own adapter with it.
    EXPECT_EQ(objXL->CurrentAdapter(), first);
    objXL->OpenXL(false);
    objXL->CloseXL();
    EXPECT_EQ(fake->Calls("Application.Quit").size(), 1);
}

// ---------------------------------------------------------------------------
// Argument lists per generation
// ---------------------------------------------------------------------------

TEST_F(XLFacade, ArgumentListsOfEachGeneration)
{
    const QString F = XLVariant(false).debugString();
    const QString T = XLVariant(true).debugString();
    for (int code = 1; code <= 7; ++code) {
        SCOPED_TRACE(code);
        Create(code);
        objXL->OpenXL(false);
        objXL->OpenWorkbook("/w/a.xls", "secret", "", true);
        // The list is the same for all seven generations. The empty third argument of OpenWorkbook
        // arrives as an empty text, not as an argument left out.
        const QString open = QStringList{"Workbooks.Open(Text(\"/w/a.xls\")", F, T, M, "Text(\"secret\")",
                                         "Text(\"\")", T, M, M, M, F, M, F, M, M}.join(", ") + ")";
        EXPECT_EQ(fake->Calls("Workbooks.Open"), QStringList{open});

        fake->Log.clear();
        objXL->SaveWorkbookAs("Output File", "/w/out.XLS");
        objXL->SaveWorkbookAs("Output File", "/w/out.xlsm");
        objXL->SaveWorkbookAs("Output File", "/w/out");
        // From 2007 on the format is passed: 56 for .xls in capitals too, 51 for .xlsm and for no
        // extension. Older generations leave it out.
        const bool ownFormat = code >= 5;
        auto saveAs = [&](const char* path, int format) {
            return QStringList{QString("Workbook.SaveAs(Text(\"%1\")").arg(path),
                               ownFormat ? XLVariant(format).debugString() : M, M, M, F, M,
                               XLVariant(1).debugString(), M, F, M, M, M}.join(", ") + ")";
        };
        EXPECT_EQ(fake->Calls("Workbook.SaveAs"),
                  (QStringList{saveAs("/w/out.XLS", 56), saveAs("/w/out.xlsm", 51), saveAs("/w/out", 51)}));

        // Range.Value with its data type, and Insert with CopyOrigin, from 2002 on.
        fake->Log.clear();
        TklXL_Adapter& a = *objXL->CurrentAdapter();
        // The adapter is called directly with a range on the fake's state, so its calls land in
        // the same log under the name "R".
        klfake::FakeRange range(fake.S, "R");
        a.GetValue(range);
        a.SetValue(range, XLVariant(QStringLiteral("Alpha")));
        a.InsertShift(range, xlDown);
        const QString type = code >= 3 ? XLVariant(10).debugString() : M;
        EXPECT_EQ(fake->Log, (QStringList{"R.Value(" + type + ")", "R.setValue(Text(\"Alpha\"), " + type + ")",
                                          "R.Insert(" + XLVariant(xlDown).debugString() + ", " + M + ")"}));
    }
}

// ---------------------------------------------------------------------------
// The life cycle and its failure lines
// ---------------------------------------------------------------------------

TEST_F(XLFacade, APieceOfWorkMakesTheExpectedCalls)
{
    Create(6);
    objXL->OpenXL(false);
    EXPECT_EQ(fake->Log, (QStringList{"CreateXLApplication", "Application.setVisible(Boolean(false))",
                                      "Application.setDisplayAlerts(Boolean(false))"}));
    EXPECT_EQ(objXL->CurrentAdapter()->LCID, 1024);
    fake->Log.clear();
    objXL->OpenWorkbook("/w/a.xlsx", "", "", true);
    EXPECT_EQ(objXL->FilePath(), "/w/a.xlsx");
    EXPECT_EQ(fake->Log.last(), "Application.ActiveWorkbook");
    // No sheet names are set in this test, so this relies on a default worksheet of the fake.
    ASSERT_TRUE(objXL->WSExists("sheet1"));
    objXL->SelectCell("C13");
    // Calls also returns the longer entry that begins with the name, here the Select on the range.
    // The one cell is passed as both corners.
    EXPECT_EQ(fake->Calls("Application.Range"),
              (QStringList{"Application.Range(Text(\"C13\"), Text(\"C13\"))",
                           "Application.Range(Text(\"C13\"), Text(\"C13\")).Select"}));
    objXL->SaveWorkbookAs("Output File", "/w/out.xlsx");
    EXPECT_EQ(objXL->FileLabel(), "Output File");
    EXPECT_EQ(objXL->FilePath(), "/w/out.xlsx");
    objXL->CloseWorkbook(false);
    EXPECT_EQ(fake->Calls("Workbook.Close"), QStringList{"Workbook.Close(Boolean(false), " + M + ", " + M + ")"});
    EXPECT_EQ(objXL->CurrentAdapter()->XLWB, nullptr);
    objXL->CloseXL();
    EXPECT_EQ(fake->Log.last(), "Application.Quit");
    EXPECT_EQ(objXL->CurrentAdapter()->XLApp, nullptr);
    // Nothing held: quitting again does nothing.
    fake->Log.clear();
    objXL->CloseXL();
    EXPECT_TRUE(fake->Log.isEmpty());
}

TEST_F(XLFacade, WSExistsComparesNamesFoldingOnlyAToZ)
{
    Create(6);
    objXL->OpenXL(false);
    objXL->OpenWorkbook("/w/a.xlsx", "", "", true);
    struct Case { QStringList sheets; const char* name; bool found; const char* current; };
    // The search stops at a match and leaves that worksheet current, as with "b" in A, B, C.
    // Without a match the last one looked at stays current, and with no worksheets there is none.
    const Case cases[] = {
        {{"Summary", "TASK LIST"}, "task list", true, "TASK LIST"},
        {{"\u00c2bc"}, "\u00e2bc", false, "\u00c2bc"},
        {{"Tasks", "Other"}, "Tasks ", false, "Other"},
        {{"A", "B", "C"}, "b", true, "B"},
        {{}, "Tasks", false, nullptr},
    };
    for (const Case& c : cases) {
        fake->SheetNames = c.sheets;
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(objXL->WSExists(name), c.found) << c.name;
        // The name is taken over even when nothing is found, so failure lines can name the
        // worksheet that was asked for.
        EXPECT_EQ(objXL->WSName(), name);
        XLWorksheetPtr ws = objXL->CurrentAdapter()->XLWS;
        if (c.current) {
            EXPECT_EQ(ws ? ws->Name() : QString(), QString::fromUtf8(c.current));
        } else {
            EXPECT_EQ(ws, nullptr);
        }
    }
}

TEST_F(XLFacade, InitWSPreparesTheWorksheetAndTakesTheLastUsedRowAndColumn)
{
    Create(6);
    StartWork();
    // The used range begins at its own first row and column, so the last ones are first + count -
    // 1: 5 + 16 - 1 = 20 and 3 + 4 - 1 = 6. Taking the count alone would give 16 and 4.
    fake->UsedFirstRow = 5;
    fake->UsedRowCount = 16;
    fake->UsedFirstCol = 3;
    fake->UsedColCount = 4;
    fake->Split = true;
    objXL->InitWS();
    // Rows 5 to 20 and columns C to F are used.
    EXPECT_EQ(objXL->UsedRows(), 20);
    EXPECT_EQ(objXL->UsedCols(), 6);
    EXPECT_EQ(fake->Calls("Worksheets.Item"), QStringList{"Worksheets.Item(Text(\"Tasks\"))"});
    EXPECT_EQ(fake->Calls("WS[Tasks].setAutoFilterMode"), QStringList{"WS[Tasks].setAutoFilterMode(Boolean(false))"});
    EXPECT_EQ(fake->Calls("Window.setSplit"), QStringList{"Window.setSplit(Boolean(false))"});
    // Frozen panes stay.
    fake->Log.clear();
    fake->FreezePanes = true;
    objXL->InitWS();
    EXPECT_TRUE(fake->Calls("Window.setSplit").isEmpty());
}

TEST_F(XLFacade, AFailedOperationLeavesItsDetailLinesAndItsMessage)
{
    struct Case {
        // Failures are named by the kind of object, "Worksheet.setAutoFilterMode", while the log
        // writes the worksheet's name, "WS[Tasks].setAutoFilterMode".
        const char* call;
        std::function<void()> op;
        // Each list ends with an empty text, so that a message put after these lines stands apart
        // from them.
        QStringList lines;
    };
    const Case cases[] = {
        {"CreateXLApplication", [] { objXL->OpenXL(false); }, {"Unable to open MS Excel 2010 (32 Bit).", ""}},
        {"Workbooks.Open", [] { objXL->OpenWorkbook("/w/b.xlsx", "pw", "", true); },
         {"Unable to open the Data Source File.", "", "Data Source File: /w/b.xlsx", ""}},
        {"Worksheets.Count", [] { objXL->WSExists("Tasks"); }, {"Unable to verify the Task Worksheet exists.", ""}},
        {"Worksheet.setAutoFilterMode", [] { objXL->InitWS(); },
         {"Unable to initialise the Task Worksheet in the Data Source File.", "", "Task Worksheet: Tasks", "",
          "Data Source File: /w/data.xlsx", ""}},
        {"Range.Select", [] { objXL->SelectCell("B3"); },
         {"Unable to select the following cell in the Task Worksheet in the Data Source File.", "", "Cell: B3", "",
          "Task Worksheet: Tasks", "", "Data Source File: /w/data.xlsx", ""}},
        {"Workbook.SaveAs", [] { objXL->SaveWorkbookAs("Output File", "/w/out.xlsx"); },
         {"Unable to save the Data Source File as the Output File.", "", "Data Source File: /w/data.xlsx", "",
          "Output File: /w/out.xlsx", ""}},
        {"Workbook.Close", [] { objXL->CloseWorkbook(false); },
         {"Unable to close the Data Source File.", "", "Data Source File: /w/data.xlsx", ""}},
        {"Workbook.Close", [] { objXL->CloseWorkbook(true); },
         {"Unable to save and close the Data Source File.", "", "Data Source File: /w/data.xlsx", ""}},
        {"Application.Quit", [] { objXL->CloseXL(); }, {"Unable to close MS Excel 2010 (32 Bit).", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        Create(6);
        // The work is started before the failure is set up; otherwise some cases would already
        // fail in here.
        StartWork();
        TUF_Progress progress;
        kltest::ScopedGlobal progressSwap(UF_Progress, &progress);
        fake->Fail(c.call, XL_E_FAILED, "The call went wrong.");
        // The cancel flag is cleared with a failure.
        fake->OnCall = [&](const QString& name) {
            // Setting the flag earlier would end the operation on entry with EAbort, and the
            // failure would not happen. Raised from within the failing call, it shows that the
            // failure clears it.
            if (name == c.call)
                progress.CancelRequested = true;
        };
        QString message = QStringLiteral("<none>");
        try {
            c.op();
        } catch (const EOleException& e) {
            message = e.Message;
        }
        EXPECT_EQ(message, "The call went wrong.");
        EXPECT_EQ(objXL->ErrorLines, c.lines);
        EXPECT_FALSE(progress.CancelRequested);
        fake->Failures.clear();
        // The handler refers to this round's progress, which ends with the round; left in place,
        // it would touch a dead object on the next matching call.
        fake->OnCall = nullptr;
    }
}

TEST_F(XLFacade, OperationsOnReleasedObjectsFailWithTheirLines)
{
    Create(6);
    objXL->setFileLabel("Data Source File");
    objXL->setFilePath("/w/a.xlsx");
    // No program started, no workbook open.
    EXPECT_THROW(objXL->OpenWorkbook("/w/a.xlsx", "", "", true), EOleException);
    // A program that was not started must raise EOleException with the usual lines, not crash on a
    // null reference. value(0) gives an empty text if there are no lines, so the comparison fails
    // instead of ending the run.
    EXPECT_EQ(objXL->ErrorLines.value(0), "Unable to open the Data Source File.");
    EXPECT_THROW(objXL->CloseWorkbook(false), EOleException);
    EXPECT_EQ(objXL->ErrorLines.value(0), "Unable to close the Data Source File.");
}

TEST_F(XLFacade, ACloseAfterSaveAsNamesTheNewFile)
{
    Create(6);
    StartWork();
    objXL->SaveWorkbookAs("Output File", "/w/out.xlsx");
    fake->Fail("Workbook.Close");
    EXPECT_THROW(objXL->CloseWorkbook(false), EOleException);
    // SaveWorkbookAs has moved the label and the path to the new file, so the lines do not mention
    // the data source.
    EXPECT_EQ(objXL->ErrorLines, (QStringList{"Unable to close the Output File.", "", "Output File: /w/out.xlsx", ""}));
}

// ---------------------------------------------------------------------------
// Cancel
// ---------------------------------------------------------------------------

TEST_F(XLFacade, ACancelFoundOnEntryCallsNothingAndKeepsErrorLines)
{
    Create(6);
    StartWork();
    TUF_Progress progress;
    kltest::ScopedGlobal progressSwap(UF_Progress, &progress);
    objXL->ErrorLines = QStringList{"earlier", ""};
    const std::vector<std::function<void()>> ops = EntryCheckedOps(QStringLiteral("/w/b.xlsx"));
    for (const auto& op : ops) {
        // Each operation clears the flag as it aborts, so it must be set again for the next one.
        progress.SetCancelRequested(true);
        EXPECT_THROW(op(), EAbort);
        EXPECT_FALSE(progress.CancelRequested);
    }
    EXPECT_TRUE(fake->Log.isEmpty()) << fake->Log.join("\n").toStdString();
    EXPECT_EQ(objXL->ErrorLines, (QStringList{"earlier", ""}));
    // The context is still taken before the check.
    EXPECT_EQ(objXL->FilePath(), "/w/b.xlsx");
    // Quitting ignores the flag.
    progress.SetCancelRequested(true);
    objXL->CloseXL();
    EXPECT_EQ(fake->Log, QStringList{"Application.Quit"});
}

TEST_F(XLFacade, ACancelBetweenTwoWorksheetsEmptiesErrorLinesAndTheMessage)
{
    Create(6);
    StartWork();
    TUF_Progress progress;
    kltest::ScopedGlobal progressSwap(UF_Progress, &progress);
    objXL->ErrorLines = QStringList{"earlier", ""};
    fake->SheetNames = {"One", "Two", "Three"};
    fake->OnCall = [&](const QString& name) {
        // The request arrives while the first worksheet is fetched, after the entry check has
        // passed. The search looks at the flag again before the second one, so only one item is
        // fetched.
        if (name == "Worksheets.Item")
            progress.SetCancelRequested(true);
    };
    QString message = "<none>";
    try {
        objXL->WSExists("Three");
    } catch (const EAbort& e) {
        message = e.Message;
    }
    EXPECT_EQ(message, "");
    // Once the work has begun a cancel leaves no lines, while one found on entry keeps the earlier
    // ones.
    EXPECT_TRUE(objXL->ErrorLines.isEmpty());
    EXPECT_FALSE(progress.CancelRequested);
    EXPECT_EQ(fake->Calls("Worksheets.Item").size(), 1);
}

// ---------------------------------------------------------------------------
// Quitting while the program is busy
// ---------------------------------------------------------------------------

TEST_F(XLFacade, ABusyQuitIsRetriedUntilItSucceeds)
{
    Create(6);
    objXL->OpenXL(false);
    // The last argument limits the failure to two calls: two busy answers, two XL003 dialogs with
    // Retry, and a third quit that succeeds.
    fake->Fail("Application.Quit", XL_E_BUSY, QString(), 2);
    kltest::ModalRecorder rec;
    QStringList lines;
    rec.answer = [&](QDialog*) {
        EXPECT_EQ(StdDlg()->MsgID(), "XL003");
        EXPECT_EQ(StdDlg()->Kind(), dkQuestion);
        lines = StdDlg()->MsgLines;
        return int(mrRetry);
    };
    EXPECT_NO_THROW(objXL->CloseXL());
    EXPECT_EQ(rec.dialogCount, 2);
    EXPECT_EQ(fake->Calls("Application.Quit").size(), 3);
    EXPECT_EQ(objXL->CurrentAdapter()->XLApp, nullptr);
    EXPECT_EQ(lines, (QStringList{"MS Excel 2010 (32 Bit) is busy, and not responding to Kelo TOV Vyn.", "",
                                  "Unable to close MS Excel 2010 (32 Bit).", "",
                                  "MS Excel 2010 (32 Bit) may not be activated.", "",
                                  "Please close the MS Excel Activation Dialogue if it is visible.", "",
                                  "Please close all open instances of MS Excel.", "",
                                  "Click Retry to close MS Excel 2010 (32 Bit)."}));
}

TEST_F(XLFacade, ABusyQuitGivenUpShowsXL004AndFails)
{
    Create(7);
    objXL->OpenXL(false);
    // Without a count the failure lasts until it is cleared, so a retry would only bring the
    // question back; the answer below gives up instead.
    fake->Fail("Application.Quit", XL_E_BUSY);
    kltest::ModalRecorder rec;
    QStringList ids;
    QStringList xl004;
    rec.answer = [&](QDialog*) {
        ids << StdDlg()->MsgID();
        if (ids.last() == "XL004")
            xl004 = StdDlg()->MsgLines;
        // Cancel on XL003 is what brings up XL004, which is then closed.
        return int(ids.last() == "XL003" ? mrCancel : mrClose);
    };
    QString message;
    try {
        objXL->CloseXL();
    } catch (const EOleException& e) {
        message = e.Message;
    }
    // No text was given with the failure, so the message is made from the code. The comparison in
    // capitals leaves the case of the hex digits open.
    EXPECT_EQ(message.toUpper(), "OLE ERROR 800AC472");
    EXPECT_EQ(ids, (QStringList{"XL003", "XL004"}));
    EXPECT_EQ(xl004, (QStringList{"Unable to close MS Excel 2013 (32 Bit).", "",
                                  "Please close all open instances of MS Excel,", "",
                                  "then use the Windows Task Manager to manually", "",
                                  "end all remaining MS Excel processes."}));
    EXPECT_EQ(objXL->ErrorLines,
              (QStringList{"MS Excel 2013 (32 Bit) is busy, and is not responding to Kelo TOV Vyn.", "",
                           "Unable to close MS Excel 2013 (32 Bit).", "",
                           "If MS Excel 2013 (32 Bit) is not activated, please activate MS Excel 2013 (32 Bit).", ""}));
    // The reference is kept; the next start lets it go.
    EXPECT_NE(objXL->CurrentAdapter()->XLApp, nullptr);
    // The façade still holds its program when the fixture ends. With the failure left in place a
    // quit at that point would be busy again, with no recorder to answer.
    fake->Failures.clear();
}

} // namespace
