#pragma once
// TklGrid: the owner-drawn, editable grid of the windows. It keeps its own
// cell store (every data cell holds all its attributes; every column and row
// holds the defaults new cells take), a header row above the cells, a gutter
// column left of them and a home cell in the corner, and paints its whole
// client area itself. Cells are addressed column first, both 1-based; index 0
// stands for the gutter column and the header row.
//
// Units: klGrid.cpp (store, properties, geometry), klGrid_Ops.cpp (cell,
// column and row operations, merging, the index check), klGrid_Measure.cpp
// (text measures and automatic sizing), klGrid_Paint.cpp (layout, painting,
// editor placement), klGrid_Nav.cpp (selection, navigation, scrolling),
// klGrid_Input.cpp (mouse, keys, typing in place and the F2 editor) and
// klGrid_Clipboard.cpp (clipboard and context menu).
#include "app/klCellFormat.h"

#include <QLineEdit>

#include <QAbstractScrollArea>
#include <QFont>
#include <QFontMetrics>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class QLabel;
class QMenu;
class QAction;
class QPainter;
class QRegion;

enum TCellMergedState { cmsNone, cmsTopLeft, cmsMerged };
enum TCellEditor { ceNormal, ceBtn, ceBBtn, ceDD, ceDDL, ceSBtn };
enum TGridOption { goAutoSizeLastCol, goResizeCol, goAutoSizeCol, goResizeRow, goAutoSizeRow };
enum TGutterKind { gkNone, gkBlank, gkPointer, gkNumber, gkString };
enum TVerAlign { vaTop, vaCenter, vaBottom };
enum TMoveWrap { mwNone, mwSameColRow, mwColsRows, mwGrid };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TBorderStyle { bsNone, bsSingle };

// A set of TGridOption.
class TGridOptions {
public:
    TGridOptions() = default;
    TGridOptions(std::initializer_list<TGridOption> Items) { for (auto o : Items) m_bits |= 1u << o; }
    bool contains(TGridOption O) const { return m_bits & (1u << O); }
    bool operator==(const TGridOptions&) const = default;
private:
    unsigned m_bits = 0;
};

// A rectangle of cells: columns Left..Right, rows Top..Bottom, edges included.
struct TGridRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TGridRect&) const = default;
};

// The attributes a cell takes from its column or row default. The members
// of a cell are ordered by size, the largest first, so that it takes no
// padding: a grid of tasks holds millions of cells.
struct TklCellAttrs {
    QPointer<QWidget> EditorControl;
    TColor Color = clWindow;
    TCellEditor Editor = ceNormal;
    TColor FontColor = clBtnText;
    TColor LineLeft = clSilver, LineTop = clSilver, LineRight = clSilver, LineBottom = clSilver;
    TVerAlign VerAlign = vaCenter;
    int MaxLen = 0;
    THorAlign HorAlign = haLeft;
    bool CanSelect = true;
    bool EllipsifyText = false;
    bool EllipsifyPath = false;
    bool FontBold = false, FontItalic = false, FontStrikeOut = false, FontUnderline = false;
    bool ReadOnly = false;
    bool URL = false;
    bool WordWrap = false;
};

struct TklGridCell : TklCellAttrs {
    bool EditorVisible = false;
    QString Text;
    int DDLItemIndex = -1;
    TCellMergedState Merged = cmsNone;
    int MergeCols = 0, MergeRows = 0;
};

// Font colour and style of a header or gutter cell.
struct TklFixedFont {
    TColor Color = clBtnText;
    bool Bold = false, Italic = false, StrikeOut = false, Underline = false;
};

struct TklGridCol {
    TklCellAttrs Def;
    int Width = 64;
    bool Hidden = false;
    int MinWidth = 8;
    QString HeaderText;
    TklFixedFont HeaderFont;
    THorAlign HeaderHorAlign = haCenter;
    TVerAlign HeaderVerAlign = vaCenter;
    bool HeaderWordWrap = false;
};

struct TklGridRow {
    TklCellAttrs Def;
    int Height = 18;
    int MinHeight = 4;
    QString GutterText;
    TklFixedFont GutterFont;
    THorAlign GutterHorAlign = haLeft;
    TVerAlign GutterVerAlign = vaCenter;
    bool GutterWordWrap = false;
    // The row's gutter picture; its image control is made when first shown.
    QPixmap GutterPicture;
    QPointer<QLabel> GutterImage;
    QString GutterImageHint;
    bool GutterImageVisible = false;
};

class TklGrid;

// The grid's own text editor, laid borderless over the cell that F2 or a
// double click opens.
class TF2Editor : public QLineEdit {
    Q_OBJECT
public:
    explicit TF2Editor(TklGrid* Grid, QWidget* Parent);
    int EditCol() const { return m_col; }
    int EditRow() const { return m_row; }
    THorAlign Alignment() const { return m_align; }

protected:
    bool event(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

private:
    friend class TklGrid;
    void Change();
    // The character filter of the grid; false when the key is refused.
    bool FilterKey(QChar& Key);
    TklGrid* m_grid;
    int m_col = 0, m_row = 0;
    THorAlign m_align = haLeft;
};

// The mouse cursors the grid sets on itself.
enum TGridCursor { crDefault, crHSplit, crVSplit, crHandPoint };

class TklGrid : public QAbstractScrollArea {
    Q_OBJECT
    friend class TF2Editor;
public:
    explicit TklGrid(QWidget* parent = nullptr);
    ~TklGrid() override;

