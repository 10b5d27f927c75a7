// The S Curve Options tab: the series to generate, the cut-off date and the
// quantities, with the dependencies between them enforced as the user clicks,
// and the two previews that show, in ready-made pictures, what the output
// charts will hold.
#include "ui/F_Main.h"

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

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>

#include <cmath>

namespace {

const char* const SeriesBoxes[] = {"CB_SCO_GenerateBL", "CB_SCO_GenerateEarlyBL", "CB_SCO_GenerateLateBL",
                                   "CB_SCO_GenerateACT", "CB_SCO_GenerateTGT", "CB_SCO_GenerateEarlyTGT",
                                   "CB_SCO_GenerateLateTGT"};
const char* const OtherBoxes[] = {"CB_SCO_GeneratePSC", "CB_SCO_GeneratePHG", "CB_SCO_GenerateTPD",
                                  "CB_SCO_GraphMH", "CB_SCO_GraphCost"};
const char* const CutOffControls[] = {"Lbl_SCO_CutOffDate", "DTP_SCO_CutOffDate", "BBtn_SCO_PreviewCOD",
                                      "Lbl_SCO_CutOffDate_Note1", "Lbl_SCO_CutOffDate_Note2",
                                      "Lbl_SCO_CutOffDate_Note3"};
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

} // namespace

// --- Make-up -----------------------------------------------------------------

void TUF_Main::CreatePreviewsSCO(QWidget* Panel)
{
    for (const char* k : {"SC", "HG"}) {
        const QString kind = QLatin1String(k);
        const bool sc = kind == QStringLiteral("SC");
        const QString pre = sc ? QStringLiteral("SCP") : QStringLiteral("HGP");
        for (int index = 0; index <= 31; ++index) {
            if (index != 0 && !klImages::IsPreviewIndex(index))
                continue;
            auto* pic = new QLabel(Panel);
            pic->setObjectName(QStringLiteral("Img_SCO_%1_%2").arg(pre, PictureSuffix(index)));
            pic->setPixmap(sc ? klImages::PreviewSCP(index) : klImages::PreviewHGP(index));
            pic->resize(pic->pixmap().size());
            pic->hide();
        }
        auto* axis = new TklVLabel(Panel);
        axis->setObjectName(QStringLiteral("VLbl_SCO_%1_YAxis").arg(pre));
        axis->setTransparent(true);
        for (int series = 0; series < 4; ++series)
            for (bool disabled : {false, true}) {
                auto* img = new QLabel(Panel);
                img->setObjectName(QStringLiteral("Img_SCO_Legend_%1%2%3")
                                       .arg(QLatin1String(LegendSeries[series]),
                                            disabled ? QStringLiteral("_Disabled_") : QStringLiteral("_"), kind));
                img->setPixmap(sc ? klImages::LegendLineSC(series, disabled) : klImages::LegendLineHG(series, disabled));
                img->setScaledContents(true);
                img->resize(img->pixmap().size());
            }
    }
}

void TUF_Main::WireSCO()
{
    for (const char* n : SeriesBoxes)
        connect(qobject_cast<QCheckBox*>(Control(QLatin1String(n))), &QCheckBox::toggled, this,
                [this] { SCOSeriesClick(); });
    for (const char* n : OtherBoxes)
        connect(qobject_cast<QCheckBox*>(Control(QLatin1String(n))), &QCheckBox::toggled, this,
                [this] { SCOOptionChange(); });
    connect(qobject_cast<QDateEdit*>(Control(QStringLiteral("DTP_SCO_CutOffDate"))), &QDateEdit::dateChanged, this,
            [this] { SCOOptionChange(); });
    for (const char* n : {"DDL_SCO_MHQty", "DDL_SCO_CostQty"})
        connect(qobject_cast<QComboBox*>(Control(QLatin1String(n))), &QComboBox::currentIndexChanged, this,
                [this] { SCOOptionChange(); });
    // Leaving the box (its undo buffer emptied) runs through the input guards.
    connect(LineEdit(QStringLiteral("TB_SCO_MHPPPD")), &QLineEdit::textChanged, this, [this] { SCOOptionChange(); });
    connect(qobject_cast<QPushButton*>(Control(QStringLiteral("BBtn_SCO_PreviewCOD"))), &QPushButton::clicked, this,
            [this] { BBtn_SCO_PreviewCODClick(); });
}

// --- Page functions ----------------------------------------------------------

