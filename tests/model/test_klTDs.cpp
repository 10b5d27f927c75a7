/*
 * Checks the list of definitions as a whole: adding, deleting, swapping and copying, and the
 * validation that repairs descriptions. The fixture supplies the list tds, the data file df and
 * the error list dv. Fill gives a definition recognisable settings and Settings turns them into
 * one line of text, so a test can take that line before an operation and look for it at the
 * expected position afterwards. Positions run from 1; item 0 exists as well.
 */
#include "model/klTD.h"

#include "app/OBJ_Utils.h"
#include "model/klDF.h"
#include "model/klDSF.h"
#include "model/klDSM.h"
#include "model/klDV.h"
#include "model/klPD.h"
#include "model/klSCF.h"
#include "model/klSCO.h"
#include "tests/model/test_klDF_Support.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {
// The global list, validation and data file objects, as after start-up.
class TDsTest : public kldftest::ProgramObjectsTest {
protected:
    void TearDown() override
    {
        ProgramObjectsTest::TearDown();
    }
    // An index out of range does not fail here: getItems shows a box and gives item 0, so a write
    // would land there.
    TklTD& td(int i) { return *tds.getItems(i); }
    int AddNamed(const QString& desc)
    {
        const int i = tds.Add();
        td(i).setDescription(desc);
        return i;
    }
    // Gives definition i settings that differ from the defaults in every part.
    void Fill(int i, const QString& tag, int filterRows)
    {
        TklTD& d = td(i);
        d.setDescription("Def " + tag);
        d.PD()->setProjectTitle("Title " + tag);
        d.SCF()->setDSF_DrivePathFilenameExtn("/data/" + tag + ".xlsx");
        d.SCF()->setDSF_OpenPassword(" pw" + tag);
        d.SCF()->setDSF_THR(2);
        d.SCF()->setTF_TargetSummaryWS("TS " + tag);
        d.SCO()->setGenerateTGT(true);
        d.SCO()->setGenerateLateTGT(true);
        // Differs by position, 45001 for the first and 45002 for the second, so that mixed-up
        // definitions do not compare equal.
        d.SCO()->setCutOffDate(45000 + i);
        d.SCO()->setMHPPPD(6.5);
        d.DSM()->getItems(11)->setTaskFld("c" + tag);
        d.DSM()->getItems(11)->setTaskFldRequired(true);
        d.DSF()->setEnabled(true);
        for (int r = 1; r <= filterRows; ++r) {
            TklDSFx* row = d.DSF()->getItems(d.DSF()->Add());
            row->setTaskFld(tag + QString::number(r));
            row->setFilterOperator(FilterOp::StartsWith);
            row->setTaskFldValue(" v" + tag);
            row->setAndFlag(r % 2 == 0);
        }
    }
    // The settings of definition i in one line, for comparisons.
    QString Settings(int i)
    {
        TklTD& d = td(i);
        QString s = d.getDescription() + "|" + d.PD()->getProjectTitle() + "|"
                  + d.SCF()->getDSF_DrivePathFilenameExtn() + "|" + d.SCF()->getDSF_OpenPassword() + "|"
                  + QString::number(d.SCF()->DSF_THR()) + "|" + d.SCF()->TF_TargetSummaryWS() + "|"
                  + QString::number(d.SCO()->GenerateTGT()) + QString::number(d.SCO()->GenerateEarlyTGT())
                  + QString::number(d.SCO()->GenerateLateTGT()) + "|" + QString::number(d.SCO()->CutOffDate())
                  + "|" + QString::number(d.SCO()->MHPPPD()) + "|" + d.DSM()->getItems(11)->getTaskFld()
                  + QString::number(d.DSM()->getItems(11)->TaskFldRequired()) + "|"
                  + QString::number(d.DSF()->Enabled());
        // Writing out each row puts the number of rows into the text too, so a row left over or
        // lost makes the comparison fail.
        for (int r = 1; r <= d.DSF()->Count(); ++r) {
            const TklDSFx* row = d.DSF()->getItems(r);
            s += "|" + row->getTaskFld() + QString::number(row->FilterOperator()) + row->TaskFldValue()
               + QString::number(row->AndFlag());
        }
        return s;
    }
    void LoadCaches()
    {
        // Starts at 0 because item 0 has caches of its own, which the list operations must empty
        // as well.
        for (int i = 0; i <= tds.Count(); ++i) {
            td(i).setWSL_Count(1, 2);
            td(i).setWSL_Loaded(1, true);
            td(i).setFL_Loaded(true);
        }
        tds.setPreviewDateLoaded(true);
        tds.setPreviewDSFLoaded(true);
    }
    bool AnyCacheLoaded()
    {
        for (int i = 0; i <= tds.Count(); ++i)
            if (td(i).getWSL_Loaded(1) || td(i).getWSL_Count(1) != 0 || td(i).FL_Loaded())
                return true;
        return tds.PreviewDateLoaded() || tds.PreviewDSFLoaded();
    }
};
} // namespace