    // --- events -----------------------------------------------------------------
    std::function<void(TklGrid*, int, int, const QString&)> OnCellChange;
    std::function<void(TklGrid*, int, int)> OnCellClick;
    std::function<void(TklGrid*, int, int)> OnColRowChanged;
    std::function<void(TklGrid*, int, int, QChar&, QRect, bool&, const QString&)> OnFilterChar;
    // Exist to be assigned; the grid never calls them.
    std::function<void(TklGrid*, int, Qt::MouseButton, Qt::KeyboardModifiers)> OnGutterClick;
    std::function<void(TklGrid*, int, Qt::MouseButton, Qt::KeyboardModifiers)> OnHeaderClick;
    std::function<void(TklGrid*, int, int)> OnSelectCell;
    std::function<void(TklGrid*, int)> OnUserColWidthChanged;
    std::function<void(TklGrid*, int)> OnUserRowHeightChanged;

    // --- current cell and run-time state --------------------------------------------
    int Col() const { return m_col; }
    int Row() const { return m_row; }
    TGridRect SelectionRect() const { return m_sel; }
    int HorzScrollPos() const { return m_horzPos; }
    int VertScrollPos() const { return m_vertPos; }
    int HorzScrollMax() const { return m_horzMax; }
    int VertScrollMax() const { return m_vertMax; }
    int DataLeft() const { return m_dataLeft; }
    int DataTop() const { return m_dataTop; }
    int DataRight() const { return m_dataRight; }
    int DataBottom() const { return m_dataBottom; }
    int HorzPage() const { return m_horzPage; }
    int VertPage() const { return m_vertPage; }
    int TotalColsWidth() const { return m_totalColsWidth; }
    int TotalRowsHeight() const { return m_totalRowsHeight; }
    QRect DataRect() const { return m_dataRect; }
    bool Typing() const { return m_typing; }
    bool F2EditorOpen() const { return m_f2EditorOpen; }
    bool Updating() const { return m_updating; }
    bool Extending() const { return m_extending; }
    int ClientWidth() const;
    int ClientHeight() const;

    // --- grid-wide cell defaults ----------------------------------------------------
    TColor Color() const { return m_color; }
    void setColor(TColor Value);
    bool GridCanSelect() const { return m_def.CanSelect; }
    void setGridCanSelect(bool Value);
    bool GridEllipsifyText() const { return m_def.EllipsifyText; }
    void setGridEllipsifyText(bool Value);
    bool GridEllipsifyPath() const { return m_def.EllipsifyPath; }
    void setGridEllipsifyPath(bool Value);
    bool GridFontBold() const { return m_def.FontBold; }
    void setGridFontBold(bool Value);
    bool GridFontItalic() const { return m_def.FontItalic; }
    void setGridFontItalic(bool Value);
    bool GridFontStrikeOut() const { return m_def.FontStrikeOut; }
    void setGridFontStrikeOut(bool Value);
    bool GridFontUnderline() const { return m_def.FontUnderline; }
    void setGridFontUnderline(bool Value);
    TColor GridFontColor() const { return m_def.FontColor; }
    void setGridFontColor(TColor Value);
    THorAlign GridHorAlign() const { return m_def.HorAlign; }
    void setGridHorAlign(THorAlign Value);
    TVerAlign GridVerAlign() const { return m_def.VerAlign; }
    void setGridVerAlign(TVerAlign Value);
    TColor GridLineColor() const { return m_gridLineColor; }
    void setGridLineColor(TColor Value);
    int GridMaxLen() const { return m_def.MaxLen; }
    void setGridMaxLen(int Value);
    bool GridReadOnly() const { return m_def.ReadOnly; }
    void setGridReadOnly(bool Value);
    bool GridURL() const { return m_def.URL; }
    void setGridURL(bool Value);
    bool GridWordWrap() const { return m_def.WordWrap; }
    void setGridWordWrap(bool Value);

    // --- sizes ---------------------------------------------------------------------
    int ColCount() const { return m_colCount; }
    void SetColCount(int Value);
    int RowCount() const { return m_rowCount; }
    void SetRowCount(int Value);
    int DefaultColWidth() const { return m_defaultColWidth; }
    void setDefaultColWidth(int Value);
    int DefaultRowHeight() const { return m_defaultRowHeight; }
    void setDefaultRowHeight(int Value);
    int GridColMinWidth() const { return m_gridColMinWidth; }
    void setGridColMinWidth(int Value);
    int GridRowMinHeight() const { return m_gridRowMinHeight; }
    void setGridRowMinHeight(int Value);
    int GutterWidth() const { return m_gutterWidth; }
    void setGutterWidth(int Value);
    int HeaderHeight() const { return m_headerHeight; }
    void setHeaderHeight(int Value);

