// The five report layouts as the start-up fills them.
#include "app/OBJ_Utils.h"
#include "app/Splash.h"
#include "app/klUIL.h"
#include "engine/RF_BLS_Consts.h"
#include "engine/RF_CD_Consts.h"
#include "engine/RF_PS_Consts.h"
#include "engine/RF_TGTS_Consts.h"
#include "engine/RF_TS_Consts.h"
#include "engine/klRF.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestSupport.h"

#include <QLabel>
#include <gtest/gtest.h>
#include <set>

namespace {

// Checks the header and field items of five report layouts, both as filled lists and as the
// definition tables. The LayoutsTest fixture fills the global lists once for its whole suite and
// frees them afterwards, so its tests share one set of items and a change made by one is seen by
// the next. List items count from 1, with a placeholder at index 0, while the definition tables
// count from 0, so item 53 is entry 52. The two ReportListsTest tests have no fixture and run the
// fill and free steps themselves.
class LayoutsTest : public ::testing::Test {
protected:
    // A failed ASSERT returns at once, so the fields are not tried after failed headers, and the
    // text in details is printed with the failure.
    static void SetUpTestSuite()
    {
        QString details;
        ASSERT_TRUE(InitReportHeaders(details)) << details.toStdString();
        ASSERT_TRUE(InitReportFields(details)) << details.toStdString();
    }
    static void TearDownTestSuite() { FreeReportLists(); }
};

// Holds the addresses of the global list pointers, not their values: the table below is built
// before SetUpTestSuite fills the lists, so a copied pointer would still be the one from before
// the fill. Each use dereferences twice, as in (*l.headers)->Count().
struct Layout {
    const char* name;
    TklRHs* const* headers;
    TklRFs* const* fields;
    int headerCount;
    int fieldCount;
};

// The counts are written out as numbers, so an item added to or dropped from a list shows up here.
// The order matters too: the test of bad indexes expects its first two message boxes from the
// Project Summary.
const Layout kLayouts[] = {
    {"Project Summary", &objRHs_PS, &objRFs_PS, 81, 184},
    {"Task Summary", &objRHs_TS, &objRFs_TS, 38, 34},
    {"Chart Data", &objRHs_CD, &objRFs_CD, 8, 8},
    {"Baseline Summary", &objRHs_BLS, &objRFs_BLS, 64, 159},
    {"Target Summary", &objRHs_TGTS, &objRFs_TGTS, 64, 159},
};

// Builds the letters from the last to the first. Letters have no zero digit, hence the c - 1 in
// both the remainder and the division: 26 gives Z and stops; 28 gives B, then 27 / 26 = 1 gives A,
// so AB. A column below 1 yields the row number alone.
QString cellOf(int col, int row)
{
    QString letters;
    for (int c = col; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar('A' + (c - 1) % 26));
    return letters + QString::number(row);
}

// The cell-format invariants every layout item keeps.
void expectCellInvariants(const TklRItem& item, const QString& where)
{
    // An item answers its place both as text and as numbers, and the two must agree: column 2 with
    // row 8 must read B8.
    EXPECT_EQ(cellOf(item.Col(), item.Row()), item.Cell()) << where.toStdString();
    // A merge runs to the right within one row and spans at least two columns. Without a merge
    // both end values are -1.
    if (item.Merge()) {
        EXPECT_EQ(item.MergeToRow(), item.Row()) << where.toStdString();
        EXPECT_GT(item.MergeToCol(), item.Col()) << where.toStdString();
    } else {
        EXPECT_EQ(item.MergeToCol(), -1) << where.toStdString();
        EXPECT_EQ(item.MergeToRow(), -1) << where.toStdString();
    }
    // A text may be shortened as a path or as plain text, or not at all, but not both ways at
    // once.
    EXPECT_FALSE(item.EllipsifyPath() && item.EllipsifyText()) << where.toStdString();
    for (TColor line : {item.GridLineTopColor(), item.GridLineLeftColor(), item.GridLineBottomColor(),
                        item.GridLineRightColor()})
        EXPECT_TRUE(line == clBlack || line == clSilver) << where.toStdString();
}

TEST_F(LayoutsTest, CountsAndInvariants)
{
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(l.name);
        // A null list has to end the test here, as the lines below dereference it.
        ASSERT_NE(*l.headers, nullptr);
        ASSERT_NE(*l.fields, nullptr);
        EXPECT_EQ((*l.headers)->Count(), l.headerCount);
        EXPECT_EQ((*l.fields)->Count(), l.fieldCount);

        // One set takes the headers and then the fields of a layout, so a field on a header's cell
        // fails just as two fields on one cell do. A merged item enters its own cell, not the
        // others it covers.
        std::set<QString> cells;
        for (int i = 1; i <= (*l.headers)->Count(); ++i) {
            const TklRH* h = (*l.headers)->getItems(i);
            const QString where = QStringLiteral("%1 header %2").arg(l.name).arg(i);
            expectCellInvariants(*h, where);
            // Headers are held to a stricter rule than fields: neither kind of shortening may be
            // set.
            EXPECT_FALSE(h->EllipsifyPath() || h->EllipsifyText()) << where.toStdString();
            EXPECT_TRUE(cells.insert(h->Cell()).second) << where.toStdString();
        }
        for (int i = 1; i <= (*l.fields)->Count(); ++i) {
            const TklRF* f = (*l.fields)->getItems(i);
            const QString where = QStringLiteral("%1 field %2").arg(l.name).arg(i);
            expectCellInvariants(*f, where);
            // The format has to be the one RFKindFormat gives for the item's kind, so changing one
            // without the other fails.
            EXPECT_EQ(f->Format(), RFKindFormat(f->ValueKind())) << where.toStdString();
            // The chart's cut-off marker repeats its names; no cell is used twice.
            EXPECT_TRUE(cells.insert(f->Cell()).second) << where.toStdString();
        }

        const TklRH* title = (*l.headers)->getItems(1);
        EXPECT_EQ(title->Cell(), "A1");
        EXPECT_EQ(title->Caption(), "Kelo TOV Vyn: Tovmaker");
        EXPECT_TRUE(title->Merge());
    }
}

