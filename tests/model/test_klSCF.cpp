/*
 * Checks the workbook paths, worksheet names and header row of a definition: their defaults, how
 * paths are split, and what the load check repairs or moves. The load check tests start from a
 * valid definition, damage it, run the check and read the entries, the repaired value and the
 * modified flag. The tests of the defaults install their own preferences object and a chosen
 * workbook extension, so the expected paths do not depend on the user's settings. These are
 * globals, as is the object behind the rebase test, so each is put back when its test or block
 * ends.
 */
#include "model/klSCF.h"

#include "app/OBJ_Utils.h"
#include "app/klAD.h"
#include "app/Utils.h"
#include "app/klUP.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestSupport.h"
#include "model/klDF.h"
#include "model/klDV.h"
#include "model/klTD.h"
#include "tests/model/test_klDF_Support.h"

#include <functional>
#include <gtest/gtest.h>

TEST(SCFTest, DefaultsAndPathParts)
{
    TklSCF f;
    EXPECT_EQ(f.DSF_TaskWS(), "Task_Table1");
    EXPECT_EQ(f.DSF_THR(), 1);
    EXPECT_EQ(f.TF_ProjectSummaryWS(), "Project Summary");
    EXPECT_EQ(f.TF_TaskSummaryWS(), "Task Summary");
    EXPECT_EQ(f.TF_BaselineSummaryWS(), "Baseline Summary");
    EXPECT_EQ(f.TF_TargetSummaryWS(), "Target Summary");
    EXPECT_EQ(f.TF_ChartDataWS(), "Chart Data");
    // The default paths depend on the surroundings of the test, so a new object is compared with
    // its own default methods and not with literals.
    EXPECT_EQ(f.getTF_DrivePathFilenameExtn(), f.DefaultTF());
    EXPECT_EQ(f.getOF_DrivePathFilenameExtn(), f.DefaultOF());
    EXPECT_TRUE(f.DefaultOF().contains("Kelo_TOV_Vyn_Output."));
    EXPECT_EQ(f.getTF_TaskSummaryFirstRow(), 13);
    EXPECT_EQ(f.getTF_ChartDataFirstRow(), 8);

    // The path is trimmed and then split after its last separator: the folder "/home/u/out/" keeps
    // the slash and the rest is the file name. Without a separator the whole text is the file
    // name, and after a final separator the file name is empty.
    f.setOF_DrivePathFilenameExtn(" /home/u/out/Report.xlsx ");
    EXPECT_EQ(f.getOF_FilenameExtn(), "Report.xlsx");
    EXPECT_EQ(f.getOF_DrivePath(), "/home/u/out/");
    f.setDSF_DrivePathFilenameExtn("Tasks.xls");
    EXPECT_EQ(f.getDSF_FilenameExtn(), "Tasks.xls");
    f.setTF_DrivePathFilenameExtn("/t/");
    EXPECT_EQ(f.getTF_FilenameExtn(), "");

    // The setter accepts 0 as it is. Raising it to 1 is left to the load check, as the repair
    // table below shows.
    f.setDSF_THR(0);
    EXPECT_EQ(f.DSF_THR(), 0);
    f.ResetDSF_THR();
    EXPECT_EQ(f.DSF_THR(), 1);
}

namespace {
// Checks only this part of the definition, so problems in other parts cannot add to the count.
class SCFLoadCheckTest : public kldftest::ProgramObjectsTest {
protected:
    void SetUp() override
    {
        ProgramObjectsTest::SetUp();
        tds.Add();
        Prepare();
    }
    // A definition whose three workbooks pass every check.
    void Prepare()
    {
        // The defaults include a template and an output path, so they are applied before the paths
        // are set. Template and output share one extension here, because a difference between them
        // would itself be repaired and listed.
        scf().SetDefaults();
        scf().setDSF_DrivePathFilenameExtn("/data/Tasks.xlsx");
        scf().setTF_DrivePathFilenameExtn("/t/Template.xlsx");
        scf().setOF_DrivePathFilenameExtn("/o/Out.xlsx");
    }
    TklSCF& scf() { return *tds.getItems(1)->SCF(); }
    int Validate()
    {
        // List and flag are cleared after the damage was done and directly before the check, so
        // that both show the work of this run alone.
        dv.ClearDFVErr();
        df.setModified(false);
        // With false the paths stay in their folders; the rebase test passes true to have them
        // moved.
        scf().ValidateSCF(1, false);
        return dv.DFVErrCount();
    }
};
} // namespace

TEST_F(SCFLoadCheckTest, ValidPathsPass)
{
    EXPECT_EQ(Validate(), 0);
    EXPECT_FALSE(df.Modified());
}

