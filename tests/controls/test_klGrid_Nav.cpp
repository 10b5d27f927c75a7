// Moving the current cell by MoveToCell and by key events, extending the
// selection, and scrolling by scroll bar codes and the wheel.
#include "tests/controls/test_klGrid_Support.h"
#include "tests/support/TestSupport.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

using kltest::GridFixture;

namespace {

class GridNav : public GridFixture {
protected:
    // The press goes straight to the grid, so it does not matter which widget has the focus.
    // sendEvent handles it before it returns and does not take ownership, which is why the event
    // may live on the stack.
    void Key(int Code, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, Code, Modifiers);
        QApplication::sendEvent(grid, &press);
    }
    // The wheel event goes to the viewport, the widget under the mouse in a scroll area. Just the
    // angle delta is set; a negative one scrolls down, and 120 is one notch.
    void Wheel(int Delta)
    {
        const QPointF at(50, 50);
        QWheelEvent wheel(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, Delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &wheel);
    }
    QPoint Current() const { return QPoint(grid->Col(), grid->Row()); }
};

// Two events are told apart here: selecting fires even when the cell is already current, while the
// change of column and row fires for a real move only.
TEST_F(GridNav, MovingToTheCurrentCellOnlySelectsIt)
{
    grid->MoveToCell(2, 2);
    ClearEvents();
    grid->MoveToCell(2, 2);
    EXPECT_TRUE(colRowChanged.empty());
    EXPECT_EQ(selected, (std::vector<QPoint>{{2, 2}}));
    grid->MoveToCell(1, 2);
    EXPECT_EQ(colRowChanged, (std::vector<QPoint>{{1, 2}}));
}

// An unselectable cell is refused in silence, with no event and no move. A cell outside the grid
// is refused with a message box. The current cell stays at (1, 1) in both cases.
TEST_F(GridNav, UnselectableCellsAreRefused)
{
    grid->MoveToCell(1, 1);
    grid->setCellCanSelect(2, 2, false);
    ClearEvents();
    grid->MoveToCell(2, 2);
    EXPECT_EQ(Current(), QPoint(1, 1));
    EXPECT_TRUE(selected.empty());
    kltest::ModalRecorder boxes;
    grid->MoveToCell(3, 1);
    EXPECT_EQ(boxes.plainBoxes.size(), 1u);
    EXPECT_EQ(Current(), QPoint(1, 1));
}

TEST_F(GridNav, ArrowKeysMoveByTheWrapMode)
{
    // On a 3 by 3 grid, mwNone stops at the edge and mwSameColRow comes in again at the other end
    // of the same row or column. mwColsRows goes on to the next row or column but stops at the
    // grid's first and last cell: Down from (1, 3) gives (2, 1), Right from (3, 3) stays. mwGrid
    // also joins those two corners.
    struct Case { TMoveWrap wrap; QPoint start; int key; QPoint expected; };
    const Case cases[] = {
        {mwNone, {3, 2}, Qt::Key_Right, {3, 2}},
        {mwNone, {1, 2}, Qt::Key_Left, {1, 2}},
        {mwNone, {2, 2}, Qt::Key_Down, {2, 3}},
        {mwSameColRow, {3, 2}, Qt::Key_Right, {1, 2}},
        {mwSameColRow, {2, 1}, Qt::Key_Up, {2, 3}},
        {mwSameColRow, {1, 3}, Qt::Key_Left, {3, 3}},
        {mwColsRows, {3, 1}, Qt::Key_Right, {1, 2}},
        {mwColsRows, {1, 2}, Qt::Key_Left, {3, 1}},
        {mwColsRows, {3, 3}, Qt::Key_Right, {3, 3}},
        {mwColsRows, {1, 1}, Qt::Key_Up, {1, 1}},
        {mwColsRows, {1, 3}, Qt::Key_Down, {2, 1}},
        {mwGrid, {3, 3}, Qt::Key_Right, {1, 1}},
        {mwGrid, {1, 1}, Qt::Key_Left, {3, 3}},
        {mwGrid, {1, 1}, Qt::Key_Up, {3, 3}},
        {mwGrid, {3, 3}, Qt::Key_Down, {1, 1}},
    };
    grid->SetColCount(3);
    grid->SetRowCount(3);
    for (const Case& c : cases) {
        grid->setMoveWrap(c.wrap);
        grid->MoveToCell(c.start.x(), c.start.y());
        ClearEvents();
        Key(c.key);
        EXPECT_EQ(Current(), c.expected) << c.wrap << " from " << c.start.x() << "," << c.start.y();
        // The selection is reported once for each key, also where the key could not move and the
        // expected cell is the starting one.
        EXPECT_EQ(selected, (std::vector<QPoint>{c.expected}));
    }
}

