#include "model/klDSF.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

TEST(DSFxTest, NewRowAndSetterRules)
{
    TklDSFx row;
    EXPECT_TRUE(row.AndFlag());
    EXPECT_EQ(row.FilterOperator(), FilterOp::Equals);
    EXPECT_EQ(row.getTaskFld(), "");
    EXPECT_EQ(row.getTaskFldDesc(), "");
    EXPECT_EQ(row.TaskFldValue(), "");

    row.setTaskFld(" f ");
    EXPECT_EQ(row.getTaskFld(), "F");
    row.setTaskFldDesc("  Status ");
    EXPECT_EQ(row.getTaskFldDesc(), "Status");
    // The comparison value is kept exactly as entered, blanks inside it
    // included; one with blanks at its ends is refused, as the data file
    // could not keep them.
    EXPECT_FALSE(row.setTaskFldValue("Active  now"));
    EXPECT_EQ(row.TaskFldValue(), "Active  now");
    EXPECT_TRUE(row.setTaskFldValue("  Active "));
    EXPECT_EQ(row.TaskFldValue(), "Active  now");
}

TEST(DSFxTest, OperatorAboveThirteenIsRefused)
{
    TklDSFx row;
    EXPECT_FALSE(row.setFilterOperator(FilterOp::Contains));
    EXPECT_TRUE(row.setFilterOperator(14));
    EXPECT_EQ(row.FilterOperator(), FilterOp::Contains);
    EXPECT_TRUE(row.setFilterOperator(-1));
    EXPECT_EQ(row.FilterOperator(), FilterOp::Contains);
    EXPECT_FALSE(row.setFilterOperator(13));
    EXPECT_EQ(row.FilterOperator(), 13);
    row.ResetFilterOperator();
    EXPECT_EQ(row.FilterOperator(), FilterOp::Equals);
    EXPECT_TRUE(TklDSF::FilterOperatorInvalid(14));
    EXPECT_FALSE(TklDSF::FilterOperatorInvalid(13));
}

TEST(DSFxTest, StoredNamesAndCaptionsOfTheOperators)
{
    const struct {
        int op;
        const char* name;
        const char* caption;
    } table[] = {
        {0, "Equals", "Equals"},
        {1, "DoesNotEqual", "Does Not Equal"},
        {2, "IsLessThan", "Is Less Than"},
        {3, "IsLessThanOrEqualTo", "Is Less Than Or Equal To"},
        {4, "IsGreaterThan", "Is Greater Than"},
        {5, "IsGreaterThanOrEqualTo", "Is Greater Than Or Equal To"},
        {6, "IsBlank", "Is Blank"},
        {7, "IsNotBlank", "Is Not Blank"},
        {8, "StartsWith", "Starts With"},
        {9, "DoesNotStartWith", "Does Not Start With"},
        {10, "EndsWith", "Ends With"},
        {11, "DoesNotEndWith", "Does Not End With"},
        {12, "Contains", "Contains"},
        {13, "DoesNotContain", "Does Not Contain"},
    };
    for (const auto& t : table) {
        EXPECT_EQ(TklDSFx::FilterOperatorToText(t.op), t.name);
        EXPECT_EQ(TklDSFx::TextToFilterOperator(t.name), t.op);
        EXPECT_EQ(TklDSF::FilterOperatorToUIT(t.op), t.caption);
        EXPECT_EQ(TklDSF::UITToFilterOperator(t.caption), t.op);
    }
    EXPECT_EQ(TklDSFx::FilterOperatorToText(14), "Equals");
    EXPECT_EQ(TklDSF::FilterOperatorToUIT(200), "Equals");
    EXPECT_EQ(TklDSFx::TextToFilterOperator("  isgreaterthan "), 4);
    EXPECT_EQ(TklDSFx::TextToFilterOperator("Is Greater Than"), 0);
    EXPECT_EQ(TklDSF::UITToFilterOperator(" DOES NOT CONTAIN "), 13);
    EXPECT_EQ(TklDSF::UITToFilterOperator("DoesNotContain"), 0);
}

namespace {
void AddRow(TklDSF& f, const QString& letters, int op = FilterOp::Equals, const QString& value = "",
            const QString& desc = "", bool andFlag = true)
{
    TklDSFx* row = f.getItems(f.Add());
    row->setTaskFld(letters);
    row->setFilterOperator(op);
    row->setTaskFldValue(value);
    row->setTaskFldDesc(desc);
    row->setAndFlag(andFlag);
}

QString Letters(const TklDSF& f)
{
    QString s;
    for (int i = 1; i <= f.Count(); ++i)
        s += f.getItems(i)->getTaskFld();
    return s;
}
} // namespace

TEST(DSFTest, DeleteMovesLaterRowsUp)
{
    kltest::ModalRecorder rec;
    TklDSF f;
    AddRow(f, "A", FilterOp::Equals, "1");
    AddRow(f, "B", FilterOp::Contains, "2", "Bee", false);
    AddRow(f, "C", FilterOp::IsBlank, "", "Sea", false);
    AddRow(f, "D", FilterOp::EndsWith, "4  4");
    f.Delete(2);
    EXPECT_EQ(Letters(f), "ACD");
    const TklDSFx* moved = f.getItems(2);
    EXPECT_EQ(moved->FilterOperator(), FilterOp::IsBlank);
    EXPECT_EQ(moved->getTaskFldDesc(), "Sea");
    EXPECT_FALSE(moved->AndFlag());
    EXPECT_EQ(f.getItems(3)->TaskFldValue(), "4  4");
    EXPECT_TRUE(f.getItems(3)->AndFlag());

    f.Delete(3);
    EXPECT_EQ(Letters(f), "AC");
    EXPECT_TRUE(rec.plainBoxes.empty());

    f.Delete(0);
    ASSERT_EQ(rec.plainBoxes.size(), 1u);
    EXPECT_TRUE(rec.plainBoxes[0].text.startsWith("DSF.Delete Index is invalid."));
    EXPECT_TRUE(rec.plainBoxes[0].text.contains("Valid Range: 1 to 2."));
    EXPECT_EQ(Letters(f), "AC");

    f.setEnabled(true);
    f.Clear();
    EXPECT_EQ(f.Count(), 0);
    EXPECT_TRUE(f.Enabled());
}

TEST(DSFTest, FilterSummary)
{
    TklDSF f;
    EXPECT_EQ(f.getFilterDetails(), "Disabled, Undefined");
    f.setEnabled(true);
    EXPECT_EQ(f.getFilterDetails(), "Enabled, Undefined");
    AddRow(f, "c", FilterOp::Equals, "Active", "Status");
    AddRow(f, "F", FilterOp::IsBlank, "", "", false);
    EXPECT_EQ(f.getFilterDetails(), "Enabled, (Status [C] = Active) Or ([F] Is Blank )");
    AddRow(f, "G", FilterOp::IsGreaterThanOrEqualTo, "5 ,5", "Qty");
    AddRow(f, "H", FilterOp::DoesNotContain, "x");
    EXPECT_EQ(f.getFilterDetails(), "Enabled, (Status [C] = Active) Or ([F] Is Blank ) And (Qty [G] >= 5 ,5)"
                                    " And ([H] Does Not Contain x)");
}
