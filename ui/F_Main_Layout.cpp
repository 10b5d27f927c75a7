// Sizes and places the main window's controls from the two measures of the
// system font, its minimum size and its fit into the screen's work area.
#include "ui/F_Main.h"

#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/klAD.h"
#include "app/klWM.h"
#include "app/klWindowFrame.h"
#include "model/klDF.h"
#include "model/klDSF.h"
#include "model/klSCF.h"
#include "model/klSCO.h"
#include "model/klTD.h"
#include "ui/klMainPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

constexpr int I = 22; // status image width

// A design width scaled to the font.
int Sc(int Width)
{
    return int(std::lround(double(Width) * intAvgCharWidth / 6.0));
}
int BtnH() { return intTextHeight + intBBtnPad; }
int ToggleH() { return intTextHeight + intSBtnPad; }
int SmallH() { return intTextHeight + intSmallBBtnPad; }
int PanelH() { return intTextHeight + 8; }

int Bottom(const QWidget* W) { return W->y() + W->height(); }
int Right(const QWidget* W) { return W->x() + W->width(); }

} // namespace

void TUF_Main::SetMainFonts()
{
    QFont f = font();
    ApplySystemFont(f);
    setFont(f);
    SB_Main->setFont(f);
    setMinimumSize(830, 627);
    for (TklMainPage* p : FPages)
        if (p)
            p->SetFonts();
}

void TUF_Main::SetMainMetrics()
{
    const int edit = QLineEdit().sizeHint().height();
    // Heights of every edit box, picker and drop-down follow the font.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->resize(e->width(), std::max(edit, intTextHeight + 8));
    const auto size = [&](std::initializer_list<const char*> Names, int W, int H) {
        for (const char* n : Names) {
            QWidget* w = Control(QLatin1String(n));
            w->setFixedSize(W < 0 ? w->width() : W, H < 0 ? w->height() : H);
        }
    };
    for (const char* p : {"HC_TDs", "Pnl_DSF_T"})
        Control(QLatin1String(p))->setFixedHeight(PanelH());
    // The bar's own frame and margins around its framed panels may ask for
    // more than a panel height.
    SB_Main->setFixedHeight(std::max(PanelH(), SB_Main->minimumSizeHint().height()));
    size({"BBtn_TDs_Add", "BBtn_TDs_Rename", "BBtn_TDs_Copy"}, Sc(80), BtnH());
    size({"BBtn_TDs_Delete", "BBtn_TDs_MoveUp", "BBtn_TDs_MoveDown"}, Sc(100), BtnH());
    Pnl_TD_Btns->setFixedHeight(3 * BtnH());
    size({"BBtn_Validate", "BBtn_Preview", "BBtn_Process"}, Sc(80), BtnH());
    Pnl_Main_BBtn->setFixedHeight(BtnH() + 12);
    SB_Panels[4]->setFixedWidth(SB_Main->height());
    for (QPushButton* b : findChildren<QPushButton*>()) {
        const QString n = b->objectName();
        if (n.endsWith(QStringLiteral("_Open")) || n.endsWith(QStringLiteral("_Browse"))
            || n.endsWith(QStringLiteral("_Default")))
            b->setFixedSize(Sc(26), SmallH());
    }
    // The grids give their cell buttons the height of the cell.
    for (const char* n : {"BBtn_DSF_TaskFld_Browse", "BBtn_DSF_TaskFldValue_Browse"}) {
        Control(QLatin1String(n))->setFixedWidth(Sc(30));
        Control(QLatin1String(n))->resize(Sc(30), BtnH());
    }
    size({"SBtn_DSF_AutoSize"}, Sc(80), ToggleH());
    size({"BBtn_DSF_UpdateTaskFldDesc"}, Sc(190), BtnH());
    size({"SBtn_DSF_Enable"}, Sc(100), ToggleH());
    size({"BBtn_DSF_Insert", "BBtn_DSF_Delete"}, Sc(100), BtnH());
    size({"BBtn_DSF_MoveUp", "BBtn_DSF_MoveDown"}, Sc(60), BtnH());
    size({"BBtn_DSF_Refresh", "BBtn_DSF_Clear", "BBtn_DSF_Preview"}, Sc(80), BtnH());
    Control(QStringLiteral("Pnl_DSF_BBtn"))->setFixedHeight(2 * BtnH() + 6);
    for (QLabel* l : findChildren<QLabel*>())
        if (l->objectName().startsWith(QStringLiteral("Lbl_")))
            l->adjustSize();
    auto* n1 = Control(QStringLiteral("Lbl_DSF_Note1"));
    auto* n2 = Control(QStringLiteral("Lbl_DSF_Note2"));
    Control(QStringLiteral("Pnl_DSF_Note"))->setFixedHeight(n1->height() + n2->height() + 13);
    for (TklMainPage* p : FPages)
        if (p)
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
        if (p)
            p->Arrange();
    ArrangeDSF();
    SizeMainStatusPanels();
    ResizeMainLayout(false);
}