TEST_F(TDsTest, NewListAndActiveDefinition)
{
    kltest::ModalRecorder rec;
    EXPECT_EQ(tds.Count(), 0);
    EXPECT_EQ(tds.ActiveTD(), 0);
    // The list is empty, so 1 is out of range and gives item 0 with one box; asking for 0 itself
    // shows none.
    EXPECT_EQ(tds.getItems(1), tds.getItems(0));
    ASSERT_EQ(rec.plainBoxes.size(), 1u);
    EXPECT_TRUE(rec.plainBoxes[0].text.startsWith("TDs.getItems Index is invalid."));

    EXPECT_EQ(tds.Add(), 1);
    EXPECT_EQ(tds.Add(), 2);
    tds.setActiveTD(2);
    EXPECT_EQ(tds.ActiveTD(), 2);
    // With two definitions, 3 is refused and the active one falls back to 0 rather than staying at
    // 2.
    tds.setActiveTD(3);
    EXPECT_EQ(tds.ActiveTD(), 0);
    ASSERT_EQ(rec.plainBoxes.size(), 2u);
    EXPECT_TRUE(rec.plainBoxes[1].text.startsWith("TDs.setActiveTD Index is invalid."));

    // Clear keeps the preview flags.
    tds.setActiveTD(1);
    tds.setPreviewDateLoaded(true);
    tds.Clear();
    EXPECT_EQ(tds.Count(), 0);
    EXPECT_EQ(tds.ActiveTD(), 0);
    EXPECT_TRUE(tds.PreviewDateLoaded());
    tds.ResetPreviewDate();
    EXPECT_FALSE(tds.PreviewDateLoaded());
}

TEST_F(TDsTest, EveryListOperationEmptiesTheCachesAndClearsThePreviews)
{
    for (int i = 1; i <= 3; ++i)
        Fill(tds.Add(), QString::number(i), 1);
    // The order matters: Add makes a fourth definition and Delete removes it again, so Swap and
    // Copy find the three filled ones.
    const std::vector<std::pair<const char*, std::function<void()>>> ops = {
        {"Add", [&] { tds.Add(); }},
        {"Delete", [&] { tds.Delete(tds.Count()); }},
        {"Swap", [&] { tds.Swap(1, 2); }},
        {"Copy", [&] { tds.Copy(1, 3); }},
    };
    for (const auto& [name, op] : ops) {
        LoadCaches();
        op();
        EXPECT_FALSE(AnyCacheLoaded()) << name;
    }
    // Swapping a definition with itself changes nothing, caches included.
    LoadCaches();
    EXPECT_TRUE(tds.Swap(2, 2));
    EXPECT_TRUE(AnyCacheLoaded());
}

