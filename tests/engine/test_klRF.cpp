/*
 * Checks how a TklRF turns its stored value into text, how date patterns and day serials convert,
 * and how a TklRFs list adds, indexes and clears its items. The formatting tests build an item
 * with makeItem, set the value that belongs to its kind and compare FormattedValue with exact
 * text. They pass explicit settings or replace the shared system settings, so the expected text
 * does not depend on the machine's locale. Tests that look at an item's default date pin the
 * current day first, because that default is today rather than zero.
 */
#include "engine/klRF.h"

#include "app/klClock.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestSupport.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// Sets just the two separators. The month and day names stay as TFormatSettings constructs them,
// and the tests below rely on these being English, as in "Mar" and "Friday".
TFormatSettings englishSettings()
{
    TFormatSettings s;
    s.DecimalSeparator = QLatin1Char('.');
    s.ThousandSeparator = QLatin1Char(',');
    return s;
}

TklRF makeItem(TRFValueKind kind)
{
    TklRF item;
    item.setValueKind(kind);
    // The format follows the kind, so the expected texts below also pin what RFKindFormat returns:
    // 1234.5 becomes "1,234.50", with grouping and two decimals.
    item.setFormat(RFKindFormat(kind));
    return item;
}

TEST(TklRFTest, FormattedValueByKind)
{
    const TFormatSettings en = englishSettings();

    TklRF integer = makeItem(rfvkInteger);
    integer.setIntValue(-5);
    EXPECT_EQ(integer.FormattedValue(en), "-5");

    TklRF number = makeItem(rfvkFloat);
    number.setFloatValue(1234.5);
    EXPECT_EQ(number.FormattedValue(en), "1,234.50");

    TklRF date = makeItem(rfvkDate);
    date.setDateValue(DateToSerial(QDate(2013, 3, 1)));
    EXPECT_EQ(date.FormattedValue(en), "01-Mar-2013");

    TklRF text = makeItem(rfvkText);
    // The percent sign belongs to the value, not to the format, so it has to come through
    // unchanged instead of being read as a specifier.
    text.setStrValue("100% done");
    EXPECT_EQ(text.FormattedValue(en), "100% done");

    TklRF unknown = makeItem(rfvkText);
    unknown.setStrValue("never shown");
    // The kind is changed after the text is stored. A kind the formatter does not recognise gives
    // empty text, even though a string value is present.
    unknown.setValueKind(static_cast<TRFValueKind>(4));
    EXPECT_EQ(unknown.FormattedValue(en), "");
}

TEST(TklRFTest, FormattedValueIgnoresTheValueState)
{
    TklRF integer = makeItem(rfvkInteger);
    integer.setIntValue(7);
    // The state has no effect on the text, so a caller that wants to show a no-data item
    // differently must check ValueState itself.
    integer.setValueState(rfvsNoData);
    EXPECT_EQ(integer.FormattedValue(englishSettings()), "7");
}

TEST(TklRFTest, FormattedValueUsesTheSeparatorsAndMonthNames)
{
    TFormatSettings de;
    de.DecimalSeparator = QLatin1Char(',');
    de.ThousandSeparator = QLatin1Char('.');
    // The month array counts from zero, so index 2 is March.
    de.ShortMonthNames[2] = QStringLiteral("Mrz");
    TklRF number = makeItem(rfvkFloat);
    number.setFloatValue(-1234567.891);
    // The value is rounded to two decimals, .891 to ,89, and the sign stays in front of the
    // grouped digits.
    EXPECT_EQ(number.FormattedValue(de), "-1.234.567,89");
    TklRF date = makeItem(rfvkDate);
    date.setDateValue(DateToSerial(QDate(2013, 3, 1)));
    EXPECT_EQ(date.FormattedValue(de), "01-Mrz-2013");

    // Without explicit settings the system's settings apply, as for Format.
    kltest::ScopedGlobal keep(SystemFormatSettings());
    // SystemFormatSettings gives access to shared settings, so this assignment changes what the
    // call without arguments reads.
    SystemFormatSettings() = de;
    EXPECT_EQ(number.FormattedValue(), "-1.234.567,89");
    // The same item now gives different text, which shows that the settings are read at each call
    // and not stored in the item.
    SystemFormatSettings() = englishSettings();
    EXPECT_EQ(number.FormattedValue(), "-1,234,567.89");
}

