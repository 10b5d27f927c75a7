// TklGrid: the selection, the moves of the current cell, the targets of the
// navigation keys, and scrolling by scroll bar, wheel and ScrollIntoView.
#include "controls/klGrid.h"

#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>

// ---------------------------------------------------------------------------
// Selection
// ---------------------------------------------------------------------------
void TklGrid::SetSelection(const TGridRect& R)
{
    // A shrunken grid can leave merged blocks reaching past its edge, and the trim waits for this
    // call. It runs ahead of the equality test below, so it happens even when the selection itself
    // stays the same.
    if (m_trimPending) {
        // Blocks never reach beyond the grid: shrinking cuts them.
        for (int c = 1; c <= m_colCount; ++c)
            for (int r = 1; r <= m_rowCount; ++r) {
                TklGridCell& cell = At(c, r);
                if (cell.Merged != cmsTopLeft)
                    continue;
                // On a top-left cell MergeCols counts the extra columns, not the width. In a grid
                // cut to 5 columns, a block starting at column 3 with MergeCols 4 gets min(4, 5 -
                // 3) = 2 and covers columns 3 to 5.
                cell.MergeCols = std::min(cell.MergeCols, m_colCount - c);
                cell.MergeRows = std::min(cell.MergeRows, m_rowCount - r);
                // A block cut down to its own top-left cell covers nothing else, so it turns back
                // into a plain cell.
                if (cell.MergeCols == 0 && cell.MergeRows == 0)
                    cell.Merged = cmsNone;
            }
        m_trimPending = false;
    }
    if (R == m_sel)
        return;
    EndTyping();
    const TGridRect old = m_sel;
    m_sel = R;
    // The repaint covers the span of the old and the new selection, so the old marking is erased
    // in the same step. Going from column 2 to columns 4 to 5 repaints 2 to 5. The clamps are
    // needed because the old selection may lie outside a grid that has since shrunk.
    const int l = std::clamp(std::min(old.Left, R.Left), 0, m_colCount);
    const int t = std::clamp(std::min(old.Top, R.Top), 0, m_rowCount);
    const int r = std::clamp(std::max(old.Right, R.Right), 0, m_colCount);
    const int b = std::clamp(std::max(old.Bottom, R.Bottom), 0, m_rowCount);
    const QRect a = CalcCellRect(l, t), z = CalcCellRect(r, b);
    InvalidateClient(CellRectToClient(QRect(a.topLeft(), z.bottomRight())).adjusted(-1, -1, 1, 1));
    if (m_gutterKind == gkPointer)
        InvalidateGutter();
}

// True for one cell, and also for a selection that matches one merged block exactly. A block at
// column 2 with MergeCols 1 and MergeRows 0 counts as single when the selection runs from column 2
// to 3 in that one row.
bool TklGrid::IsSingleSelection() const
{
    if (m_sel.Left == m_sel.Right && m_sel.Top == m_sel.Bottom)
        return true;
    const TklGridCell* cell = Cell(m_sel.Left, m_sel.Top);
    return cell && cell->Merged == cmsTopLeft && m_sel.Left + cell->MergeCols == m_sel.Right
        && m_sel.Top + cell->MergeRows == m_sel.Bottom;
}

// Gives the rectangle of a block when asked at its top-left cell. A covered cell yields just
// itself, and an index out of range yields its own one-cell rectangle after the error box.
TGridRect TklGrid::UpdateMergedCellColsRows(int ACol, int ARow) const
{
    if (CheckGridIndex(ACol, 1, m_colCount, QStringLiteral("TklGrid.UpdateMergedCellColsRows"))
        || CheckGridIndex(ARow, 1, m_rowCount, QStringLiteral("TklGrid.UpdateMergedCellColsRows")))
        return {ACol, ARow, ACol, ARow};
    const TklGridCell& cell = At(ACol, ARow);
    if (cell.Merged != cmsTopLeft)
        return {ACol, ARow, ACol, ARow};
    return {ACol, ARow, ACol + cell.MergeCols, ARow + cell.MergeRows};
}

