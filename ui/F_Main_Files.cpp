// The File, Tools and Help commands of the main window, its recent-file
// entries and its status bar. The data file work itself (prompts, dialogs,
// reading, writing, backups) is the data file object's, which has the tab
// shown store its edits first; the commands here call it and bring the window
// up to date.
#include "ui/F_Main.h"

#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/klAD.h"
#include "app/klMRU.h"
#include "app/klUIL.h"
#include "app/klUP.h"
#include "model/klDF.h"
#include "model/klDV.h"
#include "model/klTD.h"
#include "ui/F_About.h"
#include "ui/klForm.h"
#include "ui/klHints.h"

#include "ui/F_CreateTF.h"
#include "ui/F_Options.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>
#include <QScopeGuard>
#include <qdrawutil.h>

namespace {

TUF_Main::TklOpenDocument& OpenDocumentFn()
{
    static TUF_Main::TklOpenDocument fn;
    return fn;
}

// Tool tips follow the Show Hints switch of the preferences: while it is off
// the application's tool tip events are dropped.
class THintSwitch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::ToolTip && objUP && !objUP->ShowHints())
            return true;
        return QObject::eventFilter(Watched, Event);
    }
};

// The preferences' hint delays and Show Hints switch on the application; the
// switch goes in front of the delays' own filter.
void ApplyHintSettings()
{
    if (!objUP)
        return;
    kl::SetHintDelays(objUP->HintPause(), objUP->HintHidePause());
    static QPointer<THintSwitch> hints;
    if (!hints)
        hints = new THintSwitch(qApp);
    qApp->installEventFilter(hints);
}

} // namespace

void TUF_Main::SetOpenDocument(TklOpenDocument Open)
{
    OpenDocumentFn() = std::move(Open);
}

void TUF_Main::ConnectCommands()
{
    // A menu command hides the balloon first; a tool bar button moves the
    // focus to the tabs instead, so that the button keeps none.
    const auto fromMenu = [this](QAction* A, void (TUF_Main::*Handler)()) {
        connect(A, &QAction::triggered, this, [this, Handler] {
            HideBalloon();
            (this->*Handler)();
        });
    };
    const auto fromTool = [this](QToolButton* B, void (TUF_Main::*Handler)()) {
        connect(B, &QToolButton::clicked, this, [this, Handler] {
            if (PC_Main->isEnabled())
                PC_Main->setFocus();
            (this->*Handler)();
        });
    };
    fromMenu(MI_File_New, &TUF_Main::NewDataFile);
    fromMenu(MI_File_Open, &TUF_Main::OpenDataFile);
    fromMenu(MI_File_Save, &TUF_Main::SaveDataFile);
    fromMenu(MI_File_SaveAs, &TUF_Main::SaveDataFileAs);
    fromMenu(MI_File_Close, &TUF_Main::CloseDataFile);
    fromMenu(MI_File_OpenSDF, &TUF_Main::OpenSampleDataFile);
    fromMenu(MI_File_Exit, &TUF_Main::ExitProgram);
    fromMenu(MI_MRU_Purge, &TUF_Main::MI_MRU_PurgeClick);
    fromMenu(MI_MRU_Reset, &TUF_Main::MI_MRU_ResetClick);
    fromMenu(MI_Tools_Options, &TUF_Main::MI_Tools_OptionsClick);
    fromMenu(MI_Tools_CreateTF, &TUF_Main::MI_Tools_CreateTFClick);
    fromMenu(MI_Help_About, &TUF_Main::MI_Help_AboutClick);
    fromMenu(MI_Help_Tutorial, &TUF_Main::MI_Help_TutorialClick);
    fromMenu(MI_Help_UserManual, &TUF_Main::MI_Help_UserManualClick);
    fromMenu(MI_Help_WhitePaper, &TUF_Main::MI_Help_WhitePaperClick);
    fromTool(TBtn_File_New, &TUF_Main::NewDataFile);
    fromTool(TBtn_File_Open, &TUF_Main::OpenDataFile);
    fromTool(TBtn_File_Save, &TUF_Main::SaveDataFile);
    connect(TBtn_ShowHints, &QToolButton::clicked, this, [this] { TBtn_ShowHintsClick(); });
    for (int i = 1; i <= 9; ++i) {
        for (QAction* a : {MI_File_MRU[i], MI_MRU[i]})
            connect(a, &QAction::triggered, this, [this, i] {
                HideBalloon();
                MI_MRUClick(i);
            });
    }

    connect(LB_TDs, &QListWidget::currentRowChanged, this, [this] { LB_TDsClick(); });
    connect(LB_TDs, &QListWidget::itemDoubleClicked, this, [this] { LB_TDsDblClick(); });
    const std::pair<QPushButton*, void (TUF_Main::*)()> buttons[] = {
        {BBtn_TDs_Add, &TUF_Main::BBtn_TDs_AddClick},       {BBtn_TDs_Rename, &TUF_Main::BBtn_TDs_RenameClick},
        {BBtn_TDs_Copy, &TUF_Main::BBtn_TDs_CopyClick},     {BBtn_TDs_Delete, &TUF_Main::BBtn_TDs_DeleteClick},
        {BBtn_TDs_MoveUp, &TUF_Main::BBtn_TDs_MoveUpClick}, {BBtn_TDs_MoveDown, &TUF_Main::BBtn_TDs_MoveDownClick}};
    for (const auto& [b, h] : buttons)
        connect(b, &QPushButton::clicked, this, [this, h = h] {
            HideBalloon();
            (this->*h)();
        });
    LB_TDs->installEventFilter(this);
    HC_TDs->installEventFilter(this);
    Pnl_TD_Btns->installEventFilter(this);
    connect(Spl_Main, &QSplitter::splitterMoved, this, [this] { ResizeMainLayout(true); });
    for (int i : {0, 2, 3})
        SB_Panels[i]->installEventFilter(this);
    ApplyHintSettings();
}

