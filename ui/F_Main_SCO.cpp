// The S Curve Options tab: the series to generate, the cut-off date and the
// quantities, with the dependencies between them enforced as the user clicks,
// and the two previews that show, in ready-made pictures, what the output
// charts will hold.
#include "ui/F_Main_SCO.h"

#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/klCellFormat.h"
#include "app/klImages.h"
#include "app/klUIL.h"
#include "controls/klVLabel.h"
#include "model/klDF.h"
#include "model/klDSM.h"
#include "model/klDV.h"
#include "model/klSCO.h"
#include "model/klTD.h"
#include "ui/F_Main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>

#include <cmath>

using namespace klmain;

namespace {

// The legend's series: Baseline, Actual, Target and the cut-off date line.
const char* const LegendSeries[] = {"BL", "ACT", "TGT", "COD"};

// The picture a preview shows for an index, by the suffix of its name: the
// series letters (B Baseline, A Actual, T Target), "_D" for the pale pictures
// of a series chosen without a quantity.
QString PictureSuffix(int Index)
{
    if (Index == 1)
        return QStringLiteral("Blank");
    if (!klImages::IsPreviewIndex(Index))
        return QStringLiteral("Disabled");
    const int series = ((Index - 1) / 2) & 7;
    QString s;
    if (series & 1)
        s += QLatin1Char('B');
    if (series & 2)
        s += QLatin1Char('A');
    if (series & 4)
        s += QLatin1Char('T');
    return Index >= 16 ? s : s + QStringLiteral("_D");
}

void SetColor(QWidget* W, QPalette::ColorRole Role, TColor Color)
{
    QPalette p = W->palette();
    p.setColor(Role, ColorToQColor(Color));
    W->setPalette(p);
}

// An edit box, picker or drop-down: background and text colours.
void SetFieldColors(QWidget* W, TColor Back, TColor Text)
{
    QPalette p = W->palette();
    p.setColor(QPalette::Base, ColorToQColor(Back));
    p.setColor(QPalette::Button, ColorToQColor(Back));
    p.setColor(QPalette::Text, ColorToQColor(Text));
    p.setColor(QPalette::ButtonText, ColorToQColor(Text));
    W->setPalette(p);
}

void SetBack(QWidget* W, TColor Back)
{
    SetColor(W, QPalette::Base, Back);
}

// The text of a number as short as it can be written, with the user's
// decimal separator.
QString ShortestNumber(double Value)
{
    QString s = QString::number(Value, 'g', QLocale::FloatingPointShortest);
    return s.replace(QLatin1Char('.'), SystemFormatSettings().DecimalSeparator);
}

bool DefinitionsExist()
{
    return objTDs && objTDs->Count() > 0;
}

} // namespace

// --- Make-up -----------------------------------------------------------------

