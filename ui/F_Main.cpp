#include "ui/F_Main.h"

#include "app/klWindowFrame.h"

#include "app/OBJ_Utils.h"
#include "app/Splash.h"
#include "app/Utils.h"
#include "app/Utils_Instance.h"
#include "app/klDialogOwner.h"
#include "app/klMRU.h"
#include "app/klMainHooks.h"
#include "app/klUIL.h"
#include "app/klUP.h"
#include "app/klWM.h"
#include "engine/klProcess.h"
#include "engine/klProcess_UI.h"
#include "model/klDF.h"
#include "model/klDF_UI.h"
#include "model/klDSF.h"
#include "model/klDV.h"
#include "model/klSCF.h"
#include "model/klSCO.h"
#include "model/klTD.h"
#include "ui/klMainPage.h"
#include "ui/klStartUp.h"

#include "ui/F_BrowseFile.h"
#include "ui/F_DFVErr.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProgressBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QScopeGuard>
#include <QWindow>

#include <utility>

TUF_Main* UF_Main = nullptr;

namespace {

// How long RestoreMainWindow waits for the window manager to restore the window.
constexpr int RestoreWaitMs = 2000;

// The data file object's side of the main window.
class TMainDFUI : public TklDFUI {
public:
    explicit TMainDFUI(TUF_Main* Form) : F(Form) {}
    void ProgressShow() override
    {
        F->PB_Main->setValue(0);
        F->PB_Main->show();
    }
    void ProgressSetMax(int Max) override { F->PB_Main->setMaximum(std::max(Max, 1)); }
    void ProgressStep() override
    {
        F->PB_Main->setValue(std::min(F->PB_Main->value() + 1, F->PB_Main->maximum()));
        F->PB_Main->repaint();
    }
    void ProgressHide() override
    {
        F->PB_Main->hide();
        F->PB_Main->setValue(0);
    }
    void RepaintTDList() override { F->LB_TDs->viewport()->update(); }
    void StoreEdits() override { F->StorePage(F->intCurrentPage); }
    // The main window, or the program's dialog open over it that the command came from.
    QWidget* DialogOwner() override
    {
        QWidget* owner = kl::DialogOwner();
        return owner ? owner : F;
    }

private:
    TUF_Main* F;
};

// The engine's side of the main window.
class TMainProcessUI : public TklProcessUI {
public:
    explicit TMainProcessUI(TUF_Main* Form) : F(Form) {}
    void SetCutOffDate(double Date) override { F->ShowCutOffDate(Date); }
    void UpdateStatusBar() override { F->UpdateStatusBar(); }

private:
    TUF_Main* F;
};

std::unique_ptr<TMainDFUI> DFUI;

} // namespace

TUF_Main::TUF_Main(QWidget* Parent) : QMainWindow(Parent)
{
    setObjectName(QStringLiteral("UF_Main"));
    UF_Main = this;
    CreateMakeUp();
    FormCreate();
}

TUF_Main::~TUF_Main()
{
    FormDestroy();
    if (UF_Main == this)
        UF_Main = nullptr;
}

QWidget* TUF_Main::Control(const QString& Name) const
{
    return findChild<QWidget*>(Name);
}

QLineEdit* TUF_Main::LineEdit(const QString& Name) const
{
    return findChild<QLineEdit*>(Name);
}

bool TUF_Main::AcceptsDrops() const
{
    return !FDropsRefused && !blnBusy;
}

void TUF_Main::EnterBusy()
{
    FDropsRefused = true;
    setAcceptDrops(false);
    blnBusy = true;
}

void TUF_Main::LeaveBusy()
{
    FDropsRefused = false;
    setAcceptDrops(true);
    blnBusy = false;
}

