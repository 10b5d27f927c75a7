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
#include <vector>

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
    // The same with the program's arguments given (without the program name).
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
    TDFFormat Format() const { return FFormat; }
    const QString& FileVersion() const { return FFileVersion; }
    int PB_Count() const { return FPB_Count; }
    int TD_Count() const { return FTD_Count; }
    bool CmdLinePending() const { return FCmdLinePending; }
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
    bool FSecondInstancePending = false;
    bool FModified = false;
    bool FNoDataFile = true;
    int FFL_Count = 0;
    std::vector<QString> FFL_DPFE;
    std::vector<bool> FFL_Valid;
};

// Marks the open data file modified (objDF.setModified(true)) when the data
// file object exists; the repairs of the load checks use it.
void MarkDFModified();