TklPage_SCO::TklPage_SCO(TUF_Main* Form, QWidget* Parent) : TklMainPage(Form, Parent, QStringLiteral("TS_SCO"), 130, 48)
{
    auto* l = Pnl_SCO_L = Make<QWidget>(this, QStringLiteral("Pnl_SCO_L"));
    auto* r = Pnl_SCO_R = Make<QWidget>(this, QStringLiteral("Pnl_SCO_R"));
    Pnl_SCO_SCO = CaptionPanel(l, QStringLiteral("Pnl_SCO_SCO"));
    Img_SCO_SCO = StatusImage(Pnl_SCO_SCO, QStringLiteral("Img_SCO_SCO"));
    CB_SCO_GenerateBL = Make<QCheckBox>(l, QStringLiteral("CB_SCO_GenerateBL"));
    CB_SCO_GenerateEarlyBL = Make<QCheckBox>(l, QStringLiteral("CB_SCO_GenerateEarlyBL"));
    CB_SCO_GenerateLateBL = Make<QCheckBox>(l, QStringLiteral("CB_SCO_GenerateLateBL"));
    CB_SCO_GenerateACT = Make<QCheckBox>(l, QStringLiteral("CB_SCO_GenerateACT"));
    CB_SCO_GenerateTGT = Make<QCheckBox>(l, QStringLiteral("CB_SCO_GenerateTGT"));
    CB_SCO_GenerateEarlyTGT = Make<QCheckBox>(l, QStringLiteral("CB_SCO_GenerateEarlyTGT"));
    CB_SCO_GenerateLateTGT = Make<QCheckBox>(l, QStringLiteral("CB_SCO_GenerateLateTGT"));
    CB_SCO_GeneratePSC = Make<QCheckBox>(l, QStringLiteral("CB_SCO_GeneratePSC"));
    CB_SCO_GeneratePHG = Make<QCheckBox>(l, QStringLiteral("CB_SCO_GeneratePHG"));
    CB_SCO_GenerateTPD = Make<QCheckBox>(l, QStringLiteral("CB_SCO_GenerateTPD"));
    Bvl_SCO_SCO = Bevel(l, QStringLiteral("Bvl_SCO_SCO"));
    Bvl_SCO_COD = Bevel(l, QStringLiteral("Bvl_SCO_COD"));
    Lbl_SCO_CutOffDate = Make<QLabel>(l, QStringLiteral("Lbl_SCO_CutOffDate"));
    DTP_SCO_CutOffDate = DatePicker(l, QStringLiteral("DTP_SCO_CutOffDate"));
    BBtn_SCO_PreviewCOD = Button(l, QStringLiteral("BBtn_SCO_PreviewCOD"), 38);
    Lbl_SCO_CutOffDate_Note1 = Make<QLabel>(l, QStringLiteral("Lbl_SCO_CutOffDate_Note1"));
    Lbl_SCO_CutOffDate_Note2 = Make<QLabel>(l, QStringLiteral("Lbl_SCO_CutOffDate_Note2"));
    Lbl_SCO_CutOffDate_Note3 = Make<QLabel>(l, QStringLiteral("Lbl_SCO_CutOffDate_Note3"));
    Pnl_SCO_QAO = CaptionPanel(l, QStringLiteral("Pnl_SCO_QAO"));
    Img_SCO_QAO = StatusImage(Pnl_SCO_QAO, QStringLiteral("Img_SCO_QAO"));
    CB_SCO_GraphMH = Make<QCheckBox>(l, QStringLiteral("CB_SCO_GraphMH"));
    Lbl_SCO_MHQty = Make<QLabel>(l, QStringLiteral("Lbl_SCO_MHQty"));
    DDL_SCO_MHQty = Make<QComboBox>(l, QStringLiteral("DDL_SCO_MHQty"));
    Lbl_SCO_MHPPPD = Make<QLabel>(l, QStringLiteral("Lbl_SCO_MHPPPD"));
    TB_SCO_MHPPPD = Edit(l, QStringLiteral("TB_SCO_MHPPPD"));
    Img_SCO_MHPPPD = StatusImage(l, QStringLiteral("Img_SCO_MHPPPD"));
    Bvl_SCO_QAO = Bevel(l, QStringLiteral("Bvl_SCO_QAO"));
    CB_SCO_GraphCost = Make<QCheckBox>(l, QStringLiteral("CB_SCO_GraphCost"));
    Lbl_SCO_CostQty = Make<QLabel>(l, QStringLiteral("Lbl_SCO_CostQty"));
    DDL_SCO_CostQty = Make<QComboBox>(l, QStringLiteral("DDL_SCO_CostQty"));

    SCP.Shown = &intShownSCP;
    SCP.FirstCaption = 158;
    HGP.Shown = &intShownHGP;
    HGP.FirstCaption = 169;
    for (TPreview* p : {&SCP, &HGP}) {
        const QString kind = p == &SCP ? QStringLiteral("SC") : QStringLiteral("HG");
        const QString pre = p == &SCP ? QStringLiteral("SCP") : QStringLiteral("HGP");
        p->Panel = CaptionPanel(r, QStringLiteral("Pnl_SCO_%1_Preview").arg(pre));
        p->XAxis = Make<QLabel>(r, QStringLiteral("Lbl_SCO_%1_XAxis").arg(pre));
        p->Bevel = Bevel(r, QStringLiteral("Bvl_SCO_Legend_") + kind);
        p->Legend = Make<QLabel>(r, QStringLiteral("Lbl_SCO_Legend_") + kind);
        for (int s = 0; s < 4; ++s)
            p->Labels[size_t(s)] = Make<QLabel>(r, QStringLiteral("Lbl_SCO_Legend_%1_%2").arg(QLatin1String(LegendSeries[s]), kind));
    }
    CreatePreviews();
}

void TklPage_SCO::CreatePreviews()
{
    for (TPreview* p : {&SCP, &HGP}) {
        const bool sc = p == &SCP;
        const QString kind = sc ? QStringLiteral("SC") : QStringLiteral("HG");
        const QString pre = sc ? QStringLiteral("SCP") : QStringLiteral("HGP");
        for (int index = 0; index <= 31; ++index) {
            if (index != 0 && !klImages::IsPreviewIndex(index))
                continue;
            auto* pic = Make<QLabel>(Pnl_SCO_R, QStringLiteral("Img_SCO_%1_%2").arg(pre, PictureSuffix(index)));
            pic->setPixmap(sc ? klImages::PreviewSCP(index) : klImages::PreviewHGP(index));
            pic->resize(pic->pixmap().size());
            pic->hide();
            p->Pictures[size_t(index)] = pic;
        }
        p->YAxis = Make<TklVLabel>(Pnl_SCO_R, QStringLiteral("VLbl_SCO_%1_YAxis").arg(pre));
        p->YAxis->setTransparent(true);
        for (int series = 0; series < 4; ++series)
            for (bool disabled : {false, true}) {
                auto* img = Make<QLabel>(Pnl_SCO_R, QStringLiteral("Img_SCO_Legend_%1%2%3")
                                                        .arg(QLatin1String(LegendSeries[series]),
                                                             disabled ? QStringLiteral("_Disabled_") : QStringLiteral("_"),
                                                             kind));
                img->setPixmap(sc ? klImages::LegendLineSC(series, disabled) : klImages::LegendLineHG(series, disabled));
                img->setScaledContents(true);
                img->resize(img->pixmap().size());
                (disabled ? p->DisabledLines : p->Lines)[size_t(series)] = img;
            }
    }
}

QList<QCheckBox*> TklPage_SCO::SeriesBoxes() const
{
    return {CB_SCO_GenerateBL,  CB_SCO_GenerateEarlyBL,  CB_SCO_GenerateLateBL, CB_SCO_GenerateACT,
            CB_SCO_GenerateTGT, CB_SCO_GenerateEarlyTGT, CB_SCO_GenerateLateTGT};
}

QList<QCheckBox*> TklPage_SCO::OtherBoxes() const
{
    return {CB_SCO_GeneratePSC, CB_SCO_GeneratePHG, CB_SCO_GenerateTPD, CB_SCO_GraphMH, CB_SCO_GraphCost};
}

// --- Texts -------------------------------------------------------------------

