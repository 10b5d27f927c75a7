// The validation object's lists and its single field checks with their
// message sets.
#include "model/klDV.h"

#include "app/F_StdDlg.h"
#include "app/klClock.h"
#include "app/OBJ_Utils.h"
#include "model/klDSF.h"
#include "model/klTD.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestSupport.h"
#include "tests/model/test_klDV_Support.h"

#include <QFile>
#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {
// ShortMsg is expected with this look-alike character where the value held "|", while Details and
// LongMsg keep the plain "|". The two forms are therefore compared against different strings.
const QString Bar = QString(QChar(0x01C0));
// The mark that stands for a line break, both in the list of illegal characters and inside
// FieldValue.
const QString LB = QString(QChar(0x21B5));
// Label handed to the checks. They build their sentences around it, as in "The Data Source File
// Drive is undefined."
const QString DSF = QStringLiteral("Data Source File");

// One check call: the value, whether it fails, and the message id it leaves.
struct Case {
    // UTF-8 text, decoded before the check is called.
    const char* value;
    // The checks return true for a bad value, so true here means that the value is refused.
    bool fails;
    // Compared only when fails is true; rows that pass leave it empty.
    const char* code;
};

// Runs one check over a table of values. The callable has to work on the same object as dv,
// because the message id is read from dv right after the call. EXPECT is used rather than ASSERT,
// so one wrong row does not hide the rows after it.
void ExpectCases(const char* what, const std::vector<Case>& cases, const std::function<bool(const QString&)>& check,
                 const TklDV& dv)
{
    // The message fields belong to dv and are overwritten as the loop goes on, so a test that
    // wants the full texts has to repeat a single call after the table.
    for (const Case& c : cases) {
        const QString v = QString::fromUtf8(c.value);
        EXPECT_EQ(check(v), c.fails) << what << " of \"" << c.value << "\"";
        if (c.fails) {
            EXPECT_EQ(dv.MsgCode, QString::fromUtf8(c.code)) << what << " of \"" << c.value << "\"";
        }
    }
}

// Gives a test its own validation object and installs it as the global objDV. The declaration
// order matters: dvSwap comes after dv and is therefore destroyed first, while the object it
// points to still exists.
class DVTest : public ::testing::Test {
protected:
    // The installed generation decides the row and column limits and the default extension. With
    // 14 an .xlsx path allows header rows to 1048575 and columns to XFD; with 11 the same path
    // stops at 65535 and IV.
    void SetUp() override { xl.Install("Excel.Application.14"); }
    kldvtest::XLGeneration xl;
    TklDV dv;
    kltest::ScopedGlobal<TklDV*> dvSwap{objDV, &dv};
};

// ---------------------------------------------------------------------------
// Lists
// ---------------------------------------------------------------------------

TEST_F(DVTest, CfgErrListKeepsEntriesInOrderAndChecksItsIndex)
{
    // Index 0 simply yields the empty value. Index 1 on the empty list yields the same value, but
    // is expected to raise a message box as well, hence the recorder in the next block.
    EXPECT_EQ(dv.getCfgErrTab(0), "");
    {
        // The recorder has its own block so that the second one further down starts counting from
        // zero.
        kltest::ModalRecorder rec;
        EXPECT_EQ(dv.getCfgErrTab(1), "");
        // Must be an ASSERT, because the next line reads the first element.
        ASSERT_EQ(rec.plainBoxes.size(), 1u);
        EXPECT_TRUE(rec.plainBoxes[0].text.contains("DV.getCfgErrTab Index is invalid."));
    }
    // The arguments are tab, field, details, value, tab id, field id and row id, in that order.
    // The three trailing numbers are easy to swap; the getters below would show it, since 99, 1504
    // and 7 are read back through different calls.
    dv.AddCfgErr("Tab A", "Fld A", "Det A", "Val A", 99, 1504, 0);
    dv.AddCfgErr("Tab B", "Fld B", "Det B", "Val B", 179, 1543, 7);
    ASSERT_EQ(dv.CfgErrCount(), 2);
    // Entries are counted from 1, so index 2 is the second one added.
    EXPECT_EQ(dv.getCfgErrTab(2), "Tab B");
    EXPECT_EQ(dv.getCfgErrFld(1), "Fld A");
    EXPECT_EQ(dv.getCfgErrDetails(2), "Det B");
    EXPECT_EQ(dv.getCfgErrFldVal(1), "Val A");
    EXPECT_EQ(dv.getCfgErrTabID(2), 179);
    EXPECT_EQ(dv.getCfgErrFldID(1), 1504);
    EXPECT_EQ(dv.getCfgErrRowID(2), 7);
    {
        kltest::ModalRecorder rec;
        // One past the end of a two-entry list: the numeric getter falls back to 0 and one box is
        // recorded.
        EXPECT_EQ(dv.getCfgErrRowID(3), 0);
        EXPECT_EQ(rec.plainBoxes.size(), 1u);
    }
    dv.ClearCfgErr();
    EXPECT_EQ(dv.CfgErrCount(), 0);
    // After clearing, index 0 is used because it can be read without a recorder, as at the start
    // of the test.
    EXPECT_EQ(dv.getCfgErrFldID(0), 0);
}

// AddDFVErr receives the number of a definition and the entry later returns that definition's
// description, or "Undefined" when it has none.
TEST_F(DVTest, DataFileErrorOfAnUndescribedDefinitionSaysUndefined)
{
    TklTDs tds;
    {
        // The swap lasts for this block only, and the descriptions are read after it. The entry
        // must therefore take the description when it is added; looking it up in objTDs on reading
        // would find another list.
        kltest::ScopedGlobal tdsSwap(objTDs, &tds);
        // The first definition is left without a description on purpose; the second one, named
        // through the index that Add returns, is the counterpart.
        tds.Add();
        tds.getItems(tds.Add())->setDescription("Plan");
        dv.AddDFVErr(1, "Fld", "Det 1");
        dv.AddDFVErr(2, "Fld", "Det 2");
    }
    ASSERT_EQ(dv.DFVErrCount(), 2);
    EXPECT_EQ(dv.getDFVErrTDDesc(1), "Undefined");
    EXPECT_EQ(dv.getDFVErrTDDesc(2), "Plan");
    EXPECT_EQ(dv.getDFVErrDetails(2), "Det 2");
    dv.ClearDFVErr();
    EXPECT_EQ(dv.DFVErrCount(), 0);
}

