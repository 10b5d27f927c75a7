// What the grid paints: grabbed images of the widget, the text routine's
// caret, and the editor controls it places over the current cell.
#include "tests/controls/test_klGrid_Support.h"
#include "tests/support/TestSupport.h"

#include "app/Utils_UIMetrics.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QPushButton>
#include <QScrollBar>

#include <functional>
#include <memory>

using kltest::GridFixture;

namespace {

class GridPaint : public GridFixture {
protected:
    // Both this and Qc go through an RGB value without alpha. Comparing a QColor also compares its
    // alpha, so the two sides have to be brought to the same form first.
    QColor Pixel(const QImage& Image, int X, int Y) { return QColor::fromRgb(Image.pixel(X, Y)); }
    // The client point in the middle of a data cell.
    QPoint Centre(int ACol, int ARow)
    {
        return grid->CellRectToClient(grid->CalcCellRect(ACol, ARow)).center();
    }
    QColor Qc(TColor C) { return QColor::fromRgb(ColorToQColor(C).rgb()); }
};

// With no columns the header and the gutter go as well, so the unused colour must reach the edges
// of the image. Every seventh pixel is enough to find a painted part, and ASSERT ends the test at
// the first wrong one.
TEST_F(GridPaint, WithoutColumnsEverythingIsTheUnusedColour)
{
    grid->setUnUsedColor(clRed);
    grid->SetColCount(0);
    const QImage image = Grab();
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            ASSERT_EQ(Pixel(image, x, y), Qc(clRed)) << x << "," << y;
}

TEST_F(GridPaint, ColumnsAreNeverPaintedInTheUnusedColour)
{
    grid->setUnUsedColor(clRed);
    grid->SetColCount(2);
    grid->SetRowCount(3);
    const QImage image = Grab();
    const int right = grid->DataLeft() + 2 * 64;
    // The last pixel line of the third row is left out of the range. The points checked afterwards
    // lie 5 pixels outside the cells, where the unused colour must show.
    for (int y = grid->DataTop(); y < grid->DataTop() + 3 * 18 - 1; y += 3)
        for (int x = grid->DataLeft(); x < right; x += 3)
            ASSERT_NE(Pixel(image, x, y), Qc(clRed)) << x << "," << y;
    // Right of the last column and below the last row.
    EXPECT_EQ(Pixel(image, right + 5, 30), Qc(clRed));
    EXPECT_EQ(Pixel(image, 40, grid->DataTop() + 3 * 18 + 5), Qc(clRed));
}

TEST_F(GridPaint, WithBothAlternateColoursTheRowColourWins)
{
    AlternateColours();
    const QImage image = Grab();
    // Cell (2, 2) is in an alternate row and an alternate column and shows the row's lime. (2, 3)
    // is in the column alone and shows yellow, and (3, 3) is in neither and keeps the window
    // colour.
    EXPECT_EQ(Pixel(image, Centre(2, 2).x(), Centre(2, 2).y()), Qc(clLime));
    EXPECT_EQ(Pixel(image, Centre(2, 3).x(), Centre(2, 3).y()), Qc(clYellow));
    EXPECT_EQ(Pixel(image, Centre(3, 3).x(), Centre(3, 3).y()), Qc(clWindow));
}

TEST_F(GridPaint, SelectedCellsButNotTheCurrentOneTakeTheSelectionColour)
{
    grid->SetColCount(3);
    grid->setAllowSelectCells(true);
    grid->setSelectionColor(clBlue);
    grid->setFocus();
    // Two steps to the right spread the selection over columns 1 to 3 of row 1. The current cell
    // (1, 1) keeps its own colour although it is selected, and (3, 2) below lies outside.
    grid->ExtendSelection(true);
    grid->ExtendSelection(true);
    const QImage image = Grab();
    EXPECT_EQ(Pixel(image, Centre(1, 1).x(), Centre(1, 1).y()), Qc(clWindow));
    EXPECT_EQ(Pixel(image, Centre(3, 1).x(), Centre(3, 1).y()), Qc(clBlue));
    EXPECT_EQ(Pixel(image, Centre(3, 2).x(), Centre(3, 2).y()), Qc(clWindow));
}

// The same points are read before and after disabling. One pixel inside the current cell's left
// edge the red frame gives way to the disabled colour, and in the gutter the row indicator gives
// way to the button face.
TEST_F(GridPaint, DisabledGridHasItsOwnLookAndNoFrame)
{
    grid->SetColCount(3);
    grid->setCells(2, 2, "text");
    grid->setSelectionRectColor(clRed);
    grid->setDisabledColor(clYellow);
    grid->setDisabledGridLineColor(clBlue);
    grid->setShowRowIndicator(true);
    grid->setRowIndicatorColor(clLime);
    grid->setFocus();
    QImage image = Grab();
    const QRect cell = grid->CellRectToClient(grid->CalcCellRect(1, 1));
    EXPECT_EQ(Pixel(image, cell.x() + 1, cell.center().y()), Qc(clRed)); // the frame
    EXPECT_EQ(Pixel(image, 5, cell.center().y()), Qc(clLime));          // the row indicator

    grid->setEnabled(false);
    image = Grab();
    EXPECT_EQ(Pixel(image, Centre(1, 1).x(), Centre(1, 1).y()), Qc(clYellow));
    EXPECT_EQ(Pixel(image, cell.x() + 1, cell.center().y()), Qc(clYellow));
    const QRect second = grid->CellRectToClient(grid->CalcCellRect(2, 1));
    // The leftmost pixel of cell (2, 1) belongs to the grid line, so it shows the disabled line
    // colour and not the cell's.
    EXPECT_EQ(Pixel(image, second.x(), second.center().y()), Qc(clBlue));
    EXPECT_EQ(Pixel(image, 5, cell.center().y()), Qc(clBtnFace));
    // The text keeps showing, in the disabled font colour.
    const QRect textCell = grid->CellRectToClient(grid->CalcCellRect(2, 2));
    // One pixel that differs from the background is taken as proof of text. The loops keep clear
    // of the cell's edges, or the blue grid lines would count as text.
    bool grayText = false;
    for (int x = textCell.x() + 4; x < textCell.right() - 4; ++x)
        for (int y = textCell.y() + 2; y < textCell.bottom() - 2; ++y)
            grayText = grayText || Pixel(image, x, y) != Qc(clYellow);
    EXPECT_TRUE(grayText);
}

TEST_F(GridPaint, TheLastColumnFillsTheRestOrShrinksToOnePixel)
{
    grid->SetColCount(3);
    grid->setOptions({goAutoSizeLastCol});
    // The last column gets what the gutter and the two columns of 64 leave of the client width.
    // With both at 200 nothing is left, but the column keeps 1 pixel and the horizontal bar
    // appears.
    const int rest = grid->ClientWidth() - grid->DataLeft() - 2 * 64;
    EXPECT_EQ(grid->getColWidths(3), rest);
    grid->setColWidths(1, 200);
    grid->setColWidths(2, 200);
    EXPECT_EQ(grid->getColWidths(3), 1);
    EXPECT_TRUE(grid->horizontalScrollBar()->isVisible());
    grid->setUnUsedColor(clRed);
    grid->HorzScroll(7);
    const QImage image = Grab();
    const QRect last = grid->CellRectToClient(grid->CalcCellRect(3, 1));
    EXPECT_EQ(last.width(), 2); // one pixel of its own plus the shared border
    // Scrolled to the far right, the last client pixel is silver and not red. The unused colour
    // may not show through beside a column that is this narrow.
    EXPECT_EQ(Pixel(image, grid->ClientWidth() - 1, Centre(1, 1).y()), Qc(clSilver));
}

TEST_F(GridPaint, HeaderAndHomeAlwaysShowWithoutRows)
{
    grid->setUnUsedColor(clRed);
    grid->setHeaderColor(clYellow);
    grid->setHomeColor(clLime);
    grid->SetRowCount(0);
    const QImage image = Grab();
    // The header is 18 high, so y = 9 is its middle, and x = 8 is in the corner left of it. The
    // third point lies below the header, where no row covers the unused colour.
    EXPECT_EQ(Pixel(image, grid->DataLeft() + 30, 9), Qc(clYellow));
    EXPECT_EQ(Pixel(image, 8, 9), Qc(clLime));
    EXPECT_EQ(Pixel(image, 60, 100), Qc(clRed));
    grid->setShowHeader(false);
    EXPECT_EQ(grid->DataTop(), 0);
}

TEST_F(GridPaint, ScrolledGridShowsTheRowsItScrolledTo)
{
    grid->SetRowCount(200);
    for (int r = 1; r <= 200; ++r)
        grid->setRowColor(r, r == 150 ? clRed : clWindow);
    // Moving to the row scrolls it into view. The pixel is read in column 2, because column 1
    // holds the current cell, which may be painted differently.
    grid->MoveToCell(1, 150);
    const QImage image = Grab();
    const QPoint c = Centre(2, 150);
    // The row's centre has to be in the data area before the image is read there. Otherwise a grid
    // that had not scrolled would fail with a meaningless colour.
    ASSERT_GE(c.y(), grid->DataTop());
    ASSERT_LT(c.y(), grid->ClientHeight());
    EXPECT_EQ(Pixel(image, c.x(), c.y()), Qc(clRed));
}

TEST_F(GridPaint, EditModeKeepsTheEndOfALongTextInView)
{
    grid->MoveToCell(1, 1);
    QImage image(200, 40, QImage::Format_RGB32);
    QPainter p(&image);
    p.setFont(grid->font());
    const QRect textRect(4, 2, 56, 14);
    const QString shortText = "ab";
    const int shortWidth = grid->CellTextWidth(shortText, 1, 1);
    QPoint caret = grid->DrawCellText(p, true, 1, 1, 13, shortWidth, shortText, textRect);
    // A text that fits leaves the caret 1 pixel after its end. A longer one is moved left so that
    // its end stays visible, and the caret stops at the right edge of the rectangle, 4 + 56 = 60.
    EXPECT_EQ(caret.x(), textRect.x() + shortWidth + 1);
    const QString longText = "a typed text far longer than the cell";
    const int longWidth = grid->CellTextWidth(longText, 1, 1);
    caret = grid->DrawCellText(p, true, 1, 1, 13, longWidth, longText, textRect);
    EXPECT_EQ(caret.x(), textRect.x() + textRect.width());
    // Not the current cell: no edit mode, no caret.
    caret = grid->DrawCellText(p, true, 2, 1, 13, longWidth, longText, textRect);
    // The result (-1, -1) stands for no caret, so a caller must check for it before painting one.
    EXPECT_EQ(caret, QPoint(-1, -1));
}

// Typing repaints the current cell at once; a change that the typing makes
// to another cell (as the filter grid fills in a row) still reaches the
// screen: what shows equals what the grid paints afresh.
TEST_F(GridPaint, ACellChangedWhileTypingShowsOnTheScreen)
{
    grid->SetColCount(3);
    grid->SetRowCount(3);
    grid->OnCellChange = [](TklGrid* G, int C, int R, const QString&) {
        // The handler answers for column 2 alone, so writing the cell in column 3 cannot set it
        // off again.
        if (C == 2)
            G->setCells(3, R, QStringLiteral("filled"));
    };
    grid->MoveToCell(2, 2);
    // The paint events still waiting from the setup are handled first. Otherwise a late repaint of
    // the whole grid could bring the changed cell to the screen and hide that the typing had not
    // done so.
    QApplication::processEvents();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(grid, &key);
    QApplication::processEvents();
    ASSERT_EQ(grid->getCells(3, 2), "filled");
    const QRect view(grid->viewport()->mapTo(form.get(), QPoint(0, 0)), grid->viewport()->size());
    // grabWindow reads what is on the screen now, whereas grab on the viewport paints it anew. A
    // cell that was changed but not repainted therefore differs between the two images. Both are
    // brought to one pixel format, since images of different formats cannot be compared fairly.
    const QImage shown = form->screen()->grabWindow(form->winId()).toImage().copy(view).convertToFormat(QImage::Format_RGB32);
    const QImage fresh = grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), fresh.size());
    const QRect filled = grid->CellRectToClient(grid->CalcCellRect(3, 2));
    EXPECT_EQ(shown.copy(filled), fresh.copy(filled));
}

