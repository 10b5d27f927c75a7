// TklGrid: the layout of the client area with the scroll bars, painting of
// every pixel of it, the invalidation routines and the placing of the
// editor controls over the current cell.
//
// Rectangles follow the platform convention of the layout: left and top are
// the first pixel, right and bottom the edge after the last one. WinRect and
// the two edge helpers turn them into QRect and back.
#include "controls/klGrid.h"

#include "app/Utils_UIMetrics.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegion>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>

namespace {

// QRect::right() and bottom() answer the last pixel, one less than the edges used here, so sizes
// go in through this helper and edges come out through RightOf and BottomOf. WinRect(2, 3, 10, 8)
// is 8 wide and 5 high; its right() is 9, while RightOf gives back 10.
QRect WinRect(int L, int T, int R, int B) { return QRect(L, T, R - L, B - T); }
int RightOf(const QRect& R) { return R.x() + R.width(); }
int BottomOf(const QRect& R) { return R.y() + R.height(); }
QRect Shrunk(const QRect& R, int DX, int DY)
{
    return WinRect(R.x() + DX, R.y() + DY, RightOf(R) - DX, BottomOf(R) - DY);
}

// Empty and inverted rectangles are dropped here, so callers may pass edges that have crossed,
// such as the unused strip beside a last column that reaches past the client.
void FillWin(QPainter& P, int L, int T, int R, int B, TColor Color)
{
    if (R > L && B > T)
        P.fillRect(WinRect(L, T, R, B), ColorToQColor(Color));
}

// The outline of a rectangle, one pixel wide, on its outermost pixels.
void Outline(QPainter& P, const QRect& R, TColor Color)
{
    const int l = R.x(), t = R.y(), r = RightOf(R), b = BottomOf(R);
    FillWin(P, l, t, r, t + 1, Color);
    FillWin(P, l, b - 1, r, b, Color);
    FillWin(P, l, t, l + 1, b, Color);
    FillWin(P, r - 1, t, r, b, Color);
}

int HorFlag(THorAlign A) { return A == haCenter ? Qt::AlignHCenter : A == haRight ? Qt::AlignRight : Qt::AlignLeft; }
int VerFlag(TVerAlign A) { return A == vaCenter ? Qt::AlignVCenter : A == vaBottom ? Qt::AlignBottom : Qt::AlignTop; }

// The pair is folded into one return first; otherwise the second replacement would turn it into
// two breaks and add an empty line. "a\r\nb\nc" gives three lines. An empty text still gives one
// empty line, so DrawLines has a position to answer for the caret.
QStringList LinesOf(const QString& Text)
{
    QString t = Text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    t.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return t.split(QLatin1Char('\r'));
}

// Draws Lines one below the other into TextRect (clipped), the first line's
// top by the vertical alignment of the whole text height H; answers the left
// and top of the last line drawn.
QPoint DrawLines(QPainter& P, const QStringList& Lines, const QRect& TextRect, THorAlign HA, TVerAlign VA, int H,
                 int TextWidth, bool KeepEndVisible)
{
    const QFontMetrics m = P.fontMetrics();
    int top = TextRect.y();
    // With text taller than the rectangle the top comes out above it and the clip cuts the excess:
    // H 30 in a height of 20, centred, starts 5 pixels above.
    if (VA == vaBottom)
        top = BottomOf(TextRect) - H - 1;
    else if (VA == vaCenter)
        top = TextRect.y() + (TextRect.height() - H) / 2;
    QPoint last(TextRect.x(), top);
    P.save();
    P.setClipRect(TextRect, Qt::IntersectClip);
    for (const QString& line : Lines) {
        const int w = m.horizontalAdvance(line);
        int x = TextRect.x();
        if (HA == haRight)
            x = RightOf(TextRect) - w;
        else if (HA == haCenter)
            x = TextRect.x() + (TextRect.width() - w) / 2;
        else if (KeepEndVisible && w > TextRect.width())
            x = TextRect.x() + (TextRect.width() - TextWidth);
        // drawText with a point takes the baseline, so the ascent is added to the line's top. The
        // answered point keeps the top, not the baseline.
        P.drawText(QPoint(x, top + m.ascent()), line);
        last = QPoint(x, top);
        top += m.height();
    }
    P.restore();
    return last;
}

} // namespace