TEST_F(DVTest, IllegalCharactersAreListedOnceInOrderOfFirstOccurrence)
{
    // The value holds "?" twice, then "*" and "|". The repeated "?" adds nothing, which gives "?,
    // *, |".
    EXPECT_TRUE(dv.CheckPathChars("/x?y?*a|b"));
    EXPECT_EQ(dv.getIllegalChars(), "?, *, |");
    // A passing call also empties the list, so no characters of the previous value remain to be
    // reported with the next one.
    EXPECT_FALSE(dv.CheckPathChars("/home/user/plan.xlsx"));
    EXPECT_EQ(dv.getIllegalChars(), "");
    // A line break in any form is listed once, as one mark.
    EXPECT_TRUE(dv.CheckPathChars("/a\r\nb\nc"));
    EXPECT_EQ(dv.getIllegalChars(), LB);
}

// ---------------------------------------------------------------------------
// Coded checks
// ---------------------------------------------------------------------------

TEST_F(DVTest, DataFileExtensions)
{
    // Letter case is ignored. After ".~tovk" or ".~tovx" a single digit may follow, so ".~tovx1"
    // passes and ".~tovx10" fails, while ".~tov" takes no digit at all. A path without an
    // extension has an id of its own, UDV002, apart from UDV003 for a wrong one.
    ExpectCases("CheckDataFileExtn",
                {{"/d/a.TOVX", false, ""},
                 {"/d/a.tovk", false, ""},
                 {"/d/a.tov", false, ""},
                 {"/d/a.~tovk9", false, ""},
                 {"/d/a.~tovx1", false, ""},
                 {"/d/a.~tov", false, ""},
                 {"/d/a.~tov1", true, "UDV003"},
                 {"/d/a.~tovx10", true, "UDV003"},
                 {"/d/a.xlsx", true, "UDV003"},
                 {"/d/a", true, "UDV002"}},
                [this](const QString& p) { return dv.CheckDataFileExtn("Data File", p); }, dv);

    // Called again on its own, since the table has left the messages of its last row in dv. The
    // ASSERT keeps the text comparisons from running on a check that did not fail.
    ASSERT_TRUE(dv.CheckDataFileExtn("Data File", "/d/a.txt"));
    EXPECT_EQ(dv.LongMsg, "The following file is not a valid Kelo TOV Vyn Data File.\r\n\r\n/d/a.txt\r\n\r\n"
                          "This file cannot be opened by Kelo TOV Vyn.\r\n\r\n"
                          "Please select a valid Kelo TOV Vyn Data File.");
    // This check fills the long text and leaves the short one empty, so a caller that shows
    // ShortMsg would show nothing.
    EXPECT_EQ(dv.ShortMsg, "");
    ASSERT_TRUE(dv.CheckDataFileExtn("Data File", "/d/a"));
    // Only the beginning is compared: the sentence for a missing extension and the path after it.
    EXPECT_TRUE(dv.LongMsg.startsWith("The Data File Extension is undefined.\r\n\r\n/d/a\r\n\r\n"));
}

TEST_F(DVTest, FileExistenceChecks)
{
    // Both paths lie in a temporary folder, so the missing one does not depend on what the machine
    // happens to hold.
    kltest::TempDir dir;
    const QString there = dir.file("ds.xlsx");
    // Opening for writing creates the file. It stays empty, which is enough because only its
    // existence is asked for.
    QFile f(there);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString missing = dir.file("none.xlsx");

    EXPECT_FALSE(dv.CheckFileExists(DSF, there));
    // The missing file fills the whole message set: id, one-line details, the value as given and
    // the long text with the path in the middle.
    ASSERT_TRUE(dv.CheckFileExists(DSF, missing));
    EXPECT_EQ(dv.MsgCode, "UDV004");
    EXPECT_EQ(dv.Details, "The Data Source File cannot be found.");
    EXPECT_EQ(dv.FieldValue, missing);
    EXPECT_EQ(dv.LongMsg, "The following Data Source File cannot be found.\r\n\r\n" + missing
                              + "\r\n\r\nPlease enter a valid Data Source File.");

    // The data file variant answers the same question, but with another id, UDV001 in place of
    // UDV004, and a closing sentence that explains the loss instead of asking for a new entry.
    EXPECT_FALSE(dv.CheckDataFileExists("Data File", there));
    ASSERT_TRUE(dv.CheckDataFileExists("Data File", missing));
    EXPECT_EQ(dv.MsgCode, "UDV001");
    EXPECT_EQ(dv.LongMsg, "The following Data File was not found.\r\n\r\n" + missing
                              + "\r\n\r\nIt may have been deleted, moved, renamed, or is no longer accessible.");
}

