#include "ui/F_About.h"

#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/klAD.h"
#include "app/klCellFormat.h"
#include "app/klImages.h"
#include "app/klMainHooks.h"
#include "app/klUIL.h"
#include "controls/klGrid.h"
#include "spreadsheet/klOCP.h"
#include "spreadsheet/klXL.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

TUF_About* UF_About = nullptr;

namespace {

// The product's full title shown in the first row.
const char* const FullTitle = "Kelo TOV Vyn: Tovmaker";
constexpr int Rows = 4;

QString Pad(const QString& Text)
{
    return Format(QStringLiteral(" %s "), {Text});
}

} // namespace

TUF_About::TUF_About(QWidget* Parent)
    : TklForm(Parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("UF_About"));
    setModal(true);
    UF_About = this;

    SG_About = new TklGrid(this);
    SG_About->setObjectName(QStringLiteral("SG_About"));
    Pnl_About_BBtn = new QWidget(this);
    Pnl_About_BBtn->setObjectName(QStringLiteral("Pnl_About_BBtn"));
    Img_UV = new QLabel(Pnl_About_BBtn);
    Img_UV->setObjectName(QStringLiteral("Img_UV"));
    Img_UV->setPixmap(klImages::LogoPicture());
    Img_UV->resize(145, 37);
    BBtn_Close = new QPushButton(Pnl_About_BBtn);
    BBtn_Close->setObjectName(QStringLiteral("BBtn_Close"));
    BBtn_Close->setAutoDefault(false);
    BBtn_Close->setIcon(QIcon(klImages::IL_Main_16(glClose)));
    connect(BBtn_Close, &QPushButton::clicked, this, [this] { done(mrClose); });

    SG_About->SetColCount(1);
    SG_About->setGridReadOnly(true);
    SG_About->setGutterKind(gkString);
    SG_About->setShowHeader(false);
    SG_About->setScrollBarKind(ssNone);
    SG_About->setShowSelection(false);
    SG_About->setHomeHorAlign(haLeft);
    SetRows();

    Construct();
}

TUF_About::~TUF_About()
{
    if (UF_About == this)
        UF_About = nullptr;
}

void TUF_About::SetRows()
{
    SG_About->SetRowCount(Rows);
}

void TUF_About::SetCaptions()
{
    setWindowTitle(Pad(Format(getUIT(217), {ProductName()})));
    const int gutter[Rows] = {218, 219, 225, 226};
    for (int r = 1; r <= Rows; ++r)
        SG_About->setGutterCellText(r, Pad(getUIT(gutter[r - 1])));
    BBtn_Close->setText(Pad(getUIT(231)));
}

void TUF_About::SetHints()
{
    BBtn_Close->setToolTip(getUIT(1860) + QStringLiteral("\r\n") + getUIT(1861));
}

void TUF_About::SetValues()
{
    SG_About->setCells(1, 1, Pad(QString::fromLatin1(FullTitle)));
    SG_About->setCells(1, 2, Pad(objAD ? objAD->getVersion() : QString()));
    SG_About->setCells(1, 3, Pad(objXL ? objXL->XLVersionName() : QString()));
    SG_About->setCells(1, 4, Pad(objOCP ? objOCP->OCPName() : QString()));
}

void TUF_About::SetFonts()
{
    TklForm::SetFonts();
    SG_About->setFont(font());
    SG_About->setLinkGutterFont(false);
    SG_About->setLinkHeaderFont(false);
    SG_About->setLinkHomeFont(false);
    SG_About->setGridFontColor(clWindowText);
    SG_About->setGridFontUnderline(false);
}

void TUF_About::SetMetrics()
{
    SG_About->setDefaultRowHeight(intTextHeight + 8);
    for (int r = 1; r <= Rows; ++r)
        SG_About->setRowHeights(r, intTextHeight + 8);
    BBtn_Close->resize(S(80), BBtnHeight());
    Pnl_About_BBtn->resize(Pnl_About_BBtn->width(), std::max(Img_UV->height() + 4, BBtn_Close->height() + 12));
}

void TUF_About::ArrangeControls()
{
    const int ph = Pnl_About_BBtn->height();
    BBtn_Close->move(BBtn_Close->x(), (ph - BBtn_Close->height()) / 2);
    Img_UV->move(8, (ph - Img_UV->height()) / 2);
    SG_About->AutoSizeGutter(false);
    SG_About->AutoSizeCols(false);
}

void TUF_About::ResizeLayout(bool Full)
{
    const int ph = Pnl_About_BBtn->height();
    SG_About->setGeometry(0, 0, width(), std::max(height() - ph, 0));
    Pnl_About_BBtn->setGeometry(0, height() - ph, width(), ph);
    BBtn_Close->move(width() - 8 - BBtn_Close->width(), BBtn_Close->y());
    if (Full)
        SG_About->setColWidths(1, std::max(SG_About->width() - SG_About->GutterWidth() - 4, 0));
}

void TUF_About::SetMinSize()
{
    const int h = SG_About->TotalHeight() + Pnl_About_BBtn->height();
    const int w = std::max(SG_About->TotalWidth(), Img_UV->width() + BBtn_Close->width() + 24);
    SetMinOuterSize(std::max(OuterWidth(w), CaptionWidth(windowTitle(), false, true)), OuterHeight(h));
}

void TUF_About::showEvent(QShowEvent* Event)
{
    TklForm::showEvent(Event);
    FormActivate();
}

void TUF_About::FormActivate()
{
    kl::RestoreMainWindow();
    SetRows();
    SetCaptions();
    SetFonts();
    SetValues();
    ArrangeControls();
    SetMinSize();
    FitToWorkArea();
    ResizeLayout(true);
    if (SG_About->isEnabled())
        SG_About->setFocus(Qt::OtherFocusReason);
}

void TUF_About::reject()
{
    done(mrClose);
}
