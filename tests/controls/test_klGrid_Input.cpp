// The grid under the mouse and the keyboard: selecting by click, border
// dragging and double-click sizing, typing in place with Esc and Backspace,
// the length limit, the F2 editor's keys and the context menu's showing.
#include "tests/controls/test_klGrid_Events.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>

using kltest::GridInputFixture;

namespace {

// Each test starts on a 4 by 4 grid with the current cell at (2, 2). That cell has a neighbour on
// all four sides, so a step in any direction can be told from no step at all.
class GridInput : public GridInputFixture {
protected:
    void SetUp() override
    {
        GridInputFixture::SetUp();
        grid->SetColCount(4);
        grid->SetRowCount(4);
        grid->setGutterKind(gkNumber);
        grid->MoveToCell(2, 2);
        // Setting the counts and moving the current cell may raise events too. They are dropped
        // last, so the recorded lists hold just what the test itself causes.
        ClearEvents();
    }
    QString Text(int C, int R) const { return grid->getCells(C, R); }
    QPoint Current() const { return QPoint(grid->Col(), grid->Row()); }
};

// The first character starts a new text in place of "old" and the second is added to it, which
// gives one change at (2, 2) for each character. Esc writes "old" back, and that write counts as a
// third change. It also ends the typing and empties the buffer, so a second Esc adds nothing to
// the count.
TEST_F(GridInput, TypingReplacesTheTextAndEscBringsItBack)
{
    grid->setCells(2, 2, "old");
    Type("ab");
    EXPECT_EQ(Text(2, 2), "ab");
    EXPECT_TRUE(grid->Typing());
    EXPECT_EQ(changes, (std::vector<QPoint>{{2, 2}, {2, 2}}));
    EXPECT_TRUE(changeSawText);
    Key(Qt::Key_Escape);
    EXPECT_EQ(Text(2, 2), "old");
    EXPECT_EQ(changes.size(), 3u);
    EXPECT_FALSE(grid->Typing());
    EXPECT_TRUE(grid->TypedText().isEmpty());
    // A second Esc has no caret to act on.
    Key(Qt::Key_Escape);
    EXPECT_EQ(changes.size(), 3u);
}

// The buffer and the text shown in the cell can differ. Backspace before any typing empties the
// cell. After "ab", Delete empties the cell but leaves the buffer, so a following "c" shows "abc"
// and Backspace then shows "ab". Esc still brings back "old", the text from before the first key,
// not one of the states in between.
TEST_F(GridInput, BackspaceAndDeleteWorkOnTheTypingBuffer)
{
    grid->setCells(2, 2, "old");
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Text(2, 2), "");
    Type("ab");
    Key(Qt::Key_Delete);
    EXPECT_EQ(Text(2, 2), "");
    Type("c");
    EXPECT_EQ(Text(2, 2), "abc");
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Text(2, 2), "ab");
    Key(Qt::Key_Escape);
    EXPECT_EQ(Text(2, 2), "old");
}

// The limit is 3 and the cell is already full with "xyz". The "a" replaces that text, "b" and "c"
// fill the limit, and "d" is refused without a change event, so four keys give three changes.
TEST_F(GridInput, MaximumLengthRefusesOnlyBeyondTheLimit)
{
    grid->setColMaxLength(2, 3);
    grid->setCells(2, 2, "xyz");
    Type("abcd");
    EXPECT_EQ(Text(2, 2), "abc");
    EXPECT_EQ(changes.size(), 3u);
    // The first character is always taken, even over a full cell.
    grid->MoveToCell(2, 3);
    // Leaving the cell and coming back ends the typing. The "q" is then a first character again
    // and replaces "abc"; without the two moves it would be a fourth character and be refused.
    grid->MoveToCell(2, 2);
    Type("q");
    EXPECT_EQ(Text(2, 2), "q");
}