TEST_F(DVTest, PathPartsOfPosixPaths)
{
    // The table fixes the order of the partial checks: empty value, illegal characters, location,
    // file name. "C:/plan.xlsx" shows why it matters: it does not start with a slash and also
    // holds a colon, and the answer is UDV006 for the colon, not UDV007 for the location.
    // "/home/user/.xlsx" and "/home/user/" both end in UDV011, since neither has a name before the
    // extension.
    ExpectCases("CheckDPFE",
                {{"/home/user/plan.xlsx", false, ""},
                 // Windows device names are ordinary names here.
                 {"/home/user/con.xlsx", false, ""},
                 {"", true, "UDV005"},
                 {"/a|b?/c.xlsx", true, "UDV006"},
                 {"/a/b:c.xlsx", true, "UDV006"},
                 {"/a\\b/c.xlsx", true, "UDV006"},
                 {"/a/b\nc.xlsx", true, "UDV006"},
                 // Blanks only are not empty, but have no location.
                 {"   ", true, "UDV007"},
                 {"plan.xlsx", true, "UDV007"},
                 {"C:/plan.xlsx", true, "UDV006"},
                 {"/home/user/.xlsx", true, "UDV011"},
                 {"/home/user/", true, "UDV011"}},
                [this](const QString& p) { return dv.CheckDPFE(DSF, p); }, dv);

    ASSERT_TRUE(dv.CheckDPFE(DSF, "/a|b?/c.xlsx"));
    // The bar is replaced in this text alone; the two comparisons after it expect the real "|" for
    // the same call.
    EXPECT_EQ(dv.ShortMsg, "The Data Source File contains the following illegal characters: " + Bar + ", ?");
    EXPECT_EQ(dv.Details, "The Data Source File contains the following illegal characters: |, ?");
    EXPECT_EQ(dv.LongMsg, "The Data Source File contains the following illegal characters: |, ?\r\n\r\n"
                          "Please enter a valid Data Source File.");
    EXPECT_EQ(dv.FieldValue, "/a|b?/c.xlsx");

    // The carriage return and line feed pair counts as one break. It is listed once, and the value
    // shown becomes one line with a single mark between "b" and "c".
    ASSERT_TRUE(dv.CheckDPFE(DSF, "/a/b\r\nc.xlsx"));
    EXPECT_EQ(dv.Details, "The Data Source File contains the following illegal characters: " + LB);
    EXPECT_EQ(dv.FieldValue, "/a/b" + LB + "c.xlsx");

    ASSERT_TRUE(dv.CheckDPFE(DSF, ""));
    EXPECT_EQ(dv.ShortMsg, "The Data Source File is undefined.");
    // An empty value is shown as the word "Undefined", so that a list entry is never blank for it.
    EXPECT_EQ(dv.FieldValue, "Undefined");

    ASSERT_TRUE(dv.CheckDPFE(DSF, "plan.xlsx"));
    // The missing location is worded as a missing drive, although the path that passes above
    // begins with a plain slash.
    EXPECT_EQ(dv.Details, "The Data Source File Drive is undefined.");

    // The file name's own set: a colon or backslash in the name alone.
    ASSERT_TRUE(dv.CheckFilename(DSF, "/a/b:c|d.xlsx"));
    // The name is cut out of the path first, leaving "b:c|d.xlsx", and reported with its own id
    // and the word "Filename". The slashes of the folder part do not count as illegal, and the
    // colon is listed before the bar because it comes first.
    EXPECT_EQ(dv.MsgCode, "UDV012");
    EXPECT_EQ(dv.ShortMsg, "The Data Source File Filename contains the following illegal characters: :, " + Bar);
}

TEST_F(DVTest, WorkbookExtensions)
{
    // An empty path and a path ending in a folder pass, for there is no file name whose extension
    // could be wrong; CheckDPFE is the check that refuses those two. A missing extension gives
    // UDV014 and a foreign one UDV015, and ".xlsm" counts as foreign.
    ExpectCases("CheckExcelExtn",
                {{"/a/b.xlsx", false, ""},
                 {"/a/b.XLSX", false, ""},
                 {"/a/b.xls", false, ""},
                 {"", false, ""},
                 {"/a/", false, ""},
                 {"/a/b", true, "UDV014"},
                 {"/a/b.csv", true, "UDV015"},
                 {"/a/b.xlsm", true, "UDV015"}},
                [this](const QString& p) { return dv.CheckExcelExtn(DSF, p); }, dv);

    ASSERT_TRUE(dv.CheckExcelExtn(DSF, "/a/b.csv"));
    // The value reported is the extension alone, without its dot and in capitals: "csv" becomes
    // "CSV".
    EXPECT_EQ(dv.FieldValue, "CSV");
    EXPECT_EQ(dv.ShortMsg, "The Data Source File Extension is invalid.");
    // The texts differ in what they say of the correction. ShortMsg names the fault only,
    // ShortFixedMsg adds the replacement on the same line, and LongMsg sets it off with a blank
    // line.
    EXPECT_EQ(dv.ShortFixedMsg, "The Data Source File Extension is invalid. Changed to: .xlsx");
    EXPECT_EQ(dv.LongMsg, "The Data Source File Extension is invalid.\r\n\r\nChanged to: .xlsx");
    ASSERT_TRUE(dv.CheckExcelExtn(DSF, "/a/b"));
    EXPECT_EQ(dv.Details, "The Data Source File Extension is undefined. Changed to: .xlsx");
    EXPECT_EQ(dv.FieldValue, "Undefined");

    // The replacement follows the default workbook extension.
    xl.Install("Excel.Application.11");
    // The same path as before now gets ".xls" as its replacement, so the extension is looked up
    // during the call and not kept from an earlier one.
    ASSERT_TRUE(dv.CheckExcelExtn(DSF, "/a/b"));
    EXPECT_EQ(dv.ShortFixedMsg, "The Data Source File Extension is undefined. Changed to: .xls");
    // Puts the fixture's generation back for the rest of this test.
    xl.Install("Excel.Application.14");

    // Unlike CheckExcelExtn, this check gives a missing and a wrong extension the same id and
    // offers no replacement. The long text shows the path and lists the extensions that are
    // accepted.
    ExpectCases("CheckExcelFile",
                {{"/a/b.xls", false, ""}, {"/a/b.Xlsx", false, ""}, {"/a/b", true, "UDV016"}, {"/a/b.ods", true, "UDV016"}},
                [this](const QString& p) { return dv.CheckExcelFile(DSF, p); }, dv);
    ASSERT_TRUE(dv.CheckExcelFile(DSF, "/a/b.ods"));
    EXPECT_EQ(dv.LongMsg, "The selected Data Source File is not a valid MS Excel file.\r\n\r\n/a/b.ods\r\n\r\n"
                          "Valid MS Excel Files have one of the following extensions: .xls, .xlsx");
    EXPECT_EQ(dv.ShortMsg, "");
}

TEST_F(DVTest, WorksheetNames)
{
    // Worksheet names have their own set of illegal characters. The bar passes here although paths
    // refuse it, and so do leading and trailing blanks; brackets, colon, slash and a line break do
    // not.
    ExpectCases("CheckWS",
                {{"Task_Table1", false, ""},
                 {" Plan | 2 ", false, ""},
                 {"", true, "UDV017"},
                 {"a[b]", true, "UDV018"},
                 {"a:b/c", true, "UDV018"},
                 {"a\nb", true, "UDV018"}},
                [this](const QString& n) { return dv.CheckWS("Task Worksheet", n); }, dv);
    // The second "?" is not listed again, and the value is shown unchanged because it has no line
    // break to replace.
    ASSERT_TRUE(dv.CheckWS("Task Worksheet", "a?b*c?"));
    EXPECT_EQ(dv.ShortMsg, "The Task Worksheet contains the following illegal characters: ?, *");
    EXPECT_EQ(dv.FieldValue, "a?b*c?");
}