TEST_F(TDsTest, DeleteMovesLaterDefinitionsUp)
{
    kltest::ModalRecorder rec;
    for (int i = 1; i <= 4; ++i)
        Fill(tds.Add(), QString::number(i), i - 1);
    // Taken before the delete, as Settings reads the live list. Definitions 1 to 4 have 0 to 3
    // filter rows, so the old third and fourth bring 2 and 3 rows to positions 2 and 3.
    const QString s3 = Settings(3), s4 = Settings(4);
    tds.Delete(2);
    ASSERT_EQ(tds.Count(), 3);
    EXPECT_EQ(Settings(2), s3);
    EXPECT_EQ(Settings(3), s4);
    EXPECT_EQ(td(3).DSF()->Count(), 3);
    EXPECT_EQ(td(2).DSF()->Count(), 2);

    tds.Delete(3);
    EXPECT_EQ(tds.Count(), 2);
    EXPECT_EQ(Settings(2), s3);
    EXPECT_TRUE(rec.plainBoxes.empty());

    // Item 0 can be read but not deleted. The range in the box follows the current count, 2 after
    // the two deletes.
    tds.Delete(0);
    ASSERT_EQ(rec.plainBoxes.size(), 1u);
    EXPECT_TRUE(rec.plainBoxes[0].text.startsWith("TDs.Delete Index is invalid."));
    EXPECT_TRUE(rec.plainBoxes[0].text.contains("Valid Range: 1 to 2."));
    EXPECT_EQ(tds.Count(), 2);
}

TEST_F(TDsTest, SwapExchangesEverySetting)
{
    kltest::ModalRecorder rec;
    Fill(tds.Add(), "a", 3);
    Fill(tds.Add(), "b", 1);
    // Gives the second definition the opposite late flag, since Fill sets the same flags in both
    // and a swap that missed them would pass.
    td(2).SCO()->setGenerateLateTGT(false);
    td(2).SCO()->setGenerateEarlyTGT(true);
    const QString s1 = Settings(1), s2 = Settings(2);
    EXPECT_TRUE(tds.Swap(1, 2));
    EXPECT_EQ(tds.Count(), 2);
    EXPECT_EQ(Settings(1), s2);
    EXPECT_EQ(Settings(2), s1);
    EXPECT_FALSE(td(1).SCO()->GenerateLateTGT());
    EXPECT_TRUE(td(2).SCO()->GenerateLateTGT());
    EXPECT_TRUE(rec.plainBoxes.empty());

    EXPECT_FALSE(tds.Swap(0, 2));
    ASSERT_EQ(rec.plainBoxes.size(), 1u);
    EXPECT_TRUE(rec.plainBoxes[0].text.startsWith("TDs.Swap Index is invalid."));
    EXPECT_EQ(tds.Count(), 2);
}

TEST_F(TDsTest, CopyLeavesTheTargetWithExactlyTheSourcesFilterRows)
{
    Fill(tds.Add(), "src", 2);
    // Four rows against the source's two, so a copy that only overwrote rows would leave two old
    // ones behind.
    Fill(tds.Add(), "dst", 4);
    tds.Copy(1, 2);
    EXPECT_EQ(td(2).DSF()->Count(), 2);
    EXPECT_EQ(Settings(2), Settings(1));

    // Into a fresh definition, as the main window's Copy does.
    const int n = tds.Add();
    tds.Copy(1, n);
    EXPECT_EQ(Settings(n), Settings(1));
    // Copying a definition onto itself keeps its rows; an unknown index
    // changes nothing and shows nothing.
    kltest::ModalRecorder rec;
    const QString before = Settings(1);
    // A copy that cleared the target's rows first would lose the source here, as both are the same
    // definition.
    tds.Copy(1, 1);
    EXPECT_EQ(Settings(1), before);
    tds.Copy(9, 1);
    tds.Copy(1, -1);
    EXPECT_EQ(Settings(1), before);
    EXPECT_TRUE(rec.plainBoxes.empty());
}

TEST_F(TDsTest, ValidateAllOfACleanFileRecordsNothing)
{
    td(AddNamed("One")).SCO()->setGenerateBL(true);
    td(AddNamed("Two")).SCO()->setGenerateACT(true);
    // Starts at -1 so that 0 at the end proves the handler ran and was given an empty list.
    int filled = -1;
    tds.OnDFVErrListFilled = [&](int n) { filled = n; };
    // Set beforehand to show that a validation that finds nothing clears the flag; after a
    // renaming it is set, as the next test checks.
    df.setModified(true);
    tds.ValidateAll(false);
    EXPECT_EQ(dv.DFVErrCount(), 0);
    EXPECT_FALSE(df.Modified());
    EXPECT_EQ(filled, 0);
}

