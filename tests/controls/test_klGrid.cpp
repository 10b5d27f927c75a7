// The grid's store: counts and the current cell, defaults and their
// inheritance, cell/column/row operations, merging and the index check.
#include "tests/controls/test_klGrid_Support.h"
#include "tests/support/TestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QRandomGenerator>
#include <QPushButton>

using kltest::GridFixture;

namespace {

using GridStore = GridFixture;

// A new grid has cells 1 to 2 in each direction, yet the current cell is (0, 0), so callers must
// not take the current cell as a valid data index until something has moved it.
TEST_F(GridStore, ConstructionGivesTwoByTwoWithCurrentCellZero)
{
    TklGrid fresh;
    EXPECT_EQ(fresh.ColCount(), 2);
    EXPECT_EQ(fresh.RowCount(), 2);
    EXPECT_EQ(fresh.Col(), 0);
    EXPECT_EQ(fresh.Row(), 0);
    EXPECT_EQ(fresh.SelectionRect(), (TGridRect{0, 0, 0, 0}));
    // Asserted rather than expected, because the next line dereferences the same pointer.
    ASSERT_NE(fresh.Cell(2, 2), nullptr);
    EXPECT_EQ(fresh.Cell(2, 2)->DDLItemIndex, -1);
    EXPECT_EQ(fresh.getColWidths(1), 64);
    EXPECT_EQ(fresh.getRowHeights(2), 18);
    EXPECT_EQ(fresh.PopUpCutText(), "Cut");
}

// With no columns left there is no cell to stand on, so the row goes to -1 too, although four rows
// remain. Growing again lands on (1, 1), not on the earlier cell. Each of the two changes gives
// exactly one event, and the row and column travel together in it.
TEST_F(GridStore, ColCountZeroLeavesNoCurrentCellAndGrowingBringsItBack)
{
    grid->SetRowCount(4);
    ClearEvents();
    grid->SetColCount(0);
    EXPECT_EQ(grid->Col(), -1);
    EXPECT_EQ(grid->Row(), -1);
    EXPECT_EQ(grid->SelectionRect(), (TGridRect{-1, -1, -1, -1}));
    EXPECT_EQ(colRowChanged, (std::vector<QPoint>{{-1, -1}}));
    grid->SetColCount(3);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(colRowChanged, (std::vector<QPoint>{{-1, -1}, {1, 1}}));
}

// Setting the count the grid already has is not a no-op: it sends both scroll positions back to 0,
// but the current cell stays, so no event comes.
TEST_F(GridStore, AssigningThePresentCountScrollsHomeWithoutEvent)
{
    grid->SetRowCount(50);
    grid->SetColCount(3);
    grid->SetVertScrollPos(100);
    // Proves that the grid really scrolled; otherwise the check for 0 below would hold without
    // showing anything.
    ASSERT_GT(grid->VertScrollPos(), 0);
    ClearEvents();
    grid->SetColCount(3);
    EXPECT_EQ(grid->VertScrollPos(), 0);
    EXPECT_EQ(grid->HorzScrollPos(), 0);
    EXPECT_TRUE(colRowChanged.empty());
}

TEST_F(GridStore, ShrinkingKeepsTheCurrentCellInside)
{
    grid->SetColCount(5);
    grid->SetRowCount(5);
    grid->MoveToCell(5, 5);
    ClearEvents();
    // The current cell (5, 5) lies below the new last row, so the row is pulled back to 3 while
    // the column keeps its 5. The event carries the corrected position {5, 3}.
    grid->SetRowCount(3);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(colRowChanged, (std::vector<QPoint>{{5, 3}}));
}

// The defaults are set before the cells exist. Cell (2, 5) becomes read-only through column 2, and
// cell (4, 3) becomes red through row 3, while column 4 itself keeps the plain window colour.
// Texts are not inherited: (2, 5) starts empty.
TEST_F(GridStore, NewCellsTakeTheDefaultsOfTheirRowOrColumn)
{
    grid->SetColCount(3);
    grid->SetRowCount(3);
    grid->setColReadOnly(2, true);
    grid->setRowColor(3, clRed);
    grid->setCells(2, 3, "kept");
    grid->SetRowCount(5);
    grid->SetColCount(4);
    EXPECT_TRUE(grid->getCellReadOnly(2, 5));
    EXPECT_FALSE(grid->getCellReadOnly(1, 5));
    EXPECT_EQ(grid->getCellColor(4, 3), clRed);
    EXPECT_EQ(grid->Column(4)->Def.Color, clWindow);
    EXPECT_EQ(grid->getCells(2, 3), "kept");
    EXPECT_EQ(grid->getCells(2, 5), "");
}

TEST_F(GridStore, GridWideSettersPushIntoEveryLevel)
{
    grid->SetColCount(3);
    grid->SetRowCount(3);
    grid->setCellColor(2, 2, clRed);
    // The grid-wide setter overwrites even the red that cell (2, 2) was given on its own, and
    // replaces the defaults of columns and rows, so cells added later can't bring back the old
    // colour.
    grid->setColor(clYellow);
    EXPECT_EQ(grid->getCellColor(2, 2), clYellow);
    EXPECT_EQ(grid->Column(3)->Def.Color, clYellow);
    EXPECT_EQ(grid->RowInfo(1)->Def.Color, clYellow);
    // The entries at index 0 keep theirs.
    EXPECT_EQ(grid->Cell(0, 0)->Color, clWindow);
}

TEST_F(GridStore, EllipsifyFlagsExcludeEachOtherWhereSet)
{
    // After this pair of calls the grid still holds its own path flag, but the existing cell and
    // column do not have it. Column 3, added afterwards, takes it from the grid.
    grid->setGridEllipsifyPath(true);
    grid->setGridEllipsifyText(false);
    EXPECT_TRUE(grid->GridEllipsifyPath());
    EXPECT_FALSE(grid->Cell(1, 1)->EllipsifyPath);
    EXPECT_FALSE(grid->Column(2)->Def.EllipsifyPath);
    grid->SetColCount(3);
    EXPECT_TRUE(grid->Column(3)->Def.EllipsifyPath);

    // On a single cell, switching the path flag on switches the text flag off. Switching the text
    // flag off again is no request for the other mode and leaves the path flag as it was.
    grid->setCellEllipsifyText(1, 1, true);
    grid->setCellEllipsifyPath(1, 1, true);
    EXPECT_FALSE(grid->Cell(1, 1)->EllipsifyText);
    grid->setCellEllipsifyText(1, 1, false);
    EXPECT_TRUE(grid->Cell(1, 1)->EllipsifyPath);
}

TEST_F(GridStore, SizeSettersKeepTheirMinimums)
{
    // Each case pairs a setter with its getter through member pointers, so one loop covers them
    // all. Values below the floor are raised to it and not refused: 3 becomes 8 for a column
    // minimum, -3 becomes 4 for a row minimum, -5 becomes 0 for the header. The 12 shows that
    // larger values pass unchanged.
    struct Case { void (TklGrid::*set)(int); int (TklGrid::*get)() const; int value; int stored; };
    const Case cases[] = {
        {&TklGrid::setGridColMinWidth, &TklGrid::GridColMinWidth, 3, 8},
        {&TklGrid::setGridColMinWidth, &TklGrid::GridColMinWidth, 12, 12},
        {&TklGrid::setGridRowMinHeight, &TklGrid::GridRowMinHeight, 0, 4},
        {&TklGrid::setGridRowMinHeight, &TklGrid::GridRowMinHeight, -3, 4},
        {&TklGrid::setHeaderHeight, &TklGrid::HeaderHeight, -5, 0},
        {&TklGrid::setDefaultColWidth, &TklGrid::DefaultColWidth, -1, 8},
    };
    for (const Case& c : cases) {
        // A new grid for each case keeps a value stored by one setter from influencing the next
        // case.
        TklGrid g;
        (g.*c.set)(c.value);
        EXPECT_EQ((g.*c.get)(), c.stored) << c.value;
    }
}

// A column minimum widens its column only when it exceeds the present width: 50 leaves the 64
// alone, 80 raises it. The default width then goes under that minimum and gives 20, but the
// minimum stays stored, so the later request for 10 ends at 80.
TEST_F(GridStore, DefaultColWidthOverridesColumnMinimums)
{
    grid->setColMinWidths(2, 50);
    EXPECT_EQ(grid->getColWidths(2), 64);
    grid->setColMinWidths(2, 80);
    EXPECT_EQ(grid->getColWidths(2), 80);
    grid->setDefaultColWidth(20);
    EXPECT_EQ(grid->getColWidths(2), 20);
    grid->setColWidths(2, 10);
    EXPECT_EQ(grid->getColWidths(2), 80);
}

TEST_F(GridStore, MaximumLengthsCutTextsWithoutEvents)
{
    grid->SetColCount(3);
    grid->setCells(3, 1, "abcdefgh");
    grid->setCells(3, 2, "abc");
    grid->setCells(1, 1, "12345");
    // A limit of 0 means no limit, so nothing is cut here. The 5 below cuts the stored text at
    // once, from eight characters to "abcde", and leaves the shorter "abc" alone. The grid-wide
    // limit works the same way, and a negative one is stored as 0.
    grid->setColMaxLength(3, 0);
    EXPECT_EQ(grid->getCells(3, 1), "abcdefgh");
    grid->setColMaxLength(3, 5);
    EXPECT_EQ(grid->getCells(3, 1), "abcde");
    EXPECT_EQ(grid->getCells(3, 2), "abc");
    grid->setGridMaxLen(0);
    EXPECT_EQ(grid->getCells(1, 1), "12345");
    grid->setGridMaxLen(3);
    EXPECT_EQ(grid->getCells(1, 1), "123");
    grid->setGridMaxLen(-2);
    EXPECT_EQ(grid->GridMaxLen(), 0);
    EXPECT_TRUE(changes.empty());
}

// setCells writes for the program: it ignores the read-only flag and raises no change event.
// InternalSetCell with true as its last argument stands for a user's change and raises the event,
// but only if the new text differs from the old one.
TEST_F(GridStore, UserChangesFireOnlyWhenTheTextChanges)
{
    grid->setCells(2, 2, "same");
    grid->setCells(2, 2, "same");
    grid->InternalSetCell(2, 2, "same", true);
    EXPECT_TRUE(changes.empty());
    grid->setCellReadOnly(2, 2, true);
    grid->setCells(2, 2, "written anyway");
    EXPECT_EQ(grid->getCells(2, 2), "written anyway");
    grid->InternalSetCell(2, 2, "typed", true);
    EXPECT_EQ(changes, (std::vector<QPoint>{{2, 2}}));
    EXPECT_TRUE(changeSawText);
}

// A line between two cells is stored in both of them, so setting one side must update the
// neighbour's opposite side: the right line of (2, 1) is also the left line of (3, 1).
TEST_F(GridStore, SharedGridLinesChangeBothNeighbours)
{
    grid->SetColCount(3);
    grid->setCellGridLineRightColor(2, 1, clRed);
    EXPECT_EQ(grid->Cell(3, 1)->LineLeft, clRed);
    // Column 3 is the last one, so there is no neighbour to update and only the cell's own side
    // changes.
    grid->setCellGridLineRightColor(3, 1, clBlue);
    EXPECT_EQ(grid->Cell(3, 1)->LineRight, clBlue);
    grid->setCellGridLineLeftColor(2, 2, clGreen);
    EXPECT_EQ(grid->Cell(1, 2)->LineRight, clGreen);
    grid->setCellGridLineTopColor(1, 2, clNavy);
    EXPECT_EQ(grid->Cell(1, 1)->LineBottom, clNavy);
    grid->setCellGridLineBottomColor(1, 1, clMaroon);
    EXPECT_EQ(grid->Cell(1, 2)->LineTop, clMaroon);
}

TEST_F(GridStore, BadIndexesShowTheBoxAndChangeNothing)
{
    // Collects the message boxes so that the test can count them and read their texts.
    kltest::ModalRecorder boxes;
    EXPECT_EQ(grid->getCells(0, 1), "");
    ASSERT_EQ(boxes.plainBoxes.size(), 1u);
    EXPECT_EQ(boxes.plainBoxes[0].text,
              " klGrid.getCells Index is invalid. \r\n Valid Range: 1 to 2. \r\n Index Value: 0. ");
    struct Case { std::function<void()> call; size_t boxes; };
    // The number is how many boxes the call should raise on this two by two grid. Getters still
    // return a usable value after the box, such as 64 for the width of column 9. Index 0 is
    // accepted for the editor but not for the colour. A merge with its corners reversed and the
    // clearing of row 7 are passed over silently.
    const Case cases[] = {
        {[&] { grid->setCellEditor(0, 0, ceBtn); }, 0},
        {[&] { grid->setCellColor(0, 0, clRed); }, 1},
        {[&] { EXPECT_EQ(grid->getColWidths(9), 64); }, 1},
        {[&] { EXPECT_EQ(grid->getRowHeights(9), 18); }, 1},
        {[&] { EXPECT_EQ(grid->getCellColor(3, 1), clWindow); }, 1},
        {[&] { grid->MergeCells(1, 1, 5, 1); }, 1},
        {[&] { grid->MergeCells(2, 1, 1, 1); }, 0},
        {[&] { grid->ClearRow(7); }, 0},
        {[&] { EXPECT_EQ(grid->RowTop(3), 18); }, 1},
    };
    for (const Case& c : cases) {
        // Emptied before each call, so that the count belongs to that call alone.
        boxes.plainBoxes.clear();
        c.call();
        EXPECT_EQ(boxes.plainBoxes.size(), c.boxes);
    }
    EXPECT_EQ(grid->getCellEditor(0, 0), ceBtn);
    // The merge reaching to column 5 was refused as a whole, not cut down to the columns that
    // exist.
    EXPECT_EQ(grid->Cell(1, 1)->Merged, cmsNone);
}

// ---------------------------------------------------------------------------
// Merging
// ---------------------------------------------------------------------------
TEST_F(GridStore, MergingTakesInBlocksThatReachIntoTheRectangle)
{
    grid->SetColCount(5);
    grid->SetRowCount(6);
    grid->setCells(2, 2, "top");
    grid->setCells(3, 3, "inner");
    // This first block covers columns 3 to 4 and rows 3 to 5. The next merge asks for (2, 2) to
    // (3, 3) and touches it at (3, 3), so the result grows to (4, 5). MergeCols and MergeRows
    // count the cells beyond the top left one: 4 - 2 = 2 and 5 - 2 = 3. Covered cells hold the way
    // back as negative offsets and lose their text, as "inner" does.
    grid->MergeCells(3, 3, 4, 5);
    grid->MergeCells(2, 2, 3, 3);
    EXPECT_EQ(grid->Cell(2, 2)->Merged, cmsTopLeft);
    EXPECT_EQ(grid->Cell(2, 2)->MergeCols, 2);
    EXPECT_EQ(grid->Cell(2, 2)->MergeRows, 3);
    EXPECT_EQ(grid->getCells(2, 2), "top");
    EXPECT_EQ(grid->getCells(3, 3), "");
    EXPECT_EQ(grid->Cell(4, 5)->Merged, cmsMerged);
    EXPECT_EQ(grid->Cell(4, 5)->MergeCols, -2);
    EXPECT_EQ(grid->Cell(4, 5)->MergeRows, -3);
}

TEST_F(GridStore, APartlyTakenInBlockLeavesPlainCellsOutsideTheNewBlock)
{
    grid->SetColCount(4);
    grid->SetRowCount(4);
    grid->MergeCells(2, 1, 3, 2);
    grid->setCells(1, 2, "lower");
    grid->MergeCells(1, 2, 1, 3);
    // The request (1, 1) to (2, 1) touches the block at (2, 1) and grows to (3, 2). Only that
    // grown area reaches the block in column 1, rows 2 to 3, and it does not grow again for it.
    // Cell (1, 2) is absorbed, and (1, 3), left outside, must become a plain cell with zero
    // offsets rather than point at a top left cell that is gone.
    grid->MergeCells(1, 1, 2, 1);
    const TklGridCell* top = grid->Cell(1, 1);
    EXPECT_EQ(top->Merged, cmsTopLeft);
    EXPECT_EQ(top->MergeCols, 2);
    EXPECT_EQ(top->MergeRows, 1);
    EXPECT_EQ(grid->Cell(1, 2)->Merged, cmsMerged);
    EXPECT_EQ(grid->Cell(1, 3)->Merged, cmsNone);
    EXPECT_EQ(grid->Cell(1, 3)->MergeCols, 0);
    EXPECT_EQ(grid->Cell(1, 3)->MergeRows, 0);
}

// Every covered cell points at a top-left cell whose block holds it, and the
// top-left cells' blocks hold only their own covered cells.
static void ExpectBlocksSound(const TklGrid& g)
{
    for (int c = 1; c <= g.ColCount(); ++c)
        for (int r = 1; r <= g.RowCount(); ++r) {
            const TklGridCell* cell = g.Cell(c, r);
            if (cell->Merged == cmsMerged) {
                // The offsets of a covered cell are zero or negative, so adding them leads to the
                // top left cell: (4, 5) with -2 and -3 gives (2, 2).
                const int tc = c + cell->MergeCols, tr = r + cell->MergeRows;
                const TklGridCell* top = g.Cell(tc, tr);
                // A failed assertion leaves only this function, so a caller that loops has to ask
                // HasFatalFailure itself.
                ASSERT_NE(top, nullptr);
                ASSERT_EQ(top->Merged, cmsTopLeft) << c << "," << r;
                EXPECT_LE(c, tc + top->MergeCols);
                EXPECT_LE(r, tr + top->MergeRows);
                EXPECT_TRUE(cell->Text.isEmpty());
            } else if (cell->Merged == cmsTopLeft) {
                // The bounds are inclusive because the counts leave out the top left cell itself.
                for (int bc = c; bc <= c + cell->MergeCols; ++bc)
                    for (int br = r; br <= r + cell->MergeRows; ++br) {
                        if (bc == c && br == r)
                            continue;
                        const TklGridCell* covered = g.Cell(bc, br);
                        ASSERT_NE(covered, nullptr);
                        EXPECT_EQ(covered->Merged, cmsMerged);
                        // Checking for the exact top left cell, not just for a covered state, also
                        // finds two blocks that claim the same cell.
                        EXPECT_EQ(bc + covered->MergeCols, c);
                        EXPECT_EQ(br + covered->MergeRows, r);
                    }
            }
        }
}

TEST_F(GridStore, AnySequenceOfMergesKeepsTheBlocksSound)
{
    // The fixed seed repeats the same merges on each run, so a failure can be reproduced.
    QRandomGenerator rng(20261214);
    for (int round = 0; round < 40; ++round) {
        TklGrid g;
        g.SetColCount(6);
        g.SetRowCount(6);
        for (int step = 0; step < 8; ++step) {
            // The upper bound of bounded is exclusive: corners run from 1 to 6 and the extra size
            // from 0 to 2, cut at the grid's edge. Requests thus range from a single cell to three
            // by three and overlap often on a six by six grid.
            const int c1 = rng.bounded(1, 7), r1 = rng.bounded(1, 7);
            const int c2 = std::min(6, c1 + rng.bounded(0, 3)), r2 = std::min(6, r1 + rng.bounded(0, 3));
            g.MergeCells(c1, r1, c2, r2);
            ExpectBlocksSound(g);
            if (HasFatalFailure())
                return;
        }
    }
}

TEST_F(GridStore, ShrinkingTrimsBlocks)
{
    grid->SetColCount(5);
    grid->SetRowCount(5);
    // The block spans columns and rows 2 to 4. With three columns left, one extra column remains
    // and the two extra rows are untouched. At two by two only its top left cell survives, and a
    // block of one cell must turn back into a plain cell.
    grid->MergeCells(2, 2, 4, 4);
    grid->SetColCount(3);
    EXPECT_EQ(grid->Cell(2, 2)->MergeCols, 1);
    EXPECT_EQ(grid->Cell(2, 2)->MergeRows, 2);
    grid->SetColCount(2);
    grid->SetRowCount(2);
    EXPECT_EQ(grid->Cell(2, 2)->Merged, cmsNone);
}

// Clearing resets content, that is texts and the drop-down index, which goes to -1 and not 0.
// Structure and protection stay, and no change events are raised.
TEST_F(GridStore, ClearingKeepsBlocksAndReadOnlyFlags)
{
    grid->SetColCount(3);
    grid->setCells(1, 1, "a");
    grid->setCellDDLItemIndex(2, 1, 4);
    grid->MergeCells(1, 1, 2, 1);
    grid->setCellReadOnly(3, 2, true);
    grid->ClearCells();
    EXPECT_EQ(grid->getCells(1, 1), "");
    EXPECT_EQ(grid->getCellDDLItemIndex(2, 1), -1);
    EXPECT_EQ(grid->Cell(1, 1)->Merged, cmsTopLeft);
    EXPECT_TRUE(grid->getCellReadOnly(3, 2));
    EXPECT_TRUE(changes.empty());
}

TEST_F(GridStore, GutterImagesFollowTheRowCount)
{
    QPixmap picture(10, 10);
    picture.fill(Qt::red);
    grid->setGutterKind(gkString);
    grid->setGutterImagePicture(picture);
    grid->SetRowCount(5);
    // The pointer is used again after the row has been removed, so the label has to outlive its
    // row and is expected to be hidden, not deleted.
    QLabel* row4 = grid->GutterImageControl(4);
    ASSERT_NE(row4, nullptr);
    grid->setGutterImageVisible(4, true);
    QPixmap other(6, 6);
    other.fill(Qt::blue);
    // A new grid picture applies to rows made later: row 4 keeps its 10 pixel picture for now.
    // Once removed and made again it takes the 6 pixel one and starts invisible, so nothing of the
    // old row returns.
    grid->setGutterImagePicture(other);
    EXPECT_EQ(grid->RowInfo(4)->GutterPicture.width(), 10);
    grid->SetRowCount(3);
    EXPECT_TRUE(row4->isHidden());
    grid->SetRowCount(5);
    EXPECT_EQ(grid->RowInfo(4)->GutterPicture.width(), 6);
    EXPECT_FALSE(grid->getGutterImageVisible(4));
    EXPECT_EQ(grid->getCells(1, 4), "");
}

// ---------------------------------------------------------------------------
// Geometry
// ---------------------------------------------------------------------------
TEST_F(GridStore, CellAtPosFindsColumnsAndRows)
{
    grid->setGutterWidth(20);
    grid->SetColCount(3);
    const int top = grid->DataTop() + 5;
    struct Case { int x; QPoint expected; };
    // With a gutter of 20 and columns of 64, column 1 ends at x = 84 and column 2 begins at 85.
    // The columns end near 212, yet x = 222 still counts as column 3 and not as a miss.
    const Case cases[] = {
        {5, {0, 1}},                      // the gutter
        {20 + 1, {1, 1}},
        {20 + 64, {1, 1}},                // the border pixel of column 1
        {20 + 65, {2, 1}},
        {20 + 3 * 64 + 10, {3, 1}},       // right of the last column
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid->CellAtPos(c.x, top), c.expected) << c.x;
    // A point in the header gives row 0 but still finds its column.
    EXPECT_EQ(grid->CellAtPos(30, 3), QPoint(1, 0));
}

TEST_F(GridStore, CellRectsShareTheirBorderPixel)
{
    // The first rectangle starts at -1 and its exclusive right edge is 64, so its last pixel is
    // 63, which is also where the second one starts. Changing the width or the offset alone would
    // double the line or leave a gap.
    const QRect a = grid->CalcCellRect(1, 1);
    const QRect b = grid->CalcCellRect(2, 1);
    EXPECT_EQ(a.x(), -1);
    EXPECT_EQ(a.x() + a.width(), 64);
    EXPECT_EQ(b.x(), 63);
    EXPECT_EQ(grid->CalcCellRect(-1, 1), QRect(0, 0, 0, 0));
}

TEST_F(GridStore, CellColourTakesAlternateRowOverColumnAndSparesTheCurrentCell)
{
    AlternateColours();
    // Parks the current cell away from the others checked, as it is exempt from the special
    // colours. Cells (2, 2) and (2, 1) share a column, so their difference comes from the rows.
    grid->MoveToCell(3, 3);
    EXPECT_EQ(grid->CalcCellColor(2, 2), clLime);
    EXPECT_EQ(grid->CalcCellColor(2, 1), clYellow);
    EXPECT_EQ(grid->CalcCellColor(3, 3), clWindow);
    grid->setEnabled(false);
    EXPECT_EQ(grid->CalcCellColor(1, 1), clBtnFace);
}

TEST_F(GridStore, GutterAndHeaderClickEventsNeverFire)
{
    // Both handlers raise one counter, so a zero shows that neither ran.
    int fired = 0;
    grid->OnGutterClick = [&](TklGrid*, int, Qt::MouseButton, Qt::KeyboardModifiers) { ++fired; };
    grid->OnHeaderClick = [&](TklGrid*, int, Qt::MouseButton, Qt::KeyboardModifiers) { ++fired; };
    grid->MoveToCell(2, 2);
    grid->SetColCount(4);
    EXPECT_EQ(fired, 0);
}

} // namespace
