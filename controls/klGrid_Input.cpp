// TklGrid: the mouse (selecting, the context menu, dragging and double
// clicking the borders of the header and the gutter), the keys, typing in
// place with the grid's own caret, and the F2 editor laid over a cell.
#include "controls/klGrid.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

// QRect::bottom() gives y + height - 1; this is the edge just past the rectangle: y 10 and height
// 20 give 30, not 29.
int BottomOf(const QRect& R) { return R.y() + R.height(); }

bool IsEnter(int Key) { return Key == Qt::Key_Return || Key == Qt::Key_Enter; }

// The character a key event types: its text, or Backspace and Esc where the
// platform gives them none; a null character for keys that type nothing.
// Ctrl with a letter types a control character, as on the desktop.
QChar TypedChar(const QKeyEvent* Event)
{
    // Ctrl alone yields nothing, so a shortcut never ends up as text in a cell. Ctrl together with
    // Alt passes, because AltGr can arrive as that pair and many keyboard layouts need it to type
    // characters.
    const Qt::KeyboardModifiers mods = Event->modifiers();
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier))
        return QChar();
    if (Event->key() == Qt::Key_Backspace)
        return QChar(8);
    if (Event->key() == Qt::Key_Escape)
        return QChar(27);
    // Some platforms give Delete the text 127; KeyDown deals with the key, so no character may
    // follow from it.
    if (Event->key() == Qt::Key_Delete)
        return QChar();
    const QString text = Event->text();
    return text.isEmpty() ? QChar() : text.at(0);
}

Qt::CursorShape CursorShape(TGridCursor Cursor)
{
    switch (Cursor) {
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    default: return Qt::ArrowCursor;
    }
}

} // namespace

// Builds the hidden F2 editor and the context menu. The editor is a child of the viewport, so its
// geometry is in the same coordinates as the painted cells. The index of a menu item is also its
// index in m_popUpText and the number PopUpCommand switches on, so the three must keep one order.
void TklGrid::CreateEditingParts()
{
    m_f2Editor = new TF2Editor(this, viewport());
    m_popUpMenu = new QMenu(this);
    m_popUpMenu->setObjectName(QStringLiteral("DefaultPopUpMenu"));
    for (int i = 0; i < 4; ++i) {
        m_popUpItems[i] = m_popUpMenu->addAction(m_popUpText[i]);
        // The index is captured by value; a reference would outlive the loop variable.
        connect(m_popUpItems[i], &QAction::triggered, this, [this, i] { PopUpCommand(i); });
    }
    // The items are enabled or disabled just before each showing, when the cell and the clipboard
    // are known.
    connect(m_popUpMenu, &QMenu::aboutToShow, this, [this] { PopUpEnable(); });
}

// ---------------------------------------------------------------------------
// Mouse
// ---------------------------------------------------------------------------
int TklGrid::HitTest(int X, int Y)
{
    if (m_options.contains(goResizeCol) && Y <= m_dataTop) {
        // From viewport to content coordinates: X 150 with a scroll of 40 and data starting at 30
        // gives 160.
        const int x = X + m_horzPos - m_dataLeft;
        // The left edge of column c is the border that resizes column c - 1, so the search starts
        // at 2.
        for (int c = 2; c <= m_colCount; ++c) {
            const int left = CalcColLeft(c);
            // Five pixels catch the border: an edge at 160 answers to 158 through 162.
            if (left - 3 < x && x < left + 3) {
                m_resizeCol = c - 1;
                return 1;
            }
        }
    }
    if (m_options.contains(goResizeRow) && X <= m_dataLeft) {
        const int y = Y + m_vertPos - m_dataTop;
        for (int r = 2; r <= m_rowCount; ++r) {
            const int top = CalcRowTop(r);
            if (top - 3 < y && y < top + 3) {
                m_resizeRow = r - 1;
                return 2;
            }
        }
    }
    if (X > m_dataLeft && Y > m_dataTop) {
        const QPoint p = CellAtPos(X, Y);
        // The range test comes before At, since CellAtPos may answer with a position outside the
        // data.
        if (p.x() >= 1 && p.y() >= 1 && p.x() <= m_colCount && p.y() <= m_rowCount && At(p.x(), p.y()).URL)
            return 3;
    }
    return 0;
}