// ---------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------
void TklGrid::Relayout()
{
    // Switching a scroll bar resizes the viewport, and resizeEvent would call back in here. The
    // flag turns that nested call away, and the outer pass goes on with the new client size.
    if (m_inRelayout)
        return;
    m_inRelayout = true;
    EnsureGeometry();
    int visible = 0;
    for (int c = 1; c <= m_colCount; ++c)
        visible += m_cols[size_t(c)].Hidden ? 0 : 1;
    // With no column to show, including a column count of zero, the totals are zero and both bars
    // go off. The flag must be lowered on this early way out too, or later layouts would do
    // nothing.
    if (visible == 0) {
        m_dataTop = 0;
        m_totalColsWidth = 0;
        m_totalRowsHeight = 0;
        ApplyScrollBars(false, false);
        m_inRelayout = false;
        return;
    }
    m_dataLeft = m_gutterKind != gkNone ? m_gutterWidth : 0;
    m_dataTop = m_showHeader ? m_headerHeight : 0;
    if (m_options.contains(goAutoSizeLastCol)) {
        int others = 0;
        for (int c = 1; c < m_colCount; ++c)
            others += m_cols[size_t(c)].Hidden ? 0 : m_cols[size_t(c)].Width;
        // The last column takes what the gutter and the other shown columns leave: a client of
        // 400, a gutter of 30 and others of 250 give 120. When nothing is left it is kept at 1,
        // never zero or negative.
        const int w = ClientWidth() - m_dataLeft - others;
        m_cols[size_t(m_colCount)].Width = w > 0 ? w : 1;
        // The width was written straight into the column, so the cached edges must be brought up
        // to date before the totals are read from them.
        GeometryChanged();
        EnsureGeometry();
    }
    // Entry k + 1 of an edge cache is the far edge of column or row k, so the entry after the last
    // one is the total size.
    m_totalColsWidth = m_colLeftCache[size_t(m_colCount + 1)];
    m_totalRowsHeight = m_rowTopCache[size_t(m_rowCount + 1)];
    if (m_totalColsWidth < ClientWidth() - m_dataLeft)
        m_horzPos = 0;
    if (m_totalRowsHeight < ClientHeight() - m_dataTop)
        m_vertPos = 0;
    // Both wishes are worked out before either bar is switched, from the client size as it stands
    // at this point. A bar is wanted when the content exceeds the room and the scroll bar kind
    // allows that direction.
    const bool wantV = ClientHeight() - m_dataTop < m_totalRowsHeight
                    && (m_scrollBarKind == ssVertical || m_scrollBarKind == ssBoth);
    const bool wantH = ClientWidth() - m_dataLeft < m_totalColsWidth
                    && (m_scrollBarKind == ssHorizontal || m_scrollBarKind == ssBoth);
    ApplyScrollBars(wantH, wantV);

    // ClientWidth is read again because the vertical bar may just have taken some of it. Columns
    // of 500 with a gutter of 30 in a client of 400 give a limit of 130 and a page of 370, which
    // together make up the 500.
    m_horzMax = std::max(0, m_totalColsWidth + m_dataLeft - ClientWidth());
    // A client that has grown or content that has shrunk lowers the limit, so the old position is
    // pulled back into range. This is done without a bar as well, since painting subtracts the
    // position either way.
    m_horzPos = std::clamp(m_horzPos, 0, m_horzMax);
    m_dataRight = std::min(ClientWidth(), m_dataLeft + m_totalColsWidth);
    m_horzPage = m_dataRight - m_dataLeft;
    if (wantH)
        UpdateScrollInfo(Qt::Horizontal, m_horzMax, true, m_horzPage, m_horzPos);

    m_vertMax = std::max(0, m_totalRowsHeight + m_dataTop - ClientHeight());
    m_vertPos = std::clamp(m_vertPos, 0, m_vertMax);
    m_dataBottom = std::min(ClientHeight(), m_dataTop + m_totalRowsHeight);
    m_vertPage = m_dataBottom - m_dataTop;
    if (wantV)
        UpdateScrollInfo(Qt::Vertical, m_vertMax, true, m_vertPage, m_vertPos);

    // The rectangle runs to the client's far edges and not to m_dataRight and m_dataBottom, so it
    // can include space without cells. PaintOutsideArea fills that part.
    m_dataRect = WinRect(m_dataLeft, m_dataTop, ClientWidth(), ClientHeight());
    m_inRelayout = false;
}

// The bars are either always on or always off: the grid decides, never the
// scroll area.
void TklGrid::ApplyScrollBars(bool WantH, bool WantV)
{
    const auto h = WantH ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    const auto v = WantV ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (horizontalScrollBarPolicy() == h && verticalScrollBarPolicy() == v)
        return;
    if (horizontalScrollBarPolicy() != h)
        setHorizontalScrollBarPolicy(h);
    if (verticalScrollBarPolicy() != v)
        setVerticalScrollBarPolicy(v);
    // A hidden scroll area lays out its bars and viewport only when it is
    // next resized; the client size the layout goes on with must be the new one.
    if (!isVisible())
        setViewportMargins(viewportMargins());
}

void TklGrid::UpdateScrollInfo(Qt::Orientation Bar, int Max, bool Range, int Page, int Pos)
{
    if (m_scrollBarKind == ssNone)
        return;
    if (Bar == Qt::Horizontal && m_scrollBarKind != ssHorizontal && m_scrollBarKind != ssBoth)
        return;
    if (Bar == Qt::Vertical && m_scrollBarKind != ssVertical && m_scrollBarKind != ssBoth)
        return;
    QScrollBar* bar = Bar == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    // Setting the range or the value can make the bar emit its signals. The flag is up for just
    // that time, marking the change as the grid's own.
    m_settingBar = true;
    if (Range) {
        // The range goes before the value, because a scroll bar limits a value to the range it
        // has: with an old maximum of 50, a new position of 120 would stop at 50.
        bar->setRange(0, Max);
        // A proportional thumb is as long as the visible share.
        bar->setPageStep(m_proportionalThumb ? Page : 0);
    }
    bar->setValue(Pos);
    m_settingBar = false;
}

// The full width needed without scrolling, with 4 pixels added: a gutter of 30 and columns of 500
// give 534. It does not depend on the client size or the scroll position.
int TklGrid::TotalWidth() const
{
    EnsureGeometry();
    return (m_gutterKind != gkNone ? m_gutterWidth : 0) + m_colLeftCache[size_t(m_colCount + 1)] + 4;
}

int TklGrid::TotalHeight() const
{
    EnsureGeometry();
    return (m_showHeader ? m_headerHeight : 0) + m_rowTopCache[size_t(m_rowCount + 1)] + 4;
}

