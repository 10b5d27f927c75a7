#pragma once
// A1 references, column letters and the spreadsheet's text form: pure
// conversions with no office behind them, shared by the façade, the automation
// layer and the layers above.
#include <QString>
#include <QStringList>

#include <vector>

namespace XLRef {

// The largest sheet of any supported workbook format.
constexpr int kMaxCols = 16384;
constexpr int kMaxRows = 1048576;

// A block of cells, 0-based and inclusive on both ends.
struct Area {
    int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
    int rows() const { return r2 - r1 + 1; }
    int cols() const { return c2 - c1 + 1; }
};

// Number (1-based) of the column named by one to three letters, letter case
// of a..z ignored; 0 when the text is not such letters or names a column
// above Max.
int ColNumber(const QString& Letters, int Max = kMaxCols);

// Letters of column Col (1..kMaxCols), "" outside that range.
QString ColLetters(int Col);

// A single cell "B3" or "$B$3": its column and row (1-based) within the
// limits. False for anything else.
bool ParseCell(const QString& Cell, int& Col, int& Row, int MaxCols = kMaxCols, int MaxRows = kMaxRows);

// A reference as the spreadsheet program takes it: a cell ("B3"), a block
// ("B3:C9", corners in any order), whole columns ("A:C") or whole rows
// ("3:5"); "$" signs and surrounding blanks ignored. False when it is none of
// these or lies beyond the limits.
bool ParseRef(const QString& Ref, int MaxCols, int MaxRows, Area& Out);

// The absolute address of an area: "$B$3" for one cell, else "$B$3:$C$9".
QString Address(const Area& A);

// A worksheet's name as a reference writes it: in single quotes (its own
// quotes doubled) unless it is letters, digits and underscores only and does
// not begin with a digit.
QString SheetPart(const QString& Sheet);

// A reference on a worksheet: "Sheet1!B8", "'Chart Data'!$B$8:$B$9". The
// worksheet's name (quotes taken away) and the block; false for anything else.
bool ParseSheetRef(const QString& Ref, QString& Sheet, Area& Out);

// The absolute reference of a block on a worksheet: "'Chart Data'!$B$8:$B$9".
QString SheetAddress(const QString& Sheet, const Area& A);

// The arguments of a series formula "=SERIES(name,x values,values,order)",
// split at the commas outside quotes and parentheses, each trimmed; false
// when the text is not such a formula.
bool SeriesArgs(const QString& Formula, QStringList& Args);

// A series formula whose references to the worksheet Sheet (name compared
// ignoring letter case) that begin at row FirstRow end at row LastRow instead
// (1-based rows); the rest of the formula as it was.
QString SpanSeriesRows(const QString& Formula, const QString& Sheet, int FirstRow, int LastRow);

// The rows of a comma-separated text as the office exports it: fields in
// double quotes may hold commas, line breaks and doubled quotes; a line ends
// at LF, CR or CR LF outside quotes.
std::vector<std::vector<QString>> ParseCsv(const QString& Text);

// One cell of the clipboard's tab-separated text: a text holding a line
// break or a tab goes in double quotes, its quotes doubled.
QString ClipboardCell(const QString& Text);

} // namespace XLRef
