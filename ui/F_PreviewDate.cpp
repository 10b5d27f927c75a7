#include "ui/F_PreviewDate.h"

#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/Utils_UIMetrics.h"
#include "app/klImages.h"
#include "app/klUIL.h"
#include "controls/klDateEdit.h"
#include "controls/klGrid.h"
#include "engine/klProcess.h"
#include "engine/klRF.h"
#include "model/klTD.h"

#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>

TUF_PreviewDate* UF_PreviewDate = nullptr;

namespace {

QString Pad(const QString& Text) { return Format(QStringLiteral(" %s "), {Text}); }
QString Hint(int First, int Second) { return getUIT(First) + QStringLiteral("\r\n") + getUIT(Second); }

// The three texts the status label can show.
const int StatusTexts[] = {376, 377, 378};

} // namespace

TUF_PreviewDate::TUF_PreviewDate(QWidget* Parent)
    : TklForm(Parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("UF_PreviewDate"));
    UF_PreviewDate = this;
    setSizeGripEnabled(false);

    SG_PreviewDate = new TklGrid(this);
    SG_PreviewDate->setObjectName(QStringLiteral("SG_PreviewDate"));
    SG_PreviewDate->OnColRowChanged = [this](TklGrid*, int, int) { UpdateSelectHint(); };

    BBtn_Select = new QPushButton(this);
    BBtn_Select->setObjectName(QStringLiteral("BBtn_Select"));
    BBtn_Select->setIcon(QIcon(klImages::IL_Main_16(glOk)));
    BBtn_Select->setAutoDefault(false);
    BBtn_Select->hide();
    connect(BBtn_Select, &QPushButton::clicked, this, [this] { BBtn_SelectClick(); });

    Pnl_PreviewDate_COD = new QWidget(this);
    Pnl_PreviewDate_COD->setObjectName(QStringLiteral("Pnl_PreviewDate_COD"));
    Lbl_CutOffDate = new QLabel(Pnl_PreviewDate_COD);
    Lbl_CutOffDate->setObjectName(QStringLiteral("Lbl_CutOffDate"));
    DTP_CutOffDate = new TklDateEdit(Pnl_PreviewDate_COD);
    DTP_CutOffDate->setObjectName(QStringLiteral("DTP_CutOffDate"));
    DTP_CutOffDate->setCalendarPopup(true);
    DTP_CutOffDate->setLocale(QLocale::c());
    DTP_CutOffDate->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    DTP_CutOffDate->setAutoFillBackground(true);
    connect(DTP_CutOffDate, &QDateEdit::dateChanged, this, [this] {
        MarkPicker(true);
        UpdateCODStatus();
    });
    Lbl_COD_Status = new QLabel(Pnl_PreviewDate_COD);
    Lbl_COD_Status->setObjectName(QStringLiteral("Lbl_COD_Status"));

    Pnl_PreviewDate_BBtn = new QWidget(this);
    Pnl_PreviewDate_BBtn->setObjectName(QStringLiteral("Pnl_PreviewDate_BBtn"));
    Bvl_PreviewDate_BBtn = new QFrame(Pnl_PreviewDate_BBtn);
    Bvl_PreviewDate_BBtn->setObjectName(QStringLiteral("Bvl_PreviewDate_BBtn"));
    Bvl_PreviewDate_BBtn->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    auto button = [this](const char* Name) {
        auto* b = new QPushButton(Pnl_PreviewDate_BBtn);
        b->setObjectName(QLatin1String(Name));
        b->setAutoDefault(false);
        return b;
    };
    BBtn_Refresh = button("BBtn_Refresh");
    BBtn_Ok = button("BBtn_Ok");
    BBtn_Cancel = button("BBtn_Cancel");
    BBtn_Refresh->setIcon(QIcon(klImages::IL_Main_16(glRetry)));
    BBtn_Ok->setIcon(QIcon(klImages::IL_Main_16(glOk)));
    BBtn_Cancel->setIcon(QIcon(klImages::IL_Main_16(glCancel)));
    connect(BBtn_Refresh, &QPushButton::clicked, this, [this] {
        if (objTDs)
            objTDs->setPreviewDateLoaded(false);
        if (SG_PreviewDate->isEnabled())
            SG_PreviewDate->setFocus(Qt::OtherFocusReason);
        done(mrRetry);
    });
    connect(BBtn_Ok, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(BBtn_Cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    Construct();
}

TUF_PreviewDate::~TUF_PreviewDate()
{
    if (UF_PreviewDate == this)
        UF_PreviewDate = nullptr;
}

// ---------------------------------------------------------------------------
// Content
// ---------------------------------------------------------------------------

void TUF_PreviewDate::Fill(const TklDatePreviewData& Data)
{
    TklGrid& g = *SG_PreviewDate;
    g.SetRowCount(int(Data.Rows.size()));
    for (size_t i = 0; i < Data.Rows.size(); ++i) {
        const TklDatePreviewRow& row = Data.Rows[i];
        const int r = int(i) + 1;
        g.setGutterCellText(r, row.GutterText);
        for (int c = 1; c <= 3; ++c) {
            const TklDatePreviewCell& cell = row.Cells[size_t(c - 1)];
            g.setCells(c, r, cell.Text);
            g.setCellFontColor(c, r, cell.FontColor);
            if (!cell.Styled)
                continue;
            g.setCellColor(c, r, cell.CellColor);
            g.setCellCanSelect(c, r, cell.CanSelect);
            g.setCellEditor(c, r, cell.SelectButton ? ceBBtn : ceNormal);
            g.setCellEditorControl(c, r, cell.SelectButton ? BBtn_Select : nullptr);
            g.setCellHorAlign(c, r, cell.HorAlign);
        }
    }
    SetCutOffDate(Data.CutOffDate);
}

double TUF_PreviewDate::CutOffDate() const { return DateToSerial(DTP_CutOffDate->date()); }

void TUF_PreviewDate::SetCutOffDate(double Day)
{
    const QSignalBlocker block(DTP_CutOffDate);
    DTP_CutOffDate->setDate(SerialToDate(Day));
    UpdateCODStatus();
}

void TUF_PreviewDate::MarkPicker(bool Changed)
{
    FChanged = Changed;
    QPalette p = DTP_CutOffDate->palette();
    p.setColor(QPalette::Base, ColorToQColor(Changed ? clYellow : clWindow));
    DTP_CutOffDate->setPalette(p);
}

void TUF_PreviewDate::SelectFirstCell()
{
    TklGrid& g = *SG_PreviewDate;
    for (int r = 1; r <= g.RowCount(); ++r)
        for (int c = 1; c <= 2; ++c)
            if (g.getCellCanSelect(c, r)) {
                g.MoveToCell(c, r);
                return;
            }
}

void TUF_PreviewDate::UpdateSelectHint()
{
    const TklGrid& g = *SG_PreviewDate;
    const int c = g.Col(), r = g.Row();
    if (c >= 1 && c <= g.ColCount() && r >= 1 && r <= g.RowCount())
        BBtn_Select->setToolTip(Format(getUIT(2001), {g.getGutterCellText(r).trimmed(),
                                                      g.getHeaderCellText(c).trimmed()}));
    else
        BBtn_Select->setToolTip(QString());
}

void TUF_PreviewDate::UpdateCODStatus()
{
    Lbl_COD_Status->clear();
    const QString status = objProcess ? objProcess->CutOffDateStatus(CutOffDate()) : QString();
    Lbl_COD_Status->setText(status);
    QPalette p = Lbl_COD_Status->palette();
    p.setColor(QPalette::WindowText, ColorToQColor(status == getUIT(376) ? clGreen : clMaroon));
    Lbl_COD_Status->setPalette(p);
}

void TUF_PreviewDate::BBtn_SelectClick()
{
    TklGrid& g = *SG_PreviewDate;
    // The durations and the range row never set the cut-off date.
    if (g.Col() == 3 || g.Row() == g.RowCount())
        return;
    const QDate d = QLocale::c().toDate(g.getCells(g.Col(), g.Row()).trimmed(), QStringLiteral("dd-MMM-yyyy"));
    if (d.isValid()) {
        const QSignalBlocker block(DTP_CutOffDate);
        DTP_CutOffDate->setDate(d);
    }
    MarkPicker(true);
    UpdateCODStatus();
    if (g.isEnabled())
        g.setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------
// Construction steps
// ---------------------------------------------------------------------------

void TUF_PreviewDate::SetCaptions()
{
    setWindowTitle(Pad(Format(getUIT(361), {ProductName()})));
    SG_PreviewDate->setHomeText(Pad(getUIT(362)));
    SG_PreviewDate->SetColCount(3);
    for (int c = 1; c <= 3; ++c)
        SG_PreviewDate->setHeaderCellText(c, Pad(getUIT(362 + c)));
    Lbl_CutOffDate->setText(Pad(getUIT(375)));
    BBtn_Refresh->setText(Pad(getUIT(379)));
    BBtn_Ok->setText(Pad(getUIT(380)));
    BBtn_Cancel->setText(Pad(getUIT(381)));
}

void TUF_PreviewDate::SetHints()
{
    BBtn_Refresh->setToolTip(Hint(2002, 2003));
    BBtn_Ok->setToolTip(Hint(2004, 2005));
    BBtn_Cancel->setToolTip(Hint(2006, 2007));
}

void TUF_PreviewDate::SetFonts()
{
    TklForm::SetFonts();
    QFont f = Lbl_COD_Status->font();
    ApplySystemFont(f);
    Lbl_COD_Status->setFont(f);
    TklGrid& g = *SG_PreviewDate;
    g.setGridReadOnly(true);
    g.setGutterKind(gkString);
    g.setShowHeader(true);
    g.setMoveDown(false);
    g.setMoveWrap(mwGrid);
    g.setScrollBarKind(ssNone);
    g.SetRowCount(0);
    g.setColColor(3, clBtnFace);
    g.setColCanSelect(3, false);
    g.setColHorAlign(1, haLeft);
    g.setColHorAlign(2, haLeft);
    g.setColHorAlign(3, haCenter);
}

void TUF_PreviewDate::SetMetrics()
{
    SG_PreviewDate->setHeaderHeight(intTextHeight + 8);
    SG_PreviewDate->setDefaultRowHeight(intTextHeight + 11);
    DTP_CutOffDate->setFixedWidth(S(100));
    Pnl_PreviewDate_COD->setFixedHeight(DTP_CutOffDate->sizeHint().height() + 12);
    for (QPushButton* b : {BBtn_Refresh, BBtn_Ok, BBtn_Cancel})
        b->setFixedSize(S(80), BBtnHeight());
    Pnl_PreviewDate_BBtn->setFixedHeight(BBtn_Cancel->height() + 12);
}

void TUF_PreviewDate::ArrangeControls()
{
    const int h = Pnl_PreviewDate_COD->height();
    DTP_CutOffDate->setFixedHeight(DTP_CutOffDate->sizeHint().height());
    Lbl_CutOffDate->adjustSize();
    Lbl_CutOffDate->move(8, (h - Lbl_CutOffDate->height()) / 2);
    DTP_CutOffDate->move(Lbl_CutOffDate->x() + Lbl_CutOffDate->width() + 8, (h - DTP_CutOffDate->height()) / 2);
    Lbl_COD_Status->adjustSize();
    Lbl_COD_Status->move(DTP_CutOffDate->x() + DTP_CutOffDate->width() + 8, (h - Lbl_COD_Status->height()) / 2);
    SG_PreviewDate->AutoSizeGutter(true);
    SG_PreviewDate->AutoSizeCols(true);
    ResizeLayout(false);
}

void TUF_PreviewDate::ResizeLayout(bool Full)
{
    (void)Full;
    const int w = width(), h = height();
    const int buttons = Pnl_PreviewDate_BBtn->height(), cod = Pnl_PreviewDate_COD->height();
    Pnl_PreviewDate_BBtn->setGeometry(0, h - buttons, w, buttons);
    Pnl_PreviewDate_COD->setGeometry(0, h - buttons - cod, w, cod);
    SG_PreviewDate->setGeometry(0, 0, w, std::max(h - buttons - cod, 0));
    Bvl_PreviewDate_BBtn->setGeometry(0, 0, w, 2);
    Lbl_COD_Status->resize(std::max(w - Lbl_COD_Status->x() - 8, Lbl_COD_Status->width()), Lbl_COD_Status->height());
    BBtn_Cancel->move(w - BBtn_Cancel->width() - 8, 6);
    BBtn_Ok->move(BBtn_Cancel->x() - BBtn_Ok->width() - 8, 6);
    BBtn_Refresh->move(8, 6);
}

void TUF_PreviewDate::SetMinSize()
{
    const TklGrid& g = *SG_PreviewDate;
    const int h = g.TotalHeight() + Pnl_PreviewDate_COD->height() + Pnl_PreviewDate_BBtn->height();
    int w = std::max(g.TotalWidth(), CaptionWidth(windowTitle(), false, true));
    const QFontMetrics fm(Lbl_COD_Status->font());
    for (int id : StatusTexts)
        w = std::max(w, fm.horizontalAdvance(getUIT(id)) + Lbl_CutOffDate->width() + DTP_CutOffDate->width() + 32);
    w = std::max(w, BBtn_Refresh->width() + BBtn_Ok->width() + BBtn_Cancel->width() + 32);
    SetMinOuterSize(OuterWidth(w), OuterHeight(h));
}

// ---------------------------------------------------------------------------
// Activation
// ---------------------------------------------------------------------------

void TUF_PreviewDate::showEvent(QShowEvent* Event)
{
    TklForm::showEvent(Event);
    if (!Event->spontaneous())
        FormActivate();
}

void TUF_PreviewDate::FormActivate()
{
    ActivateOverMain(true);
    MarkPicker(false);
    SelectFirstCell();
    UpdateSelectHint();
    UpdateCODStatus();
    ArrangeControls();
    SetMinSize();
    FitToWorkArea();
    if (SG_PreviewDate->isEnabled())
        SG_PreviewDate->setFocus(Qt::ActiveWindowFocusReason);
}

void TUF_PreviewDate::reject() { BBtn_Cancel->click(); }