void TUF_Main::ClearPageSCO()
{
    blnPageLoading[pgSCO] = true;
    for (const char* n : SeriesBoxes)
        qobject_cast<QCheckBox*>(Control(QLatin1String(n)))->setChecked(false);
    for (const char* n : OtherBoxes)
        qobject_cast<QCheckBox*>(Control(QLatin1String(n)))->setChecked(false);
    qobject_cast<QDateEdit*>(Control(QStringLiteral("DTP_SCO_CutOffDate")))->setDate(QDate::currentDate());
    qobject_cast<QComboBox*>(Control(QStringLiteral("DDL_SCO_MHQty")))->setCurrentIndex(0);
    qobject_cast<QComboBox*>(Control(QStringLiteral("DDL_SCO_CostQty")))->setCurrentIndex(0);
    qobject_cast<QLineEdit*>(Control(QStringLiteral("TB_SCO_MHPPPD")))->clear();
    DisablePreviewSCP();
    DisableLegendSC();
    DisablePreviewHGP();
    DisableLegendHG();
    blnPageLoading[pgSCO] = false;
}

void TUF_Main::EnablePageSCO(bool Enabled)
{
    blnPageEnabled[pgSCO] = Enabled;
    if (!Enabled) {
        ClearPageSCO();
        for (const char* n : {"Img_SCO_SCO", "Img_SCO_QAO", "Img_SCO_MHPPPD"})
            SetStatusIcon(Control(QLatin1String(n)), QString(), false);
    }
    const TColor text = Enabled ? clWindowText : clGrayText;
    QWidget* left = Control(QStringLiteral("Pnl_SCO_L"));
    for (QWidget* w : left->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QString n = w->objectName();
        if (n.startsWith(QStringLiteral("CB_")) || n.startsWith(QStringLiteral("Lbl_"))
            || n.startsWith(QStringLiteral("DTP_")) || n.startsWith(QStringLiteral("DDL_"))
            || n.startsWith(QStringLiteral("TB_")) || n.startsWith(QStringLiteral("BBtn_")))
            w->setEnabled(Enabled);
    }
    for (const char* n : {"Lbl_SCO_SCP_XAxis", "Lbl_SCO_HGP_XAxis", "VLbl_SCO_SCP_YAxis", "VLbl_SCO_HGP_YAxis"})
        Control(QLatin1String(n))->setEnabled(Enabled);
    ColourPage({"Pnl_SCO_SCO", "Pnl_SCO_QAO", "Pnl_SCO_SCP_Preview", "Pnl_SCO_HGP_Preview"},
               {"TB_SCO_MHPPPD", "DTP_SCO_CutOffDate", "DDL_SCO_MHQty", "DDL_SCO_CostQty"}, Enabled);
    for (const char* n : {"DDL_SCO_MHQty", "DDL_SCO_CostQty"})
        SetColor(Control(QLatin1String(n)), QPalette::Text, text);
}

void TUF_Main::LoadPageSCO()
{
    if (!blnPageEnabled[pgSCO] || !objTDs || objTDs->ActiveTD() < 1)
        return;
    const TklSCO* sco = objTDs->getItems(objTDs->ActiveTD())->SCO();
    blnPageLoading[pgSCO] = true;
    const auto check = [&](const char* Name, bool Value) {
        qobject_cast<QCheckBox*>(Control(QLatin1String(Name)))->setChecked(Value);
    };
    check("CB_SCO_GenerateBL", sco->GenerateBL());
    check("CB_SCO_GenerateEarlyBL", sco->GenerateEarlyBL());
    check("CB_SCO_GenerateLateBL", sco->GenerateLateBL());
    check("CB_SCO_GenerateACT", sco->GenerateACT());
    check("CB_SCO_GenerateTGT", sco->GenerateTGT());
    check("CB_SCO_GenerateEarlyTGT", sco->GenerateEarlyTGT());
    check("CB_SCO_GenerateLateTGT", sco->GenerateLateTGT());
    check("CB_SCO_GeneratePSC", sco->GeneratePSC());
    check("CB_SCO_GeneratePHG", sco->GeneratePHG());
    check("CB_SCO_GenerateTPD", sco->GenerateTPD());
    check("CB_SCO_GraphMH", sco->GraphMH());
    check("CB_SCO_GraphCost", sco->GraphCost());
    qobject_cast<QDateEdit*>(Control(QStringLiteral("DTP_SCO_CutOffDate")))->setDate(DateOfDay(sco->CutOffDate()));
    qobject_cast<QComboBox*>(Control(QStringLiteral("DDL_SCO_MHQty")))
        ->setCurrentIndex(sco->MHQty() == QtyExpendedToDate ? 1 : 0);
    qobject_cast<QComboBox*>(Control(QStringLiteral("DDL_SCO_CostQty")))
        ->setCurrentIndex(sco->CostQty() == QtyExpendedToDate ? 1 : 0);
    qobject_cast<QLineEdit*>(Control(QStringLiteral("TB_SCO_MHPPPD")))->setText(ShortestNumber(sco->MHPPPD()));
    blnPageLoading[pgSCO] = false;
}