// Typing in place drops the two Cyrillic letters without a change event. The F2 editor takes them
// after the existing "x" and passes each one on to the cell as it comes, hence two changes for two
// letters.
TEST_F(GridInput, TextOutsideLatin1IsTakenOnlyByTheF2Editor)
{
    grid->setCells(2, 2, "x");
    Type(QString::fromUtf8("Жя"));
    EXPECT_EQ(Text(2, 2), "x");
    EXPECT_TRUE(changes.empty());
    Key(Qt::Key_F2);
    ASSERT_TRUE(grid->F2EditorOpen());
    // The second typing is meant for the editor, so the test stops here if the focus is elsewhere.
    ASSERT_EQ(QApplication::focusWidget(), grid->F2Editor());
    Type(QString::fromUtf8("Жя"));
    EXPECT_EQ(Text(2, 2), QString::fromUtf8("xЖя"));
    EXPECT_EQ(changes.size(), 2u);
}

// The filter runs before the character is taken, so it sees the buffer as it was: empty for "a",
// "A" for "!", and still "A" for "b" because "!" was refused. The key comes by reference, and the
// character that the filter leaves in it is the one stored, hence the capitals.
TEST_F(GridInput, FilterCharSeesTheBufferAndMayRefuse)
{
    std::vector<QString> buffers;
    grid->OnFilterChar = [&](TklGrid*, int, int, QChar& k, QRect r, bool& allowed, const QString& buffer) {
        buffers.push_back(buffer);
        EXPECT_EQ(r.height(), grid->getRowHeights(2));
        if (k == '!')
            allowed = false;
        k = k.toUpper();
    };
    Type("a!b");
    EXPECT_EQ(Text(2, 2), "AB");
    EXPECT_EQ(buffers, (std::vector<QString>{"", "A", "A"}));
}

// A read-only cell has to refuse three separate ways of changing it: a typed character, Delete,
// and opening the F2 editor.
TEST_F(GridInput, ReadOnlyCellsTakeNoTyping)
{
    grid->setCells(2, 2, "keep");
    grid->setCellReadOnly(2, 2, true);
    Type("ab");
    Key(Qt::Key_Delete);
    Key(Qt::Key_F2);
    EXPECT_EQ(Text(2, 2), "keep");
    EXPECT_FALSE(grid->F2EditorOpen());
}

TEST_F(GridInput, TheCaretIsPaintedAfterTheTypedText)
{
    grid->setCells(2, 2, "");
    Type("abc");
    ASSERT_TRUE(grid->CaretShown());
    const QPoint caret = grid->CaretPos();
    const QRect cell = grid->CellRectToClient(grid->CalcCellRect(2, 2));
    EXPECT_TRUE(cell.contains(caret));
    // The text starts 4 pixels inside the cell. A caret beyond the width of "ab" must stand after
    // the third character; the bound is loose so that the test does not depend on the exact gap
    // after the text.
    EXPECT_GT(caret.x(), cell.x() + 4 + grid->CellTextWidth("ab", 2, 2));
    const QImage shot = Grab();
    EXPECT_EQ(shot.pixelColor(caret.x(), caret.y() + 2), QColor(Qt::black));
    Key(Qt::Key_Down);
    EXPECT_FALSE(grid->CaretShown());
    // The position was copied while the caret showed, so the same pixel is looked at again after
    // Down has ended the typing. It must have lost the black of the caret.
    EXPECT_NE(Grab().pixelColor(caret.x(), caret.y() + 2), QColor(Qt::black));
}

