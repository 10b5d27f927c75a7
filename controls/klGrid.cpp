// TklGrid: construction, the cell store with its column and row defaults,
// resizing, the grid-wide properties and the geometry helpers.
#include "controls/klGrid.h"

#include <QEvent>
#include <QLabel>
#include <QScrollBar>
#include <algorithm>

// The order of the steps matters: m_def and the fonts are set first because NewColumn and NewRow
// copy them, the store is filled from those, and only then are the editing parts made and the
// layout worked out.
TklGrid::TklGrid(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    resize(300, 200);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // With these attributes Qt does not clear the viewport before a paint event, which avoids
    // flicker but obliges the painting code to cover every pixel it is asked for.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // QScrollBar emits actionTriggered for steps, pages and slider moves, not for a plain
    // setValue, so a position set from code does not come back through BarAction.
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int Action) { BarAction(Qt::Horizontal, Action); });
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int Action) { BarAction(Qt::Vertical, Action); });

    // Color and the four line colours are held twice, in their own members and in m_def; setColor
    // and setGridLineColor keep the pairs equal in the same way.
    m_def.Color = m_color;
    m_def.LineLeft = m_def.LineTop = m_def.LineRight = m_def.LineBottom = m_gridLineColor;
    m_cellFont = m_gutterFont = m_headerFont = m_homeFont = font();

    // The store of a 2 x 2 grid, every entry from the grid-wide defaults.
    for (int c = 0; c <= m_colCount; ++c)
        m_cols.push_back(NewColumn());
    for (int r = 0; r <= m_rowCount; ++r)
        m_rows.push_back(NewRow());
    // The outer vector runs over columns and the inner over rows. Both have one entry more than
    // the count, so that data cells are numbered from 1 and index 0 stays a valid entry.
    m_cells.assign(size_t(m_colCount + 1), std::vector<TklGridCell>(size_t(m_rowCount + 1)));
    // The cast assigns only the TklCellAttrs part; whatever TklGridCell adds to it keeps its
    // default value.
    for (auto& column : m_cells)
        for (auto& cell : column)
            static_cast<TklCellAttrs&>(cell) = m_def;
    CreateEditingParts();
    Relayout();
}

TklGrid::~TklGrid() = default;

// Builds a column entry from the grid-wide settings as they stand now, so a later change of a
// setting must be written into the existing entries as well, as the setters below do. The editor
// is reset after the copy of m_def, so a new column starts with ceNormal and no control.
TklGridCol TklGrid::NewColumn() const
{
    TklGridCol c;
    c.Def = m_def;
    c.Def.Editor = ceNormal;
    c.Def.EditorControl = nullptr;
    c.Width = m_defaultColWidth;
    c.MinWidth = m_gridColMinWidth;
    // The values are taken by position: colour, bold, italic, strike-out, underline.
    // HeaderFontChanged fills the same fields in the same order, so a change of one needs the
    // other.
    c.HeaderFont = {m_headerFontColor, m_headerFont.bold(), m_headerFont.italic(), m_headerFont.strikeOut(),
                    m_headerFont.underline()};
    c.HeaderHorAlign = m_headerHorAlign;
    c.HeaderVerAlign = m_headerVerAlign;
    c.HeaderWordWrap = m_headerWordWrap;
    return c;
}

// The counterpart of NewColumn for rows. The gutter picture is not set here; SetRowCount hands it
// to the rows after it has made them.
TklGridRow TklGrid::NewRow() const
{
    TklGridRow r;
    r.Def = m_def;
    r.Def.Editor = ceNormal;
    r.Def.EditorControl = nullptr;
    r.Height = m_defaultRowHeight;
    r.MinHeight = m_gridRowMinHeight;
    r.GutterFont = {m_gutterFontColor, m_gutterFont.bold(), m_gutterFont.italic(), m_gutterFont.strikeOut(),
                    m_gutterFont.underline()};
    r.GutterHorAlign = m_gutterHorAlign;
    r.GutterVerAlign = m_gutterVerAlign;
    r.GutterWordWrap = m_gutterWordWrap;
    return r;
}

// ---------------------------------------------------------------------------
// Resizing the store
// ---------------------------------------------------------------------------
void TklGrid::SetColCount(int Value)
{
    // A negative count is taken as 0, which leaves just the entry at index 0.
    const int n = std::max(0, Value);
    const int oldCol = m_col, oldRow = m_row;
    // m_colCount holds the old count until the end, so the loops from m_colCount + 1 to n visit
    // the new columns only: from 2 to 4 columns they visit 3 and 4, from 4 to 2 none.
    m_cols.resize(size_t(n + 1));
    for (int c = m_colCount + 1; c <= n; ++c)
        m_cols[size_t(c)] = NewColumn();
    m_cells.resize(size_t(n + 1));
    for (int c = m_colCount + 1; c <= n; ++c) {
        auto& column = m_cells[size_t(c)];
        // Cells of a new column take the defaults of their rows, whereas SetRowCount gives cells
        // of a new row the defaults of their columns.
        column.assign(size_t(m_rowCount + 1), TklGridCell());
        for (int r = 0; r <= m_rowCount; ++r) {
            static_cast<TklCellAttrs&>(column[size_t(r)]) = m_rows[size_t(r)].Def;
            // Comes after the attributes are assigned, since NoteEditor reads the cell's Editor to
            // decide whether the cell belongs in m_editorCells.
            NoteEditor(c, r);
        }
    }
    if (n < m_colCount) {
        m_trimPending = true;
        // The pairs are ordered by column first, so the cells of all removed columns form the tail
        // of the set, starting at {n + 1, 0}.
        m_editorCells.erase(m_editorCells.lower_bound({n + 1, 0}), m_editorCells.end());
    }
    m_colCount = n;
    AfterCountChange(oldCol, oldRow);
}