// m_cursor is more than the pointer's shape: MouseDown and mouseMoveEvent read it to tell resizing
// from selecting.
void TklGrid::SetGridCursor(TGridCursor Cursor)
{
    if (Cursor == m_cursor)
        return;
    m_cursor = Cursor;
    viewport()->setCursor(CursorShape(Cursor));
}

void TklGrid::PopUpAt(const QPoint& ClientPos)
{
    m_popUpMenu->popup(viewport()->mapToGlobal(ClientPos));
}

// Serves single and double clicks. A split cursor left by the last mouse move makes the press a
// resize; otherwise it selects a cell, opens the F2 editor on a double click of the current cell,
// or shows the menu.
void TklGrid::MouseDown(Qt::MouseButton Button, bool Double, int X, int Y)
{
    m_colWidthDragged = false;
    m_rowHeightDragged = false;
    if (!m_enabled)
        return;
    // With nothing to edit and no selection to show, a click only brings the focus.
    if (m_def.ReadOnly && !m_showSelection) {
        setFocus(Qt::MouseFocusReason);
        return;
    }
    if (m_cursor == crHSplit || m_cursor == crVSplit) {
        const bool column = m_cursor == crHSplit;
        const int k = column ? m_resizeCol : m_resizeRow;
        // The stored number dates from the last hit test, and the counts may have changed since.
        if (k >= 1 && k <= (column ? m_colCount : m_rowCount)) {
            if (Double && m_options.contains(column ? goAutoSizeCol : goAutoSizeRow)) {
                // Without this reset the split cursor would stay, and moving with the button still
                // down would drag the border just fitted.
                SetGridCursor(crDefault);
                if (column) {
                    // The fitted width never goes below the column's own minimum: contents needing
                    // 48 with a MinWidth of 60 give 60.
                    m_cols[size_t(k)].Width = std::max(CalcColMinWidths(k, true, true), m_cols[size_t(k)].MinWidth);
                    GeometryChanged();
                    if (OnUserColWidthChanged)
                        OnUserColWidthChanged(this, k);
                    Relayout();
                    InvalidateRightOf(m_dataLeft);
                } else {
                    m_rows[size_t(k)].Height = std::max(CalcRowMinHeights(k, true, true), m_rows[size_t(k)].MinHeight);
                    GeometryChanged();
                    if (OnUserRowHeightChanged)
                        OnUserRowHeightChanged(this, k);
                    Relayout();
                    InvalidateBelow(m_dataTop);
                }
                ShowCellEditor(m_col, m_row);
            } else {
                // A drag starts by closing the F2 editor, whose position was worked out from the
                // old sizes. The near edge of the column or row is kept as the origin, and
                // mouseMoveEvent measures the new size from it.
                EndTyping();
                m_resizeOrigin = column ? CalcColLeft(k) : CalcRowTop(k);
            }
        }
        setFocus(Qt::MouseFocusReason);
        return;
    }
    // Both texts are dropped so that the next character starts a new entry and KeyPress saves the
    // cell's text anew for Esc.
    m_typedText.clear();
    m_savedText.clear();
    const QPoint p = CellAtPos(X, Y);
    const bool dataCell = p.x() >= 1 && p.y() >= 1 && p.x() <= m_colCount && p.y() <= m_rowCount;
    const bool popUp = Button == Qt::RightButton && m_showPopUp && dataCell;
    if (p.x() == m_col && p.y() == m_row) {
        ScrollIntoView(m_col, m_row);
        if (Double && dataCell && !At(m_col, m_row).ReadOnly) {
            // Set before opening: when the editor takes the focus, the grid's focusOutEvent reads
            // this flag and leaves out its repaint. The return below skips setFocus, which would
            // take the focus straight back from the editor.
            m_f2EditorOpen = true;
            OpenF2Editor(m_col, m_row);
            return;
        }
        if (popUp)
            PopUpAt(QPoint(X, Y));
        setFocus(Qt::MouseFocusReason);
        return;
    }
    if (!dataCell) {
        setFocus(Qt::MouseFocusReason);
        return;
    }
    // A press on a cell that cannot be selected ends here, with neither a move nor a focus change.
    if (!At(p.x(), p.y()).CanSelect)
        return;
    // The move comes before the menu, so its commands act on the cell that was clicked.
    MoveTo(p);
    if (popUp)
        PopUpAt(QPoint(X, Y));
    setFocus(Qt::MouseFocusReason);
}