// ---------------------------------------------------------------------------
// Moving the current cell
// ---------------------------------------------------------------------------
void TklGrid::CellChanged(int OldCol, int OldRow)
{
    // MoveTo has already stored the new position in m_col and m_row, so the old one is known here
    // only through the parameters.
    EndTyping();
    // While this flag is set, InternalSetCell stores text without painting the cell.
    m_updating = true;
    m_typedText.clear();
    m_savedText.clear();
    ScrollIntoView(m_col, m_row);
    m_updating = false;
    if (m_showColIndicator && m_col != OldCol)
        InvalidateHeader();
    if (m_showRowIndicator && m_row != OldRow)
        InvalidateGutter();
    SetSelection(BlockOf(m_col, m_row));
    // The old position can be 0 when there was no current cell, or lie past the edge after the
    // grid shrank. Both must be ruled out before At is indexed with it.
    if (OldCol > 0 && OldRow > 0 && OldCol <= m_colCount && OldRow <= m_rowCount
        && !(OldCol == m_col && OldRow == m_row)) {
        TklGridCell& old = At(OldCol, OldRow);
        QWidget* control = old.EditorControl;
        if (old.Editor != ceNormal && control) {
            // Only the two drop-down kinds carry a value back. The text is written straight into
            // the cell, so OnCellChange does not fire from here.
            if (auto* combo = qobject_cast<QComboBox*>(control); combo && (old.Editor == ceDD || old.Editor == ceDDL)) {
                // The value picked in the drop-down goes back into the cell it left.
                old.Text = combo->currentText();
                old.DDLItemIndex = combo->currentIndex();
                combo->hide();
                old.EditorVisible = false;
            } else if (qobject_cast<QPushButton*>(control) || qobject_cast<QToolButton*>(control)) {
                // A button has no value to hand back, so hiding it is enough.
                control->hide();
            }
        }
    }
    // The event comes last, when scrolling, selection and the old editor are settled, and only if
    // the position really changed.
    if ((m_col != OldCol || m_row != OldRow) && OnColRowChanged)
        OnColRowChanged(this, m_col, m_row);
}

// Does the move without checking the target, which is why MoveToCell tests range and CanSelect
// first. The position is stored before CellChanged runs because that method scrolls and selects by
// m_col and m_row, and the editor is shown after the old cell's editor has been dealt with.
void TklGrid::MoveTo(QPoint Target)
{
    const int oldCol = m_col, oldRow = m_row;
    m_col = Target.x();
    m_row = Target.y();
    CellChanged(oldCol, oldRow);
    ShowCellEditor(m_col, m_row);
    // Unlike OnColRowChanged, this event also fires when the target is the cell that was already
    // current. A 0 coordinate stands for no cell and is not reported.
    if (Target.x() != 0 && Target.y() != 0 && OnSelectCell)
        OnSelectCell(this, Target.x(), Target.y());
}

void TklGrid::MoveToCell(int ACol, int ARow)
{
    if (CheckGridIndex(ACol, 1, m_colCount, QStringLiteral("klGrid.MoveToCell"))
        || CheckGridIndex(ARow, 1, m_rowCount, QStringLiteral("klGrid.MoveToCell")))
        return;
    // A cell that may not be selected is refused silently, while an index out of range brings up
    // the error box.
    if (!At(ACol, ARow).CanSelect)
        return;
    MoveTo(QPoint(ACol, ARow));
}

// m_moveDown decides whether stepping runs along the column or along the row. When the search
// finds no other cell it returns the current one, which is then entered again.
void TklGrid::MovePrev()
{
    const QPoint t = m_moveDown ? FindUp() : FindLeft();
    MoveToCell(t.x(), t.y());
}

void TklGrid::MoveNext()
{
    const QPoint t = m_moveDown ? FindDown() : FindRight();
    MoveToCell(t.x(), t.y());
}