void TklGrid::SetRowCount(int Value)
{
    const int n = std::max(0, Value);
    const int oldCol = m_col, oldRow = m_row;
    // The labels of the removed rows have to be dealt with before the resize drops the pointers to
    // them. hide takes a label off the screen at once, while deleteLater leaves its destruction to
    // the event loop.
    for (int r = n + 1; r <= m_rowCount; ++r)
        if (QLabel* image = m_rows[size_t(r)].GutterImage) {
            image->hide();
            image->deleteLater();
        }
    m_rows.resize(size_t(n + 1));
    for (int r = m_rowCount + 1; r <= n; ++r)
        m_rows[size_t(r)] = NewRow();
    // Column 0 is included, so that every column vector keeps the same length of n + 1.
    for (int c = 0; c <= m_colCount; ++c) {
        // New cells are made as copies of one that holds the column's defaults.
        TklGridCell made;
        static_cast<TklCellAttrs&>(made) = m_cols[size_t(c)].Def;
        // The copy of made is used only for cells added at the end; existing cells keep their
        // contents, and a smaller size just drops the tail.
        m_cells[size_t(c)].resize(size_t(n + 1), made);
        // All new cells of a column share one Editor value, so it is tested once for the column
        // instead of calling NoteEditor for each cell. When the count shrinks the inner loop has
        // nothing to visit.
        if (made.Editor != ceNormal)
            for (int r = m_rowCount + 1; r <= n; ++r)
                m_editorCells.insert({c, r});
    }
    if (n < m_rowCount)
        std::erase_if(m_editorCells, [n](const std::pair<int, int>& Cell) { return Cell.second > n; });
    // This pass covers old rows as well as new ones and runs even if the count is unchanged; it is
    // how a picture set with setGutterImagePicture reaches the rows and their labels.
    for (int r = 1; r <= n; ++r) {
        m_rows[size_t(r)].GutterPicture = m_gutterImagePicture;
        if (QLabel* image = m_rows[size_t(r)].GutterImage) {
            image->setPixmap(m_gutterImagePicture);
            image->adjustSize();
        }
    }
    if (n < m_rowCount)
        m_trimPending = true;
    // Set only now, because the loops above need the old count; AfterCountChange already works
    // with the new one.
    m_rowCount = n;
    AfterCountChange(oldCol, oldRow);
}

// Common end of SetColCount and SetRowCount, called once the store and the counts agree. It
// scrolls back to the origin and moves the current cell to the nearest one that still exists.
void TklGrid::AfterCountChange(int OldCol, int OldRow)
{
    GeometryChanged();
    m_horzPos = 0;
    m_vertPos = 0;
    if (m_colCount > 0 && m_rowCount > 0) {
        // With 3 columns left, an old column 5 becomes 3. A grid that was empty had -1, which
        // becomes 1, so the first cell is current as soon as there is one.
        m_col = std::clamp(OldCol, 1, m_colCount);
        m_row = std::clamp(OldRow, 1, m_rowCount);
        // The selection is the whole block of the current cell, so a merged cell is selected with
        // all the cells it spans.
        SetSelection(BlockOf(m_col, m_row));
        RelayoutSequence();
    } else {
        // -1 stands for no current cell, in the selection too; CalcCellRect answers an empty
        // rectangle for it.
        m_col = -1;
        m_row = -1;
        SetSelection({-1, -1, -1, -1});
        Relayout();
        RepaintAll();
    }
    // Called last, when store, selection and layout are settled, because a handler may use the
    // grid. It is left out when the current cell kept its place, even though the count changed.
    if ((m_col != OldCol || m_row != OldRow) && OnColRowChanged)
        OnColRowChanged(this, m_col, m_row);
}

// Keeps m_editorCells equal to the set of cells whose Editor is not ceNormal. It has to be called
// after a cell's Editor changes; calling it again without a change does no harm.
void TklGrid::NoteEditor(int ACol, int ARow)
{
    if (At(ACol, ARow).Editor != ceNormal)
        m_editorCells.insert({ACol, ARow});
    else
        m_editorCells.erase({ACol, ARow});
}