TEST_F(LayoutsTest, IndexPastTheEndShowsTheBoxAndYieldsThePlaceholder)
{
    // The recorder has to exist before the first bad index is used, since the messages are read
    // from it afterwards.
    kltest::ModalRecorder rec;
    for (const Layout& l : kLayouts) {
        // One past the count is the first bad index. Index 0 is valid and shows no box, so this
        // line and the next add one box each, headers before fields.
        EXPECT_EQ((*l.headers)->getItems(l.headerCount + 1), (*l.headers)->getItems(0)) << l.name;
        EXPECT_EQ((*l.fields)->getItems(l.fieldCount + 1), (*l.fields)->getItems(0)) << l.name;
    }
    // Five layouts with two lists each make ten boxes. The test must stop on fewer, because the
    // subscripts below would run past the end.
    ASSERT_EQ(rec.plainBoxes.size(), 10u);
    EXPECT_EQ(rec.plainBoxes[0].text,
              "RHs.getItems Index is invalid.\r\n\r\nValid Range: 0 to 81.\r\n\r\nIndex Value: 82.");
    EXPECT_EQ(rec.plainBoxes[1].text,
              "RFs.getItems Index is invalid.\r\n\r\nValid Range: 0 to 184.\r\n\r\nIndex Value: 185.");
    // The placeholder is blank, so a caller that goes on after the message works with an item that
    // has no name and no cell.
    EXPECT_EQ(objRFs_PS->getItems(0)->Name(), "");
    EXPECT_EQ(objRHs_PS->getItems(0)->Cell(), "");
}