// The rows share one course: start at (2, 2) with "old", open the editor, type "z", press the key.
// Enter and Tab close the editor and step by the MoveDown setting, and Shift turns the step round.
// F2 closes without a step, and Esc is the one key here that puts "old" back. The focus must
// return to the grid each time, or the next row's F2 would not reach it.
TEST_F(GridInput, F2EditorKeys)
{
    struct Case { const char* name; bool moveDown; int key; Qt::KeyboardModifiers mods; QPoint cell; QString text; bool open; };
    // Qt reports Shift+Tab as its own key, Key_Backtab, so the table uses that instead of Key_Tab
    // with a modifier.
    const Case cases[] = {
        {"Enter", true, Qt::Key_Return, Qt::NoModifier, {2, 3}, "oldz", false},
        {"Enter across", false, Qt::Key_Return, Qt::NoModifier, {3, 2}, "oldz", false},
        {"Shift+Enter", true, Qt::Key_Return, Qt::ShiftModifier, {2, 1}, "oldz", false},
        {"Tab", true, Qt::Key_Tab, Qt::NoModifier, {2, 3}, "oldz", false},
        {"Shift+Tab", true, Qt::Key_Backtab, Qt::ShiftModifier, {2, 1}, "oldz", false},
        {"Shift+Tab across", false, Qt::Key_Backtab, Qt::ShiftModifier, {1, 2}, "oldz", false},
        {"F2", true, Qt::Key_F2, Qt::NoModifier, {2, 2}, "oldz", false},
        {"Esc", true, Qt::Key_Escape, Qt::NoModifier, {2, 2}, "old", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->setMoveDown(c.moveDown);
        grid->MoveToCell(2, 2);
        grid->setCells(2, 2, "old");
        grid->setFocus();
        Key(Qt::Key_F2);
        ASSERT_EQ(QApplication::focusWidget(), grid->F2Editor());
        // The text to return to is kept when the editor opens. It has to be checked before "z" is
        // typed, since the typing goes into the cell at once.
        EXPECT_EQ(grid->SavedText(), "old");
        Type("z");
        EXPECT_EQ(Text(2, 2), "oldz");
        Key(c.key, c.mods);
        EXPECT_EQ(Current(), c.cell);
        EXPECT_EQ(Text(2, 2), c.text);
        EXPECT_EQ(grid->F2Editor()->isVisible(), c.open);
        EXPECT_FALSE(grid->F2EditorOpen());
        EXPECT_EQ(QApplication::focusWidget(), grid);
    }
}

// The editor takes its settings from the cell's column: right alignment and a limit of 5
// characters. Its place leaves the same 4 pixel margin that the cell's own text has, so 8 pixels
// of the width go. The height is that of one line of text in the cell's style, not the height of
// the row.
TEST_F(GridInput, F2EditorSitsInsideTheCell)
{
    grid->setColHorAlign(2, haRight);
    grid->setColMaxLength(2, 5);
    grid->setCells(2, 2, "abc");
    Key(Qt::Key_F2);
    TF2Editor* editor = grid->F2Editor();
    const QRect cell = grid->CellRectToClient(grid->CalcCellRect(2, 2));
    EXPECT_EQ(editor->geometry().left(), cell.left() + 4);
    EXPECT_EQ(editor->width(), cell.width() + 1 - 8);
    EXPECT_EQ(editor->height(), grid->CellTextHeight("gM", 2, 2));
    // The alignment also holds vertical flags. The mask leaves just the horizontal part for the
    // comparison.
    EXPECT_EQ(editor->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(editor->maxLength(), 5);
    EXPECT_EQ(editor->text(), "abc");
}

TEST_F(GridInput, EditorControlsComeOverTheClickedCell)
{
    auto* combo = new QComboBox(form.get());
    combo->setEditable(true);
    grid->setCellEditor(3, 3, ceDD);
    grid->setCellEditorControl(3, 3, combo);
    Click(At(3, 3));
    ASSERT_TRUE(combo->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), combo);
    const QRect cell = grid->CellRectToClient(grid->CalcCellRect(3, 3));
    // The combo box is a child of the form while the cell rectangle is in the viewport's
    // coordinates. The viewport's origin within the form has to be added before the two can be
    // compared.
    const QPoint origin = grid->viewport()->mapTo(form.get(), QPoint(0, 0));
    EXPECT_TRUE(cell.translated(origin).intersects(combo->geometry()));
    // The F2 editor leaves room for a button editor at the cell's right.
    auto* button = new QPushButton(form.get());
    button->resize(20, 20);
    grid->setCellEditor(2, 2, ceBtn);
    grid->setCellEditorControl(2, 2, button);
    Click(At(2, 2));
    ASSERT_TRUE(button->isVisible());
    Key(Qt::Key_F2);
    // The 8 pixels are the text margins and the 20 are the button's width. Without the second part
    // the editor would lie under the button.
    EXPECT_EQ(grid->F2Editor()->width(), grid->CalcCellRect(2, 2).width() - 8 - 20);
}

// Reporting a click and selecting a cell are separate. The clicks on the gutter cell (0, 3) and on
// the unselectable (1, 1) are both reported, in order, while the current cell stays at (3, 4).
TEST_F(GridInput, ClickSelectsAndReportsTheCell)
{
    Click(At(3, 4));
    EXPECT_EQ(Current(), QPoint(3, 4));
    EXPECT_EQ(selected, (std::vector<QPoint>{{3, 4}}));
    Click(At(0, 3));
    EXPECT_EQ(Current(), QPoint(3, 4));
    grid->setCellCanSelect(1, 1, false);
    Click(At(1, 1));
    EXPECT_EQ(Current(), QPoint(3, 4));
    EXPECT_EQ(clicks, (std::vector<QPoint>{{3, 4}, {0, 3}, {1, 1}}));
    // A disabled grid still reports the click but selects nothing.
    grid->setEnabled(false);
    Click(At(2, 2));
    EXPECT_EQ(Current(), QPoint(3, 4));
    EXPECT_EQ(clicks.back(), QPoint(2, 2));
}

TEST_F(GridInput, DoubleClickOnAWritableCellOpensTheEditor)
{
    // The first press selects the cell, the double click's second press opens it.
    grid->setCells(3, 3, "c");
    DoubleClick(At(3, 3));
    EXPECT_TRUE(grid->F2EditorOpen());
    EXPECT_TRUE(grid->F2Editor()->isVisible());
    EXPECT_EQ(grid->F2Editor()->text(), "c");
    grid->setCellReadOnly(2, 2, true);
    grid->MoveToCell(2, 2);
    DoubleClick(At(2, 2));
    EXPECT_FALSE(grid->F2EditorOpen());
}

// With ShowPopUp off, neither the current cell (2, 2) nor another data cell (3, 3) shows the menu.
// With it on, the gutter, the header and the corner still do not, and both data cells do.
TEST_F(GridInput, RightClickShowsTheMenuOnlyOnDataCellsWithShowPopUp)
{
    struct Case { QPoint cell; bool showPopUp; bool shown; };
    const Case cases[] = {
        {{2, 2}, false, false}, {{3, 3}, false, false}, {{0, 2}, true, false},
        {{2, 0}, true, false},  {{0, 0}, true, false},  {{2, 2}, true, true}, {{3, 3}, true, true},
    };
    QMenu* menu = grid->DefaultPopUpMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), "DefaultPopUpMenu");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cell.x() << "," << c.cell.y() << " " << c.showPopUp);
        grid->MoveToCell(2, 2);
        grid->setShowPopUp(c.showPopUp);
        Click(At(c.cell.x(), c.cell.y()), Qt::RightButton);
        EXPECT_EQ(menu->isVisible(), c.shown);
        // A menu left open would make the next row of the table see it as visible.
        menu->hide();
    }
}

