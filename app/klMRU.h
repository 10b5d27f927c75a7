#pragma once
// The recently used data files: the nine data files the current user opened
// or saved most recently, newest first (objMRUs). They are kept in the
// settings store under HKEY_CURRENT_USER\Software\Ulvetta\Kelo TOV Vyn\MRUs
// (MRU_1 ... MRU_9, value MRU_DF_DrivePathFilenameExtn), and shown twice in the
// main window: at the end of the File menu and in the drop-down menu of the
// Open button. The main window hands its menu items over as a TklMRUMenus.
//
// Every change of the list (MoveToTop, the purges, Clear) is followed by Save
// and UpdateMenus, made by the caller.
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

class QAction;

// The main window's menu items that show the list.
class TklMRUMenus {
public:
    virtual ~TklMRUMenus() = default;
    // File menu entry Index, 1..9 (MI_File_MRU_1 ... MI_File_MRU_9).
    virtual void SetFileItem(int Index, const QString& Caption, bool Visible) = 0;
    virtual void SetFileItemVisible(int Index, bool Visible) = 0;
    // The File menu separator before the entries (MB_File_4).
    virtual void SetFileSeparatorVisible(bool Visible) = 0;
    // Drop-down menu entry Index, 1..9 (MI_MRU_1 ... MI_MRU_9 of PM_MRU).
    virtual void SetPopupItem(int Index, const QString& Caption, bool Visible) = 0;
    virtual void SetPopupItemVisible(int Index, bool Visible) = 0;
    // The drop-down menu's Purge and Reset commands (MI_MRU_Purge, MI_MRU_Reset).
    virtual void SetPurgeResetEnabled(bool Enabled) = 0;
};

// TklMRUMenus over the main window's actions. Null actions are left alone; a
// caption's "&" is shown as itself, not as a mnemonic.
class TklMRUMenuActions : public TklMRUMenus {
public:
    std::array<QAction*, 10> FileItems{};   // [1..9]: MI_File_MRU_1 ... MI_File_MRU_9
    QAction* FileSeparator = nullptr;       // MB_File_4
    std::array<QAction*, 10> PopupItems{};  // [1..9]: MI_MRU_1 ... MI_MRU_9
    QAction* PurgeItem = nullptr;           // MI_MRU_Purge
    QAction* ResetItem = nullptr;           // MI_MRU_Reset

    void SetFileItem(int Index, const QString& Caption, bool Visible) override;
    void SetFileItemVisible(int Index, bool Visible) override;
    void SetFileSeparatorVisible(bool Visible) override;
    void SetPopupItem(int Index, const QString& Caption, bool Visible) override;
    void SetPopupItemVisible(int Index, bool Visible) override;
    void SetPurgeResetEnabled(bool Enabled) override;
};

// One entry: the data file's full path; empty for an entry not in use.
class TklMRU {
public:
    TklMRU() = default;
    TklMRU(const TklMRU&) = delete;
    TklMRU& operator=(const TklMRU&) = delete;

    // The path, trimmed.
    QString DPFE() const;
    // Compares untrimmed; when different, stores Value trimmed.
    void setDPFE(const QString& Value);

private:
    QString FDPFE;
};

class TklMRUs {
public:
    // No entries yet (Add makes them), the placeholder entry 0.
    TklMRUs();
    ~TklMRUs();
    TklMRUs(const TklMRUs&) = delete;
    TklMRUs& operator=(const TklMRUs&) = delete;

    static constexpr int MaxCount() { return 9; }
    int Count() const { return FCount; }
    QString RegKey() const { return FRegKey; }

    // The lines of the last PurgeWithReport.
    QStringList PurgeReport;

    // Appends an empty entry while fewer than MaxCount exist (true); else false.
    bool Add();
    // Entry Index (0..Count); a bad index shows the index error box and
    // yields the placeholder entry 0.
    TklMRU* getItems(int Index) const;

    // Makes Path entry 1. An entry equal to it ignoring case is taken out of
    // its place; otherwise the oldest entry is dropped. Always true.
    bool MoveToTop(const QString& Path);
    // Removes the first entry equal to Path ignoring case; the entries below
    // move up and the last becomes empty. True when one was found.
    bool Remove(const QString& Path);
    // Removes empty and invalid entries, and of entries equal ignoring case
    // all but the oldest. Whether the files exist is not tested.
    void Purge();
    // Like Purge, but also removes entries whose file does not exist, with a
    // report line (PurgeReport) for each invalid or missing entry, oldest
    // first; answers the number of lines.
    int PurgeWithReport();
    // Hides the menu entries and empties every entry.
    void Clear();
    // Shows the entries in the menus.
    void UpdateMenus();

    // Reads every entry. An entry that cannot be read stays empty and the
    // reading goes on; one registry error box then names what failed.
    void Load();
    // Writes every entry; the first failing write stops the writing and shows
    // the registry error box.
    void Save();

    // The menus UpdateMenus and Clear drive (the main window's, once it
    // exists; null: none).
    void setMenus(TklMRUMenus* Menus) { FMenus = Menus; }
    TklMRUMenus* Menus() const { return FMenus; }

    // A file whose existence cannot be tested is reported in the standard
    // dialog. During start-up, before that dialog exists, the report is held
    // back; the main window shows the held reports once it is up.
    bool HasHeldReports() const { return !FHeldReports.empty(); }
    void ShowHeldReports();

private:
    bool FileExists(const QString& Label, const QString& Path);

    struct THeldReport {
        QString Label;
        QString Path;
        QString Details;
    };

    int FCount = 0;
    std::vector<std::unique_ptr<TklMRU>> FItems;
    QString FRegKey;
    TklMRUMenus* FMenus = nullptr;
    std::vector<THeldReport> FHeldReports;
};
