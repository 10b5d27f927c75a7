// The load checks of the parts of a definition, run after a data file was
// read: what each repairs and what it lists.
#include "app/OBJ_Utils.h"
#include "model/klDF.h"
#include "model/klDSF.h"
#include "model/klDSM.h"
#include "model/klDV.h"
#include "model/klPD.h"
#include "model/klSCF.h"
#include "model/klSCO.h"
#include "model/klTD.h"
#include "tests/model/test_klDF_Support.h"

#include <gtest/gtest.h>

namespace {
// Each test damages the one definition of the fixture through its setters, runs the validation of
// all definitions and then reads the repaired value, the listed entries and the modified flag.
class LoadCheckTest : public kldftest::ProgramObjectsTest {
protected:
    void SetUp() override
    {
        ProgramObjectsTest::SetUp();
        tds.Add();
        // Entries name the definition they belong to by this description, which the project
        // details test reads back as "Plan".
        tds.getItems(1)->setDescription("Plan");
    }
    TklTD& td() { return *tds.getItems(1); }
    // Runs the whole load validation and answers the number of entries.
    int Validate()
    {
        // Tests that validate twice rely on each run starting afresh: the cut off date test counts
        // 1 and then 0, and the expended quantities test finds the modified flag false after a run
        // that had left it true.
        tds.ValidateAll(false);
        return dv.DFVErrCount();
    }
};
} // namespace

TEST_F(LoadCheckTest, ProjectDetailsAreCutTo255Characters)
{
    // 300 characters are cut to 255 and listed, while the client at exactly 255 passes, so one
    // entry is expected for the two fields.
    td().PD()->setProjectTitle(QString(300, QChar('t')));
    td().PD()->setProjectClient(QString(255, QChar('c')));
    ASSERT_EQ(Validate(), 1);
    EXPECT_EQ(td().PD()->getProjectTitle(), QString(255, QChar('t')));
    EXPECT_EQ(td().PD()->getProjectClient(), QString(255, QChar('c')));
    EXPECT_EQ(dv.getDFVErrFld(1), "Project Title");
    EXPECT_EQ(dv.getDFVErrDetails(1),
              "The Project Title is too long: 300 Characters. Truncated to maximum length: 255 Characters.");
    EXPECT_EQ(dv.getDFVErrTDDesc(1), "Plan");
    EXPECT_TRUE(df.Modified());
}

TEST_F(LoadCheckTest, OptionsWithoutASeriesAreClearedSilently)
{
    TklSCO& o = *td().SCO();
    o.setGenerateEarlyBL(true);
    o.setGenerateLateBL(true);
    o.setGenerateEarlyTGT(true);
    o.setGenerateLateTGT(true);
    o.setGeneratePSC(true);
    o.setGeneratePHG(true);
    o.setGenerateTPD(true);
    o.setGraphMH(true);
    o.setGraphCost(true);
    o.setMHQty(1);
    // No entry is listed, yet the modified flag must be set, because the cleared options differ
    // from what was read from the data file.
    EXPECT_EQ(Validate(), 0);
    EXPECT_TRUE(df.Modified());
    EXPECT_FALSE(o.GenerateEarlyBL() || o.GenerateLateBL() || o.GenerateEarlyTGT() || o.GenerateLateTGT()
                 || o.GeneratePSC() || o.GeneratePHG() || o.GenerateTPD() || o.GraphMH() || o.GraphCost());
    EXPECT_EQ(o.MHQty(), QtyTaskTotal);
}

TEST_F(LoadCheckTest, ExpendedQuantitiesNeedTheActualSeries)
{
    TklSCO& o = *td().SCO();
    // A baseline series alone does not allow an expended quantity: both quantities fall back to
    // the task total.
    o.setGenerateBL(true);
    o.setMHQty(1);
    o.setCostQty(1);
    EXPECT_EQ(Validate(), 0);
    EXPECT_EQ(o.MHQty(), QtyTaskTotal);
    EXPECT_EQ(o.CostQty(), QtyTaskTotal);
    EXPECT_TRUE(df.Modified());

    // With the actual series on, the same value 1 is kept. It has to be set again, since the first
    // run replaced it.
    o.setGenerateACT(true);
    o.setMHQty(1);
    EXPECT_EQ(Validate(), 0);
    EXPECT_EQ(o.MHQty(), QtyExpendedToDate);
    EXPECT_FALSE(df.Modified());
}

TEST_F(LoadCheckTest, CutOffDateOutsideTheRepresentableDatesBecomesToday)
{
    TklSCO& o = *td().SCO();
    o.setGenerateACT(true);
    o.setCutOffDate(2958466.0);
    ASSERT_EQ(Validate(), 1);
    // Today is fixed by the fixture, so the message can be compared with a literal date.
    EXPECT_EQ(o.CutOffDate(), kldftest::FixedTodayDay);
    EXPECT_EQ(dv.getDFVErrFld(1), "Cut Off Date");
    EXPECT_EQ(dv.getDFVErrDetails(1), "The Cut Off Date is invalid. It has been reset to: 14-Mar-2026");

    o.setCutOffDate(-657434.0);
    EXPECT_EQ(Validate(), 0);
}

TEST_F(LoadCheckTest, MapRowsAreCut)
{
    // The setter stores the letters in upper case, so "abcd" is cut from "ABCD" to "ABC". Row 11
    // is damaged before row 2 to show that the entries follow the row order and not the order of
    // these calls.
    td().DSM()->getItems(11)->setTaskFld("abcd");
    td().DSM()->getItems(2)->setTaskFldDesc(QString(256, QChar('n')));
    ASSERT_EQ(Validate(), 2);
    EXPECT_EQ(td().DSM()->getItems(11)->getTaskFld(), "ABC");
    EXPECT_EQ(td().DSM()->getItems(2)->getTaskFldDesc().length(), 255);
    // Rows are checked in order: row 2 before row 11.
    EXPECT_EQ(dv.getDFVErrFld(1), "Task Name Task Field Description");
    EXPECT_EQ(dv.getDFVErrFld(2), "Start Date Task Field");
    EXPECT_EQ(dv.getDFVErrDetails(2),
              "The Start Date Task Field is too long: 4 Characters. Truncated to maximum length: 3 Characters.");
}

TEST_F(LoadCheckTest, FilterRowsAreCut)
{
    TklDSF& f = *td().DSF();
    // This first row stays empty and brings no entry. It makes the damaged row the second one, so
    // that the ID in the field names is seen to be the row number.
    f.Add();
    TklDSFx& row = *f.getItems(f.Add());
    row.setTaskFld("abcd");
    // One character over the limit: 32768 are cut to 32767.
    row.setTaskFldValue(QString(32768, QChar('v')));
    ASSERT_EQ(Validate(), 2);
    EXPECT_EQ(row.getTaskFld(), "ABC");
    EXPECT_EQ(row.TaskFldValue().length(), 32767);
    EXPECT_EQ(dv.getDFVErrFld(1), "ID [2] Task Field");
    EXPECT_EQ(dv.getDFVErrFld(2), "ID [2] Task Field Value");
}
