#pragma once
// The spreadsheet automation layer: the part of a spreadsheet program's object
// model that the spreadsheet façade and its version adapters call, as abstract
// classes, together with the cell value type (XLVariant), 1-based 2-D value
// arrays (XLVariantArray), automation failures (EOleException) and the
// in-process clipboard that a range copy fills.
//
// The one real implementation drives a private headless LibreOffice per
// application object (spreadsheet/XLAuto_LO.h). This header names no office
// API, so every library can include it cheaply.
//
// Objects are handed out as shared pointers. An object stays valid as long as
// it is held; after the application has quit (or its office died) every call
// on any of its objects fails with an EOleException.
//
// Call shapes, as the adapters use them:
//
//   XLApplicationPtr app = CreateXLApplication();          // starts the office
//   app->setVisible(false);
//   app->setDisplayAlerts(false);
//   app->Workbooks()->Open(path, /*UpdateLinks*/ false, /*ReadOnly*/ true,
//                          XLVariant::Missing(), password, QString(),
//                          /*IgnoreReadOnlyRecommended*/ true,
//                          XLVariant::Missing(), XLVariant::Missing(),
//                          XLVariant::Missing(), /*Notify*/ false,
//                          XLVariant::Missing(), /*AddToMru*/ false);
//   XLWorkbookPtr wb = app->ActiveWorkbook();
//   int n = wb->Worksheets()->Count();
//   XLWorksheetPtr ws = wb->Worksheets()->Item(1);           // or Item("Name")
//   wb->Activate(); ws->Activate();
//   ws->setAutoFilterMode(false);
//   XLWindowPtr w = app->ActiveWindow();
//   if (!w->FreezePanes() && w->Split()) w->setSplit(false);
//   int cols = ws->UsedRange()->Columns()->Count();
//   int rows = ws->UsedRange()->Rows()->Count();
//   app->Range("A1", "A1")->Select();
//   XLVariant v = ws->Range("C5", "C7")->Value2();           // array [1..3, 1..1]
//   QString t = ws->Cells()->Item(6, 3)->Text();             // "#N/A"
//   XLVariant h = ws->Cells()->Item(1, 2)->Value(XLVariant(10)); // RangeValueDataType
//   ws->Range("C5", "C7")->Copy();                          // fills XLClipboard
//   ws->Range("A1", "IV1")->EntireColumn()->Columns()->Select();
//   ws->Range("A1", "IV1")->EntireColumn()->setHidden(false);
//   ws->Range("A1", "C1")->EntireColumn()->AutoFit();
//   if (ws->Range("K1")->EntireColumn()->Width() > 280) ws->Range("K1")->EntireColumn()->setWidth(280);
//   ws->Range("K13", "K40")->setWrapText(true);
//   ws->Range("A5", "A7")->EntireRow()->Rows()->Delete(XLVariant(xlUp));
//   ws->Range("A5", "A7")->EntireRow()->Rows()->Insert(XLVariant(xlDown), XLVariant::Missing());
//   ws->Range("B3", "B3")->setValue(XLVariant(QStringLiteral("Alpha")), XLVariant(10));
//   ws->Range("A8", "A9")->setNumberFormat("dd-mmm-yyyy");
//   ws->Range("B3", "B3")->Font()->setColor(255);           // red in the low byte
//   ws->Range("B3", "B3")->Interior()->setColor(0xC0C0C0);
//   wb->SaveAs(newPath, XLVariant(56) /*or 51, or Missing*/, XLVariant::Missing(),
//              XLVariant::Missing(), false, XLVariant::Missing(), XLVariant(1) /*xlNoChange*/,
//              XLVariant::Missing(), false);
//   wb->Close(false);
//   app->Quit();                                            // the office process ends
//
// Arguments that the object model declares optional are XLVariant parameters
// defaulting to XLVariant::Missing() (the "parameter not found" error value,
// as an automation client passes an omitted argument).
//
// Not covered (the callers do not need it): a visible application (Visible
// stays false), alerts (nothing is ever shown), the busy refusal (XL_E_BUSY
// is never raised: a call that hangs is ended by the watchdog instead),
// currency values (they read as numbers), chart sheets (the office has none;
// Worksheets holds every sheet), copying to another worksheet or workbook,
// anchoring a chart to the cells under it, writing error values other than
// #N/A and #DIV/0!, write-reservation passwords, and
// splitting a window at the active cell (setSplit(true) splits at a fixed
// place).
#include "app/Utils.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <vector>