TEST_F(GridPaint, ButtonEditorsSitAtTheRightEdgeOfTheCurrentCell)
{
    auto* button = new QPushButton(form.get());
    button->resize(20, 20);
    grid->setCellEditor(2, 2, ceBtn);
    grid->setCellEditorControl(2, 2, button);
    grid->MoveToCell(2, 2);
    ASSERT_TRUE(button->isVisible());
    const QRect r = grid->CellRectToClient(grid->CalcCellRect(2, 2));
    const QPoint origin = grid->viewport()->mapTo(form.get(), QPoint(0, 0));
    // The button stays 1 pixel clear of the cell's right edge. It starts 4 pixels down and is 4
    // pixels lower than the cell, so it ends level with the cell's lower edge.
    EXPECT_EQ(button->x(), origin.x() + r.x() + r.width() - 20 - 1);
    EXPECT_EQ(button->y(), origin.y() + r.y() + 4);
    EXPECT_EQ(button->height(), r.height() - 4);
    // Disabling the grid hides the button but the cell remains current, so enabling brings the
    // button back without a move. Leaving the cell hides it again.
    grid->setEnabled(false);
    EXPECT_FALSE(button->isVisible());
    grid->setEnabled(true);
    EXPECT_TRUE(button->isVisible());
    grid->MoveToCell(1, 1);
    EXPECT_FALSE(button->isVisible());
}