void TklGrid::mousePressEvent(QMouseEvent* Event)
{
    const QPoint at = Event->position().toPoint();
    MouseDown(Event->button(), false, at.x(), at.y());
    // Accepted always: an ignored event would come back through the grid itself.
    Event->accept();
}

void TklGrid::mouseDoubleClickEvent(QMouseEvent* Event)
{
    const QPoint at = Event->position().toPoint();
    MouseDown(Event->button(), true, at.x(), at.y());
    Event->accept();
}

void TklGrid::mouseMoveEvent(QMouseEvent* Event)
{
    Event->accept();
    const QPoint at = Event->position().toPoint();
    if (!m_enabled) {
        SetGridCursor(crDefault);
        return;
    }
    if (!(Event->buttons() & Qt::LeftButton)) {
        // The answer of HitTest is cast straight to the enum, so its numbers and the values of
        // TGridCursor must stay in step.
        SetGridCursor(TGridCursor(HitTest(at.x(), at.y())));
        return;
    }
    if (m_cursor == crHSplit && m_resizeCol >= 1 && m_resizeCol <= m_colCount) {
        const int k = m_resizeCol;
        TklGridCol& column = m_cols[size_t(k)];
        // A column with editors may not shrink below what its contents need; another one stops at
        // the larger of the grid's minimum and its own.
        const int limit = ColHasEditor(k) ? CalcColMinWidths(k, true, true) : std::max(m_gridColMinWidth, column.MinWidth);
        // The pointer in content coordinates less the column's left edge: x 230, no scroll, origin
        // 100 and data from 30 give a width of 100. A limit of 120 would win over that.
        column.Width = std::max({limit, at.x() + m_horzPos - m_resizeOrigin - m_dataLeft, column.MinWidth});
        GeometryChanged();
        // Only noted here; the handler is called once, on release, not for each step of the drag.
        m_colWidthDragged = true;
        Relayout();
        InvalidateRightOf(m_dataLeft);
        ShowCellEditor(m_col, m_row);
    } else if (m_cursor == crVSplit && m_resizeRow >= 1 && m_resizeRow <= m_rowCount) {
        const int k = m_resizeRow;
        TklGridRow& row = m_rows[size_t(k)];
        // Same rule as for columns, measured in heights.
        const int limit = RowHasEditor(k) ? CalcRowMinHeights(k, true, true) : std::max(m_gridRowMinHeight, row.MinHeight);
        row.Height = std::max({limit, at.y() + m_vertPos - m_resizeOrigin - m_dataTop, row.MinHeight});
        GeometryChanged();
        m_rowHeightDragged = true;
        Relayout();
        InvalidateBelow(m_dataTop);
        ShowCellEditor(m_col, m_row);
    }
}