// ---------------------------------------------------------------------------
// Constants of the object model and result codes of failures
// ---------------------------------------------------------------------------

// Shift and range-value constants.
constexpr int xlUp = -4162;
constexpr int xlDown = -4121;
constexpr int xlToLeft = -4159;
constexpr int xlToRight = -4161;
constexpr int xlRangeValueDefault = 10;
constexpr int xlNoChange = 1;               // SaveAs AccessMode
constexpr int xlFormatFromLeftOrAbove = 0;  // Insert CopyOrigin
constexpr int xlFormatFromRightOrBelow = 1;
// ChartObject Placement: moved and sized with the cells under it, moved
// with them only, or kept in its place on the worksheet whatever they do.
constexpr int xlMoveAndSize = 1;
constexpr int xlMove = 2;
constexpr int xlFreeFloating = 3;
// File formats of SaveAs.
constexpr int xlExcel8 = 56;                // ".xls" (97-2003 workbook)
constexpr int xlOpenXMLWorkbook = 51;       // ".xlsx"

// Cell error values (as a spreadsheet program reports them to automation).
constexpr int xlErrNull = 2000;   // #NULL!
constexpr int xlErrDiv0 = 2007;   // #DIV/0!
constexpr int xlErrValue = 2015;  // #VALUE!
constexpr int xlErrRef = 2023;    // #REF!
constexpr int xlErrName = 2029;   // #NAME?
constexpr int xlErrNum = 2036;    // #NUM!
constexpr int xlErrNA = 2042;     // #N/A

// Result codes of automation failures (HRESULT values).
constexpr uint32_t XL_E_FAILED = 0x800A03ECu;      // the spreadsheet program's generic failure
constexpr uint32_t XL_E_BUSY = 0x800AC472u;        // the program is busy and refuses the call
constexpr uint32_t DISP_E_PARAMNOTFOUND = 0x80020004u;
constexpr uint32_t DISP_E_TYPEMISMATCH = 0x80020005u;
constexpr uint32_t DISP_E_BADINDEX = 0x8002000Bu;
constexpr uint32_t RPC_E_DISCONNECTED = 0x80010108u;
constexpr uint32_t RPC_S_SERVER_UNAVAILABLE = 0x800706BAu;
constexpr uint32_t RPC_S_CALL_FAILED = 0x800706BEu;
constexpr uint32_t CO_E_SERVER_EXEC_FAILURE = 0x80080005u;

// ---------------------------------------------------------------------------
// EOleException: a failed automation call
// ---------------------------------------------------------------------------
// Message is formed once, from the failure:
//   1. Description, when the server gave one;
//   2. else the system's text for ErrorCode, when it has one (OleSystemText);
//   3. else "OLE error " and ErrorCode as eight upper-case hexadecimal digits,
//      so that a failure with the generic code and no description reads
//      "OLE error 800A03EC" and the busy refusal "OLE error 800AC472".
class EOleException : public Exception {
public:
    EOleException(uint32_t errorCode, QString description = QString(), QString source = QString());
    uint32_t ErrorCode;
    QString Source;
    QString Description;
};

// The system's text for a result code, or "" when it has none.
QString OleSystemText(uint32_t errorCode);
// The message an automation failure carries (rule above).
QString OleErrorMessage(uint32_t errorCode, const QString& description);

// ---------------------------------------------------------------------------
// XLVariant: a cell value, an argument, or a 2-D array of them
// ---------------------------------------------------------------------------
class XLVariantArray;

enum class XLVarType {
    Empty,    // an empty cell; also "unassigned"
    Number,   // 64-bit floating point
    Text,
    Boolean,
    Date,     // day number, day 0 = 30 December 1899 (fraction = time of day)
    Error,    // a cell error value (xlErrNA...) or an automation error code
              // (DISP_E_PARAMNOTFOUND = an omitted argument, see Missing)
    Array     // a 1-based 2-D XLVariantArray
};

