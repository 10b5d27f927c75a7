// The grid's clipboard: copy, cut and paste of the selection by keys and by
// the context menu, copying the whole grid, IsEmpty and the menu's enabling.
#include "tests/controls/test_klGrid_Events.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

using kltest::GridInputFixture;

namespace {

// Starts each test from a four by four grid whose texts name their cells, column letter first: (2,
// 3) holds "b3". A misplaced paste can therefore be recognised by its text. The current cell is
// (2, 2).
class GridClipboard : public GridInputFixture {
protected:
    void SetUp() override
    {
        GridInputFixture::SetUp();
        grid->SetColCount(4);
        grid->SetRowCount(4);
        for (int c = 1; c <= 4; ++c)
            for (int r = 1; r <= 4; ++r)
                grid->setCells(c, r, QString("%1%2").arg(QChar('a' + c - 1)).arg(r));
        grid->MoveToCell(2, 2);
        // Drops the events caused by the filling and the move, so that tests can compare the whole
        // record.
        ClearEvents();
    }
    // The clipboard belongs to the application, not to the grid, and keeps its content between
    // tests. Tests therefore set or clear it before they rely on it.
    static QString Clip() { return QGuiApplication::clipboard()->text(); }
    static void SetClip(const QString& Text) { QGuiApplication::clipboard()->setText(Text); }
    QString Text(int C, int R) const { return grid->getCells(C, R); }
};

TEST_F(GridClipboard, CopyKeysPutTheCellTextAndALineEnd)
{
    for (auto [key, mods] : {std::pair{Qt::Key_C, Qt::ControlModifier}, std::pair{Qt::Key_Insert, Qt::ControlModifier}}) {
        // Emptied for each key, so that the second one can't pass on what the first one copied.
        SetClip("");
        Key(key, mods);
        EXPECT_EQ(Clip(), "b2\r\n");
    }
    EXPECT_TRUE(changes.empty());
}

TEST_F(GridClipboard, CutKeysEmptyTheCellUnlessReadOnly)
{
    struct Case { int key; Qt::KeyboardModifiers mods; bool readOnly; QString clip; QString left; };
    // A read-only cell blocks the whole cut, not just the deletion: the marker "none" must still
    // be on the clipboard afterwards.
    const Case cases[] = {
        {Qt::Key_X, Qt::ControlModifier, false, "b2\r\n", ""},
        {Qt::Key_Delete, Qt::ShiftModifier, false, "b2\r\n", ""},
        {Qt::Key_X, Qt::ControlModifier, true, "none", "b2"},
        {Qt::Key_Delete, Qt::ShiftModifier, true, "none", "b2"},
    };
    for (const Case& c : cases) {
        // Restores the text, which a cut in the previous round may have emptied.
        grid->setCells(2, 2, "b2");
        grid->setCellReadOnly(2, 2, c.readOnly);
        SetClip("none");
        Key(c.key, c.mods);
        EXPECT_EQ(Clip(), c.clip);
        EXPECT_EQ(Text(2, 2), c.left);
    }
}

TEST_F(GridClipboard, PasteTwoLinesFillsTheBlock)
{
    // The line end after "z" closes the second line and does not begin a third, so (2, 4) keeps
    // "b4". The second line has one field fewer than the first, and the missing field empties (3,
    // 3) instead of skipping it. Events come row by row, including one for that emptied cell.
    SetClip("x\ty\r\nz\r\n");
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Text(2, 2), "x");
    EXPECT_EQ(Text(3, 2), "y");
    EXPECT_EQ(Text(2, 3), "z");
    EXPECT_EQ(Text(3, 3), "");
    EXPECT_EQ(Text(4, 2), "d2");
    EXPECT_EQ(Text(2, 4), "b4");
    EXPECT_EQ(changes, (std::vector<QPoint>{{2, 2}, {3, 2}, {2, 3}, {3, 3}}));
}

