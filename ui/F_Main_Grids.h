#pragma once
// What the main window's two grid tabs (Data Source Map and Data Source
// Filter) share: the data source of the active TOV Definition, cell helpers,
// and the calls into the task field and value browse windows.
#include <QPixmap>
#include <QString>
#include <functional>

class QWidget;
class TklGrid;
class TklTD;

namespace klgrids {

// The data source workbook of the active definition with the labels its
// checks and reads name it by.
struct TDataSource {
    QString FileLabel, Path, Password;
    QString WSLabel, WSName;
    QString THRLabel;
    int THR = 0;
};

TklTD* ActiveTD();
TDataSource DataSource();
// "IV" when the workbook Path allows 256 columns, else "XFD".
QString LastColLetters(const QString& Path);
// A cell's text, trimmed and upper-cased.
QString Letters(const TklGrid* Grid, int ACol, int ARow);
// The gutter picture that marks a row in error.
QPixmap RowErrorMark();
// A caption panel's font colour: window text when enabled, grey when not.
void SetCaptionPanelEnabled(QWidget* Panel, bool Enabled);

// A Task Field cell's browse (after the caller's own checks).
struct TTaskFldBrowse {
    QString Caption;
    int AnchorType = 0;  // 1 the map grid, 2 the filter grid
    QString FieldLabel;
    QString Current;     // the cell's letters
    TklGrid* Grid = nullptr;
    QWidget* Button = nullptr;
    std::function<bool()> ReadList;
};
struct TTaskFldChoice {
    QString TaskFld;
    QString TaskFldDesc;
    bool ImportTaskFldDesc = false;
};
// Reads the column list when needed, shows the task field browse window and
// reads again after its Refresh; true when the user chose (Ok).
bool BrowseTaskFld(const TTaskFldBrowse& Call, TTaskFldChoice& Choice);

// A Task Field Value cell's browse (after the caller's own checks).
struct TTaskFldValueBrowse {
    int VLIndex = 0;
    QString Letters;
    QString Current;
    TklGrid* Grid = nullptr;
    QWidget* Button = nullptr;
    std::function<bool()> ReadList;
};
// As BrowseTaskFld for the value list VLIndex; Chosen is the value (may be empty).
bool BrowseTaskFldValue(const TTaskFldValueBrowse& Call, QString& Chosen);

} // namespace klgrids
