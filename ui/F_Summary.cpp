#include "ui/F_Summary.h"

#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/Utils_Files.h"
#include "app/Utils_UIMetrics.h"
#include "app/klImages.h"
#include "app/klUIL.h"
#include "app/klUP.h"
#include "app/klWM.h"
#include "controls/klGrid.h"
#include "engine/klRF.h"
#include "engine/klRH.h"
#include "model/klDV.h"
#include "model/klSCF.h"
#include "model/klTD.h"
#include "spreadsheet/klOCP.h"
#include "ui/klAutoSize.h"

#include <QFrame>
#include <QPushButton>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

TUF_Summary* UF_Summary = nullptr;

namespace {

// What each grid is built from: its layout lists, the header item that marks
// the row of two-line captions, its size and its design column width.
struct TGridDesign {
    const char* Name;
    TklRHs* const* RHs;
    TklRFs* const* RFs;
    int RefHeader;
    int Cols, Rows;
    int ColWidth;
    int TabText;
    int TabImage;
    int CopyHint;
};

const TGridDesign GridDesigns[SummaryGridCount] = {
    {"ProjectSummary", &objRHs_PS, &objRFs_PS, 56, 7, 44, 110, 452, 57, 2188},
    {"TaskSummary", &objRHs_TS, &objRFs_TS, 22, 17, 13, 45, 453, 58, 2190},
    {"BaselineSummary", &objRHs_BLS, &objRFs_BLS, 56, 7, 38, 110, 454, 59, 2192},
    {"TargetSummary", &objRHs_TGTS, &objRFs_TGTS, 56, 7, 38, 110, 455, 60, 2194},
};

QString Pad(const QString& Text) { return Format(QStringLiteral(" %s "), {Text}); }
QString Hint(int First, int Second) { return getUIT(First) + QStringLiteral("\r\n") + getUIT(Second); }

// The merge and the cell format that header and field items share.
void ApplyItemFormat(TklGrid& G, const TklRItem& Item)
{
    const int c = Item.Col(), r = Item.Row();
    if (Item.Merge())
        G.MergeCells(c, r, Item.MergeToCol(), Item.MergeToRow());
    G.setCellEllipsifyPath(c, r, Item.EllipsifyPath());
    G.setCellEllipsifyText(c, r, Item.EllipsifyText());
    G.setCellFontBold(c, r, Item.FontBold());
}

void ApplyLinesAndAlign(TklGrid& G, const TklRItem& Item)
{
    const int c = Item.Col(), r = Item.Row();
    G.setCellGridLineTopColor(c, r, Item.GridLineTopColor());
    G.setCellGridLineLeftColor(c, r, Item.GridLineLeftColor());
    G.setCellGridLineBottomColor(c, r, Item.GridLineBottomColor());
    G.setCellGridLineRightColor(c, r, Item.GridLineRightColor());
    G.setCellHorAlign(c, r, Item.HorAlign());
}

} // namespace

