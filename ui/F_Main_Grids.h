#pragma once
// What the main window's two grid tabs (Data Source Map and Data Source
// Filter) share: the data source of the active TOV Definition, cell helpers,
// and the calls into the task field and value browse windows.
#include <QPixmap>
#include <QString>

struct TklBrowseAnchor;

class QWidget;
class TklGrid;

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