class XLVariant {
public:
    XLVariant() = default;                     // Empty
    XLVariant(double v) : m_type(XLVarType::Number), m_num(v) {}
    XLVariant(int v) : m_type(XLVarType::Number), m_num(v) {}
    XLVariant(unsigned v) : m_type(XLVarType::Number), m_num(v) {}
    XLVariant(long v) : m_type(XLVarType::Number), m_num(static_cast<double>(v)) {}
    XLVariant(long long v) : m_type(XLVarType::Number), m_num(static_cast<double>(v)) {}
    XLVariant(const QString& v) : m_type(XLVarType::Text), m_text(v) {}
    XLVariant(const char* v) : m_type(XLVarType::Text), m_text(QString::fromUtf8(v)) {}
    XLVariant(bool v) : m_type(XLVarType::Boolean), m_num(v ? 1 : 0) {}
    XLVariant(const XLVariantArray& a);
    // Takes the array's elements over instead of copying them.
    XLVariant(XLVariantArray&& a);
    XLVariant(const XLVariant& o);
    XLVariant(XLVariant&& o) noexcept = default;
    XLVariant& operator=(const XLVariant& o);
    XLVariant& operator=(XLVariant&& o) noexcept = default;
    ~XLVariant();

    static XLVariant Date(double serial);
    // A cell error value (xlErrNA ...) or an automation error code.
    static XLVariant Error(int code);
    // The omitted optional argument.
    static XLVariant Missing();

    XLVarType type() const { return m_type; }
    bool isEmpty() const { return m_type == XLVarType::Empty; }
    bool isNumber() const { return m_type == XLVarType::Number; }
    bool isText() const { return m_type == XLVarType::Text; }
    bool isBoolean() const { return m_type == XLVarType::Boolean; }
    bool isDate() const { return m_type == XLVarType::Date; }
    bool isError() const { return m_type == XLVarType::Error; }
    bool isArray() const { return m_type == XLVarType::Array; }
    bool isMissing() const;

    // Numeric value of a number, date (serial) or boolean (1/0); Empty gives 0;
    // a text that reads as a number gives it; anything else raises
    // EOleException(DISP_E_TYPEMISMATCH).
    double toNumber() const;
    int toInt() const;
    bool toBoolean() const;
    // The error code of an Error value (0 otherwise).
    int errorCode() const { return m_type == XLVarType::Error ? static_cast<int>(m_num) : 0; }
    // The text stored (Text only; "" otherwise).
    const QString& text() const { return m_text; }
    // The standard conversion to text: Empty "", numbers with up to 15
    // significant digits and the decimal separator of `numbers`, dates in the
    // date order and separator of `dates` (with the time when it is not
    // midnight), booleans "True"/"False". Error and Array values have no
    // conversion: EOleException(DISP_E_TYPEMISMATCH).
    QString toText() const;
    QString toText(const TFormatSettings& numbers, const TFormatSettings& dates) const;

    // The array of an Array value (raises DISP_E_TYPEMISMATCH for other kinds).
    const XLVariantArray& array() const;
    XLVariantArray& array();

    // Same kind and value (arrays element by element).
    bool operator==(const XLVariant& o) const;
    bool operator!=(const XLVariant& o) const { return !(*this == o); }

    // For test output: kind and value, e.g. Number(12.5), Text("a"), Error(2042).
    QString debugString() const;

private:
    XLVarType m_type = XLVarType::Empty;
    double m_num = 0;
    QString m_text;
    std::unique_ptr<XLVariantArray> m_array;
};

// Prints debugString() (test output).
void PrintTo(const XLVariant& v, std::ostream* os);

