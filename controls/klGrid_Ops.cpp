// TklGrid: the cell, column, row, header and gutter operations the windows
// fill their grids with, merging and clearing, and the grid's index check.
#include "controls/klGrid.h"

#include "app/klModal.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

// Reads and changes the grid's contents and looks by index, and tells the user about an index
// outside the valid range. The check returns true for a bad index, so callers leave early with a
// fallback value or without a change. A typical setter checks, stores into the cell, column or row
// record and then asks for a repaint of the part concerned. Column and row setters write the
// default and then each cell, so where a column and a row cross, the later call wins. Setters that
// touch editors hide the open ones before changing anything, and sizes are raised to their
// minimums before the layout is redone.
bool TklGrid::CheckGridIndex(int Value, int Low, int High, const QString& Label)
{
    // Both ends of the range are valid. In a grid without rows the range is 1 to 0, so no row
    // index passes.
    if (Value >= Low && Value <= High)
        return false;
    const QString text = QStringLiteral(" %1 Index is invalid. ").arg(Label) + QStringLiteral("\r\n")
                       + QStringLiteral(" Valid Range: %1 to %2. ").arg(Low).arg(High) + QStringLiteral("\r\n")
                       + QStringLiteral(" Index Value: %1. ").arg(Value);
    kl::PlainErrorBox(QGuiApplication::applicationDisplayName(), text);
    return true;
}

// Gives the name shown in the error box, for example klGrid.setCells.
static QString OpLabel(const char* Op) { return QStringLiteral("klGrid.") + QLatin1String(Op); }

// The label of the index error box is made only when an index is out of range.
bool TklGrid::BadCell(int ACol, int ARow, const char* Op) const
{
    if (ACol >= 1 && ACol <= m_colCount && ARow >= 1 && ARow <= m_rowCount)
        return false;
    // The second check runs only when the column was fine, so a cell with both indexes wrong
    // brings up one box, not two.
    return CheckGridIndex(ACol, 1, m_colCount, OpLabel(Op)) || CheckGridIndex(ARow, 1, m_rowCount, OpLabel(Op));
}

bool TklGrid::BadCol(int ACol, const char* Op) const
{
    // The plain comparison comes first, so a valid column costs no string building. CheckGridIndex
    // then repeats the test, shows the box and returns true.
    return (ACol < 1 || ACol > m_colCount) && CheckGridIndex(ACol, 1, m_colCount, OpLabel(Op));
}

bool TklGrid::BadRow(int ARow, const char* Op) const
{
    return (ARow < 1 || ARow > m_rowCount) && CheckGridIndex(ARow, 1, m_rowCount, OpLabel(Op));
}

// ---------------------------------------------------------------------------
// Cell text
// ---------------------------------------------------------------------------
QString TklGrid::getCells(int ACol, int ARow) const
{
    // A bad index gives an empty string, which a caller cannot tell apart from an empty cell.
    return BadCell(ACol, ARow, "getCells") ? QString() : At(ACol, ARow).Text;
}

// Stores the text as given, with no OnCellChange event and no comparison with the old text.
// InternalSetCell is the path that can report a change.
void TklGrid::setCells(int ACol, int ARow, const QString& Text)
{
    if (BadCell(ACol, ARow, "setCells"))
        return;
    At(ACol, ARow).Text = Text;
    InvalidateCells();
}

void TklGrid::InternalSetCell(int ACol, int ARow, const QString& Text, bool FireEvent)
{
    if (BadCell(ACol, ARow, "InternalSetCell"))
        return;
    // Equal text ends the call here, so setting the same value again neither fires the event nor
    // paints.
    if (At(ACol, ARow).Text == Text)
        return;
    At(ACol, ARow).Text = Text;
    // The cell already holds the new text when the handler runs, so a handler that reads the cell
    // sees the new value.
    if (FireEvent && OnCellChange)
        OnCellChange(this, ACol, ARow, Text);
    // Paints the one cell at once, but not while text is being typed, the F2 editor is open or
    // CellChanged is in the middle of its update.
    if (!m_typing && !m_f2EditorOpen && !m_updating)
        PaintCurrentCell(ACol, ARow, false);
}