void TklPage_SCO::SetCaptions()
{
    Pnl_SCO_SCO->setText(Title(131));
    CB_SCO_GenerateBL->setText(Pad(132));
    CB_SCO_GenerateEarlyBL->setText(Pad(133));
    CB_SCO_GenerateLateBL->setText(Pad(134));
    CB_SCO_GenerateACT->setText(Pad(135));
    CB_SCO_GenerateTGT->setText(Pad(136));
    CB_SCO_GenerateEarlyTGT->setText(Pad(137));
    CB_SCO_GenerateLateTGT->setText(Pad(138));
    CB_SCO_GeneratePSC->setText(Pad(139));
    CB_SCO_GeneratePHG->setText(Pad(140));
    CB_SCO_GenerateTPD->setText(Pad(141));
    Lbl_SCO_CutOffDate->setText(Pad(142));
    BBtn_SCO_PreviewCOD->setText(Pad(143));
    Lbl_SCO_CutOffDate_Note1->setText(Pad(144));
    Lbl_SCO_CutOffDate_Note2->setText(Pad(145));
    Lbl_SCO_CutOffDate_Note3->setText(Pad(146));
    Pnl_SCO_QAO->setText(Title(147));
    CB_SCO_GraphMH->setText(Pad(148));
    Lbl_SCO_MHQty->setText(Pad(149));
    Lbl_SCO_MHPPPD->setText(Pad(152));
    CB_SCO_GraphCost->setText(Pad(153));
    Lbl_SCO_CostQty->setText(Pad(154));
    // Preview title, X axis, legend title, then the four series: 157..167 and 168..178.
    for (TPreview* p : {&SCP, &HGP}) {
        const int first = p == &SCP ? 157 : 168;
        p->Panel->setText(Title(first));
        p->XAxis->setText(Pad(first + 5));
        p->Legend->setText(Pad(first + 6));
        for (int s = 0; s < 4; ++s)
            p->Labels[size_t(s)]->setText(Pad(first + 7 + s));
    }
    FillDropDown(DDL_SCO_MHQty, {150, 151});
    FillDropDown(DDL_SCO_CostQty, {155, 156});
}

void TklPage_SCO::SetHints()
{
    CB_SCO_GenerateBL->setToolTip(Hint({1797, 1798}));
    CB_SCO_GenerateEarlyBL->setToolTip(Hint({1799, 1800}));
    CB_SCO_GenerateLateBL->setToolTip(Hint({1801, 1802}));
    CB_SCO_GenerateACT->setToolTip(Hint({1803, 1804}));
    CB_SCO_GenerateTGT->setToolTip(Hint({1805, 1806}));
    CB_SCO_GenerateEarlyTGT->setToolTip(Hint({1807, 1808}));
    CB_SCO_GenerateLateTGT->setToolTip(Hint({1809, 1810}));
    CB_SCO_GeneratePSC->setToolTip(Hint({1811, 1812}));
    CB_SCO_GeneratePHG->setToolTip(Hint({1813, 1814}));
    CB_SCO_GenerateTPD->setToolTip(Hint({1815, 1816}));
    DTP_SCO_CutOffDate->setToolTip(Hint({1817}));
    BBtn_SCO_PreviewCOD->setToolTip(Hint({1818, 1819}));
    CB_SCO_GraphMH->setToolTip(Hint({1820, 1821}));
    DDL_SCO_MHQty->setToolTip(Hint({1822}));
    TB_SCO_MHPPPD->setToolTip(Hint({1823}));
    CB_SCO_GraphCost->setToolTip(Hint({1824, 1825}));
    DDL_SCO_CostQty->setToolTip(Hint({1826}));
}

// --- Sizes and positions -------------------------------------------------------

void TklPage_SCO::SetMetrics()
{
    const int edit = EditH();
    FitEditHeights(this, edit);
    for (QWidget* p : {Pnl_SCO_SCO, Pnl_SCO_QAO, SCP.Panel, HGP.Panel})
        p->setFixedHeight(PanelH());
    FixSize({DTP_SCO_CutOffDate}, Sc(100), edit);
    FixSize({BBtn_SCO_PreviewCOD}, Sc(80), BtnH());
    FitCheckBoxes(SeriesBoxes() + OtherBoxes());
    FixSize({DDL_SCO_MHQty, DDL_SCO_CostQty}, Sc(140), edit);
    QList<QLabel*> labels{Lbl_SCO_CutOffDate, Lbl_SCO_CutOffDate_Note1, Lbl_SCO_CutOffDate_Note2,
                          Lbl_SCO_CutOffDate_Note3, Lbl_SCO_MHQty, Lbl_SCO_MHPPPD, Lbl_SCO_CostQty};
    for (const TPreview* p : {&SCP, &HGP}) {
        labels << p->XAxis << p->Legend;
        for (QLabel* l : p->Labels)
            labels << l;
    }
    FitLabels(labels);
}

