// TklGrid: text measures in the font and style of the cell that shows them,
// the minimum sizes of cells, columns and rows, and the automatic sizing the
// windows call after filling a grid.
#include "controls/klGrid.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QHash>
#include <QToolButton>
#include <algorithm>

// The lines of a word-wrapped text: CR LF counts as one break, and so does a
// lone CR or LF; the text after the last break is the last line.
static QStringList WrappedLines(const QString& Text)
{
    QString t = Text;
    // The pair has to go first: with the lone LF replaced before it, CR LF would turn into two CRs
    // and give an extra empty line.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    t.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return t.split(QLatin1Char('\r'));
}

// Only whole CR LF pairs go, and nothing takes their place, so "ab", CR LF, "cd" is measured as
// "abcd"; a lone CR or LF stays in the text.
static QString WithoutCrLf(const QString& Text)
{
    QString t = Text;
    t.remove(QStringLiteral("\r\n"));
    return t;
}

// Without wrap the text is one line. With wrap the widest line counts, and lines end only at the
// breaks in the text: nothing is folded to fit a column.
static int WidthIn(const QFontMetrics& M, const QString& Text, bool WordWrap)
{
    if (!WordWrap)
        return M.horizontalAdvance(WithoutCrLf(Text));
    if (Text.isEmpty())
        return 0;
    int w = 0;
    for (const QString& line : WrappedLines(Text))
        w = std::max(w, M.horizontalAdvance(line));
    return w;
}

// The text matters only with wrap. An empty text still splits into one empty line, so the result
// is at least one line height, and a break at the very end adds a line.
static int HeightIn(const QFontMetrics& M, const QString& Text, bool WordWrap)
{
    if (!WordWrap)
        return M.height();
    return int(WrappedLines(Text).size()) * M.height();
}

// All four flags are overwritten, so a bold or italic set in Base doesn't survive; its family and
// size do.
QFont TklGrid::StyledFont(const QFont& Base, bool Bold, bool Italic, bool StrikeOut, bool Underline) const
{
    QFont f = Base;
    f.setBold(Bold);
    f.setItalic(Italic);
    f.setStrikeOut(StrikeOut);
    f.setUnderline(Underline);
    return f;
}

// One metrics object for each of the 16 flag combinations, made on first use from m_cellFont as it
// is then. An entry doesn't notice a later change of that font, so the cache has to be emptied
// with it.
const QFontMetrics& TklGrid::CellMetrics(bool Bold, bool Italic, bool StrikeOut, bool Underline) const
{
    if (m_cellMetrics.empty())
        m_cellMetrics.resize(16);
    // One bit for each flag: bold and underline give 1 + 8 = slot 9.
    const int key = (Bold ? 1 : 0) | (Italic ? 2 : 0) | (StrikeOut ? 4 : 0) | (Underline ? 8 : 0);
    auto& slot = m_cellMetrics[size_t(key)];
    if (!slot)
        slot = std::make_unique<QFontMetrics>(StyledFont(m_cellFont, Bold, Italic, StrikeOut, Underline));
    return *slot;
}

// Built anew on each call from the same flags and base font as CellMetrics, so the cached measures
// match this font. The two have to stay in step.
QFont TklGrid::CellFont(int ACol, int ARow) const
{
    return StyledFont(m_cellFont, getCellFontBold(ACol, ARow), getCellFontItalic(ACol, ARow),
                      getCellFontStrikeOut(ACol, ARow), getCellFontUnderline(ACol, ARow));
}

QFont TklGrid::GutterCellFont(int ARow) const
{
    return StyledFont(m_gutterFont, getGutterCellFontBold(ARow), getGutterCellFontItalic(ARow),
                      getGutterCellFontStrikeOut(ARow), getGutterCellFontUnderline(ARow));
}

QFont TklGrid::HeaderCellFont(int ACol) const
{
    return StyledFont(m_headerFont, getHeaderCellFontBold(ACol), getHeaderCellFontItalic(ACol),
                      getHeaderCellFontStrikeOut(ACol), getHeaderCellFontUnderline(ACol));
}