// The names of the Project, Baseline and Target Summary field items run in
// step with the catalogue.
TEST_F(LayoutsTest, FieldNamesRunWithTheCatalogue)
{
    // The base is the text id just before a list's first name: Project Summary items 1 to 184 take
    // 742 to 925, Baseline Summary items 1 to 159 take 995 to 1153, and Target Summary items 1223
    // to 1381.
    struct Case { TklRFs* list; int base; };
    for (const Case& c : {Case{objRFs_PS, 741}, Case{objRFs_BLS, 994}, Case{objRFs_TGTS, 1222}})
        for (int i = 1; i <= c.list->Count(); ++i)
            EXPECT_EQ(c.list->getItems(i)->Name(), getUIT(c.base + i)) << c.base << " + " << i;
    // The Target Summary is left out here because the delta test compares its kinds and filler
    // colours with those of the Baseline Summary.
    for (const auto& defs : {PSRFDefs(), BLSRFDefs()}) {
        for (int filler : {53, 55, 57, 59, 61, 63}) {
            EXPECT_EQ(defs[size_t(filler - 1)].Kind, rfvkText);
            EXPECT_EQ(defs[size_t(filler - 1)].CellColor, 0x969696);
        }
    }
    EXPECT_EQ(objRFs_BLS->getItems(7)->Name(), "TOV Definition");
    EXPECT_EQ(objRFs_BLS->getItems(6)->Name(), "Data File");
    EXPECT_EQ(objRFs_TGTS->getItems(16)->Name(), "Task Details: Valid Tasks (Target Early)");
}

TEST_F(LayoutsTest, FillerItemsHoldAnEmptyText)
{
    for (TklRFs* list : {objRFs_PS, objRFs_BLS, objRFs_TGTS}) {
        // Text is put in first, so that the empty result below comes from ClearValues and not from
        // items that never held anything.
        for (int filler : {53, 55, 57, 59, 61, 63})
            list->getItems(filler)->setStrValue("left over");
        list->ClearValues();
        for (int filler : {53, 55, 57, 59, 61, 63}) {
            const TklRF* f = list->getItems(filler);
            EXPECT_EQ(f->Name(), "");
            EXPECT_EQ(f->ValueKind(), rfvkText);
            EXPECT_EQ(f->FormattedValue(), "");
            EXPECT_EQ(f->HorAlign(), haLeft);
        }
    }
}