    // --- layout and behaviour -------------------------------------------------------
    TGutterKind GutterKind() const { return m_gutterKind; }
    void setGutterKind(TGutterKind Value);
    bool ShowHeader() const { return m_showHeader; }
    void setShowHeader(bool Value);
    TGridOptions Options() const { return m_options; }
    void setOptions(TGridOptions Value);
    bool SmoothHorScroll() const { return m_smoothHorScroll; }
    void setSmoothHorScroll(bool Value);
    bool SmoothVerScroll() const { return m_smoothVerScroll; }
    void setSmoothVerScroll(bool Value);
    TScrollStyle ScrollBarKind() const { return m_scrollBarKind; }
    void setScrollBarKind(TScrollStyle Value);
    bool ProportionalThumb() const { return m_proportionalThumb; }
    void setProportionalThumb(bool Value);
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(TBorderStyle Value);
    // The grid's own enabled state; the widget itself stays enabled.
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool Value);
    bool MoveDown() const { return m_moveDown; }
    void setMoveDown(bool Value) { m_moveDown = Value; }
    bool MoveOnReturn() const { return m_moveOnReturn; }
    void setMoveOnReturn(bool Value) { m_moveOnReturn = Value; }
    TMoveWrap MoveWrap() const { return m_moveWrap; }
    void setMoveWrap(TMoveWrap Value) { m_moveWrap = Value; }
    bool ShowPopUp() const { return m_showPopUp; }
    void setShowPopUp(bool Value) { m_showPopUp = Value; }
    bool AllowSelectHome() const { return m_allowSelectHome; }
    void setAllowSelectHome(bool Value);
    bool AllowSelectCells() const { return m_allowSelectCells; }
    void setAllowSelectCells(bool Value);
    bool AllowSelectCol() const { return m_allowSelectCol; }
    void setAllowSelectCol(bool Value);
    bool AllowSelectCols() const { return m_allowSelectCols; }
    void setAllowSelectCols(bool Value);
    bool AllowSelectRow() const { return m_allowSelectRow; }
    void setAllowSelectRow(bool Value);
    bool AllowSelectRows() const { return m_allowSelectRows; }
    void setAllowSelectRows(bool Value);
    bool Flat() const { return m_flat; }
    void setFlat(bool Value);

    // --- colours and indicators -----------------------------------------------------
    TColor AlternateColColor() const { return m_alternateColColor; }
    void setAlternateColColor(TColor Value);
    TColor AlternateRowColor() const { return m_alternateRowColor; }
    void setAlternateRowColor(TColor Value);
    bool ColorAlternateCol() const { return m_colorAlternateCol; }
    void setColorAlternateCol(bool Value);
    bool ColorAlternateRow() const { return m_colorAlternateRow; }
    void setColorAlternateRow(bool Value);
    TColor SelectionColor() const { return m_selectionColor; }
    void setSelectionColor(TColor Value);
    TColor SelectionRectColor() const { return m_selectionRectColor; }
    void setSelectionRectColor(TColor Value);
    TColor F2EditorColor() const { return m_f2EditorColor; }
    void setF2EditorColor(TColor Value);
    TColor F2EditorRectColor() const { return m_f2EditorRectColor; }
    void setF2EditorRectColor(TColor Value);
    bool UseF2EditorColor() const { return m_useF2EditorColor; }
    void setUseF2EditorColor(bool Value);
    bool ShowGridLines() const { return m_showGridLines; }
    void setShowGridLines(bool Value);
    bool ShowSelection() const { return m_showSelection; }
    void setShowSelection(bool Value);
    TColor UnUsedColor() const { return m_unUsedColor; }
    void setUnUsedColor(TColor Value);
    TColor DisabledColor() const { return m_disabledColor; }
    void setDisabledColor(TColor Value);
    TColor DisabledGridFontColor() const { return m_disabledGridFontColor; }
    void setDisabledGridFontColor(TColor Value);
    TColor DisabledGridLineColor() const { return m_disabledGridLineColor; }
    void setDisabledGridLineColor(TColor Value);
    TColor ColIndicatorColor() const { return m_colIndicatorColor; }
    void setColIndicatorColor(TColor Value);
    bool ShowColIndicator() const { return m_showColIndicator; }
    void setShowColIndicator(bool Value);
    TColor RowIndicatorColor() const { return m_rowIndicatorColor; }
    void setRowIndicatorColor(TColor Value);
    bool ShowRowIndicator() const { return m_showRowIndicator; }
    void setShowRowIndicator(bool Value);
    TColor GutterColor() const { return m_gutterColor; }
    void setGutterColor(TColor Value);
    TColor HeaderColor() const { return m_headerColor; }
    void setHeaderColor(TColor Value);
    TColor HomeColor() const { return m_homeColor; }
    void setHomeColor(TColor Value);
    TColor GutterSelectedColor() const { return m_gutterSelectedColor; }
    void setGutterSelectedColor(TColor Value);
    TColor HeaderSelectedColor() const { return m_headerSelectedColor; }
    void setHeaderSelectedColor(TColor Value);
    TColor HomeSelectedColor() const { return m_homeSelectedColor; }
    void setHomeSelectedColor(TColor Value);

