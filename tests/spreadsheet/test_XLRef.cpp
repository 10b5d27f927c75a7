// A1 references, column letters and the text forms, as tables of cases.
#include "spreadsheet/XLRef.h"

#include <gtest/gtest.h>

namespace {

using XLRef::Area;

TEST(XLRefTest, ColumnLettersAndNumbers)
{
    // The second argument of ColNumber is the highest column allowed, and 0 is the answer for a
    // text that is not a column within it. IV is 9*26+22 = 256 and just fits a limit of 256; IW is
    // 257 and gives 0.
    struct Case { const char* letters; int max; int number; };
    const Case cases[] = {
        {"A", 16384, 1}, {"z", 16384, 26}, {"AA", 16384, 27}, {"aZ", 16384, 52}, {"IV", 256, 256},
        {"IW", 256, 0}, {"XFD", 16384, 16384}, {"XFE", 16384, 0}, {"ZZZ", 20000, 18278},
        {"", 16384, 0}, {"AAAA", 16384, 0}, {"A1", 16384, 0}, {" A", 16384, 0}, {"\xc3\x84", 16384, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XLRef::ColNumber(QString::fromUtf8(c.letters), c.max), c.number) << c.letters;
    // The columns sit on both sides of each step in the number of letters (26 and 27, 702 and
    // 703), where an error of one in a system without a zero digit shows first.
    for (int col : {1, 26, 27, 52, 53, 256, 702, 703, 16384})
        EXPECT_EQ(XLRef::ColNumber(XLRef::ColLetters(col)), col) << col;
    EXPECT_EQ(XLRef::ColLetters(703), QStringLiteral("AAA"));
    EXPECT_EQ(XLRef::ColLetters(0), QString());
    EXPECT_EQ(XLRef::ColLetters(16385), QString());
}

TEST(XLRefTest, ReferencesAndAddresses)
{
    // Areas count columns and rows from 0, in the order left, top, right, bottom. "C9:B3" becomes
    // {1, 2, 2, 8}: the corners are sorted, and row 9 is stored as 8.
    struct Case { const char* ref; bool ok; Area area; const char* address; };
    const Case cases[] = {
        {"A1", true, {0, 0, 0, 0}, "$A$1"},
        {"$A$1", true, {0, 0, 0, 0}, "$A$1"},
        {" b3 ", true, {1, 2, 1, 2}, "$B$3"},
        {"C9:B3", true, {1, 2, 2, 8}, "$B$3:$C$9"},
        {"$B$3:C$9", true, {1, 2, 2, 8}, "$B$3:$C$9"},
        {"A:C", true, {0, 0, 2, 65535}, "$A$1:$C$65536"},
        {"3:5", true, {0, 2, 255, 4}, "$A$3:$IV$5"},
        {"IV65536", true, {255, 65535, 255, 65535}, "$IV$65536"},
        {"IW1", false, {}, ""},
        {"A65537", false, {}, ""},
        {"A0", false, {}, ""},
        {"A", false, {}, ""},
        {"1", false, {}, ""},
        {"A1:3", false, {}, ""},
        {"A1:B2:C3", false, {}, ""},
        {"A1B", false, {}, ""},
        {"", false, {}, ""},
    };
    for (const Case& c : cases) {
        // Expected areas often hold zeros, so the start value is -1: a parser that reported
        // success without filling the area would not pass by chance.
        Area a{-1, -1, -1, -1};
        // The limits supply the open side of a whole column or row: "A:C" ends at row index 65535,
        // "3:5" at column index 255. A wrong answer ends the test here, before the area is read.
        ASSERT_EQ(XLRef::ParseRef(QLatin1String(c.ref), 256, 65536, a), c.ok) << c.ref;
        if (!c.ok)
            continue;
        EXPECT_EQ(a.c1, c.area.c1) << c.ref;
        EXPECT_EQ(a.r1, c.area.r1) << c.ref;
        EXPECT_EQ(a.c2, c.area.c2) << c.ref;
        EXPECT_EQ(a.r2, c.area.r2) << c.ref;
        EXPECT_EQ(XLRef::Address(a), QLatin1String(c.address)) << c.ref;
    }
    int col = 0, row = 0;
    // ParseCell counts from 1, unlike ParseRef, and here takes a cell far beyond the 256 by 65536
    // limits used above.
    EXPECT_TRUE(XLRef::ParseCell(QStringLiteral("XFD1048576"), col, row));
    EXPECT_EQ(col, 16384);
    EXPECT_EQ(row, 1048576);
    EXPECT_FALSE(XLRef::ParseCell(QStringLiteral("A1:B2"), col, row));
    EXPECT_FALSE(XLRef::ParseCell(QStringLiteral("A:A"), col, row));
}

// A series formula's references to the table's worksheet that begin at its
// first row end at its last row; names, other rows, other worksheets and texts
// stay as they were.
TEST(XLRefTest, SeriesFormulasSpanTheRowsOfATable)
{
    struct Case { const char* formula; const char* spanned; };
    const Case cases[] = {
        // A one-day table's series grows; its name row stays.
        {"=SERIES('Chart Data'!$B$7,'Chart Data'!$A$8,'Chart Data'!$B$8,1)",
         "=SERIES('Chart Data'!$B$7,'Chart Data'!$A$8:$A$12,'Chart Data'!$B$8:$B$12,1)"},
        {"=SERIES('Chart Data'!$B$7,'Chart Data'!$A$8:$A$8,'Chart Data'!$B$8:$B$9,2)",
         "=SERIES('Chart Data'!$B$7,'Chart Data'!$A$8:$A$12,'Chart Data'!$B$8:$B$12,2)"},
        // A longer one is cut to the table; the name is compared ignoring case.
        {"=SERIES(\"Late\",'chart data'!$A$8:$A$400,'Chart Data'!$C$8:$C$400,3)",
         "=SERIES(\"Late\",'chart data'!$A$8:$A$12,'Chart Data'!$C$8:$C$12,3)"},
        // Already right, or cells that are not the table's: as it was.
        {"=SERIES('Chart Data'!$B$7,'Chart Data'!$A$8:$A$12,'Chart Data'!$B$8:$B$12,1)",
         "=SERIES('Chart Data'!$B$7,'Chart Data'!$A$8:$A$12,'Chart Data'!$B$8:$B$12,1)"},
        {"=SERIES(\"Cut-off\",'Chart Data'!$I$4:$I$5,'Chart Data'!$J$4:$J$5,7)",
         "=SERIES(\"Cut-off\",'Chart Data'!$I$4:$I$5,'Chart Data'!$J$4:$J$5,7)"},
        {"=SERIES(,Other!$A$8,'Chart Data'!$B$9:$B$10,1)", "=SERIES(,Other!$A$8,'Chart Data'!$B$9:$B$10,1)"},
        // A worksheet name with a quote, a comma and a parenthesis.
        {"=SERIES(,'It''s, (x)'!$A$8,'It''s, (x)'!$B$8,1)",
         "=SERIES(,'It''s, (x)'!$A$8:$A$12,'It''s, (x)'!$B$8:$B$12,1)"},
        // Not a series formula.
        {"='Chart Data'!$A$8", "='Chart Data'!$A$8"},
        {"=SERIES('Chart Data'!$A$8,1)", "=SERIES('Chart Data'!$A$8,1)"},
    };
    for (const Case& c : cases) {
        const QString formula = QString::fromUtf8(c.formula);
        // The sheet argument is the plain name, while the formula doubles the quote inside its
        // quoted name. SpanSeriesRows must treat the two as equal.
        const QString sheet = formula.contains(QLatin1String("It''s")) ? QStringLiteral("It's, (x)")
                                                                       : QStringLiteral("Chart Data");
        // Rows 8 and 12 count from 1, as in the formula. $A$8 grows to $A$8:$A$12 and $A$8:$A$400
        // shrinks to it, while $B$7 and $B$9:$B$10 begin at other rows and stay.
        EXPECT_EQ(XLRef::SpanSeriesRows(formula, sheet, 8, 12), QString::fromUtf8(c.spanned)) << c.formula;
    }
}

TEST(XLRefTest, CsvRowsKeepQuotedCellsWhole)
{
    // A last line without a line end still makes a row, a trailing line end adds none, and rows
    // may differ in length. So two line ends alone are two rows of one empty cell, but an empty
    // text is no rows.
    struct Case { const char* text; std::vector<std::vector<QString>> rows; };
    const Case cases[] = {
        {"a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}},
        {"a,,c\r\n", {{"a", "", "c"}}},
        {"\"x,y\",\"say \"\"hi\"\"\"\n", {{"x,y", "say \"hi\""}}},
        {"\"two\nlines\",z\r\nlast", {{"two\nlines", "z"}, {"last"}}},
        {"\n\n", {{""}, {""}}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XLRef::ParseCsv(QString::fromUtf8(c.text)), c.rows) << c.text;
}

TEST(XLRefTest, ClipboardCellsQuoteOnlyBreaksAndTabs)
{
    EXPECT_EQ(XLRef::ClipboardCell(QStringLiteral("plain \"q\"")), QStringLiteral("plain \"q\""));
    EXPECT_EQ(XLRef::ClipboardCell(QStringLiteral("a\nb")), QStringLiteral("\"a\nb\""));
    // The tab makes the cell need quotes, and only then is the quote inside doubled; the first
    // text above has neither tab nor line break and keeps its quotes single.
    EXPECT_EQ(XLRef::ClipboardCell(QStringLiteral("t\"ab\tx")), QStringLiteral("\"t\"\"ab\tx\""));
}

} // namespace