TEST_F(LayoutsTest, TwoLineCaptions)
{
    struct Case { TklRHs* list; int index; const char* caption; };
    const Case cases[] = {
        {objRHs_PS, 57, "Baseline %\r\n(Baseline=100%)"},
        {objRHs_BLS, 57, "Baseline Early %\r\n(BL Early=100%)"},
        {objRHs_TGTS, 57, "Target Early %\r\n(Baseline=100%)"},
        {objRHs_TGTS, 58, "Target Early %\r\n(TGT Early=100%)"},
        {objRHs_TS, 25, "Baseline\r\nEarly Task"},
        {objRHs_TS, 26, "Baseline\r\nTask"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.list->getItems(c.index)->Caption(), QString::fromUtf8(c.caption)) << c.index;
    // Row 12 of the Task Summary: two lines in D to J and M to Q, one line elsewhere.
    for (int i = 22; i <= 38; ++i) {
        const TklRH* h = objRHs_TS->getItems(i);
        const QString letters = h->CellColLetters();
        // The letters compare as text, which matches column order for single letters only: a
        // column EA would count as lying between D and J.
        const bool twoLines = (letters >= "D" && letters <= "J") || (letters >= "M" && letters <= "Q");
        EXPECT_EQ(h->Caption().contains("\r\n"), twoLines) << h->Cell().toStdString();
    }
}

TEST_F(LayoutsTest, MergedDetailCells)
{
    // One case covers a run of items, first to last inclusive, that merge up to the same column
    // number: 7 is G, 17 is Q.
    struct Case { TklRFs* list; int first; int last; int toCol; };
    const Case cases[] = {
        {objRFs_PS, 3, 6, 7}, {objRFs_PS, 7, 11, 5},
        {objRFs_BLS, 3, 6, 7}, {objRFs_BLS, 7, 11, 5},
        {objRFs_TGTS, 3, 6, 7}, {objRFs_TGTS, 7, 11, 5},
        {objRFs_TS, 3, 6, 17}, {objRFs_TS, 7, 9, 15}, {objRFs_TS, 10, 11, 13},
    };
    for (const auto& c : cases)
        for (int i = c.first; i <= c.last; ++i)
            EXPECT_EQ(c.list->getItems(i)->MergeToCol(), c.toCol) << i;
}

TEST_F(LayoutsTest, TaskSummaryPerTaskColumns)
{
    // Item 18 gives A + 0 = A and item 34 gives A + 16 = Q, so moving an item in the list moves
    // its column.
    for (int i = 18; i <= 34; ++i) {
        const TklRF* f = objRFs_TS->getItems(i);
        EXPECT_EQ(f->CellColLetters(), QString(QChar('A' + i - 18))) << i;
        EXPECT_EQ(f->Row(), TS_FirstTaskRow) << i;
    }
    // The series columns run early, base, late; the catalogue runs base, early, late.
    EXPECT_EQ(TSRFDefs()[20].NameId, 1452);
    // Entry 20 is item 21, which the loop above expects in column D, and entry 21 is item 22 in
    // column E. Id 1452 thus stands before 1451, and the headers swap likewise, 1407 before 1405.
    // Putting the ids in rising order would name the wrong columns.
    EXPECT_EQ(TSRFDefs()[21].NameId, 1451);
    EXPECT_EQ(TSRHDefs()[24].CaptionId, 1407);
    EXPECT_EQ(TSRHDefs()[25].CaptionId, 1405);
}

TEST_F(LayoutsTest, ChartDataHeadBlock)
{
    for (int i = 1; i <= objRHs_CD->Count(); ++i)
        EXPECT_LE(objRHs_CD->getItems(i)->Row(), 5);
    for (int i = 1; i <= objRFs_CD->Count(); ++i)
        EXPECT_LE(objRFs_CD->getItems(i)->Row(), 5);
    EXPECT_EQ(objRHs_CD->getItems(1)->MergeToCol(), 8);
    EXPECT_EQ(objRHs_CD->getItems(2)->MergeToCol(), 10);
    for (int i : {2, 3}) {
        EXPECT_EQ(objRFs_CD->getItems(i)->FontColor(), 0xFFFFFF);
        EXPECT_EQ(objRFs_CD->getItems(i)->CellColor(), 0x000000);
        EXPECT_EQ(objRFs_CD->getItems(i)->ValueKind(), rfvkDate);
    }
    for (int i : {4, 5}) {
        EXPECT_EQ(objRFs_CD->getItems(i)->FontColor(), 0x000000);
        EXPECT_EQ(objRFs_CD->getItems(i)->CellColor(), 0xC0C0C0);
        EXPECT_EQ(objRFs_CD->getItems(i)->ValueKind(), rfvkInteger);
    }
}

// The Target Summary is the Baseline Summary with the text ids moved by 228,
// the Target series colours and two black top lines; nothing else differs.
TEST_F(LayoutsTest, TargetSummaryIsTheBaselineSummaryDelta)
{
    // These are item numbers counted from 1, to be compared with i and not with k.
    const std::set<int> earlyHeads = {21, 22, 34, 35, 57, 58}, baseHeads = {23, 24, 36, 37, 59, 60},
                        lateHeads = {25, 26, 38, 39, 61, 62};
    const auto bls = BLSRHDefs(), tgts = TGTSRHDefs();
    // The loop walks bls and uses the same k in tgts, so unequal sizes must end the test first.
    ASSERT_EQ(tgts.size(), bls.size());
    for (size_t k = 0; k < bls.size(); ++k) {
        const TklRHDef &b = bls[k], &t = tgts[k];
        const int i = int(k) + 1;
        SCOPED_TRACE(i);
        EXPECT_EQ(t.Index, b.Index);
        EXPECT_STREQ(t.Cell, b.Cell);
        // The title is exempt from the shift and keeps the shared id.
        if (i == 1)
            EXPECT_EQ(t.CaptionId, RH_TitleCaption);
        else
            EXPECT_EQ(t.CaptionId, b.CaptionId + 228);
        // Zero stays zero: adding 228 would give a second id to an item that has none.
        EXPECT_EQ(t.CaptionId2, b.CaptionId2 == 0 ? 0 : b.CaptionId2 + 228);
        EXPECT_EQ(t.HorAlign, b.HorAlign);
        EXPECT_EQ(t.FontBold, b.FontBold);
        EXPECT_EQ(t.FontColor, b.FontColor);
        EXPECT_STREQ(t.MergeTo, b.MergeTo);
        EXPECT_STREQ(t.Lines, i == 10 ? "KKSK" : b.Lines);
        if (earlyHeads.count(i))
            EXPECT_EQ(t.CellColor, 0x00CCFF);
        else if (baseHeads.count(i))
            EXPECT_EQ(t.CellColor, 0x0000FF);
        else if (lateHeads.count(i))
            EXPECT_EQ(t.CellColor, 0x003399);
        else
            EXPECT_EQ(t.CellColor, b.CellColor);
    }
    EXPECT_STREQ(bls[9].Lines, "SKSK");
    // The loop proves differences only, so these two lines pin the ids themselves: 1154 for item 2
    // means 926 in the Baseline Summary, and 1222 for item 64 means 994.
    EXPECT_EQ(tgts[1].CaptionId, 1154);
    EXPECT_EQ(tgts[63].CaptionId, 1222);

    const std::set<int> fillers = {53, 55, 57, 59, 61, 63};
    const auto blsF = BLSRFDefs(), tgtsF = TGTSRFDefs();
    ASSERT_EQ(tgtsF.size(), blsF.size());
    for (size_t k = 0; k < blsF.size(); ++k) {
        const TklRFDef &b = blsF[k], &t = tgtsF[k];
        const int i = int(k) + 1;
        SCOPED_TRACE(i);
        EXPECT_STREQ(t.Cell, b.Cell);
        EXPECT_EQ(t.NameId, b.NameId + 228);
        EXPECT_EQ(t.Kind, b.Kind);
        EXPECT_EQ(t.HorAlign, b.HorAlign);
        EXPECT_EQ(t.FontBold, b.FontBold);
        EXPECT_EQ(t.FontColor, b.FontColor);
        EXPECT_EQ(t.Ellipsis, b.Ellipsis);
        EXPECT_STREQ(t.MergeTo, b.MergeTo);
        EXPECT_STREQ(t.Lines, i == 8 ? "KKSK" : b.Lines);
        // From item 16 on, the fields carry their layout's own colour. The first fifteen items and
        // the six fillers look the same in both layouts.
        if (i >= 16 && !fillers.count(i)) {
            EXPECT_EQ(b.CellColor, 0xFFCC99);
            EXPECT_EQ(t.CellColor, 0x99CCFF);
        } else {
            EXPECT_EQ(t.CellColor, b.CellColor);
        }
    }

    // In the grids: the line between A7 and A8 (and B7 and B8) is black in
    // the Target Summary and silver in the Baseline Summary.
    EXPECT_EQ(objRHs_TGTS->getItems(10)->GridLineTopColor(), clBlack);
    EXPECT_EQ(objRHs_BLS->getItems(10)->GridLineTopColor(), clSilver);
    EXPECT_EQ(objRFs_TGTS->getItems(8)->GridLineTopColor(), clBlack);
    EXPECT_EQ(objRFs_BLS->getItems(8)->GridLineTopColor(), clSilver);
    EXPECT_EQ(objRHs_TGTS->getItems(2)->Caption(), "Target Summary");
}

TEST(ReportListsTest, StepsNameThemselvesOnTheSplash)
{
    QString details;
    {
        // Declared before the swap, the splash is destroyed after it, so the window still exists
        // when the swap ends.
        TUF_Splash splash;
        kltest::ScopedGlobal splashSwap(UF_Splash, &splash);
        EXPECT_TRUE(InitReportHeaders(details));
        EXPECT_EQ(splash.Lbl_Status->text(), " Initialising Report Headers... ");
        EXPECT_TRUE(InitReportFields(details));
        EXPECT_EQ(splash.Lbl_Status->text(), " Initialising Report Fields... ");
    }
    // A second run of the steps replaces the lists it made before.
    EXPECT_TRUE(InitReportHeaders(details));
    // The count is that of a single fill, so the second run has not added its items to those of
    // the first.
    EXPECT_EQ(objRHs_PS->Count(), PS_RHCount);
    // There is no fixture here to free the lists, so the test does it.
    FreeReportLists();
}

TEST(ReportListsTest, FreeingTwiceIsHarmless)
{
    QString details;
    ASSERT_TRUE(InitReportHeaders(details));
    EXPECT_TRUE(details.isEmpty());
    FreeReportLists();
    EXPECT_EQ(objRHs_PS, nullptr);
    EXPECT_EQ(objRHs_CD, nullptr);
    // The field step was not run in this test, so freeing also has to cope with field lists that
    // do not exist.
    EXPECT_EQ(objRFs_PS, nullptr);
    FreeReportLists();
}

} // namespace