void TklGrid::mouseReleaseEvent(QMouseEvent* Event)
{
    Event->accept();
    const QPoint at = Event->position().toPoint();
    // The dragged border is reported even when the release lands on another one.
    const int draggedCol = m_resizeCol, draggedRow = m_resizeRow;
    SetGridCursor(TGridCursor(HitTest(at.x(), at.y())));
    if (m_col >= 1 && m_row >= 1 && m_col <= m_colCount && m_row <= m_rowCount) {
        const TCellEditor editor = At(m_col, m_row).Editor;
        if (editor == ceDD || editor == ceDDL)
            ShowCellEditor(m_col, m_row);
    }
    // The position goes to the handler as CellAtPos gives it, with no range test, so a handler has
    // to check it before using it as a cell.
    if (OnCellClick) {
        const QPoint p = CellAtPos(at.x(), at.y());
        OnCellClick(this, p.x(), p.y());
    }
    if (m_colWidthDragged && OnUserColWidthChanged)
        OnUserColWidthChanged(this, draggedCol);
    if (m_rowHeightDragged && OnUserRowHeightChanged)
        OnUserRowHeightChanged(this, draggedRow);
    m_colWidthDragged = false;
    m_rowHeightDragged = false;
}

// ---------------------------------------------------------------------------
// Keys
// ---------------------------------------------------------------------------
void TklGrid::ClearCurrentCell()
{
    m_updating = true;
    InternalSetCell(m_col, m_row, QString(), true);
    m_updating = false;
    InvalidateCells();
}

// Says whether commands may change the current cell. The range tests stand before At, which
// short-circuiting then keeps from being called with a bad index.
bool TklGrid::CanEditSelection() const
{
    return IsSingleSelection() && m_col >= 1 && m_row >= 1 && m_col <= m_colCount && m_row <= m_rowCount
        && !At(m_col, m_row).ReadOnly;
}

// The key table; answers whether the key was the grid's.
bool TklGrid::KeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    // Three tables follow: Ctrl, Shift, then the bare key. A combination missing from one falls
    // through to the next, so Ctrl+Left moves like Left, while Ctrl+Shift+Left extends the
    // selection.
    const bool single = IsSingleSelection();
    const bool writable = CanEditSelection();
    // A target outside the grid or on a cell that cannot be selected is ignored, and the current
    // cell stays.
    const auto move = [this](QPoint Target) {
        if (Target.x() >= 1 && Target.y() >= 1 && Target.x() <= m_colCount && Target.y() <= m_rowCount
            && At(Target.x(), Target.y()).CanSelect)
            MoveTo(Target);
    };
    if (Shift & Qt::ControlModifier) {
        switch (Key) {
        case Qt::Key_C:
        case Qt::Key_Insert:
            // A shortcut that may not run now is still answered with true, so it does not travel
            // on to the parent widget.
            if (single)
                CopySelection();
            return true;
        case Qt::Key_V:
            if (writable)
                PasteClipboard();
            return true;
        case Qt::Key_X:
            if (writable)
                CutSelection();
            return true;
        // Ctrl+Delete empties the cell without touching the clipboard; Shift+Delete below cuts.
        case Qt::Key_Delete:
            if (writable)
                ClearCurrentCell();
            return true;
        case Qt::Key_Home:
            if (single)
                move(FindFirstCell());
            return true;
        case Qt::Key_End:
            if (single)
                move(FindLastCell());
            return true;
        case Qt::Key_Space:
            return true;
        default:
            break;
        }
    }
    if (Shift & Qt::ShiftModifier) {
        switch (Key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Shift reverses the way Enter goes: up instead of down, or left instead of right.
            if (m_moveOnReturn && single)
                move(m_moveDown ? FindUp() : FindLeft());
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right:
            ExtendSelection(Key == Qt::Key_Right);
            return true;
        case Qt::Key_Insert:
            if (writable)
                PasteClipboard();
            return true;
        case Qt::Key_Delete:
            if (writable)
                CutSelection();
            return true;
        // Taken without moving. Shift+Space still types its blank, because keyPressEvent hands the
        // character to KeyPress whatever KeyDown answers.
        case Qt::Key_Space:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_End:
        case Qt::Key_Home:
        case Qt::Key_Up:
        case Qt::Key_Down:
            return true;
        default:
            break;
        }
    }
    // The first switch sorts out keys that are not the grid's, and ends a running extension for
    // those that are, before the second one acts on them.
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_End:
    case Qt::Key_Insert:
    case Qt::Key_Delete:
    case Qt::Key_F2:
        m_extending = false;
        break;
    default:
        return false;
    }
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_moveOnReturn && single)
            move(m_moveDown ? FindDown() : FindRight());
        break;
    case Qt::Key_PageUp:
        if (single)
            move(FindPageUp());
        break;
    case Qt::Key_PageDown:
        if (single)
            move(FindPageDown());
        break;
    case Qt::Key_Home:
        if (single)
            move(FindRowStart());
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        if (single)
            move(Key == Qt::Key_Left ? FindLeft() : Key == Qt::Key_Up ? FindUp() : Key == Qt::Key_Right ? FindRight() : FindDown());
        break;
    case Qt::Key_Delete:
        if (writable)
            ClearCurrentCell();
        break;
    case Qt::Key_F2:
        if (writable) {
            // Scrolling comes first, as OpenF2Editor places the editor from the cell's position at
            // that moment.
            ScrollIntoView(m_col, m_row);
            m_f2EditorOpen = true;
            OpenF2Editor(m_col, m_row);
        }
        break;
    default:
        break;
    }
    return true;
}