void TUF_Main::InstallSeams()
{
    DFUI = std::make_unique<TMainDFUI>(this);
    if (objDF)
        objDF->setUI(DFUI.get());
    FMRUMenus = std::make_unique<TklMRUMenuActions>();
    for (int i = 1; i <= 9; ++i) {
        FMRUMenus->FileItems[i] = MI_File_MRU[i];
        FMRUMenus->PopupItems[i] = MI_MRU[i];
    }
    FMRUMenus->FileSeparator = MB_File_4;
    FMRUMenus->PurgeItem = MI_MRU_Purge;
    FMRUMenus->ResetItem = MI_MRU_Reset;
    if (objMRUs)
        objMRUs->setMenus(FMRUMenus.get());
    if (objProcess)
        objProcess->setUI(std::make_unique<TMainProcessUI>(this));
    kl::SetRestoreMainWindow([this] { RestoreMainWindow(); });
    kl::SetGoToConfigError([this](int Index) { GoToConfigError(Index); });
    kl::SetModalClosed([this] { ModalClosed(); });
    kl::OwnDialogsBy(this);
    // The activation after a dialog stands for the window manager's only
    // until another window of the program is activated first.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* Window) {
        if (Window && Window != windowHandle() && Window->isVisible())
            FActivatedAfterModal = false;
    });
}

void TUF_Main::RemoveSeams()
{
    kl::SetRestoreMainWindow(nullptr);
    kl::SetGoToConfigError(nullptr);
    kl::SetModalClosed(nullptr);
    kl::OwnDialogsBy(nullptr);
    if (objDF)
        objDF->setUI(nullptr);
    if (objMRUs)
        objMRUs->setMenus(nullptr);
    if (objProcess)
        objProcess->setUI(nullptr);
    DFUI.reset();
}

void TUF_Main::FormCreate()
{
    SplashStatus(19);
    EnterBusy();
    try {
        TklWM* wm = objWMs ? objWMs->getItems(wmMain) : nullptr;
        if (wm) {
            wm->setDefaultHeight(627);
            wm->setDefaultWidth(830);
            wm->Restore(this, true);
            if (wm->SplitterLeft() == -1)
                wm->setSplitterLeft(180);
            objWMs->SaveItem(wmMain);
            Pnl_TDs->resize(wm->SplitterLeft(), Pnl_TDs->height());
        }
        UpdateCaption();
        SetMainCaptions();
        SetMainHints();
        for (TklMainPage* p : FPages)
            p->Setup();
        SetMainFonts();
        SetMainMetrics();
        ArrangeMainControls();
        SetMainMinSize();
        FitMainToWorkArea();
        InstallSeams();
        InstallInputGuards();
        for (TklMainPage* p : FPages)
            p->Wire();
        ConnectCommands();
        PageStack()->installEventFilter(this);
        // The real frame may differ from the one the window was placed with.
        KeepInsideWorkArea(this);
        Pnl_Main_BBtn->installEventFilter(this);
        if (objUP) {
            TBar_Main->setToolButtonStyle(objUP->ShowToolBarCaptions() ? Qt::ToolButtonTextBesideIcon
                                                                        : Qt::ToolButtonIconOnly);
            TBtn_ShowHints->setChecked(objUP->ShowHints());
        }
        if (objMRUs)
            objMRUs->UpdateMenus();
        // Menu access keys are always underlined here.
        blnKeyboardCues = true;
        intCurrentPage = 0;
        PC_Main->setCurrentIndex(0);
        // Process runs XferData.
        WireRun();
        LB_TDs->clear();
        if (objDF && !objDF->CmdLineOpenPending())
            NewDataFile();
        connect(PC_Main, &QTabWidget::currentChanged, this, &TUF_Main::PC_MainChange);
        ClearPages();
        InitPages();
        UpdateStatusBar();
    } catch (...) {
        blnBusy = false;
        throw;
    }
    // Dropped files stay refused until the first activation.
    blnBusy = false;
}

void TUF_Main::FormActivate()
{
    if (FActivating || FClosing)
        return;
    FActivating = true;
    // An activation after a dialog of busy work leaves the work busy.
    const bool wasBusy = blnBusy;
    blnBusy = true;
    const auto leave = qScopeGuard([this, wasBusy] {
        if (!wasBusy)
            LeaveBusy();
        FActivating = false;
    });
    if (PC_Main->isEnabled())
        PC_Main->setFocus();
    UpdateCaption();
    if (objDF && objDF->CmdLineOpenPending()) {
        const bool wasMax = isMaximized();
        if (wasMax)
            showNormal();
        OpenFromCommandLine();
        if (objDF->NoDataFile())
            NewDataFile();
        if (wasMax)
            showMaximized();
    }
    UpdateStatusBar();
    if (PC_Main->isEnabled())
        PC_Main->setFocus();
}