bool TklGrid::ColHasEditor(int ACol) const
{
    if (ACol < 0 || ACol > m_colCount)
        return false;
    // The store is ordered by column and then row, so the first entry not before row 1 of this
    // column tells the answer. If the column has none, the search lands on a later column or at
    // the end. An entry in row 0 is passed over.
    const auto first = m_editorCells.lower_bound({ACol, 1});
    return first != m_editorCells.end() && first->first == ACol;
}

bool TklGrid::RowHasEditor(int ARow) const
{
    if (ARow < 0 || ARow > m_rowCount)
        return false;
    // The editor store is ordered by column first and cannot be searched by row, so the cells of
    // the row are looked at one by one.
    for (int c = 1; c <= m_colCount; ++c)
        if (At(c, ARow).Editor != ceNormal)
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// Invalidation: the viewport paints opaquely, nothing is erased first.
// ---------------------------------------------------------------------------
// A hidden grid paints everything when it is shown: nothing to note before.
void TklGrid::InvalidateClient(const QRect& R)
{
    // An empty rectangle is not valid and is ignored. InvalidateGutter without a gutter and
    // InvalidateHeader without a header therefore need no test of their own.
    if (R.isValid() && viewport()->isVisible())
        viewport()->update(R);
}

void TklGrid::InvalidateCells()
{
    // Starts two pixels before the data area in both directions, so the adjoining edge of the
    // gutter and the header is repainted too.
    InvalidateClient(WinRect(m_dataLeft - 2, m_dataTop - 2, ClientWidth(), ClientHeight()));
}

void TklGrid::InvalidateGutter() { InvalidateClient(WinRect(0, m_dataTop, m_dataLeft, ClientHeight())); }
void TklGrid::InvalidateHeader() { InvalidateClient(WinRect(0, 0, ClientWidth(), m_dataTop)); }
void TklGrid::InvalidateBelow(int Y) { InvalidateClient(WinRect(0, Y, ClientWidth(), ClientHeight())); }
void TklGrid::InvalidateRightOf(int X) { InvalidateClient(WinRect(X, 0, ClientWidth(), ClientHeight())); }

// ---------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------
QRect TklGrid::BlockRect(int ACol, int ARow) const
{
    const TklGridCell& cell = At(ACol, ARow);
    const QRect a = CalcCellRect(ACol, ARow);
    if (cell.Merged != cmsTopLeft)
        return a;
    // For a top-left cell the merge counts are the further columns and rows: cell (2, 3) with
    // counts 2 and 1 spans columns 2 to 4 and rows 3 to 4. They are cut at the last column and row
    // so that no cell outside the grid is asked for.
    const QRect b = CalcCellRect(std::min(ACol + cell.MergeCols, m_colCount), std::min(ARow + cell.MergeRows, m_rowCount));
    return WinRect(a.x(), a.y(), RightOf(b), BottomOf(b));
}

QRegion TklGrid::SelectionRing() const
{
    const QRect a = CellRectToClient(CalcCellRect(m_sel.Left, m_sel.Top));
    const QRect b = CellRectToClient(CalcCellRect(m_sel.Right, m_sel.Bottom));
    // The ring is the outer two pixels of the selected range, inside its rectangle: for a range
    // from 0, 0 to 60, 20 the hole runs from 2, 2 to 58, 18. The cell painting leaves this region
    // out and the frame painting fills it, so both must take it from here.
    const int l = a.x() + 1, t = a.y() + 1, r = RightOf(b) - 1, bt = BottomOf(b) - 1;
    return QRegion(WinRect(l - 1, t - 1, r + 1, bt + 1)).subtracted(QRegion(WinRect(l + 1, t + 1, r - 1, bt - 1)));
}

void TklGrid::paintEvent(QPaintEvent* Event)
{
    QPainter p(viewport());
    // PaintCurrentCell calls repaint, which comes here at once with the flag up. The cell's fields
    // carry the arguments in and the caret point out. This is tested before m_updating, so the
    // current cell is drawn even while other painting is held back.
    if (m_pccActive) {
        m_pccCaret = PaintCurrentCellNow(p);
        // The repaint of the current cell also brings the updates still
        // pending, such as a cell that the typing changed: they are painted
        // in full next.
        const QRegion rest = Event->region().subtracted(Shrunk(CellRectToClient(BlockRect(m_pccCol, m_pccRow)), 4, 2));
        if (!rest.isEmpty())
            viewport()->update(rest);
        return;
    }
    if (m_updating)
        return;
    const QRect client = viewport()->rect();
    // This must come before the other painting, since PaintOutsideArea reads the width of the last
    // column.
    if (m_colCount == 0) {
        p.fillRect(client, ColorToQColor(m_unUsedColor));
        return;
    }
    if (m_rowCount == 0) {
        PaintOutsideArea(p);
        PaintGutter(p);
        PaintHeader(p);
        return;
    }
    EnsureGeometry();
    const bool frame = m_enabled && m_showSelection && m_col != -1 && m_row != -1;
    const QRegion ring = frame ? SelectionRing() : QRegion();
    // Cells are kept off the ring, which is filled later in its own colour, and off everything
    // outside the updated region.
    p.setClipRegion(QRegion(m_dataRect).subtracted(ring).intersected(Event->region()));

    // Only the rows and columns that meet the data area are visited; a block
    // whose top-left cell lies above or left of them is drawn from the first
    // covered cell met.
    const auto firstAt = [](const std::vector<int>& Edges, int Count, int V) {
        // The first index whose far edge lies beyond V.
        int k = int(std::upper_bound(Edges.begin() + 2, Edges.begin() + Count + 2, V) - Edges.begin()) - 1;
        // The search starts at entry 2, the far edge of index 1. With far edges 50, 110 and 150 a
        // position of 49 gives 1, and 50 gives 2, because the first cell ends exactly there. A
        // position beyond the last edge gives Count + 1 and is brought back to Count.
        return std::clamp(k, 1, std::max(1, Count));
    };
    const int c0 = firstAt(m_colLeftCache, m_colCount, m_horzPos);
    const int c1 = firstAt(m_colLeftCache, m_colCount, m_horzPos + ClientWidth() - m_dataLeft);
    const int r0 = firstAt(m_rowTopCache, m_rowCount, m_vertPos);
    const int r1 = firstAt(m_rowTopCache, m_rowCount, m_vertPos + ClientHeight() - m_dataTop);
    std::vector<QPoint> blocksDrawn;
    for (int c = c0; c <= c1; ++c) {
        if (m_cols[size_t(c)].Hidden)
            continue;
        for (int r = r0; r <= r1; ++r) {
            const TklGridCell& cell = At(c, r);
            if (cell.Merged == cmsNone) {
                PaintCell(p, c, r);
            } else {
                // In a covered cell the same two fields lead back to the top-left cell when added:
                // cell (4, 4) of a block begun at (2, 3) holds -2 and -1.
                const QPoint top = cell.Merged == cmsTopLeft ? QPoint(c, r) : QPoint(c + cell.MergeCols, r + cell.MergeRows);
                // Several cells of a block can be met in the visited range, but the whole block is
                // painted at the first of them. Blocks already painted are remembered by their
                // top-left cell.
                if (std::find(blocksDrawn.begin(), blocksDrawn.end(), top) == blocksDrawn.end()) {
                    blocksDrawn.push_back(top);
                    if (!m_cols[size_t(top.x())].Hidden)
                        PaintMergedCell(p, top.x(), top.y());
                }
            }
        }
    }
    // The clip is widened from the data area to the client, because the unused space also runs
    // alongside the header and the gutter. The ring stays excluded.
    p.setClipRegion(QRegion(client).subtracted(ring));
    PaintOutsideArea(p);
    // The frame of a partly scrolled cell must not run over the header or the gutter.
    p.setClipRect(m_dataRect);
    if (frame)
        PaintSelectionFrame(p);
    p.setClipping(false);
    // The gutter goes before the header. A row scrolled halfway under the header paints its gutter
    // cell up into the header strip, and the home cell then covers that part.
    PaintGutter(p);
    PaintHeader(p);
    PaintCaret(p);
}

void TklGrid::PaintCell(QPainter& P, int ACol, int ARow)
{
    const QRect r = CellRectToClient(CalcCellRect(ACol, ARow));
    if (r.intersects(m_dataRect))
        PaintCellBody(P, ACol, ARow, r, false);
}

void TklGrid::PaintMergedCell(QPainter& P, int ACol, int ARow)
{
    const QRect r = CellRectToClient(BlockRect(ACol, ARow));
    if (r.intersects(m_dataRect))
        PaintCellBody(P, ACol, ARow, r, true);
}

// Paints a cell or a whole block in layers: background, grid lines, then text. Merged tells that R
// is a block, in which case the visible-editor state is ignored and underlined text is not
// trimmed.
void TklGrid::PaintCellBody(QPainter& P, int ACol, int ARow, const QRect& R, bool Merged)
{
    const TklGridCell& cell = At(ACol, ARow);
    P.setFont(StyledFont(m_cellFont, cell.FontBold, cell.FontItalic, cell.FontStrikeOut, cell.FontUnderline));
    // While a combo box stands over the cell, the cell shows a plain button-face background
    // without text, so nothing shows beside the control.
    const bool comboShown = !Merged && cell.EditorVisible;
    const TColor brush = comboShown ? clBtnFace : CalcCellColor(ACol, ARow);
    TColor fontColor = cell.FontColor;
    FillWin(P, R.x(), R.y(), RightOf(R), BottomOf(R), brush);
    if (m_enabled) {
        if (m_showGridLines) {
            const int l = R.x(), t = R.y(), rt = RightOf(R), b = BottomOf(R);
            // Each line gives up one end, so every corner pixel belongs to one line: top left to
            // the top line, top right to the right one, bottom right to the bottom one and bottom
            // left to the left one. Lines of different colours thus do not depend on the drawing
            // order.
            FillWin(P, l, t + 1, l + 1, b, cell.LineLeft);
            FillWin(P, l, t, rt - 1, t + 1, cell.LineTop);
            FillWin(P, rt - 1, t, rt, b - 1, cell.LineRight);
            FillWin(P, l + 1, b - 1, rt, b, cell.LineBottom);
        }
    } else {
        fontColor = m_disabledGridFontColor;
        if (m_showGridLines)
            Outline(P, R, m_disabledGridLineColor);
    }
    QString text = comboShown ? QString() : cell.Text;
    // Blanks at the ends would otherwise be underlined along with the words.
    if (!Merged && cell.FontUnderline)
        text = text.trimmed();
    const int w = CellTextWidth(text, ACol, ARow);
    int h = CellTextHeight(text, ACol, ARow);
    // A text without height, such as an empty one, is placed as if it had one line, which keeps
    // the vertical alignment and the caret at a sensible height.
    if (h == 0)
        h = QFontMetrics(m_cellFont).height();
    P.setPen(ColorToQColor(fontColor));
    DrawCellText(P, m_typing, ACol, ARow, h, w, text, Shrunk(R, 4, 2));
}

// Draws the text and answers the caret point, or (-1, -1) when the cell is not the current one in
// edit mode. Typing goes through DrawLines even without word wrap, because the end of a long text
// must stay in view; shortening with an ellipsis is left out then.
QPoint TklGrid::DrawCellText(QPainter& P, bool EditMode, int ACol, int ARow, int TextHeight, int TextWidth,
                             const QString& Text, const QRect& TextRect)
{
    const TklGridCell& cell = At(ACol, ARow);
    const bool edit = EditMode && ACol == m_col && ARow == m_row;
    if (!edit && !cell.WordWrap) {
        QString shown = Text;
        const QFontMetrics m = P.fontMetrics();
        // When both kinds of shortening are set, the path form wins.
        if (cell.EllipsifyPath)
            shown = EllipsizePath(shown, m, TextRect.width());
        else if (cell.EllipsifyText)
            shown = EllipsizeWords(shown, m, TextRect.width());
        P.save();
        P.setClipRect(TextRect, Qt::IntersectClip);
        P.drawText(TextRect, HorFlag(cell.HorAlign) | VerFlag(cell.VerAlign) | Qt::TextSingleLine, shown);
        P.restore();
        return QPoint(-1, -1);
    }
    // Wrapped text is divided at its own line breaks alone; no line is broken to fit the width.
    const QStringList lines = cell.WordWrap ? LinesOf(Text) : QStringList{Text};
    const QPoint last = DrawLines(P, lines, TextRect, cell.HorAlign, cell.VerAlign, TextHeight, TextWidth, edit);
    if (!edit)
        return QPoint(-1, -1);
    // The caret stands one pixel after the text but not beyond the rectangle. In a rectangle from
    // 4 to 104, a text 40 wide starting at 4 puts it at 45; one 130 wide starts at -26, which
    // would give 105, and is held at 104.
    return QPoint(std::min(last.x() + TextWidth + 1, RightOf(TextRect)), last.y());
}

// Paints one cell at once, without waiting for the event loop, and answers the caret point. A
// covered cell, a cell outside the grid or one out of view gives (-1, -1) and paints nothing.
QPoint TklGrid::PaintCurrentCell(int ACol, int ARow, bool EditMode)
{
    if (ACol < 1 || ACol > m_colCount || ARow < 1 || ARow > m_rowCount || At(ACol, ARow).Merged == cmsMerged)
        return QPoint(-1, -1);
    const QRect r = CellRectToClient(BlockRect(ACol, ARow));
    if (!r.intersects(m_dataRect))
        return QPoint(-1, -1);
    m_pccActive = true;
    m_pccCol = ACol;
    m_pccRow = ARow;
    m_pccEdit = EditMode;
    // Reset first, so that a repaint which does not reach paintEvent leaves the no-caret answer
    // and not the point of an earlier call.
    m_pccCaret = QPoint(-1, -1);
    if (viewport()->isVisible()) {
        viewport()->repaint(Shrunk(r, 4, 2));
    } else {
        // Nothing to show: the caret point is still worked out.
        QImage scratch(1, 1, QImage::Format_RGB32);
        QPainter p(&scratch);
        m_pccCaret = PaintCurrentCellNow(p);
    }
    // If the flag stayed up, later paint events would draw this one cell and put off the rest.
    m_pccActive = false;
    return m_pccCaret;
}

QPoint TklGrid::PaintCurrentCellNow(QPainter& P)
{
    const int c = m_pccCol, r = m_pccRow;
    const TklGridCell& cell = At(c, r);
    const QRect rect = CellRectToClient(BlockRect(c, r));
    TColor brush = cell.Color;
    if (m_f2EditorOpen && m_useF2EditorColor)
        brush = m_f2EditorColor;
    else if (cell.EditorVisible)
        brush = clBtnFace;
    // Only the inside is filled, 4 pixels in at the sides and 2 at top and bottom, so the grid
    // lines and the selection ring around it stay as they are. paintEvent subtracts the same inner
    // rectangle from the pending region; the two insets must agree.
    const QRect inner = Shrunk(rect, 4, 2);
    P.fillRect(inner, ColorToQColor(brush));
    P.setFont(m_cellFont);
    P.setPen(ColorToQColor(cell.FontColor));
    const QString text = cell.EditorVisible ? QString() : cell.Text;
    const int w = CellTextWidth(text, c, r);
    int h = CellTextHeight(text, c, r);
    if (h == 0)
        h = QFontMetrics(m_cellFont).height();
    return DrawCellText(P, m_pccEdit, c, r, h, w, text, inner);
}

// Draws the raised cells of the gutter, the header and the home corner. The alignment and wrapping
// start as those of the home cell and are replaced by the row's or the column's for the other
// kinds.
void TklGrid::PaintFixedCell(QPainter& P, const QRect& R, TColor CellColor, int Kind, int Index, TColor FontColor,
                             const QFont& F, const QString& Text)
{
    const int l = R.x(), t = R.y(), rt = RightOf(R), b = BottomOf(R);
    FillWin(P, l, t, rt, b, CellColor);
    Outline(P, R, m_flat ? clBtnShadow : clBlack);
    P.setFont(F);
    P.setPen(ColorToQColor(m_enabled ? FontColor : m_disabledGridFontColor));
    // Kind 0 the home cell, 1 a gutter cell (Index its row), 2 a header cell (Index its column).
    THorAlign ha = m_homeHorAlign;
    TVerAlign va = m_homeVerAlign;
    bool wrap = m_homeWordWrap;
    int h = 0;
    if (Kind == 1) {
        const TklGridRow& row = m_rows[size_t(Index)];
        ha = row.GutterHorAlign;
        va = row.GutterVerAlign;
        wrap = row.GutterWordWrap;
        h = GutterTextHeight(Text, Index);
    } else if (Kind == 2) {
        const TklGridCol& col = m_cols[size_t(Index)];
        ha = col.HeaderHorAlign;
        va = col.HeaderVerAlign;
        wrap = col.HeaderWordWrap;
        h = HeaderTextHeight(Text, Index);
    } else {
        h = HomeTextHeight(Text);
    }
    const QRect textRect = Shrunk(R, 4, 2);
    if (wrap) {
        // The width is passed as 0 because DrawLines reads it only when the end of the text is to
        // be kept in view.
        DrawLines(P, LinesOf(Text), textRect, ha, va, h, 0, false);
    } else {
        P.save();
        P.setClipRect(textRect, Qt::IntersectClip);
        P.drawText(textRect, HorFlag(ha) | VerFlag(va) | Qt::TextSingleLine, Text);
        P.restore();
    }
    // The bevel lies one pixel inside the outline: light at the left and top, and dark at the
    // right and bottom unless the grid is flat.
    FillWin(P, l + 1, t + 2, l + 2, b - 1, clBtnHighlight);
    FillWin(P, l + 1, t + 1, rt - 1, t + 2, clBtnHighlight);
    if (!m_flat) {
        FillWin(P, rt - 2, t + 1, rt - 1, b - 2, clBtnShadow);
        FillWin(P, l + 1, b - 2, rt - 1, b - 1, clBtnShadow);
    }
}

void TklGrid::PaintGutter(QPainter& P)
{
    if (m_gutterKind == gkNone || m_gutterWidth == 0)
        return;
    EnsureGeometry();
    const QRect visibleArea = WinRect(0, m_dataTop, ClientWidth(), ClientHeight());
    // The first row whose bottom edge lies below the scroll position.
    const int first = m_rowCount < 1 ? 1
        : std::clamp(int(std::upper_bound(m_rowTopCache.begin() + 2, m_rowTopCache.begin() + m_rowCount + 2, m_vertPos)
                         - m_rowTopCache.begin()) - 1, 1, m_rowCount);
    for (int r = first; r <= m_rowCount; ++r) {
        const TklGridRow& row = m_rows[size_t(r)];
        const int top = CalcRowTop(r);
        // Each rectangle starts one pixel early, so neighbours share a border line. With rows 20
        // high and no scrolling, the first runs from -1 to 20 and the second from 19 to 40, and
        // both outline pixel row 19. The left border falls outside the client.
        const QRect rect = WinRect(-1, top - 1, m_gutterWidth, top + row.Height).translated(0, m_dataTop - m_vertPos);
        if (!rect.intersects(visibleArea)) {
            // Rows go downwards, so once one starts below the client, the rest are out of view as
            // well.
            if (rect.y() >= ClientHeight())
                break;
            continue;
        }
        QString text;
        if (m_gutterKind == gkNumber)
            text = QString::number(r);
        else if (m_gutterKind == gkString)
            text = row.GutterText;
        const TColor color = (m_enabled && m_showRowIndicator && r == m_row) ? m_rowIndicatorColor : m_gutterColor;
        PaintFixedCell(P, rect, color, 1, r, row.GutterFont.Color,
                       StyledFont(m_gutterFont, row.GutterFont.Bold, row.GutterFont.Italic, row.GutterFont.StrikeOut,
                                  row.GutterFont.Underline),
                       text);
        if (m_gutterKind == gkPointer && r == m_row) {
            // A triangle pointing right, 8 pixels deep. For a row 20 high in a gutter 20 wide,
            // with the rectangle from 19 to 40, the left side runs from y 25 to 34 at x 6 and the
            // tip is at 14, 29.
            const int x = (m_gutterWidth - 8) / 2;
            const int d = (row.Height - 8) / 2;
            const int t = rect.y(), b = BottomOf(rect);
            const QPoint tip(x + 8, t + row.Height / 2);
            P.setPen(ColorToQColor(clBtnShadow));
            P.drawLine(QPoint(x, b - d), QPoint(x, t + d));
            P.drawLine(QPoint(x, t + d), tip);
            P.setPen(ColorToQColor(clBtnHighlight));
            P.drawLine(tip, QPoint(x, b - d));
        }
        PlaceGutterImage(r, rect);
    }
}

void TklGrid::PlaceGutterImage(int ARow, const QRect& R)
{
    TklGridRow& row = m_rows[size_t(ARow)];
    if (!m_enabled) {
        if (row.GutterImage)
            row.GutterImage->hide();
        return;
    }
    if ((m_gutterKind != gkNumber && m_gutterKind != gkString) || row.GutterPicture.isNull())
        return;
    QLabel* image = GutterImageControl(ARow);
    // The horizontal place is reckoned from the grid-wide picture's width when there is one, else
    // from the row's own. In a gutter of 40, a width of 16 gives 12 when centred and 20 at the
    // right. The vertical place and the label's size come from the row's picture.
    const QSize size = m_gutterImagePicture.isNull() ? row.GutterPicture.size() : m_gutterImagePicture.size();
    int left = 4;
    if (m_gutterImageHorAlign == haCenter)
        left = (m_gutterWidth - size.width()) / 2;
    else if (m_gutterImageHorAlign == haRight)
        left = m_gutterWidth - size.width() - 4;
    int top = R.y() + 2;
    if (m_gutterImageVerAlign == vaCenter)
        top = R.y() + (row.Height - row.GutterPicture.height()) / 2;
    else if (m_gutterImageVerAlign == vaBottom)
        top = BottomOf(R) - row.GutterPicture.height() - 2;
    const QRect geometry(left, top, row.GutterPicture.width(), row.GutterPicture.height());
    // This runs during painting, so the label is touched only where something differs; needless
    // changes could bring on further events and repaints.
    if (image->geometry() != geometry)
        image->setGeometry(geometry);
    if (image->toolTip() != row.GutterImageHint)
        image->setToolTip(row.GutterImageHint);
    if (image->isVisibleTo(viewport()) != row.GutterImageVisible)
        image->setVisible(row.GutterImageVisible);
}

void TklGrid::PaintHeader(QPainter& P)
{
    if (!m_showHeader)
        return;
    EnsureGeometry();
    const QRect visibleArea = WinRect(m_dataLeft, 0, ClientWidth(), ClientHeight());
    for (int c = 1; c <= m_colCount; ++c) {
        const TklGridCol& col = m_cols[size_t(c)];
        if (col.Hidden)
            continue;
        const int left = CalcColLeft(c);
        // As in the gutter, neighbouring cells overlap by one pixel to share their border, here
        // with the top border outside the client.
        const QRect rect = WinRect(left - 1, -1, left + col.Width, m_headerHeight).translated(m_dataLeft - m_horzPos, 0);
        if (!rect.intersects(visibleArea))
            continue;
        const TColor color = (m_enabled && m_showColIndicator && c == m_col) ? m_colIndicatorColor : m_headerColor;
        PaintFixedCell(P, rect, color, 2, c, col.HeaderFont.Color,
                       StyledFont(m_headerFont, col.HeaderFont.Bold, col.HeaderFont.Italic, col.HeaderFont.StrikeOut,
                                  col.HeaderFont.Underline),
                       col.HeaderText);
    }
    // The home cell comes last, since a header cell scrolled partly to the left paints into the
    // corner and has to be covered.
    PaintFixedCell(P, WinRect(-1, -1, m_dataLeft, m_dataTop), m_homeColor, 0, 0, m_homeFontColor, m_homeFont,
                   m_homeText);
}

void TklGrid::PaintSelectionFrame(QPainter& P)
{
    if (m_col == -1 || m_row == -1)
        return;
    // Keyboard focus decides first. Without it an open F2 editor gives the frame its own colour,
    // and otherwise the frame takes the grid line colour.
    TColor color = m_gridLineColor;
    if (hasFocus())
        color = m_selectionRectColor;
    else if (m_f2EditorOpen)
        color = m_f2EditorRectColor;
    const QColor c = ColorToQColor(color);
    for (const QRect& r : SelectionRing())
        P.fillRect(r, c);
}

// Fills the space to the right of the last column and below the last row. The fills run the full
// height or width of the client, across the header and gutter strips, which is why those are
// painted afterwards. At least one column must exist.
void TklGrid::PaintOutsideArea(QPainter& P)
{
    const int cw = ClientWidth(), ch = ClientHeight();
    if (m_dataRight < cw)
        FillWin(P, m_dataRight, 0, cw, ch, m_unUsedColor);
    const int lastWidth = m_cols[size_t(m_colCount)].Width;
    // m_dataRight leaves the scroll position out, so the strip is also measured from where the
    // last column really ends on screen. If that edge is past the client, FillWin draws nothing.
    if (cw - lastWidth - m_dataLeft > 0)
        FillWin(P, std::max(0, CalcColLeft(m_colCount) + m_dataLeft + lastWidth - m_horzPos), 0, cw, ch, m_unUsedColor);
    if (m_dataBottom < ch)
        FillWin(P, 0, m_dataBottom, cw, ch, m_unUsedColor);
    const int lastHeight = m_rowCount > 0 ? m_rows[size_t(m_rowCount)].Height : 0;
    if (ch - lastHeight - m_dataTop > 0)
        FillWin(P, 0, std::max(0, CalcRowTop(m_rowCount) + m_dataTop + lastHeight - m_vertPos), cw, ch, m_unUsedColor);
}

// ---------------------------------------------------------------------------
// Editor controls
// ---------------------------------------------------------------------------
void TklGrid::ShowCellEditor(int ACol, int ARow)
{
    if (!m_enabled || ACol == -1 || ARow == -1)
        return;
    // CheckGridIndex answers true for an index that is to be refused. Index 0 is within the
    // accepted range.
    if (CheckGridIndex(ACol, 0, m_colCount, QStringLiteral("klGrid.ShowCellEditor"))
        || CheckGridIndex(ARow, 0, m_rowCount, QStringLiteral("klGrid.ShowCellEditor")))
        return;
    TklGridCell& cell = At(ACol, ARow);
    if (cell.Editor == ceNormal || !cell.EditorControl)
        return;
    const QRect r = CellRectToClient(CalcCellRect(ACol, ARow));
    // The general call spares the editor of the current cell, so this cell's own editor is hidden
    // separately.
    if (!r.intersects(m_dataRect)) {
        // Scrolled out of view: no control floats over the header or the gutter.
        HideCellEditors(false);
        HideCellEditor(ACol, ARow);
        return;
    }
    QWidget* control = cell.EditorControl;
    // Form-owned controls sit on the grid's parent; the speed button on the grid.
    QPoint origin(0, 0);
    // Cell rectangles are in viewport coordinates, but a control is placed in those of its parent.
    // Both origins are taken within the window and subtracted: a viewport at 110, 60 and a parent
    // at 100, 40 give an offset of 10, 20.
    if (control->parentWidget() && control->parentWidget() != viewport())
        origin = viewport()->mapTo(window(), QPoint(0, 0)) - control->parentWidget()->mapTo(window(), QPoint(0, 0));
    const int rl = r.x(), rtop = r.y(), rr = RightOf(r), rb = BottomOf(r), rh = r.height();
    switch (cell.Editor) {
    case ceBtn:
    case ceBBtn:
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            const int extra = cell.Editor == ceBtn ? 1 : 0;
            button->setGeometry(origin.x() + rr - button->width() - extra, origin.y() + rtop + 4, button->width(), rh - 4);
            button->show();
        }
        break;
    case ceDD:
    case ceDDL:
        // A read-only cell gets no combo box. The box keeps its own height and is aligned in the
        // cell: 20 high in a centred cell of 24 it starts 2 pixels down, or 5 for the list kind.
        if (auto* combo = qobject_cast<QComboBox*>(control); combo && !cell.ReadOnly) {
            const bool list = cell.Editor == ceDDL;
            combo->setEditable(!list);
            int top = origin.y() + rtop + 3;
            if (cell.VerAlign == vaCenter)
                top = origin.y() + rtop + (rh - combo->height()) / 2 + (list ? 3 : 0);
            else if (cell.VerAlign == vaBottom)
                top = origin.y() + rb - combo->height();
            combo->setGeometry(origin.x() + rl + (list ? 5 : 3), top, r.width() - 5, combo->height());
            if (list) {
                if (combo->count() > 0)
                    combo->setCurrentIndex(0);
                // Showing the list can change the cell: an empty text takes over the first item
                // and its index. With no items the text stays empty and the index becomes -1.
                if (cell.Text.isEmpty()) {
                    cell.Text = combo->currentText();
                    cell.DDLItemIndex = combo->currentIndex();
                }
                const QString wanted = cell.Text.trimmed().toUpper();
                // The first item that equals the cell's text, apart from case and outer blanks, is
                // selected. Without a match the box stays on the first item and the cell's text is
                // left alone.
                for (int i = 0; i < combo->count(); ++i)
                    if (combo->itemText(i).trimmed().toUpper() == wanted) {
                        combo->setCurrentIndex(i);
                        cell.DDLItemIndex = i;
                        break;
                    }
            } else {
                combo->setEditText(cell.Text);
            }
            combo->show();
            // Set before the focus moves, as the paint routines read it to leave out the text
            // under the box.
            cell.EditorVisible = true;
            // A combo box has a line edit only while it is editable, so the list kind skips the
            // selection.
            if (combo->lineEdit())
                combo->lineEdit()->selectAll();
            if (combo->isEnabled())
                combo->setFocus();
        }
        break;
    case ceSBtn:
        if (auto* speed = qobject_cast<QToolButton*>(control)) {
            // No offset is added here: the position is meant for a child of the viewport.
            speed->setGeometry(rr - speed->width() - 2, rtop + 2, speed->width(), rh - 4);
            speed->show();
        }
        break;
    default:
        break;
    }
}