TUF_Summary::TUF_Summary(QWidget* Parent)
    : TklForm(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint)
{
    setObjectName(QStringLiteral("UF_Summary"));
    UF_Summary = this;
    setSizeGripEnabled(false);

    Bvl_Summary_T = new QFrame(this);
    Bvl_Summary_T->setObjectName(QStringLiteral("Bvl_Summary_T"));
    Bvl_Summary_T->setFrameStyle(QFrame::HLine | QFrame::Sunken);

    PC_Summary = new QTabWidget(this);
    PC_Summary->setObjectName(QStringLiteral("PC_Summary"));
    PC_Summary->setDocumentMode(true);
    for (int g = 0; g < SummaryGridCount; ++g) {
        const TGridDesign& d = GridDesigns[g];
        auto* page = new QWidget(PC_Summary);
        page->setObjectName(QStringLiteral("TS_") + QLatin1String(d.Name));
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* grid = new TklGrid(page);
        grid->setObjectName(QStringLiteral("SG_") + QLatin1String(d.Name));
        layout->addWidget(grid);
        PC_Summary->addTab(page, QIcon(klImages::IL_Main_16(d.TabImage)), QString());
        FGrids[size_t(g)] = grid;
    }
    TS_ProjectSummary = PC_Summary->widget(sgProjectSummary);
    TS_TaskSummary = PC_Summary->widget(sgTaskSummary);
    TS_BaselineSummary = PC_Summary->widget(sgBaselineSummary);
    TS_TargetSummary = PC_Summary->widget(sgTargetSummary);
    SG_ProjectSummary = FGrids[sgProjectSummary];
    SG_TaskSummary = FGrids[sgTaskSummary];
    SG_BaselineSummary = FGrids[sgBaselineSummary];
    SG_TargetSummary = FGrids[sgTargetSummary];
    connect(PC_Summary, &QTabWidget::currentChanged, this, [this] { PC_SummaryChange(); });

    Pnl_Summary_BBtn = new QWidget(this);
    Pnl_Summary_BBtn->setObjectName(QStringLiteral("Pnl_Summary_BBtn"));
    SBtn_AutoSize = new QToolButton(Pnl_Summary_BBtn);
    SBtn_AutoSize->setObjectName(QStringLiteral("SBtn_AutoSize"));
    SBtn_AutoSize->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto button = [this](const char* Name) {
        auto* b = new QPushButton(Pnl_Summary_BBtn);
        b->setObjectName(QLatin1String(Name));
        b->setAutoDefault(false);
        return b;
    };
    BBtn_Copy = button("BBtn_Copy");
    BBtn_OpenDSF = button("BBtn_OpenDSF");
    BBtn_OpenOF = button("BBtn_OpenOF");
    BBtn_Close = button("BBtn_Close");
    BBtn_Close->setIcon(QIcon(klImages::IL_Main_16(glClose)));
    BBtn_Copy->setIcon(QIcon(klImages::IL_Main_16(14)));
    BBtn_OpenDSF->setIcon(QIcon(klImages::IL_Main_16(29)));
    BBtn_OpenOF->setIcon(QIcon(klImages::IL_Main_16(29)));
    connect(BBtn_Copy, &QPushButton::clicked, this, [this] { BBtn_CopyClick(); });
    connect(BBtn_OpenDSF, &QPushButton::clicked, this, [this] { BBtn_OpenDSFClick(); });
    connect(BBtn_OpenOF, &QPushButton::clicked, this, [this] { BBtn_OpenOFClick(); });
    connect(BBtn_Close, &QPushButton::clicked, this, [this] { done(mrClose); });

    FAutoSize = new TklAutoSize(this, SBtn_AutoSize, wmSummary, &TklUP::AutoSizeSummary, &TklUP::setAutoSizeSummary, true,
                                [this] { return FBusy; });
    Construct();
}

TUF_Summary::~TUF_Summary()
{
    if (UF_Summary == this)
        UF_Summary = nullptr;
}

TklGrid* TUF_Summary::Grid(TklSummaryGrid Which) const
{
    return Which >= 0 && Which < SummaryGridCount ? FGrids[size_t(Which)] : nullptr;
}

TklGrid* TUF_Summary::ActiveGrid() const
{
    return Grid(TklSummaryGrid(std::max(PC_Summary->currentIndex(), 0)));
}

// ---------------------------------------------------------------------------
// Construction steps
// ---------------------------------------------------------------------------

void TUF_Summary::RestorePlacement()
{
    FAutoSize->RestorePlacement(800, 600);
}

void TUF_Summary::SetCaptions()
{
    for (int g = 0; g < SummaryGridCount; ++g)
        PC_Summary->setTabText(g, Pad(getUIT(GridDesigns[g].TabText)));
    SBtn_AutoSize->setText(Pad(getUIT(456)));
    BBtn_Copy->setText(Pad(getUIT(457)));
    BBtn_OpenDSF->setText(Pad(getUIT(458)));
    BBtn_OpenOF->setText(Pad(getUIT(459)));
    BBtn_Close->setText(Pad(getUIT(460)));
}

void TUF_Summary::SetHints()
{
    SBtn_AutoSize->setToolTip(getUIT(2187));
    SetCopyHint();
    BBtn_OpenDSF->setToolTip(Hint(2196, 2197));
    BBtn_OpenOF->setToolTip(Hint(2198, 2199));
    BBtn_Close->setToolTip(Hint(2200, 2201));
}

void TUF_Summary::SetCopyHint()
{
    const int g = std::max(PC_Summary->currentIndex(), 0);
    BBtn_Copy->setToolTip(Hint(GridDesigns[g].CopyHint, GridDesigns[g].CopyHint + 1));
}