// --- Data file commands -------------------------------------------------------

void TUF_Main::NewDataFile()
{
    if (!objDF || !objDF->New())
        return;
    FillDefinitionList();
    ClearPages();
    InitPages();
    UpdateStatusBar();
}

void TUF_Main::OpenDataFile()
{
    bool opened = false;
    {
        const TklBusy busy(this);
        opened = objDF && objDF->OpenDlg();
    }
    if (opened)
        AfterOpen();
}

void TUF_Main::SaveDataFile()
{
    if (objDF)
        objDF->Save();
    UpdateStatusBar();
}

void TUF_Main::SaveDataFileAs()
{
    if (objDF)
        objDF->SaveAs();
    UpdateStatusBar();
}

void TUF_Main::CloseDataFile()
{
    if (!objDF || !objDF->Close(true))
        return;
    LB_TDs->clear();
    ClearPages();
    InitPages();
    UpdateStatusBar();
}

void TUF_Main::OpenSampleDataFile()
{
    if (PC_Main->isEnabled())
        PC_Main->setFocus();
    bool opened = false;
    {
        const TklBusy busy(this);
        opened = objDF && objDF->OpenSample();
    }
    if (opened)
        AfterOpen();
}

void TUF_Main::ExitProgram()
{
    close();
}

// --- Recent files ---------------------------------------------------------------

void TUF_Main::MI_MRUClick(int Index)
{
    if (!objMRUs || !objDV || !objDF || Index < 1 || Index > objMRUs->Count())
        return;
    const QString path = objMRUs->getItems(Index)->DPFE();
    const QString label = getUIT(1479);
    // A file that is gone stays in the list; Purge removes it.
    if (objDV->CheckDataFileExtnDlg(label, path) || objDV->CheckDataFileExistsDlg(label, path, true))
        return;
    bool opened = false;
    {
        const TklBusy busy(this);
        opened = objDF->OpenMRU(path);
    }
    if (opened)
        AfterOpen();
}

void TUF_Main::MI_MRU_PurgeClick()
{
    if (!objMRUs)
        return;
    TUF_StdDlg* dlg = StdDlg();
    dlg->MsgLines = {getUIT(2268), QString(), getUIT(2269)};
    dlg->SetupDlg2(dkQuestion, QStringLiteral("MF001"), getUIT(2065), getUIT(451), mrYes, glYes, getUIT(2066),
                   getUIT(448), mrNo, glNo);
    if (dlg->ShowModal() != mrYes)
        return;
    const int n = objMRUs->PurgeWithReport();
    objMRUs->Save();
    objMRUs->UpdateMenus();
    QStringList lines;
    QString id;
    if (n == 0) {
        lines << getUIT(2270);
        id = QStringLiteral("MF002");
    } else if (n == 1) {
        lines << getUIT(2271);
        id = QStringLiteral("MF003");
    } else {
        lines << Format(getUIT(2272), {n});
        id = QStringLiteral("MF004");
    }
    lines << QString() << objMRUs->PurgeReport;
    ShowClose(dkInformation, id, lines, 2067);
}