void TUF_Main::RefreshPageSCO()
{
    HideBalloon();
    if (!blnPageEnabled[pgSCO])
        return;
    blnPageLoading[pgSCO] = true;
    const auto box = [&](const char* Name) { return qobject_cast<QCheckBox*>(Control(QLatin1String(Name))); };
    const auto w = [&](const char* Name) { return Control(QLatin1String(Name)); };
    // A dependent box follows its series: enabled with it, else cleared and disabled.
    const auto follow = [&](const char* Name, bool On) {
        if (!On)
            box(Name)->setChecked(false);
        box(Name)->setEnabled(On);
    };
    const bool bl = box("CB_SCO_GenerateBL")->isChecked();
    follow("CB_SCO_GenerateEarlyBL", bl);
    follow("CB_SCO_GenerateLateBL", bl);
    const bool act = box("CB_SCO_GenerateACT")->isChecked();
    const bool tgt = box("CB_SCO_GenerateTGT")->isChecked();
    follow("CB_SCO_GenerateEarlyTGT", tgt);
    follow("CB_SCO_GenerateLateTGT", tgt);
    const bool any = bl || act || tgt;
    const bool mh = box("CB_SCO_GraphMH")->isChecked();
    const bool cost = box("CB_SCO_GraphCost")->isChecked();
    for (const char* n : {"CB_SCO_GeneratePSC", "CB_SCO_GeneratePHG", "CB_SCO_GenerateTPD"})
        follow(n, bl || tgt);
    for (const char* n : CutOffControls)
        w(n)->setEnabled(any);

    auto* mhQty = qobject_cast<QComboBox*>(w("DDL_SCO_MHQty"));
    auto* costQty = qobject_cast<QComboBox*>(w("DDL_SCO_CostQty"));
    auto* pppd = qobject_cast<QLineEdit*>(w("TB_SCO_MHPPPD"));
    if (any) {
        SetBack(w("DTP_SCO_CutOffDate"), clWindow);
        SetColor(w("Pnl_SCO_QAO"), QPalette::WindowText, clWindowText);
        box("CB_SCO_GraphMH")->setEnabled(true);
        box("CB_SCO_GraphCost")->setEnabled(true);
        // A quantity kind needs the Actual series; without it the kind is the task total.
        const auto qty = [&](const char* Label, QComboBox* DDL, bool On) {
            w(Label)->setEnabled(act && On);
            DDL->setEnabled(act && On);
            SetFieldColors(DDL, act && On ? clWindow : clBtnFace, act && On ? clWindowText : clGrayText);
            if (!act)
                DDL->setCurrentIndex(0);
        };
        qty("Lbl_SCO_MHQty", mhQty, mh);
        qty("Lbl_SCO_CostQty", costQty, cost);
        w("Lbl_SCO_MHPPPD")->setEnabled(mh);
        pppd->setEnabled(mh);
        SetBack(pppd, mh ? clWindow : clBtnFace);
        for (const QString& kind : {QStringLiteral("SC"), QStringLiteral("HG")}) {
            Control(QStringLiteral("Lbl_SCO_Legend_") + kind)->setEnabled(true);
            const bool on[4] = {bl, act, tgt, act};
            for (int s = 0; s < 4; ++s) {
                const QString series = QLatin1String(LegendSeries[s]);
                Control(QStringLiteral("Lbl_SCO_Legend_%1_%2").arg(series, kind))->setEnabled(on[s]);
                Control(QStringLiteral("Img_SCO_Legend_%1_%2").arg(series, kind))->setVisible(on[s]);
                Control(QStringLiteral("Img_SCO_Legend_%1_Disabled_%2").arg(series, kind))->setVisible(!on[s]);
            }
        }
        RefreshPreviewOf(QStringLiteral("SCP"), intShownSCP, 158, mh, cost);
        RefreshPreviewOf(QStringLiteral("HGP"), intShownHGP, 169, mh, cost);
    } else {
        SetBack(w("DTP_SCO_CutOffDate"), clBtnFace);
        SetColor(w("Pnl_SCO_QAO"), QPalette::WindowText, clGrayText);
        for (const char* g : {"CB_SCO_GraphMH", "CB_SCO_GraphCost"}) {
            box(g)->setChecked(false);
            box(g)->setEnabled(false);
        }
        for (const auto& [label, ddl] : {std::pair{"Lbl_SCO_MHQty", mhQty}, std::pair{"Lbl_SCO_CostQty", costQty}}) {
            w(label)->setEnabled(false);
            ddl->setCurrentIndex(0);
            SetFieldColors(ddl, clBtnFace, clGrayText);
            ddl->setEnabled(false);
        }
        w("Lbl_SCO_MHPPPD")->setEnabled(false);
        pppd->setEnabled(false);
        SetBack(pppd, clBtnFace);
        pppd->setText(QStringLiteral("8"));
        DisablePreviewSCP();
        DisableLegendSC();
        DisablePreviewHGP();
        DisableLegendHG();
    }
    blnPageLoading[pgSCO] = false;
    RefreshIconsSCO();
}