    // --- gutter, header and home cell -----------------------------------------------
    QFont GutterFont() const { return m_gutterFont; }
    void setGutterFont(const QFont& Value);
    QFont HeaderFont() const { return m_headerFont; }
    void setHeaderFont(const QFont& Value);
    QFont HomeFont() const { return m_homeFont; }
    void setHomeFont(const QFont& Value);
    // The colour of each fixed font (a QFont carries none).
    TColor GutterFontColor() const { return m_gutterFontColor; }
    void setGutterFontColor(TColor Value);
    TColor HeaderFontColor() const { return m_headerFontColor; }
    void setHeaderFontColor(TColor Value);
    TColor HomeFontColor() const { return m_homeFontColor; }
    void setHomeFontColor(TColor Value);
    bool LinkGutterFont() const { return m_linkGutterFont; }
    void setLinkGutterFont(bool Value);
    bool LinkHeaderFont() const { return m_linkHeaderFont; }
    void setLinkHeaderFont(bool Value);
    bool LinkHomeFont() const { return m_linkHomeFont; }
    void setLinkHomeFont(bool Value);
    THorAlign GutterHorAlign() const { return m_gutterHorAlign; }
    void setGutterHorAlign(THorAlign Value);
    TVerAlign GutterVerAlign() const { return m_gutterVerAlign; }
    void setGutterVerAlign(TVerAlign Value);
    bool GutterWordWrap() const { return m_gutterWordWrap; }
    void setGutterWordWrap(bool Value);
    QPixmap GutterImagePicture() const { return m_gutterImagePicture; }
    void setGutterImagePicture(const QPixmap& Value);
    bool GutterImageCenter() const { return m_gutterImageCenter; }
    void setGutterImageCenter(bool Value);
    bool GutterImageStretch() const { return m_gutterImageStretch; }
    void setGutterImageStretch(bool Value);
    bool GutterImageTransparent() const { return m_gutterImageTransparent; }
    void setGutterImageTransparent(bool Value);
    THorAlign GutterImageHorAlign() const { return m_gutterImageHorAlign; }
    void setGutterImageHorAlign(THorAlign Value);
    TVerAlign GutterImageVerAlign() const { return m_gutterImageVerAlign; }
    void setGutterImageVerAlign(TVerAlign Value);
    THorAlign HeaderHorAlign() const { return m_headerHorAlign; }
    void setHeaderHorAlign(THorAlign Value);
    TVerAlign HeaderVerAlign() const { return m_headerVerAlign; }
    void setHeaderVerAlign(TVerAlign Value);
    bool HeaderWordWrap() const { return m_headerWordWrap; }
    void setHeaderWordWrap(bool Value);
    QString HomeText() const { return m_homeText; }
    void setHomeText(const QString& Value);
    THorAlign HomeHorAlign() const { return m_homeHorAlign; }
    void setHomeHorAlign(THorAlign Value);
    TVerAlign HomeVerAlign() const { return m_homeVerAlign; }
    void setHomeVerAlign(TVerAlign Value);
    bool HomeWordWrap() const { return m_homeWordWrap; }
    void setHomeWordWrap(bool Value);

    // --- context menu captions --------------------------------------------------------
    QString PopUpCutText() const { return m_popUpText[0]; }
    void setPopUpCutText(const QString& Value) { SetPopUpText(0, Value); }
    QString PopUpCopyText() const { return m_popUpText[1]; }
    void setPopUpCopyText(const QString& Value) { SetPopUpText(1, Value); }
    QString PopUpPasteText() const { return m_popUpText[2]; }
    void setPopUpPasteText(const QString& Value) { SetPopUpText(2, Value); }
    QString PopUpClearText() const { return m_popUpText[3]; }
    void setPopUpClearText(const QString& Value) { SetPopUpText(3, Value); }
    // The grid's context menu: Cut, Copy, Paste and Clear.
    QMenu* DefaultPopUpMenu() const { return m_popUpMenu; }

    // --- cell text -------------------------------------------------------------------
    QString getCells(int ACol, int ARow) const;
    void setCells(int ACol, int ARow, const QString& Text);
    void InternalSetCell(int ACol, int ARow, const QString& Text, bool FireEvent);