TEST_F(DVTest, HeaderRowMustLieBelowTheLastRowOfTheWorkbookKind)
{
    struct RowCase {
        const char* path;
        int row;
        bool fails;
        const char* code;
        // Highest row accepted for the path, which is also the upper end of the range in the
        // messages. It is one less than the number of rows on the sheet, so that at least one row
        // is left under the header. Rows that pass leave it 0.
        int max;
    };
    // Each limit is tried from both sides: 1048575 passes and 1048576 fails for .xlsx, and 65535
    // passes and 65536 fails for .xls. The upper-case ".XLS" shows that the extension picks the
    // limit whatever its letter case.
    const RowCase cases[] = {
        {"/a/ds.xlsx", 1, false, "", 0},
        {"/a/ds.xlsx", 1048575, false, "", 0},
        {"/a/ds.xlsx", 0, true, "UDV019", 1048575},
        {"/a/ds.xlsx", -1, true, "UDV019", 1048575},
        {"/a/ds.xlsx", 1048576, true, "UDV019", 1048575},
        {"/a/ds.xls", 65535, false, "", 0},
        {"/a/ds.XLS", 65536, true, "UDV021", 65535},
        {"/a/ds.xls", 1, false, "", 0},
    };
    for (const RowCase& c : cases) {
        EXPECT_EQ(dv.CheckTHR(DSF, c.path, "Task Header Row", c.row), c.fails) << c.path << " " << c.row;
        // A passing row has no messages to compare.
        if (!c.fails)
            continue;
        EXPECT_EQ(dv.MsgCode, c.code) << c.path << " " << c.row;
        // For an .xls path this is "1..65535".
        const QString range = QStringLiteral("1..%1").arg(c.max);
        EXPECT_EQ(dv.ShortMsg, "The Task Header Row is invalid.\r\nValid Range: " + range);
        // The short text breaks the line before the range, while the fixed one stays on a single
        // line and adds the reset. Details repeats the fixed form, since it is the one listed as
        // the error.
        EXPECT_EQ(dv.ShortFixedMsg, "The Task Header Row is invalid. Valid Range: " + range + ". Reset to Default: 1");
        EXPECT_EQ(dv.Details, dv.ShortFixedMsg);
        EXPECT_EQ(dv.FieldValue, QString::number(c.row));
        EXPECT_EQ(dv.LongMsg, "The Task Header Row is invalid.\r\n\r\nValid Range: " + range
                                  + "\r\n\r\nPlease enter a valid Task Header Row.");
    }
}

TEST_F(DVTest, ColumnLettersOfTaskFields)
{
    const QString fld = "Start Date Task Field";
    // Columns are read as letters without regard to case, and nothing is trimmed: " A" fails
    // because of its blank. XFD is column 16384 and the last one, so XFE is the first to fail. An
    // empty value has the separate id UDV025.
    ExpectCases("CheckReqTaskFld",
                {{"A", false, ""},
                 {"xfd", false, ""},
                 {"XFE", true, "UDV026"},
                 {"ABCD", true, "UDV026"},
                 {"A1", true, "UDV026"},
                 {" A", true, "UDV026"},
                 {"", true, "UDV025"}},
                [&](const QString& l) { return dv.CheckReqTaskFld(DSF, "/a/ds.xlsx", fld, l); }, dv);
    // For an optional field an empty value is fine. A column out of range is still refused, but
    // under a different id from the required field.
    ExpectCases("CheckOptTaskFld",
                {{"", false, ""}, {"XFD", false, ""}, {"XFE", true, "UDV036"}},
                [&](const QString& l) { return dv.CheckOptTaskFld(DSF, "/a/ds.xlsx", fld, l); }, dv);
    // IV is column 256, the last one of an .xls sheet, and IW is the next.
    ExpectCases("CheckReqTaskFld of an .xls workbook",
                {{"IV", false, ""}, {"IW", true, "UDV028"}},
                [&](const QString& l) { return dv.CheckReqTaskFld(DSF, "/a/ds.xls", fld, l); }, dv);

    // The lower-case "iw" is compared like "IW", yet FieldValue keeps it as it was typed.
    ASSERT_TRUE(dv.CheckOptTaskFld(DSF, "/a/ds.xls", fld, "iw"));
    EXPECT_EQ(dv.MsgCode, "UDV038");
    EXPECT_EQ(dv.ShortMsg, "The Start Date Task Field is invalid.\r\nValid Range: A..IV");
    EXPECT_EQ(dv.Details, "The Start Date Task Field is invalid. Valid Range: A..IV");
    EXPECT_EQ(dv.FieldValue, "iw");
    ASSERT_TRUE(dv.CheckReqTaskFld(DSF, "/a/ds.xlsx", fld, ""));
    EXPECT_EQ(dv.Details, "The Start Date Task Field is undefined.");
    EXPECT_EQ(dv.FieldValue, "Undefined");
}