TEST_F(GridNav, SearchesSkipCellsThatCannotBeSelected)
{
    grid->SetColCount(4);
    grid->SetRowCount(3);
    grid->setMoveWrap(mwGrid);
    grid->setCellCanSelect(1, 1, false);
    grid->setCellCanSelect(2, 1, false);
    grid->MoveToCell(4, 3);
    // Right from the last cell wraps to (1, 1), finds it and (2, 1) unselectable, and goes on to
    // (3, 1).
    Key(Qt::Key_Right);
    EXPECT_EQ(Current(), QPoint(3, 1));
    grid->setColCanSelect(1, false);
    grid->MoveToCell(3, 2);
    // With column 1 closed, Home lands on the first open cell of the row, (2, 2). Ctrl+Home looks
    // for the first open cell of the grid, (3, 1), and Ctrl+End searches backwards from (4, 3) to
    // (3, 3).
    Key(Qt::Key_Home);
    EXPECT_EQ(Current(), QPoint(2, 2));
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(Current(), QPoint(3, 1));
    grid->setCellCanSelect(4, 3, false);
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Current(), QPoint(3, 3));
}

// Columns 1, 2 and 4 of the row are closed. The search for an open cell has to end at the current
// one and report no change of column or row.
TEST_F(GridNav, HomeStaysWhenOnlyTheCurrentCellCanBeSelected)
{
    grid->SetColCount(4);
    grid->MoveToCell(3, 2);
    for (int c = 1; c <= 4; ++c)
        if (c != 3)
            grid->setCellCanSelect(c, 2, false);
    ClearEvents();
    Key(Qt::Key_Home);
    EXPECT_EQ(Current(), QPoint(3, 2));
    EXPECT_TRUE(colRowChanged.empty());
}

// The current cell starts two rows below the top one, and a page moves both by the same amount, so
// the distance of 2 remains.
TEST_F(GridNav, PageKeysKeepTheRowsDistanceAndReachTheEnds)
{
    grid->SetRowCount(40);
    grid->MoveToCell(1, 3);
    Key(Qt::Key_PageDown);
    EXPECT_GT(grid->Row(), 3);
    EXPECT_EQ(grid->Row() - grid->TopVisibleRow(), 2);
    // The counter limits the loop, so a key that stops working fails the test instead of running
    // for ever.
    for (int i = 0; i < 10 && grid->Row() != 40; ++i)
        Key(Qt::Key_PageDown);
    EXPECT_EQ(grid->Row(), 40);
    EXPECT_EQ(grid->VertScrollPos(), grid->VertScrollMax());
    for (int i = 0; i < 10 && grid->Row() != 1; ++i)
        Key(Qt::Key_PageUp);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->VertScrollPos(), 0);
}

TEST_F(GridNav, ShiftArrowsExtendTheSelectionAndBlockTheOtherKeys)
{
    grid->SetColCount(4);
    grid->MoveToCell(2, 1);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(grid->SelectionRect(), (TGridRect{2, 1, 2, 1})); // not allowed
    grid->setAllowSelectCells(true);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    // The current cell (2, 1) is the fixed end and does not move; the keys move the other end. Two
    // steps right reach column 4 and two left come back to a single cell.
    EXPECT_EQ(grid->SelectionRect(), (TGridRect{2, 1, 4, 1}));
    EXPECT_FALSE(grid->IsSingleSelection());
    EXPECT_EQ(Current(), QPoint(2, 1));
    Key(Qt::Key_Left, Qt::ShiftModifier);
    Key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_TRUE(grid->IsSingleSelection());
    Key(Qt::Key_Left, Qt::ShiftModifier);
    // A third step left passes the fixed end. The rectangle is kept in order, left column first,
    // so it reads 1 to 2 and not 2 to 1.
    EXPECT_EQ(grid->SelectionRect(), (TGridRect{1, 1, 2, 1}));
    // A plain arrow does not move a spread selection but ends the extending:
    // the next Shift+arrow starts again from the current cell.
    Key(Qt::Key_Down);
    EXPECT_EQ(Current(), QPoint(2, 1));
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(grid->SelectionRect(), (TGridRect{2, 1, 3, 1}));
    grid->MoveToCell(3, 2);
    EXPECT_EQ(grid->SelectionRect(), (TGridRect{3, 2, 3, 2}));
}

// Moving to any cell of a merged block selects the block, and it still counts as a single
// selection although it covers four cells. Code that asks for a single selection must not compare
// the corners of the rectangle.
TEST_F(GridNav, MergedBlocksAreSelectedWhole)
{
    grid->SetColCount(4);
    grid->SetRowCount(4);
    grid->MergeCells(2, 2, 3, 3);
    grid->MoveToCell(3, 3);
    EXPECT_EQ(grid->SelectionRect(), (TGridRect{2, 2, 3, 3}));
    EXPECT_TRUE(grid->IsSingleSelection());
    EXPECT_EQ(grid->UpdateMergedCellColsRows(2, 2), (TGridRect{2, 2, 3, 3}));
}

