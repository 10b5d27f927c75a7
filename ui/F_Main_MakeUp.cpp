// The controls of the main window, made once at creation. Captions, hints,
// sizes and positions are set afterwards (F_Main_Texts.cpp, F_Main_Layout.cpp).
#include "ui/F_Main.h"

#include "app/klImages.h"
#include "ui/F_Main_DSF.h"
#include "ui/F_Main_DSM.h"
#include "ui/F_Main_Home.h"
#include "ui/F_Main_SCF.h"
#include "ui/F_Main_SCO.h"
#include "ui/klMainPage.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace klmain;

namespace {

QAction* MakeAction(QObject* Parent, const QString& Name, int Image = -1)
{
    auto* a = new QAction(Parent);
    a->setObjectName(Name);
    if (Image >= 0)
        a->setIcon(Glyph(Image));
    return a;
}

} // namespace

void TUF_Main::CreateMakeUp()
{
    CreateMenus();
    CreateToolBar();

    auto* central = Make<QWidget>(this, QStringLiteral("Pnl_Main"));
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    Bvl_Main_T = Bevel(central, QStringLiteral("Bvl_Main_T"));
    v->addWidget(Bvl_Main_T);
    Spl_Main = Make<QSplitter>(central, QStringLiteral("Spl_Main"));
    Spl_Main->setOpaqueResize(false);
    Spl_Main->setChildrenCollapsible(false);
    Spl_Main->setHandleWidth(3);
    v->addWidget(Spl_Main, 1);
    setCentralWidget(central);

    CreateDefinitionPanel();
    CreateTabs();
    CreateRunButtons();
    CreateStatusBar();
}

void TUF_Main::CreateMenus()
{
    QMenuBar* mb = menuBar();
    mb->setObjectName(QStringLiteral("MM_Main"));
    MT_File = Make<QMenu>(mb, QStringLiteral("MT_File"));
    MI_File_OpenSDF = MakeAction(this, QStringLiteral("MI_File_OpenSDF"), 45);
    MI_File_New = MakeAction(this, QStringLiteral("MI_File_New"), 26);
    MI_File_New->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    MI_File_Open = MakeAction(this, QStringLiteral("MI_File_Open"), 29);
    MI_File_Open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    MI_File_Save = MakeAction(this, QStringLiteral("MI_File_Save"), 46);
    MI_File_Save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    MI_File_SaveAs = MakeAction(this, QStringLiteral("MI_File_SaveAs"));
    MI_File_Close = MakeAction(this, QStringLiteral("MI_File_Close"), 12);
    MI_File_Exit = MakeAction(this, QStringLiteral("MI_File_Exit"), 21);
    MT_File->addAction(MI_File_OpenSDF);
    MT_File->addSeparator();
    MT_File->addAction(MI_File_New);
    MT_File->addSeparator();
    MT_File->addAction(MI_File_Open);
    MT_File->addAction(MI_File_Save);
    MT_File->addSeparator();
    MT_File->addAction(MI_File_SaveAs);
    MT_File->addAction(MI_File_Close);
    MB_File_4 = MT_File->addSeparator();
    MB_File_4->setObjectName(QStringLiteral("MB_File_4"));
    for (int i = 1; i <= 9; ++i) {
        MI_File_MRU[i] = MakeAction(this, QStringLiteral("MI_File_MRU_%1").arg(i));
        MI_File_MRU[i]->setData(i);
        MI_File_MRU[i]->setVisible(false);
        MT_File->addAction(MI_File_MRU[i]);
    }
    MB_File_5 = MT_File->addSeparator();
    MB_File_5->setObjectName(QStringLiteral("MB_File_5"));
    MB_File_5->setVisible(false);
    MT_File->addAction(MI_File_Exit);
    mb->addMenu(MT_File);

    EditCut = MakeAction(this, QStringLiteral("EditCut"), 15);
    EditCut->setShortcut(QKeySequence::Cut);
    EditCopy = MakeAction(this, QStringLiteral("EditCopy"), 14);
    EditCopy->setShortcut(QKeySequence::Copy);
    EditPaste = MakeAction(this, QStringLiteral("EditPaste"), 31);
    EditPaste->setShortcut(QKeySequence::Paste);
    EditUndo = MakeAction(this, QStringLiteral("EditUndo"), 51);
    EditUndo->setShortcut(QKeySequence::Undo);
    MT_Edit = Make<QMenu>(mb, QStringLiteral("MT_Edit"));
    MI_Edit_Cut = EditCut;
    MI_Edit_Copy = EditCopy;
    MI_Edit_Paste = EditPaste;
    MI_Edit_Undo = EditUndo;
    MT_Edit->addAction(EditCut);
    MT_Edit->addAction(EditCopy);
    MT_Edit->addAction(EditPaste);
    MT_Edit->addSeparator();
    MT_Edit->addAction(EditUndo);
    mb->addMenu(MT_Edit);

    MT_Tools = Make<QMenu>(mb, QStringLiteral("MT_Tools"));
    MI_Tools_Options = MakeAction(this, QStringLiteral("MI_Tools_Options"), 30);
    MI_Tools_CreateTF = MakeAction(this, QStringLiteral("MI_Tools_CreateTF"), 56);
    MT_Tools->addAction(MI_Tools_Options);
    MT_Tools->addSeparator();
    MT_Tools->addAction(MI_Tools_CreateTF);
    mb->addMenu(MT_Tools);

    MT_Help = Make<QMenu>(mb, QStringLiteral("MT_Help"));
    MI_Help_Tutorial = MakeAction(this, QStringLiteral("MI_Help_Tutorial"), 53);
    MI_Help_UserManual = MakeAction(this, QStringLiteral("MI_Help_UserManual"), 57);
    MI_Help_UserManual->setShortcut(QKeySequence(Qt::Key_F1));
    MI_Help_WhitePaper = MakeAction(this, QStringLiteral("MI_Help_WhitePaper"), 54);
    MI_Help_About = MakeAction(this, QStringLiteral("MI_Help_About"), 1);
    MT_Help->addAction(MI_Help_Tutorial);
    MT_Help->addAction(MI_Help_UserManual);
    MT_Help->addSeparator();
    MT_Help->addAction(MI_Help_WhitePaper);
    MT_Help->addSeparator();
    MT_Help->addAction(MI_Help_About);
    // The Help menu stands at the right end of the menu bar.
    auto* helpBar = Make<QMenuBar>(mb, QStringLiteral("MB_Help"));
    helpBar->addMenu(MT_Help);
    mb->setCornerWidget(helpBar, Qt::TopRightCorner);

    PM_MRU = Make<QMenu>(this, QStringLiteral("PM_MRU"));
    for (int i = 1; i <= 9; ++i) {
        MI_MRU[i] = MakeAction(this, QStringLiteral("MI_MRU_%1").arg(i));
        MI_MRU[i]->setData(i);
        MI_MRU[i]->setVisible(false);
        PM_MRU->addAction(MI_MRU[i]);
    }
    PM_MRU->addSeparator();
    MI_MRU_Purge = MakeAction(this, QStringLiteral("MI_MRU_Purge"), 35);
    MI_MRU_Reset = MakeAction(this, QStringLiteral("MI_MRU_Reset"), 42);
    PM_MRU->addAction(MI_MRU_Purge);
    PM_MRU->addAction(MI_MRU_Reset);
}

