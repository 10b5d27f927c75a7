#pragma once
// What the processing engine asks of the main window and of the windows that
// show its results: the two cut-off date pickers, the status bar refresh
// (data file panel and the enabling of Save, Save As and Close) and the
// filter preview window. The main window installs its own implementation
// (TklProcess::setUI); until then the default does nothing, so the engine
// runs without any window.
#include "engine/klRH.h"

#include <QString>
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
};