// Answers the cells that belong together with the given one, as left, top, right, bottom. A plain
// cell is its own block.
TGridRect TklGrid::BlockOf(int ACol, int ARow) const
{
    const TklGridCell* cell = &At(ACol, ARow);
    // A covered cell holds in MergeCols and MergeRows the way to the top left cell, which in turn
    // holds how far the block reaches beyond itself. For a block of 2 x 2 at (2, 3), cell (3, 4)
    // holds -1 and -1, the top left holds 1 and 1, and the answer is 2, 3, 3, 4.
    if (cell->Merged == cmsMerged) {
        ACol += cell->MergeCols;
        ARow += cell->MergeRows;
        cell = &At(ACol, ARow);
    }
    // The stored extent can reach past the grid after the counts shrink, so it is cut here: a
    // block from column 2 with MergeCols 1 ends at column 2 when only 2 columns are left.
    if (cell->Merged == cmsTopLeft)
        return {ACol, ARow, std::min(ACol + cell->MergeCols, m_colCount), std::min(ARow + cell->MergeRows, m_rowCount)};
    return {ACol, ARow, ACol, ARow};
}

// To be used after a change that can move cells: the editor is hidden before the layout changes
// and shown again at the current cell afterwards, so that it does not stay at the old place.
void TklGrid::RelayoutSequence()
{
    HideCellEditors(false);
    Relayout();
    RepaintAll();
    ShowCellEditor(m_col, m_row);
}

// update only schedules a paint event, and Qt joins pending requests, so setters may call this
// repeatedly without painting each time.
void TklGrid::RepaintAll() { viewport()->update(); }

int TklGrid::ClientWidth() const { return viewport()->width(); }
int TklGrid::ClientHeight() const { return viewport()->height(); }

// ---------------------------------------------------------------------------
// Grid-wide cell defaults: each is pushed into every column default, every
// row default and every data cell (the entries at index 0 keep theirs).
// ---------------------------------------------------------------------------
template <typename F>
void TklGrid::PushDefault(F&& Assign)
{
    // m_def takes the value too, so that columns and rows made later start with it. Settings made
    // on single cells, rows or columns are overwritten by the loops below.
    Assign(m_def);
    for (int c = 1; c <= m_colCount; ++c)
        Assign(m_cols[size_t(c)].Def);
    for (int r = 1; r <= m_rowCount; ++r)
        Assign(m_rows[size_t(r)].Def);
    for (int c = 1; c <= m_colCount; ++c)
        for (int r = 1; r <= m_rowCount; ++r)
            Assign(static_cast<TklCellAttrs&>(At(c, r)));
}

void TklGrid::setColor(TColor Value)
{
    m_color = Value;
    PushDefault([Value](TklCellAttrs& a) { a.Color = Value; });
    InvalidateCells();
}

void TklGrid::setGridCanSelect(bool Value)
{
    PushDefault([Value](TklCellAttrs& a) { a.CanSelect = Value; });
    RepaintAll();
}

void TklGrid::setGridEllipsifyText(bool Value)
{
    PushDefault([Value](TklCellAttrs& a) { a.EllipsifyText = Value; });
    // The other flag goes off everywhere; the grid-wide one keeps its value.
    const bool path = m_def.EllipsifyPath;
    PushDefault([](TklCellAttrs& a) { a.EllipsifyPath = false; });
    // PushDefault writes m_def as well as the entries, so the grid-wide flag has to be saved
    // before the second pass and put back after it.
    m_def.EllipsifyPath = path;
    RepaintAll();
}

void TklGrid::setGridEllipsifyPath(bool Value)
{
    PushDefault([Value](TklCellAttrs& a) { a.EllipsifyPath = Value; });
    const bool text = m_def.EllipsifyText;
    PushDefault([](TklCellAttrs& a) { a.EllipsifyText = false; });
    m_def.EllipsifyText = text;
    RepaintAll();
}

void TklGrid::setGridFontBold(bool Value)
{
    PushDefault([Value](TklCellAttrs& a) { a.FontBold = Value; });
    RepaintAll();
}

void TklGrid::setGridFontItalic(bool Value)
{
    PushDefault([Value](TklCellAttrs& a) { a.FontItalic = Value; });
    RepaintAll();
}

void TklGrid::setGridFontStrikeOut(bool Value)
{
    PushDefault([Value](TklCellAttrs& a) { a.FontStrikeOut = Value; });
    RepaintAll();
}

void TklGrid::setGridFontUnderline(bool Value)
{
    PushDefault([Value](TklCellAttrs& a) { a.FontUnderline = Value; });
    RepaintAll();
}

void TklGrid::setGridFontColor(TColor Value)
{
    PushDefault([Value](TklCellAttrs& a) { a.FontColor = Value; });
    RepaintAll();
}

void TklGrid::setGridHorAlign(THorAlign Value)
{
    // Alignment moves no edge, so this follows the steps of RelayoutSequence but without the
    // layout: hide the editor, change the cells, repaint them, show the editor again.
    HideCellEditors(false);
    PushDefault([Value](TklCellAttrs& a) { a.HorAlign = Value; });
    InvalidateCells();
    ShowCellEditor(m_col, m_row);
}

void TklGrid::setGridVerAlign(TVerAlign Value)
{
    HideCellEditors(false);
    PushDefault([Value](TklCellAttrs& a) { a.VerAlign = Value; });
    InvalidateCells();
    ShowCellEditor(m_col, m_row);
}