// ---------------------------------------------------------------------------
// Targets of the navigation keys
// ---------------------------------------------------------------------------
// Dir: 0 left, 1 right (along rows), 2 up, 3 down (along columns).
QPoint TklGrid::FindOrder(int Dir) const
{
    const QPoint current(m_col, m_row);
    if (m_col < 1 || m_row < 1)
        return current;
    // The search is written once for both directions: a line is a row for left and right and a
    // column for up and down, and pos is the place within that line. cellAt turns the pair back
    // into column and row.
    const bool byRow = Dir <= 1;
    const int step = (Dir == 1 || Dir == 3) ? 1 : -1;
    const int lineLen = byRow ? m_colCount : m_rowCount;
    const int lines = byRow ? m_rowCount : m_colCount;
    const int pos = byRow ? m_col : m_row;
    const int line = byRow ? m_row : m_col;
    const auto cellAt = [byRow](int Line, int Pos) { return byRow ? QPoint(Pos, Line) : QPoint(Line, Pos); };
    const auto selectable = [this](QPoint P) { return At(P.x(), P.y()).CanSelect; };
    switch (m_moveWrap) {
    case mwNone:
        for (int p = pos + step; p >= 1 && p <= lineLen; p += step)
            if (selectable(cellAt(line, p)))
                return cellAt(line, p);
        return current;
    case mwSameColRow:
        for (int k = 1; k <= lineLen; ++k) {
            // Adding lineLen before the second modulo is needed because % keeps the sign in C++.
            // From position 1 of 5 going back, (0 - 1) % 5 is -1, plus 5 gives 4, and the result
            // is position 5.
            const int p = ((pos - 1 + step * k) % lineLen + lineLen) % lineLen + 1;
            if (selectable(cellAt(line, p)))
                return cellAt(line, p);
        }
        return current;
    case mwColsRows:
    case mwGrid: {
        const int n = lineLen * lines;
        const int index = (line - 1) * lineLen + (pos - 1);
        const auto at = [&](int I) { return cellAt(I / lineLen + 1, I % lineLen + 1); };
        if (m_moveWrap == mwColsRows) {
            // This mode runs on into the next line but stops at the ends of the grid. Going right
            // from column 5 of row 1 in 5 columns, index 4 becomes 5, which is column 1 of row 2.
            for (int i = index + step; i >= 0 && i < n; i += step)
                if (selectable(at(i)))
                    return at(i);
        } else {
            // This mode also joins the end of the grid to its start. In 15 cells, index 14 plus 1
            // wraps to 0. The last round, k equal to n, comes back to the current cell, so the
            // loop ends.
            for (int k = 1; k <= n; ++k) {
                const int i = ((index + step * k) % n + n) % n;
                if (selectable(at(i)))
                    return at(i);
            }
        }
        return current;
    }
    }
    return current;
}

QPoint TklGrid::FindLeft() const { return FindOrder(0); }
QPoint TklGrid::FindRight() const { return FindOrder(1); }
QPoint TklGrid::FindUp() const { return FindOrder(2); }
QPoint TklGrid::FindDown() const { return FindOrder(3); }

// Looks for the first selectable cell from column 1 on, so leading cells that cannot be selected
// are passed over.
QPoint TklGrid::FindRowStart() const
{
    if (m_col < 1 || m_row < 1)
        return QPoint(m_col, m_row);
    for (int c = 1; c <= m_colCount; ++c)
        if (At(c, m_row).CanSelect)
            return QPoint(c, m_row);
    return QPoint(m_col, m_row);
}

QPoint TklGrid::FindFirstCell() const
{
    if (m_col < 1 || m_row < 1)
        return QPoint(m_col, m_row);
    // The scan goes row by row from the top left and ends one cell past the current one, capped at
    // the last cell. In 4 columns at column 2 of row 3 the limit is 2 * 4 + 2 = 10, which is
    // column 3 of row 3.
    const int last = std::min(m_colCount * m_rowCount - 1, (m_row - 1) * m_colCount + m_col);
    for (int i = 0; i <= last; ++i) {
        const QPoint p(i % m_colCount + 1, i / m_colCount + 1);
        if (At(p.x(), p.y()).CanSelect)
            return p;
    }
    return QPoint(m_col, m_row);
}

QPoint TklGrid::FindLastCell() const
{
    if (m_col < 1 || m_row < 1)
        return QPoint(m_col, m_row);
    // Scans backwards from the bottom right cell, so the first hit is the last selectable cell of
    // the grid.
    for (int i = m_colCount * m_rowCount - 1; i >= 0; --i) {
        const QPoint p(i % m_colCount + 1, i / m_colCount + 1);
        if (At(p.x(), p.y()).CanSelect)
            return p;
    }
    return QPoint(m_col, m_row);
}

int TklGrid::TopVisibleRow() const
{
    if (m_rowCount < 1)
        return 0;
    // The cache of row tops is read directly below, so it has to be brought up to date first.
    EnsureGeometry();
    // The row that holds the position: the last whose top is at or above it.
    const auto it = std::upper_bound(m_rowTopCache.begin() + 1, m_rowTopCache.begin() + m_rowCount + 1, m_vertPos);
    // With row tops 0, 20 and 40 and position 25, upper_bound stops at row 3, and one less gives
    // row 2.
    return std::clamp(int(it - m_rowTopCache.begin()) - 1, 1, m_rowCount);
}