void TklPage_SCO::Arrange()
{
    QWidget* l = Pnl_SCO_L;
    const auto below = [&](QWidget* W, QWidget* Prev, int Gap = 6) { W->move(8, Bottom(Prev) + Gap); };
    QWidget* sco = Pnl_SCO_SCO;
    sco->move(0, 0);
    below(CB_SCO_GenerateBL, sco);
    const int col2 = std::max({CB_SCO_GenerateBL->width(), CB_SCO_GenerateACT->width(), CB_SCO_GenerateTGT->width()})
                     + 8 + 8;
    CB_SCO_GenerateEarlyBL->move(col2, CB_SCO_GenerateBL->y());
    CB_SCO_GenerateLateBL->move(col2, Bottom(CB_SCO_GenerateEarlyBL) + 6);
    below(CB_SCO_GenerateACT, CB_SCO_GenerateLateBL);
    below(CB_SCO_GenerateTGT, CB_SCO_GenerateACT);
    CB_SCO_GenerateEarlyTGT->move(col2, CB_SCO_GenerateTGT->y());
    CB_SCO_GenerateLateTGT->move(col2, Bottom(CB_SCO_GenerateEarlyTGT) + 6);
    below(Bvl_SCO_SCO, CB_SCO_GenerateLateTGT);
    below(CB_SCO_GeneratePSC, Bvl_SCO_SCO, 4);
    below(CB_SCO_GeneratePHG, CB_SCO_GeneratePSC);
    below(CB_SCO_GenerateTPD, CB_SCO_GeneratePHG);
    below(Bvl_SCO_COD, CB_SCO_GenerateTPD);
    QWidget* dtp = DTP_SCO_CutOffDate;
    QWidget* lbl = Lbl_SCO_CutOffDate;
    lbl->move(8, Bottom(Bvl_SCO_COD) + 6 + (dtp->height() - lbl->height()) / 2);
    dtp->move(Right(lbl) + 8, Bottom(Bvl_SCO_COD) + 6);
    QWidget* prev = BBtn_SCO_PreviewCOD;
    prev->move(Right(dtp) + 8, dtp->y() + (dtp->height() - prev->height()) / 2);
    below(Lbl_SCO_CutOffDate_Note1, dtp);
    Lbl_SCO_CutOffDate_Note2->move(Right(Lbl_SCO_CutOffDate_Note1) + 3, Lbl_SCO_CutOffDate_Note1->y());
    Lbl_SCO_CutOffDate_Note3->move(Lbl_SCO_CutOffDate_Note2->x(), Bottom(Lbl_SCO_CutOffDate_Note2) + 3);
    QWidget* qao = Pnl_SCO_QAO;
    qao->move(0, Bottom(Lbl_SCO_CutOffDate_Note3) + 9);
    below(CB_SCO_GraphMH, qao);
    const int sub = 8 + style()->pixelMetric(QStyle::PM_IndicatorWidth) + 4;
    const int ddl = std::max(Lbl_SCO_MHQty->width(), Lbl_SCO_CostQty->width()) + sub + 8;
    const auto labelled = [&](QWidget* Lbl, QWidget* Box, QWidget* Prev) {
        Box->move(Box == TB_SCO_MHPPPD ? Box->x() : ddl, Bottom(Prev) + 6);
        Lbl->move(sub, Box->y() + (Box->height() - Lbl->height()) / 2);
    };
    labelled(Lbl_SCO_MHQty, DDL_SCO_MHQty, CB_SCO_GraphMH);
    QWidget* pppd = TB_SCO_MHPPPD;
    pppd->resize(Sc(50), pppd->height());
    labelled(Lbl_SCO_MHPPPD, pppd, DDL_SCO_MHQty);
    pppd->move(Right(Lbl_SCO_MHPPPD) + 8, pppd->y());
    for (QWidget* d : {DDL_SCO_MHQty, DDL_SCO_CostQty})
        d->setFixedWidth(std::max(Right(pppd) - ddl, Sc(60)));
    Img_SCO_MHPPPD->move(Right(pppd) + 4, pppd->y() + (pppd->height() - 21) / 2);
    below(Bvl_SCO_QAO, pppd);
    below(CB_SCO_GraphCost, Bvl_SCO_QAO, 4);
    labelled(Lbl_SCO_CostQty, DDL_SCO_CostQty, CB_SCO_GraphCost);

    // The left panel is as wide as its widest row.
    const auto cw = [](const QWidget* W) { return W->width(); };
    const int lw = std::max({cw(CB_SCO_GenerateBL) + cw(CB_SCO_GenerateEarlyBL) + 24,
                             cw(CB_SCO_GenerateTGT) + cw(CB_SCO_GenerateEarlyTGT) + 24, cw(CB_SCO_GeneratePSC) + 16,
                             cw(CB_SCO_GeneratePHG) + 16, cw(CB_SCO_GenerateTPD) + 16,
                             cw(Lbl_SCO_CutOffDate) + cw(DTP_SCO_CutOffDate) + cw(BBtn_SCO_PreviewCOD) + 32,
                             cw(Lbl_SCO_CutOffDate_Note1) + cw(Lbl_SCO_CutOffDate_Note2) + 19,
                             Right(Lbl_SCO_CutOffDate_Note3) + 8, cw(CB_SCO_GraphMH) + 16,
                             Right(Lbl_SCO_MHQty) + cw(DDL_SCO_MHQty) + 16,
                             Right(Lbl_SCO_MHPPPD) + cw(TB_SCO_MHPPPD) + 22 + 20, cw(CB_SCO_GraphCost) + 16,
                             Right(Lbl_SCO_CostQty) + cw(DDL_SCO_CostQty) + 16});
    l->setFixedWidth(lw);
    sco->setFixedWidth(lw);
    qao->setFixedWidth(lw);
    for (QWidget* p : {sco, qao}) {
        QWidget* i = p == sco ? Img_SCO_SCO : Img_SCO_QAO;
        i->move(p->width() - 22 - 8, (p->height() - 21) / 2);
    }
    for (QWidget* b : {Bvl_SCO_SCO, Bvl_SCO_COD, Bvl_SCO_QAO})
        b->setFixedWidth(lw - 16);
    l->setFixedHeight(Bottom(DDL_SCO_CostQty) + 6);

    // The right panel: the two previews, each with its axis caption and legend.
    QWidget* r = Pnl_SCO_R;
    int top = 0;
    for (TPreview* p : {&SCP, &HGP}) {
        p->Panel->move(0, top);
        QWidget* pic = p->Pictures[0];
        pic->move(8 + intTextHeight + 6, Bottom(p->Panel) + 14);
        // The sixteen pictures of a preview lie on one another.
        for (QLabel* other : p->Pictures)
            if (other)
                other->move(pic->pos());
        p->YAxis->move(8, pic->y());
        CentreAxisLabel(*p);
        QWidget* axis = p->XAxis;
        axis->move(pic->x() + (pic->width() - axis->width()) / 2, Bottom(pic) + 4);
        p->Bevel->move(0, Bottom(axis) + 13);
        int x = 8;
        QWidget* last = nullptr;
        for (QLabel* label : {p->Legend, p->Labels[0], p->Labels[1], p->Labels[2], p->Labels[3]}) {
            last = label;
            last->move(x, Bottom(p->Bevel) + 4);
            x = Right(last) + 8;
        }
        for (int s = 0; s < 4; ++s)
            for (QLabel* img : {p->DisabledLines[size_t(s)], p->Lines[size_t(s)]})
                img->move(img->x(), Bottom(last) + 6);
        AlignLegendLinesOf(*p);
        top = Bottom(p->DisabledLines[3]) + 14;
    }
    r->setFixedHeight(top - 14 + 6);
    r->setMinimumWidth(8 + intTextHeight + 6 + SCP.Pictures[0]->width() + 8);
}

