#pragma once
// What the processing engine asks of the main window and of the windows that
// show its results: the two cut-off date pickers, the status bar refresh
// (data file panel and the enabling of Save, Save As and Close) and the
// filter preview window. The main window installs its own implementation
// (TklProcess::setUI); until then the default does nothing, so the engine
// runs without any window.
#include "engine/klRH.h"

#include <QString>
#include <array>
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
    // Fills the filter preview window.
    virtual void FillDSFPreview(const TklDSFPreviewData& Data) { (void)Data; }
    // Fills the date preview window.
    virtual void FillPreviewDate(const TklDatePreviewData& Data) { (void)Data; }
};
