// The validation runs of the active TOV Definition: the configuration error
// list, the automatic corrections and the configuration errors window's list.
#include "model/klDV.h"

#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/klClock.h"
#include "model/klDF.h"
#include "model/klDSF.h"
#include "model/klDSM.h"
#include "model/klSCF.h"
#include "model/klSCO.h"
#include "model/klTD.h"
#include "tests/model/test_klDV_Support.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// One expected configuration error: field id, tab id and grid row.
struct Err {
    // The field id comes first here, whereas AddCfgErr takes the tab id before it.
    int fld;
    int tab;
    int row;
};

// Builds one definition that passes validation, so that a test adds just the faults it is about.
// The three swaps are declared after tds, dv and df and are destroyed before them, while those
// objects still exist.
class DVRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        xl.Install("Excel.Application.14");
        // Stands in for the errors window: it keeps the last list and index and counts the calls.
        dv.OnCfgErrListFilled = [this](const QStringList& items, int index) {
            listItems = items;
            listIndex = index;
            ++listFills;
        };
        // The data source and the template must exist, or the run would report them. The output
        // file is not created, because it need not be there.
        Touch("ds.xlsx");
        Touch("tp.xlsx");
        tds.setActiveTD(tds.Add());
        TklTD& d = td();
        d.setDescription("Plan");
        d.SCF()->setDSF_DrivePathFilenameExtn(dir.file("ds.xlsx"));
        d.SCF()->setDSF_TaskWS("Tasks");
        d.SCF()->setTF_DrivePathFilenameExtn(dir.file("tp.xlsx"));
        d.SCF()->setOF_DrivePathFilenameExtn(dir.file("out.xlsx"));
        // Baseline data and man hours are the smallest selection without an option error. They
        // also decide which rows of the map need a column.
        d.SCO()->setGenerateBL(true);
        d.SCO()->setGraphMH(true);
        // The map rows are numbered from 1, so entry 0 is a filler. Rows 1 to 4 get A to D, rows 5
        // to 8 stay empty and row 9 gets E.
        const char* letters[] = {"", "A", "B", "C", "D", "", "", "", "", "E"};
        for (int i = 1; i <= 9; ++i)
            d.DSM()->getItems(i)->setTaskFld(letters[i]);
        // Comes last, so that the test of the clean definition can expect the flag to be still
        // unset after its run.
        df.setModified(false);
    }
    TklTD& td() { return *tds.getItems(1); }
    void Touch(const QString& name)
    {
        QFile f(dir.file(name));
        // An ASSERT in a helper leaves only the helper; the calling test goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The field, tab and row ids of every configuration error, in order.
    std::vector<std::tuple<int, int, int>> Errors() const
    {
        std::vector<std::tuple<int, int, int>> r;
        for (int i = 1; i <= dv.CfgErrCount(); ++i)
            r.emplace_back(dv.getCfgErrFldID(i), dv.getCfgErrTabID(i), dv.getCfgErrRowID(i));
        return r;
    }
    // Puts the ids into the same order as Errors, so that the two lists can be compared whole,
    // including their length and sequence.
    static std::vector<std::tuple<int, int, int>> Expected(std::initializer_list<Err> errs)
    {
        std::vector<std::tuple<int, int, int>> r;
        for (const Err& e : errs)
            r.emplace_back(e.fld, e.tab, e.row);
        return r;
    }

    kldvtest::XLGeneration xl;
    // Fixes the day that a refused cut-off date is reset to; 14 March 2026 is day 46095.
    TklFixedDate today{QDate(2026, 3, 14)};
    kltest::TempDir dir;
    TklTDs tds;
    TklDV dv;
    TklDF df;
    kltest::ScopedGlobal<TklTDs*> tdsSwap{objTDs, &tds};
    kltest::ScopedGlobal<TklDV*> dvSwap{objDV, &dv};
    kltest::ScopedGlobal<TklDF*> dfSwap{objDF, &df};
    // These starting values are ones that a run does not leave behind. An empty list and -1
    // therefore prove that the callback was called.
    QStringList listItems{"stale"};
    int listIndex = -2;
    int listFills = 0;
};