void TklPage_SCO::Resize(bool)
{
    QWidget* l = Pnl_SCO_L;
    QWidget* r = Pnl_SCO_R;
    l->move(0, 0);
    r->setGeometry(Right(l), 0, std::max(width() - l->width(), r->minimumWidth()), r->height());
    for (QWidget* w : {static_cast<QWidget*>(SCP.Panel), static_cast<QWidget*>(HGP.Panel),
                       static_cast<QWidget*>(SCP.Bevel), static_cast<QWidget*>(HGP.Bevel)})
        w->resize(r->width(), w->height());
}

QSize TklPage_SCO::ContentSize() const
{
    return {Pnl_SCO_L->width() + Pnl_SCO_R->minimumWidth(), std::max(Pnl_SCO_L->height(), Pnl_SCO_R->height())};
}

// --- Handlers and guards -------------------------------------------------------

void TklPage_SCO::Wire()
{
    // Leaving the box empties its undo buffer.
    F->GuardEdit(TB_SCO_MHPPPD, {0, &TUF_Main::ValidateMHPPPD, {}, [](QLineEdit* Box) { ClearUndo(Box); }});
    InitPreviewsSCO();
    WireSCO();
}

void TklPage_SCO::WireSCO()
{
    for (QCheckBox* b : SeriesBoxes())
        connect(b, &QCheckBox::toggled, this, [this] { SCOSeriesClick(); });
    for (QCheckBox* b : OtherBoxes())
        connect(b, &QCheckBox::toggled, this, [this] { SCOOptionChange(); });
    connect(DTP_SCO_CutOffDate, &QDateEdit::dateChanged, this, [this] { SCOOptionChange(); });
    for (QComboBox* d : {DDL_SCO_MHQty, DDL_SCO_CostQty})
        connect(d, &QComboBox::currentIndexChanged, this, [this] { SCOOptionChange(); });
    connect(TB_SCO_MHPPPD, &QLineEdit::textChanged, this, [this] { SCOOptionChange(); });
    connect(BBtn_SCO_PreviewCOD, &QPushButton::clicked, this, [this] { BBtn_SCO_PreviewCODClick(); });
}

void TklPage_SCO::GoToField(int FldID, int)
{
    const std::pair<int, QWidget*> fields[] = {{1519, CB_SCO_GenerateBL}, {1532, DTP_SCO_CutOffDate},
                                               {1533, CB_SCO_GraphMH},    {1534, TB_SCO_MHPPPD},
                                               {1536, DDL_SCO_MHQty},     {1539, DDL_SCO_CostQty}};
    for (const auto& [fld, w] : fields)
        if (fld == FldID)
            FocusField(w, false);
}

// --- Page functions ----------------------------------------------------------

void TklPage_SCO::ClearPageSCO()
{
    blnPageLoading = true;
    for (QCheckBox* b : SeriesBoxes() + OtherBoxes())
        b->setChecked(false);
    DTP_SCO_CutOffDate->setDate(QDate::currentDate());
    DDL_SCO_MHQty->setCurrentIndex(0);
    DDL_SCO_CostQty->setCurrentIndex(0);
    TB_SCO_MHPPPD->clear();
    DisablePreviewSCP();
    DisableLegendSC();
    DisablePreviewHGP();
    DisableLegendHG();
    blnPageLoading = false;
}

void TklPage_SCO::EnablePageSCO(bool Enabled)
{
    blnPageEnabled = Enabled;
    if (!Enabled) {
        ClearPageSCO();
        for (QWidget* img : {Img_SCO_SCO, Img_SCO_QAO, Img_SCO_MHPPPD})
            F->SetStatusIcon(img, QString(), false);
    }
    const TColor text = Enabled ? clWindowText : clGrayText;
    for (QWidget* w : std::initializer_list<QWidget*>{
             CB_SCO_GenerateBL, CB_SCO_GenerateEarlyBL, CB_SCO_GenerateLateBL, CB_SCO_GenerateACT, CB_SCO_GenerateTGT,
             CB_SCO_GenerateEarlyTGT, CB_SCO_GenerateLateTGT, CB_SCO_GeneratePSC, CB_SCO_GeneratePHG,
             CB_SCO_GenerateTPD, Lbl_SCO_CutOffDate, DTP_SCO_CutOffDate, BBtn_SCO_PreviewCOD,
             Lbl_SCO_CutOffDate_Note1, Lbl_SCO_CutOffDate_Note2, Lbl_SCO_CutOffDate_Note3, CB_SCO_GraphMH,
             Lbl_SCO_MHQty, DDL_SCO_MHQty, Lbl_SCO_MHPPPD, TB_SCO_MHPPPD, CB_SCO_GraphCost, Lbl_SCO_CostQty,
             DDL_SCO_CostQty})
        w->setEnabled(Enabled);
    for (QWidget* w : {static_cast<QWidget*>(SCP.XAxis), static_cast<QWidget*>(HGP.XAxis),
                       static_cast<QWidget*>(SCP.YAxis), static_cast<QWidget*>(HGP.YAxis)})
        w->setEnabled(Enabled);
    ColourPage({Pnl_SCO_SCO, Pnl_SCO_QAO, SCP.Panel, HGP.Panel},
               {TB_SCO_MHPPPD, DTP_SCO_CutOffDate, DDL_SCO_MHQty, DDL_SCO_CostQty}, Enabled);
    for (QWidget* d : {DDL_SCO_MHQty, DDL_SCO_CostQty})
        SetColor(d, QPalette::Text, text);
}