void TklGrid::HideCellEditors(bool All)
{
    // Column by column as the store holds them; each next cell is looked up
    // afresh, since hiding a control may run code that changes the editors.
    auto it = m_editorCells.begin();
    while (it != m_editorCells.end()) {
        ++m_editorCellsLooked;
        // The pair is copied out of the store, so it can still serve as the search key below if
        // hiding the control removed its entry.
        const auto [c, r] = *it;
        if (At(c, r).EditorControl && (All || c != m_col || r != m_row))
            HideCellEditor(c, r);
        it = m_editorCells.upper_bound({c, r});
    }
}

void TklGrid::HideCellEditor(int ACol, int ARow)
{
    if (ACol < 0 || ACol > m_colCount || ARow < 0 || ARow > m_rowCount)
        return;
    TklGridCell& cell = At(ACol, ARow);
    QWidget* control = cell.EditorControl;
    if (!control)
        return;
    // EditorVisible is cleared for combo boxes alone, since ShowCellEditor sets it for no other
    // kind. Once it is cleared, the next painting of the cell brings its text back.
    if (qobject_cast<QComboBox*>(control)) {
        control->hide();
        cell.EditorVisible = false;
    } else if (qobject_cast<QPushButton*>(control) || qobject_cast<QToolButton*>(control)) {
        control->hide();
    }
}

void TklGrid::resizeEvent(QResizeEvent* Event)
{
    QAbstractScrollArea::resizeEvent(Event);
    // Relayout is switching the bars and carries on with the new size itself, so starting again or
    // scrolling from here would interfere with a half-finished layout.
    if (m_inRelayout)
        return;
    Relayout();
    // A smaller client may have pushed the current cell out of view. The scrolling has to follow
    // the layout, which sets the limits for the new size.
    if (m_colCount > 0)
        ScrollIntoView(m_col, m_row);
}