// A 1-based two-dimensional array: rows 1..RowCount, columns 1..ColCount
// (the form of Range.Value of several cells: [row, column]).
class XLVariantArray {
public:
    XLVariantArray() = default;
    XLVariantArray(int rowCount, int colCount, const XLVariant& fill = XLVariant());
    int RowCount() const { return m_rows; }
    int ColCount() const { return m_cols; }
    int LowRow() const { return 1; }
    int HighRow() const { return m_rows; }
    int LowCol() const { return 1; }
    int HighCol() const { return m_cols; }
    // Element [row, col]; an index outside the bounds raises
    // EOleException(DISP_E_BADINDEX).
    const XLVariant& at(int row, int col) const;
    XLVariant& at(int row, int col);
    const XLVariant& operator()(int row, int col) const { return at(row, col); }
    XLVariant& operator()(int row, int col) { return at(row, col); }
    bool operator==(const XLVariantArray& o) const;
private:
    int m_rows = 0;
    int m_cols = 0;
    std::vector<XLVariant> m_items;
};

// ---------------------------------------------------------------------------
// The in-process clipboard: Range.Copy puts the displayed texts of the range
// here in the text form a spreadsheet program puts on the clipboard: cells of
// a row separated by a tab, every row ended by CR LF; a cell whose text holds
// a line break or a tab is enclosed in double quotes, with its own double
// quotes doubled and a bare line feed at each break. The user's desktop
// clipboard is never touched.
// ---------------------------------------------------------------------------
namespace XLClipboard {
void SetText(const QString& text);
// Holds the text that is these pieces one after the other (a copy's rows
// and their line ends), without joining them.
void SetPieces(QStringList pieces);
// The text held ("" when there is none).
QString Text();
// The text held, in the pieces it was given in, and nothing held any more.
QStringList TakePieces();
bool HasText();
void Clear();
} // namespace XLClipboard

// ---------------------------------------------------------------------------
// The object model
// ---------------------------------------------------------------------------
class XLApplication;
class XLWorkbooks;
class XLWorkbook;
class XLSheets;
class XLWorksheet;
class XLRange;
class XLWindow;
class XLFont;
class XLInterior;
class XLChartObjects;
class XLChartObject;
class XLChart;
class XLSeriesCollection;
class XLSeries;
using XLApplicationPtr = std::shared_ptr<XLApplication>;
using XLWorkbooksPtr = std::shared_ptr<XLWorkbooks>;
using XLWorkbookPtr = std::shared_ptr<XLWorkbook>;
using XLSheetsPtr = std::shared_ptr<XLSheets>;
using XLWorksheetPtr = std::shared_ptr<XLWorksheet>;
using XLRangePtr = std::shared_ptr<XLRange>;
using XLWindowPtr = std::shared_ptr<XLWindow>;
using XLFontPtr = std::shared_ptr<XLFont>;
using XLInteriorPtr = std::shared_ptr<XLInterior>;
using XLChartObjectsPtr = std::shared_ptr<XLChartObjects>;
using XLChartObjectPtr = std::shared_ptr<XLChartObject>;
using XLChartPtr = std::shared_ptr<XLChart>;
using XLSeriesCollectionPtr = std::shared_ptr<XLSeriesCollection>;
using XLSeriesPtr = std::shared_ptr<XLSeries>;

// One running spreadsheet program (its own process).
class XLApplication {
public:
    virtual ~XLApplication() = default;
    virtual bool Visible() = 0;
    virtual void setVisible(bool value) = 0;        // no effect: the office always runs without a window
    virtual bool DisplayAlerts() = 0;
    virtual void setDisplayAlerts(bool value) = 0;  // never shows anything either way
    virtual XLWorkbooksPtr Workbooks() = 0;
    // The workbook last opened, added or activated; raises XL_E_FAILED when none is open.
    virtual XLWorkbookPtr ActiveWorkbook() = 0;
    // The window of the active workbook.
    virtual XLWindowPtr ActiveWindow() = 0;
    // A range of the active worksheet of the active workbook.
    virtual XLRangePtr Range(const XLVariant& Cell1, const XLVariant& Cell2 = XLVariant::Missing()) = 0;
    // Closes every workbook without saving and ends the program's process.
    // Never leaves a process behind; a second Quit does nothing.
    virtual void Quit() = 0;
};