void TUF_Main::ArrangeDSF()
{
    int x = 8;
    for (const char* n : {"SBtn_DSF_Enable", "BBtn_DSF_Insert", "BBtn_DSF_Delete", "BBtn_DSF_MoveUp",
                          "BBtn_DSF_MoveDown", "BBtn_DSF_Refresh", "BBtn_DSF_Clear"}) {
        QWidget* b = Control(QLatin1String(n));
        b->move(x, 0);
        x = Right(b);
    }
    const int row2 = Control(QStringLiteral("SBtn_DSF_Enable"))->height() + 6;
    QWidget* as = Control(QStringLiteral("SBtn_DSF_AutoSize"));
    as->move(8, row2);
    QWidget* upd = Control(QStringLiteral("BBtn_DSF_UpdateTaskFldDesc"));
    upd->move(Right(as) + 8, row2);
    Control(QStringLiteral("BBtn_DSF_Preview"))->move(Right(upd) + 8, row2);
    QWidget* n1 = Control(QStringLiteral("Lbl_DSF_Note1"));
    n1->move(0, 5);
    Control(QStringLiteral("Lbl_DSF_Note2"))->move(0, Bottom(n1) + 3);
}

void TUF_Main::SizeMainStatusPanels()
{
    for (int i : {0, 1})
        SB_Panels[i]->setFixedWidth(SB_Main->fontMetrics().horizontalAdvance(SB_Panels[i]->text()) + 10);
}

void TUF_Main::SetMainMinSize()
{
    const int tab = PC_Main->fontMetrics().height() + 8 + 8;
    int content = 0;
    int pages = 0;
    for (TklMainPage* p : FPages)
        if (p) {
            content = std::max(content, p->ContentSize().height());
            pages = std::max(pages, p->ContentSize().width());
        }
    const TklFrameExtents f = WindowFrame(this);
    const int clientH = content + menuBar()->sizeHint().height() + TBar_Main->sizeHint().height()
                        + Bvl_Main_T->height() + tab + Pnl_Main_BBtn->height() + SB_Main->height() + 8;
    int row = 0;
    for (const char* n : {"SBtn_DSF_Enable", "BBtn_DSF_Insert", "BBtn_DSF_Delete", "BBtn_DSF_MoveUp",
                          "BBtn_DSF_MoveDown", "BBtn_DSF_Refresh", "BBtn_DSF_Clear"})
        row += Control(QLatin1String(n))->width();
    const int clientW = std::max(0, FListWidth + Spl_Main->handleWidth() + std::max(row + 8 + 8, pages));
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

void TUF_Main::ResizePages()
{
    // The Data Source Map and Filter tabs: caption panel, grid, buttons, note.
    const auto stack = [&](QWidget* Page, const QString& Top, const QString& Grid, const QStringList& Bottoms) {
        const int pw = Page->width(), ph = Page->height();
        QWidget* t = Page->findChild<QWidget*>(Top);
        t->setGeometry(0, 0, pw, t->height());
        int y = ph;
        for (const QString& n : Bottoms) {
            QWidget* b = Page->findChild<QWidget*>(n);
            y -= b->height() + (n.endsWith(QStringLiteral("BBtn")) ? 12 : 0);
            b->setGeometry(0, y + (n.endsWith(QStringLiteral("BBtn")) ? 6 : 0), pw, b->height());
        }
        Page->findChild<QWidget*>(Grid)->setGeometry(8, Bottom(t) + 6, std::max(pw - 16, 0),
                                                     std::max(y - Bottom(t) - 6, 0));
    };
    stack(TS_DSF, QStringLiteral("Pnl_DSF_T"), QStringLiteral("SG_DSF"),
          {QStringLiteral("Pnl_DSF_Note"), QStringLiteral("Pnl_DSF_BBtn")});
    QWidget* img = Control(QStringLiteral("Img_DSF_T"));
    img->move(Control(QStringLiteral("Pnl_DSF_T"))->width() - I - 8, (PanelH() - 21) / 2);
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
    ResizePages();
    for (TklMainPage* p : FPages)
        if (p)
            p->Resize(Full);
}