// Typing in place; answers whether the character was taken or refused by the grid.
bool TklGrid::KeyPress(QChar Key)
{
    if (m_col < 1 || m_row < 1 || m_col > m_colCount || m_row > m_rowCount || At(m_col, m_row).ReadOnly)
        return false;
    const char16_t k = Key.unicode();
    // Delete (127) types nothing: it is a key of its own.
    const bool printable = k >= 32 && k <= 255 && k != 127;
    // The first key of an entry saves the cell's text for Esc. Testing both texts keeps a later
    // key from replacing it after Backspace has emptied the typed text.
    if ((k == 8 || printable) && m_typedText.isEmpty() && m_savedText.isEmpty())
        m_savedText = At(m_col, m_row).Text;
    if (k == 8) {
        // EndTyping resets m_typing, so the flag is raised after it. Backspace shortens the typed
        // text, not the cell's old one: "ab" becomes "a", while on a cell not yet typed into it
        // leaves the cell empty.
        EndTyping();
        m_typing = true;
        m_typedText.chop(1);
        CommitTyping();
        return true;
    }
    if (k == 27) {
        // Without a caret there is no entry to undo, and the key is left for the parent, such as a
        // dialog that closes on Esc.
        if (!m_caretShown)
            return false;
        EndTyping();
        InternalSetCell(m_col, m_row, m_savedText, true);
        CellChanged(m_col, m_row);
        return true;
    }
    if (!printable)
        return false;
    bool allowed = true;
    if (OnFilterChar) {
        const QRect cell = CellRectToClient(BlockRect(m_col, m_row));
        // Before the first character there is no caret position, so a point 4 pixels inside the
        // cell stands in.
        const int x = m_caretPos.x() >= 0 ? m_caretPos.x() : cell.x() + 4;
        const QPoint at = viewport()->mapToGlobal(QPoint(x, BottomOf(cell)));
        const int h = m_rows[size_t(m_row)].Height;
        // The handler gets a zero-width rectangle in screen coordinates, one row high and ending
        // at the cell's bottom: bottom 300 and height 20 start it at 280. It can refuse the
        // character through allowed.
        OnFilterChar(this, m_col, m_row, Key, QRect(at.x(), at.y() - h, 0, h), allowed, m_typedText);
    }
    // A cell without a limit (0) takes any length: an emptied cell continues
    // the typed text.
    const TklGridCell& cell = At(m_col, m_row);
    // The first character is exempt, since it replaces the old text. With a limit of 3, a full
    // "abc" can be typed over, but a fourth character after "xyz" is refused.
    if (!m_typedText.isEmpty() && cell.MaxLen > 0 && cell.Text.size() == cell.MaxLen)
        allowed = false;
    // A refused character still counts as taken, so it does not reach the parent.
    if (!allowed)
        return true;
    EndTyping();
    m_typing = true;
    m_typedText += Key;
    CommitTyping();
    return true;
}

