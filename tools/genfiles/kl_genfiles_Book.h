#pragma once
// The workbooks the generator writes: worksheets of cells with styles,
// column widths, frozen panes, print setup and charts, written as an
// OpenDocument spreadsheet package that the office turns into ".xls" and
// ".xlsx".
#include <QByteArray>
#include <QString>

#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

// The font of every cell of the generated workbooks, and its size in points.
inline const char* const BookFont = "DejaVu Sans";
constexpr double BookFontPt = 10;

struct TStyle {
    bool Bold = false;
    int Font = -1; // $BBGGRR, -1 automatic
    int Fill = -1;
    QString NumFmt; // "", "date", "float", "int", "pct"
    int Align = 0;  // 0 left, 1 centre, 2 right
    bool Wrap = false; // a heading: its lines wrap at word boundaries, centred from top to bottom
    bool WrapText = false; // a text value: wraps at word boundaries, its row growing to show it whole
    bool Top = false; // from the top of the cell, beside the first line of a taller neighbour
    bool operator<(const TStyle& o) const
    {
        return std::tie(Bold, Font, Fill, NumFmt, Align, Wrap, WrapText, Top) <
               std::tie(o.Bold, o.Font, o.Fill, o.NumFmt, o.Align, o.Wrap, o.WrapText, o.Top);
    }
};

// The index of the style S among the styles of the generated workbooks.
int StyleOf(const TStyle& S);

struct TCell {
    QString Text; // lines joined by CR LF
    double Number = 0;
    bool IsNumber = false;
    bool IsDate = false;
    int Style = -1;
    int SpanCols = 1, SpanRows = 1;
    bool Covered = false;
};

// One line of a chart: a Chart Data column against the dates of column A.
struct TChartLine {
    int Col = 0;
    QString Color; // "#RRGGBB"
    QString Dash;  // "" solid, "Dash" or "Dot"
    double WidthCm = 0.05;
};

// A chart of the Chart Data rows: dates along the bottom, the quantity up
// the side, and the cut-off marker (I4:J5) as a vertical line at its date.
struct TChart {
    QString Title;
    QString ValueTitle; // the quantity: "Man Hours", "Cost", "Percent", "Tasks"
    QString ValueFormat; // "int" or "pct"
    std::vector<TChartLine> Lines;
    double X = 0, Y = 0, Width = 12, Height = 8; // cm on its worksheet
};

struct TSheet {
    QString Name;
    std::map<std::pair<int, int>, TCell> Cells; // (row, col)
    std::map<int, double> Widths;               // column -> cm
    std::vector<TChart> Charts;
    // Printed as a report: landscape, one page wide, the sheet name and page
    // number in the footer, and rows TitleRows.first..second on every page.
    // A report that does not grow prints on one page. A report with a scale
    // prints at that scale (percent) instead, its pages across and then down
    // (down and then across where PagesDown), with its first TitleCols
    // columns on every page too; each of BreakCols begins a new page.
    bool Report = false;
    bool OnePage = false;
    int Scale = 0;
    bool PagesDown = false;
    int TitleCols = 0;
    std::pair<int, int> TitleRows{0, 0};
    std::set<int> BreakCols;
    // How the worksheet opens: the cell its panes are frozen at ("" for no
    // frozen panes) and the cell selected.
    QString FreezeAt;
    QString Home = QStringLiteral("A1");
    int MaxRow = 1, MaxCol = 1;
    TCell& At(int Row, int Col)
    {
        MaxRow = std::max(MaxRow, Row);
        MaxCol = std::max(MaxCol, Col);
        return Cells[{Row, Col}];
    }
};

// "A" for 1, "AB" for 28.
QString ColName(int Col);
// The width in cm that Text takes in the book font, bold or not (the widest
// of its lines).
double TextWidthCm(const QString& Text, bool Bold);

// The OpenDocument spreadsheet package of Sheets; the charts read the rows
// FirstRow..LastRow of the worksheet ChartSheet.
QByteArray OdsPackage(std::vector<TSheet>& Sheets, const QString& ChartSheet, int FirstRow, int LastRow);

// The chart object of C (its content and its styles), for the package.
std::pair<QString, QString> ChartObject(const TChart& C, const QString& ChartSheet, int FirstRow, int LastRow);