void TUF_Main::MI_MRU_ResetClick()
{
    if (!objMRUs)
        return;
    TUF_StdDlg* dlg = StdDlg();
    dlg->MsgLines = {getUIT(2273), QString(), getUIT(2274)};
    dlg->SetupDlg2(dkQuestion, QStringLiteral("MF005"), getUIT(2068), getUIT(451), mrYes, glYes, getUIT(2069),
                   getUIT(448), mrNo, glNo);
    if (dlg->ShowModal() != mrYes)
        return;
    int n = 0;
    for (int i = 1; i <= objMRUs->Count(); ++i)
        if (!objMRUs->getItems(i)->DPFE().isEmpty())
            ++n;
    objMRUs->Clear();
    objMRUs->Save();
    objMRUs->UpdateMenus();
    if (n == 0)
        ShowClose(dkInformation, QStringLiteral("MF006"), {getUIT(2275)}, 2070);
    else if (n == 1)
        ShowClose(dkInformation, QStringLiteral("MF007"), {getUIT(2276)}, 2070);
    else
        ShowClose(dkInformation, QStringLiteral("MF008"), {Format(getUIT(2277), {n})}, 2070);
}

// --- Tools ----------------------------------------------------------------------

void TUF_Main::MI_Tools_OptionsClick()
{
    // The window applies the hint delays and empties the column lists itself.
    if (TUF_Options::Execute() != mrOk || !objUP)
        return;
    TBar_Main->setToolButtonStyle(objUP->ShowToolBarCaptions() ? Qt::ToolButtonTextBesideIcon
                                                                : Qt::ToolButtonIconOnly);
    ApplyHintSettings();
    RefreshPage(intCurrentPage);
}

void TUF_Main::MI_Tools_CreateTFClick()
{
    const TklBusy busy(this);
    TUF_CreateTF::Execute();
}

void TUF_Main::TBtn_ShowHintsClick()
{
    if (!objUP)
        return;
    objUP->setShowHints(TBtn_ShowHints->isChecked());
    objUP->Save();
    if (!objUP->ShowHints())
        QToolTip::hideText();
}

// --- Help -------------------------------------------------------------------------

void TUF_Main::MI_Help_AboutClick()
{
    if (!UF_About)
        return;
    const TklBusy busy(this);
    UpdateCaption();
    UF_About->ShowModal();
}

void TUF_Main::OpenHelpDocument(int LabelId, const QString& Path, const QString& Folder, const QStringList& Missing,
                                const QString& MsgID, int HintId)
{
    HideBalloon();
    if (FileExistsChecked(getUIT(LabelId), Path, true)) {
        if (OpenDocumentFn())
            OpenDocumentFn()(Path, Folder);
        else
            ShellOpen(Path, QString(), Folder);
        return;
    }
    QStringList lines;
    for (const QString& l : Missing) {
        if (!lines.isEmpty())
            lines << QString();
        lines << l;
    }
    ShowClose(dkWarning, MsgID, lines, HintId);
    if (PC_Main->isEnabled())
        PC_Main->setFocus();
}

void TUF_Main::MI_Help_TutorialClick()
{
    if (!objAD)
        return;
    const QString product = ProductName();
    OpenHelpDocument(1483, objAD->getTutorial_DPFE(), objAD->getTutorial_DrivePath(),
                     {Format(getUIT(2480), {product}), objAD->getTutorial_DPFE(), getUIT(2481),
                      Format(getUIT(2482), {product})},
                     QStringLiteral("MF013"), 2096);
}

void TUF_Main::MI_Help_UserManualClick()
{
    if (!objAD)
        return;
    const QString product = ProductName();
    OpenHelpDocument(1484, objAD->getUserManual_DPFE(), objAD->getUserManual_DrivePath(),
                     {Format(getUIT(2483), {product}), objAD->getUserManual_DPFE(), getUIT(2484),
                      Format(getUIT(2485), {product})},
                     QStringLiteral("MF026"), 2097);
}