TEST_F(GridClipboard, PasteDropsWhatFallsOutsideAndKeepsLimits)
{
    struct Case { const char* name; QPoint at; QString clip; std::function<void()> prepare; std::vector<std::pair<QPoint, QString>> expect; };
    // Fields beyond the last column and lines beyond the last row are dropped, not wrapped. "\n"
    // and "\r" alone also end a line. A hidden column takes no field: "q" passes over column 3 and
    // lands in column 4. A read-only neighbour is overwritten all the same, since here only the
    // current cell's flag counts.
    const Case cases[] = {
        {"last column", {4, 1}, "p\tq\r\n", [] {}, {{{4, 1}, "p"}, {{3, 1}, "c1"}}},
        {"last row", {1, 4}, "p\nq\rr", [] {}, {{{1, 4}, "p"}, {{1, 3}, "a3"}}},
        {"maximum length", {2, 2}, "abcdef", [this] { grid->setColMaxLength(2, 3); }, {{{2, 2}, "abc"}}},
        {"hidden column", {2, 2}, "p\tq", [this] { grid->setColHide(3, true); }, {{{2, 2}, "p"}, {{3, 2}, "c2"}, {{4, 2}, "q"}}},
        {"read-only neighbour", {2, 2}, "p\tq", [this] { grid->setCellReadOnly(3, 2, true); }, {{{3, 2}, "q"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Called by hand to refill the texts and return to the starting cell for each case. It
        // must come before prepare, whose lambdas read the grid pointer only when they run.
        SetUp();
        c.prepare();
        grid->MoveToCell(c.at.x(), c.at.y());
        SetClip(c.clip);
        Key(Qt::Key_Insert, Qt::ShiftModifier);
        for (const auto& [cell, text] : c.expect)
            EXPECT_EQ(Text(cell.x(), cell.y()), text) << cell.x() << "," << cell.y();
    }
}

TEST_F(GridClipboard, PasteWithoutTextChangesNothing)
{
    QGuiApplication::clipboard()->clear();
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(changes.empty());
    // The other reason to do nothing: there is text now, but the current cell, where the paste
    // would begin, is read-only.
    grid->setCellReadOnly(2, 2, true);
    SetClip("p");
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Text(2, 2), "b2");
}

TEST_F(GridClipboard, CutOfAMergedBlockGivesOneLinePerRow)
{
    grid->MergeCells(2, 2, 3, 3);
    // Standing on the top left cell selects the whole block. Its two rows give two fields each,
    // and the covered cells, emptied by the merge, add empty fields: "b2", tab, line end, then a
    // lone tab and line end.
    grid->MoveToCell(2, 2);
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Clip(), "b2\t\r\n\t\r\n");
    for (QPoint p : {QPoint(2, 2), QPoint(3, 2), QPoint(2, 3), QPoint(3, 3)})
        EXPECT_EQ(Text(p.x(), p.y()), "");
}

TEST_F(GridClipboard, CopyAllFollowsHeaderAndGutter)
{
    grid->SetColCount(2);
    grid->SetRowCount(2);
    grid->setHomeText("H");
    grid->setHeaderCellText(1, "A");
    grid->setHeaderCellText(2, "B");
    grid->setCells(2, 1, "x\r\ny");
    struct Case { bool header; TGutterKind gutter; QString text; };
    // The home text appears only if header and gutter are both shown. A blank gutter still gives
    // an empty first field, hence the leading tab, while gkNone gives no field at all. The text
    // with a line break is put in quotes only when neither header nor gutter is copied.
    const Case cases[] = {
        {true, gkNumber, "H\tA\tB\r\n1\ta1\tx\r\ny\r\n2\ta2\tb2\r\n"},
        {false, gkBlank, "\ta1\tx\r\ny\r\n\ta2\tb2\r\n"},
        {true, gkNone, "A\tB\r\na1\tx\r\ny\r\na2\tb2\r\n"},
        {false, gkNone, "a1\t\"x\r\ny\"\r\na2\tb2\r\n"},
    };
    for (const Case& c : cases) {
        grid->setShowHeader(c.header);
        grid->setGutterKind(c.gutter);
        grid->CopyAllToClipboard();
        EXPECT_EQ(Clip(), c.text) << c.header << " " << c.gutter;
    }
    // Row 1 has no gutter text, so its line starts with a bare tab, and row 2 starts with "g". The
    // hidden column 1 is left out altogether, without an empty field in its place.
    grid->setGutterKind(gkString);
    grid->setGutterCellText(2, "g");
    grid->setColHide(1, true);
    grid->setShowHeader(false);
    grid->CopyAllToClipboard();
    EXPECT_EQ(Clip(), "\tx\r\ny\r\ng\tb2\r\n");
}

TEST_F(GridClipboard, IsEmptyIgnoresBlanksButNotHiddenColumns)
{
    EXPECT_FALSE(grid->IsEmpty());
    grid->ClearCells();
    grid->setCells(1, 1, "   ");
    EXPECT_TRUE(grid->IsEmpty());
    // Hiding a column takes it out of the copy, but its text still counts as content here.
    grid->setColHide(4, true);
    grid->setCells(4, 4, "x");
    EXPECT_FALSE(grid->IsEmpty());
}

TEST_F(GridClipboard, MenuEnablesItsItemsAndRunsThem)
{
    grid->setShowPopUp(true);
    QMenu* menu = grid->DefaultPopUpMenu();
    const QList<QAction*> items = menu->actions();
    // The items are reached by position below, so a different number must stop the test.
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->text(), "Cut");
    EXPECT_EQ(items[3]->text(), "Clear");
    struct Case { bool readOnly; bool clip; bool cut, copy, paste, clear; };
    // The first two values are the situation, the other four the expected state of the items.
    // Read-only leaves just Copy, even with text to paste; an empty clipboard takes away only
    // Paste.
    const Case cases[] = {
        {false, true, true, true, true, true},
        {false, false, true, true, false, true},
        {true, true, false, true, false, false},
    };
    for (const Case& c : cases) {
        grid->setCellReadOnly(3, 3, c.readOnly);
        if (c.clip)
            SetClip("p");
        else
            QGuiApplication::clipboard()->clear();
        // The right click also makes (3, 3) the current cell and shows the menu, which is when the
        // items are enabled anew.
        Click(At(3, 3), Qt::RightButton);
        ASSERT_TRUE(menu->isVisible());
        EXPECT_EQ(items[0]->isEnabled(), c.cut);
        EXPECT_EQ(items[1]->isEnabled(), c.copy);
        EXPECT_EQ(items[2]->isEnabled(), c.paste);
        EXPECT_EQ(items[3]->isEnabled(), c.clear);
        menu->hide();
    }
    // The items act only as the last showing enabled them.
    grid->setCellReadOnly(3, 3, false);
    // The last case left all items but Copy disabled, and a disabled action ignores trigger.
    // Showing the menu again on the writable cell, with "p" still on the clipboard, enables all
    // four.
    Click(At(3, 3), Qt::RightButton);
    menu->hide();
    items[1]->trigger();
    EXPECT_EQ(Clip(), "c3\r\n");
    items[3]->trigger();
    EXPECT_EQ(Text(3, 3), "");
    SetClip("new");
    items[2]->trigger();
    EXPECT_EQ(Text(3, 3), "new");
    items[0]->trigger();
    EXPECT_EQ(Clip(), "new\r\n");
    EXPECT_EQ(Text(3, 3), "");
    // The new caption has to reach the item that already exists, as the list was fetched before
    // the change.
    grid->setPopUpClearText("Empty");
    EXPECT_EQ(items[3]->text(), "Empty");
}

} // namespace