// Makes new metrics on each call, unlike the cell path through CellMetrics; the gutter, header and
// home texts are measured this way.
int TklGrid::MeasureWidth(const QFont& F, const QString& Text, bool WordWrap) const
{
    return WidthIn(QFontMetrics(F), Text, WordWrap);
}

int TklGrid::MeasureHeight(const QFont& F, const QString& Text, bool WordWrap) const
{
    return HeightIn(QFontMetrics(F), Text, WordWrap);
}

// The widths by style (the four font flags and the word wrap) and text.
struct TklGrid::TWidthMemo {
    // Indexed by the key that CellTextWidth builds: 16 font styles, each with and without wrap.
    // The base font isn't part of the key, so the widths hold only while m_cellFont stays the
    // same.
    QHash<QString, int> Widths[32];
};

// Keeps a memo of widths for the grid while it lives.
class TklGrid::TWidthMemoScope {
public:
    // Scopes may nest: an inner one finds the outer memo, leaves it in place and never uses its
    // own, so the widths gathered so far stay in use.
    explicit TWidthMemoScope(const TklGrid& Grid) : m_grid(Grid), m_outer(Grid.m_widthMemo)
    {
        if (!m_outer)
            m_grid.m_widthMemo = &m_memo;
    }
    // Runs before m_memo is destroyed, so the grid never points at a dead memo. The outermost
    // scope puts back null, an inner one the pointer that is already there.
    ~TWidthMemoScope() { m_grid.m_widthMemo = m_outer; }
    TWidthMemoScope(const TWidthMemoScope&) = delete;
    TWidthMemoScope& operator=(const TWidthMemoScope&) = delete;

private:
    const TklGrid& m_grid;
    TWidthMemo* m_outer;
    TWidthMemo m_memo;
};

// May only be called while a TWidthMemoScope lives, since m_widthMemo is used without a null
// check.
void TklGrid::ClearWidthMemo() const
{
    for (auto& widths : m_widthMemo->Widths)
        widths.clear();
}

// A data cell is measured with its own style flags; the getters show their
// index error boxes for the gutter column and the header row, which are then
// measured without style.
int TklGrid::CellTextWidth(const QString& Text, int ACol, int ARow) const
{
    const bool wrap = Cell(ACol, ARow) && Cell(ACol, ARow)->WordWrap;
    const bool bold = getCellFontBold(ACol, ARow), italic = getCellFontItalic(ACol, ARow);
    const bool strikeOut = getCellFontStrikeOut(ACol, ARow), underline = getCellFontUnderline(ACol, ARow);
    // A text that no other cell shares is measured straight away: a grid of
    // tasks holds each of its repeated texts once, shared by its cells, and
    // noting every one of its own texts would cost more than it saves.
    if (!m_widthMemo || Text.isDetached())
        return WidthIn(CellMetrics(bold, italic, strikeOut, underline), Text, wrap);
    // The lower four bits are laid out as in CellMetrics, and wrap adds 16: italic with wrap is 2
    // + 16 = 18. Wrap belongs in the key because a text with breaks has a different width when it
    // is split.
    const int key = (bold ? 1 : 0) | (italic ? 2 : 0) | (strikeOut ? 4 : 0) | (underline ? 8 : 0) | (wrap ? 16 : 0);
    QHash<QString, int>& widths = m_widthMemo->Widths[key];
    const auto known = widths.constFind(Text);
    if (known != widths.cend())
        return *known;
    const int w = WidthIn(CellMetrics(bold, italic, strikeOut, underline), Text, wrap);
    widths.insert(Text, w);
    return w;
}

// No memo here: the height needs only the line count and the font's line height, and without wrap
// the text isn't even read.
int TklGrid::CellTextHeight(const QString& Text, int ACol, int ARow) const
{
    const bool wrap = Cell(ACol, ARow) && Cell(ACol, ARow)->WordWrap;
    const QFontMetrics& m = CellMetrics(getCellFontBold(ACol, ARow), getCellFontItalic(ACol, ARow),
                                        getCellFontStrikeOut(ACol, ARow), getCellFontUnderline(ACol, ARow));
    return HeightIn(m, Text, wrap);
}

