#pragma once
// The user preferences of the current user (objUP): the 31 values kept in the
// settings store under HKEY_CURRENT_USER\Software\Ulvetta\Kelo TOV Vyn\UP,
// each under its own name. Flags are stored as DWORD 1 or 0, numbers as
// DWORD, texts as strings; DefaultXLExtn is stored as "Auto", "xls" or "xlsx".
// Every change made in a window is followed by Save of the whole set.
//
// The same class registers the per-user file associations of the data file
// and backup extensions on request (ReAssoc).
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

// Codes of DefaultXLExtn.
constexpr std::uint8_t xeAuto = 0;
constexpr std::uint8_t xeXLS = 1;
constexpr std::uint8_t xeXLSX = 2;

// Choices of DefaultTFDDLItemIndex.
constexpr int tfNone = 0;
constexpr int tfAuto = 1;
constexpr int tfXLS = 2;
constexpr int tfXLSX = 3;
constexpr int tfOther = 4;

// Choices of DefaultOFFolderDDLItemIndex.
constexpr int ofNone = 0;
constexpr int ofDesktop = 1;
constexpr int ofDocuments = 2;
constexpr int ofOther = 3;

// The default workbook extension of the installed spreadsheet program,
// without the dot: "xlsx" for the generations that write it, else "xls".
// The spreadsheet façade installs its source (InstallXLDefaultExtnSource in
// spreadsheet/klXL.h); while no source is installed, or the source answers
// nothing, the answer is "xls", as with no spreadsheet program installed.
// Tests simulate generations with a source of their own.
using TDefaultXLExtnSource = std::function<QString()>;
void SetDefaultXLExtnSource(TDefaultXLExtnSource Source);
QString CurrentDefaultXLExtn();

// The plain error boxes of a failed settings store read or write: the failure
// line, the rights line and one "Details: %s" line per message, each padded
// with a blank on either side and separated by empty lines.
void ShowRegReadError(const QStringList& Messages);
void ShowRegWriteError(const QStringList& Messages);

class TklUP {
public:
    // SetDefaults; reads nothing.
    TklUP();
    TklUP(const TklUP&) = delete;
    TklUP& operator=(const TklUP&) = delete;

    // Every preference to its default, RegKey and the two template paths set.
    void SetDefaults();
    // Reads the 31 values; a value that is missing takes its default. A value
    // that cannot be read (of another type) also takes its default and the
    // reading goes on; one registry error box names what failed.
    void Load();
    // Start-up check after Load: an Other template path or output folder that
    // is too long or not a valid path is cleared (the choice stays Other).
    void Validate();
    // Writes the 31 values; the first failing write stops the writing and
    // shows the registry error box.
    void Save();

    QString RegKey() const { return FRegKey; }

    // --- Getters: the values as stored ---
    bool AutoAlignBrowseFld() const { return FAutoAlignBrowseFld; }
    bool AutoAlignBrowseVal() const { return FAutoAlignBrowseVal; }
    bool AutoAlignBrowseWS() const { return FAutoAlignBrowseWS; }
    bool AutoSizeBrowseFile() const { return FAutoSizeBrowseFile; }
    bool AutoSizeBrowseFld() const { return FAutoSizeBrowseFld; }
    bool AutoSizeBrowseVal() const { return FAutoSizeBrowseVal; }
    bool AutoSizeBrowseWS() const { return FAutoSizeBrowseWS; }
    bool AutoSizeCfgErr() const { return FAutoSizeCfgErr; }
    bool AutoSizeDFVErr() const { return FAutoSizeDFVErr; }
    bool AutoSizePreviewDSF() const { return FAutoSizePreviewDSF; }
    bool AutoSizeSummary() const { return FAutoSizeSummary; }
    bool AutoSizeDSM() const { return FAutoSizeDSM; }
    bool AutoSizeDSF() const { return FAutoSizeDSF; }
    bool BackupDF() const { return FBackupDF; }
    int DefaultTFDDLItemIndex() const { return FDefaultTFDDLItemIndex; }
    int DefaultOFFolderDDLItemIndex() const { return FDefaultOFFolderDDLItemIndex; }
    std::uint8_t DefaultXLExtn() const { return FDefaultXLExtn; }
    int HintHidePause() const { return FHintHidePause; }
    int HintPause() const { return FHintPause; }
    bool ImportTaskFldDesc() const { return FImportTaskFldDesc; }
    int ImportTaskFldValueCount() const { return FImportTaskFldValueCount; }
    bool IncBackup() const { return FIncBackup; }
    bool PromptOnCreateOFFolder() const { return FPromptOnCreateOFFolder; }
    bool PromptOnOverwriteOF() const { return FPromptOnOverwriteOF; }
    bool PromptOnPreview() const { return FPromptOnPreview; }
    bool PromptOnProcess() const { return FPromptOnProcess; }
    bool PurgeMRU() const { return FPurgeMRU; }
    bool ShowHints() const { return FShowHints; }
    bool ShowToolBarCaptions() const { return FShowToolBarCaptions; }
    // The two Other texts, trimmed.
    QString getDefaultTFOther() const;
    QString getDefaultOFFolderOther() const;

