#pragma once
// What the seven version adapters (TklXL_97 ... TklXL_2013) share: the
// references of one piece of work (the spreadsheet program, its open workbook,
// the current worksheet and the worksheet visited while names are listed),
// the frame every operation runs in, and the life-cycle operations. Each
// generation's unit adds only the calls whose argument lists differ between
// the generations' object models:
//   - Workbooks.Open and Workbook.SaveAs (WorkbooksOpen, WorkbookSaveAs);
//   - Range.Value with or without its RangeValueDataType (GetValue, SetValue);
//   - Range.Insert with or without CopyOrigin (InsertShift).
//
// The adapter reads and writes the context of its façade (FileLabel,
// FilePath, WSLabel, WSName, UsedCols, UsedRows, ErrorLines).
//
// The frame of an operation (Frame, or its parts for operations that set the
// context before the cancel check):
//   1. ProcessMessages;
//   2. EntryCancelCheck: a cancel requested on the progress window is cleared
//      and raised as the silent abort; nothing else happens, ErrorLines stays;
//   3. Guard(work, lines): the work runs; a silent abort out of it (an inner
//      PollCancel) clears the cancel flag, empties ErrorLines and leaves with
//      an empty message; any other failure clears the cancel flag, replaces
//      ErrorLines by the operation's lines (each followed by an empty line,
//      computed at the time of the failure) and leaves unchanged; on success
//      pending messages are processed once more.
#include "spreadsheet/XLAuto.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

class TklXL;

class TklXL_Adapter {
public:
    explicit TklXL_Adapter(TklXL& Owner);
    // Quits a still held spreadsheet program once (a failure is ignored) and
    // releases the references.
    virtual ~TklXL_Adapter();
    TklXL_Adapter(const TklXL_Adapter&) = delete;
    TklXL_Adapter& operator=(const TklXL_Adapter&) = delete;

    // The version code of the adapter's generation (1..7).
    virtual uint8_t Code() const = 0;

    // --- References of the piece of work in progress ---
    int LCID = 0;
    XLApplicationPtr XLApp;
    XLWorkbookPtr XLWB;
    XLWorksheetPtr XLWS;
    XLWorksheetPtr XLListWS;
    // Workbooks left open for a later step of the piece of work, with the
    // path and open password each was opened with.
    struct TAsideWB {
        QString Path;
        QString Password;
        XLWorkbookPtr WB;
    };
    std::vector<TAsideWB> AsideWBs;
    // The path and open password the current workbook was opened with.
    QString WBPath;
    QString WBPassword;

    // --- Life cycle of one piece of work ---
    void OpenXL(bool Visible);
    void OpenWorkbook(const QString& Path, const QString& Password,
                      const QString& WriteResPassword, bool ReadOnly);
    bool WSExists(const QString& Name);
    void InitWS();
    void SelectCell(const QString& Address);
    void SaveWorkbookAs(const QString& NewFileLabel, const QString& NewPath);
    void CloseWorkbook(bool SaveChanges);
    void SetAsideWorkbook();
    bool ResumeWorkbook(const QString& Path, const QString& Password);
    void CloseXL();

    // --- The generation's forms of the calls that differ ---
    // Workbooks.Open with the generation's argument list.
    virtual void WorkbooksOpen(XLWorkbooks& Books, const QString& Path, const QString& Password,
                               const QString& WriteResPassword, bool ReadOnly) = 0;
    // Workbook.SaveAs with the generation's argument list (and file format).
    virtual void WorkbookSaveAs(XLWorkbook& Book, const QString& NewPath) = 0;
    // Range.Value read and written, with RangeValueDataType from Excel 2002 on.
    virtual XLVariant GetValue(XLRange& Range) = 0;
    virtual void SetValue(XLRange& Range, const XLVariant& Value) = 0;
    // Range.Insert with Shift, and CopyOrigin omitted from Excel 2002 on.
    virtual void InsertShift(XLRange& Range, int Shift) = 0;

    // --- The frame (also for the reading and writing operations) ---
    using TWork = std::function<void()>;
    using TLines = std::function<QStringList()>;
    // Steps 1 to 3 of the frame.
    void Frame(const TWork& Work, const TLines& Lines);
    // Step 3 alone (the caller has done steps 1 and 2).
    void Guard(const TWork& Work, const TLines& Lines);
    // Lets the application process pending messages.
    static void ProcessMessages();
    // A requested cancel: cleared, then the silent abort is raised.
    static void EntryCancelCheck();
    // The poll of a loop inside the guarded work: messages, then the cancel check.
    static void PollCancel();
    // The progress window's cancel flag (false when there is no progress window).
    static bool CancelRequested();
    static void ClearCancelRequested();

    // The held objects; an empty reference fails like a call on a released
    // object (EOleException, "disconnected").
    XLApplication& App() const;
    XLWorkbook& WB() const;
    XLWorksheet& WS() const;

    // "<label>: <value>" as the failure lines name the workbook and worksheet.
    static QString LabelLine(const QString& Label, const QString& Value);
    QString FileLine() const;
    QString WSLine() const;

    TklXL& XL;
};