class XLWorkbooks {
public:
    virtual ~XLWorkbooks() = default;
    virtual int Count() = 0;
    // The open workbook Index (1-based number or name).
    virtual XLWorkbookPtr Item(const XLVariant& Index) = 0;
    // A new workbook with one empty worksheet "Sheet1"; it becomes the active
    // workbook. Its limits are those of ".xlsx" until it is saved as ".xls".
    virtual XLWorkbookPtr Add() = 0;
    // Opens a workbook and makes it the active workbook. FileName is the
    // path; ReadOnly true refuses a later save to the same path (SaveAs to a
    // new path works, and every change, formats included, can be made);
    // Password opens a protected ".xls" or ".xlsx". Links are never updated
    // and macros never run, whatever is passed; the other arguments are
    // accepted and have no effect. The file itself is never locked or changed
    // by the opening (the office works on a private copy).
    // Failures (EOleException XL_E_FAILED with a description naming the
    // file, never the password): file not found, empty or not a workbook,
    // password missing or not correct.
    virtual XLWorkbookPtr Open(const XLVariant& FileName,
                               const XLVariant& UpdateLinks = XLVariant::Missing(),
                               const XLVariant& ReadOnly = XLVariant::Missing(),
                               const XLVariant& Format = XLVariant::Missing(),
                               const XLVariant& Password = XLVariant::Missing(),
                               const XLVariant& WriteResPassword = XLVariant::Missing(),
                               const XLVariant& IgnoreReadOnlyRecommended = XLVariant::Missing(),
                               const XLVariant& Origin = XLVariant::Missing(),
                               const XLVariant& Delimiter = XLVariant::Missing(),
                               const XLVariant& Editable = XLVariant::Missing(),
                               const XLVariant& Notify = XLVariant::Missing(),
                               const XLVariant& Converter = XLVariant::Missing(),
                               const XLVariant& AddToMru = XLVariant::Missing(),
                               const XLVariant& Local = XLVariant::Missing(),
                               const XLVariant& CorruptLoad = XLVariant::Missing()) = 0;
};

class XLWorkbook {
public:
    virtual ~XLWorkbook() = default;
    virtual QString Name() = 0;      // file name without folder
    virtual QString FullName() = 0;  // path
    // xlExcel8 or xlOpenXMLWorkbook: the format the workbook was opened or last saved in.
    virtual int FileFormat() = 0;
    virtual bool ReadOnly() = 0;
    virtual XLSheetsPtr Worksheets() = 0;
    virtual void Activate() = 0;
    // Saves under a new path; the workbook goes on under that name and format.
    // FileFormat: xlExcel8, xlOpenXMLWorkbook, or omitted (then ".xls" gives
    // xlExcel8, ".xlsx" xlOpenXMLWorkbook, any other extension the current
    // format). Password: an open password for the saved file (omitted: a
    // password the workbook was opened with is kept). An existing file is
    // replaced, except the file of another open workbook and, for a workbook
    // opened read-only, its own file (however the path is spelled: XL_E_FAILED);
    // a missing folder fails. The other arguments are accepted and have no
    // effect.
    virtual void SaveAs(const XLVariant& Filename,
                        const XLVariant& FileFormat = XLVariant::Missing(),
                        const XLVariant& Password = XLVariant::Missing(),
                        const XLVariant& WriteResPassword = XLVariant::Missing(),
                        const XLVariant& ReadOnlyRecommended = XLVariant::Missing(),
                        const XLVariant& CreateBackup = XLVariant::Missing(),
                        const XLVariant& AccessMode = XLVariant::Missing(),
                        const XLVariant& ConflictResolution = XLVariant::Missing(),
                        const XLVariant& AddToMru = XLVariant::Missing(),
                        const XLVariant& TextCodepage = XLVariant::Missing(),
                        const XLVariant& TextVisualLayout = XLVariant::Missing(),
                        const XLVariant& Local = XLVariant::Missing()) = 0;
    // Closes the workbook; SaveChanges true first saves it to FullName (a
    // workbook opened read-only and not saved under a new name refuses with
    // XL_E_FAILED). Filename and RouteWorkbook must be omitted (else XL_E_FAILED).
    virtual void Close(const XLVariant& SaveChanges = XLVariant::Missing(),
                       const XLVariant& Filename = XLVariant::Missing(),
                       const XLVariant& RouteWorkbook = XLVariant::Missing()) = 0;
};