void TklGrid::setGridLineColor(TColor Value)
{
    m_gridLineColor = Value;
    PushDefault([Value](TklCellAttrs& a) { a.LineLeft = a.LineTop = a.LineRight = a.LineBottom = Value; });
    InvalidateCells();
}

// A MaxLen of 0 means no limit. With MaxLen 5 the text "Schedule" becomes "Sched"; a shorter text
// is left as it is.
void TklGrid::CutText(QString& Text, int MaxLen)
{
    if (MaxLen > 0 && Text.size() > MaxLen)
        Text.truncate(MaxLen);
}

void TklGrid::setGridMaxLen(int Value)
{
    // A negative value counts as 0 and so lifts the limit.
    const int v = std::max(0, Value);
    PushDefault([v](TklCellAttrs& a) { a.MaxLen = v; });
    // Texts already in the data cells are cut at once, and the part cut off is gone: raising the
    // limit later does not bring it back.
    for (int c = 1; c <= m_colCount; ++c)
        for (int r = 1; r <= m_rowCount; ++r)
            CutText(At(c, r).Text, v);
    InvalidateCells();
}

void TklGrid::setGridReadOnly(bool Value)
{
    PushDefault([Value](TklCellAttrs& a) { a.ReadOnly = Value; });
    InvalidateCells();
}

void TklGrid::setGridURL(bool Value)
{
    PushDefault([Value](TklCellAttrs& a) { a.URL = Value; });
    InvalidateCells();
}

void TklGrid::setGridWordWrap(bool Value)
{
    PushDefault([Value](TklCellAttrs& a) { a.WordWrap = Value; });
    InvalidateCells();
}

// ---------------------------------------------------------------------------
// Sizes
// ---------------------------------------------------------------------------
void TklGrid::setDefaultColWidth(int Value)
{
    // The grid-wide minimum wins over a smaller value: 5 with a minimum of 8 gives 8. The result
    // goes to every column, replacing widths set one by one.
    m_defaultColWidth = std::max(std::max(0, Value), m_gridColMinWidth);
    for (int c = 1; c <= m_colCount; ++c)
        m_cols[size_t(c)].Width = m_defaultColWidth;
    // Comes before the layout because the column edges are cached and were summed from the old
    // widths.
    GeometryChanged();
    RelayoutSequence();
}

void TklGrid::setDefaultRowHeight(int Value)
{
    m_defaultRowHeight = std::max(std::max(0, Value), m_gridRowMinHeight);
    for (int r = 1; r <= m_rowCount; ++r)
        m_rows[size_t(r)].Height = m_defaultRowHeight;
    GeometryChanged();
    RelayoutSequence();
}

// Raises every width (height) of entries 1..Count to Floor, every minimum to
// Floor, and every width (height) to its minimum; true when any grew.
template <typename Entry>
static bool RaiseToMinimum(std::vector<Entry>& Entries, int Count, int Entry::*Size, int Entry::*Min, int Floor)
{
    // The member pointers let one loop serve column widths and row heights alike. The minimums are
    // raised even where no size grows, so a false answer does not mean that nothing was written.
    bool grew = false;
    for (int k = 1; k <= Count; ++k) {
        Entry& e = Entries[size_t(k)];
        const int old = e.*Size;
        e.*Size = std::max(e.*Size, Floor);
        e.*Min = std::max(e.*Min, Floor);
        // Needed where an entry's own minimum is above Floor: size 20 with minimum 40 and Floor 8
        // ends at 40, which the first step alone would leave at 20.
        e.*Size = std::max(e.*Size, e.*Min);
        grew = grew || e.*Size != old;
    }
    return grew;
}

void TklGrid::setGridColMinWidth(int Value)
{
    // Entries are only ever raised here. After 30 and then 10, existing columns keep the minimum
    // of 30, and only columns made later get 10.
    m_gridColMinWidth = std::max(8, Value);
    // If no width grew, no edge has moved, and a repaint is enough without a new layout.
    if (RaiseToMinimum(m_cols, m_colCount, &TklGridCol::Width, &TklGridCol::MinWidth, m_gridColMinWidth)) {
        GeometryChanged();
        RelayoutSequence();
    } else {
        RepaintAll();
    }
}

void TklGrid::setGridRowMinHeight(int Value)
{
    // Works as setGridColMinWidth does, with 4 instead of 8 as the smallest minimum.
    m_gridRowMinHeight = std::max(4, Value);
    if (RaiseToMinimum(m_rows, m_rowCount, &TklGridRow::Height, &TklGridRow::MinHeight, m_gridRowMinHeight)) {
        GeometryChanged();
        RelayoutSequence();
    } else {
        RepaintAll();
    }
}

void TklGrid::setGutterWidth(int Value)
{
    // GeometryChanged is not needed for this or for the header height: the cached edges are
    // measured from the start of the data area, and only m_dataLeft and m_dataTop place that area
    // in the viewport.
    m_gutterWidth = Value;
    RelayoutSequence();
}

void TklGrid::setHeaderHeight(int Value)
{
    m_headerHeight = std::max(0, Value);
    RelayoutSequence();
}