TEST_F(DVTest, LimitMessageIdsFollowExtensionAndInstalledGeneration)
{
    // One combination of installed version and path, with the limits and the three message ids
    // that follow from it.
    struct GenCase {
        const char* curVer;
        const char* path;
        const char* rowCode;
        int maxRow;
        const char* reqCode;
        const char* optCode;
        const char* last;
    };
    // The extension and the generation together choose the limits and ids. An .xlsx path has the
    // large limits with 14 and the small ones with 11, while .xls has the small ones even with 14.
    // The ids of one row keep a fixed distance: the required column is 7 above the header row id
    // and the optional one 17 above, for example UDV019, UDV026 and UDV036.
    const GenCase cases[] = {
        {"Excel.Application.14", "/a/ds.xlsx", "UDV019", 1048575, "UDV026", "UDV036", "XFD"},
        {"Excel.Application.11", "/a/ds.xlsx", "UDV020", 65535, "UDV027", "UDV037", "IV"},
        {"Excel.Application.14", "/a/ds.xls", "UDV021", 65535, "UDV028", "UDV038", "IV"},
        {"", "/a/ds.csv", "UDV022", 1048575, "UDV029", "UDV039", "XFD"},
        {"Excel.Application.15", "/a/ds", "UDV023", 1048575, "UDV030", "UDV040", "XFD"},
        // Only a..z are folded: a long s is no "s", so these are other
        // extensions, with the limits the façade gives them.
        {"Excel.Application.14", "/a/ds.xl\u017F", "UDV023", 1048575, "UDV030", "UDV040", "XFD"},
        {"Excel.Application.14", "/a/ds.XL\u017FX", "UDV023", 1048575, "UDV030", "UDV040", "XFD"},
        {"Excel.Application.11", "/a/ds.ods", "UDV024", 65535, "UDV031", "UDV041", "IV"},
    };
    const QString fld = "Task ID Task Field";
    for (const GenCase& c : cases) {
        // Replaces the generation installed by SetUp, and has to come before the checks of this
        // row.
        xl.Install(c.curVer);
        // Added to the assertions because several rows share the same limits, so the numbers alone
        // would not tell which row failed.
        const QString where = QString("%1 %2").arg(c.curVer, c.path);
        // The first row past the limit fails here, and the limit itself has to pass three lines
        // further down.
        ASSERT_TRUE(dv.CheckTHR(DSF, c.path, "Task Header Row", c.maxRow + 1)) << where.toStdString();
        EXPECT_EQ(dv.MsgCode, c.rowCode) << where.toStdString();
        EXPECT_TRUE(dv.ShortMsg.endsWith(QStringLiteral("Valid Range: 1..%1").arg(c.maxRow))) << where.toStdString();
        EXPECT_FALSE(dv.CheckTHR(DSF, c.path, "Task Header Row", c.maxRow)) << where.toStdString();
        // Picks the first column past the limit. A row limit above 65535 goes with XFD, so XFE is
        // tried; otherwise the last column is IV and IW is tried.
        const QString beyond = c.maxRow > 65535 ? "XFE" : "IW";
        ASSERT_TRUE(dv.CheckReqTaskFld(DSF, c.path, fld, beyond)) << where.toStdString();
        EXPECT_EQ(dv.MsgCode, c.reqCode) << where.toStdString();
        EXPECT_EQ(dv.Details, QStringLiteral("The Task ID Task Field is invalid. Valid Range: A..%1").arg(c.last));
        ASSERT_TRUE(dv.CheckOptTaskFld(DSF, c.path, fld, beyond)) << where.toStdString();
        EXPECT_EQ(dv.MsgCode, c.optCode) << where.toStdString();
        EXPECT_FALSE(dv.CheckReqTaskFld(DSF, c.path, fld, c.last)) << where.toStdString();
    }
    // The façade keeps the path the check gave it.
    EXPECT_EQ(objXL->FilePath(), "/a/ds.ods");
}

TEST_F(DVTest, DefaultsAnnouncedForUndefinedValuesAndFolders)
{
    // The arguments are the label, the value and the default. A value that is present passes even
    // though it differs from the default.
    EXPECT_FALSE(dv.CheckValueDefined("Template File", "/t.xlsx", "/d/t.xlsx"));
    ASSERT_TRUE(dv.CheckValueDefined("Template File", "", "/d/t.xlsx"));
    EXPECT_EQ(dv.MsgCode, "UDV032");
    EXPECT_EQ(dv.ShortFixedMsg, "The Template File is undefined. Changed to the default Template File.");
    // The default path appears in the long text only; the one-line form merely says that the
    // default is used.
    EXPECT_EQ(dv.LongMsg, "The Template File is undefined.\r\n\r\nChanged to the default Template File.\r\n\r\n/d/t.xlsx");

    // Only a bare file name fails. The root counts as a folder, so "/o.xlsx" passes, and so does
    // an empty path.
    ExpectCases("CheckFolderDefined",
                {{"/x/o.xlsx", false, ""}, {"/o.xlsx", false, ""}, {"/x/", false, ""}, {"", false, ""},
                 {"o.xlsx", true, "UDV033"}},
                [this](const QString& p) { return dv.CheckFolderDefined("Output File", p, "/home/u/"); }, dv);
    ASSERT_TRUE(dv.CheckFolderDefined("Output File", "o.xlsx", "/home/u/"));
    EXPECT_EQ(dv.ShortFixedMsg, "The Output File Folder is undefined. Changed to the default Output File Folder.");
}

TEST_F(DVTest, ExtensionsOfTwoFilesMustMatch)
{
    // The extensions are compared without regard to letter case.
    EXPECT_FALSE(dv.CheckExtnMatch("Output File", "/o.xlsx", "Template File", "/t.XLSX"));
    EXPECT_FALSE(dv.CheckExtnMatch("Output File", "", "Template File", "/t.xls"));
    // The template's own check reports a bad template extension.
    EXPECT_FALSE(dv.CheckExtnMatch("Output File", "/o.xlsx", "Template File", "/t"));
    // Three passing calls on a fresh object leave the id empty, so a caller finds no message to
    // show.
    EXPECT_EQ(dv.MsgCode, "");
    ASSERT_TRUE(dv.CheckExtnMatch("Output File", "/o.xlsx", "Template File", "/t.xls"));
    EXPECT_EQ(dv.MsgCode, "UDV034");
    // The replacement is the template's extension: the output file is the one that changes. The
    // two short texts name the files in opposite order, so they cannot be built from one another.
    EXPECT_EQ(dv.ShortFixedMsg, "The Template File Extension does not match the Output File Extension. Changed to: .xls");
    EXPECT_EQ(dv.ShortMsg, "The Output File Extension does not match the Template File Extension.");
}

TEST_F(DVTest, SameAsIgnoresCase)
{
    ExpectCases("CheckSameAs",
                {{"Task Summary", true, "UDV035"}, {"TASK summary", true, "UDV035"}, {"Task Summary 2", false, ""}},
                [this](const QString& v) { return dv.CheckSameAs("Target Summary Worksheet", v, "Task Summary Worksheet", "Task Summary"); },
                dv);
    // Two empty values count as the same. A caller that allows both to be undefined has to test
    // for that before it asks.
    EXPECT_TRUE(dv.CheckSameAs("A", "", "B", ""));
    // Paths are compared without regard to case too, even on a file system where these would be
    // two files.
    ASSERT_TRUE(dv.CheckSameAs("Template File", "/A.xlsx", "Data Source File", "/a.xlsx"));
    EXPECT_EQ(dv.Details, "The Template File is the same as the Data Source File.");
    EXPECT_EQ(dv.LongMsg, "The Template File is the same as the Data Source File.\r\n\r\n"
                          "Please select a different Template File.");
    EXPECT_EQ(dv.FieldValue, "/A.xlsx");
}