// Writes the typed text to the cell, then paints the cell to learn where the caret belongs.
// Scrolling has to come before the painting, or the caret position would be that of the old scroll
// state.
void TklGrid::CommitTyping()
{
    InternalSetCell(m_col, m_row, m_typedText, true);
    ScrollIntoView(m_col, m_row);
    // Taken before m_caretPos changes, as the strip under the old caret must be repainted too.
    const QRect old = CaretRect();
    m_caretPos = PaintCurrentCell(m_col, m_row, true);
    viewport()->update(old);
    ShowTypingCaret();
    viewport()->update(CaretRect());
}

void TklGrid::keyPressEvent(QKeyEvent* Event)
{
    if (!m_enabled || m_colCount < 1 || m_rowCount < 1) {
        Event->ignore();
        return;
    }
    // Each key runs through both: KeyDown for commands, KeyPress for characters. Either one taking
    // it accepts the event.
    bool taken = KeyDown(Event->key(), Event->modifiers());
    const QChar typed = TypedChar(Event);
    if (!typed.isNull() && KeyPress(typed))
        taken = true;
    Event->setAccepted(taken);
}

// ---------------------------------------------------------------------------
// Typing state and caret
// ---------------------------------------------------------------------------
void TklGrid::EndTyping()
{
    // Only schedules a repaint; by the time it runs the flag below is off and PaintCaret draws
    // nothing.
    if (m_caretShown)
        viewport()->update(CaretRect());
    m_caretShown = false;
    m_typing = false;
    CloseF2Editor();
}

void TklGrid::ShowTypingCaret()
{
    if (!m_caretShown)
        viewport()->update(CaretRect());
    m_caretShown = true;
    m_typing = true;
}

QRect TklGrid::CaretRect() const
{
    // A negative x means that no caret position is known.
    if (m_caretPos.x() < 0)
        return QRect();
    // One pixel wide and two pixels taller than the font: a 13 pixel font gives 15.
    return QRect(m_caretPos.x(), m_caretPos.y(), 1, QFontInfo(m_cellFont).pixelSize() + 2);
}

void TklGrid::PaintCaret(QPainter& P)
{
    if (!m_caretShown || !hasFocus() || m_caretPos.x() < 0)
        return;
    // The clip keeps the caret of a partly scrolled cell off the header and the gutter; it is
    // lifted again for whatever is painted next.
    P.setClipRect(m_dataRect);
    P.fillRect(CaretRect(), Qt::black);
    P.setClipping(false);
}

void TklGrid::focusInEvent(QFocusEvent* Event)
{
    QAbstractScrollArea::focusInEvent(Event);
    m_caretShown = false;
    InvalidateCells();
}

void TklGrid::focusOutEvent(QFocusEvent* Event)
{
    QAbstractScrollArea::focusOutEvent(Event);
    // When the focus goes to the F2 editor, EndTyping would close the editor that is just being
    // opened.
    if (QApplication::focusWidget() != m_f2Editor)
        EndTyping();
    m_caretShown = false;
    if (!m_f2EditorOpen)
        InvalidateCells();
}