void TUF_Main::CreateToolBar()
{
    TBar_Main = new QToolBar(this);
    TBar_Main->setObjectName(QStringLiteral("TBar_Main"));
    TBar_Main->setMovable(false);
    TBar_Main->setFloatable(false);
    TBar_Main->setIconSize(QSize(16, 16));
    addToolBar(Qt::TopToolBarArea, TBar_Main);
    // A button of the bar keeps its own caption and hint; one bound to an
    // edit action runs it and is enabled with it. Every button shows its
    // caption as the bar's style says (the option of the toolbar captions).
    const auto tool = [&](const QString& Name, int Image, QAction* Act = nullptr) {
        auto* b = Make<QToolButton>(TBar_Main, Name);
        b->setIcon(Glyph(Image));
        if (Act) {
            connect(b, &QToolButton::clicked, Act, &QAction::trigger);
            connect(Act, &QAction::changed, b, [b, Act] { b->setEnabled(Act->isEnabled()); });
            b->setEnabled(Act->isEnabled());
        }
        b->setMinimumHeight(30);
        b->setToolButtonStyle(TBar_Main->toolButtonStyle());
        connect(TBar_Main, &QToolBar::toolButtonStyleChanged, b, &QToolButton::setToolButtonStyle);
        TBar_Main->addWidget(b);
        return b;
    };
    TBtn_File_New = tool(QStringLiteral("TBtn_File_New"), 26);
    TBtn_File_Open = tool(QStringLiteral("TBtn_File_Open"), 29);
    TBtn_File_Open->setMenu(PM_MRU);
    TBtn_File_Open->setPopupMode(QToolButton::MenuButtonPopup);
    TBtn_File_Save = tool(QStringLiteral("TBtn_File_Save"), 46);
    TBar_Main->addSeparator();
    TBtn_Edit_Cut = tool(QStringLiteral("TBtn_Edit_Cut"), 15, EditCut);
    TBtn_Edit_Copy = tool(QStringLiteral("TBtn_Edit_Copy"), 14, EditCopy);
    TBtn_Edit_Paste = tool(QStringLiteral("TBtn_Edit_Paste"), 31, EditPaste);
    TBar_Main->addSeparator();
    TBtn_Edit_Undo = tool(QStringLiteral("TBtn_Edit_Undo"), 51, EditUndo);
    TBar_Main->addSeparator();
    TBtn_ShowHints = tool(QStringLiteral("TBtn_ShowHints"), 50);
    TBtn_ShowHints->setCheckable(true);
    TBtn_ShowHints->setChecked(true);
}