// The Worksheets collection of a workbook.
class XLSheets {
public:
    virtual ~XLSheets() = default;
    virtual int Count() = 0;
    // By 1-based number or by name (letter case ignored); an unknown one raises
    // EOleException(DISP_E_BADINDEX).
    virtual XLWorksheetPtr Item(const XLVariant& Index) = 0;
};

class XLWorksheet {
public:
    virtual ~XLWorksheet() = default;
    virtual QString Name() = 0;
    virtual int Index() = 0;  // 1-based position in the workbook
    // Cell1 alone: an A1-style reference ("C13", "$C$13", "A1:C5", "A:C",
    // "3:5"); with Cell2 the smallest range holding both. A reference that is
    // not valid or lies beyond the workbook's limits (256 columns and 65536
    // rows for ".xls", 16384 and 1048576 for ".xlsx") raises
    // EOleException(XL_E_FAILED) with no description. Cell1 alone may also
    // name several blocks separated by commas ("A1:A5,C3:C9"): such a range
    // sets the font and fill colours of all its cells in one call, and
    // answers its first cell's colours, its address and its cell count; its
    // other members raise XL_E_FAILED.
    virtual XLRangePtr Range(const XLVariant& Cell1, const XLVariant& Cell2 = XLVariant::Missing()) = 0;
    // Every cell of the worksheet (use Item(row, column)).
    virtual XLRangePtr Cells() = 0;
    // From the first to the last used cell (A1 alone on an empty worksheet).
    virtual XLRangePtr UsedRange() = 0;
    virtual bool AutoFilterMode() = 0;
    // false removes the AutoFilter and shows the rows it hid; true raises XL_E_FAILED.
    virtual void setAutoFilterMode(bool value) = 0;
    // Makes it the active worksheet of its workbook.
    virtual void Activate() = 0;
    // The charts placed on the worksheet (they may read the cells of any
    // worksheet).
    virtual XLChartObjectsPtr ChartObjects() = 0;
    // The rows that begin a printed page after the first, in order, as the
    // worksheet's print setup and the heights of its rows place them now
    // (the page breaks set by hand and those the program sets itself); rows
    // past the worksheet's printed area begin none.
    virtual std::vector<int> RowPageBreaks() = 0;
};

// The window of a workbook (its view of the active worksheet).
class XLWindow {
public:
    virtual ~XLWindow() = default;
    virtual bool FreezePanes() = 0;
    // true freezes above and left of the active cell; false unfreezes.
    virtual void setFreezePanes(bool value) = 0;
    virtual bool Split() = 0;
    // false removes a split (and frozen panes); true splits at the active cell.
    virtual void setSplit(bool value) = 0;
};

// A rectangular block of cells of one worksheet; also the Rows and Columns
// collections of such a block (Count then counts rows or columns).
class XLRange {
public:
    virtual ~XLRange() = default;
    virtual int Row() = 0;       // first row number
    virtual int Column() = 0;    // first column number
    // Cells; rows of a Rows collection; columns of a Columns collection.
    virtual int Count() = 0;
    // "$A$1" or "$A$1:$C$5".
    virtual QString Address() = 0;