int TklGrid::BottomVisibleRow() const
{
    EnsureGeometry();
    const int h = horizontalScrollBar()->isVisible() ? horizontalScrollBar()->height() : 0;
    const int edge = m_vertPos + m_vertPage - h;
    // Entry r + 1 of the cache serves as the bottom of row r, so the cache must hold one entry
    // past the last row. With rows 20 high, position 0 and an edge at 100, row 5 is the answer.
    for (int r = 1; r <= m_rowCount; ++r)
        if (m_rowTopCache[size_t(r + 1)] >= edge)
            return r;
    return m_rowCount;
}

// Scrolls the view as a side effect and returns the cell to go to, but does not move the current
// cell. The view stays scrolled even if no selectable cell is found.
QPoint TklGrid::FindPageUp()
{
    const QPoint current(m_col, m_row);
    if (m_col < 1 || m_row < 1)
        return current;
    const int top0 = TopVisibleRow();
    // The offset keeps the current cell at the same place in the view. With row 11 on top and row
    // 14 current it is 3, so a view that then starts at row 1 leads to row 4. With the first row
    // already on top it is 0, which aims at row 1.
    const int offset = top0 == 1 ? 0 : std::max(0, m_row - top0);
    ScrollTo(Qt::Vertical, m_vertPos - (ClientHeight() - m_dataTop), false);
    int row = std::min(TopVisibleRow() + offset, m_rowCount);
    // If the target cannot be selected, the search goes upwards in the same column.
    for (int tried = 0; tried <= m_row && row >= 1; ++tried, --row)
        if (At(m_col, row).CanSelect)
            return QPoint(m_col, row);
    return current;
}

QPoint TklGrid::FindPageDown()
{
    const QPoint current(m_col, m_row);
    if (m_col < 1 || m_row < 1)
        return current;
    EnsureGeometry();
    const int top0 = TopVisibleRow();
    int last = BottomVisibleRow();
    int offset = std::max(0, m_row - top0);
    // With the last row in view and the view lined up on a row top, there is no further page, so
    // the offset is stretched to aim at the last row.
    if (last == m_rowCount && CalcRowTop(top0) == m_vertPos)
        offset = std::max(0, m_rowCount - top0);
    // A current row taller than the view would be chosen as the new top again and again. Going on
    // to the next row lets paging get past it.
    if (last == m_row && ClientHeight() - m_dataTop < m_rows[size_t(m_row)].Height)
        last = std::min(last + 1, m_rowCount);
    // The last row in view becomes the top one, so two pages overlap by that row.
    ScrollTo(Qt::Vertical, CalcRowTop(last), false);
    int row = std::min(TopVisibleRow() + offset, m_rowCount);
    for (int tried = 0; tried < m_rowCount - m_row + 1 && row <= m_rowCount; ++tried, ++row)
        if (At(m_col, row).CanSelect)
            return QPoint(m_col, row);
    return current;
}

void TklGrid::ExtendSelection(bool Right)
{
    if (!m_allowSelectCells || m_col < 1 || m_row < 1)
        return;
    // A new extension starts from the current cell. The anchor then stays put while m_far moves,
    // and the current cell does not change.
    if (!m_extending) {
        m_anchor = QPoint(m_col, m_row);
        m_far = m_anchor;
    }
    bool stepped = false;
    if (!Right && m_far.x() > 1 && At(m_far.x() - 1, m_far.y()).CanSelect) {
        m_extending = true;
        m_far.rx() -= 1;
        stepped = true;
    } else if (Right && m_far.x() < m_colCount && At(m_far.x() + 1, m_far.y()).CanSelect) {
        m_extending = true;
        m_far.rx() += 1;
        stepped = true;
    }
    if (stepped) {
        // Stepping back past the anchor flips the range. From anchor 4, two steps right give
        // columns 4 to 6, and three steps left then give 3 to 4.
        SetSelection({std::min(m_anchor.x(), m_far.x()), m_anchor.y(), std::max(m_anchor.x(), m_far.x()), m_far.y()});
        ScrollIntoView(m_far.x(), m_far.y());
    }
    if (Right && m_anchor.x() == 1 && m_far.x() == 1)
        m_extending = false;
}

// ---------------------------------------------------------------------------
// Scrolling
// ---------------------------------------------------------------------------
void TklGrid::SetHorzScrollPos(int Pos)
{
    if (Pos == m_horzPos)
        return;
    m_horzPos = std::clamp(Pos, 0, m_horzMax);
    UpdateScrollInfo(Qt::Horizontal, m_horzMax, false, m_horzPage, m_horzPos);
    // What lies left of m_dataLeft does not move with horizontal scrolling and needs no repaint.
    InvalidateRightOf(m_dataLeft);
}

