#include "ui/F_PreviewDSF.h"

#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/Utils_UIMetrics.h"
#include "app/klImages.h"
#include "app/klUIL.h"
#include "app/klUP.h"
#include "app/klWM.h"
#include "controls/klGrid.h"
#include "model/klTD.h"
#include "ui/klAutoSize.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

TUF_PreviewDSF* UF_PreviewDSF = nullptr;

namespace {

QString Pad(const QString& Text) { return Format(QStringLiteral(" %s "), {Text}); }
QString Hint(int First, int Second) { return getUIT(First) + QStringLiteral("\r\n") + getUIT(Second); }

void SetFontColor(QWidget* W, TColor Color)
{
    QPalette p = W->palette();
    p.setColor(QPalette::Text, ColorToQColor(Color));
    W->setPalette(p);
}

} // namespace

TUF_PreviewDSF::TUF_PreviewDSF(QWidget* Parent)
    : TklForm(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint)
{
    setObjectName(QStringLiteral("UF_PreviewDSF"));
    UF_PreviewDSF = this;
    setSizeGripEnabled(false);

    Pnl_PreviewDSF_Details = new QWidget(this);
    Pnl_PreviewDSF_Details->setObjectName(QStringLiteral("Pnl_PreviewDSF_Details"));
    auto label = [this](const char* Name) {
        auto* l = new QLabel(Pnl_PreviewDSF_Details);
        l->setObjectName(QLatin1String(Name));
        return l;
    };
    auto edit = [this](const char* Name, bool Right) {
        auto* e = new QLineEdit(Pnl_PreviewDSF_Details);
        e->setObjectName(QLatin1String(Name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        QPalette p = e->palette();
        p.setColor(QPalette::Base, ColorToQColor(clBtnFace));
        e->setPalette(p);
        if (Right)
            e->setAlignment(Qt::AlignRight);
        return e;
    };
    Lbl_DSF = label("Lbl_DSF");
    Lbl_DataOptions = label("Lbl_DataOptions");
    Lbl_QtyOptions = label("Lbl_QtyOptions");
    Lbl_FilterDetails = label("Lbl_FilterDetails");
    Lbl_TotalTasks = label("Lbl_TotalTasks");
    Lbl_IgnoredTasks = label("Lbl_IgnoredTasks");
    Lbl_TasksNEFilter = label("Lbl_TasksNEFilter");
    Lbl_TasksEQFilter = label("Lbl_TasksEQFilter");
    TB_DSF = edit("TB_DSF", false);
    TB_DataOptions = edit("TB_DataOptions", false);
    TB_QtyOptions = edit("TB_QtyOptions", false);
    TB_FilterDetails = edit("TB_FilterDetails", false);
    TB_TotalTasks = edit("TB_TotalTasks", true);
    TB_IgnoredTasks = edit("TB_IgnoredTasks", true);
    TB_TasksNEFilter = edit("TB_TasksNEFilter", true);
    TB_TasksEQFilter = edit("TB_TasksEQFilter", true);
    Bvl_PreviewDSF_Details = new QFrame(Pnl_PreviewDSF_Details);
    Bvl_PreviewDSF_Details->setObjectName(QStringLiteral("Bvl_PreviewDSF_Details"));
    Bvl_PreviewDSF_Details->setFrameStyle(QFrame::VLine | QFrame::Sunken);

    SG_PreviewDSF = new TklGrid(this);
    SG_PreviewDSF->setObjectName(QStringLiteral("SG_PreviewDSF"));

    Pnl_PreviewDSF_BBtn = new QWidget(this);
    Pnl_PreviewDSF_BBtn->setObjectName(QStringLiteral("Pnl_PreviewDSF_BBtn"));
    SBtn_AutoSize = new QToolButton(Pnl_PreviewDSF_BBtn);
    SBtn_AutoSize->setObjectName(QStringLiteral("SBtn_AutoSize"));
    SBtn_AutoSize->setToolButtonStyle(Qt::ToolButtonTextOnly);
    BBtn_Refresh = new QPushButton(Pnl_PreviewDSF_BBtn);
    BBtn_Refresh->setObjectName(QStringLiteral("BBtn_Refresh"));
    BBtn_Refresh->setAutoDefault(false);
    BBtn_Close = new QPushButton(Pnl_PreviewDSF_BBtn);
    BBtn_Close->setObjectName(QStringLiteral("BBtn_Close"));
    BBtn_Close->setAutoDefault(false);
    BBtn_Close->setIcon(QIcon(klImages::IL_Main_16(glClose)));
    BBtn_Refresh->setIcon(QIcon(klImages::IL_Main_16(glRetry)));
    connect(BBtn_Refresh, &QPushButton::clicked, this, [this] {
        if (objTDs)
            objTDs->setPreviewDSFLoaded(false);
        if (SG_PreviewDSF->isEnabled())
            SG_PreviewDSF->setFocus(Qt::OtherFocusReason);
        done(mrRetry);
    });
    connect(BBtn_Close, &QPushButton::clicked, this, [this] { done(mrClose); });

    FAutoSize = new TklAutoSize(this, SBtn_AutoSize, wmPreviewDSF, &TklUP::AutoSizePreviewDSF, &TklUP::setAutoSizePreviewDSF,
                                true, [this] { return FBusy; });
    Construct();
}

TUF_PreviewDSF::~TUF_PreviewDSF()
{
    if (UF_PreviewDSF == this)
        UF_PreviewDSF = nullptr;
}

// ---------------------------------------------------------------------------
// Content
// ---------------------------------------------------------------------------

void TUF_PreviewDSF::Fill(const TklDSFPreviewData& Data)
{
    FDSF = Data.DSF;
    FDataOptions = Data.DataOptions;
    FQtyOptions = Data.QtyOptions;
    FFilterDetails = Data.FilterDetails;
    TB_DSF->setToolTip(Data.DSF.trimmed());
    TB_FilterDetails->setToolTip(Data.FilterDetails.trimmed());
    TB_TotalTasks->setText(Data.TotalTasks);
    TB_IgnoredTasks->setText(Data.IgnoredTasks);
    SetFontColor(TB_IgnoredTasks, Data.IgnoredTasksFontColor);
    TB_TasksNEFilter->setText(Data.TasksNEFilter);
    SetFontColor(TB_TasksNEFilter, Data.TasksNEFilterFontColor);
    TB_TasksEQFilter->setText(Data.TasksEQFilter);

    TklGrid& g = *SG_PreviewDSF;
    const int cols = std::max(int(Data.Cols.size()), 2);
    const int rows = std::max(int(Data.Rows.size()) - 1, 0);
    g.SetColCount(cols);
    g.SetRowCount(rows);
    for (int c = 1; c <= int(Data.Cols.size()); ++c) {
        const TklPreviewCol& col = Data.Cols[size_t(c - 1)];
        if (c >= 3) {
            g.setHeaderCellText(c, col.Header);
            g.setHeaderCellFontColor(c, col.HeaderFontColor);
            g.setColHorAlign(c, col.HorAlign);
        }
        for (int r = 1; r <= rows && size_t(r) < col.Cells.size(); ++r)
            g.setCells(c, r, col.Cells[size_t(r)]);
    }
    for (int r = 1; r <= rows; ++r) {
        const TklPreviewRow& row = Data.Rows[size_t(r)];
        g.setGutterCellText(r, row.GutterText);
        g.setRowColor(r, row.BackColor);
        g.setRowFontColor(r, row.FontColor);
        g.setCellFontColor(2, r, row.ResultFontColor);
        g.setCellColor(2, r, row.ResultBackColor);
    }
    g.setColHorAlign(1, haRight);
    g.setColHorAlign(2, haCenter);
    g.AutoSizeGutter(true);
    g.AutoSizeCols(true);
    ResizeLayout(true);
}

// ---------------------------------------------------------------------------
// Construction steps
// ---------------------------------------------------------------------------

void TUF_PreviewDSF::RestorePlacement()
{
    FAutoSize->RestorePlacement(800, 600);
}

void TUF_PreviewDSF::SetCaptions()
{
    setWindowTitle(Pad(Format(getUIT(382), {ProductName()})));
    const std::pair<QLabel*, int> labels[] = {
        {Lbl_DSF, 383},        {Lbl_DataOptions, 384},  {Lbl_QtyOptions, 385},    {Lbl_FilterDetails, 386},
        {Lbl_TotalTasks, 387}, {Lbl_IgnoredTasks, 388}, {Lbl_TasksNEFilter, 389}, {Lbl_TasksEQFilter, 390}};
    for (const auto& [l, id] : labels)
        l->setText(Pad(getUIT(id)));
    SG_PreviewDSF->setHomeText(Pad(getUIT(391)));
    SG_PreviewDSF->SetColCount(std::max(SG_PreviewDSF->ColCount(), 2));
    SG_PreviewDSF->setHeaderCellText(1, Pad(getUIT(392)) + QStringLiteral("\r\n") + Pad(getUIT(393)));
    SG_PreviewDSF->setHeaderCellText(2, Pad(getUIT(394)));
    SBtn_AutoSize->setText(Pad(getUIT(397)));
    BBtn_Refresh->setText(Pad(getUIT(398)));
    BBtn_Close->setText(Pad(getUIT(399)));
}

void TUF_PreviewDSF::SetHints()
{
    TB_DataOptions->setToolTip(getUIT(2008));
    TB_QtyOptions->setToolTip(getUIT(2009));
    TB_TotalTasks->setToolTip(getUIT(2010));
    TB_IgnoredTasks->setToolTip(Format(getUIT(2011), {ProductName()}));
    TB_TasksNEFilter->setToolTip(getUIT(2012));
    TB_TasksEQFilter->setToolTip(getUIT(2013));
    SBtn_AutoSize->setToolTip(getUIT(2014));
    BBtn_Refresh->setToolTip(Hint(2015, 2016));
    BBtn_Close->setToolTip(Hint(2017, 2018));
}

void TUF_PreviewDSF::SetFonts()
{
    TklForm::SetFonts();
    TklGrid& g = *SG_PreviewDSF;
    g.setGridReadOnly(true);
    g.setGutterKind(gkString);
    g.setGutterHorAlign(haRight);
    g.setShowHeader(true);
    g.setHeaderWordWrap(true);
    g.setMoveOnReturn(false);
    g.setShowSelection(false);
    g.setUnUsedColor(clBtnFace);
    g.setColHorAlign(1, haRight);
    g.setColHorAlign(2, haCenter);
}

void TUF_PreviewDSF::SetMetrics()
{
    const int edit = TB_DSF->sizeHint().height();
    for (QLineEdit* e : {TB_DSF, TB_DataOptions, TB_QtyOptions, TB_FilterDetails, TB_TotalTasks, TB_IgnoredTasks,
                         TB_TasksNEFilter, TB_TasksEQFilter})
        e->setFixedHeight(edit);
    for (QLineEdit* e : {TB_TotalTasks, TB_IgnoredTasks, TB_TasksNEFilter, TB_TasksEQFilter})
        e->setFixedWidth(S(60));
    Pnl_PreviewDSF_Details->setFixedHeight(4 * edit + 30);
    Bvl_PreviewDSF_Details->setFixedSize(2, Pnl_PreviewDSF_Details->height() - 12);
    SG_PreviewDSF->setHeaderHeight(intTextHeight + 8);
    SG_PreviewDSF->setDefaultRowHeight(intTextHeight + 8);
    SBtn_AutoSize->setFixedSize(S(80), SBtnHeight());
    BBtn_Refresh->setFixedSize(S(80), BBtnHeight());
    BBtn_Close->setFixedSize(S(80), BBtnHeight());
    Pnl_PreviewDSF_BBtn->setFixedHeight(BBtn_Close->height() + 12);
}

int TUF_PreviewDSF::WidestLabel(std::initializer_list<QLabel*> Labels) const
{
    int w = 0;
    for (QLabel* l : Labels) {
        l->adjustSize();
        w = std::max(w, l->width());
    }
    return w;
}

void TUF_PreviewDSF::ArrangeControls()
{
    // The left column: edit boxes stacked 6 apart, each label centred on its box.
    const int leftLabels = WidestLabel({Lbl_DSF, Lbl_DataOptions, Lbl_QtyOptions, Lbl_FilterDetails});
    Lbl_DSF->move(8, 0);
    int top = 6;
    const std::pair<QLabel*, QLineEdit*> left[] = {
        {Lbl_DSF, TB_DSF}, {Lbl_DataOptions, TB_DataOptions}, {Lbl_QtyOptions, TB_QtyOptions},
        {Lbl_FilterDetails, TB_FilterDetails}};
    for (const auto& [l, e] : left) {
        e->move(leftLabels + Lbl_DSF->x() + 8, top);
        l->move(8, e->y() + (e->height() - l->height()) / 2);
        top = e->y() + e->height() + 6;
    }
    Bvl_PreviewDSF_Details->move(TB_DSF->x() + TB_DSF->width() + 8, 6);
    WidestLabel({Lbl_TotalTasks, Lbl_IgnoredTasks, Lbl_TasksNEFilter, Lbl_TasksEQFilter});
    SBtn_AutoSize->move(8, 6);
    BBtn_Refresh->move(SBtn_AutoSize->x() + SBtn_AutoSize->width() + 8, 6);
    ResizeLayout(false);
}

void TUF_PreviewDSF::ResizeLayout(bool Full)
{
    const int w = width(), h = height();
    const int details = Pnl_PreviewDSF_Details->height(), buttons = Pnl_PreviewDSF_BBtn->height();
    Pnl_PreviewDSF_Details->setGeometry(0, 0, w, details);
    Pnl_PreviewDSF_BBtn->setGeometry(0, h - buttons, w, buttons);
    SG_PreviewDSF->setGeometry(0, details, w, std::max(h - details - buttons, 0));

    // The right column keeps 8 pixels from the panel's edge; its labels share
    // one Left, the widest ending 8 before the edit boxes.
    const int rightLabels = WidestLabel({Lbl_TotalTasks, Lbl_IgnoredTasks, Lbl_TasksNEFilter, Lbl_TasksEQFilter});
    const int editLeft = w - TB_TotalTasks->width() - 8;
    const int labelLeft = editLeft - rightLabels - 8;
    int top = 6;
    const std::pair<QLabel*, QLineEdit*> right[] = {
        {Lbl_TotalTasks, TB_TotalTasks}, {Lbl_IgnoredTasks, TB_IgnoredTasks},
        {Lbl_TasksNEFilter, TB_TasksNEFilter}, {Lbl_TasksEQFilter, TB_TasksEQFilter}};
    for (const auto& [l, e] : right) {
        e->move(editLeft, top);
        l->move(labelLeft, e->y() + (e->height() - l->height()) / 2);
        top = e->y() + e->height() + 6;
    }
    Bvl_PreviewDSF_Details->move(labelLeft - 8, Bvl_PreviewDSF_Details->y());
    BBtn_Close->move(w - BBtn_Close->width() - 8, 6);
    if (!Full)
        return;
    const int boxWidth = std::max(Bvl_PreviewDSF_Details->x() - TB_DSF->x() - 8, 0);
    const QFontMetrics fm(font());
    const std::pair<QLineEdit*, const QString*> texts[] = {
        {TB_DSF, &FDSF}, {TB_DataOptions, &FDataOptions}, {TB_QtyOptions, &FQtyOptions},
        {TB_FilterDetails, &FFilterDetails}};
    for (const auto& [e, text] : texts) {
        e->setFixedWidth(boxWidth);
        const QString padded = Pad(text->trimmed());
        e->setText(e == TB_DSF ? EllipsizePath(padded, fm, boxWidth - 8) : EllipsizeWords(padded, fm, boxWidth - 8));
    }
}

void TUF_PreviewDSF::SetMinSize()
{
    const int row = SG_PreviewDSF->DefaultRowHeight();
    const int h = Pnl_PreviewDSF_Details->height() + SG_PreviewDSF->HeaderHeight() + 3 * row +
                  Pnl_PreviewDSF_BBtn->height() + 4;
    const int w = SBtn_AutoSize->width() + BBtn_Refresh->width() + BBtn_Close->width() + 32;
    SetMinOuterSize(OuterWidth(w), OuterHeight(h));
}

QSize TUF_PreviewDSF::AutoSizeContent()
{
    TklGrid& g = *SG_PreviewDSF;
    const int row = g.DefaultRowHeight();
    const int gridHeight = std::max(row * g.RowCount() + 4, row * 3 + 4);
    const int h = Pnl_PreviewDSF_Details->height() + g.HeaderHeight() + gridHeight + Pnl_PreviewDSF_BBtn->height();
    int w = TB_DSF->x() + Bvl_PreviewDSF_Details->width() +
            WidestLabel({Lbl_DSF, Lbl_DataOptions, Lbl_TasksNEFilter, Lbl_FilterDetails}) + TB_TotalTasks->width() +
            112;
    g.AutoSizeGutter(true);
    int grid = g.TotalWidth();
    if (g.height() < g.TotalHeight())
        grid += QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    w = std::max(w, grid);
    w = std::max(w, SBtn_AutoSize->width() + BBtn_Refresh->width() + BBtn_Close->width() + 32);
    w = std::max(w, CaptionWidth(windowTitle(), true, true));
    return QSize(w, h);
}

// ---------------------------------------------------------------------------
// Activation and closing
// ---------------------------------------------------------------------------

void TUF_PreviewDSF::showEvent(QShowEvent* Event)
{
    TklForm::showEvent(Event);
    if (Event->spontaneous())
        return;
    FBusy = true;
    FormActivate();
    FBusy = false;
}

void TUF_PreviewDSF::FormActivate()
{
    ActivateOverMain(true);
    FAutoSize->Activate();
    raise();
    activateWindow();
    if (SG_PreviewDSF->isEnabled())
        SG_PreviewDSF->setFocus(Qt::ActiveWindowFocusReason);
}

void TUF_PreviewDSF::done(int Result)
{
    FBusy = true;
    FAutoSize->StorePlacement();
    TklForm::done(Result);
    FBusy = false;
}

void TUF_PreviewDSF::reject() { BBtn_Close->click(); }