int TklGrid::GutterTextWidth(const QString& Text, int ARow) const
{
    // Where RowInfo gives null, the text counts as unwrapped.
    const bool wrap = RowInfo(ARow) && RowInfo(ARow)->GutterWordWrap;
    return MeasureWidth(GutterCellFont(ARow), Text, wrap);
}

int TklGrid::GutterTextHeight(const QString& Text, int ARow) const
{
    const bool wrap = RowInfo(ARow) && RowInfo(ARow)->GutterWordWrap;
    return MeasureHeight(GutterCellFont(ARow), Text, wrap);
}

int TklGrid::HeaderTextWidth(const QString& Text, int ACol) const
{
    const bool wrap = Column(ACol) && Column(ACol)->HeaderWordWrap;
    return MeasureWidth(HeaderCellFont(ACol), Text, wrap);
}

int TklGrid::HeaderTextHeight(const QString& Text, int ACol) const
{
    const bool wrap = Column(ACol) && Column(ACol)->HeaderWordWrap;
    return MeasureHeight(HeaderCellFont(ACol), Text, wrap);
}

int TklGrid::HomeTextWidth(const QString& Text) const { return MeasureWidth(m_homeFont, Text, m_homeWordWrap); }
int TklGrid::HomeTextHeight(const QString& Text) const { return MeasureHeight(m_homeFont, Text, m_homeWordWrap); }

// The button and combo box classes each editor kind works with.
static QPushButton* PushButtonOf(const TklGridCell& C)
{
    // Null when the cell has another editor kind, no control yet, or a control of another class;
    // callers then go on as if there were no button.
    return (C.Editor == ceBtn || C.Editor == ceBBtn) ? qobject_cast<QPushButton*>(C.EditorControl.data()) : nullptr;
}

static QComboBox* ComboOf(const TklGridCell& C)
{
    return (C.Editor == ceDD || C.Editor == ceDDL) ? qobject_cast<QComboBox*>(C.EditorControl.data()) : nullptr;
}

static QToolButton* SpeedButtonOf(const TklGridCell& C)
{
    return C.Editor == ceSBtn ? qobject_cast<QToolButton*>(C.EditorControl.data()) : nullptr;
}

int TklGrid::ButtonCaptionHeight(const QString& Text, int ACol, int ARow) const
{
    const TklGridCell* cell = Cell(ACol, ARow);
    // The cell font without style flags stands in when the cell has no button; otherwise the
    // button's own font decides.
    QFont f = m_cellFont;
    if (cell) {
        if (QWidget* button = PushButtonOf(*cell))
            f = button->font();
        else if (QWidget* speed = SpeedButtonOf(*cell))
            f = speed->font();
    }
    // One line: the height does not depend on the caption.
    (void)Text;
    return QFontMetrics(f).height();
}

// Asked of the style each time, so the measures follow a change of style.
int TklGrid::ScrollBarWidth() const { return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this); }

// ---------------------------------------------------------------------------
// Minimum sizes
// ---------------------------------------------------------------------------
int TklGrid::CalcCellMinWidths(int ACol, int ARow, bool IncludeMerged) const
{
    // This value also comes back for a bad index, as CheckGridIndex returns true when the index is
    // out of range.
    int result = m_gridColMinWidth;
    if (CheckGridIndex(ACol, 0, m_colCount, QStringLiteral("TklGrid.CalcCellMinWidths"))
        || CheckGridIndex(ARow, 0, m_rowCount, QStringLiteral("TklGrid.CalcCellMinWidths")))
        return result;
    const TklGridCell& cell = At(ACol, ARow);
    // The text of a merged block belongs to all its columns, so without IncludeMerged it mustn't
    // widen the first one alone. AutoSizeColsMerged relies on this and shares the need out itself.
    if (!IncludeMerged && cell.Merged == cmsTopLeft)
        return result;
    // Keep this a reference: a copy would share the string's data, and CellTextWidth would then
    // take every text for a shared one and note it.
    const QString& t = cell.Text;
    const int w = CellTextWidth(t, ACol, ARow);
    const bool empty = t.isEmpty();
    // A normal cell may come out below m_gridColMinWidth: a text of 10 gives 18. The callers that
    // size columns take the maximum themselves. An editor cell whose control isn't found keeps the
    // grid minimum.
    result = cell.Editor == ceNormal ? w + 8 : m_gridColMinWidth;
    if (QPushButton* button = PushButtonOf(cell)) {
        // Text and button stand side by side: a text of 40 and a button of 20 need 40 + 8 + 20 =
        // 68, an empty text only 21.
        result = empty ? button->width() + 1 : w + 8 + button->width();
    } else if (ComboOf(cell)) {
        const int d = CalcDDLMinWidth(ACol, ARow);
        // For ceDDL the list entries alone decide. For ceDD the cell's own text counts too, as it
        // may be wider than any entry: with d = 90, a text of 100 and a scroll bar of 17 the
        // result is 129.
        if (cell.Editor == ceDDL)
            result = d + 5;
        else
            result = empty ? d + 5 : std::max(d, w + 12 + ScrollBarWidth());
    } else if (QToolButton* speed = SpeedButtonOf(cell)) {
        result = empty ? speed->width() + 6 : w + 12 + speed->width();
    }
    return result;
}