    // Value: a single cell gives its value, several cells an Array [rows, cols].
    // Numbers with a date or time format come as Date, with a logical format
    // as Boolean; empty cells Empty; error cells Error (xlErrNA ...).
    // RangeValueDataType may be omitted or xlRangeValueDefault.
    virtual XLVariant Value(const XLVariant& RangeValueDataType = XLVariant::Missing()) = 0;
    // Reading or writing more than 16M cells at once raises XL_E_FAILED.
    // Writing: a single value fills every cell; an Array fills the block from
    // its top-left corner (cells outside the array are emptied). Texts are
    // stored as texts, never read as formulas or numbers ("=1+1" stays that
    // text); an empty text or Empty empties the cell; numbers as numbers;
    // dates as day numbers with a date format when the cell has none;
    // booleans with a logical format; xlErrNA as the #N/A error.
    virtual void setValue(const XLVariant& value, const XLVariant& RangeValueDataType = XLVariant::Missing()) = 0;
    // As Value, but numbers stay numbers whatever their format (booleans stay booleans).
    virtual XLVariant Value2() = 0;
    virtual void setValue2(const XLVariant& value) = 0;
    // The displayed text of a single cell (as shown by its number format:
    // "05-Jan-2026", "#N/A"); of several cells the text when all show the
    // same, else "".
    virtual QString Text() = 0;
    // The number format of the top-left cell, as a format code in the
    // English (United States) notation ("General", "DD-MMM-YYYY").
    virtual QString NumberFormat() = 0;
    // Gives every cell of the range the number format of the code, read in
    // the English (United States) notation whatever the office's language
    // (so "dd-mmm-yyyy" shows English month names everywhere). A code the
    // office refuses raises XL_E_FAILED.
    virtual void setNumberFormat(const QString& value) = 0;

    // Selects the range in its worksheet (which must be the active one).
    virtual void Select() = 0;
    // Without Destination, puts the displayed texts of the range on the
    // in-process clipboard (XLClipboard). With Destination, an A1-style
    // reference of a cell of the same worksheet ("A46"), copies the range's
    // cells there, their values, formats and merged blocks, over the cells
    // that were there; the clipboard is left as it was. A Destination of
    // another kind, or whose block would pass the workbook's last row or
    // column, raises XL_E_FAILED.
    virtual void Copy(const XLVariant& Destination = XLVariant::Missing()) = 0;

    virtual XLRangePtr EntireRow() = 0;
    virtual XLRangePtr EntireColumn() = 0;
    virtual XLRangePtr Rows() = 0;
    virtual XLRangePtr Columns() = 0;
    // The cell at (row, column) counted from the range's top-left cell (1-based).
    virtual XLRangePtr Item(int RowIndex, int ColumnIndex) = 0;

    // Hidden of whole rows or whole columns (EntireRow/EntireColumn);
    // reading gives true only when all are hidden. Other ranges raise XL_E_FAILED.
    virtual bool Hidden() = 0;
    virtual void setHidden(bool value) = 0;
    // Optimal width of whole columns, or optimal height of whole rows.
    virtual void AutoFit() = 0;
    // The width in points of the range's first column; setting it gives
    // every column of the range that width. (Unlike the spreadsheet
    // program's ColumnWidth, which counts characters, both are in points.)
    virtual double Width() = 0;
    virtual void setWidth(double value) = 0;
    // The height in points of the range's rows together.
    virtual double Height() = 0;
    // Whether the top-left cell wraps its text at the cell's right edge;
    // setting it sets every cell of the range. A row whose height follows its
    // contents grows to show the wrapped lines.
    virtual bool WrapText() = 0;
    virtual void setWrapText(bool value) = 0;
    // Deletes the cells; whole rows or columns are removed, other blocks
    // shift up (xlUp or omitted) or left (xlToLeft).
    virtual void Delete(const XLVariant& Shift = XLVariant::Missing()) = 0;
    // Inserts as many cells as the range holds before it; whole rows move
    // down (new rows take the formats of the row above), whole columns right,
    // other blocks by Shift (xlDown, xlToRight). Formulas that span the place
    // of insertion grow. CopyOrigin may be omitted or xlFormatFromLeftOrAbove
    // (else XL_E_FAILED); a Shift other than xlDown/xlToRight raises XL_E_FAILED.
    // Cells that would be pushed past the last row or column of the workbook
    // (65536/256 for ".xls") make it refuse with XL_E_FAILED, nothing moved.
    virtual void Insert(const XLVariant& Shift = XLVariant::Missing(),
                        const XLVariant& CopyOrigin = XLVariant::Missing()) = 0;

    virtual XLFontPtr Font() = 0;
    virtual XLInteriorPtr Interior() = 0;
};