void TklPage_SCO::LoadPageSCO()
{
    if (!blnPageEnabled || !objTDs || objTDs->ActiveTD() < 1)
        return;
    const TklSCO* sco = objTDs->getItems(objTDs->ActiveTD())->SCO();
    blnPageLoading = true;
    CB_SCO_GenerateBL->setChecked(sco->GenerateBL());
    CB_SCO_GenerateEarlyBL->setChecked(sco->GenerateEarlyBL());
    CB_SCO_GenerateLateBL->setChecked(sco->GenerateLateBL());
    CB_SCO_GenerateACT->setChecked(sco->GenerateACT());
    CB_SCO_GenerateTGT->setChecked(sco->GenerateTGT());
    CB_SCO_GenerateEarlyTGT->setChecked(sco->GenerateEarlyTGT());
    CB_SCO_GenerateLateTGT->setChecked(sco->GenerateLateTGT());
    CB_SCO_GeneratePSC->setChecked(sco->GeneratePSC());
    CB_SCO_GeneratePHG->setChecked(sco->GeneratePHG());
    CB_SCO_GenerateTPD->setChecked(sco->GenerateTPD());
    CB_SCO_GraphMH->setChecked(sco->GraphMH());
    CB_SCO_GraphCost->setChecked(sco->GraphCost());
    DTP_SCO_CutOffDate->setDate(TUF_Main::DateOfDay(sco->CutOffDate()));
    DDL_SCO_MHQty->setCurrentIndex(sco->MHQty() == QtyExpendedToDate ? 1 : 0);
    DDL_SCO_CostQty->setCurrentIndex(sco->CostQty() == QtyExpendedToDate ? 1 : 0);
    TB_SCO_MHPPPD->setText(ShortestNumber(sco->MHPPPD()));
    blnPageLoading = false;
}

void TklPage_SCO::ShowCutOffDate(const QDate& Date)
{
    const bool loading = blnPageLoading;
    blnPageLoading = true;
    DTP_SCO_CutOffDate->setDate(Date);
    blnPageLoading = loading;
}

void TklPage_SCO::RefreshPageSCO()
{
    F->HideBalloon();
    if (!blnPageEnabled)
        return;
    blnPageLoading = true;
    // A dependent box follows its series: enabled with it, else cleared and disabled.
    const auto follow = [](QCheckBox* Box, bool On) {
        if (!On)
            Box->setChecked(false);
        Box->setEnabled(On);
    };
    const bool bl = CB_SCO_GenerateBL->isChecked();
    follow(CB_SCO_GenerateEarlyBL, bl);
    follow(CB_SCO_GenerateLateBL, bl);
    const bool act = CB_SCO_GenerateACT->isChecked();
    const bool tgt = CB_SCO_GenerateTGT->isChecked();
    follow(CB_SCO_GenerateEarlyTGT, tgt);
    follow(CB_SCO_GenerateLateTGT, tgt);
    const bool any = bl || act || tgt;
    const bool mh = CB_SCO_GraphMH->isChecked();
    const bool cost = CB_SCO_GraphCost->isChecked();
    for (QCheckBox* b : {CB_SCO_GeneratePSC, CB_SCO_GeneratePHG, CB_SCO_GenerateTPD})
        follow(b, bl || tgt);
    for (QWidget* w : std::initializer_list<QWidget*>{Lbl_SCO_CutOffDate, DTP_SCO_CutOffDate, BBtn_SCO_PreviewCOD,
                                                      Lbl_SCO_CutOffDate_Note1, Lbl_SCO_CutOffDate_Note2,
                                                      Lbl_SCO_CutOffDate_Note3})
        w->setEnabled(any);

    QLineEdit* pppd = TB_SCO_MHPPPD;
    if (any) {
        SetBack(DTP_SCO_CutOffDate, clWindow);
        SetColor(Pnl_SCO_QAO, QPalette::WindowText, clWindowText);
        CB_SCO_GraphMH->setEnabled(true);
        CB_SCO_GraphCost->setEnabled(true);
        // A quantity kind needs the Actual series; without it the kind is the task total.
        const auto qty = [&](QLabel* Label, QComboBox* DDL, bool On) {
            Label->setEnabled(act && On);
            DDL->setEnabled(act && On);
            SetFieldColors(DDL, act && On ? clWindow : clBtnFace, act && On ? clWindowText : clGrayText);
            if (!act)
                DDL->setCurrentIndex(0);
        };
        qty(Lbl_SCO_MHQty, DDL_SCO_MHQty, mh);
        qty(Lbl_SCO_CostQty, DDL_SCO_CostQty, cost);
        Lbl_SCO_MHPPPD->setEnabled(mh);
        pppd->setEnabled(mh);
        SetBack(pppd, mh ? clWindow : clBtnFace);
        for (TPreview* p : {&SCP, &HGP}) {
            p->Legend->setEnabled(true);
            const bool on[4] = {bl, act, tgt, act};
            for (size_t s = 0; s < 4; ++s) {
                p->Labels[s]->setEnabled(on[s]);
                p->Lines[s]->setVisible(on[s]);
                p->DisabledLines[s]->setVisible(!on[s]);
            }
        }
        RefreshPreviewOf(SCP, mh, cost);
        RefreshPreviewOf(HGP, mh, cost);
    } else {
        SetBack(DTP_SCO_CutOffDate, clBtnFace);
        SetColor(Pnl_SCO_QAO, QPalette::WindowText, clGrayText);
        for (QCheckBox* g : {CB_SCO_GraphMH, CB_SCO_GraphCost}) {
            g->setChecked(false);
            g->setEnabled(false);
        }
        for (const auto& [label, ddl] : {std::pair{Lbl_SCO_MHQty, DDL_SCO_MHQty}, std::pair{Lbl_SCO_CostQty, DDL_SCO_CostQty}}) {
            label->setEnabled(false);
            ddl->setCurrentIndex(0);
            SetFieldColors(ddl, clBtnFace, clGrayText);
            ddl->setEnabled(false);
        }
        Lbl_SCO_MHPPPD->setEnabled(false);
        pppd->setEnabled(false);
        SetBack(pppd, clBtnFace);
        pppd->setText(QStringLiteral("8"));
        DisablePreviewSCP();
        DisableLegendSC();
        DisablePreviewHGP();
        DisableLegendHG();
    }
    blnPageLoading = false;
    RefreshIconsSCO();
}