    // --- cell attributes ---------------------------------------------------------------
    bool getCellCanSelect(int ACol, int ARow) const;
    TColor getCellColor(int ACol, int ARow) const;
    int getCellDDLItemIndex(int ACol, int ARow) const;
    TCellEditor getCellEditor(int ACol, int ARow) const;
    bool getCellEditorVisible(int ACol, int ARow) const;
    bool getCellFontBold(int ACol, int ARow) const;
    bool getCellFontItalic(int ACol, int ARow) const;
    bool getCellFontStrikeOut(int ACol, int ARow) const;
    bool getCellFontUnderline(int ACol, int ARow) const;
    bool getCellReadOnly(int ACol, int ARow) const;
    TVerAlign getCellVerAlign(int ACol, int ARow) const;
    void setCellCanSelect(int ACol, int ARow, bool Value);
    void setCellColor(int ACol, int ARow, TColor Value);
    void setCellDDLItemIndex(int ACol, int ARow, int Value);
    void setCellEditorVisible(int ACol, int ARow, bool Value);
    void setCellEditor(int ACol, int ARow, TCellEditor Value);
    void setCellEditorControl(int ACol, int ARow, QWidget* Value);
    void setCellEllipsifyText(int ACol, int ARow, bool Value);
    void setCellEllipsifyPath(int ACol, int ARow, bool Value);
    void setCellFontBold(int ACol, int ARow, bool Value);
    void setCellFontUnderline(int ACol, int ARow, bool Value);
    void setCellFontColor(int ACol, int ARow, TColor Value);
    void setCellGridLineLeftColor(int ACol, int ARow, TColor Value);
    void setCellGridLineTopColor(int ACol, int ARow, TColor Value);
    void setCellGridLineRightColor(int ACol, int ARow, TColor Value);
    void setCellGridLineBottomColor(int ACol, int ARow, TColor Value);
    void setCellHorAlign(int ACol, int ARow, THorAlign Value);
    void setCellReadOnly(int ACol, int ARow, bool Value);
    void setCellURL(int ACol, int ARow, bool Value);
    // Every stored attribute of a cell, for the windows' own checks and tests;
    // nullptr for an index outside 0..ColCount, 0..RowCount (no error box).
    const TklGridCell* Cell(int ACol, int ARow) const;
    const TklGridCol* Column(int ACol) const;
    const TklGridRow* RowInfo(int ARow) const;

    // --- column operations -----------------------------------------------------------
    void setColCanSelect(int ACol, bool Value);
    void setColColor(int ACol, TColor Value);
    void setColEditor(int ACol, TCellEditor Value);
    void setColEditorControl(int ACol, QWidget* Value);
    void setColHide(int ACol, bool Value);
    THorAlign getColHorAlign(int ACol) const;
    void setColHorAlign(int ACol, THorAlign Value);
    void setColMinWidths(int ACol, int Value);
    void setColMaxLength(int ACol, int Value);
    void setColReadOnly(int ACol, bool Value);
    int getColWidths(int ACol) const;
    void setColWidths(int ACol, int Value);

    // --- row operations --------------------------------------------------------------
    void setRowColor(int ARow, TColor Value);
    void setRowFontColor(int ARow, TColor Value);
    void setRowWordWrap(int ARow, bool Value);
    int getRowHeights(int ARow) const;
    void setRowHeights(int ARow, int Value);

    // --- header and gutter cells -------------------------------------------------------
    QString getHeaderCellText(int ACol) const;
    void setHeaderCellText(int ACol, const QString& Text);
    void setHeaderCellFontColor(int ACol, TColor Value);
    bool getHeaderCellFontBold(int ACol) const;
    bool getHeaderCellFontItalic(int ACol) const;
    bool getHeaderCellFontStrikeOut(int ACol) const;
    bool getHeaderCellFontUnderline(int ACol) const;
    QString getGutterCellText(int ARow) const;
    void setGutterCellText(int ARow, const QString& Text);
    void setGutterCellFontColor(int ARow, TColor Value);
    bool getGutterCellFontBold(int ARow) const;
    bool getGutterCellFontItalic(int ARow) const;
    bool getGutterCellFontStrikeOut(int ARow) const;
    bool getGutterCellFontUnderline(int ARow) const;
    QString getGutterImageHint(int ARow) const;
    void setGutterImageHint(int ARow, const QString& Hint);
    bool getGutterImageVisible(int ARow) const;
    void setGutterImageVisible(int ARow, bool Value);
    // The row's gutter image control (made on first use); nullptr for a bad row.
    QLabel* GutterImageControl(int ARow);

    // --- merging and clearing ----------------------------------------------------------
    void MergeCells(int Col1, int Row1, int Col2, int Row2);
    void ClearCells();
    void ClearRow(int ARow);

    // The grid's index check: false when Low <= Value <= High; otherwise shows
    // the index error box and answers true.
    static bool CheckGridIndex(int Value, int Low, int High, const QString& Label);

    // --- measurement and automatic sizing -------------------------------------------------
    int CellTextWidth(const QString& Text, int ACol, int ARow) const;
    int CellTextHeight(const QString& Text, int ACol, int ARow) const;
    int GutterTextWidth(const QString& Text, int ARow) const;
    int GutterTextHeight(const QString& Text, int ARow) const;
    int HeaderTextWidth(const QString& Text, int ACol) const;
    int HeaderTextHeight(const QString& Text, int ACol) const;
    int HomeTextWidth(const QString& Text) const;
    int HomeTextHeight(const QString& Text) const;
    int ButtonCaptionHeight(const QString& Text, int ACol, int ARow) const;
    int CalcCellMinWidths(int ACol, int ARow, bool IncludeMerged) const;
    int CalcCellMinHeights(int ACol, int ARow, bool IncludeMerged) const;
    int CalcDDLMinWidth(int ACol, int ARow) const;
    int CalcColMinWidths(int ACol, bool IncludeHeader, bool IncludeMerged) const;
    int CalcRowMinHeights(int ARow, bool IncludeGutter, bool IncludeMerged) const;
    void AutoSizeCols(bool IncludeHeader);
    // Poll runs after every few thousand cells measured, so that a long
    // sizing can let the window's events through; an exception it throws
    // abandons the sizing and leaves the widths as they were.
    void AutoSizeColsMerged(bool IncludeHeader, const std::function<void()>& Poll = {});
    void AutoSizeGutter(bool IncludeHomeText);
    void AutoSizeHeader(bool IncludeHomeText);
    void AdjustRowHeight(int ARow, bool IncludeGutter);
    int RowTop(int ARow) const;
    // The width of a vertical scroll bar in the grid's style.
    int ScrollBarWidth() const;