int TklGrid::CalcCellMinHeights(int ACol, int ARow, bool IncludeMerged) const
{
    int result = m_gridRowMinHeight;
    if (CheckGridIndex(ACol, 0, m_colCount, QStringLiteral("TklGrid.CalcCellMinHeights"))
        || CheckGridIndex(ARow, 0, m_rowCount, QStringLiteral("TklGrid.CalcCellMinHeights")))
        return result;
    const TklGridCell& cell = At(ACol, ARow);
    // As in CalcCellMinWidths, the block's text is left out unless the caller asks for it.
    if (!IncludeMerged && cell.Merged == cmsTopLeft)
        return result;
    const int h = CellTextHeight(cell.Text, ACol, ARow) + 4;
    result = cell.Editor == ceNormal ? h : m_gridRowMinHeight;
    // Both button classes derive from QAbstractButton, so one branch below serves them.
    QAbstractButton* button = PushButtonOf(cell);
    if (!button)
        button = SpeedButtonOf(cell);
    // A button cell takes the taller of its text and its caption, while a combo box cell goes by
    // the present height of the control and ignores the text.
    if (button)
        result = std::max(h, ButtonCaptionHeight(button->text(), ACol, ARow) + 4);
    else if (QComboBox* combo = ComboOf(cell))
        result = combo->height() + 3;
    return result;
}

int TklGrid::CalcDDLMinWidth(int ACol, int ARow) const
{
    if (CheckGridIndex(ACol, 1, m_colCount, QStringLiteral("TklGrid.CalcDDLMinWidth"))
        || CheckGridIndex(ARow, 1, m_rowCount, QStringLiteral("TklGrid.CalcDDLMinWidth")))
        return m_gridColMinWidth;
    QComboBox* combo = ComboOf(At(ACol, ARow));
    // Without a combo box there are no entries to measure, and the column's current width is
    // returned instead.
    if (!combo)
        return m_cols[size_t(ACol)].Width;
    int result = m_gridColMinWidth;
    // Entries are measured in the cell's font and style. Entries of 60 and 80 with a scroll bar of
    // 17 give 17 + 80 + 8 = 105; an empty list gives the grid minimum.
    for (int i = 0; i < combo->count(); ++i)
        result = std::max(result, ScrollBarWidth() + CellTextWidth(combo->itemText(i), ACol, ARow) + 8);
    return result;
}

int TklGrid::CalcColMinWidths(int ACol, bool IncludeHeader, bool IncludeMerged) const
{
    int result = m_gridColMinWidth;
    if (CheckGridIndex(ACol, 0, m_colCount, QStringLiteral("TklGrid.CalcColMinWidths")))
        return result;
    if (IncludeHeader)
        result = std::max(result, HeaderTextWidth(m_cols[size_t(ACol)].HeaderText, ACol) + 8);
    // Starts at row 1, as the header has been dealt with above through HeaderText and its own
    // font.
    for (int r = 1; r <= m_rowCount; ++r)
        result = std::max(result, CalcCellMinWidths(ACol, r, IncludeMerged));
    return result;
}

