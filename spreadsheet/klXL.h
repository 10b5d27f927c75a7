#pragma once
// The spreadsheet façade: the one way into the spreadsheet program. One
// instance, objXL (app/OBJ_Utils.h).
//
// It detects the installed generation from the settings store
// (HKEY_CLASSES_ROOT\Excel.Application\CurVer) on every query, answers the
// limits of that generation and of the workbook in use (FilePath), converts
// column numbers and letters, and hands every workbook operation to the
// version adapter of the detected generation (spreadsheet/klXL_Adapter.h).
// It keeps the context the operations name in their failure lines (FileLabel,
// FilePath, WSLabel, WSName) and the detail lines of the last failed
// operation (ErrorLines).
//
// Version codes: 0 none or unsupported, 1 Excel 97, 2 Excel 2000, 3 Excel
// 2002, 4 Excel 2003, 5 Excel 2007, 6 Excel 2010, 7 Excel 2013.
#include "spreadsheet/XLAuto.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class TklXL_Adapter;
class TklXL_97;
class TklXL_2000;
class TklXL_2002;
class TklXL_2003;
class TklXL_2007;
class TklXL_2010;
class TklXL_2013;

// The adapter of the generation found at start-up; the other six stay null.
// Each façade owns its adapter; these name the adapter of the façade made
// last (or of its replacement) while that façade lives.
extern TklXL_97* objXL_97;
extern TklXL_2000* objXL_2000;
extern TklXL_2002* objXL_2002;
extern TklXL_2003* objXL_2003;
extern TklXL_2007* objXL_2007;
extern TklXL_2010* objXL_2010;
extern TklXL_2013* objXL_2013;

// Where the readers put what they read (ExtractWSList, ExtractFldList,
// ExtractValList): the caches of the active TOV Definition, which the model
// keeps. A reader given its caches fills those; else the model installs the
// source (SetXLReadCachesSource); a source that answers none, or none
// installed, makes the readers fail with "No definitions are loaded.".
class TklXLReadCaches {
public:
    virtual ~TklXLReadCaches() = default;
    // Worksheet list List (0..3): its size, then name Index (1..Count).
    virtual void setWSL_Count(int List, int Count) = 0;
    virtual void setWSL_WS(int List, int Index, const QString& Name) = 0;
    // The column list: its size, then per column (1..Count) its letters,
    // its heading and its sample values (ValueIndex 0..).
    virtual void setFL_Count(int Count) = 0;
    virtual void setFL_TaskFld(int Index, const QString& Letters) = 0;
    virtual void setFL_TaskFldDesc(int Index, const QString& Text) = 0;
    virtual void setFL_TaskFldValue(int Index, int ValueIndex, const QString& Value) = 0;
    // Value list List: its size, then value ValueIndex (1..Count).
    virtual void setVL_TaskFldValCount(int List, int Count) = 0;
    virtual void setVL_TaskFldValue(int List, int ValueIndex, const QString& Value) = 0;
};
using TXLReadCachesSource = std::function<std::unique_ptr<TklXLReadCaches>()>;
void SetXLReadCachesSource(TXLReadCachesSource Source);

// Makes the preferences' automatic workbook extension (app/klUP.h,
// CurrentDefaultXLExtn) the answer of objXL, "xls" while objXL does not
// exist. The start-up calls it once.
void InstallXLDefaultExtnSource();

class TklXL {
public:
    // Detects the generation and creates its adapter (none for code 0).
    TklXL();
    // Frees the adapter (a still running spreadsheet program is quit once).
    ~TklXL();
    TklXL(const TklXL&) = delete;
    TklXL& operator=(const TklXL&) = delete;

    // --- State -------------------------------------------------------------
    // Detail lines of the last failed operation, each followed by an empty line.
    QStringList ErrorLines;
    // Values read from one column: an array [1..n, 1..1] (row first row + i - 1).
    XLVariant ExtractedValues;
    // Values the column write assigns whole to its range.
    XLVariant ValuesToInsert;

    // The version code stored by the last detection.
    uint8_t VersionCode() const { return m_versionCode; }
    int UsedCols() const { return m_usedCols; }
    int UsedRows() const { return m_usedRows; }
    QString FileLabel() const { return m_fileLabel; }
    QString FilePath() const { return m_filePath; }
    QString WSLabel() const { return m_wsLabel; }
    QString WSName() const { return m_wsName; }
    // The setters assign only a different value; texts are not trimmed.
    void setUsedCols(int Value);
    void setUsedRows(int Value);
    void setFileLabel(const QString& Value);
    void setFilePath(const QString& Value);
    void setWSLabel(const QString& Value);
    void setWSName(const QString& Value);