TEST_F(GridPaint, EditorControlsLeaveWithTheirCellWhenScrolled)
{
    auto* button = new QPushButton(form.get());
    button->resize(20, 20);
    grid->SetRowCount(40);
    grid->setCellEditor(2, 1, ceBtn);
    grid->setCellEditorControl(2, 1, button);
    grid->MoveToCell(2, 1);
    ASSERT_TRUE(button->isVisible());
    // Scrolling a page down takes row 1 out of view but does not change the current cell. That is
    // why going back to the top, code 6, shows the button again by itself.
    grid->VertScroll(3);
    EXPECT_FALSE(button->isVisible());
    grid->VertScroll(6);
    EXPECT_TRUE(button->isVisible());
}

// One combo box serves the whole column. On entering a cell the item that matches its text is
// picked, and on leaving, the picked item is written back to the cell with its index.
TEST_F(GridPaint, DropDownListsPickTheCellsItemAndGiveItBack)
{
    auto* combo = new QComboBox(form.get());
    combo->addItems({"Alpha", "Beta", "Gamma"});
    grid->setColEditor(2, ceDDL);
    grid->setColEditorControl(2, combo);
    // The text finds the item "Beta" although its case and its outer blanks differ.
    grid->setCells(2, 2, " beta ");
    grid->MoveToCell(2, 2);
    EXPECT_TRUE(combo->isVisible());
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(grid->getCellDDLItemIndex(2, 2), 1);
    EXPECT_TRUE(grid->getCellEditorVisible(2, 2));
    // Under its combo box the cell shows the button face and no text.
    const QImage image = Grab();
    const QRect cell = grid->CellRectToClient(grid->CalcCellRect(2, 2));
    // The samples keep 3 pixels away from the cell's sides, clear of the frame and the grid lines.
    for (int x = cell.x() + 3; x < cell.right() - 3; x += 2)
        ASSERT_EQ(Pixel(image, x, cell.center().y()), Qc(clBtnFace)) << x;
    combo->setCurrentIndex(2);
    grid->MoveToCell(1, 1);
    EXPECT_EQ(grid->getCells(2, 2), "Gamma");
    EXPECT_EQ(grid->getCellDDLItemIndex(2, 2), 2);
    EXPECT_FALSE(grid->getCellEditorVisible(2, 2));
    EXPECT_FALSE(combo->isVisible());
    // An empty cell takes the first item.
    grid->MoveToCell(2, 1);
    // The first item is written as soon as the cell is entered, not when it is left. A visit alone
    // thus changes the data of an empty cell.
    EXPECT_EQ(grid->getCells(2, 1), "Alpha");
    EXPECT_EQ(grid->getCellDDLItemIndex(2, 1), 0);
    // Neither the item written on leaving nor the one given to the empty cell raises a change
    // event. Code that relies on that event does not hear of them.
    EXPECT_TRUE(changes.empty());
}