// ---------------------------------------------------------------------------
// Layout and behaviour
// ---------------------------------------------------------------------------
void TklGrid::setGutterKind(TGutterKind Value)
{
    // True only when the gutter appears or disappears, so it must be worked out before
    // m_gutterKind is overwritten. Then the data area shifts and everything is repainted; between
    // two visible kinds the gutter alone is enough.
    const bool switched = (m_gutterKind == gkNone) != (Value == gkNone);
    m_gutterKind = Value;
    HideCellEditors(false);
    Relayout();
    if (switched)
        RepaintAll();
    else
        InvalidateGutter();
    ShowCellEditor(m_col, m_row);
}

void TklGrid::setShowHeader(bool Value)
{
    m_showHeader = Value;
    RelayoutSequence();
}

void TklGrid::setOptions(TGridOptions Value)
{
    m_options = Value;
    RelayoutSequence();
}

void TklGrid::setSmoothHorScroll(bool Value)
{
    m_smoothHorScroll = Value;
    RelayoutSequence();
}

void TklGrid::setSmoothVerScroll(bool Value)
{
    m_smoothVerScroll = Value;
    RelayoutSequence();
}

void TklGrid::setScrollBarKind(TScrollStyle Value)
{
    m_scrollBarKind = Value;
    HideCellEditors(false);
    Relayout();
    RepaintAll();
    ShowCellEditor(m_col, m_row);
}

void TklGrid::setProportionalThumb(bool Value)
{
    m_proportionalThumb = Value;
    HideCellEditors(false);
    Relayout();
    RepaintAll();
    ShowCellEditor(m_col, m_row);
}

void TklGrid::setBorderStyle(TBorderStyle Value)
{
    m_borderStyle = Value;
    // The frame takes its room from the viewport, so the layout has to be measured again
    // afterwards.
    setFrameStyle(Value == bsSingle ? (QFrame::StyledPanel | QFrame::Sunken) : QFrame::NoFrame);
    Relayout();
    RepaintAll();
}

// Hides QWidget::setEnabled, which is not virtual: a call through a QWidget pointer does not get
// here and leaves m_enabled alone. This method in turn sets only the grid's own flag, which
// CalcCellColor and the disabled colours go by.
void TklGrid::setEnabled(bool Value)
{
    m_enabled = Value;
    if (Value)
        ShowCellEditor(m_col, m_row);
    else
        HideCellEditors(true);
    RepaintAll();
}

void TklGrid::setAllowSelectHome(bool Value) { m_allowSelectHome = Value; RepaintAll(); }
void TklGrid::setAllowSelectCells(bool Value) { m_allowSelectCells = Value; RepaintAll(); }
void TklGrid::setAllowSelectCol(bool Value) { m_allowSelectCol = Value; RepaintAll(); }
void TklGrid::setAllowSelectCols(bool Value) { m_allowSelectCols = Value; RepaintAll(); }
void TklGrid::setAllowSelectRow(bool Value) { m_allowSelectRow = Value; RepaintAll(); }
void TklGrid::setAllowSelectRows(bool Value) { m_allowSelectRows = Value; RepaintAll(); }
void TklGrid::setFlat(bool Value) { m_flat = Value; RepaintAll(); }

// ---------------------------------------------------------------------------
// Colours and indicators
// ---------------------------------------------------------------------------
void TklGrid::setAlternateColColor(TColor Value) { m_alternateColColor = Value; InvalidateCells(); }
void TklGrid::setAlternateRowColor(TColor Value) { m_alternateRowColor = Value; InvalidateCells(); }
void TklGrid::setColorAlternateCol(bool Value) { m_colorAlternateCol = Value; InvalidateCells(); }
void TklGrid::setColorAlternateRow(bool Value) { m_colorAlternateRow = Value; InvalidateCells(); }
void TklGrid::setSelectionColor(TColor Value) { m_selectionColor = Value; InvalidateCells(); }
void TklGrid::setSelectionRectColor(TColor Value) { m_selectionRectColor = Value; InvalidateCells(); }
void TklGrid::setF2EditorColor(TColor Value) { m_f2EditorColor = Value; InvalidateCells(); }
void TklGrid::setF2EditorRectColor(TColor Value) { m_f2EditorRectColor = Value; InvalidateCells(); }
void TklGrid::setUseF2EditorColor(bool Value) { m_useF2EditorColor = Value; InvalidateCells(); }
void TklGrid::setShowGridLines(bool Value) { m_showGridLines = Value; InvalidateCells(); }
void TklGrid::setShowSelection(bool Value) { m_showSelection = Value; RepaintAll(); }
void TklGrid::setUnUsedColor(TColor Value) { m_unUsedColor = Value; RepaintAll(); }

void TklGrid::setDisabledColor(TColor Value)
{
    m_disabledColor = Value;
    // An enabled grid does not show this colour, so no repaint is needed; setEnabled repaints
    // everything when the state changes.
    if (!m_enabled)
        RepaintAll();
}

void TklGrid::setDisabledGridFontColor(TColor Value)
{
    m_disabledGridFontColor = Value;
    if (!m_enabled)
        RepaintAll();
}