    // --- Queries (each but ColNumber and IsXL64Bit detects the generation again) ---
    // The code of the installed generation; a store failure shows XL002 and gives 0.
    uint8_t DetectXLVersion();
    uint8_t XLVersion();
    bool IsXLInstalled();
    // Excel 97 to 2003.
    bool IsOldXL();
    // False when a supported generation is installed; else shows XL001 and answers true.
    bool XLMissing();
    // "97" ... "2013 (32 Bit)", or "Not Installed".
    QString XLVersionName();
    bool IsXL64Bit();
    // "xlsx" from Excel 2007 on, else "xls" (no dot).
    QString DefaultXLExtn();
    // Column and row limits of the generation and of FilePath's extension.
    int MaxCols();
    int MaxRows();
    // The same for a workbook saved as Path by this generation.
    int MaxRowsOf(const QString& Path);
    // Letters of column Col (1..MaxCols), "" otherwise.
    QString ColLetters(int Col);
    // Number of the column named by one to three letters (letter case of a..z
    // ignored), 0 when not valid or above Max.
    static int ColNumber(const QString& Letters, int Max);

    // --- Range checks of the worksheet operations ---------------------------
    // Each raises Exception with the three lines "<Label> Index is invalid.",
    // "Valid Range: <Low> to <High>." and "Index Value: <Value>." (CR LF
    // between them) before anything is dispatched; ErrorLines and the cancel
    // flag are left alone.
    static void RangeCheck(int Value, int Low, int High, const QString& Label);
    // Column letters as ColNumber(Letters, MaxCols) in 1..MaxCols; answers the number.
    int ColRangeCheck(const QString& Letters, const QString& Label);
    // The row pair of Operation: "TklXL.<Operation>: intFirstRow" in
    // 1..MaxRows, then "TklXL.<Operation>: intLastRow" in FirstRow..MaxRows.
    void RowRangeCheck(const QString& Operation, int FirstRow, int LastRow);

    // --- Dispatch ------------------------------------------------------------
    // A worksheet operation makes its range checks and then hands the call to
    // the adapter's method of the same name, which runs in the adapter's
    // frame (TklXL_Adapter::Frame), for example
    //     RowRangeCheck("DeleteRows", FirstRow, LastRow);
    //     Adapter().DeleteRows(FirstRow, LastRow);
    // The adapter of VersionCode. When there is none (no supported generation)
    // it shows XL001 and raises the silent abort with an empty message after
    // emptying ErrorLines. When the registered generation changed since
    // start-up, the adapter of the new one takes the old one's place.
    TklXL_Adapter& Adapter();
    // The adapter of VersionCode when there is one (no dialog, no change).
    TklXL_Adapter* CurrentAdapter() const;
    // The adapter that exists, whatever VersionCode says now (null for none).
    TklXL_Adapter* HeldAdapter() const;

    // --- Workbook life cycle ----------------------------------------------
    // Each is handed to Adapter(): with no supported generation it shows XL001
    // and raises the silent abort instead of doing nothing.
    void OpenXL(bool Visible);
    void OpenWorkbook(const QString& Path, const QString& Password,
                      const QString& WriteResPassword, bool ReadOnly);
    bool WSExists(const QString& Name);
    void InitWS();
    void SelectCell(const QString& Address);
    void SaveWorkbookAs(const QString& NewFileLabel, const QString& NewPath);
    void CloseWorkbook(bool SaveChanges);
    // Leaves the current workbook open in the spreadsheet program, set aside
    // under the path and open password it was opened with, so that a later
    // step of the same piece of work takes it up again (ResumeWorkbook)
    // instead of opening the file once more; the façade has no current
    // workbook or worksheet afterwards. Quitting the program closes it.
    void SetAsideWorkbook();
    // Makes the workbook set aside under Path and Password the current one
    // again (no longer set aside): true; false when there is none.
    bool ResumeWorkbook(const QString& Path, const QString& Password);
    // Whether a spreadsheet program has been started and not quit.
    bool XLHeld() const;
    // Ends the spreadsheet program at once, its workbooks dropped unsaved
    // (a cancelled piece of work keeps nothing of them); CloseXL then only
    // cleans up. Nothing to do when no program is held.
    void StopXL();
    // Quits the spreadsheet program with the busy retry (XL003, XL004).
    // Nothing to do when no program is held (also with no generation): this is
    // the one operation that never refuses with XL001.
    void CloseXL();