    // --- geometry ------------------------------------------------------------------------
    int CalcColLeft(int ACol) const;
    int CalcRowTop(int ARow) const;
    QRect CalcCellRect(int ACol, int ARow) const;
    QRect CellRectToClient(const QRect& R) const;
    QPoint CellAtPos(int X, int Y) const;
    TColor CalcCellColor(int ACol, int ARow) const;

    // --- layout, painting and editors ----------------------------------------------------
    void Relayout();
    void InvalidateCells();
    void InvalidateGutter();
    void InvalidateHeader();
    void InvalidateBelow(int Y);
    void InvalidateRightOf(int X);
    QPoint PaintCurrentCell(int ACol, int ARow, bool EditMode);
    QPoint DrawCellText(QPainter& P, bool EditMode, int ACol, int ARow, int TextHeight, int TextWidth,
                        const QString& Text, const QRect& TextRect);
    void ShowCellEditor(int ACol, int ARow);
    void HideCellEditors(bool All);
    void HideCellEditor(int ACol, int ARow);
    // The cells HideCellEditors has looked at since the grid was made: a
    // measure of its work that does not depend on the machine's speed.
    quint64 EditorCellsLooked() const { return m_editorCellsLooked; }
    int TotalWidth() const;
    int TotalHeight() const;
    bool ColHasEditor(int ACol) const;
    bool RowHasEditor(int ARow) const;

    // --- selection, navigation and scrolling -------------------------------------------------
    void SetSelection(const TGridRect& R);
    bool IsSingleSelection() const;
    TGridRect UpdateMergedCellColsRows(int ACol, int ARow) const;
    void MoveToCell(int ACol, int ARow);
    void MovePrev();
    void MoveNext();
    QPoint FindLeft() const;
    QPoint FindRight() const;
    QPoint FindUp() const;
    QPoint FindDown() const;
    QPoint FindRowStart() const;
    QPoint FindFirstCell() const;
    QPoint FindLastCell() const;
    QPoint FindPageUp();
    QPoint FindPageDown();
    void ExtendSelection(bool Right);
    void SetHorzScrollPos(int Pos);
    void SetVertScrollPos(int Pos);
    void ScrollIntoView(int ACol, int ARow);
    int TopVisibleRow() const;
    int BottomVisibleRow() const;
    // A scroll bar message: Code as the platform's SB_ codes (0 line left/up,
    // 1 line right/down, 2 page left/up, 3 page right/down, 4 thumb position,
    // 5 thumb track, 6 left/top, 7 right/bottom); Pos for the thumb codes.
    void HorzScroll(int Code, int Pos = 0);
    void VertScroll(int Code, int Pos = 0);
    // Wheel scrolling by Delta (120 per notch, positive away from the user).
    void WheelScroll(int Delta);
    // --- mouse, keys and in-cell editing -------------------------------------------------
    // 0 nothing, 1 a column border in the header, 2 a row border in the
    // gutter, 3 a link cell; notes the border's column or row.
    int HitTest(int X, int Y);
    TGridCursor GridCursor() const { return m_cursor; }
    void EndTyping();
    void ShowTypingCaret();
    bool CaretShown() const { return m_caretShown; }
    // The caret's top-left in client coordinates while shown.
    QPoint CaretPos() const { return m_caretPos; }
    QString TypedText() const { return m_typedText; }
    QString SavedText() const { return m_savedText; }
    void OpenF2Editor(int ACol, int ARow);
    void CloseF2Editor();
    TF2Editor* F2Editor() const { return m_f2Editor; }