void TklGrid::setDisabledGridLineColor(TColor Value)
{
    m_disabledGridLineColor = Value;
    if (!m_enabled)
        RepaintAll();
}

void TklGrid::setColIndicatorColor(TColor Value) { m_colIndicatorColor = Value; InvalidateHeader(); }
void TklGrid::setShowColIndicator(bool Value) { m_showColIndicator = Value; InvalidateHeader(); }
void TklGrid::setRowIndicatorColor(TColor Value) { m_rowIndicatorColor = Value; InvalidateGutter(); }
void TklGrid::setShowRowIndicator(bool Value) { m_showRowIndicator = Value; InvalidateGutter(); }
void TklGrid::setGutterColor(TColor Value) { m_gutterColor = Value; InvalidateGutter(); }
void TklGrid::setHeaderColor(TColor Value) { m_headerColor = Value; InvalidateHeader(); }
void TklGrid::setHomeColor(TColor Value) { m_homeColor = Value; InvalidateHeader(); }
void TklGrid::setGutterSelectedColor(TColor Value) { m_gutterSelectedColor = Value; InvalidateGutter(); }
void TklGrid::setHeaderSelectedColor(TColor Value) { m_headerSelectedColor = Value; InvalidateHeader(); }
void TklGrid::setHomeSelectedColor(TColor Value) { m_homeSelectedColor = Value; InvalidateHeader(); }

// ---------------------------------------------------------------------------
// Fonts of the gutter, the header and the home cell
// ---------------------------------------------------------------------------
void TklGrid::GutterFontChanged()
{
    // Each row has its own copy of the colour and the four style flags, which is refreshed here
    // and replaces a style given to a single row. Family and size are not in the copy; they stay
    // in m_gutterFont.
    for (int r = 1; r <= m_rowCount; ++r)
        m_rows[size_t(r)].GutterFont = {m_gutterFontColor, m_gutterFont.bold(), m_gutterFont.italic(),
                                        m_gutterFont.strikeOut(), m_gutterFont.underline()};
    InvalidateGutter();
}

void TklGrid::HeaderFontChanged()
{
    for (int c = 1; c <= m_colCount; ++c)
        m_cols[size_t(c)].HeaderFont = {m_headerFontColor, m_headerFont.bold(), m_headerFont.italic(),
                                        m_headerFont.strikeOut(), m_headerFont.underline()};
    InvalidateHeader();
}

void TklGrid::setGutterFont(const QFont& Value) { m_gutterFont = Value; GutterFontChanged(); }
void TklGrid::setHeaderFont(const QFont& Value) { m_headerFont = Value; HeaderFontChanged(); }
void TklGrid::setHomeFont(const QFont& Value) { m_homeFont = Value; InvalidateHeader(); }
void TklGrid::setGutterFontColor(TColor Value) { m_gutterFontColor = Value; GutterFontChanged(); }
void TklGrid::setHeaderFontColor(TColor Value) { m_headerFontColor = Value; HeaderFontChanged(); }
void TklGrid::setHomeFontColor(TColor Value) { m_homeFontColor = Value; InvalidateHeader(); }

// Linking takes over the grid's font at once, and FontChanged repeats that at every later change.
// Unlinking keeps the font as it is. setGutterFont does not end the link, so a font set that way
// lasts until the grid's font changes.
void TklGrid::setLinkGutterFont(bool Value)
{
    m_linkGutterFont = Value;
    if (Value)
        setGutterFont(font());
    else
        InvalidateGutter();
}

void TklGrid::setLinkHeaderFont(bool Value)
{
    m_linkHeaderFont = Value;
    if (Value)
        setHeaderFont(font());
    else
        InvalidateHeader();
}

void TklGrid::setLinkHomeFont(bool Value)
{
    m_linkHomeFont = Value;
    if (Value)
        m_homeFont = font();
    InvalidateHeader();
}

void TklGrid::FontChanged()
{
    m_cellFont = font();
    // Measurements made with the old font no longer hold, so they are dropped before anything is
    // drawn with the new one.
    m_cellMetrics.clear();
    if (m_widthMemo)
        ClearWidthMemo();
    if (m_linkGutterFont)
        setGutterFont(font());
    if (m_linkHeaderFont)
        setHeaderFont(font());
    if (m_linkHomeFont) {
        m_homeFont = font();
        InvalidateHeader();
    }
    EndTyping();
    m_caretShown = false;
    RepaintAll();
}

void TklGrid::changeEvent(QEvent* Event)
{
    // The base class goes first. By the time a FontChange arrives, font() already answers the new
    // font, whether it was set on the grid or inherited from a parent.
    QAbstractScrollArea::changeEvent(Event);
    if (Event->type() == QEvent::FontChange)
        FontChanged();
}

// T is deduced from both arguments, so Value must have exactly the type of the field. Row 0 is
// left out, as in the other setters; rows made later get the value from NewRow.
template <typename T>
void TklGrid::SetInAllRows(T TklGridRow::*Field, T Value)
{
    for (int r = 1; r <= m_rowCount; ++r)
        m_rows[size_t(r)].*Field = Value;
}