void TklGrid::SetVertScrollPos(int Pos)
{
    if (Pos == m_vertPos)
        return;
    m_vertPos = std::clamp(Pos, 0, m_vertMax);
    UpdateScrollInfo(Qt::Vertical, m_vertMax, false, m_vertPage, m_vertPos);
    InvalidateBelow(m_dataTop);
}

void TklGrid::ScrollIntoView(int ACol, int ARow)
{
    if (ACol == -1 || ARow == -1)
        return;
    // When the data ends inside the client area in both directions, there is nothing to scroll.
    if (m_dataRight < ClientWidth() && m_dataBottom < ClientHeight())
        return;
    if (ACol < 0 || ACol > m_colCount || ARow < 0 || ARow > m_rowCount)
        return;
    // Edges are worked out in client coordinates. With m_dataLeft 40, column left 300 and position
    // 100 the cell starts at 240; at width 80 it ends at 320, so a client width of 300 moves the
    // position by 20 to 120.
    const int l = m_dataLeft + CalcColLeft(ACol) - m_horzPos;
    const int r = l + m_cols[size_t(ACol)].Width;
    int hp = m_horzPos;
    const bool scrollH = l < m_dataLeft || r > ClientWidth();
    if (l < m_dataLeft)
        hp = std::max(0, hp + l - m_dataLeft);
    if (r > ClientWidth())
        hp = std::min(m_horzMax, hp + r - ClientWidth());
    const int t = m_dataTop + CalcRowTop(ARow) - m_vertPos;
    const int b = t + m_rows[size_t(ARow)].Height;
    int vp = m_vertPos;
    const bool scrollV = t < m_dataTop || b > ClientHeight();
    if (t < m_dataTop)
        vp = std::max(0, vp + t - m_dataTop);
    if (b > ClientHeight())
        vp = std::min(m_vertMax, vp + b - ClientHeight());
    if (scrollH && !scrollV) {
        SetHorzScrollPos(hp);
    } else if (scrollV && !scrollH) {
        SetVertScrollPos(vp);
    } else if (scrollH && scrollV) {
        // When both directions change, the positions are set together and one full repaint
        // follows, in place of two partial ones.
        m_horzPos = std::clamp(hp, 0, m_horzMax);
        m_vertPos = std::clamp(vp, 0, m_vertMax);
        UpdateScrollInfo(Qt::Horizontal, m_horzMax, false, m_horzPage, m_horzPos);
        UpdateScrollInfo(Qt::Vertical, m_vertMax, false, m_vertPage, m_vertPos);
        RepaintAll();
    }
}

int TklGrid::Snap(Qt::Orientation Bar, int Pos) const
{
    const bool horizontal = Bar == Qt::Horizontal;
    if (horizontal ? m_smoothHorScroll : m_smoothVerScroll)
        return Pos;
    // The first boundary at or after Pos, hidden columns counted with their widths.
    int edge = 0;
    const int count = horizontal ? m_colCount : m_rowCount;
    // With widths 50, 70 and 60, position 60 goes past the edge at 50 and lands on 120. The end
    // clamp keeps the result within the scroll range.
    for (int k = 1; k <= count && edge < Pos; ++k)
        edge += horizontal ? m_cols[size_t(k)].Width : m_rows[size_t(k)].Height;
    return std::clamp(edge, 0, horizontal ? m_horzMax : m_vertMax);
}