void TUF_Main::CreateDefinitionPanel()
{
    Pnl_TDs = Make<QWidget>(Spl_Main, QStringLiteral("Pnl_TDs"));
    auto* v = new QVBoxLayout(Pnl_TDs);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    HC_TDs = new QHeaderView(Qt::Horizontal, Pnl_TDs);
    HC_TDs->setObjectName(QStringLiteral("HC_TDs"));
    auto* model = new QStandardItemModel(0, 1, HC_TDs);
    HC_TDs->setModel(model);
    HC_TDs->setStretchLastSection(true);
    HC_TDs->setSectionsClickable(false);
    HC_TDs->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    v->addWidget(HC_TDs);
    LB_TDs = Make<QListWidget>(Pnl_TDs, QStringLiteral("LB_TDs"));
    LB_TDs->setSelectionMode(QAbstractItemView::SingleSelection);
    LB_TDs->setUniformItemSizes(true);
    v->addWidget(LB_TDs, 1);
    Pnl_TD_Btns = Make<QWidget>(Pnl_TDs, QStringLiteral("Pnl_TD_Btns"));
    v->addWidget(Pnl_TD_Btns);
    BBtn_TDs_Add = Button(Pnl_TD_Btns, QStringLiteral("BBtn_TDs_Add"), 3);
    BBtn_TDs_Rename = Button(Pnl_TD_Btns, QStringLiteral("BBtn_TDs_Rename"), 41);
    BBtn_TDs_Copy = Button(Pnl_TD_Btns, QStringLiteral("BBtn_TDs_Copy"), 14);
    BBtn_TDs_Delete = Button(Pnl_TD_Btns, QStringLiteral("BBtn_TDs_Delete"), 16);
    BBtn_TDs_MoveUp = Button(Pnl_TD_Btns, QStringLiteral("BBtn_TDs_MoveUp"), 52);
    BBtn_TDs_MoveDown = Button(Pnl_TD_Btns, QStringLiteral("BBtn_TDs_MoveDown"), 17);
    Spl_Main->addWidget(Pnl_TDs);
}

void TUF_Main::CreateTabs()
{
    Pnl_TS = Make<QWidget>(Spl_Main, QStringLiteral("Pnl_TS"));
    auto* v = new QVBoxLayout(Pnl_TS);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    PC_Main = Make<QTabWidget>(Pnl_TS, QStringLiteral("PC_Main"));
    PC_Main->setDocumentMode(true);
    PC_Main->setIconSize(QSize(16, 16));
    v->addWidget(PC_Main, 1);
    // Each page is a tab as soon as it is made, in tab order.
    const auto add = [this](TklMainPage* Page) {
        FPages[size_t(PC_Main->addTab(Page, Glyph(Page->TabGlyph), QString()))] = Page;
    };
    add(TS_PD = new TklPage_Home(this, PC_Main));
    add(TS_SCF = new TklPage_SCF(this, PC_Main));
    add(TS_SCO = new TklPage_SCO(this, PC_Main));
    add(TS_DSM = new TklPage_DSM(this, PC_Main));
    add(TS_DSF = new TklPage_DSF(this, PC_Main));
    Spl_Main->addWidget(Pnl_TS);
    Spl_Main->setStretchFactor(0, 0);
    Spl_Main->setStretchFactor(1, 1);
}

void TUF_Main::CreateRunButtons()
{
    Pnl_Main_BBtn = Make<QWidget>(Pnl_TS, QStringLiteral("Pnl_Main_BBtn"));
    Bvl_Main_BBtn = Bevel(Pnl_Main_BBtn, QStringLiteral("Bvl_Main_BBtn"));
    BBtn_Validate = Button(Pnl_Main_BBtn, QStringLiteral("BBtn_Validate"), 28);
    BBtn_Preview = Button(Pnl_Main_BBtn, QStringLiteral("BBtn_Preview"), 38);
    BBtn_Process = Button(Pnl_Main_BBtn, QStringLiteral("BBtn_Process"), 36);
    static_cast<QVBoxLayout*>(Pnl_TS->layout())->addWidget(Pnl_Main_BBtn);
}

void TUF_Main::CreateStatusBar()
{
    SB_Main = new QStatusBar(this);
    SB_Main->setObjectName(QStringLiteral("SB_Main"));
    SB_Main->setSizeGripEnabled(true);
    setStatusBar(SB_Main);
    for (int i = 0; i < 5; ++i) {
        SB_Panels[i] = Make<QLabel>(SB_Main, QStringLiteral("SB_Main_Panel%1").arg(i));
        SB_Panels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        SB_Main->addWidget(SB_Panels[i], i == 2 ? 1 : 0);
    }
    PB_Main = Make<QProgressBar>(SB_Panels[3], QStringLiteral("PB_Main"));
    PB_Main->setTextVisible(false);
    PB_Main->hide();
}
