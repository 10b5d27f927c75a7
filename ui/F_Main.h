#pragma once
// The main window (UF_Main): the list of TOV Definitions of the open data file
// on the left, five tabs that edit the active definition, the run buttons,
// menus, tool bar and status bar. It is created first among the windows,
// lives until the program ends, and closing it ends the program. It opens
// data files handed to it from outside: the command line, dropped files and
// a second start of the program.
//
// Busy convention: while the window runs a command, a long operation or a
// modal dialog of its own, blnBusy is set and dropped files are refused; a
// second start is then answered "busy". EnterBusy/LeaveBusy (or TklBusy)
// bracket such work; leaving also runs when the work ends by an exception.
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class QAction;
class QDate;
class QFrame;
class QKeyEvent;
class QHeaderView;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QRect;
class QPushButton;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QToolButton;
class TklBalloonHint;
class TklTD;
class TklInstanceServer;
class TklMRUMenuActions;
class TklMainPage;
class TklPage_DSF;
class TklPage_DSM;
class TklPage_Home;
class TklPage_SCF;
class TklPage_SCO;

class TUF_Main : public QMainWindow {
    Q_OBJECT
public:
    explicit TUF_Main(QWidget* Parent = nullptr);
    ~TUF_Main() override;

    // --- Make-up ------------------------------------------------------------
    QToolBar* TBar_Main = nullptr;
    QToolButton* TBtn_File_New = nullptr;
    QToolButton* TBtn_File_Open = nullptr;
    QToolButton* TBtn_File_Save = nullptr;
    QToolButton* TBtn_Edit_Cut = nullptr;
    QToolButton* TBtn_Edit_Copy = nullptr;
    QToolButton* TBtn_Edit_Paste = nullptr;
    QToolButton* TBtn_Edit_Undo = nullptr;
    QToolButton* TBtn_ShowHints = nullptr;
    QFrame* Bvl_Main_T = nullptr;

    QSplitter* Spl_Main = nullptr;
    QWidget* Pnl_TDs = nullptr;
    QHeaderView* HC_TDs = nullptr;
    QListWidget* LB_TDs = nullptr;
    QWidget* Pnl_TD_Btns = nullptr;
    QPushButton* BBtn_TDs_Add = nullptr;
    QPushButton* BBtn_TDs_Rename = nullptr;
    QPushButton* BBtn_TDs_Copy = nullptr;
    QPushButton* BBtn_TDs_Delete = nullptr;
    QPushButton* BBtn_TDs_MoveUp = nullptr;
    QPushButton* BBtn_TDs_MoveDown = nullptr;

    QWidget* Pnl_TS = nullptr;
    QTabWidget* PC_Main = nullptr;
    TklPage_Home* TS_PD = nullptr;
    TklPage_SCF* TS_SCF = nullptr;
    TklPage_SCO* TS_SCO = nullptr;
    TklPage_DSM* TS_DSM = nullptr;
    TklPage_DSF* TS_DSF = nullptr;
    QWidget* Pnl_Main_BBtn = nullptr;
    QFrame* Bvl_Main_BBtn = nullptr;
    QPushButton* BBtn_Validate = nullptr;
    QPushButton* BBtn_Preview = nullptr;
    QPushButton* BBtn_Process = nullptr;

    QStatusBar* SB_Main = nullptr;
    std::array<QLabel*, 5> SB_Panels{};
    QProgressBar* PB_Main = nullptr;

    QMenu* MT_File = nullptr;
    QMenu* MT_Edit = nullptr;
    QMenu* MT_Tools = nullptr;
    QMenu* MT_Help = nullptr;
    QMenu* PM_MRU = nullptr;
    QAction* MI_File_OpenSDF = nullptr;
    QAction* MI_File_New = nullptr;
    QAction* MI_File_Open = nullptr;
    QAction* MI_File_Save = nullptr;
    QAction* MI_File_SaveAs = nullptr;
    QAction* MI_File_Close = nullptr;
    QAction* MI_File_Exit = nullptr;
    QAction* MB_File_4 = nullptr;
    QAction* MB_File_5 = nullptr;
    std::array<QAction*, 10> MI_File_MRU{}; // [1..9]
    std::array<QAction*, 10> MI_MRU{};      // [1..9]
    QAction* MI_MRU_Purge = nullptr;
    QAction* MI_MRU_Reset = nullptr;
    QAction* MI_Edit_Cut = nullptr;
    QAction* MI_Edit_Copy = nullptr;
    QAction* MI_Edit_Paste = nullptr;
    QAction* MI_Edit_Undo = nullptr;
    QAction* MI_Tools_Options = nullptr;
    QAction* MI_Tools_CreateTF = nullptr;
    QAction* MI_Help_Tutorial = nullptr;
    QAction* MI_Help_UserManual = nullptr;
    QAction* MI_Help_WhitePaper = nullptr;
    QAction* MI_Help_About = nullptr;
    // The standard edit actions of AL_Main; they act on the focused edit box.
    QAction* EditCut = nullptr;
    QAction* EditCopy = nullptr;
    QAction* EditPaste = nullptr;
    QAction* EditUndo = nullptr;