    // --- Reading worksheets (klXL_Read.cpp) ----------------------------------
    // Every column of the current worksheet visible; A1 selected.
    void UnhideCols();
    // ExtractedValues := the raw values of rows intFirstRow..intLastRow of
    // column Col ([1..n, 1..1]; an error cell as its displayed text).
    void ExtractRawValues(const QString& Col, int intFirstRow, int intLastRow);
    // ExtractedValues := the displayed texts of those rows, trimmed, through
    // the range copy; every column and row is left unhidden. A copy whose
    // line count differs from the range's row count fails.
    void ExtractFmtValues(const QString& Col, int intFirstRow, int intLastRow);
    // ExtractedValues := LineCount lines of the copied text (the clipboard
    // is emptied); answers the number of lines the text held.
    int ReadClipboardValues(const QString& Col, int LineCount);
    // Worksheet list List (0..3) of the active definition (or of Into) := the worksheet names.
    void ExtractWSList(int List, TklXLReadCaches* Into = nullptr);
    // Column list of the active definition (or of Into) := letters, heading and sample
    // values of columns 1..UsedCols under header row intHeaderRow.
    void ExtractFldList(int intHeaderRow, TklXLReadCaches* Into = nullptr);
    // Value list List of the active definition (or of Into) := the displayed texts of the rows.
    void ExtractValList(const QString& Col, int List, int intFirstRow, int intLastRow,
                        TklXLReadCaches* Into = nullptr);

    // --- Writing worksheets (klXL_Write.cpp) ----------------------------------
    void AutoFitCols(const QString& strFirstCol, const QString& strLastCol);
    // Holds column Col to at most Width points: a wider column is narrowed
    // to Width and its cells of rows intFirstRow..intLastRow wrap their
    // texts, so that they still show whole. A column as narrow or narrower is
    // left as it is.
    void LimitColWidth(const QString& Col, double Width, int intFirstRow, int intLastRow);
    // Fits the heights of whole rows intFirstRow..intLastRow to their texts,
    // wrapped texts of merged cells among them, which a row keeps to the
    // height it had when the text was written.
    void AutoFitRows(int intFirstRow, int intLastRow);
    // The height in points of rows intFirstRow..intLastRow together.
    double RowsHeight(int intFirstRow, int intLastRow);
    // The rows that begin a printed page after the first, in order, as the
    // current worksheet's print setup and the heights of its rows place
    // them now.
    std::vector<int> RowPageBreaks();
    // Every chart on the current worksheet stays where it stands, whatever
    // happens later to the rows and columns under it.
    void FloatCharts();
    void HideCol(const QString& Col);
    void DeleteRows(int intFirstRow, int intLastRow);
    // Inserts whole rows at intFirstRow (formatted as the row above) and
    // selects column A of intFirstRow.
    void InsertRows(int intFirstRow, int intLastRow);
    // Copies the block FirstCell..LastCell of the current worksheet, values,
    // formats and merged blocks, to the block of the same size whose top
    // left cell is Destination.
    void CopyCells(const QString& FirstCell, const QString& LastCell, const QString& Destination);
    // Makes every chart series of the workbook whose cells on the current
    // worksheet begin at row intFirstRow end at row intLastRow, whatever row
    // they ended at: the charts over a table read all of its rows.
    void SpanChartRows(int intFirstRow, int intLastRow);
    // Writes ValuesToInsert into rows intFirstRow..intLastRow of column Col.
    void InsertValues(const QString& Col, int intFirstRow, int intLastRow);
    // Writes ValuesToInsert ([1..rows, 1..columns]) into the block of columns
    // FirstCol..LastCol and rows intFirstRow..intLastRow in one call. Its
    // dates (XLVariant::Date) become date cells shown in DateFormat, as a
    // date typed into a cell does; texts stay texts.
    void InsertValues(const QString& FirstCol, const QString& LastCol, int intFirstRow, int intLastRow);
    // Texts are written as texts (never read as formulas); "" empties the cell.
    void InsertText(const QString& Address, const QString& Text);
    void InsertNumber(const QString& Address, double Value);
    // A date (its day number) as a date cell shown in DateFormat: the same
    // value and the same text under every locale.
    void InsertDate(const QString& Address, double Day);
    // The number format of the date cells written ("07-Dec-2014").
    static const QString DateFormat;
    // Colours with red in the low byte (255 red).
    void ApplyFontColor(const QString& Address, int Color);
    void ApplyBackColor(const QString& Address, int Color);
    // The same colour for every cell of the block from FirstCell to LastCell
    // (its corners), in one call.
    void ApplyFontColor(const QString& FirstCell, const QString& LastCell, int Color);
    void ApplyBackColor(const QString& FirstCell, const QString& LastCell, int Color);
    // The same colour for every cell of the blocks ("B3" or "B3:C9"), in one
    // call; no block, no call.
    void ApplyFontColor(const QStringList& Blocks, int Color);
    void ApplyBackColor(const QStringList& Blocks, int Color);

private:
    void createAdapter(uint8_t Code);
    void freeAdapters();

    std::unique_ptr<TklXL_Adapter> m_adapter;
    // The automation layer's wait hook this façade replaced.
    XLWaitHook m_previousWaitHook;

    uint8_t m_versionCode = 0;
    int m_usedCols = 0;
    int m_usedRows = 0;
    QString m_fileLabel;
    QString m_filePath;
    QString m_wsLabel;
    QString m_wsName;
};