TEST_F(DVTest, CompanionsShowTheLongMessageOnlyOnFailure)
{
    // Counts the dialogs without needing anyone to close them. The companions return what the
    // plain checks return, so the count is what shows whether a message appeared.
    kltest::ModalRecorder rec;
    EXPECT_FALSE(dv.CheckExcelExtnDlg(DSF, "/a/b.xlsx"));
    EXPECT_FALSE(dv.CheckWSDlg("Task Worksheet", "Tasks"));
    EXPECT_EQ(rec.dialogCount, 0);

    EXPECT_TRUE(dv.CheckExcelExtnDlg(DSF, "/a/b"));
    EXPECT_EQ(rec.dialogCount, 1);
    EXPECT_EQ(StdDlg()->MsgID(), "UDV014");
    EXPECT_EQ(StdDlg()->Kind(), dkWarning);
    // The dialog receives the long text as one entry, with its line breaks inside.
    EXPECT_EQ(StdDlg()->MsgLines, QStringList{dv.LongMsg});

    // This call and the eight after it fail for one reason each and add one dialog each. With the
    // one already counted that makes ten.
    EXPECT_TRUE(dv.CheckTHRDlg(DSF, "/a/b.xls", "Task Header Row", 0));
    EXPECT_TRUE(dv.CheckReqTaskFldDlg(DSF, "/a/b.xls", "Task ID Task Field", ""));
    EXPECT_TRUE(dv.CheckSameAsDlg("A", "x", "B", "X"));
    EXPECT_TRUE(dv.CheckDPFEDlg(DSF, ""));
    EXPECT_TRUE(dv.CheckExcelFileDlg(DSF, "/a/b.txt"));
    EXPECT_TRUE(dv.CheckDataFileExtnDlg("Data File", "/a/b.txt"));
    EXPECT_TRUE(dv.CheckFileExistsDlg(DSF, "/nonexistent/b.xlsx"));
    EXPECT_TRUE(dv.CheckWSDlg("Task Worksheet", ""));
    EXPECT_TRUE(dv.CheckDataFileExistsDlg("Data File", "/nonexistent/b.tovx"));
    EXPECT_EQ(rec.dialogCount, 10);
    EXPECT_EQ(StdDlg()->MsgID(), "UDV001");
    // The main window asks for the drive check as well; a POSIX path has none.
    EXPECT_TRUE(dv.CheckDataFileExistsDlg("Data File", "/nonexistent/b.tovx", true));
    // The extra flag changes neither the result for a missing file nor the number of dialogs: one
    // call adds one.
    EXPECT_EQ(rec.dialogCount, 11);
    // The running test program serves as a file that certainly exists.
    const QString existing = QCoreApplication::applicationFilePath();
    EXPECT_FALSE(dv.CheckDataFileExistsDlg("Data File", existing, true));
    EXPECT_FALSE(dv.CheckDataFileExistsDlg("Data File", existing, false));
    EXPECT_EQ(rec.dialogCount, 11);
}

// ---------------------------------------------------------------------------
// Definition, option, filter and path checks
// ---------------------------------------------------------------------------

TEST_F(DVTest, LengthLimit)
{
    // Exactly at the limit: 31 characters pass, and one more gives the 32 named in the message.
    const QString name31(31, QLatin1Char('w'));
    EXPECT_FALSE(dv.CheckMaxLength("Task Worksheet", name31, 31));
    ASSERT_TRUE(dv.CheckMaxLength("Task Worksheet", name31 + "x", 31));
    EXPECT_EQ(dv.ShortFixedMsg,
              "The Task Worksheet is too long: 32 Characters. Truncated to maximum length: 31 Characters.");
    EXPECT_EQ(dv.Details, dv.ShortFixedMsg);
    // This check has no message id, and the field is left empty.
    EXPECT_EQ(dv.MsgCode, "");
}

TEST_F(DVTest, OptionChecks)
{
    // One selected option out of the three is enough.
    EXPECT_FALSE(dv.CheckDataOptions(false, true, false));
    ASSERT_TRUE(dv.CheckDataOptions(false, false, false));
    EXPECT_EQ(dv.Details, "At least one Data Option (Baseline, Actual, Target) must be selected.");
    EXPECT_EQ(dv.FieldValue, "N/A");

    EXPECT_FALSE(dv.CheckQtyOptions(false, false, true));
    ASSERT_TRUE(dv.CheckQtyOptions(false, false, false));
    EXPECT_EQ(dv.ShortMsg, "At least one Quantity (Man Hours, Cost) must be selected.");
    // With the first flag set, the short text adds a hint on how to enable the quantities. Details
    // stays a single sentence, as it ends up in a list.
    ASSERT_TRUE(dv.CheckQtyOptions(true, false, false));
    EXPECT_EQ(dv.ShortMsg, "At least one Quantity (Man Hours, Cost) must be selected.\r\n"
                           "To enable the Quantity Options, please select at least\r\n"
                           "one Data Option (Baseline, Actual, Target) above.");
    EXPECT_EQ(dv.Details, "At least one Quantity (Man Hours, Cost) must be selected.");

    EXPECT_FALSE(dv.CheckQty(1, "Task Man Hours Quantity", 1));
    ASSERT_TRUE(dv.CheckQty(1, "Task Man Hours Quantity", 2));
    EXPECT_EQ(dv.ShortFixedMsg, "The Task Man Hours Quantity is invalid. It has been reset to: Task Total");

    // Both ends are tried. The last day is valid up to its end: 2958465.5 still passes and 2958466
    // is the first value refused.
    EXPECT_FALSE(dv.CheckCutOffDate(-657434));
    EXPECT_FALSE(dv.CheckCutOffDate(2958465.5));
    EXPECT_TRUE(dv.CheckCutOffDate(-657435));
    EXPECT_TRUE(dv.CheckCutOffDate(2958466));
    {
        // The reset date takes its month name where every "dd-MMM-yyyy" date does.
        kltest::ScopedGlobal keep(SystemFormatSettings());
        // The array starts at 0, so entry 2 is March, the month of the fixed date below.
        SystemFormatSettings().ShortMonthNames[2] = QStringLiteral("M\u00e4r");
        // Holds the current date still, so that the date in the reset message can be compared as
        // text.
        TklFixedDate Today(QDate(2026, 3, 5));
        ASSERT_TRUE(dv.CheckCutOffDate(2958466));
        EXPECT_TRUE(dv.ShortFixedMsg.endsWith(QStringLiteral("05-M\u00e4r-2026"))) << dv.ShortFixedMsg.toStdString();
        // December keeps its usual name, since one entry was changed, and the year 987 is padded
        // to four digits.
        EXPECT_EQ(DayMonthYearText(QDate(987, 12, 1)), "01-Dec-0987");
    }

    // Both ends of 0..24 belong to the range; 24.5 and -0.5 lie outside it.
    EXPECT_FALSE(dv.CheckMHPPPD(24));
    EXPECT_FALSE(dv.CheckMHPPPD(0));
    ASSERT_TRUE(dv.CheckMHPPPD(24.5));
    EXPECT_EQ(dv.FieldValue, "24.5");
    EXPECT_EQ(dv.ShortFixedMsg, "The Man Hours per Person per Day is invalid. Valid Range: 0..24. Reset to Default: 8");
    EXPECT_EQ(dv.ShortMsg, "The Man Hours per Person per Day is invalid.\r\nValid Range: 0..24");
    EXPECT_TRUE(dv.CheckMHPPPD(-0.5));
    // This check takes the text of the field instead of a number, and treats blanks alone as
    // undefined.
    ASSERT_TRUE(dv.CheckMHPPPDDefined("  "));
    EXPECT_EQ(dv.ShortMsg, "The Man Hours per Person per Day is undefined.\r\nValid Range: 0..24");
}