    // A control or edit box of the window by its object name (the pages'
    // controls included), as a test finds it; null when none. The window and
    // its pages reach their controls through their members.
    QWidget* Control(const QString& Name) const;
    QLineEdit* LineEdit(const QString& Name) const;

    // --- State --------------------------------------------------------------
    bool blnBusy = false;
    int intCurrentPage = 0;
    bool blnKeyboardCues = false;
    // Whether the window takes dropped files now.
    bool AcceptsDrops() const;

    // --- Operations used by the other windows ------------------------------
    // Brings a minimised main window back and waits (bounded) until it is.
    void RestoreMainWindow();
    // When another of the program's windows is active: restores the main
    // window, brings that window forward and answers true.
    bool BringModalFormForward();
    void UpdateCaption();
    void OpenFromCommandLine();
    // The data file panel of the status bar and the enabling of Save, Save
    // As and Close.
    void UpdateStatusBar();
    void EnterBusy();
    void LeaveBusy();

    // Starts answering second starts on the instance socket of Dir.
    bool ListenForHandOver(const QString& Dir);
    // The hand-over of a second start: HandOverBusy or HandOverAccepted,
    // answered at once; the files of an accepted one open after the answer.
    std::uint32_t HandOver(std::uint32_t Tag, const QStringList& Arguments);
    // Files dropped on the window: refused while busy; otherwise the open
    // runs once the drop has finished.
    bool DropFiles(const QStringList& Paths);

    // --- Page protocol (F_Main_Pages.cpp) -----------------------------------
    // The five tabs are pages (ui/klMainPage.h) that edit the active
    // definition: Load fills a page's controls from it, Store copies them
    // back. The window runs the protocol over them, every page in tab order
    // or one by its number. Pages: 0 Home (TS_PD), 1 S Curve Files (TS_SCF),
    // 2 S Curve Options (TS_SCO), 3 Data Source Map (TS_DSM), 4 Data Source
    // Filter (TS_DSF).
    enum : int { pgPD = 0, pgSCF = 1, pgSCO = 2, pgDSM = 3, pgDSF = 4 };
    void ClearPages();
    void InitPages();
    void EnablePages(bool Enabled);
    void LoadPage(int Page);
    void RefreshPage(int Page);
    void StorePage(int Page);
    void GoToPage(int Page);
    void EnableRunButtons(bool Enabled);
    void UpdateRunButtons();
    // Shows the error icon with Hint (Failed) or the neutral icon on a
    // status image; the image's "Tag" property remembers what it shows
    // (0 nothing yet, 1 error, 2 neutral).
    void SetStatusIcon(QWidget* Image, const QString& Hint, bool Failed);
    // The active definition (the placeholder when there is none).
    TklTD* ActiveTDef() const;
    // Marks the data file modified and shows it in the status bar.
    void MarkModified();
    // Drops what was read from the task worksheet of the active definition
    // (its column and value lists, with Worksheets also the data source's
    // worksheet list) and both preview results.
    void DropTaskLists(bool Worksheets);
    // Cut-off dates: the definitions keep day numbers from 30-Dec-1899.
    static QDate DateOfDay(double Day);
    static double DayOfDate(const QDate& Date);
    // Both cut-off date pickers (Home and S Curve Options) show Day, as when
    // the date is moved outside the tabs (an accepted date preview, a run);
    // setting them is no edit of the pages' own.
    void ShowCutOffDate(double Day);

