#pragma once
// What the processing engine asks of the windows. Two seams:
// - TklProcessUI, the main window's: the two cut-off date pickers and the
//   status bar refresh (data file panel and the enabling of Save, Save As and
//   Close). The main window installs it (TklProcess::setUI).
// - TklWindowsUI, the result windows': the filter preview window, the date
//   preview window and the four grids and the Open Output File button of the
//   run summary window. The start-up installs it when it has created those
//   windows (TklProcess::setWindowsUI).
// Until they are installed the defaults do nothing, so the engine runs
// without any window.
#include "engine/klRH.h"

#include <QString>
#include <array>
#include <functional>
#include <vector>

// One column of the filter preview grid (after the gutter).
struct TklPreviewCol {
    QString Header;
    TColor HeaderFontColor = clBtnText;
    THorAlign HorAlign = haLeft;
    std::vector<QString> Cells; // 1..rows; element 0 unused
};

// One row of the filter preview grid.
struct TklPreviewRow {
    QString GutterText;
    TColor FontColor = clBtnText;
    TColor BackColor = clWindow;
    // The colours of the result cell (column 2).
    TColor ResultFontColor = clBtnText;
    TColor ResultBackColor = clWindow;
};

// Everything the filter preview window shows. Texts carry their blanks
// already; the window shortens DSF and FilterDetails to its edits' widths
// (EllipsizePath, EllipsizeWords) and gives them the full texts as hints.
struct TklDSFPreviewData {
    QString DSF;
    QString DataOptions;
    QString QtyOptions;
    QString FilterDetails;
    QString TotalTasks;
    QString IgnoredTasks;
    TColor IgnoredTasksFontColor = clBtnText;
    QString TasksNEFilter;
    TColor TasksNEFilterFontColor = clBtnText;
    QString TasksEQFilter;
    std::vector<TklPreviewCol> Cols; // grid columns 1..n as Cols[0..n-1]
    std::vector<TklPreviewRow> Rows; // 1..rows; element 0 unused
};

// One cell of the date preview grid. A cell that is not Styled keeps its
// column's settings apart from its text and font colour.
struct TklDatePreviewCell {
    QString Text;
    TColor FontColor = clWindowText;
    bool Styled = false;
    TColor CellColor = clWindow;
    bool CanSelect = false;
    // The window's select button is the cell's editor.
    bool SelectButton = false;
    THorAlign HorAlign = haLeft;
};

// One shown row of the date preview grid: earliest start, latest finish and
// duration in days.
struct TklDatePreviewRow {
    QString GutterText;
    std::array<TklDatePreviewCell, 3> Cells;
};

// Everything the date preview window shows: its rows in order and the date
// for its cut-off date picker (a day number).
struct TklDatePreviewData {
    std::vector<TklDatePreviewRow> Rows;
    double CutOffDate = 0;
};

class TklProcessUI {
public:
    virtual ~TklProcessUI() = default;
    // Sets both cut-off date pickers of the main window to Date (a day number).
    virtual void SetCutOffDate(double Date) { (void)Date; }
    // Refreshes the data file panel of the status bar and the enabling of
    // Save, Save As and Close.
    virtual void UpdateStatusBar() {}
};

// The four grids of the run summary window, one per summary worksheet.
enum TklSummaryGrid : int { sgProjectSummary = 0, sgTaskSummary, sgBaselineSummary, sgTargetSummary };
constexpr int SummaryGridCount = 4;

class TklWindowsUI {
public:
    virtual ~TklWindowsUI() = default;
    // Fills the filter preview window.
    virtual void FillDSFPreview(const TklDSFPreviewData& Data) { (void)Data; }
    // Fills the date preview window.
    virtual void FillPreviewDate(const TklDatePreviewData& Data) { (void)Data; }

    // The grid operations of the run summary window, as the grid control
    // has them; cells are addressed column first, both 1-based.
    virtual void setCells(TklSummaryGrid Grid, int Col, int Row, const QString& Text)
    {
        (void)Grid, (void)Col, (void)Row, (void)Text;
    }
    virtual void SetRowCount(TklSummaryGrid Grid, int Count) { (void)Grid, (void)Count; }
    virtual void setCellFontColor(TklSummaryGrid Grid, int Col, int Row, TColor Color)
    {
        (void)Grid, (void)Col, (void)Row, (void)Color;
    }
    virtual void setCellColor(TklSummaryGrid Grid, int Col, int Row, TColor Color)
    {
        (void)Grid, (void)Col, (void)Row, (void)Color;
    }
    virtual void setCellHorAlign(TklSummaryGrid Grid, int Col, int Row, THorAlign Align)
    {
        (void)Grid, (void)Col, (void)Row, (void)Align;
    }
    virtual void setCellGridLineLeftColor(TklSummaryGrid Grid, int Col, int Row, TColor Color)
    {
        (void)Grid, (void)Col, (void)Row, (void)Color;
    }
    virtual void setCellGridLineRightColor(TklSummaryGrid Grid, int Col, int Row, TColor Color)
    {
        (void)Grid, (void)Col, (void)Row, (void)Color;
    }
    virtual void setColHide(TklSummaryGrid Grid, int Col, bool Hide) { (void)Grid, (void)Col, (void)Hide; }
    virtual int getColWidths(TklSummaryGrid Grid, int Col) const
    {
        (void)Grid, (void)Col;
        return 0;
    }
    virtual void setColWidths(TklSummaryGrid Grid, int Col, int Width) { (void)Grid, (void)Col, (void)Width; }
    // Poll runs now and then while the cells are measured; an exception it
    // throws abandons the sizing.
    virtual void AutoSizeColsMerged(TklSummaryGrid Grid, bool IncludeHeader, const std::function<void()>& Poll)
    {
        (void)Grid, (void)IncludeHeader, (void)Poll;
    }
    // Shows or hides the run summary window's Open Output File button.
    virtual void setOpenOFVisible(bool Visible) { (void)Visible; }
};