TEST_F(GridInput, HoverOverBordersSetsTheCursor)
{
    grid->setOptions({goResizeCol, goResizeRow});
    grid->setGridURL(true);
    // This is the border between columns 2 and 3 in client coordinates. The points at y = 5 lie in
    // the header, where a column border can be caught from 2 pixels on either side; the third
    // pixel is already outside.
    const int border = grid->DataLeft() + grid->CalcColLeft(3);
    struct Case { QPoint pos; TGridCursor cursor; };
    const Case cases[] = {
        {{border - 2, 5}, crHSplit},
        {{border + 2, 5}, crHSplit},
        {{border + 3, 5}, crDefault},
        {{5, grid->DataTop() + grid->CalcRowTop(2) + 1}, crVSplit},
        {At(2, 2), crHandPoint},
        {{5, 5}, crDefault},
    };
    for (const Case& c : cases) {
        Move(c.pos);
        EXPECT_EQ(grid->GridCursor(), c.cursor) << c.pos.x() << "," << c.pos.y();
    }
}

// The width follows the mouse during the drag, but the event waits for the release, so two moves
// give one event. Column 2 starts 64 wide and the drag goes 40 to the right, which makes 104
// before the button is let go.
TEST_F(GridInput, BorderDragSizesAndReportsOnceAtRelease)
{
    grid->setOptions({goResizeCol, goResizeRow});
    grid->setColMinWidths(2, 20);
    const int border = grid->DataLeft() + grid->CalcColLeft(3);
    Move({border, 5});
    Press({border, 5});
    Move({border + 30, 5}, true);
    Move({border + 40, 5}, true);
    EXPECT_EQ(grid->getColWidths(2), 104);
    EXPECT_TRUE(widthEvents.empty());
    Release({border + 40, 5});
    EXPECT_EQ(widthEvents, (std::vector<int>{2}));
    // Narrower than the minimum stops at the minimum.
    const int border2 = grid->DataLeft() + grid->CalcColLeft(3);
    Move({border2, 5});
    Press({border2, 5});
    Move({grid->DataLeft() + grid->CalcColLeft(2) + 3, 5}, true);
    Release({grid->DataLeft() + grid->CalcColLeft(2) + 3, 5});
    EXPECT_EQ(grid->getColWidths(2), 20);
    EXPECT_EQ(widthEvents, (std::vector<int>{2, 2}));
    // Rows in the gutter.
    const int rowBorder = grid->DataTop() + grid->CalcRowTop(3);
    Move({5, rowBorder});
    Press({5, rowBorder});
    Move({5, rowBorder + 10}, true);
    Release({5, rowBorder + 10});
    EXPECT_EQ(grid->getRowHeights(2), 28);
    EXPECT_EQ(heightEvents, (std::vector<int>{2}));
}