TEST_F(TDsTest, ValidateAllRenamesDuplicateDescriptions)
{
    AddNamed("Alpha");
    AddNamed("Beta");
    AddNamed("Plan X");
    AddNamed("Gamma");
    AddNamed("pLAN x");
    int filled = -1;
    tds.OnDFVErrListFilled = [&](int n) { filled = n; };
    tds.ValidateAll(false);
    ASSERT_EQ(dv.DFVErrCount(), 1);
    // Names are compared without regard to case. The earlier definition keeps its name and the
    // later gets its own position in front, while the entry is listed under the earlier name.
    EXPECT_EQ(td(3).getDescription(), "Plan X");
    EXPECT_EQ(td(5).getDescription(), "[5] pLAN x");
    EXPECT_EQ(dv.getDFVErrTDDesc(1), "Plan X");
    EXPECT_EQ(dv.getDFVErrFld(1), "TOV Definition Description");
    EXPECT_EQ(dv.getDFVErrDetails(1),
              "The [5] TOV Definition Description is the same as the [3] TOV Definition Description. Renamed.");
    EXPECT_TRUE(df.Modified());
    EXPECT_EQ(filled, 1);
}

TEST_F(TDsTest, ValidateAllThreeEqualDescriptionsGiveTwoEntries)
{
    AddNamed("Same");
    AddNamed("same");
    AddNamed("SAME");
    tds.ValidateAll(false);
    // Three equal names make three pairs but two entries: the second is already "[2] same" when it
    // would meet the third.
    ASSERT_EQ(dv.DFVErrCount(), 2);
    EXPECT_EQ(td(2).getDescription(), "[2] same");
    EXPECT_EQ(td(3).getDescription(), "[3] SAME");
    EXPECT_EQ(dv.getDFVErrTDDesc(1), "Same");
    EXPECT_EQ(dv.getDFVErrTDDesc(2), "Same");
}

TEST_F(TDsTest, ValidateAllNamesEmptyAndCutsLongDescriptions)
{
    AddNamed("Undefined TOV Definition [3]");
    AddNamed("Other");
    // Blanks count as no description. The name made for position 3 is the one definition 1 already
    // has, so it is renamed a second time as a duplicate.
    AddNamed("   ");
    const QString long300 = QString(300, QChar('d'));
    AddNamed(long300);
    const QString dup255 = QString(255, QChar('e'));
    AddNamed(dup255);
    AddNamed(dup255);
    tds.ValidateAll(false);

    EXPECT_EQ(td(3).getDescription(), "[3] Undefined TOV Definition [3]");
    EXPECT_EQ(td(4).getDescription(), QString(255, QChar('d')));
    // With its prefix of four characters the name would be 259 long, so it is cut to 255 and loses
    // its last four letters.
    EXPECT_EQ(td(6).getDescription(), ("[6] " + dup255).left(255));
    // Entries follow the order of the checks: the empty and the long one come first, then the
    // duplicates.
    ASSERT_EQ(dv.DFVErrCount(), 4);
    // The empty description: the entry still shows "Undefined" as its definition.
    EXPECT_EQ(dv.getDFVErrTDDesc(1), "Undefined");
    EXPECT_EQ(dv.getDFVErrDetails(1), "The [3] TOV Definition Description is undefined. Renamed.");
    EXPECT_EQ(dv.getDFVErrDetails(2), "The [4] TOV Definition Description is too long: 300 Characters. "
                                      "Truncated to maximum length: 255 Characters.");
    // The new name of definition 3 duplicates definition 1: the later one is renamed.
    EXPECT_EQ(dv.getDFVErrDetails(3),
              "The [3] TOV Definition Description is the same as the [1] TOV Definition Description. Renamed.");
    EXPECT_EQ(td(1).getDescription(), "Undefined TOV Definition [3]");
    EXPECT_EQ(dv.getDFVErrTDDesc(4), dup255);
}