void TklPage_SCO::RefreshPreviewOf(TPreview& P, bool MH, bool Cost)
{
    SetColor(P.Panel, QPalette::WindowText, clWindowText);
    ShowPictureOf(P, *P.Shown, false);
    *P.Shown = PictureIndexSCO();
    ShowPictureOf(P, *P.Shown, true);
    P.YAxis->setEnabled(true);
    // Quantity Axis, Man Hours, Cost, Man Hours and Cost.
    const int caption = P.FirstCaption + (MH ? 1 : 0) + (Cost ? 2 : 0);
    P.YAxis->setCaption(Format(QStringLiteral(" %s "), {getUIT(caption)}));
    SetColor(P.YAxis, QPalette::WindowText, MH || Cost ? clWindowText : clMaroon);
    CentreAxisLabel(P);
    P.XAxis->setEnabled(true);
}

void TklPage_SCO::RefreshIconsSCO()
{
    if (!objDV)
        return;
    const bool noData = objDV->CheckDataOptions(CB_SCO_GenerateBL->isChecked(), CB_SCO_GenerateACT->isChecked(),
                                                CB_SCO_GenerateTGT->isChecked());
    F->SetStatusIcon(Img_SCO_SCO, objDV->ShortMsg, noData);
    const bool noQty = objDV->CheckQtyOptions(noData, CB_SCO_GraphMH->isChecked(), CB_SCO_GraphCost->isChecked());
    F->SetStatusIcon(Img_SCO_QAO, objDV->ShortMsg, noQty);
    const QString text = TB_SCO_MHPPPD->text();
    bool bad = objDV->CheckMHPPPDDefined(text);
    if (!bad)
        bad = objDV->CheckMHPPPD(ParseNumber(text));
    F->SetStatusIcon(Img_SCO_MHPPPD, objDV->ShortMsg, bad);
}

void TklPage_SCO::StorePageSCO()
{
    if (!blnPageEnabled || !objTDs || objTDs->ActiveTD() < 1)
        return;
    TklTD* td = objTDs->getItems(objTDs->ActiveTD());
    TklSCO* sco = td->SCO();
    sco->setGenerateBL(CB_SCO_GenerateBL->isChecked());
    sco->setGenerateEarlyBL(CB_SCO_GenerateEarlyBL->isChecked());
    sco->setGenerateLateBL(CB_SCO_GenerateLateBL->isChecked());
    sco->setGenerateACT(CB_SCO_GenerateACT->isChecked());
    sco->setGenerateTGT(CB_SCO_GenerateTGT->isChecked());
    sco->setGenerateEarlyTGT(CB_SCO_GenerateEarlyTGT->isChecked());
    sco->setGenerateLateTGT(CB_SCO_GenerateLateTGT->isChecked());
    sco->setGeneratePSC(CB_SCO_GeneratePSC->isChecked());
    sco->setGeneratePHG(CB_SCO_GeneratePHG->isChecked());
    sco->setGenerateTPD(CB_SCO_GenerateTPD->isChecked());
    // The picker holds whole days; a stored time of day on the same day stays.
    const double day = TUF_Main::DayOfDate(DTP_SCO_CutOffDate->date());
    if (std::floor(sco->CutOffDate()) != day)
        sco->setCutOffDate(day);
    const auto qty = [](const QComboBox* DDL) {
        const int i = DDL->currentIndex();
        return i == 0 || i == 1 ? i : 0;
    };
    sco->setGraphMH(CB_SCO_GraphMH->isChecked());
    sco->setMHQty(qty(DDL_SCO_MHQty));
    sco->setMHPPPD(ParseNumber(TB_SCO_MHPPPD->text()));
    sco->setGraphCost(CB_SCO_GraphCost->isChecked());
    sco->setCostQty(qty(DDL_SCO_CostQty));
    td->DSM()->SetRequired(sco->GenerateBL(), sco->GenerateEarlyBL(), sco->GenerateLateBL(), sco->GenerateACT(),
                           sco->GenerateTGT(), sco->GenerateEarlyTGT(), sco->GenerateLateTGT(), sco->GraphMH(),
                           sco->MHQty() == QtyExpendedToDate, sco->GraphCost(), sco->CostQty() == QtyExpendedToDate);
}