TEST(DateTextTest, PatternsAndSerials)
{
    const TFormatSettings en = englishSettings();
    // Serials count days from 30 December 1899, which is day 0.
    EXPECT_EQ(DateToSerial(QDate(1899, 12, 30)), 0.0);
    EXPECT_EQ(DateToSerial(QDate(2013, 3, 1)), 41334.0);
    // The fraction is the time of day and is dropped here: 41334.75 is still 1 March.
    EXPECT_EQ(SerialToDate(41334.75), QDate(2013, 3, 1));
    struct Case { const char* pattern; double value; const char* want; };
    // The letter m works in either case, and the number of letters selects the form: m gives 3,
    // mmm gives Mar, mmmm gives March. Minutes are written nn, the fraction .75 becomes 18:00, and
    // quoted text is copied without its quotes.
    const Case cases[] = {
        {"dd-MMM-yyyy", 41334, "01-Mar-2013"},
        {"dd-mmm-yyyy", 41334, "01-Mar-2013"},
        {"d/m/yy", 41334, "1/3/13"},
        {"dddd d mmmm yyyy", 41334, "Friday 1 March 2013"},
        {"yyyy-mm-dd hh:nn", 41334.75, "2013-03-01 18:00"},
        {"'day' d", 41334, "day 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateTimeText(QLatin1String(c.pattern), c.value, en), QLatin1String(c.want)) << c.pattern;
}

TEST(TklRFsTest, GetItemsChecksTheIndex)
{
    TklRFs list;
    list.Add("Only", rfvkInteger, "%d", "G8", 7, 8, haRight, false, clWindowText, 0xFFFFFF, clBlack, clBlack,
             clSilver, clBlack, false, false, false, -1, -1);
    // The recorder has to exist before the bad calls below, so that their message boxes are
    // captured.
    kltest::ModalRecorder rec;
    EXPECT_EQ(list.getItems(1)->Name(), "Only");
    EXPECT_EQ(list.getItems(0)->Name(), "");
    EXPECT_TRUE(rec.plainBoxes.empty());
    // A bad index reports an error and still returns the placeholder at index 0, so callers get a
    // usable item and not null.
    EXPECT_EQ(list.getItems(2), list.getItems(0));
    EXPECT_EQ(list.getItems(-1), list.getItems(0));
    ASSERT_EQ(rec.plainBoxes.size(), 2u);
    EXPECT_EQ(rec.plainBoxes[0].text,
              "RFs.getItems Index is invalid.\r\n\r\nValid Range: 0 to 1.\r\n\r\nIndex Value: 2.");
}

TEST(TklRFsTest, AddLeavesValuesAtTheirDefaults)
{
    // Fixed before the list is filled, so that the default date checked at the end is a known day.
    const TklFixedDate Fixed(QDate(2026, 3, 14));
    TklRFs list;
    EXPECT_EQ(list.Add("Data File", rfvkText, "%s", "B6", 2, 6, haLeft, true, clWindowText, 0xFFFFFF, clBlack,
                       clBlack, clBlack, clBlack, false, true, true, 7, 6),
              1);
    const TklRF* item = list.getItems(1);
    EXPECT_EQ(item->Name(), "Data File");
    EXPECT_EQ(item->ValueKind(), rfvkText);
    EXPECT_EQ(item->Format(), "%s");
    EXPECT_EQ(item->Cell(), "B6");
    EXPECT_TRUE(item->EllipsifyPath());
    EXPECT_FALSE(item->EllipsifyText());
    EXPECT_EQ(item->MergeToCol(), 7);
    EXPECT_EQ(item->ValueState(), rfvsValue);
    EXPECT_EQ(item->StrValue(), "");
    EXPECT_EQ(item->IntValue(), 0);
    EXPECT_EQ(item->FloatValue(), 0.0);
    EXPECT_EQ(item->DateValue(), DateToSerial(QDate(2026, 3, 14)));
}

TEST(TklRFsTest, ClearValuesKeepsTheLayout)
{
    const TklFixedDate Fixed(QDate(2026, 3, 14));
    TklRFs list;
    list.Add("Cost", rfvkFloat, "%n", "C40", 3, 40, haRight, true, 0x000000, 0xFFCC99, clBlack, clSilver,
             clSilver, clSilver, true, false, true, 4, 40);
    list.Add("Date", rfvkDate, "dd-MMM-yyyy", "G1", 7, 1, haLeft, false, clWindowText, 0xFFFFFF, clBlack, clBlack,
             clBlack, clBlack, false, false, false, -1, -1);
    // Every value field is set, including those that do not match the item's kind, because
    // ClearValues has to reset them regardless of kind.
    for (int i = 1; i <= 2; ++i) {
        TklRF* item = list.getItems(i);
        item->setValueState(rfvsNA);
        item->setStrValue("x");
        item->setIntValue(12);
        item->setFloatValue(3.5);
        item->setDateValue(1000);
    }
    list.getItems(0)->setIntValue(99);

    list.ClearValues();

    for (int i = 1; i <= 2; ++i) {
        const TklRF* item = list.getItems(i);
        EXPECT_EQ(item->ValueState(), rfvsValue);
        EXPECT_EQ(item->StrValue(), "");
        EXPECT_EQ(item->IntValue(), 0);
        EXPECT_EQ(item->FloatValue(), 0.0);
        EXPECT_EQ(item->DateValue(), DateToSerial(QDate(2026, 3, 14)));
    }
    const TklRF* cost = list.getItems(1);
    EXPECT_EQ(cost->Name(), "Cost");
    EXPECT_EQ(cost->ValueKind(), rfvkFloat);
    EXPECT_EQ(cost->Format(), "%n");
    EXPECT_EQ(cost->Cell(), "C40");
    EXPECT_EQ(cost->Col(), 3);
    EXPECT_EQ(cost->Row(), 40);
    EXPECT_EQ(cost->HorAlign(), haRight);
    EXPECT_TRUE(cost->FontBold());
    EXPECT_EQ(cost->CellColor(), 0xFFCC99);
    EXPECT_EQ(cost->GridLineLeftColor(), clSilver);
    EXPECT_TRUE(cost->EllipsifyText());
    EXPECT_TRUE(cost->Merge());
    EXPECT_EQ(cost->MergeToCol(), 4);
    // The placeholder is no layout item and is left alone.
    EXPECT_EQ(list.getItems(0)->IntValue(), 99);
}

TEST(TklRFTest, ResetRestoresEveryDefault)
{
    const TklFixedDate Fixed(QDate(2026, 3, 14));
    // Starts from a date item, so that both the kind and the format have to change. Unlike
    // ClearValues, Reset also discards the layout.
    TklRF item = makeItem(rfvkDate);
    item.setName("n");
    item.setCell("B3");
    item.setMergeToRow(3);
    item.setCellColor(0x123456);
    item.setValueState(rfvsNoData);
    item.Reset();
    EXPECT_EQ(item.Name(), "");
    EXPECT_EQ(item.ValueKind(), rfvkText);
    EXPECT_EQ(item.Format(), "");
    EXPECT_EQ(item.Cell(), "");
    EXPECT_EQ(item.MergeToRow(), -1);
    EXPECT_EQ(item.CellColor(), clWindow);
    EXPECT_EQ(item.ValueState(), rfvsValue);
    EXPECT_EQ(item.DateValue(), DateToSerial(QDate(2026, 3, 14)));
}

} // namespace
