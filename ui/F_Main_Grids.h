#pragma once
// What the main window's two grid tabs (Data Source Map and Data Source
// Filter) share: their page base with the letters filter of a Task Field
// cell, the checks before the header row of the task worksheet is read, the
// read itself, the description update and their layout; the data source of
// the active TOV Definition, cell helpers, and the calls into the task field
// and value browse windows.
#include "ui/klMainPage.h"

#include <QPixmap>
#include <QString>

#include <array>

struct TklBrowseAnchor;

class QRect;
class QResizeEvent;
class QToolButton;
class QWidget;
class TklGrid;
class TklUP;

class TklGridPage : public TklMainPage {
public:
    using TklMainPage::TklMainPage;

    // The column letters filter of a Task Field cell of Grid (at most three
    // letters, upper-cased as typed; TaskFldTextId names the field in the balloon).
    void FilterTaskFldChar(TklGrid* Grid, QChar& Key, const QRect& CellRect, bool& Allowed, const QString& Buffer,
                           int TaskFldTextId);
    // The character filter of a grid: letters in LettersCol, at most 255
    // characters in DescCol and 32767 in ValueCol (0: none).
    void FilterGridChar(TklGrid* Grid, int LettersCol, int DescCol, int ValueCol, int TaskFldTextId, QChar& Key,
                        const QRect& CellRect, bool& Allowed, const QString& Buffer);
    // The Auto Size switch Button of Grid set to Down, kept in the
    // preferences by Set; down sizes the columns at once.
    void SetGridAutoSize(TklGrid* Grid, QToolButton* Button, void (TklUP::*Set)(bool), bool Down);
    // The checks before the header row of the task worksheet is read; true when one failed.
    bool TaskFldGuardsFail();
    // Reads the header row of the task worksheet, the window disabled and busy meanwhile.
    bool ReadTaskFlds();
    // Every row's description (DescCol) from the header row, by the letters
    // in LettersCol; MsgIDs: the no-task-fields warning, the question and
    // the counts, CloseHints the hints of their Close buttons.
    void UpdateTaskFldDescs(TklGrid* Grid, int LettersCol, int DescCol, const std::array<QString, 3>& MsgIDs,
                            const std::array<int, 2>& CloseHints);

protected:
    // From now on the window is laid out again whenever the page changes
    // size: the tab control sizes a page only when it becomes the current one.
    void WatchPageSize() { FWatchSize = true; }
    void resizeEvent(QResizeEvent* Event) override;
    // The page's column: the caption panel Top at the top, the Note at the
    // foot with the Buttons above it (6 pixels free around them), Grid between.
    void StackGrid(QWidget* Top, QWidget* Grid, QWidget* Note, QWidget* Buttons);
    // Hides the balloon when the focus leaves Grid.
    void HideBalloonOnLeaving(TklGrid* Grid);

private:
    bool FWatchSize = false;
};

namespace klgrids {

// The data source workbook of the active definition with the labels its
// checks and reads name it by.
struct TDataSource {
    QString FileLabel, Path, Password;
    QString WSLabel, WSName;
    QString THRLabel;
    int THR = 0;
};

TDataSource DataSource();
// "IV" when the workbook Path allows 256 columns, else "XFD".
QString LastColLetters(const QString& Path);
// A cell's text, trimmed and upper-cased.
QString Letters(const TklGrid* Grid, int ACol, int ARow);
// The gutter picture that marks a row in error.
QPixmap RowErrorMark();
// A caption panel's font colour: window text when enabled, grey when not.
void SetCaptionPanelEnabled(QWidget* Panel, bool Enabled);

// The design both grids share: Cols columns of DefaultColWidth, Rows rows,
// the gutter of Kind and GutterWidth with the row error mark, the texts of
// the home cell and the headers (the grid's "HeaderCaptions"), and a last
// column that only fills the width.
void SetupTabGrid(TklGrid* Grid, int Cols, int Rows, int DefaultColWidth, int Kind, int GutterWidth);
// Column ACol holds column letters: at most three, chosen with Browse, its
// header maroon and its minimum width that of "WWW".
void SetupTaskFldColumn(TklGrid* Grid, int ACol, QWidget* Browse);

// The anchor of a browse window opened from the current cell of Grid by Button.
TklBrowseAnchor CellBrowseAnchor(const TklGrid* Grid, const QWidget* Button);

} // namespace klgrids
