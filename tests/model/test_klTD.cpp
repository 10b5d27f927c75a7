/*
 * Checks the definition object TklTD, mainly its three caches: worksheet names (WSL), columns with
 * sample values (FL), and columns with their values and task counts (VL). A count must be set
 * before the entries it covers are written, and a bad index shows one message box and gives an
 * empty result. Real entries start at 1, while slot 0 can be read even when the count is 0.
 */
#include "model/klTD.h"

#include "model/klDSF.h"
#include "model/klDSM.h"
#include "model/klPD.h"
#include "model/klSCF.h"
#include "model/klSCO.h"
#include "tests/support/TestSupport.h"

#include <functional>
#include <gtest/gtest.h>

namespace {
// The preference's default number of sample values below the header row.
constexpr int SampleValues = 3 + 1;
} // namespace

TEST(TDTest, NewDefinitionHasEmptyCaches)
{
    // Records message boxes so that the end of the test can show that none appeared; it must exist
    // before the first call.
    kltest::ModalRecorder rec;
    TklTD td;
    EXPECT_EQ(td.getDescription(), "");
    for (int list = 0; list <= 3; ++list) {
        EXPECT_EQ(td.getWSL_Count(list), 0);
        // Slot 0 is a valid index in an empty list, so this gives an empty name and no box.
        EXPECT_EQ(td.getWSL_WS(list, 0), "");
        EXPECT_FALSE(td.getWSL_Loaded(list));
    }
    EXPECT_EQ(td.FL_Count(), 0);
    EXPECT_FALSE(td.FL_Loaded());
    // A column has four sample slots, numbered from 0, so 3 is the last valid one and 4 is
    // refused.
    EXPECT_EQ(td.getFL_TaskFldValue(0, SampleValues - 1), "");
    EXPECT_EQ(td.VL_Count(), 0);
    EXPECT_EQ(td.VL_TaskCount(), 0);
    EXPECT_EQ(td.getVL_TaskFldValCount(0), 0);
    EXPECT_EQ(td.getVL_TaskFldValue(0, 0), "");
    EXPECT_FALSE(td.getVL_Loaded(0));
    EXPECT_TRUE(rec.plainBoxes.empty());
    // The five parts exist in their default state.
    EXPECT_EQ(td.DSM()->Count(), 19);
    EXPECT_EQ(td.DSF()->Count(), 0);
    EXPECT_EQ(td.SCF()->DSF_TaskWS(), "Task_Table1");
    EXPECT_EQ(td.SCO()->MHPPPD(), 8.0);
    EXPECT_EQ(td.PD()->getProjectTitle(), "");
}

TEST(TDTest, BadCacheIndexShowsOneBoxWithTheAccessorsLabel)
{
    struct Case {
        const char* label;
        std::function<void(TklTD&)> call;
    };
    // A new definition has counts of 0, so index 1 is already past the end. The second case first
    // sets the count to 3, to show that the limit follows the count: 5 is refused. Getters still
    // return an empty text, 0 or false.
    const Case cases[] = {
        {"TD.getWSL_WS", [](TklTD& td) { EXPECT_EQ(td.getWSL_WS(4, 1), ""); }},
        {"TD.getWSL_WS", [](TklTD& td) { td.setWSL_Count(1, 3); EXPECT_EQ(td.getWSL_WS(1, 5), ""); }},
        {"TD.getWSL_Count", [](TklTD& td) { EXPECT_EQ(td.getWSL_Count(-1), 0); }},
        {"TD.setWSL_Count", [](TklTD& td) { td.setWSL_Count(4, 2); }},
        {"TD.setWSL_WS", [](TklTD& td) { td.setWSL_WS(1, 1, "x"); }},
        {"TD.getWSL_Loaded", [](TklTD& td) { EXPECT_FALSE(td.getWSL_Loaded(9)); }},
        {"TD.setWSL_Loaded", [](TklTD& td) { td.setWSL_Loaded(9, true); }},
        {"TD.ResetWSL", [](TklTD& td) { td.ResetWSL(4); }},
        {"TD.getFL_TaskFld", [](TklTD& td) { EXPECT_EQ(td.getFL_TaskFld(1), ""); }},
        {"TD.setFL_TaskFld", [](TklTD& td) { td.setFL_TaskFld(1, "A"); }},
        {"TD.getFL_TaskFldDesc", [](TklTD& td) { EXPECT_EQ(td.getFL_TaskFldDesc(1), ""); }},
        {"TD.setFL_TaskFldDesc", [](TklTD& td) { td.setFL_TaskFldDesc(-1, "A"); }},
        {"TD.getFL_TaskFldValue", [](TklTD& td) { EXPECT_EQ(td.getFL_TaskFldValue(0, SampleValues), ""); }},
        {"TD.setFL_TaskFldValue", [](TklTD& td) { td.setFL_TaskFldValue(2, 0, "v"); }},
        {"TD.getVL_TaskFld", [](TklTD& td) { EXPECT_EQ(td.getVL_TaskFld(1), ""); }},
        {"TD.setVL_TaskFld", [](TklTD& td) { td.setVL_TaskFld(1, "A"); }},
        {"TD.getVL_TaskFldValCount", [](TklTD& td) { EXPECT_EQ(td.getVL_TaskFldValCount(1), 0); }},
        {"TD.setVL_TaskFldValCount", [](TklTD& td) { td.setVL_TaskFldValCount(1, 3); }},
        {"TD.getVL_TaskFldValue", [](TklTD& td) { EXPECT_EQ(td.getVL_TaskFldValue(0, 1), ""); }},
        {"TD.setVL_TaskFldValue", [](TklTD& td) { td.setVL_TaskFldValue(0, 1, "v"); }},
        {"TD.getVL_TaskFldValTaskCount", [](TklTD& td) { EXPECT_EQ(td.getVL_TaskFldValTaskCount(0, 1), 0); }},
        {"TD.setVL_TaskFldValTaskCount", [](TklTD& td) { td.setVL_TaskFldValTaskCount(3, 0, 1); }},
        {"TD.getVL_Loaded", [](TklTD& td) { EXPECT_FALSE(td.getVL_Loaded(1)); }},
        {"TD.setVL_Loaded", [](TklTD& td) { td.setVL_Loaded(1, true); }},
    };
    for (const Case& c : cases) {
        // Made afresh for each case, so that the count of boxes covers that case alone.
        kltest::ModalRecorder rec;
        TklTD td;
        c.call(td);
        // Stops the test when there is no box, since the next line reads the first one.
        ASSERT_EQ(rec.plainBoxes.size(), 1u) << c.label;
        EXPECT_TRUE(rec.plainBoxes[0].text.startsWith(QString(c.label) + " Index is invalid.")) << c.label;
    }
}