// ---------------------------------------------------------------------------
// The F2 editor
// ---------------------------------------------------------------------------
void TklGrid::OpenF2Editor(int ACol, int ARow)
{
    if (ACol < 1 || ARow < 1 || ACol > m_colCount || ARow > m_rowCount)
        return;
    InvalidateCells();
    m_caretShown = false;
    const TklGridCell& cell = At(ACol, ARow);
    // A cell swallowed by a merge gets no editor of its own.
    if (cell.Merged == cmsMerged)
        return;
    TF2Editor* editor = m_f2Editor;
    // The cell must be set before the text: setText fires textChanged, and Change writes to
    // whatever cell stands here, which would otherwise be the one edited before.
    editor->m_col = ACol;
    editor->m_row = ARow;
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Base, ColorToQColor(m_useF2EditorColor ? m_f2EditorColor : CalcCellColor(ACol, ARow)));
    editor->setPalette(palette);
    editor->m_align = getColHorAlign(ACol);
    editor->setAlignment((editor->m_align == haCenter ? Qt::AlignHCenter
                          : editor->m_align == haRight ? Qt::AlignRight
                                                       : Qt::AlignLeft)
                         | Qt::AlignVCenter);
    editor->setFont(m_cellFont);
    // A limit below the present text would cut it: the text is kept whole.
    editor->setMaxLength(cell.MaxLen > 0 ? std::max(cell.MaxLen, int(cell.Text.size())) : 32767);
    editor->setText(cell.Text);
    // Esc in the editor puts this text back.
    m_savedText = cell.Text;
    QRect r = CellRectToClient(BlockRect(ACol, ARow));
    if (editor->m_align == haRight)
        r.setWidth(r.width() + 1);
    // The editor leaves 4 pixels at each side and 2 above and below: a cell of 100 by 20 leaves 92
    // by 16.
    const QRect inner(r.x() + 4, r.y() + 2, r.width() - 8, r.height() - 4);
    // A cell with a button gives up the button's width, so the editor does not cover it.
    int width = inner.width();
    if ((cell.Editor == ceBtn || cell.Editor == ceBBtn || cell.Editor == ceSBtn) && cell.EditorControl)
        width -= cell.EditorControl->width();
    // Measured on a fixed sample with a capital and a descender, so the height does not depend on
    // the cell's text and is right for an empty cell.
    const int height = CellTextHeight(QStringLiteral("gM"), ACol, ARow);
    // For an inner area from 12 with height 16 and a text height of 14, the top is 11 by default,
    // 13 centred and 15 at the bottom.
    int top = inner.y() - 1;
    if (cell.VerAlign == vaCenter)
        top = inner.y() + (inner.height() - height) / 2;
    else if (cell.VerAlign == vaBottom)
        top = BottomOf(inner) - height + 1;
    // A column narrower than the margins would give a negative width.
    editor->setGeometry(inner.x(), top, std::max(0, width), height);
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
}

void TklGrid::CloseF2Editor()
{
    // Read first, because moving the focus below runs the editor's focusOutEvent, which clears the
    // flag. Visibility is asked as well: after losing the focus the editor can still be shown with
    // the flag already down.
    const bool wasOpen = m_f2EditorOpen || m_f2Editor->isVisible();
    if (m_f2Editor->isVisible()) {
        // Hiding the focused editor would pass the focus on to the next control.
        if (m_f2Editor->hasFocus())
            setFocus(Qt::OtherFocusReason);
        m_f2Editor->hide();
    }
    m_f2EditorOpen = false;
    m_typing = false;
    if (wasOpen)
        InvalidateCells();
}

TF2Editor::TF2Editor(TklGrid* Grid, QWidget* Parent)
    : QLineEdit(Parent)
    , m_grid(Grid)
{
    setFrame(false);
    setAutoFillBackground(true);
    setTextMargins(0, 0, 0, 0);
    move(-200, -200);
    hide();
    // Each change of the text goes to the cell at once, so closing the editor needs no commit and
    // leaving it by Esc has to write the old text back.
    connect(this, &QLineEdit::textChanged, this, [this] { Change(); });
}

void TF2Editor::Change()
{
    // The grid may have lost rows or columns since the editor was opened.
    if (m_col >= 1 && m_row >= 1 && m_col <= m_grid->ColCount() && m_row <= m_grid->RowCount())
        m_grid->InternalSetCell(m_col, m_row, text(), true);
}