// ---------------------------------------------------------------------------
// Cell attributes
// ---------------------------------------------------------------------------
#define KL_CELL_GET(Name, Field, Fallback)                              \
    auto TklGrid::Name(int ACol, int ARow) const -> decltype(TklGridCell::Field) \
    {                                                                   \
        return BadCell(ACol, ARow, #Name) ? Fallback : At(ACol, ARow).Field; \
    }

// Each line expands to a const getter. The method's own name becomes the label for the error box,
// the return type follows the field, and the last argument is what a bad index returns.
KL_CELL_GET(getCellCanSelect, CanSelect, true)
KL_CELL_GET(getCellColor, Color, clWindow)
KL_CELL_GET(getCellDDLItemIndex, DDLItemIndex, -1)
KL_CELL_GET(getCellEditorVisible, EditorVisible, false)
KL_CELL_GET(getCellFontBold, FontBold, false)
KL_CELL_GET(getCellFontItalic, FontItalic, false)
KL_CELL_GET(getCellFontStrikeOut, FontStrikeOut, false)
KL_CELL_GET(getCellFontUnderline, FontUnderline, false)
KL_CELL_GET(getCellReadOnly, ReadOnly, false)
KL_CELL_GET(getCellVerAlign, VerAlign, vaCenter)
#undef KL_CELL_GET

TCellEditor TklGrid::getCellEditor(int ACol, int ARow) const
{
    // The range starts at 0 here, unlike in BadCell, so column 0 and row 0 are accepted. That is
    // why the check is written out. The two editor setters for cells use the same range.
    if (CheckGridIndex(ACol, 0, m_colCount, QStringLiteral("klGrid.getCellEditor"))
        || CheckGridIndex(ARow, 0, m_rowCount, QStringLiteral("klGrid.getCellEditor")))
        return ceNormal;
    return At(ACol, ARow).Editor;
}

void TklGrid::setCellCanSelect(int ACol, int ARow, bool Value)
{
    if (BadCell(ACol, ARow, "setCellCanSelect"))
        return;
    // The searches for navigation keys read this flag. Clearing it on the current cell does not
    // move the current cell away.
    At(ACol, ARow).CanSelect = Value;
    InvalidateCells();
}

void TklGrid::setCellColor(int ACol, int ARow, TColor Value)
{
    if (BadCell(ACol, ARow, "setCellColor"))
        return;
    At(ACol, ARow).Color = Value;
    InvalidateCells();
}

// Changes only the remembered item. The cell's text stays as it is, and therefore no repaint is
// asked for.
void TklGrid::setCellDDLItemIndex(int ACol, int ARow, int Value)
{
    if (!BadCell(ACol, ARow, "setCellDDLItemIndex"))
        At(ACol, ARow).DDLItemIndex = Value;
}

// Sets the flag alone; the control itself is neither shown nor hidden here.
void TklGrid::setCellEditorVisible(int ACol, int ARow, bool Value)
{
    if (!BadCell(ACol, ARow, "setCellEditorVisible"))
        At(ACol, ARow).EditorVisible = Value;
}

// A speed button used as a cell editor lives on the grid.
static void AdoptSpeedButton(TklGrid* Grid, TCellEditor Kind, QWidget* Control)
{
    // The cast gives null for a null control as well as for other widget types, so both are passed
    // over. The parent is compared first because setParent hides a widget, which would be a
    // needless side effect for a button already in place.
    if (Kind == ceSBtn && qobject_cast<QToolButton*>(Control) && Control->parentWidget() != Grid->viewport())
        Control->setParent(Grid->viewport());
}

void TklGrid::setCellEditor(int ACol, int ARow, TCellEditor Value)
{
    if (CheckGridIndex(ACol, 0, m_colCount, QStringLiteral("klGrid.setCellEditor"))
        || CheckGridIndex(ARow, 0, m_rowCount, QStringLiteral("klGrid.setCellEditor")))
        return;
    // Editors are hidden while the cell still has its old kind. Changing the kind first would
    // leave the hiding code looking at the new one.
    HideCellEditors(true);
    At(ACol, ARow).Editor = Value;
    NoteEditor(ACol, ARow);
    // Kind and control may be set in either order. Both setters call this, so the button is
    // adopted by whichever call completes the pair.
    AdoptSpeedButton(this, Value, At(ACol, ARow).EditorControl);
    InvalidateCells();
}

void TklGrid::setCellEditorControl(int ACol, int ARow, QWidget* Value)
{
    if (CheckGridIndex(ACol, 0, m_colCount, QStringLiteral("klGrid.setCellEditorControl"))
        || CheckGridIndex(ARow, 0, m_rowCount, QStringLiteral("klGrid.setCellEditorControl")))
        return;
    // The old control must be hidden while the cell still points to it, since the pointer is
    // replaced on the next line.
    HideCellEditors(true);
    At(ACol, ARow).EditorControl = Value;
    AdoptSpeedButton(this, At(ACol, ARow).Editor, Value);
    const int h = CalcCellMinHeights(ACol, ARow, false);
    // Heights only grow to fit the control. With a needed height of 24, a default of 18 is raised,
    // while a row of 30 is left alone.
    if (m_defaultRowHeight < h)
        setDefaultRowHeight(h);
    if (getRowHeights(ARow) < h)
        setRowHeights(ARow, h);
    InvalidateCells();
    // The editors were hidden at the start, so the current cell's editor is brought back, now with
    // the new control and row height.
    ShowCellEditor(m_col, m_row);
}

void TklGrid::setCellEllipsifyText(int ACol, int ARow, bool Value)
{
    if (BadCell(ACol, ARow, "setCellEllipsifyText"))
        return;
    At(ACol, ARow).EllipsifyText = Value;
    // The two ways of shortening text exclude each other, so switching one on switches the other
    // off. Switching one off leaves the other as it was.
    if (Value)
        At(ACol, ARow).EllipsifyPath = false;
    InvalidateCells();
}

void TklGrid::setCellEllipsifyPath(int ACol, int ARow, bool Value)
{
    if (BadCell(ACol, ARow, "setCellEllipsifyPath"))
        return;
    At(ACol, ARow).EllipsifyPath = Value;
    if (Value)
        At(ACol, ARow).EllipsifyText = false;
    InvalidateCells();
}

void TklGrid::setCellFontBold(int ACol, int ARow, bool Value)
{
    if (BadCell(ACol, ARow, "setCellFontBold"))
        return;
    At(ACol, ARow).FontBold = Value;
    InvalidateCells();
}

void TklGrid::setCellFontUnderline(int ACol, int ARow, bool Value)
{
    if (BadCell(ACol, ARow, "setCellFontUnderline"))
        return;
    At(ACol, ARow).FontUnderline = Value;
    InvalidateCells();
}

void TklGrid::setCellFontColor(int ACol, int ARow, TColor Value)
{
    if (BadCell(ACol, ARow, "setCellFontColor"))
        return;
    At(ACol, ARow).FontColor = Value;
    InvalidateCells();
}

// A grid line is shared by two neighbours: each set writes both sides.
void TklGrid::setCellGridLineLeftColor(int ACol, int ARow, TColor Value)
{
    if (BadCell(ACol, ARow, "setCellGridLineLeftColor"))
        return;
    At(ACol, ARow).LineLeft = Value;
    // Setting the left line of column 3 also sets the right line of column 2. Column 1 has no
    // neighbour on that side, so only its own field is written.
    if (ACol > 1)
        At(ACol - 1, ARow).LineRight = Value;
    InvalidateCells();
}

void TklGrid::setCellGridLineTopColor(int ACol, int ARow, TColor Value)
{
    if (BadCell(ACol, ARow, "setCellGridLineTopColor"))
        return;
    At(ACol, ARow).LineTop = Value;
    // The cell above shares this line. If just one side were written, the two cells would disagree
    // about its colour.
    if (ARow > 1)
        At(ACol, ARow - 1).LineBottom = Value;
    InvalidateCells();
}

void TklGrid::setCellGridLineRightColor(int ACol, int ARow, TColor Value)
{
    if (BadCell(ACol, ARow, "setCellGridLineRightColor"))
        return;
    At(ACol, ARow).LineRight = Value;
    // The last column has no right neighbour, and without this test the index would run past the
    // grid.
    if (ACol < m_colCount)
        At(ACol + 1, ARow).LineLeft = Value;
    InvalidateCells();
}

void TklGrid::setCellGridLineBottomColor(int ACol, int ARow, TColor Value)
{
    if (BadCell(ACol, ARow, "setCellGridLineBottomColor"))
        return;
    At(ACol, ARow).LineBottom = Value;
    if (ARow < m_rowCount)
        At(ACol, ARow + 1).LineTop = Value;
    InvalidateCells();
}

void TklGrid::setCellHorAlign(int ACol, int ARow, THorAlign Value)
{
    if (BadCell(ACol, ARow, "setCellHorAlign"))
        return;
    At(ACol, ARow).HorAlign = Value;
    // The editor is taken down and shown again after the change, so that an open one is set up
    // anew with the new alignment.
    HideCellEditors(false);
    InvalidateCells();
    ShowCellEditor(m_col, m_row);
}

// Asks for no repaint, so a change to the flag alone does not redraw the cell.
void TklGrid::setCellReadOnly(int ACol, int ARow, bool Value)
{
    if (!BadCell(ACol, ARow, "setCellReadOnly"))
        At(ACol, ARow).ReadOnly = Value;
}

void TklGrid::setCellURL(int ACol, int ARow, bool Value)
{
    if (BadCell(ACol, ARow, "setCellURL"))
        return;
    At(ACol, ARow).URL = Value;
    InvalidateCells();
}

// ---------------------------------------------------------------------------
// Column operations: the column default and every cell of the column.
// ---------------------------------------------------------------------------
void TklGrid::setColCanSelect(int ACol, bool Value)
{
    if (BadCol(ACol, "setColCanSelect"))
        return;
    m_cols[size_t(ACol)].Def.CanSelect = Value;
    // The loop starts at row 1, so row 0 keeps its own setting. Values set earlier for single
    // cells in the column are overwritten.
    for (int r = 1; r <= m_rowCount; ++r)
        At(ACol, r).CanSelect = Value;
    InvalidateCells();
}

void TklGrid::setColColor(int ACol, TColor Value)
{
    if (BadCol(ACol, "setColColor"))
        return;
    m_cols[size_t(ACol)].Def.Color = Value;
    for (int r = 1; r <= m_rowCount; ++r)
        At(ACol, r).Color = Value;
    InvalidateCells();
}

void TklGrid::setColEditor(int ACol, TCellEditor Value)
{
    if (BadCol(ACol, "setColEditor"))
        return;
    // Hiding comes before the loop, while the cells still have their old editor kind.
    HideCellEditors(true);
    m_cols[size_t(ACol)].Def.Editor = Value;
    for (int r = 1; r <= m_rowCount; ++r) {
        At(ACol, r).Editor = Value;
        // NoteEditor is called for each cell after its kind is stored, just as setCellEditor does
        // for one cell.
        NoteEditor(ACol, r);
    }
    InvalidateCells();
}

void TklGrid::setColEditorControl(int ACol, QWidget* Value)
{
    if (BadCol(ACol, "setColEditorControl"))
        return;
    HideCellEditors(true);
    m_cols[size_t(ACol)].Def.EditorControl = Value;
    int h = 0;
    for (int r = 1; r <= m_rowCount; ++r) {
        // The cells of the column share this one control; no copy is made per row.
        At(ACol, r).EditorControl = Value;
        // h carries the largest need met so far. If rows 1 to 3 need 20, 24 and 22, row 1 is
        // raised to at least 20 and rows 2 and 3 to at least 24.
        h = std::max(h, CalcCellMinHeights(ACol, r, false));
        if (m_rows[size_t(r)].Height < h)
            setRowHeights(r, h);
    }
    if (m_defaultRowHeight < h)
        setDefaultRowHeight(h);
    InvalidateCells();
    ShowCellEditor(m_col, m_row);
}

void TklGrid::setColHide(int ACol, bool Value)
{
    if (BadCol(ACol, "setColHide"))
        return;
    // The width is kept, so showing the column again brings back its old size.
    m_cols[size_t(ACol)].Hidden = Value;
    // The geometry is marked as changed before the layout is redone, since the layout depends on
    // it.
    GeometryChanged();
    RelayoutSequence();
}

// Answers from the column default. A cell that was aligned on its own with setCellHorAlign may
// differ from it.
THorAlign TklGrid::getColHorAlign(int ACol) const
{
    return BadCol(ACol, "getColHorAlign") ? haLeft : m_cols[size_t(ACol)].Def.HorAlign;
}

void TklGrid::setColHorAlign(int ACol, THorAlign Value)
{
    if (BadCol(ACol, "setColHorAlign"))
        return;
    m_cols[size_t(ACol)].Def.HorAlign = Value;
    HideCellEditors(false);
    for (int r = 1; r <= m_rowCount; ++r)
        At(ACol, r).HorAlign = Value;
    InvalidateCells();
    ShowCellEditor(m_col, m_row);
}

void TklGrid::setColMinWidths(int ACol, int Value)
{
    if (BadCol(ACol, "setColMinWidths"))
        return;
    auto& col = m_cols[size_t(ACol)];
    // The grid-wide minimum wins over a smaller request: with Value 30 and a grid minimum of 40
    // the column gets 40. A width of 35 is then raised to 40 as well, which needs a new layout.
    col.MinWidth = std::max(std::max(0, Value), m_gridColMinWidth);
    if (col.Width < col.MinWidth) {
        col.Width = col.MinWidth;
        GeometryChanged();
        RelayoutSequence();
    } else {
        RepaintAll();
    }
}

void TklGrid::setColMaxLength(int ACol, int Value)
{
    if (BadCol(ACol, "setColMaxLength"))
        return;
    // A negative length is taken as 0.
    const int v = std::max(0, Value);
    m_cols[size_t(ACol)].Def.MaxLen = v;
    for (int r = 1; r <= m_rowCount; ++r) {
        At(ACol, r).MaxLen = v;
        // Text already in the column goes through the same limit at once, not just text entered
        // later. No change event is fired for it.
        CutText(At(ACol, r).Text, v);
    }
    InvalidateCells();
}

void TklGrid::setColReadOnly(int ACol, bool Value)
{
    if (BadCol(ACol, "setColReadOnly"))
        return;
    m_cols[size_t(ACol)].Def.ReadOnly = Value;
    for (int r = 1; r <= m_rowCount; ++r)
        At(ACol, r).ReadOnly = Value;
}

int TklGrid::getColWidths(int ACol) const
{
    // The fallback of 64 is only what a bad index returns; it is not read from the grid's
    // settings.
    return BadCol(ACol, "getColWidths") ? 64 : m_cols[size_t(ACol)].Width;
}

void TklGrid::setColWidths(int ACol, int Value)
{
    if (BadCol(ACol, "setColWidths"))
        return;
    // Small values are raised, not refused. With Value 10, a grid minimum of 20, a column minimum
    // of 30 and an editor needing 45, the width ends up as 45.
    int w = std::max(std::max(0, Value), m_gridColMinWidth);
    w = std::max(w, m_cols[size_t(ACol)].MinWidth);
    // The width needed by editors is worked out only for columns that have one.
    if (ColHasEditor(ACol))
        w = std::max(w, CalcColMinWidths(ACol, true, true));
    m_cols[size_t(ACol)].Width = w;
    GeometryChanged();
    RelayoutSequence();
}

// ---------------------------------------------------------------------------
// Row operations: the row default and every cell of the row.
// ---------------------------------------------------------------------------
void TklGrid::setRowColor(int ARow, TColor Value)
{
    if (BadRow(ARow, "setRowColor"))
        return;
    // The row default is stored in the row record, and the column default is left untouched.
    m_rows[size_t(ARow)].Def.Color = Value;
    for (int c = 1; c <= m_colCount; ++c)
        At(c, ARow).Color = Value;
    InvalidateCells();
}

void TklGrid::setRowFontColor(int ARow, TColor Value)
{
    if (BadRow(ARow, "setRowFontColor"))
        return;
    m_rows[size_t(ARow)].Def.FontColor = Value;
    for (int c = 1; c <= m_colCount; ++c)
        At(c, ARow).FontColor = Value;
    InvalidateCells();
}

// Changes how text wraps but not the row height, so a caller who needs more room must set the
// height too.
void TklGrid::setRowWordWrap(int ARow, bool Value)
{
    if (BadRow(ARow, "setRowWordWrap"))
        return;
    m_rows[size_t(ARow)].Def.WordWrap = Value;
    for (int c = 1; c <= m_colCount; ++c)
        At(c, ARow).WordWrap = Value;
    InvalidateCells();
}

int TklGrid::getRowHeights(int ARow) const
{
    return BadRow(ARow, "getRowHeights") ? 18 : m_rows[size_t(ARow)].Height;
}

void TklGrid::setRowHeights(int ARow, int Value)
{
    if (BadRow(ARow, "setRowHeights"))
        return;
    // Follows the same scheme as the column width: negative values become 0, then the grid
    // minimum, the row minimum and the need of any editor can each raise the result.
    int h = std::max(std::max(0, Value), m_gridRowMinHeight);
    h = std::max(h, m_rows[size_t(ARow)].MinHeight);
    if (RowHasEditor(ARow))
        h = std::max(h, CalcRowMinHeights(ARow, true, true));
    m_rows[size_t(ARow)].Height = h;
    GeometryChanged();
    RelayoutSequence();
}

// ---------------------------------------------------------------------------
// Header and gutter cells
// ---------------------------------------------------------------------------
bool TklGrid::HeaderFontFlag(int ACol, bool TklFixedFont::*Flag, const char* Op) const
{
    // The pointer to member picks the font flag, so one check serves the four header getters. A
    // bad column ends the expression before m_cols is indexed, and the answer is false.
    return !BadCol(ACol, Op) && m_cols[size_t(ACol)].HeaderFont.*Flag;
}

bool TklGrid::GutterFontFlag(int ARow, bool TklFixedFont::*Flag, const char* Op) const
{
    // The same scheme for the gutter, with the font taken from the row record.
    return !BadRow(ARow, Op) && m_rows[size_t(ARow)].GutterFont.*Flag;
}

QString TklGrid::getHeaderCellText(int ACol) const
{
    return BadCol(ACol, "getHeaderCellText") ? QString() : m_cols[size_t(ACol)].HeaderText;
}

void TklGrid::setHeaderCellText(int ACol, const QString& Text)
{
    if (BadCol(ACol, "setHeaderCellText"))
        return;
    m_cols[size_t(ACol)].HeaderText = Text;
    // Header text lives in the column record, so the header is repainted and the cells are left
    // alone.
    InvalidateHeader();
}

void TklGrid::setHeaderCellFontColor(int ACol, TColor Value)
{
    if (BadCol(ACol, "setHeaderCellFontColor"))
        return;
    m_cols[size_t(ACol)].HeaderFont.Color = Value;
    InvalidateHeader();
}

bool TklGrid::getHeaderCellFontBold(int ACol) const
{
    return HeaderFontFlag(ACol, &TklFixedFont::Bold, "getHeaderCellFontBold");
}

bool TklGrid::getHeaderCellFontItalic(int ACol) const
{
    return HeaderFontFlag(ACol, &TklFixedFont::Italic, "getHeaderCellFontItalic");
}

bool TklGrid::getHeaderCellFontStrikeOut(int ACol) const
{
    return HeaderFontFlag(ACol, &TklFixedFont::StrikeOut, "getHeaderCellFontStrikeOut");
}

bool TklGrid::getHeaderCellFontUnderline(int ACol) const
{
    return HeaderFontFlag(ACol, &TklFixedFont::Underline, "getHeaderCellFontUnderline");
}

QString TklGrid::getGutterCellText(int ARow) const
{
    return BadRow(ARow, "getGutterCellText") ? QString() : m_rows[size_t(ARow)].GutterText;
}

void TklGrid::setGutterCellText(int ARow, const QString& Text)
{
    if (BadRow(ARow, "setGutterCellText"))
        return;
    m_rows[size_t(ARow)].GutterText = Text;
    // Only the gutter shows this text, so the cells need no repaint.
    InvalidateGutter();
}

void TklGrid::setGutterCellFontColor(int ARow, TColor Value)
{
    if (BadRow(ARow, "setGutterCellFontColor"))
        return;
    m_rows[size_t(ARow)].GutterFont.Color = Value;
    InvalidateGutter();
}

bool TklGrid::getGutterCellFontBold(int ARow) const
{
    return GutterFontFlag(ARow, &TklFixedFont::Bold, "getGutterCellFontBold");
}

bool TklGrid::getGutterCellFontItalic(int ARow) const
{
    return GutterFontFlag(ARow, &TklFixedFont::Italic, "getGutterCellFontItalic");
}

bool TklGrid::getGutterCellFontStrikeOut(int ARow) const
{
    return GutterFontFlag(ARow, &TklFixedFont::StrikeOut, "getGutterCellFontStrikeOut");
}

bool TklGrid::getGutterCellFontUnderline(int ARow) const
{
    return GutterFontFlag(ARow, &TklFixedFont::Underline, "getGutterCellFontUnderline");
}

QString TklGrid::getGutterImageHint(int ARow) const
{
    return BadRow(ARow, "getGutterImageHint") ? QString() : m_rows[size_t(ARow)].GutterImageHint;
}

// The hint is stored in the row record only. It is not passed to the image label here, and nothing
// is repainted.
void TklGrid::setGutterImageHint(int ARow, const QString& Hint)
{
    if (!BadRow(ARow, "setGutterImageHint"))
        m_rows[size_t(ARow)].GutterImageHint = Hint;
}

bool TklGrid::getGutterImageVisible(int ARow) const
{
    return !BadRow(ARow, "getGutterImageVisible") && m_rows[size_t(ARow)].GutterImageVisible;
}

void TklGrid::setGutterImageVisible(int ARow, bool Value)
{
    if (BadRow(ARow, "setGutterImageVisible"))
        return;
    // Stores the flag and repaints the gutter. A label made by GutterImageControl is not shown or
    // hidden by this call.
    m_rows[size_t(ARow)].GutterImageVisible = Value;
    InvalidateGutter();
}

// Makes the image label of a row on first use and returns the same one afterwards. The label is a
// child of the viewport, which owns it, so callers must not delete it. A bad row gives null
// without an error box, so the result has to be tested.
QLabel* TklGrid::GutterImageControl(int ARow)
{
    if (ARow < 1 || ARow > m_rowCount)
        return nullptr;
    auto& row = m_rows[size_t(ARow)];
    if (!row.GutterImage) {
        auto* image = new QLabel(viewport());
        // The new label has no size and is hidden, so it does not appear at the viewport's corner
        // before it has been placed.
        image->setGeometry(0, 0, 0, 0);
        // Alignment, stretching and transparency are taken from the grid's settings at this
        // moment. Later changes to those settings do not reach an existing label through this
        // method.
        image->setAlignment(m_gutterImageCenter ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
        image->setScaledContents(m_gutterImageStretch);
        image->setAutoFillBackground(!m_gutterImageTransparent);
        image->setPixmap(row.GutterPicture);
        image->hide();
        row.GutterImage = image;
    }
    return row.GutterImage;
}

// ---------------------------------------------------------------------------
// Merging and clearing
// ---------------------------------------------------------------------------
void TklGrid::MergeCells(int Col1, int Row1, int Col2, int Row2)
{
    if (BadCol(Col1, "MergeCells") || BadCol(Col2, "MergeCells") || BadRow(Row1, "MergeCells")
        || BadRow(Row2, "MergeCells"))
        return;
    // A rectangle given with its corners reversed is ignored without a message; the corners are
    // not swapped.
    if (Col2 < Col1 || Row2 < Row1)
        return;
    int L = Col1, T = Row1, R = Col2, B = Row2;
    // One pass over the requested rectangle widens the block over every block
    // that has a cell inside it.
    for (int c = Col2; c >= Col1; --c)
        for (int r = Row2; r >= Row1; --r) {
            const TklGridCell& cell = At(c, r);
            if (cell.Merged == cmsTopLeft) {
                R = std::max(R, c + cell.MergeCols);
                B = std::max(B, r + cell.MergeRows);
            } else if (cell.Merged == cmsMerged) {
                // A covered cell holds the way back to its top-left cell as offsets of 0 or less.
                // In a block from 2,2 to 3,3 the cell 3,3 holds -1 and -1, which leads to 2,2. A
                // request starting at 3,3 therefore widens to start at 2,2.
                const int tc = c + cell.MergeCols, tr = r + cell.MergeRows;
                const TklGridCell& top = At(tc, tr);
                L = std::min(L, tc);
                T = std::min(T, tr);
                R = std::max(R, tc + top.MergeCols);
                B = std::max(B, tr + top.MergeRows);
            }
        }
    // A block met on the way may still reach past a grid that has shrunk, as the trimming waits
    // for SetSelection.
    R = std::min(R, m_colCount);
    B = std::min(B, m_rowCount);
    // A block only partly inside the widened one would be left cut in two:
    // its cells outside the new block become plain cells again.
    for (int c = L; c <= R; ++c)
        for (int r = T; r <= B; ++r) {
            const TGridRect old = BlockOf(c, r);
            if (At(c, r).Merged == cmsNone)
                continue;
            // A block lying wholly inside needs no care, since its cells are all rewritten below.
            if (old.Left >= L && old.Right <= R && old.Top >= T && old.Bottom <= B)
                continue;
            for (int oc = old.Left; oc <= old.Right; ++oc)
                for (int orow = old.Top; orow <= old.Bottom; ++orow)
                    if (oc < L || oc > R || orow < T || orow > B) {
                        // Merge state and both offsets are reset together. Offsets left behind
                        // would still point at a block that no longer exists.
                        TklGridCell& out = At(oc, orow);
                        out.Merged = cmsNone;
                        out.MergeCols = 0;
                        out.MergeRows = 0;
                    }
        }
    TklGridCell& topLeft = At(L, T);
    topLeft.Merged = cmsTopLeft;
    // Counts the extra columns and rows: a block over columns 2 to 4 stores 2. The top-left cell
    // keeps its text, which becomes the text of the block.
    topLeft.MergeCols = R - L;
    topLeft.MergeRows = B - T;
    auto cover = [&](int c, int r) {
        TklGridCell& cell = At(c, r);
        cell.Merged = cmsMerged;
        // The offset points back to the top-left cell, so with L at 2 the cell in column 4 gets
        // -2. The text of covered cells is lost here for good.
        cell.MergeCols = L - c;
        cell.MergeRows = T - r;
        cell.Text.clear();
    };
    // The first loop takes the columns right of L at full height, the second the rest of column L
    // below T. Together they cover the block without touching its top-left cell.
    for (int c = L + 1; c <= R; ++c)
        for (int r = T; r <= B; ++r)
            cover(c, r);
    for (int r = T + 1; r <= B; ++r)
        cover(L, r);
    // The current cell may now be part of the block, so the selection is worked out again from it.
    // The current position itself stays as it is.
    if (m_col >= 1 && m_row >= 1)
        SetSelection(BlockOf(m_col, m_row));
    InvalidateCells();
}

// Empties text and the picked drop-down item. Colours, fonts, editors and merged blocks stay, and
// OnCellChange does not fire.
void TklGrid::ClearCells()
{
    for (int c = 1; c <= m_colCount; ++c)
        for (int r = 1; r <= m_rowCount; ++r) {
            At(c, r).Text.clear();
            At(c, r).DDLItemIndex = -1;
        }
    InvalidateCells();
}

void TklGrid::ClearRow(int ARow)
{
    // A row out of range is ignored silently, unlike in the setters, which show the error box.
    if (ARow < 1 || ARow > m_rowCount)
        return;
    for (int c = 1; c <= m_colCount; ++c) {
        At(c, ARow).Text.clear();
        At(c, ARow).DDLItemIndex = -1;
    }
    InvalidateCells();
}