TEST(TDTest, WorksheetListKeepsNamesWhenShrunkAndEmptiesThemWhenGrown)
{
    TklTD td;
    td.setWSL_Count(1, 5);
    for (int i = 1; i <= 5; ++i)
        td.setWSL_WS(1, i, QString("Sheet %1").arg(i));
    td.setWSL_Count(1, 3);
    EXPECT_EQ(td.getWSL_Count(1), 3);
    EXPECT_EQ(td.getWSL_WS(1, 3), "Sheet 3");
    // Growing from 3 back to 5 must give empty names at 4 and 5, not the old Sheet 4 and Sheet 5,
    // while 1 to 3 stay.
    td.setWSL_Count(1, 5);
    EXPECT_EQ(td.getWSL_WS(1, 2), "Sheet 2");
    EXPECT_EQ(td.getWSL_WS(1, 4), "");
    EXPECT_EQ(td.getWSL_WS(1, 5), "");
    // Names are stored unchanged; the other lists are untouched.
    td.setWSL_WS(1, 1, " Tab ");
    EXPECT_EQ(td.getWSL_WS(1, 1), " Tab ");
    EXPECT_EQ(td.getWSL_Count(2), 0);
    td.setWSL_Loaded(1, true);
    td.ResetWSL(1);
    EXPECT_EQ(td.getWSL_Count(1), 0);
    EXPECT_FALSE(td.getWSL_Loaded(1));
}

TEST(TDTest, ColumnAndValueCaches)
{
    TklTD td;
    td.setFL_Count(2);
    // Only the column is trimmed; its header text and sample values keep their blanks and line
    // breaks.
    td.setFL_TaskFld(1, " ab ");
    td.setFL_TaskFldDesc(1, " Header\nline ");
    td.setFL_TaskFldValue(2, SampleValues - 1, " last ");
    EXPECT_EQ(td.getFL_TaskFld(1), "ab");
    EXPECT_EQ(td.getFL_TaskFldDesc(1), " Header\nline ");
    EXPECT_EQ(td.getFL_TaskFldValue(2, SampleValues - 1), " last ");
    td.setFL_Count(3);
    EXPECT_EQ(td.getFL_TaskFld(1), "ab");
    EXPECT_EQ(td.getFL_TaskFldValue(3, SampleValues - 1), "");
    td.setFL_Loaded(true);
    td.ResetFL();
    EXPECT_EQ(td.FL_Count(), 0);
    EXPECT_FALSE(td.FL_Loaded());

    td.setVL_Count(2);
    td.setVL_TaskFld(2, " c ");
    // The order counts: without this, value index 3 would be out of range in the two calls below.
    td.setVL_TaskFldValCount(2, 3);
    td.setVL_TaskFldValue(2, 3, "Done");
    td.setVL_TaskFldValTaskCount(2, 3, 7);
    td.setVL_Loaded(2, true);
    td.setVL_TaskCount(12);
    EXPECT_EQ(td.getVL_TaskFld(2), "c");
    EXPECT_EQ(td.getVL_TaskFldValCount(2), 3);
    EXPECT_EQ(td.getVL_TaskFldValue(2, 3), "Done");
    EXPECT_EQ(td.getVL_TaskFldValTaskCount(2, 3), 7);
    EXPECT_EQ(td.getVL_TaskFldValTaskCount(2, 1), 0);
    EXPECT_TRUE(td.getVL_Loaded(2));
    EXPECT_FALSE(td.getVL_Loaded(1));
    // Shrinking to 1 value drops the third, so growing back to 3 must not bring back Done.
    td.setVL_TaskFldValCount(2, 1);
    td.setVL_TaskFldValCount(2, 3);
    EXPECT_EQ(td.getVL_TaskFldValue(2, 3), "");
    td.ResetCaches();
    EXPECT_EQ(td.VL_Count(), 0);
    EXPECT_EQ(td.VL_TaskCount(), 0);
}