// The long text stands in row 3 while the current cell is (2, 2), so the sizing must look at the
// whole column. The two presses give a single width event and leave the current cell where it was.
TEST_F(GridInput, BorderDoubleClickSizesToTheContentAtOnce)
{
    grid->setOptions({goResizeCol, goAutoSizeCol});
    grid->setCells(2, 3, "a rather long cell text");
    const int border = grid->DataLeft() + grid->CalcColLeft(3);
    Move({border, 5});
    DoubleClick({border, 5});
    EXPECT_EQ(grid->getColWidths(2), grid->CalcColMinWidths(2, true, true));
    EXPECT_GT(grid->getColWidths(2), 64);
    EXPECT_EQ(widthEvents, (std::vector<int>{2}));
    EXPECT_EQ(Current(), QPoint(2, 2));
}

// Shift+Right spreads the selection, and the other keys must then leave everything alone. The
// clipboard holds "clip" and the cell "a", so a copy would show in the clipboard and a paste or a
// Delete in the cell.
TEST_F(GridInput, KeysOnASpreadSelectionDoNothing)
{
    grid->setAllowSelectCells(true);
    grid->setCells(2, 2, "a");
    Key(Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_FALSE(grid->IsSingleSelection());
    QGuiApplication::clipboard()->setText("clip");
    for (int key : {Qt::Key_Down, Qt::Key_F2, Qt::Key_Return, Qt::Key_Delete})
        Key(key);
    Key(Qt::Key_C, Qt::ControlModifier);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Current(), QPoint(2, 2));
    EXPECT_FALSE(grid->F2EditorOpen());
    EXPECT_EQ(Text(2, 2), "a");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "clip");
}

// Enter steps down or across by MoveDown and Shift reverses it, for the main key and the keypad's
// Key_Enter alike. Ctrl+Left moves one cell as plain Left does, while Ctrl+End and Ctrl+Home go to
// the corners (4, 4) and (1, 1). Shift+Down stays at (2, 2), since Shift with an arrow extends a
// selection instead of moving.
TEST_F(GridInput, EnterMovesByMoveDownAndCtrlArrowsActAsArrows)
{
    struct Case { bool moveDown; int key; Qt::KeyboardModifiers mods; QPoint expected; };
    const Case cases[] = {
        {true, Qt::Key_Return, Qt::NoModifier, {2, 3}},  {false, Qt::Key_Return, Qt::NoModifier, {3, 2}},
        {true, Qt::Key_Return, Qt::ShiftModifier, {2, 1}}, {false, Qt::Key_Enter, Qt::ShiftModifier, {1, 2}},
        {true, Qt::Key_Left, Qt::ControlModifier, {1, 2}}, {true, Qt::Key_Down, Qt::ShiftModifier, {2, 2}},
        {true, Qt::Key_End, Qt::ControlModifier, {4, 4}},  {true, Qt::Key_Home, Qt::ControlModifier, {1, 1}},
    };
    for (const Case& c : cases) {
        grid->setMoveDown(c.moveDown);
        grid->MoveToCell(2, 2);
        Key(c.key, c.mods);
        EXPECT_EQ(Current(), c.expected) << c.key << " " << c.moveDown;
    }
}

} // namespace