void TUF_Main::RefreshPreviewOf(const QString& Prefix, int& Shown, int FirstCaption, bool MH, bool Cost)
{
    SetColor(Control(QStringLiteral("Pnl_SCO_%1_Preview").arg(Prefix)), QPalette::WindowText, clWindowText);
    ShowPictureOf(Prefix, Shown, false);
    Shown = PictureIndexSCO();
    ShowPictureOf(Prefix, Shown, true);
    auto* axis = static_cast<TklVLabel*>(Control(QStringLiteral("VLbl_SCO_%1_YAxis").arg(Prefix)));
    axis->setEnabled(true);
    // Quantity Axis, Man Hours, Cost, Man Hours and Cost.
    const int caption = FirstCaption + (MH ? 1 : 0) + (Cost ? 2 : 0);
    axis->setCaption(Format(QStringLiteral(" %s "), {getUIT(caption)}));
    SetColor(axis, QPalette::WindowText, MH || Cost ? clWindowText : clMaroon);
    CentreAxisLabel(Prefix);
    Control(QStringLiteral("Lbl_SCO_%1_XAxis").arg(Prefix))->setEnabled(true);
}

void TUF_Main::RefreshIconsSCO()
{
    if (!objDV)
        return;
    const auto box = [&](const char* Name) {
        return qobject_cast<QCheckBox*>(Control(QLatin1String(Name)))->isChecked();
    };
    const bool noData = objDV->CheckDataOptions(box("CB_SCO_GenerateBL"), box("CB_SCO_GenerateACT"),
                                                box("CB_SCO_GenerateTGT"));
    SetStatusIcon(Control(QStringLiteral("Img_SCO_SCO")), objDV->ShortMsg, noData);
    const bool noQty = objDV->CheckQtyOptions(noData, box("CB_SCO_GraphMH"), box("CB_SCO_GraphCost"));
    SetStatusIcon(Control(QStringLiteral("Img_SCO_QAO")), objDV->ShortMsg, noQty);
    const QString text = qobject_cast<QLineEdit*>(Control(QStringLiteral("TB_SCO_MHPPPD")))->text();
    bool bad = objDV->CheckMHPPPDDefined(text);
    if (!bad)
        bad = objDV->CheckMHPPPD(ParseNumber(text));
    SetStatusIcon(Control(QStringLiteral("Img_SCO_MHPPPD")), objDV->ShortMsg, bad);
}

