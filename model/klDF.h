#pragma once
// The data file object: which data file is open, under which path and in
// which state, whether a save must become Save As, and the list of data
// files given at once (several arguments, dropped files or files handed over
// by a second instance) from which the user chooses one.
//
// The reading, writing and the file commands (New, Open, Save, Save As,
// Close) are further member functions of this class in their own sources;
// they change the state below directly.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TklDFUI;
class TSafeFileSet;

// Format of the open data file.
enum class TDFFormat {
    None, // nothing recognised or written yet
    TOVX, // this edition (".tovx"; read and written)
    TOVK, // older edition (read only)
    TOV   // first edition (read only)
};

class TklDF {
public:
    // Resets the state; CmdLinePending when the program's first argument
    // (after the program name) exists and is not empty.
    TklDF();
    // The same with the program's arguments given (without the program name),
    // which are kept as the paths named on the command line.
    explicit TklDF(const QStringList& Arguments);
    ~TklDF();
    TklDF(const TklDF&) = delete;
    TklDF& operator=(const TklDF&) = delete;

    // No data file: every flag false, format none, no path, NoDataFile true,
    // the file list emptied.
    void Reset();

    bool IsBackup() const { return FIsBackup; }
    bool Untitled() const { return FUntitled; }
    bool ReadOnly() const { return FReadOnly; }
    // Named getFormat so that the text formatting routine Format stays
    // reachable unqualified inside the member functions.
    TDFFormat getFormat() const { return FFormat; }
    const QString& FileVersion() const { return FFileVersion; }
    int PB_Count() const { return FPB_Count; }
    int TD_Count() const { return FTD_Count; }
    bool CmdLinePending() const { return FCmdLinePending; }
    // The same flag under the name the main window uses.
    bool CmdLineOpenPending() const { return FCmdLinePending; }
    // The paths named on the command line, as given at creation.
    const QStringList& CmdLinePaths() const { return FCmdLinePaths; }
    bool SecondInstancePending() const { return FSecondInstancePending; }
    bool Modified() const { return FModified; }
    bool NoDataFile() const { return FNoDataFile; }

    // Full path of the open data file, trimmed; empty when there is none.
    QString getDPFE() const;
    // File name and extension of that path, trimmed.
    QString getFilenameExtn() const;

    void setModified(bool Modified);
    void setSecondInstancePending(bool Pending);

    // True when the file cannot be saved in place: no data file, a backup
    // copy, untitled, read-only (read again first with RefreshReadOnly), an
    // older format, or this format written by another program version.
    bool SaveAsRequired(bool RefreshReadOnly);

    // --- Files given at once (1..FL_Count; element 0 is a placeholder) ---
    int FL_Count() const { return FFL_Count; }
    void ResetFL();
    // Resizes the list; new entries have an empty path and are valid.
    void setFL_Count(int Count);
    QString getFL_DPFE(int Index) const;
    void setDFL_DPFE(int Index, const QString& Path);
    // A bad index shows the index box and answers true.
    bool getFL_Valid(int Index) const;
    void setDFL_Valid(int Index, bool Valid);

    // Keeps the state aside when an open or a save begins / puts it back when
    // that fails or is refused.
    void Snapshot();
    void Restore();

    // False when no data file is open or it is untitled; otherwise whether
    // the file exists.
    bool FileExists();
    // IsBackup := the extension of Path (without dot, trimmed) begins with
    // "~tovx", ignoring case.
    void UpdateIsBackup(const QString& Path);
    // ReadOnly := the read-only attribute of an existing, titled data file;
    // false otherwise.
    void UpdateReadOnly();

    // --- Reading and writing the data file formats (klDF_Format.cpp) ------
    // Recognises the format of the file open in the INI object, runs its
    // checks and questions, and sets Format, FileVersion, TD_Count, PB_Count
    // and the progress bar's maximum; true when the file may be read. Path is
    // only shown in the messages.
    bool DetectFormat(const QString& Path);
    // Read TD_Count definitions of the recognised format into a new list,
    // close the INI object, put the new list in place of the open one and run
    // the load validation; false (after the message) when reading fails, with
    // the previous definitions kept.
    bool LoadTOVX(const QString& Path, bool Rebase);
    bool LoadTOVK(const QString& Path);
    bool LoadTOV(const QString& Path);
    // Writes every definition into the INI object opened for saving.
    void SaveTOVX();
    // The file last read held more definitions or filter rows than can be
    // kept, or definitions its count does not cover: it was listed in the
    // data file validation errors, and a save must go to a new name.
    bool LoadCut() const { return FLoadCut; }

