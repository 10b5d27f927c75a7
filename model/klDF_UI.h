#pragma once
// What the data file object needs of the main window and of the services
// around it: the status-bar progress bar, the repaint of the definition list,
// the open and save dialogs, the two backup preferences with the default
// output folder, and the recently used list. The main window installs its
// own implementation (TklDF::setUI) of the window parts; the preferences and
// the recently used list default to objUP and objMRUs (when they exist).
#include <QString>
#include <vector>

class QWidget;

// One entry of a file dialog's list of file types.
struct TDFFileType {
    QString Name; // display name, e.g. "Data Files (*.tovx; *.~tovx*)"
    QString Mask; // masks joined by ";", e.g. "*.tovx;*.~tovx*"
};

// Set-up of the open or save dialog; FileName is the file name shown when the
// dialog opens and the one chosen when it closes with OK.
struct TDFFileDlg {
    QString Title;
    std::vector<TDFFileType> FileTypes;
    QString FileName;
    QString DefaultExtn; // without the dot
    QString Folder;      // starting folder
    QString OKCaption;   // caption of the OK button (open dialog only)
};

class TklDFUI {
public:
    virtual ~TklDFUI() = default;

    // The main window's progress bar: position 0 and shown / its maximum /
    // one step forward, repainted at once / hidden with position 0.
    virtual void ProgressShow() {}
    virtual void ProgressSetMax(int Max) { (void)Max; }
    virtual void ProgressStep() {}
    virtual void ProgressHide() {}
    // Repaints the main window's list of definitions.
    virtual void RepaintTDList() {}
    // Gives the definitions what the window shows and has not given them yet
    // (the field being edited), before a command saves the data file, asks
    // whether to, or replaces what the window shows.
    virtual void StoreEdits() {}

    // Runs the open / save dialog (the open dialog: the file must exist; the
    // save dialog: the folder must exist, no question about overwriting).
    // True with Dlg.FileName set to the chosen path; false on Cancel. The
    // dialog belongs to DialogOwner(), modal to it and placed over it.
    virtual bool ExecOpenDlg(TDFFileDlg& Dlg);
    virtual bool ExecSaveDlg(TDFFileDlg& Dlg);
    // The window the open and save dialogs belong to. Default: the active window.
    virtual QWidget* DialogOwner();

    // The preferences a save reads: keep a backup copy, keep numbered copies,
    // and the default output folder (Save As starts there when the data
    // file's folder does not exist). Default: objUP's, or the preference
    // defaults (a backup, no numbered copies, no folder) without it.
    virtual bool BackupDF();
    virtual bool IncBackup();
    virtual QString DefaultOFFolder();

    // Moves Path to the top of the recently used list, saves the list and
    // rebuilds its menu entries (objMRUs; nothing without it).
    virtual void MRUMoveToTop(const QString& Path);
};

// The implementation used while none is installed.
TklDFUI& DefaultDFUI();