void TUF_Main::StorePageSCO()
{
    if (!blnPageEnabled[pgSCO] || !objTDs || objTDs->ActiveTD() < 1)
        return;
    TklTD* td = objTDs->getItems(objTDs->ActiveTD());
    TklSCO* sco = td->SCO();
    const auto box = [&](const char* Name) {
        return qobject_cast<QCheckBox*>(Control(QLatin1String(Name)))->isChecked();
    };
    sco->setGenerateBL(box("CB_SCO_GenerateBL"));
    sco->setGenerateEarlyBL(box("CB_SCO_GenerateEarlyBL"));
    sco->setGenerateLateBL(box("CB_SCO_GenerateLateBL"));
    sco->setGenerateACT(box("CB_SCO_GenerateACT"));
    sco->setGenerateTGT(box("CB_SCO_GenerateTGT"));
    sco->setGenerateEarlyTGT(box("CB_SCO_GenerateEarlyTGT"));
    sco->setGenerateLateTGT(box("CB_SCO_GenerateLateTGT"));
    sco->setGeneratePSC(box("CB_SCO_GeneratePSC"));
    sco->setGeneratePHG(box("CB_SCO_GeneratePHG"));
    sco->setGenerateTPD(box("CB_SCO_GenerateTPD"));
    // The picker holds whole days; a stored time of day on the same day stays.
    const double day = DayOfDate(qobject_cast<QDateEdit*>(Control(QStringLiteral("DTP_SCO_CutOffDate")))->date());
    if (std::floor(sco->CutOffDate()) != day)
        sco->setCutOffDate(day);
    const auto qty = [&](const char* Name) {
        const int i = qobject_cast<QComboBox*>(Control(QLatin1String(Name)))->currentIndex();
        return i == 0 || i == 1 ? i : 0;
    };
    sco->setGraphMH(box("CB_SCO_GraphMH"));
    sco->setMHQty(qty("DDL_SCO_MHQty"));
    sco->setMHPPPD(ParseNumber(qobject_cast<QLineEdit*>(Control(QStringLiteral("TB_SCO_MHPPPD")))->text()));
    sco->setGraphCost(box("CB_SCO_GraphCost"));
    sco->setCostQty(qty("DDL_SCO_CostQty"));
    td->DSM()->SetRequired(sco->GenerateBL(), sco->GenerateEarlyBL(), sco->GenerateLateBL(), sco->GenerateACT(),
                           sco->GenerateTGT(), sco->GenerateEarlyTGT(), sco->GenerateLateTGT(), sco->GraphMH(),
                           sco->MHQty() == QtyExpendedToDate, sco->GraphCost(), sco->CostQty() == QtyExpendedToDate);
}

// --- Previews ----------------------------------------------------------------

int TUF_Main::PictureIndexSCO() const
{
    const auto box = [&](const char* Name) {
        return qobject_cast<QCheckBox*>(Control(QLatin1String(Name)))->isChecked();
    };
    int index = objTDs && objTDs->Count() > 0 ? 1 : 0;
    if (box("CB_SCO_GenerateBL"))
        index += 2;
    if (box("CB_SCO_GenerateACT"))
        index += 4;
    if (box("CB_SCO_GenerateTGT"))
        index += 8;
    if (box("CB_SCO_GraphMH") || box("CB_SCO_GraphCost"))
        index += 16;
    return index;
}

void TUF_Main::InitPreviewsSCO()
{
    for (const char* k : {"SC", "HG"})
        for (const char* s : LegendSeries)
            for (const char* form : {"_", "_Disabled_"})
                Control(QStringLiteral("Img_SCO_Legend_%1%2%3")
                            .arg(QLatin1String(s), QLatin1String(form), QLatin1String(k)))
                    ->hide();
    AlignLegendLinesSC();
    AlignLegendLinesHG();
    for (QLabel* pic : findChildren<QLabel*>())
        if (pic->objectName().startsWith(QStringLiteral("Img_SCO_SCP_"))
            || pic->objectName().startsWith(QStringLiteral("Img_SCO_HGP_")))
            pic->hide();
    const int first = objTDs && objTDs->Count() > 0 ? 1 : 0;
    intShownSCP = first;
    intShownHGP = first;
    ShowPictureSCP(first, true);
    ShowPictureHGP(first, true);
}

void TUF_Main::ShowPictureOf(const QString& Prefix, int Index, bool Visible)
{
    Control(QStringLiteral("Img_SCO_%1_%2").arg(Prefix, PictureSuffix(Index)))->setVisible(Visible);
}

void TUF_Main::ShowPictureSCP(int Index, bool Visible)
{
    ShowPictureOf(QStringLiteral("SCP"), Index, Visible);
}

void TUF_Main::ShowPictureHGP(int Index, bool Visible)
{
    ShowPictureOf(QStringLiteral("HGP"), Index, Visible);
}