TEST_F(DVTest, FilterValueAgainstOperator)
{
    struct ValCase {
        int op;
        const char* value;
        bool fails;
    };
    // Equality and inequality accept an empty value, whereas Contains and Is Less Than need
    // something to compare with. The two blank operators want the opposite: no value may be given,
    // and even a single space is one.
    const ValCase cases[] = {
        {FilterOp::Equals, "", false},
        {FilterOp::DoesNotEqual, "", false},
        {FilterOp::Contains, "", true},
        {FilterOp::IsLessThan, "", true},
        {FilterOp::IsBlank, "", false},
        {FilterOp::IsBlank, " ", true},
        {FilterOp::IsNotBlank, "x", true},
        {FilterOp::StartsWith, "x", false},
        // A line break would break the data file line of the value.
        {FilterOp::Equals, "a\nb", true},
    };
    for (const ValCase& c : cases)
        EXPECT_EQ(dv.CheckDSFValue(c.op, "ID [1] Task Field Value", c.value), c.fails) << c.op << " " << c.value;

    ASSERT_TRUE(dv.CheckDSFValue(FilterOp::Contains, "ID [1] Task Field Value", ""));
    EXPECT_EQ(dv.ShortMsg, "The ID [1] Task Field Value cannot be undefined for the selected Filter Operator: Contains");
    EXPECT_EQ(dv.FieldValue, "Undefined");
    ASSERT_TRUE(dv.CheckDSFValue(FilterOp::IsBlank, "ID [1] Task Field Value", " "));
    EXPECT_EQ(dv.Details, "The ID [1] Task Field Value must be undefined for the selected Filter Operator: Is Blank");
    // The space is shown as it is and not replaced by "Undefined", as it is the very thing being
    // refused.
    EXPECT_EQ(dv.FieldValue, " ");
    ASSERT_TRUE(dv.CheckDSFValue(FilterOp::Equals, "ID [1] Task Field Value", "a\r\nb"));
    EXPECT_EQ(dv.Details, "The ID [1] Task Field Value contains the following illegal characters: " + LB);
    EXPECT_EQ(dv.FieldValue, "a" + LB + "b");

    // 13 is the highest operator number accepted. At 14 the check fails and names Equals as the
    // replacement.
    EXPECT_FALSE(dv.CheckDSFOperator(1, "ID [1] Filter Operator", 13));
    ASSERT_TRUE(dv.CheckDSFOperator(1, "ID [1] Filter Operator", 14));
    EXPECT_EQ(dv.ShortFixedMsg, "The ID [1] Filter Operator is invalid. It has been reset to: Equals");
    // Only an enabled filter without rows is a fault; a disabled one may be empty.
    ASSERT_TRUE(dv.CheckDSFDefined(true, 0));
    EXPECT_EQ(dv.Details, "The Data Source Filter is enabled, but undefined.");
    EXPECT_FALSE(dv.CheckDSFDefined(false, 0));
    EXPECT_FALSE(dv.CheckDSFDefined(true, 1));
}

TEST_F(DVTest, FilterGridRowMustBeWhole)
{
    // A row left wholly empty is no fault, so unused grid rows pass. As soon as one cell is
    // filled, the parts are asked for in turn.
    EXPECT_FALSE(dv.CheckDSFRowDefined("", "ID [1] Filter Row", "", "", "", ""));
    EXPECT_FALSE(dv.CheckDSFRowDefined("And", "ID [1] Filter Row", "C", "", "Equals", ""));
    // A value alone is not enough to make a row: the message calls the whole row undefined, not
    // one of its cells.
    ASSERT_TRUE(dv.CheckDSFRowDefined("", "ID [1] Filter Row", "", "", "", "x"));
    EXPECT_EQ(dv.ShortMsg, "The ID [1] Filter Row is undefined.\r\nThis row is invalid, and will not be processed.");
    // Column and operator are present, so the message can name the missing And/Or. The empty value
    // does not matter here, as Equals allows it.
    ASSERT_TRUE(dv.CheckDSFRowDefined("", "ID [1] Filter Row", "C", "", "Equals", ""));
    EXPECT_EQ(dv.ShortMsg, "The ID [1] Filter Row And/Or is undefined.\r\nThis row is invalid, and will not be processed.");
    ASSERT_TRUE(dv.CheckDSFRowDefined("Or", "ID [1] Filter Row", "C", "", "", ""));
    EXPECT_TRUE(dv.ShortMsg.startsWith("The ID [1] Filter Row Filter Operator is undefined."));
}

