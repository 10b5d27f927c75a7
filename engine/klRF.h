#pragma once
// Report layout field items: the values a run computes for a report
// worksheet, each a typed value in one cell, with its display format and the
// cell format the run summary grid draws it with.
#include "app/Utils.h"
#include "engine/klRH.h"

// Which value field of a field item holds its value (one byte).
enum TRFValueKind : std::uint8_t {
    rfvkText = 0,    // StrValue, shown with "%s"
    rfvkInteger = 1, // IntValue, shown with "%d"
    rfvkFloat = 2,   // FloatValue, shown with "%n"
    rfvkDate = 3,    // DateValue, shown with "dd-MMM-yyyy"
};

// Whether a field item has a value (one byte).
enum TRFValueState : std::uint8_t {
    rfvsValue = 0,  // the value field of the item's kind holds the value
    rfvsNoData = 1, // no data: text 1637 "No Data" stands in for the value
    rfvsNA = 2,     // does not apply to the run: text 1636 "N/A" stands in
};

// The display format every layout pairs with a value kind; "" for an unknown kind.
QString RFKindFormat(TRFValueKind Kind);

// Day serial number of a date (30-Dec-1899 is 0) and back.
TDateTime DateToSerial(const QDate& Date);
QDate SerialToDate(TDateTime Value);

// A date and time formatted by a date pattern: d, dd, ddd, dddd (day number,
// short and long day name), m, mm, mmm, mmmm (month number, short and long
// month name; also upper case), yy, yyyy, h, hh, n, nn, s, ss; text in quotes
// is copied; any other character is copied as it is. Month and day names
// come from Settings.
QString FormatDateTimeText(const QString& Pattern, TDateTime Value, const TFormatSettings& Settings);

// One field item: a typed value in one cell.
class TklRF : public TklRItem {
public:
    TklRF();
    QString Name() const { return m_name; }
    TRFValueKind ValueKind() const { return m_valueKind; }
    TRFValueState ValueState() const { return m_valueState; }
    QString Format() const { return m_format; }
    TDateTime DateValue() const { return m_dateValue; }
    QString StrValue() const { return m_strValue; }
    int IntValue() const { return m_intValue; }
    double FloatValue() const { return m_floatValue; }

    // Each setter assigns only a value that differs from the stored one.
    void setName(const QString& Value);
    void setValueKind(TRFValueKind Value);
    void setValueState(TRFValueState Value);
    void setFormat(const QString& Value);
    void setDateValue(TDateTime Value);
    void setStrValue(const QString& Value);
    void setIntValue(int Value);
    void setFloatValue(double Value);

    // Every field back to its default (the date value is today).
    void Reset();
    // Value state rfvsValue, today as date value, empty text, 0 and 0.0;
    // name, kind, format, cell and cell format stay.
    void ClearValue();
    // The value of the item's kind as text, by Format: "%s", "%d" and "%n"
    // through the program's Format, a date by its date pattern; "" for an
    // unknown kind. The value state is not looked at. Numbers use the
    // system's separators and dates its month names unless Settings are given.
    QString FormattedValue() const;
    QString FormattedValue(const TFormatSettings& Settings) const;

private:
    QString m_name;
    TRFValueKind m_valueKind = rfvkText;
    TRFValueState m_valueState = rfvsValue;
    QString m_format;
    TDateTime m_dateValue = 0;
    QString m_strValue;
    int m_intValue = 0;
    double m_floatValue = 0.0;
};

// The field items of one report worksheet (index box label "RFs.getItems").
class TklRFs : public TklRItems<TklRF> {
public:
    TklRFs();
    // ClearValue on items 1 to Count.
    void ClearValues();
    // Appends an item with these values and returns its index (the new
    // Count); value state and values stay at their defaults. Note the order
    // of the two ellipsis flags: text before path.
    int Add(const QString& Name, TRFValueKind ValueKind, const QString& Format, const QString& Cell, int Col,
            int Row, THorAlign HorAlign, bool FontBold, TColor FontColor, TColor CellColor,
            TColor GridLineTopColor, TColor GridLineLeftColor, TColor GridLineBottomColor,
            TColor GridLineRightColor, bool EllipsifyText, bool EllipsifyPath, bool Merge, int MergeToCol,
            int MergeToRow);
};

// ---------------------------------------------------------------------------
// Layout tables of field items
// ---------------------------------------------------------------------------

// Which ellipsis a field item's text gets when too long for its cell.
enum TklRFEllipsis : std::uint8_t { elNone, elPath, elText };

// One row of a field item table.
struct TklRFDef {
    int Index;            // the item index the row must receive
    const char* Cell;     // worksheet cell; the grid column and row follow from it
    int NameId;           // catalogue text id of the name
    TRFValueKind Kind;    // the format follows from the kind
    THorAlign HorAlign;
    bool FontBold;
    TColor FontColor;
    TColor CellColor;
    const char* Lines;    // grid lines top, left, bottom, right: K black, S silver
    TklRFEllipsis Ellipsis;
    const char* MergeTo;  // last cell of the merged block, "" when not merged
};

// Appends the rows to List in order, names from the catalogue, each with the
// format of its kind. Raises Exception when a row's cell, lines or merge cell
// is malformed or its index is not the one Add returns.
void AddRFDefs(TklRFs& List, std::span<const TklRFDef> Defs);

// Start-up step: names itself on the splash window's status line (text 14),
// lets pending messages run, sets the five field lists to nothing, creates them in the
// order Project Summary, Task Summary, Baseline Summary, Target Summary,
// Chart Data and fills them in the same order. True on success; on an
// exception false, with Details set to "Details: %s" (text 2366) when the
// exception had a message.
bool InitReportFields(QString& Details);

// Frees the ten layout lists in the shutdown order (the header lists of
// Chart Data, Target Summary, Baseline Summary, Task Summary and Project
// Summary, then the field lists in the same order) and sets them to nothing.
// A list that was never created is skipped.
void FreeReportLists();