TEST_F(DVRunTest, CleanDefinitionLeavesTheListEmpty)
{
    // The flags select the data source, template and output groups, in that order. Options, map
    // and filter are checked whatever the flags say.
    dv.ValidateCfg(true, true, true);
    EXPECT_EQ(dv.CfgErrCount(), 0);
    EXPECT_EQ(listFills, 1);
    EXPECT_TRUE(listItems.isEmpty());
    EXPECT_EQ(listIndex, -1);
    EXPECT_FALSE(df.Modified());
}

TEST_F(DVRunTest, ThreeFaultsAreListedInTheOrderOfTheGroups)
{
    // The faults are set in the reverse of the order expected in the list, so the order must come
    // from the validation and not from the edits.
    td().DSM()->getItems(DSMRow::BLStart)->setTaskFld("");
    td().SCF()->setTF_TargetSummaryWS("task SUMMARY");
    td().SCF()->setDSF_TaskWS("Task[1]");

    dv.ValidateCfg(true, true, true);
    EXPECT_EQ(Errors(), Expected({{1507, 99, 0}, {1515, 99, 0}, {1543, 179, DSMRow::BLStart}}));
    EXPECT_EQ(dv.getCfgErrTab(1), "S Curve Files");
    EXPECT_EQ(dv.getCfgErrFld(1), "Task Worksheet");
    EXPECT_EQ(dv.getCfgErrDetails(1), "The Task Worksheet contains the following illegal characters: [, ]");
    EXPECT_EQ(dv.getCfgErrFldVal(1), "Task[1]");
    EXPECT_EQ(dv.getCfgErrFld(2), "Target Summary Worksheet");
    EXPECT_EQ(dv.getCfgErrDetails(2), "The Target Summary Worksheet is the same as the Task Summary Worksheet.");
    EXPECT_EQ(dv.getCfgErrTab(3), "Data Source Map");
    EXPECT_EQ(dv.getCfgErrFld(3), "Baseline Start Date Task Field");
    EXPECT_EQ(dv.getCfgErrFldVal(3), "Undefined");
    EXPECT_EQ(listItems, QStringList({"1", "2", "3"}));
    // With entries in the list the first one is selected; for an empty list the index is -1.
    EXPECT_EQ(listIndex, 0);
}

TEST_F(DVRunTest, PreviewChecksOnlyTheDataSourceGroupBesidesOptionsMapAndFilter)
{
    TklSCF* scf = td().SCF();
    scf->setDSF_THR(0);
    // This template fault and the output fault on the next line lie in groups that the first run
    // skips. They must show up in the second run only.
    scf->setTF_DrivePathFilenameExtn(dir.file("missing.xlsx"));
    scf->setOF_DrivePathFilenameExtn(dir.file("ds.xlsx"));
    td().DSM()->getItems(DSMRow::BLFinish)->setTaskFld("c");
    // Enabled without any row, which gives the filter error with row id 0.
    td().DSF()->setEnabled(true);

    dv.ValidateCfg(true, false, false);
    EXPECT_EQ(Errors(), Expected({{1508, 99, 0}, {1543, 179, DSMRow::BLFinish}, {1603, 188, 0}}));
    EXPECT_EQ(dv.getCfgErrFld(3), "Data Source Filter");
    // The header row was reset to 1, which a later run sees.
    EXPECT_EQ(scf->DSF_THR(), 1);
    EXPECT_TRUE(df.Modified());

    // The header row error is gone because the first run corrected the value, and the template and
    // output faults take its place at the top.
    dv.ValidateCfg(true, true, true);
    EXPECT_EQ(Errors(), Expected({{1509, 99, 0}, {1517, 99, 0}, {1543, 179, DSMRow::BLFinish}, {1603, 188, 0}}));
    EXPECT_EQ(dv.getCfgErrDetails(1), "The Template File cannot be found.");
    EXPECT_EQ(dv.getCfgErrDetails(2), "The Output File is the same as the Data Source File.");

    dv.ValidateCfg(false, false, true);
    // With the data source and template groups switched off, the output error moves to the first
    // place.
    EXPECT_EQ(dv.getCfgErrFldID(1), 1517);
}