    // --- clipboard ---------------------------------------------------------------------
    void CutSelection();
    void CopySelection();
    void PasteClipboard();
    void CopyAllToClipboard();
    bool IsEmpty() const;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void scrollContentsBy(int Dx, int Dy) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

private:
    // store and resizing (klGrid.cpp)
    TklGridCol NewColumn() const;
    TklGridRow NewRow() const;
    void AfterCountChange(int OldCol, int OldRow);
    template <typename F> void PushDefault(F&& Assign);
    template <typename T> void SetInAllRows(T TklGridRow::*Field, T Value);
    template <typename T> void SetInAllCols(T TklGridCol::*Field, T Value);
    bool HeaderFontFlag(int ACol, bool TklFixedFont::*Flag, const char* Op) const;
    bool GutterFontFlag(int ARow, bool TklFixedFont::*Flag, const char* Op) const;
    void RelayoutSequence();
    void RepaintAll();
    void FontChanged();
    void GutterFontChanged();
    void HeaderFontChanged();
    TklGridCell& At(int ACol, int ARow) { return m_cells[size_t(ACol)][size_t(ARow)]; }
    const TklGridCell& At(int ACol, int ARow) const { return m_cells[size_t(ACol)][size_t(ARow)]; }
    bool BadCell(int ACol, int ARow, const char* Op) const;
    bool BadCol(int ACol, const char* Op) const;
    bool BadRow(int ARow, const char* Op) const;
    TGridRect BlockOf(int ACol, int ARow) const;
    void CutText(QString& Text, int MaxLen);
    // Enters the cell in m_editorCells, or takes it out, by its editor kind.
    void NoteEditor(int ACol, int ARow);

    // measures (klGrid_Measure.cpp)
    int MeasureWidth(const QFont& F, const QString& Text, bool WordWrap) const;
    int MeasureHeight(const QFont& F, const QString& Text, bool WordWrap) const;
    QFont StyledFont(const QFont& Base, bool Bold, bool Italic, bool StrikeOut, bool Underline) const;
    QFont CellFont(int ACol, int ARow) const;
    QFont GutterCellFont(int ARow) const;
    QFont HeaderCellFont(int ACol) const;

    // painting (klGrid_Paint.cpp)
    void PaintCell(QPainter& P, int ACol, int ARow);
    void PaintMergedCell(QPainter& P, int ACol, int ARow);
    void PaintCellBody(QPainter& P, int ACol, int ARow, const QRect& R, bool Merged);
    void PaintFixedCell(QPainter& P, const QRect& R, TColor CellColor, int Kind, int Index, TColor FontColor,
                        const QFont& F, const QString& Text);
    void PaintGutter(QPainter& P);
    void PaintHeader(QPainter& P);
    void PaintSelectionFrame(QPainter& P);
    void PaintOutsideArea(QPainter& P);
    QRegion SelectionRing() const;
    QRect BlockRect(int ACol, int ARow) const;
    void ApplyScrollBars(bool WantH, bool WantV);
    void UpdateScrollInfo(Qt::Orientation Bar, int Max, bool Range, int Page, int Pos);
    void InvalidateClient(const QRect& R);
    QPoint PaintCurrentCellNow(QPainter& P);
    void PlaceGutterImage(int ARow, const QRect& R);
    // PaintCurrentCell's request, painted by the next paint event.
    bool m_pccActive = false;
    int m_pccCol = 0, m_pccRow = 0;
    bool m_pccEdit = false;
    QPoint m_pccCaret;

    // scrolling (klGrid_Nav.cpp)
    void MoveTo(QPoint Target);
    void CellChanged(int OldCol, int OldRow);
    int ScrollStep(Qt::Orientation Bar, int Code, int Pos) const;
    int Snap(Qt::Orientation Bar, int Pos) const;
    void ScrollTo(Qt::Orientation Bar, int Pos, bool ShowEditor);
    void BarAction(Qt::Orientation Bar, int Action);
    QPoint FindOrder(int Dir) const;

    // mouse, keys and typing (klGrid_Input.cpp)
    void CreateEditingParts();
    void MouseDown(Qt::MouseButton Button, bool Double, int X, int Y);
    bool KeyDown(int Key, Qt::KeyboardModifiers Shift);
    bool KeyPress(QChar Key);
    void CommitTyping();
    void ClearCurrentCell();
    void SetGridCursor(TGridCursor Cursor);
    void PopUpAt(const QPoint& ClientPos);
    QRect CaretRect() const;
    void PaintCaret(QPainter& P);
    // clipboard and context menu (klGrid_Clipboard.cpp)
    QString SelectionText(bool Cut);
    void SetPopUpText(int Item, const QString& Value);
    void PopUpEnable();
    void PopUpCommand(int Item);
    bool CanEditSelection() const;

    // store
    std::vector<std::vector<TklGridCell>> m_cells; // [col][row]
    std::vector<TklGridCol> m_cols;
    std::vector<TklGridRow> m_rows;
    int m_colCount = 2, m_rowCount = 2;
    int m_col = 0, m_row = 0;
    TGridRect m_sel;
    // Every cell (column, row) whose editor kind is not ceNormal, in the
    // store's order: the editor controls are hidden and looked for through
    // it, so that their cost follows the cells with an editor, not the grid.
    std::set<std::pair<int, int>> m_editorCells;
    quint64 m_editorCellsLooked = 0;