TEST_F(GridNav, OneWheelNotchScrollsToTheNextRowBoundary)
{
    struct Case { int rowHeight; int expected; };
    // A notch is 120 pixels, rounded up to a whole row. Rows of 24 fit exactly five times. Rows of
    // 17 need eight, so the grid goes to 136; the second notch makes 256 and is rounded up to 272.
    for (const Case& c : {Case{24, 120}, Case{17, 136}}) {
        grid->SetRowCount(100);
        grid->setDefaultRowHeight(c.rowHeight);
        grid->SetVertScrollPos(0);
        Wheel(-120);
        EXPECT_EQ(grid->VertScrollPos(), c.expected) << c.rowHeight;
        Wheel(-120);
        const int twice = c.expected + 120;
        EXPECT_EQ(grid->VertScrollPos(), (twice + c.rowHeight - 1) / c.rowHeight * c.rowHeight);
    }
    grid->SetVertScrollPos(0);
    // Smooth scrolling takes the distance as it is, so 50 is not rounded to a row.
    grid->setSmoothVerScroll(true);
    Wheel(-50);
    EXPECT_EQ(grid->VertScrollPos(), 50);
}

// The codes as the test shows them: 1 goes one column or row on, 0 one back, 3 a page on, 7 to the
// end and 6 to the start.
TEST_F(GridNav, ScrollBarCodesMoveByColumnsAndPages)
{
    grid->SetColCount(10);
    grid->SetRowCount(40);
    // The vertical bar takes its width from the page, so the page sum below holds only while the
    // bar shows.
    ASSERT_TRUE(grid->verticalScrollBar()->isVisible());
    grid->HorzScroll(1);
    EXPECT_EQ(grid->HorzScrollPos(), 64);
    grid->HorzScroll(0);
    EXPECT_EQ(grid->HorzScrollPos(), 0);
    grid->HorzScroll(3);
    // Page right: the page less the column at the right edge less the bar.
    const int v = grid->ScrollBarWidth();
    const int page = grid->HorzPage();
    EXPECT_EQ(grid->HorzScrollPos(), std::max(0, page - 64 - v));
    grid->HorzScroll(7);
    EXPECT_EQ(grid->HorzScrollPos(), grid->HorzScrollMax());
    grid->HorzScroll(6);
    EXPECT_EQ(grid->HorzScrollPos(), 0);
    grid->VertScroll(1);
    EXPECT_EQ(grid->VertScrollPos(), 18);
}

TEST_F(GridNav, ThumbPositionsAreNotCutToSixteenBits)
{
    grid->SetRowCount(3000);
    ASSERT_GT(grid->VertScrollMax(), 40000);
    grid->VertScroll(5, 40000);
    // 40000 lies beyond what a signed 16-bit number can hold. 2222 rows of 18 make 39996, 4 pixels
    // are left over, and so the position goes up to the next row at 40014.
    EXPECT_EQ(grid->VertScrollPos(), 40000 / 18 * 18 + (40000 % 18 ? 18 : 0));
    grid->VertScroll(5, -10);
    EXPECT_EQ(grid->VertScrollPos(), 0);
}

// The bar and the grid have to agree in both directions: a step on the bar moves the grid by one
// row of 18, and the bar then shows the grid's own position.
TEST_F(GridNav, TheScrollBarDrivesTheGrid)
{
    grid->SetRowCount(60);
    QScrollBar* bar = grid->verticalScrollBar();
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(grid->VertScrollPos(), 18);
    EXPECT_EQ(bar->value(), 18);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(grid->VertScrollPos(), grid->VertScrollMax());
}

// The last cell must lie inside the client area with its right and lower edges, not just begin
// there. Going back to (1, 1) must take both positions to 0, with nothing left over from the way
// out.
TEST_F(GridNav, ScrollIntoViewBringsTheCellInside)
{
    grid->SetColCount(8);
    grid->SetRowCount(30);
    grid->MoveToCell(8, 30);
    const QRect r = grid->CellRectToClient(grid->CalcCellRect(8, 30));
    EXPECT_LE(r.x() + r.width(), grid->ClientWidth());
    EXPECT_LE(r.y() + r.height(), grid->ClientHeight());
    grid->MoveToCell(1, 1);
    EXPECT_EQ(grid->HorzScrollPos(), 0);
    EXPECT_EQ(grid->VertScrollPos(), 0);
}

} // namespace