TEST_F(DVRunTest, NoDataOptionGivesDataAndQuantityErrorsAndSwitchesDependentOptionsOff)
{
    TklSCO* sco = td().SCO();
    sco->setGenerateBL(false);
    sco->setGenerateEarlyBL(true);
    sco->setGeneratePSC(true);
    sco->setGraphCost(true);

    dv.ValidateCfg(true, true, true);
    // Man hours and cost were both on before the run, yet the quantity error is listed. The run
    // therefore switches them off for want of a data option first, and checks the quantities
    // afterwards.
    EXPECT_EQ(Errors(), Expected({{1519, 130, 0}, {1533, 130, 0}}));
    EXPECT_EQ(dv.getCfgErrFld(1), "Data Options");
    EXPECT_EQ(dv.getCfgErrFld(2), "Quantity Options");
    EXPECT_EQ(dv.getCfgErrFldVal(2), "N/A");
    EXPECT_FALSE(sco->GraphMH());
    EXPECT_FALSE(sco->GraphCost());
    EXPECT_FALSE(sco->GenerateEarlyBL());
    EXPECT_FALSE(sco->GeneratePSC());
    EXPECT_TRUE(df.Modified());
}

TEST_F(DVRunTest, OptionCorrections)
{
    TklSCO* sco = td().SCO();
    // Beyond the last valid date, so the run has to replace it.
    sco->setCutOffDate(3000000);
    ASSERT_FALSE(sco->setMHQty(QtyExpendedToDate));

    dv.ValidateCfg(true, true, true);
    // Only the date is listed. The man hours quantity is corrected as well, but without an entry
    // of its own.
    EXPECT_EQ(Errors(), Expected({{1532, 130, 0}}));
    EXPECT_EQ(sco->CutOffDate(), 46095.0);
    // Expended to date needs the actual data.
    EXPECT_EQ(sco->MHQty(), QtyTaskTotal);
    EXPECT_TRUE(df.Modified());
}

TEST_F(DVRunTest, DataSourceWithoutExtensionGetsTheDefaultAndIsThenMissing)
{
    td().SCF()->setDSF_DrivePathFilenameExtn(dir.file("other"));
    // Adding the extension is announced in a dialog during the run, which the recorder has to
    // take.
    kltest::ModalRecorder rec;
    dv.ValidateCfg(true, false, false);
    EXPECT_EQ(rec.dialogCount, 1);
    EXPECT_EQ(StdDlg()->MsgID(), "UDV014");
    EXPECT_EQ(td().SCF()->getDSF_DrivePathFilenameExtn(), dir.file("other.xlsx"));
    // The correction comes before the existence check, so the error and its value refer to
    // "other.xlsx", the path as changed.
    EXPECT_EQ(Errors(), Expected({{1504, 99, 0}}));
    EXPECT_EQ(dv.getCfgErrFldVal(1), dir.file("other.xlsx"));
    EXPECT_TRUE(df.Modified());
}

TEST_F(DVRunTest, OverlongPathIsCutWithoutErrorAndCheckedNextRun)
{
    const QString longPath = "/" + QString(294, QLatin1Char('a')) + ".xlsx";
    // One slash, 294 letters and the five characters of ".xlsx".
    ASSERT_EQ(longPath.length(), 300);
    td().SCF()->setDSF_DrivePathFilenameExtn(longPath);
    dv.ValidateCfg(true, false, false);
    // The cut to 260 characters is not listed, and the shortened path is not looked up on disk in
    // the same run, although no such file exists.
    EXPECT_EQ(dv.CfgErrCount(), 0);
    EXPECT_EQ(td().SCF()->getDSF_DrivePathFilenameExtn(), longPath.left(260));
    EXPECT_TRUE(df.Modified());

    kltest::ModalRecorder rec; // the cut path has lost its extension
    dv.ValidateCfg(true, false, false);
    // The second run goes through the usual steps: the path gets an extension, is not found and is
    // reported once.
    EXPECT_EQ(Errors(), Expected({{1504, 99, 0}}));
}

TEST_F(DVRunTest, TemplateEqualToDataSourceIgnoringCase)
{
    // Created so that the template passes its existence check, which leaves the comparison of
    // names as the one fault.
    Touch("DS.xlsx");
    td().SCF()->setTF_DrivePathFilenameExtn(dir.file("DS.xlsx"));
    dv.ValidateCfg(true, true, true);
    EXPECT_EQ(Errors(), Expected({{1509, 99, 0}}));
    EXPECT_EQ(dv.getCfgErrDetails(1), "The Template File is the same as the Data Source File.");
}