TEST_F(SCFLoadCheckTest, RepairsAreMadeAndListed)
{
    // One kind of damage, the field name its entry must carry and the test that the value was
    // repaired.
    struct Case {
        const char* name;
        std::function<void(TklSCF&)> damage;
        const char* field;
        std::function<bool(const TklSCF&)> repaired;
    };
    // Worksheet names are cut to 31 characters and passwords to 255. A data source without an
    // extension gets one that begins with ".xls"; the exact one is left open. Where template and
    // output disagree, the template wins: "/o/Out.xls" becomes "/o/Out.xlsx".
    const Case cases[] = {
        {"header row 0", [](TklSCF& f) { f.setDSF_THR(0); }, "Data Source File",
         [](const TklSCF& f) { return f.DSF_THR() == 1; }},
        {"long task worksheet", [](TklSCF& f) { f.setDSF_TaskWS(QString(40, QChar('w'))); }, "Task Worksheet",
         [](const TklSCF& f) { return f.DSF_TaskWS() == QString(31, QChar('w')); }},
        {"long chart worksheet", [](TklSCF& f) { f.setTF_ChartDataWS(QString(32, QChar('c'))); },
         "Chart Data Worksheet", [](const TklSCF& f) { return f.TF_ChartDataWS().length() == 31; }},
        {"long password", [](TklSCF& f) { f.setTF_OpenPassword(QString(256, QChar('p'))); },
         "Template File Open Password", [](const TklSCF& f) { return f.getTF_OpenPassword().length() == 255; }},
        {"data source without extension", [](TklSCF& f) { f.setDSF_DrivePathFilenameExtn("/data/Tasks"); },
         "Data Source File",
         [](const TklSCF& f) { return f.getDSF_DrivePathFilenameExtn().startsWith("/data/Tasks.xls"); }},
        {"output extension differs from the template's",
         [](TklSCF& f) { f.setOF_DrivePathFilenameExtn("/o/Out.xls"); }, "Output File",
         [](const TklSCF& f) { return f.getOF_DrivePathFilenameExtn() == "/o/Out.xlsx"; }},
    };
    for (const Case& c : cases) {
        // The cases share one definition, so each starts again from the valid state. Exactly one
        // entry is expected, which also shows that a repair does not set off a second one.
        Prepare();
        c.damage(scf());
        ASSERT_EQ(Validate(), 1) << c.name;
        EXPECT_EQ(dv.getDFVErrFld(1), c.field) << c.name;
        EXPECT_TRUE(c.repaired(scf())) << c.name;
        EXPECT_TRUE(df.Modified()) << c.name;
    }
}

TEST_F(SCFLoadCheckTest, EmptyTemplatePathTakesTheDefaultTemplate)
{
    scf().setTF_DrivePathFilenameExtn("");
    // More than one entry is allowed: if the default template has another extension than the
    // output file, the output is repaired too. The template entry must still come first.
    ASSERT_GE(Validate(), 1);
    EXPECT_EQ(dv.getDFVErrFld(1), "Template File");
    EXPECT_EQ(dv.getDFVErrDetails(1), "The Template File is undefined. Changed to the default Template File.");
}

TEST_F(SCFLoadCheckTest, PathEndingInAFolderSeparatorIsKept)
{
    // There is no file name here to which an extension could be added, so the path is left alone,
    // unlike "/data/Tasks" in the table above.
    scf().setDSF_DrivePathFilenameExtn("/data/");
    EXPECT_EQ(Validate(), 0);
    EXPECT_EQ(scf().getDSF_DrivePathFilenameExtn(), "/data/");
}

namespace {
// The preferences object and the spreadsheet program's default extension,
// set for one test and put back afterwards.
class SCFDefaultsTest : public ::testing::Test {
protected:
    void TearDown() override { SetDefaultXLExtnSource(nullptr); }
    void Installed(const char* ext)
    {
        // The lambda keeps only the pointer, so the text must outlive the source; the tests pass
        // string literals.
        SetDefaultXLExtnSource([ext] { return QString::fromLatin1(ext); });
    }
    TklUP up;
    // Declared after the preferences object, so it is destroyed first and the global is put back
    // while that object still exists.
    kltest::ScopedGlobal<TklUP*> upSwap{objUP, &up};
};
} // namespace