void TUF_Main::DisablePreviewOf(const QString& Prefix, int& Shown)
{
    SetColor(Control(QStringLiteral("Pnl_SCO_%1_Preview").arg(Prefix)), QPalette::WindowText, clGrayText);
    ShowPictureOf(Prefix, Shown, false);
    Shown = objTDs && objTDs->Count() > 0 ? 1 : 0;
    ShowPictureOf(Prefix, Shown, true);
    auto* axis = static_cast<TklVLabel*>(Control(QStringLiteral("VLbl_SCO_%1_YAxis").arg(Prefix)));
    axis->setEnabled(false);
    axis->setCaption(Format(QStringLiteral(" %s "), {getUIT(Prefix == QStringLiteral("SCP") ? 158 : 169)}));
    SetColor(axis, QPalette::WindowText, clMaroon);
    CentreAxisLabel(Prefix);
    Control(QStringLiteral("Lbl_SCO_%1_XAxis").arg(Prefix))->setEnabled(false);
}

void TUF_Main::DisablePreviewSCP()
{
    DisablePreviewOf(QStringLiteral("SCP"), intShownSCP);
}

void TUF_Main::DisablePreviewHGP()
{
    DisablePreviewOf(QStringLiteral("HGP"), intShownHGP);
}

void TUF_Main::DisableLegendOf(const QString& Kind)
{
    Control(QStringLiteral("Lbl_SCO_Legend_") + Kind)->setEnabled(false);
    for (const char* s : LegendSeries) {
        const QString series = QLatin1String(s);
        Control(QStringLiteral("Lbl_SCO_Legend_%1_%2").arg(series, Kind))->setEnabled(false);
        Control(QStringLiteral("Img_SCO_Legend_%1_%2").arg(series, Kind))->hide();
        Control(QStringLiteral("Img_SCO_Legend_%1_Disabled_%2").arg(series, Kind))->show();
    }
}

void TUF_Main::DisableLegendSC()
{
    DisableLegendOf(QStringLiteral("SC"));
}

void TUF_Main::DisableLegendHG()
{
    DisableLegendOf(QStringLiteral("HG"));
}

void TUF_Main::AlignLegendLinesOf(const QString& Kind)
{
    const QFontMetrics fm(font());
    const int blank = fm.horizontalAdvance(QLatin1Char(' '));
    const int blanks = fm.horizontalAdvance(QStringLiteral("  "));
    for (const char* s : LegendSeries) {
        const QString series = QLatin1String(s);
        QWidget* label = Control(QStringLiteral("Lbl_SCO_Legend_%1_%2").arg(series, Kind));
        for (const QString& form : {QStringLiteral("_"), QStringLiteral("_Disabled_")}) {
            QWidget* img = Control(QStringLiteral("Img_SCO_Legend_%1%2%3").arg(series, form, Kind));
            img->setGeometry(label->x() + blank, img->y(), std::max(label->width() - blanks, 1), img->height());
        }
    }
}

void TUF_Main::AlignLegendLinesSC()
{
    AlignLegendLinesOf(QStringLiteral("SC"));
}

void TUF_Main::AlignLegendLinesHG()
{
    AlignLegendLinesOf(QStringLiteral("HG"));
}

void TUF_Main::CentreAxisLabel(const QString& Prefix)
{
    auto* axis = static_cast<TklVLabel*>(Control(QStringLiteral("VLbl_SCO_%1_YAxis").arg(Prefix)));
    QWidget* pic = Control(QStringLiteral("Img_SCO_%1_Disabled").arg(Prefix));
    if (!axis || !pic)
        return;
    axis->setFont(font());
    axis->move(axis->x(), pic->y() + (pic->height() - axis->TextWidth()) / 2);
}

// --- Handlers ----------------------------------------------------------------

void TUF_Main::SCOSeriesClick()
{
    HideBalloon();
    if (blnPageLoading[pgSCO])
        return;
    // A changed series makes the task dates of the previews stale.
    if (objTDs) {
        objTDs->ResetPreviewDate();
        objTDs->ResetPreviewDSF();
    }
    SCOOptionChange();
}

void TUF_Main::SCOOptionChange()
{
    HideBalloon();
    if (blnPageLoading[pgSCO])
        return;
    RefreshPageSCO();
    MarkModified();
}

void TUF_Main::BBtn_SCO_PreviewCODClick()
{
    HideBalloon();
    if (PC_Main->isEnabled())
        PC_Main->setFocus();
    StorePageSCO();
    ProcessDatePreview();
    if (PC_Main->isEnabled())
        PC_Main->setFocus();
}
