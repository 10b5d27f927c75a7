// Sizes and places the main window's own controls from the two measures of
// the system font, has every page size and place its own, and sets the
// window's minimum size and its fit into the screen's work area.
#include "ui/F_Main.h"

#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/klWM.h"
#include "app/klWindowFrame.h"
#include "model/klTD.h"
#include "ui/klMainPage.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>

#include <algorithm>

using namespace klmain;

void TUF_Main::SetMainFonts()
{
    QFont f = font();
    ApplySystemFont(f);
    setFont(f);
    SB_Main->setFont(f);
    setMinimumSize(830, 627);
    for (TklMainPage* p : FPages)
        p->SetFonts();
}

void TUF_Main::SetMainMetrics()
{
    HC_TDs->setFixedHeight(PanelH());
    // The bar's own frame and margins around its framed panels may ask for
    // more than a panel height.
    SB_Main->setFixedHeight(std::max(PanelH(), SB_Main->minimumSizeHint().height()));
    FixSize({BBtn_TDs_Add, BBtn_TDs_Rename, BBtn_TDs_Copy}, Sc(80), BtnH());
    FixSize({BBtn_TDs_Delete, BBtn_TDs_MoveUp, BBtn_TDs_MoveDown}, Sc(100), BtnH());
    Pnl_TD_Btns->setFixedHeight(3 * BtnH());
    FixSize({BBtn_Validate, BBtn_Preview, BBtn_Process}, Sc(80), BtnH());
    Pnl_Main_BBtn->setFixedHeight(BtnH() + 12);
    SB_Panels[4]->setFixedWidth(SB_Main->height());
    for (TklMainPage* p : FPages)
        p->SetMetrics();
}

void TUF_Main::ArrangeMainControls()
{
    // Definition list: two button columns, edge to edge, as wide as the list.
    BBtn_TDs_Add->move(0, 0);
    BBtn_TDs_Rename->move(0, Bottom(BBtn_TDs_Add));
    BBtn_TDs_Copy->move(0, Bottom(BBtn_TDs_Rename));
    BBtn_TDs_Delete->move(Right(BBtn_TDs_Add), 0);
    BBtn_TDs_MoveUp->move(Right(BBtn_TDs_Add), BBtn_TDs_Rename->y());
    BBtn_TDs_MoveDown->move(Right(BBtn_TDs_Add), BBtn_TDs_Copy->y());
    FListWidth = BBtn_TDs_Add->width() + BBtn_TDs_Delete->width();
    Pnl_TDs->setMinimumWidth(FListWidth);
    Pnl_TDs->setMaximumWidth(FListWidth * 3 / 2);
    Spl_Main->setSizes({FListWidth, std::max(width() - FListWidth, 1)});
    if (objWMs)
        objWMs->getItems(wmMain)->setDefaultSplitterLeft(FListWidth);

    // Run buttons.
    Bvl_Main_BBtn->setGeometry(0, 0, Pnl_Main_BBtn->width(), 2);
    BBtn_Validate->move(8, 6);
    BBtn_Preview->move(Right(BBtn_Validate) + 8, 6);
    BBtn_Process->move(BBtn_Process->x(), 6);

    for (TklMainPage* p : FPages)
        p->Arrange();
    SizeMainStatusPanels();
    ResizeMainLayout(false);
}

void TUF_Main::SizeMainStatusPanels()
{
    for (int i : {0, 1})
        SB_Panels[i]->setFixedWidth(SB_Main->fontMetrics().horizontalAdvance(SB_Panels[i]->text()) + 10);
}

void TUF_Main::SetMainMinSize()
{
    const int tab = PC_Main->fontMetrics().height() + 8 + 8;
    // The room the widest and the highest page need.
    int content = 0;
    int pages = 0;
    for (const TklMainPage* p : FPages) {
        content = std::max(content, p->ContentSize().height());
        pages = std::max(pages, p->ContentSize().width());
    }
    const TklFrameExtents f = WindowFrame(this);
    const int clientH = content + menuBar()->sizeHint().height() + TBar_Main->sizeHint().height()
                        + Bvl_Main_T->height() + tab + Pnl_Main_BBtn->height() + SB_Main->height() + 8;
    const int clientW = std::max(0, FListWidth + Spl_Main->handleWidth() + pages);
    FMinHeight = f.vertical() + clientH;
    FMinWidth = f.horizontal() + clientW;
    setMinimumSize(clientW, clientH);
    if (objWMs) {
        objWMs->getItems(wmMain)->setDefaultWidth(clientW);
        objWMs->getItems(wmMain)->setDefaultHeight(clientH);
    }
}

void TUF_Main::FitMainToWorkArea()
{
    // The main window is only ever enlarged here.
    const QRect wa = WMWorkArea(this);
    const TklFrameExtents f = WindowFrame(this);
    int minW = minimumWidth(), minH = minimumHeight();
    const int h = std::min(wa.height() - f.vertical(), minH);
    minH = std::min(minH, h);
    const int w = std::min(wa.width() - f.horizontal(), minW);
    minW = std::min(minW, w);
    setMinimumSize(minW, minH);
    // Outer rectangles: the frame that the window manager adds is counted.
    QRect g = OuterGeometry(this);
    if (g.height() < h + f.vertical()) {
        g.moveTop(std::max(wa.top(), g.top() + g.height() / 2 - (h + f.vertical()) / 2));
        g.setHeight(h + f.vertical());
    }
    if (g.width() < w + f.horizontal()) {
        g.moveLeft(std::max(wa.left(), g.left() + g.width() / 2 - (w + f.horizontal()) / 2));
        g.setWidth(w + f.horizontal());
    }
    // The window lies wholly inside the work area.
    SetOuterGeometry(this, InsideWorkArea(g, wa));
    ResizeMainLayout(true);
}

QWidget* TUF_Main::PageStack() const
{
    return PC_Main->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

void TUF_Main::SizeAllPages()
{
    // The tab widget sizes only its shown sheet; the others keep the size
    // they had when last shown (or none) until they are shown again.
    const QRect r = PC_Main->currentWidget()->geometry();
    for (int i = 0; i < PC_Main->count(); ++i)
        if (PC_Main->widget(i)->geometry() != r)
            PC_Main->widget(i)->setGeometry(r);
}

void TUF_Main::ResizeMainLayout(bool Full)
{
    SizeAllPages();
    BBtn_Process->move(Pnl_Main_BBtn->width() - BBtn_Process->width() - 8, BBtn_Process->y());
    Bvl_Main_BBtn->resize(Pnl_Main_BBtn->width(), 2);
    for (TklMainPage* p : FPages)
        p->Resize(Full);
}