    // grid-wide defaults
    TklCellAttrs m_def;
    TColor m_color = clWindow;
    TColor m_gridLineColor = clSilver;
    int m_defaultColWidth = 64, m_defaultRowHeight = 18;
    int m_gridColMinWidth = 8, m_gridRowMinHeight = 4;
    int m_gutterWidth = 20, m_headerHeight = 18;
    TGutterKind m_gutterKind = gkBlank;
    bool m_showHeader = true;
    TGridOptions m_options;
    bool m_smoothHorScroll = true, m_smoothVerScroll = false;
    TScrollStyle m_scrollBarKind = ssBoth;
    bool m_proportionalThumb = true;
    TBorderStyle m_borderStyle = bsSingle;
    bool m_enabled = true;
    bool m_moveDown = true, m_moveOnReturn = true;
    TMoveWrap m_moveWrap = mwNone;
    bool m_showPopUp = false;
    bool m_allowSelectHome = false, m_allowSelectCells = false, m_allowSelectCol = false;
    bool m_allowSelectCols = false, m_allowSelectRow = false, m_allowSelectRows = false;
    bool m_flat = true;
    TColor m_alternateColColor = clWindow, m_alternateRowColor = clWindow;
    bool m_colorAlternateCol = false, m_colorAlternateRow = false;
    TColor m_selectionColor = clHighlight, m_selectionRectColor = clBlack;
    TColor m_f2EditorColor = clWindow, m_f2EditorRectColor = clBlue;
    bool m_useF2EditorColor = false, m_showGridLines = true, m_showSelection = true;
    TColor m_unUsedColor = clWindow, m_disabledColor = clBtnFace;
    TColor m_disabledGridFontColor = clGrayText, m_disabledGridLineColor = clWhite;
    TColor m_colIndicatorColor = clYellow, m_rowIndicatorColor = clYellow;
    bool m_showColIndicator = false, m_showRowIndicator = false;
    TColor m_gutterColor = clBtnFace, m_headerColor = clBtnFace, m_homeColor = clBtnFace;
    TColor m_gutterSelectedColor = clHighlight, m_headerSelectedColor = clHighlight;
    TColor m_homeSelectedColor = clHighlight;

    // fixed cells
    QFont m_cellFont, m_gutterFont, m_headerFont, m_homeFont;
    TColor m_gutterFontColor = clBtnText, m_headerFontColor = clBtnText, m_homeFontColor = clBtnText;
    bool m_linkGutterFont = true, m_linkHeaderFont = true, m_linkHomeFont = true;
    THorAlign m_gutterHorAlign = haLeft;
    TVerAlign m_gutterVerAlign = vaCenter;
    bool m_gutterWordWrap = false;
    QPixmap m_gutterImagePicture;
    bool m_gutterImageCenter = false, m_gutterImageStretch = false, m_gutterImageTransparent = true;
    THorAlign m_gutterImageHorAlign = haRight;
    TVerAlign m_gutterImageVerAlign = vaCenter;
    THorAlign m_headerHorAlign = haCenter;
    TVerAlign m_headerVerAlign = vaCenter;
    bool m_headerWordWrap = false;
    QString m_homeText;
    THorAlign m_homeHorAlign = haCenter;
    TVerAlign m_homeVerAlign = vaCenter;
    bool m_homeWordWrap = false;
    QString m_popUpText[4] = {QStringLiteral("Cut"), QStringLiteral("Copy"), QStringLiteral("Paste"),
                              QStringLiteral("Clear")};

    // layout
    int m_horzPos = 0, m_vertPos = 0, m_horzMax = 0, m_vertMax = 0;
    int m_dataLeft = 0, m_dataTop = 0, m_dataRight = 0, m_dataBottom = 0;
    int m_horzPage = 0, m_vertPage = 0;
    int m_totalColsWidth = 0, m_totalRowsHeight = 0;
    QRect m_dataRect;
    bool m_inRelayout = false;
    bool m_settingBar = false;
    bool m_trimPending = false;
    // Left edges of the columns and top edges of the rows (data coordinates),
    // summed again when a width, height, hidden flag or count changed.
    mutable std::vector<int> m_colLeftCache, m_rowTopCache;
    mutable bool m_geomDirty = true;
    void EnsureGeometry() const;
    void GeometryChanged() { m_geomDirty = true; }
    // Font metrics of the data font per style (bold 1, italic 2, strike-out 4,
    // underline 8), made on first use after a font change.
    mutable std::vector<std::unique_ptr<QFontMetrics>> m_cellMetrics;
    const QFontMetrics& CellMetrics(bool Bold, bool Italic, bool StrikeOut, bool Underline) const;
    // While an automatic sizing runs, the widths of the cell texts it has
    // measured, so that a text met again in the same style is not measured
    // again (a grid of tasks repeats its dates, states and figures).
    struct TWidthMemo;
    mutable TWidthMemo* m_widthMemo = nullptr;
    class TWidthMemoScope;
    void ClearWidthMemo() const;

    // typing and selection extension
    QString m_typedText, m_savedText;
    bool m_typing = false, m_f2EditorOpen = false, m_updating = false;
    bool m_extending = false;
    QPoint m_anchor, m_far;
    bool m_caretShown = false;
    QPoint m_caretPos{-1, -1};
    TF2Editor* m_f2Editor = nullptr;
    QMenu* m_popUpMenu = nullptr;
    QAction* m_popUpItems[4] = {};
    // border dragging
    TGridCursor m_cursor = crDefault;
    int m_resizeCol = -1, m_resizeRow = -1, m_resizeOrigin = 0;
    bool m_colWidthDragged = false, m_rowHeightDragged = false;
};