TEST_F(DVRunTest, OutputTakesTheTemplateExtensionAndIsThenComparedWithIt)
{
    Touch("tp.xls");
    TklSCF* scf = td().SCF();
    scf->setTF_DrivePathFilenameExtn(dir.file("tp.xls"));
    // Two things are settled in one run: the output extension follows the template, and because
    // the new path differs from the template there is no error.
    dv.ValidateCfg(true, true, true);
    EXPECT_EQ(dv.CfgErrCount(), 0);
    EXPECT_EQ(scf->getOF_DrivePathFilenameExtn(), dir.file("out.xls"));
    EXPECT_TRUE(df.Modified());

    scf->setOF_DrivePathFilenameExtn(dir.file("tp.xlsx"));
    dv.ValidateCfg(true, true, true);
    // "tp.xlsx" differs from the template "tp.xls" until its extension is changed. The error
    // appears only because the comparison uses the corrected path.
    EXPECT_EQ(scf->getOF_DrivePathFilenameExtn(), dir.file("tp.xls"));
    EXPECT_EQ(Errors(), Expected({{1517, 99, 0}}));
    EXPECT_EQ(dv.getCfgErrDetails(1), "The Output File is the same as the Template File.");
}

TEST_F(DVRunTest, ReadOnlyOutputCannotBeOverwritten)
{
    Touch("out.xlsx");
    // Leaves the owner the right to read and nothing else, so the file cannot be replaced.
    ASSERT_TRUE(QFile::setPermissions(dir.file("out.xlsx"), QFile::ReadOwner));
    dv.ValidateCfg(true, true, true);
    EXPECT_EQ(Errors(), Expected({{1517, 99, 0}}));
    EXPECT_EQ(dv.getCfgErrDetails(1),
              "The Output File exists, and is read-only. Unable to overwrite existing Output File.");
    EXPECT_EQ(dv.getCfgErrFldVal(1), dir.file("out.xlsx"));
}

TEST_F(DVRunTest, ReportWorksheetNamesGiveOneErrorOnTheLaterField)
{
    TklSCF* scf = td().SCF();
    scf->setTF_TargetSummaryWS("TASK SUMMARY");
    // Chart Data equals two earlier names but gets one error.
    scf->setTF_ChartDataWS("Project Summary");
    // The baseline name comes before the chart name, so it is compared with the project summary
    // alone, while the chart name matches both of them.
    scf->setTF_BaselineSummaryWS("project summary");
    dv.ValidateCfg(false, true, false);
    EXPECT_EQ(Errors(), Expected({{1514, 99, 0}, {1515, 99, 0}, {1516, 99, 0}}));

    // An overlong name is cut and not compared in that run.
    scf->setTF_BaselineSummaryWS(QString(40, QLatin1Char('b')));
    dv.ValidateCfg(false, true, false);
    // 40 characters are cut to the 31 allowed for a worksheet name.
    EXPECT_EQ(scf->TF_BaselineSummaryWS(), QString(31, QLatin1Char('b')));
    EXPECT_EQ(Errors(), Expected({{1515, 99, 0}, {1516, 99, 0}}));
}

TEST_F(DVRunTest, DuplicateMapColumnsAreReportedAgainstTheirPredecessor)
{
    TklDSM* dsm = td().DSM();
    dsm->getItems(DSMRow::BLFinish)->setTaskFld("C");
    dsm->getItems(DSMRow::BLManHours)->setTaskFld("c");
    // Invisible rows are not compared.
    dsm->getItems(DSMRow::Cost)->setTaskFld("C");
    dv.ValidateCfg(true, true, true);
    EXPECT_EQ(Errors(), Expected({{1543, 179, DSMRow::BLFinish}, {1543, 179, DSMRow::BLManHours}}));
    // Row by row, the nearest earlier match is named: man hours is reported against finish, not
    // against the first row that holds C.
    EXPECT_EQ(dv.getCfgErrDetails(2), "The Baseline Man Hours Task Field is the same as the Baseline Finish Date Task Field.");
}