int TklGrid::CalcRowMinHeights(int ARow, bool IncludeGutter, bool IncludeMerged) const
{
    int result = m_gridRowMinHeight;
    if (CheckGridIndex(ARow, 0, m_rowCount, QStringLiteral("TklGrid.CalcRowMinHeights")))
        return result;
    if (IncludeGutter) {
        const TklGridRow& row = m_rows[size_t(ARow)];
        // Stays 0 for the gutter kinds not listed, which then add nothing to the row.
        int need = 0;
        switch (m_gutterKind) {
        case gkPointer: need = 12; break;
        case gkNumber: need = GutterTextHeight(QString::number(ARow), ARow) + 4; break;
        case gkString: need = GutterTextHeight(row.GutterText, ARow) + 4; break;
        default: break;
        }
        // Pictures count only beside numbers or strings. The taller of text and picture wins: a
        // text need of 20 and a picture of 32 give 36.
        if ((m_gutterKind == gkNumber || m_gutterKind == gkString) && !row.GutterPicture.isNull())
            need = std::max(need, row.GutterPicture.height() + 4);
        result = std::max(result, need);
    }
    for (int c = 1; c <= m_colCount; ++c)
        result = std::max(result, CalcCellMinHeights(c, ARow, IncludeMerged));
    return result;
}

// ---------------------------------------------------------------------------
// Automatic sizing
// ---------------------------------------------------------------------------
void TklGrid::AutoSizeCols(bool IncludeHeader)
{
    // With goAutoSizeLastCol the last column is left as it is: of five columns, 1 to 4 are sized,
    // and a single column means there is nothing to do.
    const int last = m_options.contains(goAutoSizeLastCol) ? m_colCount - 1 : m_colCount;
    if (last < 1)
        return;
    const TWidthMemoScope memo(*this);
    for (int c = 1; c <= last; ++c) {
        auto& col = m_cols[size_t(c)];
        if (col.Hidden)
            continue;
        // Merged texts count in full here, so a long text over several columns widens the first of
        // them; AutoSizeColsMerged spreads it instead.
        const int w = std::max({CalcColMinWidths(c, IncludeHeader, true), m_gridColMinWidth, col.MinWidth});
        // When all the minimums are 0 the old width stays.
        if (w > 0)
            col.Width = w;
    }
    GeometryChanged();
    RelayoutSequence();
}

// Works in three passes: measure each column without its merged blocks, widen the columns under
// each block, then store the widths. The columns aren't touched before the last pass. Poll runs in
// the middle of the first, so it must not change the number of columns or rows: the width list is
// sized once, up front.
void TklGrid::AutoSizeColsMerged(bool IncludeHeader, const std::function<void()>& Poll)
{
    const TWidthMemoScope memo(*this);
    constexpr int PollEvery = 4096;
    int measured = 0;
    // As CalcColMinWidths measures them, polling on the way.
    std::vector<int> width(size_t(m_colCount + 1), 0);
    for (int c = 1; c <= m_colCount; ++c) {
        int w = m_gridColMinWidth;
        if (IncludeHeader)
            w = std::max(w, HeaderTextWidth(m_cols[size_t(c)].HeaderText, c) + 8);
        for (int r = 1; r <= m_rowCount; ++r) {
            w = std::max(w, CalcCellMinWidths(c, r, false));
            // The count runs on across columns: 10 columns of 1000 rows poll at cells 4096 and
            // 8192. An empty Poll is allowed.
            if (++measured % PollEvery == 0 && Poll)
                Poll();
        }
        width[size_t(c)] = w;
    }
    // Each block that spans columns shares its need out over them, one pixel
    // at a time to the narrowest (leftmost among equals).
    for (int c = m_colCount; c >= 1; --c)
        for (int r = m_rowCount; r >= 1; --r) {
            // Blocks are taken from the right and the bottom, and each one starts from the widths
            // that the blocks before it have already raised.
            const TklGridCell& cell = At(c, r);
            if (cell.Merged != cmsTopLeft || cell.MergeCols < 1)
                continue;
            const TGridRect block = UpdateMergedCellColsRows(c, r);
            // Now with the merged text included, since this is the need of the whole block.
            const int need = CalcCellMinWidths(block.Left, block.Top, true);
            int sum = 0;
            for (int k = block.Left; k <= block.Right; ++k)
                sum += width[size_t(k)];
            // Widths of 30, 50 and 40 with a need of 150: the first column grows to 40, then the
            // first and third take turns until all are 50. A block that already fits changes
            // nothing.
            while (sum < need) {
                int narrowest = block.Left;
                for (int k = block.Left + 1; k <= block.Right; ++k)
                    if (width[size_t(k)] < width[size_t(narrowest)])
                        narrowest = k;
                ++width[size_t(narrowest)];
                ++sum;
            }
        }
    for (int c = 1; c <= m_colCount; ++c) {
        auto& col = m_cols[size_t(c)];
        if (col.Hidden)
            continue;
        // The column's own minimum comes in only now, after the sharing, so a block may end up
        // wider than it needs.
        const int w = std::max({width[size_t(c)], m_gridColMinWidth, col.MinWidth});
        if (w > 0)
            col.Width = w;
    }
    GeometryChanged();
    RelayoutSequence();
}