void TUF_Main::MI_Help_WhitePaperClick()
{
    if (!objAD)
        return;
    OpenHelpDocument(1485, objAD->getWhitePaper_DPFE(), objAD->getWhitePaper_DrivePath(),
                     {getUIT(2486), objAD->getWhitePaper_DPFE(), getUIT(2487), Format(getUIT(2488), {ProductName()})},
                     QStringLiteral("MF027"), 2098);
}

// --- Status bar -------------------------------------------------------------------

void TUF_Main::UpdateStatusBar()
{
    QString path;
    bool save = false, saveAs = false;
    if (objDF && !objDF->NoDataFile()) {
        saveAs = true;
        if (objDF->SaveAsRequired(false)) {
            path = Format(QStringLiteral(" %s %s "), {objDF->getDPFE(), getUIT(1481)});
        } else {
            path = Format(QStringLiteral(" %s "), {objDF->getDPFE()});
            save = true;
        }
    }
    SB_Panels[2]->setText(path);
    SB_Main->setToolTip(path);
    SB_Panels[2]->setToolTip(path);
    TBtn_File_Save->setEnabled(save);
    MI_File_Save->setEnabled(save);
    MI_File_SaveAs->setEnabled(saveAs);
    MI_File_Close->setEnabled(saveAs);
    // The panel also tells its state through its enabled flag; it is drawn below.
    SB_Panels[0]->setEnabled(objDF && objDF->Modified());
    SB_Panels[0]->update();
    SB_Main->update();
}

bool TUF_Main::SB_MainDrawPanel(QWidget* Panel)
{
    auto* label = qobject_cast<QLabel*>(Panel);
    if (!label || (label != SB_Panels[0] && label != SB_Panels[2]))
        return false;
    QPainter p(label);
    qDrawShadePanel(&p, label->rect(), label->palette(), true, 1);
    const QRect r = label->contentsRect();
    const int flags = Qt::TextSingleLine | Qt::AlignVCenter;
    if (label == SB_Panels[0]) {
        // The modified panel: the normal colour while the file is modified, grey otherwise.
        const bool modified = objDF && objDF->Modified();
        p.setPen(label->palette().color(QPalette::Active, modified ? QPalette::WindowText : QPalette::Dark));
        p.drawText(r, flags | Qt::AlignHCenter, label->text());
    } else {
        p.setPen(label->palette().color(QPalette::Active, QPalette::WindowText));
        p.drawText(r, flags | Qt::AlignLeft, EllipsizePath(label->text(), label->fontMetrics(), r.width()));
    }
    return true;
}

void TUF_Main::Spl_MainMoved()
{
    const int add = BBtn_TDs_Add->width() + (Pnl_TDs->width() - BBtn_TDs_Add->width() - BBtn_TDs_Delete->width()) / 2;
    if (add <= 0)
        return;
    for (QPushButton* b : {BBtn_TDs_Add, BBtn_TDs_Rename, BBtn_TDs_Copy})
        b->setFixedWidth(add);
    for (QPushButton* b : {BBtn_TDs_Delete, BBtn_TDs_MoveUp, BBtn_TDs_MoveDown}) {
        b->setFixedWidth(std::max(Pnl_TD_Btns->width() - add, 0));
        b->move(add, b->y());
    }
    UpdateDefinitionHeader();
}

bool TUF_Main::FilesEventFilter(QObject* Watched, QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::Paint:
        return SB_MainDrawPanel(qobject_cast<QWidget*>(Watched));
    case QEvent::Resize:
        if (Watched == SB_Panels[3])
            PB_Main->setGeometry(SB_Panels[3]->rect().adjusted(1, 1, -1, -1));
        else if (Watched == HC_TDs)
            UpdateDefinitionHeader();
        else if (Watched == Pnl_TD_Btns)
            Spl_MainMoved();
        return false;
    case QEvent::KeyPress:
        if (Watched == LB_TDs && static_cast<QKeyEvent*>(Event)->key() == Qt::Key_F2) {
            if (objTDs && objTDs->ActiveTD() > 0)
                BBtn_TDs_RenameClick();
            return true;
        }
        return false;
    default:
        return false;
    }
}
