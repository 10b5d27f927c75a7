/*
 * Pins the small helpers for index checks, formatting, the text catalogue, numbers, dates, strings
 * and exceptions, mostly through tables of input and expected result. The number and date tests
 * share a fixture with two sets of separators, so that the same text can be read under either
 * convention. One test compares two readings of thousands of generated numbers bit by bit. Where a
 * helper reports a bad index, the boxes are recorded and counted, since the box is part of the
 * result.
 */
#include "app/Utils.h"
#include "app/klUIL.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>
#include <cstring>
#include <random>

namespace {

// Both bounds belong to the range, and false means that the index is good.
TEST(CheckIndexTest, InRangeShowsNothing)
{
    kltest::ModalRecorder rec;
    EXPECT_FALSE(CheckIndex(0, 0, 3, "X.get"));
    EXPECT_FALSE(CheckIndex(3, 0, 3, "X.get"));
    EXPECT_TRUE(rec.plainBoxes.empty());
}

TEST(CheckIndexTest, OutOfRangeShowsThreeLines)
{
    kltest::ModalRecorder rec;
    EXPECT_TRUE(CheckIndex(5, 0, 3, "TD.getFL_TaskFld"));
    // Stops the test here if the box is missing, because the next check reads the first entry.
    ASSERT_EQ(rec.plainBoxes.size(), 1u);
    EXPECT_EQ(rec.plainBoxes[0].text,
              "TD.getFL_TaskFld Index is invalid.\r\n\r\nValid Range: 0 to 3.\r\n\r\nIndex Value: 5.");
    // A value below the range is reported like one above it, and each bad call adds a box of its
    // own.
    EXPECT_TRUE(CheckIndex(-1, 0, 3, "X"));
    EXPECT_EQ(rec.plainBoxes.size(), 2u);
}

TEST(FormatTest, Specifiers)
{
    struct Case { const char* fmt; std::vector<FmtArg> args; const char* want; };
    // A precision on %d pads with zeros, so 7 under %.2d gives 07, while a width pads with blanks,
    // on the left or, with a minus sign, on the right. %n groups the thousands and shows two
    // decimals unless told otherwise. An indexed argument may be used out of order or more than
    // once.
    const Case cases[] = {
        {"%s Index", {"A"}, "A Index"},
        {"Valid Range: %d to %d.", {0, 3}, "Valid Range: 0 to 3."},
        {" [%.2d] %s ", {7, "Step"}, " [07] Step "},
        {" [%.3d] %s ", {12, "S"}, " [012] S "},
        {"%1:s-%0:s", {"a", "b"}, "b-a"},
        {"%0:s %1:s %0:s", {"x", "y"}, "x y x"},
        {"100%%", {}, "100%"},
        {"%n", {1234.5}, "1,234.50"},
        {"%.0n", {-1234567.0}, "-1,234,567"},
        {"%.2f", {3.14159}, "3.14"},
        {"%5d|%-5d|", {42, 42}, "   42|42   |"},
        {"%.1d", {5}, "5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format(c.fmt, c.args), QString::fromUtf8(c.want)) << c.fmt;
}

// Raises both for an argument of the wrong kind and for one that is missing, so callers have to
// match the text exactly.
TEST(FormatTest, MismatchRaises)
{
    EXPECT_THROW(Format("%d", {"text"}), Exception);
    EXPECT_THROW(Format("%s %s", {"one"}), Exception);
}

TEST(CatalogueTest, IdsAndIndexChecks)
{
    kltest::ModalRecorder rec;
    EXPECT_EQ(getUIT(0), "");
    EXPECT_EQ(getUIT(87), "");
    EXPECT_EQ(getUIT(711), "Baseline %");
    EXPECT_EQ(getUIT(2366), "Details: %s");
    // Checked before the bad ids are tried: unused ids such as 87 stay silent, and the two boxes
    // counted later come from the ids outside the table.
    EXPECT_TRUE(rec.plainBoxes.empty());
    EXPECT_EQ(getUIT(UIL_MaxId + 1), "");
    EXPECT_EQ(getUIT(-1), "");
    ASSERT_EQ(rec.plainBoxes.size(), 2u);
    EXPECT_TRUE(rec.plainBoxes[0].text.startsWith("UIL.getUIT Index is invalid."));
    EXPECT_TRUE(rec.plainBoxes[0].text.contains(QStringLiteral("Valid Range: 0 to %1.").arg(UIL_MaxId)));
}

TEST(CatalogueTest, GetItemsBadIndexYieldsEnglish)
{
    kltest::ModalRecorder rec;
    TklUILs list;
    // The list has a single entry, so index 1 is already out of range. The caller still gets a
    // usable entry, the first one, along with the box.
    TklUIL* t = list.getItems(1);
    EXPECT_EQ(t, list.getItems(0));
    ASSERT_EQ(rec.plainBoxes.size(), 1u);
    EXPECT_TRUE(rec.plainBoxes[0].text.contains("UIL.getItems"));
    EXPECT_TRUE(rec.plainBoxes[0].text.contains("Valid Range: 0 to 0."));
}

// Blanks around a text are dropped on storing, and storing the same text again leaves it
// unchanged.
TEST(CatalogueTest, SetUITTrimsAndKeepsEqualText)
{
    TklUIL t;
    t.setUIT(5, "  abc  ");
    EXPECT_EQ(t.getUIT(5), "abc");
    t.setUIT(5, "abc");
    EXPECT_EQ(t.getUIT(5), "abc");
}

class NumberTest : public ::testing::Test {
protected:
    // The two sets swap the decimal and the thousands separator and share the currency sign.
    TFormatSettings dot, comma;
    void SetUp() override
    {
        dot.DecimalSeparator = '.';
        dot.ThousandSeparator = ',';
        dot.CurrencyString = "$";
        comma.DecimalSeparator = ',';
        comma.ThousandSeparator = '.';
        comma.CurrencyString = "$";
    }
};

TEST_F(NumberTest, ParseNumberDotDecimal)
{
    struct Case { const char* s; double want; };
    // Leading text is skipped and the reading stops at the first character that cannot continue
    // the number: "12 of 15" gives 12 and "1 000" gives 1. A minus directly after the digits also
    // makes the number negative, so "3-5" gives -3. Brackets negate only when they close right
    // behind the digits: "(3.5)" is -3.5 but "(5 )" is 5. Without digits the result is 0, which a
    // caller cannot tell from a real zero.
    const Case cases[] = {
        {"", 0}, {"   ", 0}, {"abc", 0}, {"-", 0}, {"()", 0},
        {"1,234.50", 1234.5}, {"$ 1,234", 1234}, {"25 %", 25}, {"+7", 7},
        {"- 12.5", -12.5}, {"-  12.5", -12.5}, {"(3.5)", -3.5}, {"12.5.3", 12.5},
        {"3-5", -3}, {"abc 42 xyz", 42}, {"12 of 15", 12}, {"5-", -5}, {"x-5", -5},
        {"(5 )", 5}, {"1 000", 1}, {".5", 0.5},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ParseNumber(c.s, dot), c.want) << c.s;
}

TEST_F(NumberTest, ParseNumberCommaDecimal)
{
    EXPECT_DOUBLE_EQ(ParseNumber("1.234,5", comma), 1234.5);
    // Here the comma starts the decimals, and the dot that follows ends the number instead of
    // being dropped as a separator.
    EXPECT_DOUBLE_EQ(ParseNumber("1,234.5", comma), 1.234);
}

// A plain number text (digits, a minus sign, a decimal part) reads the same
// as the lenient reading of the same text with spaces around it, to the last
// bit, under both decimal separators and with separators or a currency that
// look like digits.
TEST_F(NumberTest, PlainNumbersReadAsTheLenientReading)
{
    // The fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937_64 rng(1214);
    QStringList texts = {"0", "-0", "007", "-0.0", "1.", ".5", "-.5", "1.2.3", "--1", "1-", "12,345", "1e5",
                         "123456789012345678901234567890", "0.1000000000000000055511151231257827"};
    for (int i = 0; i < 20000; ++i) {
        // A whole number of up to 53 bits, which a double holds exactly, is scaled by a power of
        // two from -60 to 19 and given a random sign. This covers tiny fractions as well as values
        // near 2 to the power 72.
        const double v = std::ldexp(double(rng() >> 11), int(rng() % 80) - 60) * (rng() % 2 ? 1 : -1);
        switch (i % 4) {
        case 0: texts << QString::number(v, 'g', 15); break;
        case 1: texts << QString::number(v, 'f', int(rng() % 12)); break;
        case 2: texts << QString::number(v, 'f', QLocale::FloatingPointShortest); break;
        // Whole numbers up to about 5e16 in size, beyond the 2 to the power 53 up to which a
        // double holds every integer, so rounding is tested too.
        default: texts << QString::number(qint64(rng() % 100000000000000000ULL) - 50000000000000000LL); break;
        }
    }
    TFormatSettings odd = dot;
    odd.ThousandSeparator = QLatin1Char('1');
    odd.CurrencyString = QStringLiteral("0");
    for (const TFormatSettings* st : {&dot, &comma, &odd})
        for (const QString& t : texts) {
            // The texts are made with a decimal point and changed to a comma where the settings
            // need it, on a copy because replace works in place.
            const QString text = st->DecimalSeparator == QLatin1Char(',') ? QString(t).replace('.', ',') : t;
            const double plain = ParseNumber(text, *st), lenient = ParseNumber(" " + text + " ", *st);
            // Comparing the bytes also tells -0.0 from 0.0, which an ordinary comparison takes as
            // equal.
            ASSERT_EQ(std::memcmp(&plain, &lenient, sizeof plain), 0) << text.toStdString();
        }
}

TEST_F(NumberTest, IsNumber)
{
    struct Case { const char* s; bool want; };
    // Stricter than ParseNumber: text may stand before the number, but only a percent sign may
    // follow it in these cases. "42 kg", "42-" and "(42)" are refused although ParseNumber finds a
    // value in such texts.
    const Case cases[] = {
        {"42", true}, {"Qty 42", true}, {"-42", true}, {"42%", true}, {"$42", true},
        {"42 kg", false}, {"42-", false}, {"(42)", false}, {"1.2.3", false}, {"", false}, {"abc", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNumber(c.s, dot), c.want) << c.s;
    EXPECT_TRUE(IsNumber("1.234,5", comma));
}

// The whole text, apart from blanks around it, has to be an integer. "12a" and "1.5" give 0, not
// 12 or 1.
TEST_F(NumberTest, StrToIntDefZero)
{
    EXPECT_EQ(StrToIntDefZero(""), 0);
    EXPECT_EQ(StrToIntDefZero("  "), 0);
    EXPECT_EQ(StrToIntDefZero("12a"), 0);
    EXPECT_EQ(StrToIntDefZero("1.5"), 0);
    EXPECT_EQ(StrToIntDefZero(" 42 "), 42);
    EXPECT_EQ(StrToIntDefZero("-7"), -7);
}

TEST_F(NumberTest, IsDateText)
{
    TFormatSettings dmy = dot;
    dmy.DateOrder = "DMY";
    EXPECT_FALSE(IsDateText("12", dmy));
    EXPECT_TRUE(IsDateText("05-Jan-2026", dmy));
    EXPECT_TRUE(IsDateText("31/12/2025", dmy));
    // A bare number can count as a date: 100 and 3.5 do, while 12 does not.
    EXPECT_TRUE(IsDateText("100", dmy));
    EXPECT_TRUE(IsDateText("3.5", dmy));
    EXPECT_FALSE(IsDateText("abc", dmy));
    EXPECT_FALSE(IsDateText("31/31/2025", dmy));
    // The order decides which part is the month: 12/31/2025 is month 12, day 31 here.
    TFormatSettings mdy = dmy;
    mdy.DateOrder = "MDY";
    EXPECT_TRUE(IsDateText("12/31/2025", mdy));
    EXPECT_FALSE(IsDateText("31/12/2025 x", mdy));
}

TEST(TextHelpersTest, Table)
{
    // Positions count from 1, and a length of 0 means the rest of the text.
    EXPECT_EQ(MidText("abcdef", 3, 0), "cdef");
    EXPECT_EQ(MidText("abc", 4, 1), "");
    EXPECT_EQ(LeftText("abc", 5), "abc");
    EXPECT_EQ(LeftText("abc", 0), "");
    EXPECT_EQ(RightText("abcdef", 2), "ef");
    // The result counts from the start position, not from the start of the text: searching from 3,
    // the match at position 4 gives 2. No match gives 0.
    EXPECT_EQ(PosFrom(3, "abcabc", "a"), 2);
    EXPECT_EQ(PosFrom(1, "abc", "z"), 0);
    // Only the line feed is replaced; a carriage return stays.
    EXPECT_EQ(LineFeedsToSpaces("a\nb\r\nc"), "a b\r c");
    EXPECT_EQ(ExtractExtension("Plan.tovx", false), "tovx");
    EXPECT_EQ(ExtractExtension("Plan.tovx", true), ".tovx");
    EXPECT_EQ(ExtractExtension("Plan", false), "");
    // A dot in a folder name does not start an extension.
    EXPECT_EQ(ExtractExtension("/a.b/Plan", false), "");
    EXPECT_EQ(ExtractNameNoExt("/data/Plan.tovx"), "Plan");
    EXPECT_EQ(ExtractPathNoDrive("/data/sub/Plan.tovx"), "/data/sub/");
    EXPECT_EQ(Trim(QString("\t a b \r\n")), "a b");
}

} // namespace

TEST(ExceptionTest, WhatFollowsTheCurrentMessage)
{
    Exception e("first");
    EXPECT_STREQ(e.what(), "first");
    // Message can be changed after construction, and what() must then return the new text, encoded
    // as UTF-8.
    e.Message.clear();
    EXPECT_STREQ(e.what(), "");
    e.Message = QString::fromUtf8("Größe");
    EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8("Größe"));
}