TEST_F(DVRunTest, ExclusiveFilterRowsAreComparedOnlyWhenJoinedWithAnd)
{
    TklDSF* dsf = td().DSF();
    dsf->setEnabled(true);
    // Adds two rows on the same column, "equals 5" and "does not equal 5", which no value can
    // satisfy together.
    for (int op : {int(FilterOp::Equals), int(FilterOp::DoesNotEqual)}) {
        TklDSFx* row = dsf->getItems(dsf->Add());
        row->setTaskFld("F");
        row->setFilterOperator(op);
        row->setTaskFldValue("5");
    }
    // Joined with Or, the rows do not have to hold at once, so their contradiction is no error.
    dsf->getItems(2)->setAndFlag(false);
    dv.ValidateCfg(true, true, true);
    EXPECT_EQ(dv.CfgErrCount(), 0);

    dsf->getItems(2)->setAndFlag(true);
    dv.ValidateCfg(true, true, true);
    EXPECT_EQ(Errors(), Expected({{1603, 188, 2}}));
    EXPECT_EQ(dv.getCfgErrFld(1), "ID [2] Filter Row");
    EXPECT_EQ(dv.getCfgErrFldVal(1), "ID [2] Filter Row: F Does Not Equal 5, ID [1] Filter Row: F Equals 5");

    // Identical rows, whatever joins them; the later one is reported.
    dsf->getItems(2)->setFilterOperator(FilterOp::Equals);
    dsf->getItems(2)->setAndFlag(false);
    dsf->getItems(2)->setTaskFldValue("5");
    dv.ValidateCfg(true, true, true);
    // Unlike contradictory rows, identical ones are reported even when joined with Or.
    EXPECT_EQ(Errors(), Expected({{1603, 188, 2}}));
    EXPECT_EQ(dv.getCfgErrDetails(1), "The ID [2] Filter Row is the same as the ID [1] Filter Row.");
}

TEST_F(DVRunTest, FilterRowChecksAndDisabledFilter)
{
    TklDSF* dsf = td().DSF();
    dsf->Add(); // no column
    TklDSFx* r2 = dsf->getItems(dsf->Add());
    r2->setTaskFld("G");
    r2->setFilterOperator(FilterOp::Contains); // without a value
    dv.ValidateCfg(true, true, true);
    // While the filter is disabled its rows are not checked, so both faults stay unreported.
    EXPECT_EQ(dv.CfgErrCount(), 0);

    dsf->setEnabled(true);
    dv.ValidateCfg(true, true, true);
    // The field id tells which cell is at fault: 1603 goes with the missing column and 1606 with
    // the missing value. The row id is the number of the filter row.
    EXPECT_EQ(Errors(), Expected({{1603, 188, 1}, {1606, 188, 2}}));
    EXPECT_EQ(dv.getCfgErrFld(1), "ID [1] Task Field");
    EXPECT_EQ(dv.getCfgErrFld(2), "ID [2] Task Field Value");
}

TEST_F(DVRunTest, TextsWithLineBreaksAreRefused)
{
    td().SCF()->setDSF_OpenPassword("Qz7\nXk9");
    td().SCF()->setTF_OpenPassword("Vw3\rJp");
    td().DSM()->getItems(DSMRow::TaskID)->setTaskFldDesc("Task\r\nID");
    dv.ValidateCfg(true, true, true);
    EXPECT_EQ(Errors(), Expected({{1506, 99, 0}, {1511, 99, 0}, {1544, 179, DSMRow::TaskID}}));
    EXPECT_EQ(dv.getCfgErrDetails(1), "The Data Source File Open Password contains the following illegal characters: "
                                          + QString(QChar(0x21B5)));
    EXPECT_EQ(dv.getCfgErrFld(3), "Task ID Task Field Description");
    // A password is never shown: the error lists it masked, as its edit box does.
    EXPECT_EQ(dv.getCfgErrFldVal(1), "*******");
    EXPECT_EQ(dv.getCfgErrFldVal(2), "******");
    // Looks for pieces of the passwords in both texts of each entry, as the details could reveal
    // them as well as the value.
    for (int i = 1; i <= dv.CfgErrCount(); ++i)
        for (const QString& text : {dv.getCfgErrDetails(i), dv.getCfgErrFldVal(i)})
            EXPECT_FALSE(text.contains("Qz7") || text.contains("Jp")) << text.toStdString();
}