bool TF2Editor::event(QEvent* Event)
{
    // Tab and Shift+Tab move between cells, not between the form's controls.
    if (Event->type() == QEvent::KeyPress) {
        // QWidget::event uses Tab to change the focus before keyPressEvent sees it, so both keys
        // are caught here.
        auto* key = static_cast<QKeyEvent*>(Event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QLineEdit::event(Event);
}

// Asks the grid's OnFilterChar whether a character may be typed; the handler may also replace Key.
// Without a handler everything is allowed.
bool TF2Editor::FilterKey(QChar& Key)
{
    bool allowed = true;
    if (!m_grid->OnFilterChar)
        return allowed;
    const QRect cell = m_grid->CellRectToClient(m_grid->BlockRect(m_col, m_row));
    int x = cell.x();
    const int pos = cursorPosition();
    if (pos > 0) {
        const QString t = text();
        x += fontMetrics().horizontalAdvance(t.left(pos - 1)) + m_grid->CellTextWidth(t.right(1), m_col, m_row);
    }
    const QPoint at = m_grid->viewport()->mapToGlobal(QPoint(x, BottomOf(cell)));
    const int h = m_grid->getRowHeights(m_row);
    const QString buffer = hasSelectedText() ? QString() : text();
    m_grid->OnFilterChar(m_grid, m_col, m_row, Key, QRect(at.x(), at.y() - h, 0, h), allowed, buffer);
    return allowed;
}

void TF2Editor::keyPressEvent(QKeyEvent* Event)
{
    const int key = Event->key();
    const bool shift = Event->modifiers() & Qt::ShiftModifier;
    const bool enabled = m_grid->Enabled();
    // Accepted at the start, so that the early returns below do not pass the key on to the grid
    // behind the editor.
    Event->accept();
    // Shift+Tab can arrive as Backtab or as Tab with Shift, depending on the platform.
    if (key == Qt::Key_Backtab || (key == Qt::Key_Tab && shift)) {
        if (enabled) {
            m_grid->setFocus(Qt::BacktabFocusReason);
            m_grid->MovePrev();
        }
        return;
    }
    // Tested before plain Enter, which would otherwise catch this one too and move forward.
    if (IsEnter(key) && shift) {
        m_grid->CloseF2Editor();
        if (enabled) {
            m_grid->setFocus(Qt::OtherFocusReason);
            m_grid->MovePrev();
        }
        return;
    }
    if (key == Qt::Key_Tab) {
        if (enabled) {
            m_grid->setFocus(Qt::TabFocusReason);
            m_grid->MoveNext();
        }
        return;
    }
    if (IsEnter(key)) {
        m_grid->CloseF2Editor();
        if (enabled) {
            m_grid->setFocus(Qt::OtherFocusReason);
            m_grid->MoveNext();
        }
        return;
    }
    // F2 closes the editor it opened and stays on the cell; the text is already stored by Change.
    if (key == Qt::Key_F2) {
        m_grid->CloseF2Editor();
        if (enabled)
            m_grid->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QChar typed = TypedChar(Event);
    if (!typed.isNull()) {
        QChar k = typed;
        const bool allowed = FilterKey(k);
        // A refused key ends here, except Backspace, which the filter cannot block.
        if (!allowed && k != QChar(8))
            return;
        if (k == QChar(27)) {
            // The order matters: setText writes the old text back to the cell through Change, so
            // the saved text may be cleared only afterwards.
            setText(m_grid->m_savedText);
            m_grid->CloseF2Editor();
            m_grid->m_savedText.clear();
            if (enabled)
                m_grid->setFocus(Qt::OtherFocusReason);
            return;
        }
        // A replacement below 32 is not inserted; the original event then goes to QLineEdit.
        if (k != typed && k.unicode() >= 32) {
            // The filter changed the character: that one is typed instead.
            insert(QString(k));
            return;
        }
    }
    QLineEdit::keyPressEvent(Event);
}

void TF2Editor::focusOutEvent(QFocusEvent* Event)
{
    QLineEdit::focusOutEvent(Event);
    // The grid's state is reset here for a loss of focus to any control, without hiding the
    // editor; CloseF2Editor does that.
    m_grid->m_f2EditorOpen = false;
    m_grid->m_typing = false;
    m_grid->InvalidateCells();
}