template <typename T>
void TklGrid::SetInAllCols(T TklGridCol::*Field, T Value)
{
    for (int c = 1; c <= m_colCount; ++c)
        m_cols[size_t(c)].*Field = Value;
}

void TklGrid::setGutterHorAlign(THorAlign Value)
{
    m_gutterHorAlign = Value;
    SetInAllRows(&TklGridRow::GutterHorAlign, Value);
    InvalidateGutter();
}

void TklGrid::setGutterVerAlign(TVerAlign Value)
{
    m_gutterVerAlign = Value;
    SetInAllRows(&TklGridRow::GutterVerAlign, Value);
    InvalidateGutter();
}

void TklGrid::setGutterWordWrap(bool Value)
{
    m_gutterWordWrap = Value;
    SetInAllRows(&TklGridRow::GutterWordWrap, Value);
    InvalidateGutter();
}

void TklGrid::setGutterImagePicture(const QPixmap& Value)
{
    // The rows take the new picture at the next assignment of RowCount.
    m_gutterImagePicture = Value;
    InvalidateGutter();
}

void TklGrid::setGutterImageCenter(bool Value)
{
    m_gutterImageCenter = Value;
    // Only rows that have a label are touched. In the alignment below, | binds tighter than ?:, so
    // the false case is left and top together.
    for (int r = 1; r <= m_rowCount; ++r)
        if (QLabel* image = m_rows[size_t(r)].GutterImage)
            image->setAlignment(Value ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
    InvalidateGutter();
}

void TklGrid::setGutterImageStretch(bool Value)
{
    m_gutterImageStretch = Value;
    for (int r = 1; r <= m_rowCount; ++r)
        if (QLabel* image = m_rows[size_t(r)].GutterImage)
            image->setScaledContents(Value);
    InvalidateGutter();
}

void TklGrid::setGutterImageTransparent(bool Value)
{
    m_gutterImageTransparent = Value;
    for (int r = 1; r <= m_rowCount; ++r)
        if (QLabel* image = m_rows[size_t(r)].GutterImage)
            image->setAutoFillBackground(!Value);
    InvalidateGutter();
}

void TklGrid::setGutterImageHorAlign(THorAlign Value) { m_gutterImageHorAlign = Value; InvalidateGutter(); }
void TklGrid::setGutterImageVerAlign(TVerAlign Value) { m_gutterImageVerAlign = Value; InvalidateGutter(); }

void TklGrid::setHeaderHorAlign(THorAlign Value)
{
    m_headerHorAlign = Value;
    SetInAllCols(&TklGridCol::HeaderHorAlign, Value);
    InvalidateHeader();
}

void TklGrid::setHeaderVerAlign(TVerAlign Value)
{
    m_headerVerAlign = Value;
    SetInAllCols(&TklGridCol::HeaderVerAlign, Value);
    InvalidateHeader();
}

void TklGrid::setHeaderWordWrap(bool Value)
{
    m_headerWordWrap = Value;
    SetInAllCols(&TklGridCol::HeaderWordWrap, Value);
    InvalidateHeader();
}

void TklGrid::setHomeText(const QString& Value) { m_homeText = Value; InvalidateHeader(); }
void TklGrid::setHomeHorAlign(THorAlign Value) { m_homeHorAlign = Value; InvalidateHeader(); }
void TklGrid::setHomeVerAlign(TVerAlign Value) { m_homeVerAlign = Value; InvalidateHeader(); }
void TklGrid::setHomeWordWrap(bool Value) { m_homeWordWrap = Value; InvalidateHeader(); }

// ---------------------------------------------------------------------------
// Geometry
// ---------------------------------------------------------------------------
void TklGrid::EnsureGeometry() const
{
    // The edges are summed on first use after a change, so several changes in a row cost one pass.
    // Code that reads the caches directly must call this first.
    if (!m_geomDirty)
        return;
    // Entry c is the left edge of column c, and entry m_colCount + 1 the right edge of the last
    // one. A hidden column adds nothing: widths 50, 60 (hidden) and 70 give 0, 50, 50, 120 for
    // entries 1 to 4.
    m_colLeftCache.assign(size_t(m_colCount + 2), 0);
    for (int c = 1; c <= m_colCount; ++c) {
        const auto& col = m_cols[size_t(c)];
        m_colLeftCache[size_t(c + 1)] = m_colLeftCache[size_t(c)] + (col.Hidden ? 0 : col.Width);
    }
    m_rowTopCache.assign(size_t(m_rowCount + 2), 0);
    for (int r = 1; r <= m_rowCount; ++r)
        m_rowTopCache[size_t(r + 1)] = m_rowTopCache[size_t(r)] + m_rows[size_t(r)].Height;
    m_geomDirty = false;
}

int TklGrid::CalcColLeft(int ACol) const
{
    // CheckGridIndex answers true for an index outside the range. Column 0 is accepted and answers
    // 0, the same as column 1. Scrolling is not counted in; CellRectToClient does that.
    if (CheckGridIndex(ACol, 0, m_colCount, QStringLiteral("klGrid.CalcColLeft")))
        return 0;
    EnsureGeometry();
    return ACol <= 1 ? 0 : m_colLeftCache[size_t(ACol)];
}

int TklGrid::CalcRowTop(int ARow) const
{
    if (CheckGridIndex(ARow, 0, m_rowCount, QStringLiteral("klGrid.CalcRowTop")))
        return 0;
    EnsureGeometry();
    return ARow <= 1 ? 0 : m_rowTopCache[size_t(ARow)];
}

QRect TklGrid::CalcCellRect(int ACol, int ARow) const
{
    // Tested first, so that having no current cell is not treated as a wrong index by CalcColLeft
    // and CalcRowTop.
    if (ACol == -1 || ARow == -1)
        return QRect(0, 0, 0, 0);
    const int left = CalcColLeft(ACol);
    const int top = CalcRowTop(ARow);
    // CalcColLeft answers 0 for a wrong index but does not stop this method, so the index is
    // clamped before it is used on the vector.
    const auto& col = m_cols[size_t(std::clamp(ACol, 0, m_colCount))];
    const int right = left + (col.Hidden ? 0 : col.Width);
    // With a first column 50 wide, its rectangle runs from x = -1 to 49 and that of the second
    // column starts at 49.
    const int bottom = top + m_rows[size_t(std::clamp(ARow, 0, m_rowCount))].Height;
    // Right and bottom are edges, not last pixels: neighbours share their border pixel.
    return QRect(QPoint(left - 1, top - 1), QPoint(right - 1, bottom - 1));
}

QRect TklGrid::CellRectToClient(const QRect& R) const
{
    // From data coordinates to viewport coordinates: a left edge at 120 with m_dataLeft 40 and
    // m_horzPos 100 lands at 60. CellAtPos does the reverse.
    return R.translated(m_dataLeft - m_horzPos, m_dataTop - m_vertPos);
}

// The k - 1 of the first k (from 0) whose edge is at or beyond V, k running
// no further than Count + 1; Edges holds the sums of CalcColLeft / CalcRowTop.
static int IndexAtOffset(const std::vector<int>& Edges, int Count, int V)
{
    if (V <= 0 || Count == 0)
        return 0;
    const auto first = Edges.begin() + 2;
    const auto last = Edges.begin() + Count + 1;
    // The search covers entries 2 to Count and falls back to Count + 1. With edges 50, 120 and 180
    // after three columns, V = 60 gives k = 3 and column 2, V = 50 still gives column 1, and V =
    // 500 gives the last column, 3. With one column the range is empty and the answer is 1.
    const int k = first >= last ? Count + 1 : int(std::lower_bound(first, last, V) - Edges.begin());
    return k - 1;
}

QPoint TklGrid::CellAtPos(int X, int Y) const
{
    EnsureGeometry();
    // A point left of the data area belongs to column 0, the gutter, and one above it to row 0,
    // the header. A point past the last cell answers the last column or row.
    const int col = X < m_dataLeft ? 0 : IndexAtOffset(m_colLeftCache, m_colCount, X + m_horzPos - m_dataLeft);
    const int row = Y < m_dataTop ? 0 : IndexAtOffset(m_rowTopCache, m_rowCount, Y + m_vertPos - m_dataTop);
    return QPoint(col, row);
}

// Later rules override earlier ones: the cell's own colour, the alternate column, the alternate
// row, then the disabled colour, and last the selection. Cell (2, 2) with both alternations on
// therefore gets the row colour.
TColor TklGrid::CalcCellColor(int ACol, int ARow) const
{
    TColor color = At(ACol, ARow).Color;
    if (m_colorAlternateCol && ACol % 2 == 0)
        color = m_alternateColColor;
    if (m_colorAlternateRow && ARow % 2 == 0)
        color = m_alternateRowColor;
    if (!m_enabled)
        return m_disabledColor;
    // Must come before the range test, which spares only the cell at m_col, m_row and could
    // otherwise give the top left cell of a merged block the selection colour.
    if (IsSingleSelection() && At(ACol, ARow).Merged == cmsTopLeft)
        return color;
    if (ACol >= m_sel.Left && ACol <= m_sel.Right && ARow >= m_sel.Top && ARow <= m_sel.Bottom
        && !(ACol == m_col && ARow == m_row))
        return m_selectionColor;
    return color;
}

const TklGridCell* TklGrid::Cell(int ACol, int ARow) const
{
    // Index 0 is valid here, and a wrong index gives a null pointer without going through
    // CheckGridIndex. The pointer leads into the store, so it must not be kept across a change of
    // the column or row count.
    if (ACol < 0 || ACol > m_colCount || ARow < 0 || ARow > m_rowCount)
        return nullptr;
    return &At(ACol, ARow);
}

const TklGridCol* TklGrid::Column(int ACol) const
{
    return ACol < 0 || ACol > m_colCount ? nullptr : &m_cols[size_t(ACol)];
}

const TklGridRow* TklGrid::RowInfo(int ARow) const
{
    return ARow < 0 || ARow > m_rowCount ? nullptr : &m_rows[size_t(ARow)];
}