    // --- Input guards (F_Main_Guards.cpp) -------------------------------------
    // Typing is checked as it happens: a refused key is swallowed (set to
    // QChar() or 0) and the balloon BH_Main says why at the caret or cell.
    // Every handler of the window hides the balloon first.
    TklBalloonHint* BH_Main = nullptr;
    void HideBalloon();
    // An editable box at MaxLength characters refuses every key press but
    // Backspace, Tab, Enter and Escape.
    void WarnMaxLengthTB(QObject* Sender, QChar& Key, int MaxLength);
    // The same for the current cell of a grid; CellRect (screen
    // coordinates) is where the balloon points.
    void WarnMaxLengthSG(QObject* Sender, QChar& Key, bool& Allowed, const QRect& CellRect, int MaxLength);
    // Ctrl+A (other modifiers allowed) selects the whole text of an edit box.
    void KeyDownSelectAll(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    // Character filters of editable boxes: paths, worksheet names, the task
    // header row and the man hours per person per day.
    void ValidatePathFileName(QObject* Sender, QChar& Key);
    void ValidateWS(QObject* Sender, QChar& Key);
    void ValidateTHR(QObject* Sender, QChar& Key);
    void ValidateMHPPPD(QObject* Sender, QChar& Key);
    // Shows Msg in BH_Main pointing at the caret of Edit.
    void BalloonAtCaret(QLineEdit* Edit, const QString& Msg);
    // The guards an edit box of a page runs: a key press runs the length
    // warning at MaxLength characters (0: none) first and the character
    // filter Filter (none: null) second; a box with a Chain selects all with
    // Ctrl+A and moves along the chain with Enter and Shift+Enter (the ends
    // keep the focus); Exit runs when the focus leaves the box.
    struct TklEditGuard {
        int MaxLength = 0;
        void (TUF_Main::*Filter)(QObject* Sender, QChar& Key) = nullptr;
        QList<QLineEdit*> Chain;
        std::function<void(QLineEdit*)> Exit;
    };
    void GuardEdit(QLineEdit* Edit, const TklEditGuard& Guard);

    // --- Definition list (F_Main_TDs.cpp) -----------------------------------
    // LB_TDs refilled from the definitions; the first one made active.
    void FillDefinitionList();
    void UpdateDefinitionButtons();
    // The header's one section as wide as the header.
    void UpdateDefinitionHeader();
    void LB_TDsClick();
    void LB_TDsDblClick();
    void BBtn_TDs_AddClick();
    void BBtn_TDs_RenameClick();
    void BBtn_TDs_CopyClick();
    void BBtn_TDs_DeleteClick();
    void BBtn_TDs_MoveUpClick();
    void BBtn_TDs_MoveDownClick();

    // --- File, recent-file, Tools and Help commands (F_Main_Files.cpp) -------
    void NewDataFile();
    void OpenDataFile();
    void SaveDataFile();
    void SaveDataFileAs();
    void CloseDataFile();
    void OpenSampleDataFile();
    void ExitProgram();
    // Opens recent file Index (1..9).
    void MI_MRUClick(int Index);
    void MI_MRU_PurgeClick();
    void MI_MRU_ResetClick();
    void MI_Tools_OptionsClick();
    void MI_Tools_CreateTFClick();
    void MI_Help_AboutClick();
    void MI_Help_TutorialClick();
    void MI_Help_UserManualClick();
    void MI_Help_WhitePaperClick();
    void TBtn_ShowHintsClick();
    // How the Help documents are handed to the desktop's viewer (Path, its
    // folder); an empty function restores the desktop's own. Tests install
    // their own so that no viewer starts.
    using TklOpenDocument = std::function<bool(const QString& Path, const QString& Folder)>;
    static void SetOpenDocument(TklOpenDocument Open);

    // --- Pages' shared services (F_Main_Pages.cpp) ------------------------------
    // Opens workbook File (0 data source, 1 template, 2 output) at Path with
    // the desktop's program for it, after the path, file and compatibility
    // checks; the lists read from that workbook are dropped.
    void OpenWorkbook(int File, const QString& Path);

    // --- Run commands and previews (F_Main_Run.cpp) ----------------------------
    void BBtn_ValidateClick();
    void BBtn_PreviewClick();
    // Process: BBtn_Process's click, assigned at creation.
    void XferData();
    // The cut-off date preview of the Home and S Curve Options tabs; the
    // caller has stored its page.
    void ProcessDatePreview();
    // The filter preview of the Data Source Filter tab.
    void ProcessDSFPreview();
    // Shows the field of configuration error Index (1-based) on its tab.
    void GoToConfigError(int Index);
    // The window disabled and busy around Work, enabled again also after an exception.
    void RunGuarded(const std::function<void()>& Work);

    // --- Layout (F_Main_Layout.cpp) -----------------------------------------
    int MinWidth() const { return FMinWidth; }
    int MinHeight() const { return FMinHeight; }
    // The width of the definition list and the splitter's minimum.
    int ListWidth() const { return FListWidth; }
    void ResizeMainLayout(bool Full);

protected:
    void showEvent(QShowEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void moveEvent(QMoveEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void FormCreate();
    void FormActivate();
    // A modal window of the program has closed (kl::ModalClosed).
    void ModalClosed();
    bool FormCloseQuery();
    void FormDestroy();

    // Make-up (F_Main_MakeUp.cpp).
    void CreateMakeUp();
    void CreateMenus();
    void CreateToolBar();
    void CreateDefinitionPanel();
    void CreateTabs();
    void CreateRunButtons();
    void CreateStatusBar();
    // The pages in tab order.
    std::array<TklMainPage*, 5> FPages{};
    // Page number Page; null when there is none.
    TklMainPage* PageAt(int Page) const;

    // Run commands (F_Main_Run.cpp).
    void WireRun();
    // Hides the balloon, focuses the tabs, settles the current page's edits
    // (the filter drops its incomplete rows) and stores the page.
    void PrepareRun();
    // After a validation with errors: the configuration errors window, then
    // the page reloaded; answers whether there were errors.
    bool ShowCfgErrors();
    // Preview (false) or Process (true) of the active definition.
    void RunTD(bool Process);
    // The checks of the two previews on the data source file; false when one failed.
    bool PreviewChecks();
    // The two preview loops: the engine run again while the window asks for it.
    void DatePreviewLoop();
    void DSFPreviewLoop();
    // Shows a preview's results (Show answers the window's result), running
    // the engine (Preview) first whenever they are stale (Loaded false), until
    // a result ends the loop (Ends); any other result repeats it only after a
    // Refresh.
    void PreviewLoop(const std::function<bool()>& Loaded, const std::function<bool()>& Preview,
                     const std::function<int()>& Show, const std::function<bool(int)>& Ends);

    // Captions and hints (F_Main_Texts.cpp).
    void SetMainCaptions();
    void SetMainHints();

    // Layout (F_Main_Layout.cpp).
    void SetMainFonts();
    void SetMainMetrics();
    void ArrangeMainControls();
    void SetMainMinSize();
    void FitMainToWorkArea();
    void SizeMainStatusPanels();
    // The widget of PC_Main that holds the tab sheets.
    QWidget* PageStack() const;
    // Gives every tab sheet the place of the shown one, so that a tab is laid
    // out for its size before it is first shown.
    void SizeAllPages();

    // The tab control's change, raised after the user switched tabs.
    void PC_MainChange(int Index);

    // Input guards (F_Main_Guards.cpp): the key handlers of the edit boxes
    // that the caller table names; true when the key is consumed.
    friend class TklMainInput;
    QObject* FInput = nullptr;
    void InstallInputGuards();
    // A box's exit: the focus left it.
    void EditExit(QLineEdit* Edit);
    bool EditKeyDown(QLineEdit* Edit, QKeyEvent* Event);
    bool EditKeyPress(QLineEdit* Edit, QKeyEvent* Event);
    // Enter and Shift+Enter move along Chain; the ends keep the focus.
    bool EnterChain(QLineEdit* Edit, const QList<QLineEdit*>& Chain, bool Back);
    // The guards of the edit boxes, by box.
    std::map<const QObject*, TklEditGuard> FGuards;

    // Opening data files given from outside.
    enum class TOpenFrom { CmdLine, Drop, SecondInstance };
    void OpenGiven(TOpenFrom From, const QStringList& Paths);
    void AfterOpen();
    void InstallSeams();
    void RemoveSeams();

    // File commands and status bar (F_Main_Files.cpp).
    // Connects every menu, tool bar and definition list command to its handler.
    void ConnectCommands();
    // Draws the owner-drawn status panels; true when Panel was drawn here.
    bool SB_MainDrawPanel(QWidget* Panel);
    // The status panels' drawing, the list's F2 and the header's resize; true
    // when Event was handled here.
    bool FilesEventFilter(QObject* Watched, QEvent* Event);
    // The six definition buttons share the list's width after the splitter moved.
    void Spl_MainMoved();
    // Opens a Help document or reports it missing.
    void OpenHelpDocument(int LabelId, const QString& Path, const QString& Folder, const QStringList& Missing,
                          const QString& MsgID, int HintId);

    std::unique_ptr<TklMRUMenuActions> FMRUMenus;
    QPointer<TklInstanceServer> FServer;
    bool FDropsRefused = true;
    bool FActivating = false;
    // The window's activation after its dialog closed has run; the window
    // manager's activation of it that follows is the same one.
    bool FActivatedAfterModal = false;
    bool FClosing = false;
    int FMinWidth = 0;
    int FMinHeight = 0;
    int FListWidth = 180;
};

// Brackets a piece of work in the main window's busy state.
class TklBusy {
public:
    explicit TklBusy(TUF_Main* Form) : FForm(Form) { if (FForm) FForm->EnterBusy(); }
    ~TklBusy() { if (FForm) FForm->LeaveBusy(); }
    TklBusy(const TklBusy&) = delete;
    TklBusy& operator=(const TklBusy&) = delete;
private:
    TUF_Main* FForm;
};

extern TUF_Main* UF_Main;
