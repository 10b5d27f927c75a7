// Text measures with the pinned font (text height 13, digits 6 wide), the
// minimum sizes of cells with editor controls, and automatic sizing.
#include "tests/controls/test_klGrid_Support.h"
#include "tests/support/TestSupport.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include <functional>
#include <stdexcept>

using kltest::GridFixture;

namespace {

using GridMeasure = GridFixture;

// The formula gives the average width of the 52 letters, rounded: the sum is halved in two steps,
// by 26 and then by 2 with 1 added. Sums from 286 to 337 pixels give 6. Many exact sizes in these
// tests rest on this font, so when this test fails, look at the font before the others.
TEST_F(GridMeasure, PinnedFontGivesTheDesignMetrics)
{
    EXPECT_EQ(grid->CellTextHeight("gH", 1, 1), 13);
    const int alphabet = grid->CellTextWidth("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 1, 1);
    EXPECT_EQ((alphabet / 26 + 1) / 2, 6);
}

// Without word wrap the line break takes no room at all: the two parts are measured as one line,
// "shortthe longer line", 13 high. With word wrap the width is that of the widest line and the
// height is 13 for each line, 26 here. A plain line feed breaks as well, and an empty line counts:
// "a", nothing and "b" make 39.
TEST_F(GridMeasure, CrLfTextsByWordWrap)
{
    const QFontMetrics m(grid->font());
    const QString text = "short\r\nthe longer line";
    EXPECT_EQ(grid->CellTextWidth(text, 1, 1), m.horizontalAdvance("shortthe longer line"));
    EXPECT_EQ(grid->CellTextHeight(text, 1, 1), 13);
    grid->setGridWordWrap(true);
    EXPECT_EQ(grid->CellTextWidth(text, 1, 1), m.horizontalAdvance("the longer line"));
    EXPECT_EQ(grid->CellTextHeight(text, 1, 1), 26);
    EXPECT_EQ(grid->CellTextHeight("a\n\nb", 1, 1), 39);
    EXPECT_EQ(grid->CellTextWidth("", 1, 1), 0);
}

TEST_F(GridMeasure, BoldCellsMeasureWider)
{
    const int plain = grid->CellTextWidth("Measured text", 1, 1);
    grid->setCellFontBold(1, 1, true);
    EXPECT_GT(grid->CellTextWidth("Measured text", 1, 1), plain);
}

// The steps build on one cell, (1, 1), and change its editor kind, control and text in turn. Each
// expected value therefore depends on what the earlier steps left, and moving one step changes
// those after it.
TEST_F(GridMeasure, CellMinimumWidthsByEditorKind)
{
    auto* button = new QPushButton(form.get());
    button->resize(20, 20);
    auto* speed = new QToolButton(grid->viewport());
    speed->resize(16, 16);
    auto* combo = new QComboBox(form.get());
    const int w = grid->CellTextWidth("text", 1, 1);
    const int sb = grid->ScrollBarWidth();
    EXPECT_EQ(sb, grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent));

    // An empty cell still needs its two text margins of 4 pixels.
    EXPECT_EQ(grid->CalcCellMinWidths(1, 1, true), 8);
    grid->setCellEditor(1, 1, ceBtn);
    EXPECT_EQ(grid->CalcCellMinWidths(1, 1, true), 8); // no control yet
    grid->setCellEditorControl(1, 1, button);
    // Without text the button's width plus 1 is enough: 20 + 1. With text, the text, its margins
    // of 8 and the button's 20 add up to w + 28.
    EXPECT_EQ(grid->CalcCellMinWidths(1, 1, true), 21);
    grid->setCells(1, 1, "text");
    EXPECT_EQ(grid->CalcCellMinWidths(1, 1, true), w + 28);

    grid->setCellEditor(1, 1, ceSBtn);
    grid->setCellEditorControl(1, 1, speed);
    // A tool button asks for 12 pixels beside the text where the push button asked for 8.
    EXPECT_EQ(grid->CalcCellMinWidths(1, 1, true), w + 12 + 16);

    combo->addItem("x");
    const int item = grid->CellTextWidth("x", 1, 1);
    grid->setCellEditor(1, 1, ceDDL);
    grid->setCellEditorControl(1, 1, combo);
    // A drop-down list needs room for its widest item, the arrow as wide as a scroll bar, and 8
    // more. The one item is "x", so its width stands for the widest.
    EXPECT_EQ(grid->CalcDDLMinWidth(1, 1), std::max(8, sb + item + 8));
    // The cell still holds "text", yet its width does not enter: for ceDDL the list alone decides,
    // plus 5.
    EXPECT_EQ(grid->CalcCellMinWidths(1, 1, true), grid->CalcDDLMinWidth(1, 1) + 5);
    grid->setCellEditor(1, 1, ceDD);
    // For ceDD the cell's own text counts too, so the larger of the two needs wins. Once the text
    // is empty the rule is the same as for ceDDL.
    EXPECT_EQ(grid->CalcCellMinWidths(1, 1, true), std::max(grid->CalcDDLMinWidth(1, 1), w + 12 + sb));
    grid->setCells(1, 1, "");
    EXPECT_EQ(grid->CalcCellMinWidths(1, 1, true), grid->CalcDDLMinWidth(1, 1) + 5);
}

// The combo box is 30 high and its cells need 3 more. The three-line text in row 1 adds nothing to
// that. Setting the column's control raises the four rows and the default row height to 33 by
// itself, without a call to size them.
TEST_F(GridMeasure, ComboCellsNeedTheComboHeightWhateverTheirText)
{
    auto* combo = new QComboBox(form.get());
    combo->resize(80, 30);
    grid->SetRowCount(4);
    grid->setColEditor(2, ceDDL);
    grid->setCells(2, 1, "one\r\ntwo\r\nthree");
    grid->setCellFontBold(2, 1, false);
    grid->setColEditorControl(2, combo);
    EXPECT_EQ(grid->CalcCellMinHeights(2, 1, true), 33);
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(grid->getRowHeights(r), 33) << r;
    EXPECT_EQ(grid->DefaultRowHeight(), 33);
}

// With goAutoSizeLastCol the last column's width belongs to the layout, so sizing by content must
// skip it. A single column is also the last one and keeps its width in spite of the long text.
TEST_F(GridMeasure, AutoSizeColsLeavesTheLastColumnToTheLayout)
{
    grid->setOptions({goAutoSizeLastCol});
    grid->SetColCount(1);
    grid->setCells(1, 1, "a rather long text for one column");
    const int before = grid->getColWidths(1);
    grid->AutoSizeCols(false);
    EXPECT_EQ(grid->getColWidths(1), before);

    grid->SetColCount(4);
    // Row 2 gets 3, 6, 9 and 12 zeros. Column 1 still has the long text in row 1, and that is
    // wider than its 3 zeros, so it sets the width. The others take their own zeros plus 8 for the
    // margins.
    for (int c = 1; c <= 4; ++c)
        grid->setCells(c, 2, QString(c * 3, QChar('0')));
    grid->AutoSizeCols(false);
    EXPECT_EQ(grid->getColWidths(1), std::max(grid->CellTextWidth("a rather long text for one column", 1, 1) + 8, 8));
    EXPECT_EQ(grid->getColWidths(2), grid->CellTextWidth(QString(6, QChar('0')), 2, 2) + 8);
    EXPECT_EQ(grid->getColWidths(3), grid->CellTextWidth(QString(9, QChar('0')), 3, 2) + 8);
}

TEST_F(GridMeasure, AutoSizeColsMergedSharesABlockOutLeftmostFirst)
{
    // Buttons give exact needs: an empty button cell needs its width + 1.
    auto button = [this](int width) {
        auto* b = new QPushButton(form.get());
        b->resize(width, 16);
        return b;
    };
    grid->SetColCount(3);
    grid->SetRowCount(2);
    grid->setCellEditor(2, 1, ceBtn);
    // With the 1 pixel added, column 2 needs 30 alone, column 3 needs 40, and the merged block in
    // row 2 needs 100.
    grid->setCellEditorControl(2, 1, button(29));
    grid->setCellEditor(3, 1, ceBtn);
    grid->setCellEditorControl(3, 1, button(39));
    grid->setCellEditor(2, 2, ceBtn);
    grid->setCellEditorControl(2, 2, button(99));
    grid->MergeCells(2, 2, 3, 2);
    grid->AutoSizeColsMerged(false);
    // The block's 100 is divided over its columns as 50 and 50, and both cover their own needs of
    // 30 and 40. Adding the missing 30 in equal parts to those needs would give 45 and 55 instead.
    EXPECT_EQ(grid->getColWidths(2), 50);
    EXPECT_EQ(grid->getColWidths(3), 50);
}

// A text met again is measured once per sizing, but in each cell's own
// style: the same text bold, or word-wrapped, sizes its column by its own width.
TEST_F(GridMeasure, AutoSizeColsMergedMeasuresARepeatedTextInEachCellsStyle)
{
    const QString text = "short\r\nthe longer line";
    struct Case {
        const char* what;
        std::function<void(TklGrid&)> style; // on the cell (1, 3)
    };
    // Row 3 takes the style, with the same text in plain cells both before and after it. A width
    // remembered from a plain cell must not serve the styled one, nor the other way round.
    const Case cases[] = {
        {"plain", [](TklGrid&) {}},
        {"bold", [](TklGrid& g) { g.setCellFontBold(1, 3, true); }},
        {"underlined", [](TklGrid& g) { g.setCellFontUnderline(1, 3, true); }},
        {"word-wrapped", [](TklGrid& g) { g.setRowWordWrap(3, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A grid of its own for each case keeps one style from reaching the next.
        TklGrid g(form.get());
        g.SetColCount(1);
        g.SetRowCount(4);
        for (int r = 1; r <= 4; ++r)
            g.setCells(1, r, text);
        c.style(g);
        int widest = 0;
        for (int r = 1; r <= 4; ++r)
            widest = std::max(widest, g.CellTextWidth(text, 1, r) + 8);
        g.AutoSizeColsMerged(false);
        EXPECT_EQ(g.getColWidths(1), widest);
    }
    // Bold is wider, word-wrapped narrower, than plain.
    grid->SetColCount(1);
    grid->SetRowCount(3);
    grid->setCellFontBold(1, 2, true);
    grid->setRowWordWrap(3, true);
    // The table above proves something only if the styles really give different widths, which is
    // checked here on their own.
    EXPECT_GT(grid->CellTextWidth(text, 1, 2), grid->CellTextWidth(text, 1, 1));
    EXPECT_LT(grid->CellTextWidth(text, 1, 3), grid->CellTextWidth(text, 1, 1));
}

// A long sizing polls as it measures; a poll that throws abandons it with
// the widths as they were.
TEST_F(GridMeasure, AutoSizeColsMergedPollsAndCanBeAbandoned)
{
    grid->SetColCount(3);
    grid->SetRowCount(5000);
    // The texts run from 0 to 39 zeros over and over, so the widest is known to have 39. The 5000
    // rows are there to make the sizing long enough for at least two polls.
    for (int r = 1; r <= 5000; ++r)
        grid->setCells(2, r, QString(r % 40, QChar('0')));
    int polls = 0;
    grid->AutoSizeColsMerged(false, [&] { ++polls; });
    EXPECT_GE(polls, 2);
    const int sized = grid->getColWidths(2);
    EXPECT_EQ(sized, grid->CellTextWidth(QString(39, QChar('0')), 2, 1) + 8);

    // The 60 zeros would widen the column if the sizing went through. The exception must reach the
    // caller, and since the old width remains, no width may be set before the measuring is done.
    grid->setCells(2, 4321, QString(60, QChar('0')));
    EXPECT_THROW(grid->AutoSizeColsMerged(false, [] { throw std::runtime_error("cancelled"); }), std::runtime_error);
    EXPECT_EQ(grid->getColWidths(2), sized);
    EXPECT_EQ(grid->getColWidths(1), grid->getColWidths(3));
}

TEST_F(GridMeasure, AutoSizeGutterMeasuresRowNumbersOrTheHomeText)
{
    grid->SetRowCount(120);
    grid->setGutterKind(gkNumber);
    grid->AutoSizeGutter(false);
    const QFontMetrics m(grid->GutterFont());
    int widest = 0;
    // The widest number is looked for among all 120 and not taken to be 120, because that depends
    // on the widths of the digits in the gutter's font.
    for (int r = 1; r <= 120; ++r)
        widest = std::max(widest, m.horizontalAdvance(QString::number(r)));
    EXPECT_EQ(grid->GutterWidth(), widest + 8);
    grid->setHomeText("A wide home text");
    // The argument decides whether the home text counts. Passing true lets it widen the gutter
    // beyond the numbers; with gkNone the width is 0 even so.
    grid->AutoSizeGutter(true);
    EXPECT_EQ(grid->GutterWidth(), m.horizontalAdvance("A wide home text") + 8);

    grid->setGutterKind(gkNone);
    grid->AutoSizeGutter(true);
    EXPECT_EQ(grid->GutterWidth(), 0);
}

// A centred picture asks for no width, so the gutter keeps the 33 it was given. Aligned left, the
// picture counts: no text, 12 for the picture and 12 of spacing make 24.
TEST_F(GridMeasure, CentredGutterPicturesNeedNothing)
{
    QPixmap picture(12, 12);
    picture.fill(Qt::green);
    grid->setGutterImagePicture(picture);
    grid->SetRowCount(3);
    grid->setGutterKind(gkString);
    grid->setGutterImageHorAlign(haCenter);
    grid->setGutterWidth(33);
    grid->AutoSizeGutter(false);
    EXPECT_EQ(grid->GutterWidth(), 33);
    grid->setGutterImageHorAlign(haLeft);
    grid->AutoSizeGutter(false);
    EXPECT_EQ(grid->GutterWidth(), 0 + 12 + 12);
}

// Both heights are the lines at 13 each plus 4: two header lines give 30 and three lines in row 2
// give 43.
TEST_F(GridMeasure, AutoSizeHeaderAndRowHeights)
{
    grid->setHeaderWordWrap(true);
    grid->setHeaderCellText(2, "two\r\nlines");
    grid->AutoSizeHeader(false);
    EXPECT_EQ(grid->HeaderHeight(), 26 + 4);
    grid->setRowWordWrap(2, true);
    grid->setCells(1, 2, "a\r\nb\r\nc");
    grid->AdjustRowHeight(2, false);
    EXPECT_EQ(grid->getRowHeights(2), 39 + 4);
    // The recorder is made just before the call that is expected to fail, so that the message box
    // is counted and the earlier calls have no part in it.
    kltest::ModalRecorder boxes;
    grid->AdjustRowHeight(3, false);
    EXPECT_EQ(boxes.plainBoxes.size(), 1u);
}

// The header is 18 high and so is a row, which puts row 1 at 18 and row 2 at 36. Row 7 does not
// exist in a grid of six: asking for it raises one message box and still returns a value, 90.
TEST_F(GridMeasure, RowTopFollowsHeaderAndScrolling)
{
    EXPECT_EQ(grid->RowTop(1), 18);
    EXPECT_EQ(grid->RowTop(2), 36);
    kltest::ModalRecorder boxes;
    grid->SetRowCount(6);
    EXPECT_EQ(grid->RowTop(7), 18 * 5);
    EXPECT_EQ(boxes.plainBoxes.size(), 1u);
}

} // namespace