TEST_F(DVTest, FilterRowPairs)
{
    const QString L2 = "ID [2] Filter Row", L1 = "ID [1] Filter Row";
    // Two filter rows on the same column, the later one first, in the order in which the checks
    // take them.
    struct PairCase {
        const char* later;
        const char* laterValue;
        const char* earlier;
        const char* earlierValue;
        bool fails;
    };
    // The question is whether one field can satisfy both rows. "At least 5" and "at most 5" still
    // allow 5 and pass, while "greater than 5" and "at most 5" allow nothing. The less-than pair
    // appears in both orders, since either row may come first.
    const PairCase ops[] = {
        {"Is Less Than", "5", "Equals", "5", true},
        {"Equals", "5", "Is Less Than", "5", true},
        {"Does Not Equal", "5", "Equals", "5", true},
        {"Is Greater Than Or Equal To", "5", "Is Less Than Or Equal To", "5", false},
        {"Is Greater Than", "5", "Is Less Than Or Equal To", "5", true},
        {"Does Not Contain", "x", "Contains", "x", true},
        {"Is Not Blank", "", "Is Blank", "", true},
        {"Is Not Blank", "x", "Is Blank", "x", false},
        {"Equals", "5", "Equals", "5", false},
    };
    for (const PairCase& c : ops)
        EXPECT_EQ(dv.CheckDSFOperatorsExclusive(L2, "C", c.later, c.laterValue, L1, "C", c.earlier, c.earlierValue),
                  c.fails)
            << c.later << " / " << c.earlier;
    ASSERT_TRUE(dv.CheckDSFOperatorsExclusive(L2, "C", "Is Less Than", "5", L1, "C", "Equals", "5"));
    EXPECT_EQ(dv.Details, "The ID [2] Filter Row is mutually exclusive with the ID [1] Filter Row.");
    // The value shown spells out both rows, so that the user can see the conflict without opening
    // the grid.
    EXPECT_EQ(dv.FieldValue, "ID [2] Filter Row: C Is Less Than 5, ID [1] Filter Row: C Equals 5");

    // Two beginnings go together when one continues the other: "abc" and "ab" pass in either
    // order, "ac" and "ab" do not. Ends With does the same from the back. Case counts in this
    // check, so "Abc" and "ab" exclude each other. Contains passes because one text can hold both
    // "a" and "b".
    const PairCase vals[] = {
        {"Starts With", "abc", "Starts With", "ab", false},
        {"Starts With", "ab", "Starts With", "abc", false},
        {"Starts With", "ac", "Starts With", "ab", true},
        {"Starts With", "Abc", "Starts With", "ab", true},
        {"Ends With", "xbc", "Ends With", "bc", false},
        {"Ends With", "bd", "Ends With", "bc", true},
        {"Equals", "a", "Equals", "b", true},
        {"Contains", "a", "Contains", "b", false},
    };
    for (const PairCase& c : vals)
        EXPECT_EQ(dv.CheckDSFValuesExclusive(L2, "C", c.later, c.laterValue, L1, "C", c.earlier, c.earlierValue),
                  c.fails)
            << c.later << " " << c.laterValue << " / " << c.earlierValue;

    // Column, operator and value are all compared without regard to case, unlike the beginnings
    // and endings above.
    EXPECT_TRUE(dv.CheckDSFRowsSame(L2, "c", "EQUALS", "Abc", L1, "C", "Equals", "aBC"));
    EXPECT_EQ(dv.Details, "The ID [2] Filter Row is the same as the ID [1] Filter Row.");
    EXPECT_EQ(dv.FieldValue, "c EQUALS Abc");
    EXPECT_FALSE(dv.CheckDSFRowsSame(L2, "C", "Equals", "Abc", L1, "D", "Equals", "Abc"));
}

TEST_F(DVTest, FolderOfThePreferences)
{
    const QString lbl = "Default Output File";
    // An empty folder fails without a message id, so this id cannot be used to tell whether the
    // check failed.
    ASSERT_TRUE(dv.CheckDrivePath(lbl, ""));
    EXPECT_EQ(dv.ShortMsg, "The Default Output File is undefined.");
    EXPECT_EQ(dv.MsgCode, "");
    // A relative folder fails as the drive check does, with its whole message set.
    ASSERT_TRUE(dv.CheckDrivePath(lbl, "docs/out"));
    EXPECT_EQ(dv.MsgCode, "UDV007");
    EXPECT_EQ(dv.ShortMsg, "The Default Output File Drive is undefined.");
    ASSERT_TRUE(dv.CheckDrivePath(lbl, "/home/u/a|b?"));
    EXPECT_EQ(dv.ShortMsg, "The Default Output File contains the following illegal characters: " + Bar + ", ?");
    // The list keeps the plain bar; the look-alike is put into the short text only.
    EXPECT_EQ(dv.getIllegalChars(), "|, ?");
    EXPECT_FALSE(dv.CheckDrivePath(lbl, "/home/u/Documents"));
    // The root alone is a complete folder.
    EXPECT_FALSE(dv.CheckDrivePath(lbl, "/"));
}

TEST_F(DVTest, DescriptionsAndLineBreaks)
{
    ASSERT_TRUE(dv.CheckTDDesc(""));
    EXPECT_EQ(dv.ShortMsg, "The TOV Definition Description is undefined.");
    EXPECT_FALSE(dv.CheckTDDesc("Plan"));
    // A line break is the one character refused here, and it is reported through the same mark as
    // in paths.
    ASSERT_TRUE(dv.CheckTDDesc("Plan\nB"));
    EXPECT_EQ(dv.ShortMsg, "The TOV Definition Description contains the following illegal characters: " + LB);

    // Descriptions differing only in case count as equal. The fixed text names both entries and
    // says that the later one was renamed, while the short text is a plain sentence without the
    // labels.
    ASSERT_TRUE(dv.CheckTDDescUnique(2, "[2] TOV Definition Description", "plan", "[1] TOV Definition Description", "PLAN"));
    EXPECT_EQ(dv.ShortFixedMsg, "The [2] TOV Definition Description is the same as the [1] TOV Definition Description. Renamed.");
    EXPECT_EQ(dv.ShortMsg, "An TOV Definition with this description already exists.");

    EXPECT_FALSE(dv.CheckLineBreaks("Project Title", "One line"));
    // A lone carriage return counts as a line break as well.
    ASSERT_TRUE(dv.CheckLineBreaks("Project Title", "Two\rlines"));
    EXPECT_EQ(dv.Details, "The Project Title contains the following illegal characters: " + LB);
    EXPECT_EQ(dv.ShortMsg, dv.Details);
}

TEST_F(DVTest, ProgramFilesRelocationHasNothingToDoOnThisPlatform)
{
    // The check reports nothing and hands the path back unchanged, an empty one included, so a
    // caller can read getRelocatedPath after the call without looking at the result first.
    EXPECT_FALSE(dv.CheckProgramFilesPath(DSF, "/opt/app/ds.xlsx"));
    EXPECT_EQ(dv.getRelocatedPath(), "/opt/app/ds.xlsx");
    EXPECT_FALSE(dv.CheckProgramFilesPath(DSF, ""));
    EXPECT_EQ(dv.getRelocatedPath(), "");
}

} // namespace