// --- Previews ----------------------------------------------------------------

int TklPage_SCO::PictureIndexSCO() const
{
    int index = DefinitionsExist() ? 1 : 0;
    if (CB_SCO_GenerateBL->isChecked())
        index += 2;
    if (CB_SCO_GenerateACT->isChecked())
        index += 4;
    if (CB_SCO_GenerateTGT->isChecked())
        index += 8;
    if (CB_SCO_GraphMH->isChecked() || CB_SCO_GraphCost->isChecked())
        index += 16;
    return index;
}

void TklPage_SCO::InitPreviewsSCO()
{
    for (TPreview* p : {&SCP, &HGP})
        for (size_t s = 0; s < 4; ++s) {
            p->Lines[s]->hide();
            p->DisabledLines[s]->hide();
        }
    AlignLegendLinesSC();
    AlignLegendLinesHG();
    for (TPreview* p : {&SCP, &HGP})
        for (QLabel* pic : p->Pictures)
            if (pic)
                pic->hide();
    const int first = DefinitionsExist() ? 1 : 0;
    intShownSCP = first;
    intShownHGP = first;
    ShowPictureSCP(first, true);
    ShowPictureHGP(first, true);
}

QLabel* TklPage_SCO::Picture(const TPreview& P, int Index) const
{
    return Index >= 0 && Index < int(P.Pictures.size()) && P.Pictures[size_t(Index)] ? P.Pictures[size_t(Index)]
                                                                                        : P.Pictures[0];
}

void TklPage_SCO::ShowPictureOf(const TPreview& P, int Index, bool Visible)
{
    Picture(P, Index)->setVisible(Visible);
}

void TklPage_SCO::ShowPictureSCP(int Index, bool Visible)
{
    ShowPictureOf(SCP, Index, Visible);
}

void TklPage_SCO::ShowPictureHGP(int Index, bool Visible)
{
    ShowPictureOf(HGP, Index, Visible);
}

void TklPage_SCO::DisablePreviewOf(TPreview& P)
{
    SetColor(P.Panel, QPalette::WindowText, clGrayText);
    ShowPictureOf(P, *P.Shown, false);
    *P.Shown = DefinitionsExist() ? 1 : 0;
    ShowPictureOf(P, *P.Shown, true);
    P.YAxis->setEnabled(false);
    P.YAxis->setCaption(Format(QStringLiteral(" %s "), {getUIT(P.FirstCaption)}));
    SetColor(P.YAxis, QPalette::WindowText, clMaroon);
    CentreAxisLabel(P);
    P.XAxis->setEnabled(false);
}

void TklPage_SCO::DisablePreviewSCP()
{
    DisablePreviewOf(SCP);
}

void TklPage_SCO::DisablePreviewHGP()
{
    DisablePreviewOf(HGP);
}

void TklPage_SCO::DisableLegendOf(TPreview& P)
{
    P.Legend->setEnabled(false);
    for (size_t s = 0; s < 4; ++s) {
        P.Labels[s]->setEnabled(false);
        P.Lines[s]->hide();
        P.DisabledLines[s]->show();
    }
}

void TklPage_SCO::DisableLegendSC()
{
    DisableLegendOf(SCP);
}

void TklPage_SCO::DisableLegendHG()
{
    DisableLegendOf(HGP);
}

void TklPage_SCO::AlignLegendLinesOf(TPreview& P)
{
    const QFontMetrics fm(font());
    const int blank = fm.horizontalAdvance(QLatin1Char(' '));
    const int blanks = fm.horizontalAdvance(QStringLiteral("  "));
    for (size_t s = 0; s < 4; ++s) {
        const QLabel* label = P.Labels[s];
        for (QLabel* img : {P.Lines[s], P.DisabledLines[s]})
            img->setGeometry(label->x() + blank, img->y(), std::max(label->width() - blanks, 1), img->height());
    }
}

void TklPage_SCO::AlignLegendLinesSC()
{
    AlignLegendLinesOf(SCP);
}

void TklPage_SCO::AlignLegendLinesHG()
{
    AlignLegendLinesOf(HGP);
}

void TklPage_SCO::CentreAxisLabel(TPreview& P)
{
    QLabel* pic = P.Pictures[0];
    P.YAxis->setFont(font());
    P.YAxis->move(P.YAxis->x(), pic->y() + (pic->height() - P.YAxis->TextWidth()) / 2);
}

// --- Handlers ----------------------------------------------------------------

void TklPage_SCO::SCOSeriesClick()
{
    F->HideBalloon();
    if (blnPageLoading)
        return;
    // A changed series makes the task dates of the previews stale.
    if (objTDs) {
        objTDs->ResetPreviewDate();
        objTDs->ResetPreviewDSF();
    }
    SCOOptionChange();
}

void TklPage_SCO::SCOOptionChange()
{
    F->HideBalloon();
    if (blnPageLoading)
        return;
    RefreshPageSCO();
    F->MarkModified();
}

void TklPage_SCO::BBtn_SCO_PreviewCODClick()
{
    F->HideBalloon();
    if (F->PC_Main->isEnabled())
        F->PC_Main->setFocus();
    F->StorePage(TUF_Main::pgSCO);
    F->ProcessDatePreview();
    if (F->PC_Main->isEnabled())
        F->PC_Main->setFocus();
}