    // --- File commands (klDF_Commands.cpp); true when the work was done ----
    bool New();
    bool OpenDlg();
    bool OpenCmdLine(const QString& Path);
    bool OpenSecondInstance(const QString& Path);
    bool OpenDropFiles(const QString& Path);
    bool OpenMRU(const QString& Path);
    bool OpenSample();
    bool Save();
    bool SaveAs();
    bool Close(bool AllowCancel);
    // Steps shared by the commands.
    void CheckFileVanished();
    // Answers mrYes, mrNo or mrCancel.
    int AskSaveChanges(bool AllowCancel);
    int AskReopen(const QString& Path);
    bool Open(const QString& Path, bool Rebase);
    bool SaveFile(bool BackupAllowed);
    // Makes the backup copies in Copies, written and flushed but not yet in
    // place (the save puts them in place with the data file); a copy that
    // fails raises Exception.
    void CreateBackup(TSafeFileSet& Copies);

    // The main window's side of the commands; null restores the default.
    void setUI(TklDFUI* UI) { FUI = UI; }
    TklDFUI& UI() const;

protected:
    // The state, changed directly by the reading, writing and file commands.
    struct TSnapshot {
        bool IsBackup = false;
        bool Untitled = false;
        bool ReadOnly = false;
        TDFFormat Format = TDFFormat::None;
        QString FileVersion;
        QString DPFE;
        bool CmdLinePending = false;
        bool SecondInstancePending = false;
        bool Modified = false;
        bool NoDataFile = true;
    };

    TSnapshot FSnapshot;
    bool FIsBackup = false;
    bool FUntitled = false;
    bool FReadOnly = false;
    TDFFormat FFormat = TDFFormat::None;
    QString FFileVersion;
    int FPB_Count = 0;
    int FTD_Count = 0;
    QString FDPFE;
    bool FCmdLinePending = false;
    QStringList FCmdLinePaths;
    bool FSecondInstancePending = false;
    bool FModified = false;
    bool FNoDataFile = true;
    int FFL_Count = 0;
    std::vector<QString> FFL_DPFE;
    std::vector<bool> FFL_Valid;
    TklDFUI* FUI = nullptr;
    bool FLoadCut = false;
    // Definitions the file being read gives (its count, or the sections
    // present beyond it); more than TD_Count when some are not read.
    int FTDsInFile = 0;

private:
    // Reads the definitions with the loader of Format into a new list.
    bool LoadDefinitions(const QString& Path, bool Rebase);
    // Save As is needed: SaveAsRequired, or the last file read was cut.
    bool MustSaveAs(bool RefreshReadOnly);
    // What a successful open records, for every Open command.
    void OpenSucceeded(const QString& Path, bool AddToMRU);
    // The end of the open commands on a chosen file: asks about reopening the
    // open file, reads Path and records it in the recent files. False when
    // declined or not read.
    bool OpenChosen(const QString& Path);
    // The preamble of New, Open and Close: false when cancelled.
    bool Preamble(bool AllowCancel);
};

// Marks the open data file modified (objDF.setModified(true)) when the data
// file object exists; the repairs of the load checks use it.
void MarkDFModified();
// Whether the data file can keep Text as it stands: its reader trims every
// value, so a text that begins or ends with a blank (or another character
// up to the blank) would come back shorter.
bool DFKeepsEnds(const QString& Text);
// The first Max characters of Value as the data file keeps them: no surrogate
// pair cut in half and no blanks left at the ends, so that a cut value reads
// back as it was cut.
QString CutText(const QString& Value, int Max);
// The load check of a text's length: a Value longer than Max characters is
// listed for definition TDIndex under Field, cut back with CutText through
// Set, and the data file is marked modified.
void CutToMaxLength(int TDIndex, const QString& Field, const QString& Value, int Max,
                    const std::function<void(const QString&)>& Set);
// The same with the label made by Field only when the value is too long.
void CutToMaxLength(int TDIndex, const std::function<QString()>& Field, const QString& Value, int Max,
                    const std::function<void(const QString&)>& Set);