// Turns a scroll code from BarAction into a wished position. The result may lie outside the range,
// since ScrollTo clamps and snaps it.
int TklGrid::ScrollStep(Qt::Orientation Bar, int Code, int Pos) const
{
    EnsureGeometry();
    const bool horizontal = Bar == Qt::Horizontal;
    const int count = horizontal ? m_colCount : m_rowCount;
    const int current = horizontal ? m_horzPos : m_vertPos;
    const int page = horizontal ? m_horzPage : m_vertPage;
    const int max = horizontal ? m_horzMax : m_vertMax;
    const QScrollBar* other = horizontal ? verticalScrollBar() : horizontalScrollBar();
    const int bar = other->isVisible() ? ScrollBarWidth() : 0;
    const auto size = [&](int K) { return horizontal ? m_cols[size_t(K)].Width : m_rows[size_t(K)].Height; };
    // The first visible column (row) whose left (top) edge is at or after P; 0 when none.
    const auto firstFrom = [&](int P) {
        for (int k = 1; k <= count; ++k) {
            if (horizontal && m_cols[size_t(k)].Hidden)
                continue;
            if ((horizontal ? CalcColLeft(k) : CalcRowTop(k)) >= P)
                return k;
        }
        return 0;
    };
    if (count < 1)
        return current;
    const int c = firstFrom(current);
    const int lastSize = size(count);
    switch (Code) {
    // With rows 20, 30 and 40 high and position 50, c is row 3. Stepping back takes the height of
    // row 2 and gives 20, while stepping on takes the height of row 3 and gives 90.
    case 0: return current - (c == 0 ? lastSize : size(std::max(1, c - 1)));
    case 1: return current + (c == 0 ? lastSize : size(c));
    // A page is shortened by one row or column, so something of the old view stays visible. A page
    // of 200 with rows of 20 and no other bar moves by 180.
    case 2: return current - std::max(0, page - (c == 0 ? lastSize : size(c)) - bar);
    case 3: {
        const int c2 = firstFrom(current + page - bar);
        return current + std::max(0, page - (c2 == 0 ? lastSize : size(c2)) - bar);
    }
    case 4:
    case 5: return Pos;
    case 6: return 0;
    case 7: return max;
    default: return current;
    }
}

void TklGrid::ScrollTo(Qt::Orientation Bar, int Pos, bool ShowEditor)
{
    const bool horizontal = Bar == Qt::Horizontal;
    int& position = horizontal ? m_horzPos : m_vertPos;
    const int max = horizontal ? m_horzMax : m_vertMax;
    // Clamping comes before snapping, and the comparison uses the final value, so a request that
    // ends where the grid already is causes no repaint.
    const int target = Snap(Bar, std::clamp(Pos, 0, max));
    if (target == position)
        return;
    position = target;
    UpdateScrollInfo(Bar, max, false, horizontal ? m_horzPage : m_vertPage, position);
    if (horizontal)
        InvalidateRightOf(m_dataLeft);
    else
        InvalidateBelow(m_dataTop);
    // The paging searches pass false here because their caller has yet to move the current cell.
    if (ShowEditor)
        ShowCellEditor(m_col, m_row);
}

void TklGrid::HorzScroll(int Code, int Pos)
{
    EndTyping();
    ScrollTo(Qt::Horizontal, ScrollStep(Qt::Horizontal, Code, Pos), true);
}

void TklGrid::VertScroll(int Code, int Pos)
{
    EndTyping();
    ScrollTo(Qt::Vertical, ScrollStep(Qt::Vertical, Code, Pos), true);
}

void TklGrid::WheelScroll(int Delta)
{
    // The delta is taken as pixels, and a positive one moves towards the top. A usual wheel notch
    // of 120 asks for a position 120 lower.
    ScrollTo(Qt::Vertical, m_vertPos - Delta, true);
}

void TklGrid::BarAction(Qt::Orientation Bar, int Action)
{
    QScrollBar* bar = Bar == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    // Stays -1 for slider actions that have no scroll code, and those are ignored.
    int code = -1;
    switch (Action) {
    case QAbstractSlider::SliderSingleStepSub: code = 0; break;
    case QAbstractSlider::SliderSingleStepAdd: code = 1; break;
    case QAbstractSlider::SliderPageStepSub: code = 2; break;
    case QAbstractSlider::SliderPageStepAdd: code = 3; break;
    case QAbstractSlider::SliderMove: code = 5; break;
    case QAbstractSlider::SliderToMinimum: code = 6; break;
    case QAbstractSlider::SliderToMaximum: code = 7; break;
    default: break;
    }
    if (code < 0)
        return;
    if (Bar == Qt::Horizontal)
        HorzScroll(code, bar->sliderPosition());
    else
        VertScroll(code, bar->sliderPosition());
    // The bar shows where the grid went, not where the slider's own step led.
    bar->setSliderPosition(Bar == Qt::Horizontal ? m_horzPos : m_vertPos);
}

// Left empty because the repaint after a scroll is requested by ScrollTo and the position setters.
void TklGrid::scrollContentsBy(int Dx, int Dy)
{
    // The grid keeps its own scroll positions and paints from them.
    (void)Dx;
    (void)Dy;
}

void TklGrid::wheelEvent(QWheelEvent* Event)
{
    WheelScroll(Event->angleDelta().y());
    // Accepting the event keeps it from being passed on to the parent widget.
    Event->accept();
}