// The cells with an editor as the grid keeps them through every change of
// editors and counts: a button shown by hand over the grid is hidden by
// HideCellEditors exactly when a cell other than the current one has it.
TEST_F(GridPaint, HideCellEditorsFindsTheCellsThatHaveAnEditorNow)
{
    struct Case {
        const char* what;
        std::function<void(TklGrid&, QPushButton*)> make;
        bool hidden;
    };
    const Case cases[] = {
        {"a cell editor", [](TklGrid& g, QPushButton* b) {
             g.setCellEditor(3, 3, ceBtn);
             g.setCellEditorControl(3, 3, b);
         }, true},
        {"a cell editor set back to normal", [](TklGrid& g, QPushButton* b) {
             g.setCellEditor(3, 3, ceBtn);
             g.setCellEditorControl(3, 3, b);
             g.setCellEditor(3, 3, ceNormal);
         }, false},
        {"a cell editor whose row was removed", [](TklGrid& g, QPushButton* b) {
             g.setCellEditor(3, 3, ceBtn);
             g.setCellEditorControl(3, 3, b);
             g.SetRowCount(2);
         }, false},
        {"a cell editor whose column was removed", [](TklGrid& g, QPushButton* b) {
             g.setCellEditor(3, 3, ceBtn);
             g.setCellEditorControl(3, 3, b);
             g.SetColCount(2);
         }, false},
        {"a column editor set back to normal", [](TklGrid& g, QPushButton* b) {
             g.setColEditor(3, ceBtn);
             g.setColEditorControl(3, b);
             g.setColEditor(3, ceNormal);
         }, false},
        // The current cell (3, 1) is the column's only cell until rows are added.
        {"a column editor on rows added after it", [](TklGrid& g, QPushButton* b) {
             g.SetRowCount(1);
             g.setColEditor(3, ceBtn);
             g.setColEditorControl(3, b);
             g.MoveToCell(3, 1);
             g.SetRowCount(5);
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TklGrid g(form.get());
        g.setGeometry(10, 10, 300, 200);
        g.show();
        g.SetColCount(4);
        g.SetRowCount(4);
        auto* button = new QPushButton(form.get());
        button->resize(20, 20);
        c.make(g, button);
        // The calls in make may have hidden or shown the button. Showing it by hand gives each
        // case the same start, so what is seen afterwards is the work of HideCellEditors alone.
        button->show();
        g.HideCellEditors(false);
        // isHidden tells whether the button itself was hidden and does not depend on its parents
        // being on the screen, as isVisible would.
        EXPECT_EQ(button->isHidden(), c.hidden);
        // The button belongs to the form, which would otherwise keep it until the end of the test.
        // A deleted child is taken off its parent's list.
        delete button;
    }
}

// Hiding the editor controls looks at the cells that have one, not at every
// cell: the operations that hide them do the same work on a grid of 10 rows
// and on one of 10,000.
TEST_F(GridPaint, HidingEditorsDoesTheSameWorkWhateverTheGridsSize)
{
    struct Op {
        const char* name;
        std::function<void(TklGrid&, int)> run; // the k-th of 17 calls
    };
    const Op ops[] = {
        {"setCellHorAlign", [](TklGrid& g, int k) { g.setCellHorAlign(k, 5, haRight); }},
        {"setCellEditor", [](TklGrid& g, int k) { g.setCellEditor(k, 5, ceNormal); }},
        {"setColHide", [](TklGrid& g, int k) { g.setColHide(k, k % 2 == 0); }},
        {"setColWidths", [](TklGrid& g, int k) { g.setColWidths(k, 40 + k); }},
        {"setRowHeights", [](TklGrid& g, int k) { g.setRowHeights(k % 10 + 1, 20); }},
    };
    auto* button = new QPushButton(form.get());
    button->resize(20, 20);
    std::vector<std::unique_ptr<TklGrid>> grids;
    for (int rows : {10, 10000}) {
        // The form is the parent, but the unique_ptr deletes the grid when the test ends. A
        // deleted child leaves its parent's list, so the form does not delete it a second time.
        auto g = std::make_unique<TklGrid>(form.get());
        g->SetColCount(17);
        g->SetRowCount(rows);
        // Each grid has exactly one cell with an editor. That makes the number of cells looked at
        // independent of the rows, if the grid goes by its list of editors.
        g->setCellEditor(2, 2, ceBtn);
        g->setCellEditorControl(2, 2, button);
        grids.push_back(std::move(g));
    }
    for (const Op& op : ops) {
        std::vector<quint64> work;
        for (const auto& g : grids) {
            // The counter keeps growing, so the work of an operation is the difference. Building
            // the grid and the operations before it are left out in this way.
            const quint64 before = g->EditorCellsLooked();
            for (int k = 1; k <= 17; ++k)
                op.run(*g, k);
            work.push_back(g->EditorCellsLooked() - before);
        }
        EXPECT_EQ(work[0], work[1]) << op.name;
        // Equal work could still be equally large. With one editor cell, two looks for each of the
        // 17 calls are allowed, 34 in all.
        EXPECT_LE(work[1], 17u * 2) << op.name;
    }
}

// Which columns have an editor: the data rows count, the header row does
// not, and a cell leaves with its row.
TEST_F(GridPaint, ColHasEditorFollowsTheDataRows)
{
    struct Case {
        const char* what;
        std::function<void(TklGrid&)> make;
        bool has[4]; // columns 0 to 3
    };
    // An editor in row 0 does not count for its column, but one in column 0 does, since the
    // gutter's cells lie in data rows. Removing row 3 takes its editor out of the answer as well.
    const Case cases[] = {
        {"none", [](TklGrid&) {}, {false, false, false, false}},
        {"one cell", [](TklGrid& g) { g.setCellEditor(2, 3, ceDD); }, {false, false, true, false}},
        {"the header row", [](TklGrid& g) { g.setCellEditor(2, 0, ceDD); }, {false, false, false, false}},
        {"the gutter column", [](TklGrid& g) { g.setCellEditor(0, 2, ceDD); }, {true, false, false, false}},
        {"a removed row", [](TklGrid& g) {
             g.setCellEditor(2, 3, ceDD);
             g.SetRowCount(2);
         }, {false, false, false, false}},
        {"a column", [](TklGrid& g) { g.setColEditor(3, ceBtn); }, {false, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TklGrid g(form.get());
        g.SetColCount(3);
        g.SetRowCount(3);
        c.make(g);
        for (int col = 0; col <= 3; ++col)
            EXPECT_EQ(g.ColHasEditor(col), c.has[col]) << col;
    }
}

// Draws a cell's text on its own image through the grid's text routine.
static QImage CellTextImage(TklGrid& Grid, int ACol, int ARow, const QString& Text)
{
    QImage image(120, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(Grid.font());
    p.setPen(Qt::black);
    // The false means no edit mode, so no caret gets into the image. The rectangle is 56 by 14 and
    // must match the one in PlainTextImage, since the two images are compared pixel by pixel.
    Grid.DrawCellText(p, false, ACol, ARow, 13, Grid.CellTextWidth(Text, ACol, ARow), Text, QRect(4, 2, 56, 14));
    return image;
}

// This is the reference for CellTextImage: the text painted by Qt alone, on one line, without the
// grid. A test shortens the text first where it expects the grid to have done so.
static QImage PlainTextImage(const QFont& Font, const QString& Text)
{
    QImage image(120, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(Font);
    p.setPen(Qt::black);
    // A text that is not shortened runs past 56 pixels. Without the clip it would show here to the
    // right of the rectangle, where the grid's cell text ends.
    p.setClipRect(QRect(4, 2, 56, 14));
    p.drawText(QRect(4, 2, 56, 14), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Text);
    return image;
}

TEST_F(GridPaint, EllipsisFlagsShortenLongTextsTheirOwnWay)
{
    const QString path = "/home/planner/projects/tasks/Schedule.xlsx";
    const QString words = "Baseline early start dates of the project";
    const QFontMetrics m(grid->font());
    grid->setCellEllipsifyPath(1, 1, true);
    grid->setCellEllipsifyText(2, 1, true);
    // The width given to the two shortening functions is that of the text rectangle, 56. Cell (2,
    // 2) has no flag, so the same words are just cut off at the edge, with no ellipsis.
    EXPECT_EQ(CellTextImage(*grid, 1, 1, path), PlainTextImage(grid->font(), EllipsizePath(path, m, 56)));
    EXPECT_EQ(CellTextImage(*grid, 2, 1, words), PlainTextImage(grid->font(), EllipsizeWords(words, m, 56)));
    EXPECT_EQ(CellTextImage(*grid, 2, 2, words), PlainTextImage(grid->font(), words));
    // Word-wrapped cells are never shortened.
    grid->setGridWordWrap(true);
    grid->setCellEllipsifyText(2, 1, true);
    EXPECT_NE(CellTextImage(*grid, 2, 1, words), PlainTextImage(grid->font(), EllipsizeWords(words, m, 56)));
}

TEST_F(GridPaint, UnderlinedCellsDropTheirOuterBlanks)
{
    grid->SetRowCount(3);
    // The current cell goes to a place away from both cells compared, so that its frame is in
    // neither piece of the image.
    grid->MoveToCell(2, 3);
    grid->setCellFontUnderline(1, 1, true);
    grid->setCellFontUnderline(1, 2, true);
    grid->setCells(1, 1, "   under   ");
    grid->setCells(1, 2, "under");
    const QImage image = Grab();
    // The 3 pixels taken off each side leave out the grid lines. The two pieces have the same
    // size, which the comparison needs.
    const QRect a = grid->CellRectToClient(grid->CalcCellRect(1, 1)).adjusted(3, 3, -3, -3);
    const QRect b = grid->CellRectToClient(grid->CalcCellRect(1, 2)).adjusted(3, 3, -3, -3);
    EXPECT_EQ(image.copy(a), image.copy(b));
    // Without the underline the blanks stay and move the text.
    grid->setCellFontUnderline(1, 1, false);
    grid->setCellFontUnderline(1, 2, false);
    const QImage plain = Grab();
    // This shows that the blanks do make a difference when the cells are plain. If they did not,
    // the equality above would prove nothing.
    EXPECT_NE(plain.copy(a), plain.copy(b));
}

TEST_F(GridPaint, GutterShowsRowNumbersAndTheCurrentRowsPointer)
{
    grid->SetRowCount(3);
    grid->setGutterColor(clWhite);
    grid->setGutterWidth(30);
    grid->setGutterKind(gkNumber);
    QImage image = Grab();
    const int rowTop = grid->RowTop(2);
    // Any pixel in row 2 of the gutter that is not white counts as part of a number. The area
    // stays off the gutter's edges and the row's lines, which are not white either.
    bool ink = false;
    for (int x = 4; x < 26; ++x)
        for (int y = rowTop + 2; y < rowTop + 16; ++y)
            ink = ink || Pixel(image, x, y) != Qc(clWhite);
    EXPECT_TRUE(ink);
    grid->setGutterKind(gkPointer);
    grid->MoveToCell(1, 2);
    image = Grab();
    // The pointer's upright edge in the button shadow colour.
    EXPECT_EQ(Pixel(image, (30 - 8) / 2, rowTop + 9), Qc(clBtnShadow));
    EXPECT_EQ(Pixel(image, (30 - 8) / 2, grid->RowTop(3) + 9), Qc(clWhite));
}

TEST_F(GridPaint, ThumbIsProportionalOnlyWhenAsked)
{
    grid->SetRowCount(60);
    QScrollBar* bar = grid->verticalScrollBar();
    EXPECT_EQ(bar->maximum(), grid->VertScrollMax());
    EXPECT_EQ(bar->pageStep(), grid->VertPage());
    grid->setProportionalThumb(false);
    // The bar takes the size of its thumb from the page step. A step of 0 gives up the proportion,
    // while the grid's own page is not what changes here.
    EXPECT_EQ(bar->pageStep(), 0);
    grid->setScrollBarKind(ssNone);
    EXPECT_FALSE(bar->isVisible());
    grid->setScrollBarKind(ssBoth);
    EXPECT_TRUE(bar->isVisible());
}

TEST_F(GridPaint, TotalSizeCountsVisibleColumnsAndAllRows)
{
    grid->SetColCount(3);
    grid->setColHide(2, true);
    // The gutter's 20, the two visible columns of 64 and 4 more make 152. The hidden column 2 adds
    // nothing.
    EXPECT_EQ(grid->TotalWidth(), 20 + 2 * 64 + 4);
    // The header's 18, two rows of 18 and the same 4 make 58. Without gutter and header their
    // parts drop out and the 4 remains, which leaves 132 and 40.
    EXPECT_EQ(grid->TotalHeight(), 18 + 2 * 18 + 4);
    grid->setGutterKind(gkNone);
    grid->setShowHeader(false);
    EXPECT_EQ(grid->TotalWidth(), 2 * 64 + 4);
    EXPECT_EQ(grid->TotalHeight(), 2 * 18 + 4);
}

} // namespace