void TUF_Main::showEvent(QShowEvent* Event)
{
    QMainWindow::showEvent(Event);
    // The first showing activates the window even where the platform does not.
    QTimer::singleShot(0, this, [this] {
        if (objDF && (objDF->CmdLineOpenPending() || FDropsRefused))
            FormActivate();
    });
}

void TUF_Main::changeEvent(QEvent* Event)
{
    QMainWindow::changeEvent(Event);
    if (Event->type() == QEvent::ActivationChange && !QApplication::activeWindow())
        HideBalloon();
    // The activation that follows a dialog of the window has run when the
    // dialog closed.
    if (Event->type() == QEvent::ActivationChange && isActiveWindow() && !std::exchange(FActivatedAfterModal, false))
        FormActivate();
    if (Event->type() == QEvent::WindowStateChange && objWMs) {
        auto* e = static_cast<QWindowStateChangeEvent*>(Event);
        if (isMinimized())
            objWMs->getItems(wmMain)->setWasMaximized(e->oldState() & Qt::WindowMaximized);
    }
}

void TUF_Main::ModalClosed()
{
    // The window is activated again as the code that showed the dialog goes
    // on, before that code sets a focus of its own: the window manager
    // activates it later, in its own time, and that activation is this one.
    // Only a shown window that a dialog has left is activated: one still
    // covered by another dialog waits for that one.
    if (FClosing || !isVisible() || isMinimized() || isActiveWindow() || QApplication::activeModalWidget())
        return;
    FActivatedAfterModal = true;
    FormActivate();
}

void TUF_Main::UpdateCaption()
{
    setWindowTitle(QStringLiteral(" Kelo TOV Vyn "));
}

void TUF_Main::OpenFromCommandLine()
{
    if (objDF)
        OpenGiven(TOpenFrom::CmdLine, objDF->CmdLinePaths());
}

void TUF_Main::OpenGiven(TOpenFrom From, const QStringList& Paths)
{
    if (!objDF || !objDV || Paths.isEmpty())
        return;
    const QString label = getUIT(1479);
    QString candidate;
    if (Paths.size() == 1) {
        candidate = Paths.first();
    } else {
        objDF->ResetFL();
        objDF->setFL_Count(int(Paths.size()));
        for (int i = 1; i <= Paths.size(); ++i) {
            objDF->setDFL_DPFE(i, Paths[i - 1]);
            if (objDV->CheckDataFileExtn(label, Paths[i - 1]))
                objDF->setDFL_Valid(i, false);
        }
        if (!UF_BrowseFile)
            return;
        UF_BrowseFile->Setup();
        if (UF_BrowseFile->ShowModal() != QDialog::Accepted || UF_BrowseFile->DPFE().isEmpty())
            return;
        candidate = UF_BrowseFile->DPFE();
    }
    if (objDV->CheckDataFileExtnDlg(label, candidate) || objDV->CheckDataFileExistsDlg(label, candidate, true))
        return;
    bool opened = false;
    {
        std::unique_ptr<TklBusy> busy;
        if (From != TOpenFrom::CmdLine)
            busy = std::make_unique<TklBusy>(this);
        switch (From) {
        case TOpenFrom::CmdLine: opened = objDF->OpenCmdLine(candidate); break;
        case TOpenFrom::Drop: opened = objDF->OpenDropFiles(candidate); break;
        case TOpenFrom::SecondInstance: opened = objDF->OpenSecondInstance(candidate); break;
        }
    }
    if (opened)
        AfterOpen();
}

void TUF_Main::AfterOpen()
{
    FillDefinitionList();
    UpdateDefinitionButtons();
    if (objDV->DFVErrCount() > 0 && UF_DFVErr) {
        UF_DFVErr->RefreshList();
        UF_DFVErr->ShowModal();
    }
    ClearPages();
    InitPages();
    UpdateStatusBar();
    if (PC_Main->isEnabled())
        PC_Main->setFocus();
}