void TUF_Summary::SetFonts()
{
    TklForm::SetFonts();
    QFont f = PC_Summary->font();
    ApplySystemFont(f);
    PC_Summary->setFont(f);
    for (int g = 0; g < SummaryGridCount; ++g) {
        TklGrid& grid = *FGrids[size_t(g)];
        grid.setGridReadOnly(true);
        grid.setShowHeader(false);
        grid.setGutterKind(gkNone);
        grid.setShowSelection(false);
        grid.setUnUsedColor(clBtnFace);
        grid.setShowPopUp(true);
        grid.setDefaultColWidth(GridDesigns[g].ColWidth);
        BuildGrid(TklSummaryGrid(g));
    }
}

void TUF_Summary::BuildGrid(TklSummaryGrid Which)
{
    const TGridDesign& d = GridDesigns[Which];
    TklGrid& g = *FGrids[size_t(Which)];
    g.SetColCount(d.Cols);
    g.SetRowCount(d.Rows);
    const TklRHs* rhs = *d.RHs;
    const TklRFs* rfs = *d.RFs;
    if (!rhs || !rfs)
        return;
    // The row of two-line captions, as its reference item places it.
    const int h = rhs->getItems(d.RefHeader)->Row();
    for (int i = 1; i <= rhs->Count(); ++i) {
        const TklRH& item = *rhs->getItems(i);
        const int c = item.Col(), r = item.Row();
        ApplyItemFormat(g, item);
        g.setCellColor(c, r, item.CellColor());
        g.setCellFontColor(c, r, item.FontColor());
        ApplyLinesAndAlign(g, item);
        g.setCells(c, r, r == h ? item.Caption() : Pad(item.Caption()));
    }
    for (int i = 1; i <= rfs->Count(); ++i) {
        const TklRF& item = *rfs->getItems(i);
        ApplyItemFormat(g, item);
        ApplyLinesAndAlign(g, item);
    }
}

void TUF_Summary::SetMetrics()
{
    for (int g = 0; g < SummaryGridCount; ++g) {
        TklGrid& grid = *FGrids[size_t(g)];
        grid.setDefaultRowHeight(intTextHeight + 4);
        const TklRHs* rhs = *GridDesigns[g].RHs;
        if (!rhs)
            continue;
        const int h = rhs->getItems(GridDesigns[g].RefHeader)->Row();
        grid.setRowWordWrap(h, true);
        grid.AdjustRowHeight(h, false);
    }
    SBtn_AutoSize->setFixedSize(S(80), SBtnHeight());
    BBtn_Copy->setFixedSize(S(130), BBtnHeight());
    BBtn_OpenDSF->setFixedSize(S(150), BBtnHeight());
    BBtn_OpenOF->setFixedSize(S(130), BBtnHeight());
    BBtn_Close->setFixedSize(S(80), BBtnHeight());
    Pnl_Summary_BBtn->setFixedHeight(BBtn_Close->height() + 12);
}

void TUF_Summary::ArrangeControls()
{
    SBtn_AutoSize->move(8, 6);
    BBtn_Copy->move(SBtn_AutoSize->x() + SBtn_AutoSize->width() + 8, 6);
    BBtn_OpenDSF->move(BBtn_Copy->x() + BBtn_Copy->width() + 8, 6);
    BBtn_OpenOF->move(BBtn_OpenDSF->x() + BBtn_OpenDSF->width() + 8, 6);
    ResizeLayout(false);
}

void TUF_Summary::ResizeLayout(bool Full)
{
    // The end of an automatic sizing: the grids scroll again.
    if (Full && FMeasuring) {
        FMeasuring = false;
        for (TklGrid* g : FGrids)
            g->setScrollBarKind(ssBoth);
    }
    const int w = width(), h = height();
    Bvl_Summary_T->setGeometry(0, 0, w, 2);
    const int panel = Pnl_Summary_BBtn->height();
    Pnl_Summary_BBtn->setGeometry(0, h - panel, w, panel);
    PC_Summary->setGeometry(0, Bvl_Summary_T->height(), w, std::max(h - panel - Bvl_Summary_T->height(), 0));
    BBtn_Close->move(w - BBtn_Close->width() - 8, 6);
}

int TUF_Summary::TabHeight() const
{
    return QFontMetrics(PC_Summary->tabBar()->font()).height() + 8;
}