TEST_F(SCFDefaultsTest, TemplateAndOutputFollowThePreferences)
{
    Installed("xlsx");
    {
        TklSCF f;
        EXPECT_EQ(f.DefaultTF(), up.getDefaultTF_XLSX());
        EXPECT_EQ(f.DefaultOF(), MyDocumentsFolder() + "Kelo_TOV_Vyn_Output.xlsx");
        EXPECT_EQ(f.getTF_DrivePathFilenameExtn(), f.DefaultTF());
    }
    Installed("xls");
    EXPECT_EQ(TklSCF().DefaultTF(), up.getDefaultTF_XLS());
    EXPECT_TRUE(TklSCF().DefaultOF().endsWith("/Kelo_TOV_Vyn_Output.xls"));

    // A fixed choice of template outweighs the installed extension, which is still "xls" here.
    // Without an output folder the default is the bare file name.
    up.setDefaultTFDDLItemIndex(tfXLSX);
    up.setDefaultOFFolderDDLItemIndex(ofNone);
    EXPECT_EQ(TklSCF().DefaultTF(), up.getDefaultTF_XLSX());
    EXPECT_EQ(TklSCF().DefaultOF(), "Kelo_TOV_Vyn_Output.xlsx");

    // No template: the output takes the default workbook extension.
    up.setDefaultTFDDLItemIndex(tfNone);
    Installed("xlsx");
    EXPECT_EQ(TklSCF().DefaultTF(), "");
    EXPECT_EQ(TklSCF().getTF_DrivePathFilenameExtn(), "");
    EXPECT_EQ(TklSCF().DefaultOF(), "Kelo_TOV_Vyn_Output.xlsx");

    // Another template: the output takes its extension.
    up.setDefaultTFDDLItemIndex(tfOther);
    // The installed extension is "xlsx" at this point, so the ".xls" of the output can only come
    // from this template.
    up.setDefaultTFOther("/models/Mine.xls");
    up.setDefaultOFFolderDDLItemIndex(ofOther);
    up.setDefaultOFFolderOther("/reports/");
    EXPECT_EQ(TklSCF().DefaultTF(), "/models/Mine.xls");
    EXPECT_EQ(TklSCF().DefaultOF(), up.getDefaultOFFolder() + "Kelo_TOV_Vyn_Output.xls");
}

TEST_F(SCFDefaultsTest, ColumnsHoldThePreferredNumberOfSampleValues)
{
    kltest::ModalRecorder rec;
    // The preference is the highest index and not the number of values: 0 still leaves index 0
    // usable, and 5 allows index 5. Columns count from 1, their values from 0.
    up.setImportTaskFldValueCount(0);
    TklTD td;
    td.setFL_Count(1);
    td.setFL_TaskFldValue(1, 0, "only");
    EXPECT_EQ(td.getFL_TaskFldValue(1, 0), "only");
    EXPECT_TRUE(rec.plainBoxes.empty());
    // Reading past the range answers an empty text and shows one message box, which the recorder
    // catches.
    EXPECT_EQ(td.getFL_TaskFldValue(1, 1), "");
    ASSERT_EQ(rec.plainBoxes.size(), 1u);
    EXPECT_TRUE(rec.plainBoxes[0].text.contains("Valid Range: 0 to 0."));

    // A resize gives every column, old and new, the current number.
    up.setImportTaskFldValueCount(5);
    td.setFL_Count(2);
    EXPECT_EQ(td.getFL_TaskFldValue(1, 5), "");
    EXPECT_EQ(td.getFL_TaskFldValue(2, 5), "");
    // The count is still the one box from before, so index 5 was valid in the old column as well
    // as in the new one.
    EXPECT_EQ(rec.plainBoxes.size(), 1u);
}

TEST_F(SCFLoadCheckTest, RebaseMovesThePathsIntoTheInstallationWithoutAnEntry)
{
    TklAD ad;
    {
        // The global is replaced only while the check runs; the expectations below read the
        // folders from the local object.
        kltest::ScopedGlobal adSwap(objAD, &ad);
        // Each file keeps its name and changes its folder: the data source goes to the sample
        // folder, the template to Templates beside the program and the output to the documents
        // folder.
        scf().setDSF_DrivePathFilenameExtn("/elsewhere/Sample_Tasks.xlsx");
        scf().setTF_DrivePathFilenameExtn("/old/Templates/Kelo_TOV_Vyn_Template.xlsx");
        scf().setOF_DrivePathFilenameExtn("/old/out/Sample_Output.xlsx");
        dv.ClearDFVErr();
        df.setModified(false);
        scf().ValidateSCF(1, true);
    }
    EXPECT_EQ(scf().getDSF_DrivePathFilenameExtn(), ad.getSampleDF_DrivePath() + "Sample_Tasks.xlsx");
    EXPECT_EQ(scf().getTF_DrivePathFilenameExtn(), ad.getExeDrivePath() + "Templates/Kelo_TOV_Vyn_Template.xlsx");
    EXPECT_EQ(scf().getOF_DrivePathFilenameExtn(), MyDocumentsFolder() + "Sample_Output.xlsx");
    // Unlike a repair, the move is neither listed nor counted as a change to the data file.
    EXPECT_EQ(dv.DFVErrCount(), 0);
    EXPECT_FALSE(df.Modified());
}