void TklGrid::AutoSizeGutter(bool IncludeHomeText)
{
    int w = IncludeHomeText ? HomeTextWidth(m_homeText) + 8 : 0;
    switch (m_gutterKind) {
    case gkNone:
        // No gutter means no width, whatever the home text asks for.
        m_gutterWidth = 0;
        RelayoutSequence();
        return;
    case gkBlank: w = std::max(w, 8); break;
    case gkPointer: w = std::max(w, 16); break;
    case gkNumber:
    case gkString:
        for (int r = 1; r <= m_rowCount; ++r) {
            const TklGridRow& row = m_rows[size_t(r)];
            const QString text = m_gutterKind == gkNumber ? QString::number(r) : row.GutterText;
            const int t = GutterTextWidth(text, r);
            int need = t + 8;
            if (!row.GutterPicture.isNull()) {
                // The width of the image control takes precedence over that of the picture where
                // the row has such a control.
                const int pictureWidth = row.GutterImage ? row.GutterImage->width() : row.GutterPicture.width();
                // With centred pictures the row asks for no width. Otherwise text and picture
                // stand side by side: 20 + 16 + 12 = 48.
                need = m_gutterImageHorAlign == haCenter ? 0 : t + pictureWidth + 12;
            }
            w = std::max(w, need);
        }
        break;
    }
    // Without rows and without home text w can be 0, and the gutter keeps its width.
    if (w > 0) {
        m_gutterWidth = w;
        RelayoutSequence();
    }
}

void TklGrid::AutoSizeHeader(bool IncludeHomeText)
{
    int h = IncludeHomeText ? HomeTextHeight(m_homeText) + 4 : 0;
    for (int c = 1; c <= m_colCount; ++c)
        h = std::max(h, HeaderTextHeight(m_cols[size_t(c)].HeaderText, c) + 4);
    if (h <= 0)
        return;
    m_headerHeight = h;
    Relayout();
    RepaintAll();
    // Done after the layout, so that the editor of the current cell is shown anew with the new
    // header height in force.
    HideCellEditors(false);
    ShowCellEditor(m_col, m_row);
}

void TklGrid::AdjustRowHeight(int ARow, bool IncludeGutter)
{
    // Row 0 is refused here; the header's height is set by AutoSizeHeader.
    if (CheckGridIndex(ARow, 1, m_rowCount, QStringLiteral("TklGrid.AdjustRowHeight")))
        return;
    auto& row = m_rows[size_t(ARow)];
    // Merged cells count in full, so a block's text raises the row of its top left cell.
    const int h = std::max({CalcRowMinHeights(ARow, IncludeGutter, true), m_gridRowMinHeight, row.MinHeight});
    if (h > 0)
        row.Height = h;
    GeometryChanged();
    RelayoutSequence();
}

int TklGrid::RowTop(int ARow) const
{
    if (CheckGridIndex(ARow, 0, m_rowCount, QStringLiteral("TklGrid.RowTop")))
        return std::max(0, m_defaultRowHeight * (m_rowCount - 1));
    // Turns the place among the rows into one in the view: a top of 100 with the data starting at
    // 25 and scrolled by 60 gives 65. Scrolled far enough, the result is negative.
    return CalcRowTop(ARow) + m_dataTop - m_vertPos;
}