int TUF_Summary::ButtonRowWidth() const
{
    return SBtn_AutoSize->width() + BBtn_Copy->width() + BBtn_OpenDSF->width() + BBtn_OpenOF->width() +
           BBtn_Close->width() + 48;
}

void TUF_Summary::SetMinSize()
{
    const int h = Bvl_Summary_T->height() + TabHeight() + 3 * (intTextHeight + 4) + Pnl_Summary_BBtn->height() + 10;
    SetMinOuterSize(OuterWidth(ButtonRowWidth()), OuterHeight(h));
}

QSize TUF_Summary::AutoSizeContent()
{
    // The grids are measured without their scroll bars.
    FMeasuring = true;
    for (TklGrid* grid : FGrids)
        grid->setScrollBarKind(ssNone);
    const TklGrid& g = *ActiveGrid();
    const int h = Bvl_Summary_T->height() + TabHeight() + g.TotalHeight() + Pnl_Summary_BBtn->height() + 10;
    int w = std::max(g.TotalWidth() + 8, ButtonRowWidth());
    w = std::max(w, CaptionWidth(windowTitle(), true, true));
    return QSize(w, h);
}

// ---------------------------------------------------------------------------
// Activation, tabs and closing
// ---------------------------------------------------------------------------

void TUF_Summary::showEvent(QShowEvent* Event)
{
    TklForm::showEvent(Event);
    if (Event->spontaneous())
        return;
    FBusy = true;
    FormActivate();
    FBusy = false;
}

void TUF_Summary::FormActivate()
{
    ActivateOverMain(true);
    setWindowTitle(Pad(ProductName()));
    // The Project Summary first, so that an automatic size fits its grid.
    {
        const QSignalBlocker block(PC_Summary);
        PC_Summary->setCurrentIndex(sgProjectSummary);
    }
    SetCopyHint();
    FAutoSize->Activate();
    raise();
    activateWindow();
    if (PC_Summary->isEnabled())
        PC_Summary->setFocus(Qt::ActiveWindowFocusReason);
}

void TUF_Summary::PC_SummaryChange()
{
    SetCopyHint();
    if (SBtn_AutoSize->isEnabled() && SBtn_AutoSize->isChecked())
        AutoSizeForm();
}

void TUF_Summary::done(int Result)
{
    FBusy = true;
    FAutoSize->StorePlacement();
    TklForm::done(Result);
    FBusy = false;
}

void TUF_Summary::reject() { BBtn_Close->click(); }

// ---------------------------------------------------------------------------
// Commands
// ---------------------------------------------------------------------------

void TUF_Summary::BBtn_CopyClick()
{
    if (PC_Summary->isEnabled())
        PC_Summary->setFocus(Qt::OtherFocusReason);
    ActiveGrid()->CopyAllToClipboard();
}

bool TUF_Summary::OpenWorkbook(const QString& Label, const QString& Path)
{
    if (PC_Summary->isEnabled())
        PC_Summary->setFocus(Qt::OtherFocusReason);
    if (objDV && objDV->CheckDPFEDlg(Label, Path))
        return false;
    if (objDV && objDV->CheckFileExistsDlg(Label, Path))
        return false;
    if (objOCP && objOCP->OCPMissing(Label, Path))
        return false;
    return true;
}

void TUF_Summary::BBtn_OpenDSFClick()
{
    TklTD* td = objTDs ? objTDs->getItems(objTDs->ActiveTD()) : nullptr;
    if (!td)
        return;
    const QString path = td->SCF()->getDSF_DrivePathFilenameExtn();
    if (!OpenWorkbook(getUIT(86), path))
        return;
    // The workbook may change while it is open: what was read from it is out of date.
    td->ResetWSL(1);
    td->ResetFL();
    td->ResetVL();
    objTDs->ResetPreviewDate();
    objTDs->ResetPreviewDSF();
    ShellOpen(path);
}

void TUF_Summary::BBtn_OpenOFClick()
{
    TklTD* td = objTDs ? objTDs->getItems(objTDs->ActiveTD()) : nullptr;
    if (!td)
        return;
    const QString path = td->SCF()->getOF_DrivePathFilenameExtn();
    if (OpenWorkbook(getUIT(90), path))
        ShellOpen(path);
}