    // --- Setters: assign when the value differs, after the range rule ---
    void setAutoAlignBrowseFld(bool Value);
    void setAutoAlignBrowseVal(bool Value);
    void setAutoAlignBrowseWS(bool Value);
    void setAutoSizeBrowseFile(bool Value);
    void setAutoSizeBrowseFld(bool Value);
    void setAutoSizeBrowseVal(bool Value);
    void setAutoSizeBrowseWS(bool Value);
    void setAutoSizeCfgErr(bool Value);
    void setAutoSizeDFVErr(bool Value);
    void setAutoSizePreviewDSF(bool Value);
    void setAutoSizeSummary(bool Value);
    void setAutoSizeDSM(bool Value);
    void setAutoSizeDSF(bool Value);
    void setBackupDF(bool Value);
    // 0..4; any other value becomes 1 (Auto).
    void setDefaultTFDDLItemIndex(int Value);
    // Stored trimmed.
    void setDefaultTFOther(const QString& Value);
    // 0..3; any other value becomes 2 (documents folder).
    void setDefaultOFFolderDDLItemIndex(int Value);
    // Stored trimmed, with a trailing "/" added when not empty.
    void setDefaultOFFolderOther(const QString& Value);
    // A stored code above 2 is first reset to Auto; a Code outside 0..2 is
    // refused (answer true), otherwise assigned (answer false).
    bool setDefaultXLExtn(int Code);
    // Clamped to 1000..5000.
    void setHintHidePause(int Value);
    // Clamped to 0..2000.
    void setHintPause(int Value);
    void setImportTaskFldDesc(bool Value);
    // Clamped to 0..5.
    void setImportTaskFldValueCount(int Value);
    void setIncBackup(bool Value);
    void setPromptOnCreateOFFolder(bool Value);
    void setPromptOnOverwriteOF(bool Value);
    void setPromptOnPreview(bool Value);
    void setPromptOnProcess(bool Value);
    void setPurgeMRU(bool Value);
    void setShowHints(bool Value);
    void setShowToolBarCaptions(bool Value);

    // The eight dialog "Auto Size" toggles back on (the two main window grid
    // toggles stay as they are).
    void ResetAutoSizes();
    // The three "Auto Align" toggles back on.
    void ResetAutoAligns();

    // "." and the extension of new output workbooks: the spreadsheet
    // program's default for Auto, else ".xls" or ".xlsx".
    QString getDefaultXLExtnWithDot() const;
    // The default template path of the template choice; "" for None. An
    // index outside the choices is first set to Auto.
    QString getDefaultTF();
    QString getDefaultTF_XLS() const { return FDefaultTF_XLS; }
    QString getDefaultTF_XLSX() const { return FDefaultTF_XLSX; }
    // The default output folder of the folder choice, with a trailing "/";
    // "" for None. An index outside the choices is first set to the
    // documents folder.
    QString getDefaultOFFolder();

    // Registers the data file and backup data file extensions for the
    // current user: the file association entries in the settings store, a
    // desktop entry and the MIME types in the user's data folder. True when
    // everything was written; a failure is shown in the standard dialog.
    bool ReAssoc();

    // "Auto", "xls" or "xlsx" for a code; "Auto" for any other code.
    static QString XLExtnToText(int Code);
    // The code of a stored text: trimmed and compared ignoring case, "xlsx"
    // and "xls" give their codes, anything else Auto.
    static std::uint8_t TextToXLExtn(const QString& Text);

    // --- File associations, also for tests ---
    // The program file with its full path.
    static QString ProgramPath();
    // The command of the store's open entries: the program path and "%1",
    // each in double quotes, separated by a blank.
    static QString AssocCommand(const QString& Program);
    // The desktop entry (its file content) that opens data files and backup
    // data files with Program.
    static QString DesktopEntryText(const QString& Program);
    // The shared MIME-info package declaring the two file types.
    static QString MimePackageText();
    // Where ReAssoc writes the desktop entry and the MIME package.
    static QString DesktopEntryPath();
    static QString MimePackagePath();
    // The MIME types of data files and of backup data files.
    static QString DataFileMimeType();
    static QString BackupFileMimeType();

private:
    bool WriteAssocFiles();

    bool FAutoAlignBrowseFld = true;
    bool FAutoAlignBrowseVal = true;
    bool FAutoAlignBrowseWS = true;
    bool FAutoSizeBrowseFile = true;
    bool FAutoSizeBrowseFld = true;
    bool FAutoSizeBrowseVal = true;
    bool FAutoSizeBrowseWS = true;
    bool FAutoSizeCfgErr = true;
    bool FAutoSizeDFVErr = true;
    bool FAutoSizePreviewDSF = true;
    bool FAutoSizeSummary = true;
    bool FAutoSizeDSM = true;
    bool FAutoSizeDSF = true;
    bool FBackupDF = true;
    int FDefaultTFDDLItemIndex = tfAuto;
    QString FDefaultTFOther;
    int FDefaultOFFolderDDLItemIndex = ofDocuments;
    QString FDefaultOFFolderOther;
    std::uint8_t FDefaultXLExtn = xeAuto;
    int FHintHidePause = 2500;
    int FHintPause = 500;
    bool FImportTaskFldDesc = true;
    int FImportTaskFldValueCount = 3;
    bool FIncBackup = false;
    bool FPromptOnCreateOFFolder = true;
    bool FPromptOnOverwriteOF = true;
    bool FPromptOnPreview = true;
    bool FPromptOnProcess = true;
    bool FPurgeMRU = false;
    bool FShowHints = true;
    bool FShowToolBarCaptions = true;
    QString FDefaultTF_XLS;
    QString FDefaultTF_XLSX;
    QString FRegKey;
};