void TUF_Main::RestoreMainWindow()
{
    if (!isMinimized())
        return;
    activateWindow();
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    showNormal();
    if (objWMs && objWMs->getItems(wmMain)->WasMaximized())
        showMaximized();
    // The window manager restores the window on its own time; wait a bounded while.
    const QDeadlineTimer deadline(RestoreWaitMs);
    while (isMinimized() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool TUF_Main::BringModalFormForward()
{
    QWidget* other = nullptr;
    if (UF_Splash && UF_Splash->isVisible())
        other = UF_Splash;
    else if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this)
        other = modal;
    else if (QWidget* active = QApplication::activeWindow(); active && active != this
             && active->objectName().startsWith(QStringLiteral("UF_")))
        other = active;
    if (!other)
        return false;
    RestoreMainWindow();
    other->raise();
    other->activateWindow();
    return true;
}

bool TUF_Main::ListenForHandOver(const QString& Dir)
{
    auto* server = new TklInstanceServer(this);
    server->setHandler([this](std::uint32_t Tag, const QStringList& Arguments) { return HandOver(Tag, Arguments); });
    FServer = server;
    return server->Listen(Dir);
}

std::uint32_t TUF_Main::HandOver(std::uint32_t Tag, const QStringList& Arguments)
{
    if (BringModalFormForward() || blnBusy || FClosing)
        return HandOverBusy;
    RestoreMainWindow();
    raise();
    activateWindow();
    if (!objDF || objDF->SecondInstancePending() || Tag != TAG_TOVX || Arguments.isEmpty())
        return HandOverAccepted;
    // The second start has its answer before the open begins: the open may
    // ask the user (save the changes, reopen the file) or show what it found,
    // and the second start must not wait for that. Until the open begins the
    // window is busy, so that nothing else is taken in between.
    objDF->setSecondInstancePending(true);
    EnterBusy();
    QTimer::singleShot(0, this, [this, Arguments] {
        LeaveBusy();
        OpenGiven(TOpenFrom::SecondInstance, Arguments);
        if (objDF)
            objDF->setSecondInstancePending(false);
    });
    return HandOverAccepted;
}

bool TUF_Main::DropFiles(const QStringList& Paths)
{
    if (!AcceptsDrops() || Paths.isEmpty())
        return false;
    activateWindow();
    // The drop is released first; the open and its dialogs follow.
    QTimer::singleShot(0, this, [this, Paths] {
        if (!blnBusy)
            OpenGiven(TOpenFrom::Drop, Paths);
    });
    return true;
}

void TUF_Main::dragEnterEvent(QDragEnterEvent* Event)
{
    if (AcceptsDrops() && Event->mimeData()->hasUrls())
        Event->acceptProposedAction();
    else
        Event->ignore();
}

void TUF_Main::dropEvent(QDropEvent* Event)
{
    QStringList paths;
    for (const QUrl& u : Event->mimeData()->urls())
        if (u.isLocalFile())
            paths << u.toLocalFile();
    if (DropFiles(paths))
        Event->acceptProposedAction();
    else
        Event->ignore();
}

bool TUF_Main::FormCloseQuery()
{
    if (objDF && !objDF->Close(true))
        return false;
    if (objWMs) {
        TklWM* wm = objWMs->getItems(wmMain);
        wm->Store(this, true);
        wm->setSplitterLeft(Pnl_TDs->width());
        objWMs->SaveItem(wmMain);
    }
    QCoreApplication::processEvents();
    return true;
}

void TUF_Main::closeEvent(QCloseEvent* Event)
{
    if (blnBusy && !FActivating) {
        Event->ignore();
        return;
    }
    if (!FormCloseQuery()) {
        Event->ignore();
        return;
    }
    FClosing = true;
    Event->accept();
}

void TUF_Main::resizeEvent(QResizeEvent* Event)
{
    HideBalloon();
    QMainWindow::resizeEvent(Event);
}

void TUF_Main::moveEvent(QMoveEvent* Event)
{
    HideBalloon();
    QMainWindow::moveEvent(Event);
}

bool TUF_Main::eventFilter(QObject* Watched, QEvent* Event)
{
    if (FilesEventFilter(Watched, Event))
        return true;
    // The tabs follow the window's size once its layout has sized them.
    if (Event->type() == QEvent::Resize && (Watched == PageStack() || Watched == Pnl_Main_BBtn))
        ResizeMainLayout(true);
    return QMainWindow::eventFilter(Watched, Event);
}

void TUF_Main::FormDestroy()
{
    EnterBusy();
    FClosing = true;
    // The boxes' key and focus handlers end before the window does.
    delete FInput;
    FInput = nullptr;
    delete FServer.data();
    RemoveSeams();
    FreeGlobalObjects();
}