TEST_F(DVRunTest, DatePreviewRequiresOnlyTheDateRowsItNeeds)
{
    TklSCO* sco = td().SCO();
    sco->setGenerateBL(false);
    sco->setGenerateACT(true);
    td().DSM()->getItems(DSMRow::Start)->setTaskFld("K");
    td().DSM()->getItems(DSMRow::Finish)->setTaskFld("L");
    dv.ValidateCfgDatePreview(1);
    // Man hours and percent complete would be needed for a full run with actual data, but a date
    // preview must not ask for them.
    for (int i = 1; i <= TklDSM::RowCount; ++i)
        EXPECT_EQ(td().DSM()->getItems(i)->TaskFldRequired(), i == DSMRow::Start || i == DSMRow::Finish) << i;
    EXPECT_EQ(dv.CfgErrCount(), 0);
    EXPECT_EQ(listFills, 1);

    td().DSM()->getItems(DSMRow::Finish)->setTaskFld("");
    // The same definition is now checked for the filter preview, which brings the rows left empty
    // above into the list.
    dv.ValidateCfgDSFPreview();
    // The filter preview takes the full required set: man hours and % complete come with Actual.
    EXPECT_EQ(Errors(), Expected({{1543, 179, DSMRow::Finish},
                                  {1543, 179, DSMRow::ManHours},
                                  {1543, 179, DSMRow::PctComplete}}));
}

TEST_F(DVRunTest, DatePreviewRowsFollowTheOptions)
{
    using namespace DSMRow;
    struct OptCase {
        bool bl, earlyBL, lateBL, act, tgt, earlyTGT, lateTGT;
        std::vector<int> rows;
    };
    // The early and late options count only when the option they belong to is on. In the first
    // case both target extras are set without the target itself and add no rows; in the second the
    // baseline extras alone give an empty set. Actual and target share the Start and Finish rows.
    const OptCase cases[] = {
        {true, true, false, false, false, true, true, {BLStart, BLFinish, BLEarlyStart, BLEarlyFinish}},
        {false, true, true, false, false, false, false, {}},
        {true, false, true, false, true, false, true,
         {BLStart, BLFinish, BLLateStart, BLLateFinish, Start, Finish, LateStart, LateFinish}},
        {false, false, false, true, false, true, true, {Start, Finish}},
        {false, false, false, false, true, true, false, {Start, Finish, EarlyStart, EarlyFinish}},
    };
    for (const OptCase& c : cases) {
        // One definition serves all cases, so the seven options are set anew each time and nothing
        // carries over from the case before.
        TklSCO* sco = td().SCO();
        sco->setGenerateBL(c.bl);
        sco->setGenerateEarlyBL(c.earlyBL);
        sco->setGenerateLateBL(c.lateBL);
        sco->setGenerateACT(c.act);
        sco->setGenerateTGT(c.tgt);
        sco->setGenerateEarlyTGT(c.earlyTGT);
        sco->setGenerateLateTGT(c.lateTGT);
        dv.ValidateCfgDatePreview(1);
        std::vector<int> required;
        for (int i = 1; i <= TklDSM::RowCount; ++i)
            if (td().DSM()->getItems(i)->TaskFldRequired())
                required.push_back(i);
        // Both lists are sorted, because the expected rows are written by meaning and not by their
        // number.
        std::sort(required.begin(), required.end());
        std::vector<int> expected = c.rows;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(required, expected) << c.bl << c.earlyBL << c.lateBL << c.act << c.tgt << c.earlyTGT << c.lateTGT;
    }
}

TEST_F(DVRunTest, HeaderRowBeyondTheWorkbookIsResetToOne)
{
    Touch("ds.xls");
    td().SCF()->setDSF_DrivePathFilenameExtn(dir.file("ds.xls"));
    // One more than an .xls sheet accepts for a header; in an .xlsx file the same row would pass.
    td().SCF()->setDSF_THR(65536);
    dv.ValidateCfg(true, false, false);
    EXPECT_EQ(Errors(), Expected({{1508, 99, 0}}));
    EXPECT_EQ(dv.getCfgErrDetails(1), "The Task Header Row is invalid. Valid Range: 1..65535. Reset to Default: 1");
    // The entry keeps the refused number, although the definition itself already holds the
    // replacement 1.
    EXPECT_EQ(dv.getCfgErrFldVal(1), "65536");
    EXPECT_EQ(td().SCF()->DSF_THR(), 1);
}

} // namespace