// The charts placed on a worksheet, by 1-based number.
class XLChartObjects {
public:
    virtual ~XLChartObjects() = default;
    virtual int Count() = 0;
    // A number outside 1..Count raises EOleException(DISP_E_BADINDEX).
    virtual XLChartObjectPtr Item(const XLVariant& Index) = 0;
};

class XLChartObject {
public:
    virtual ~XLChartObject() = default;
    virtual XLChartPtr Chart() = 0;
    // How the chart follows the cells under it: xlMoveAndSize, xlMove or
    // xlFreeFloating. It can be set to xlFreeFloating, which keeps the chart
    // where it stands now; any other value raises XL_E_FAILED.
    virtual int Placement() = 0;
    virtual void setPlacement(int value) = 0;
    // The distance in points from the top of the worksheet to the chart.
    virtual double Top() = 0;
};

class XLChart {
public:
    virtual ~XLChart() = default;
    // The series of every chart type of the chart, in the order drawn.
    virtual XLSeriesCollectionPtr SeriesCollection() = 0;
};

// The series of a chart as it held them when the collection was first asked.
class XLSeriesCollection {
public:
    virtual ~XLSeriesCollection() = default;
    virtual int Count() = 0;
    // A number outside 1..Count raises EOleException(DISP_E_BADINDEX).
    virtual XLSeriesPtr Item(const XLVariant& Index) = 0;
};

// A series of a chart. Its Formula says where it takes its cells, as the
// spreadsheet program writes it:
//   =SERIES('Chart Data'!$B$7,'Chart Data'!$A$8:$A$9,'Chart Data'!$B$8:$B$9,1)
// that is its name, its x values (of a chart with categories, the chart's
// categories) and its values, each a reference, the name also a text in
// double quotes, and any of them nothing; then its number in the chart.
// Setting it takes the series' cells from the references given (its look
// stays; its number is ignored); a formula that is not of that form, or that
// gives a series a text for its name in place of its cell, raises
// XL_E_FAILED.
class XLSeries {
public:
    virtual ~XLSeries() = default;
    virtual QString Formula() = 0;
    virtual void setFormula(const QString& value) = 0;
};

// Colours are 32-bit integers in the object model's order: red in the low
// byte, then green, then blue (255 red, 0xC0C0C0 silver).
class XLFont {
public:
    virtual ~XLFont() = default;
    // The colour of the top-left cell (automatic reads as 0, black).
    virtual int Color() = 0;
    virtual void setColor(int value) = 0;
};

class XLInterior {
public:
    virtual ~XLInterior() = default;
    // The fill colour of the top-left cell (no fill reads as 0xFFFFFF, white).
    virtual int Color() = 0;
    virtual void setColor(int value) = 0;
};

// ---------------------------------------------------------------------------
// Creating an application
// ---------------------------------------------------------------------------
// Starts a new spreadsheet program (a new process for every call; a running
// one is never attached to). A failure to start raises
// EOleException(CO_E_SERVER_EXEC_FAILURE) with a description.
XLApplicationPtr CreateXLApplication();

// Replaces what CreateXLApplication does (tests install a recording fake);
// an empty function restores the LibreOffice implementation.
using XLApplicationFactory = std::function<XLApplicationPtr()>;
void SetXLApplicationFactory(XLApplicationFactory factory);

// ---------------------------------------------------------------------------
// Waiting for a spreadsheet program
// ---------------------------------------------------------------------------
// While a program starts, and while a call into it has not come back, the
// thread that waits runs the wait hook every few hundredths of a second (as
// an automation client lets its messages run while its server is busy).
// When the hook raises, the program is stopped at once, the start or the
// call ends, and the hook's exception leaves it; later calls on that program
// fail as after a crash. Without a hook (the default) a call just waits.
// Answers the hook it replaces.
using XLWaitHook = std::function<void()>;
XLWaitHook SetXLWaitHook(XLWaitHook Hook);

// Ends the program of App at once, as a cancelled piece of work may: its
// workbooks are dropped unsaved and nothing is asked or waited for; later
// calls fail as after a crash, and Quit only cleans up. Does nothing to an
// application made by a replaced factory.
void StopXLApplication(XLApplication* App);
