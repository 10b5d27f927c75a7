/*
 * Checks the TklRHs list of header items and the table code that fills it. Items are added behind
 * a placeholder at index 0, which getItems also returns for a bad index, and a reset restores the
 * items' defaults without removing them. The layout tests follow a TklRHDef row from its cell
 * address and line letters to the finished item, and check that malformed rows throw.
 */
#include "app/Utils.h"
#include "engine/klRH.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// A list of three header items, each in its own cell.
void addThree(TklRHs& list)
{
    const char* cells[] = {"A1", "B2", "C3"};
    // One counter supplies the caption number, the column and the row, which matches the diagonal
    // cells: the second item is "Caption 2" at B2, column 2, row 2.
    int row = 1;
    for (const char* cell : cells) {
        list.Add(QStringLiteral("Caption %1").arg(row), QLatin1String(cell), row, row, haLeft, true, 0x000000,
                 0x00FFFF, clBlack, clSilver, clBlack, clSilver, false, false, false, -1, -1);
        ++row;
    }
}

// Shared by the placeholder and the reset items, so both are held to the same defaults. Merge
// targets default to -1, while column and row default to 0.
void expectDefaults(const TklRH& item)
{
    EXPECT_EQ(item.Caption(), "");
    EXPECT_EQ(item.Cell(), "");
    EXPECT_EQ(item.Col(), 0);
    EXPECT_EQ(item.Row(), 0);
    EXPECT_EQ(item.HorAlign(), haCenter);
    EXPECT_FALSE(item.FontBold());
    EXPECT_EQ(item.FontColor(), clWindowText);
    EXPECT_EQ(item.CellColor(), clWindow);
    EXPECT_EQ(item.GridLineTopColor(), clWindowText);
    EXPECT_EQ(item.GridLineLeftColor(), clWindowText);
    EXPECT_EQ(item.GridLineBottomColor(), clWindowText);
    EXPECT_EQ(item.GridLineRightColor(), clWindowText);
    EXPECT_FALSE(item.EllipsifyPath());
    EXPECT_FALSE(item.EllipsifyText());
    EXPECT_FALSE(item.Merge());
    EXPECT_EQ(item.MergeToCol(), -1);
    EXPECT_EQ(item.MergeToRow(), -1);
}

TEST(TklRHsTest, GetItemsChecksTheIndex)
{
    TklRHs list;
    addThree(list);
    kltest::ModalRecorder rec;

    EXPECT_EQ(list.getItems(0)->Caption(), "");
    EXPECT_EQ(list.getItems(3)->Caption(), "Caption 3");
    EXPECT_TRUE(rec.plainBoxes.empty());

    // With three items the valid range is 0 to 3, so 4 is the first index past the end and -1 the
    // first below it. Each adds one box to the recorder.
    for (int bad : {4, -1}) {
        EXPECT_EQ(list.getItems(bad), list.getItems(0)) << bad;
    }
    ASSERT_EQ(rec.plainBoxes.size(), 2u);
    EXPECT_EQ(rec.plainBoxes[0].text,
              "RHs.getItems Index is invalid.\r\n\r\nValid Range: 0 to 3.\r\n\r\nIndex Value: 4.");
    EXPECT_TRUE(rec.plainBoxes[1].text.endsWith("Index Value: -1."));
}

TEST(TklRHsTest, AddAppendsAfterThePlaceholder)
{
    TklRHs list;
    // Count leaves out the placeholder: a new list reports 0 although index 0 can be read. The
    // first Add therefore returns 1, and Count equals the last valid index.
    EXPECT_EQ(list.Count(), 0);
    // The ellipsis flags come text first, then path.
    EXPECT_EQ(list.Add("Title", "A1", 1, 1, haLeft, true, 0xFFFFFF, 0x669933, clBlack, clSilver, clSilver, clBlack,
                       true, false, true, 5, 1),
              1);
    // The two ellipsis flags are the reverse of those of the first item, so mixing them up would
    // fail for both.
    EXPECT_EQ(list.Add("Second", "B2", 2, 2, haRight, false, 0, 0, clBlack, clBlack, clBlack, clBlack, false, true,
                       false, -1, -1),
              2);
    EXPECT_EQ(list.Count(), 2);
    expectDefaults(*list.getItems(0));

    const TklRH* a = list.getItems(1);
    EXPECT_EQ(a->Caption(), "Title");
    EXPECT_EQ(a->Cell(), "A1");
    EXPECT_EQ(a->HorAlign(), haLeft);
    EXPECT_TRUE(a->FontBold());
    EXPECT_EQ(a->FontColor(), 0xFFFFFF);
    EXPECT_EQ(a->CellColor(), 0x669933);
    EXPECT_EQ(a->GridLineTopColor(), clBlack);
    EXPECT_EQ(a->GridLineLeftColor(), clSilver);
    EXPECT_EQ(a->GridLineBottomColor(), clSilver);
    EXPECT_EQ(a->GridLineRightColor(), clBlack);
    EXPECT_TRUE(a->EllipsifyText());
    EXPECT_FALSE(a->EllipsifyPath());
    EXPECT_TRUE(a->Merge());
    EXPECT_EQ(a->MergeToCol(), 5);
    EXPECT_EQ(a->MergeToRow(), 1);
    EXPECT_TRUE(list.getItems(2)->EllipsifyPath());
    EXPECT_FALSE(list.getItems(2)->EllipsifyText());
}

TEST(TklRHsTest, ResetItemsLeavesThePlaceholderAndCount)
{
    TklRHs list;
    addThree(list);
    // Gives the placeholder a value that differs from its default, so the last check can tell
    // whether ResetItems touched it.
    list.getItems(0)->setCaption("placeholder written by a caller");
    list.ResetItems();
    EXPECT_EQ(list.Count(), 3);
    for (int i = 1; i <= 3; ++i)
        expectDefaults(*list.getItems(i));
    EXPECT_EQ(list.getItems(0)->Caption(), "placeholder written by a caller");
}

TEST(TklRHTest, CaptionIsStoredExactly)
{
    TklRH item;
    item.setCaption("Report Date");
    // Differs from the stored caption only in case. A setter that skipped the update after a
    // case-insensitive comparison would keep the old text.
    item.setCaption("report date");
    EXPECT_EQ(item.Caption(), "report date");
    item.setCaption(" padded ");
    EXPECT_EQ(item.Caption(), " padded ");
}

TEST(TklRHTest, CellColLetters)
{
    struct Case { const char* cell; const char* letters; };
    // Leading letters are returned in upper case and at most three are taken, so "ABCD1" gives
    // "ABC". A cell that starts with a digit, or is empty, gives empty text.
    const Case cases[] = {
        {"A1", "A"}, {"c13", "C"}, {"AB13", "AB"}, {"XFD1048576", "XFD"},
        {"ABCD1", "ABC"}, {"13", ""}, {"", ""}, {"Q13", "Q"},
    };
    for (const auto& c : cases) {
        TklRH item;
        item.setCell(QLatin1String(c.cell));
        EXPECT_EQ(item.CellColLetters(), QLatin1String(c.letters)) << c.cell;
    }
}

TEST(LayoutTableTest, CellToColRow)
{
    struct Case { const char* cell; bool ok; int col; int row; };
    // Column letters count in base 26 with A as 1: AB is 1*26+2 = 28 and XFD is 24*676+6*26+4 =
    // 16384. An address needs letters followed by a row of at least 1 and nothing after it, so
    // "A0" and "A1B" are refused.
    const Case cases[] = {
        {"A1", true, 1, 1}, {"G44", true, 7, 44}, {"Q13", true, 17, 13}, {"AB13", true, 28, 13},
        {"XFD1048576", true, 16384, 1048576}, {"a2", true, 1, 2},
        {"13", false, 0, 0}, {"A", false, 0, 0}, {"", false, 0, 0}, {"A0", false, 0, 0}, {"A1B", false, 0, 0},
    };
    for (const auto& c : cases) {
        int col = 0, row = 0;
        EXPECT_EQ(CellToColRow(QLatin1String(c.cell), col, row), c.ok) << c.cell;
        // After a refusal only the return value is checked, so callers should not rely on col and
        // row then.
        if (c.ok) {
            EXPECT_EQ(col, c.col) << c.cell;
            EXPECT_EQ(row, c.row) << c.cell;
        }
    }
}

TEST(LayoutTableTest, MalformedRowsAreRefused)
{
    // Each table has a single fault: a cell that starts with a digit, an unknown line letter X,
    // and a first row numbered 2 where the list would assign 1.
    const TklRHDef badCell[] = {{1, "7A", 0, 0, haLeft, false, 0, 0, "KKKK", ""}};
    const TklRHDef badLines[] = {{1, "A1", 0, 0, haLeft, false, 0, 0, "KKXK", ""}};
    const TklRHDef badIndex[] = {{2, "A1", 0, 0, haLeft, false, 0, 0, "KKKK", ""}};
    for (auto rows : {std::span<const TklRHDef>(badCell), std::span<const TklRHDef>(badLines),
                      std::span<const TklRHDef>(badIndex)}) {
        // A new list for each table keeps the expected first index at 1, so one case cannot
        // influence the next.
        TklRHs list;
        EXPECT_THROW(AddRHDefs(list, rows), Exception);
    }
}

TEST(LayoutTableTest, RowsBecomeItems)
{
    // The last field is the far corner of a merge: "E1" becomes column 5, row 1, and an empty
    // string means no merge. In the line letters K is black and S is silver, with the right edge
    // last, so "KKKS" makes only that edge silver.
    const TklRHDef rows[] = {
        {1, "A1", RH_TitleCaption, 0, haLeft, true, 0xFFFFFF, 0x669933, "KKKK", "E1"},
        {2, "B36", 711, 712, haCenter, true, 0xFFFFFF, 0xFF6633, "KKKS", ""},
    };
    TklRHs list;
    AddRHDefs(list, rows);
    ASSERT_EQ(list.Count(), 2);
    const TklRH* title = list.getItems(1);
    EXPECT_EQ(title->Caption(), "Kelo TOV Vyn: Tovmaker");
    EXPECT_TRUE(title->Merge());
    EXPECT_EQ(title->MergeToCol(), 5);
    EXPECT_EQ(title->MergeToRow(), 1);
    const TklRH* two = list.getItems(2);
    EXPECT_EQ(two->Col(), 2);
    EXPECT_EQ(two->Row(), 36);
    EXPECT_FALSE(two->Merge());
    EXPECT_EQ(two->MergeToCol(), -1);
    EXPECT_EQ(two->GridLineRightColor(), clSilver);
    EXPECT_EQ(two->GridLineTopColor(), clBlack);
    // Catalogue texts come back trimmed and the two lines are joined by CR LF.
    EXPECT_EQ(two->Caption(), "Baseline %\r\n(Baseline=100%)");
}

} // namespace
