#include "ui/F_BrowseWS.h"

#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/klUIL.h"
#include "app/klUP.h"
#include "app/klWM.h"
#include "engine/klProcess.h"
#include "model/klTD.h"

#include <QHeaderView>
#include <QListWidget>
#include <QStandardItemModel>

TUF_BrowseWS* UF_BrowseWS = nullptr;

namespace {

TklBrowseDesign BrowseWSDesign()
{
    TklBrowseDesign d;
    d.List.Name = QStringLiteral("BrowseWS");
    d.List.Slot = wmBrowseWS;
    d.List.DefaultWidth = 480;
    d.List.DefaultHeight = 360;
    d.List.GetAutoSize = &TklUP::AutoSizeBrowseWS;
    d.List.SetAutoSize = &TklUP::setAutoSizeBrowseWS;
    d.List.SplashText = 23;
    d.List.ColumnTexts = {248, 249};
    d.List.AutoSizeText = 250;
    d.List.CountText = 255;
    d.List.AutoSizeHint = 1885;
    d.GetAutoAlign = &TklUP::AutoAlignBrowseWS;
    d.SetAutoAlign = &TklUP::setAutoAlignBrowseWS;
    d.AutoAlignText = 251;
    d.RefreshText = 252;
    d.SelectText = 253;
    d.CancelText = 254;
    d.AutoAlignHint = 1886;
    d.RefreshHint = {1887, 1888};
    return d;
}

TklTD* ActiveTD()
{
    return objTDs ? objTDs->getItems(objTDs->ActiveTD()) : nullptr;
}

} // namespace

TUF_BrowseWS::TUF_BrowseWS(QWidget* Parent) : TklBrowseWindow(BrowseWSDesign(), Parent)
{
    UF_BrowseWS = this;
    LB_BrowseWS = LB;
    Construct();
}

TUF_BrowseWS::~TUF_BrowseWS()
{
    if (UF_BrowseWS == this)
        UF_BrowseWS = nullptr;
}

void TUF_BrowseWS::setWS(const QString& Value)
{
    AssignIfDifferent(FWS, Value);
}

void TUF_BrowseWS::Setup(const QString& FileLabel, const QString& WSLabel, int ListIndex,
                         const TklBrowseAnchor& Anchor)
{
    setWindowTitle(Format(QStringLiteral(" %s "), {Format(getUIT(247), {FileLabel, WSLabel})}));
    ComputeAnchor(Anchor);
    HC->model()->setHeaderData(1, Qt::Horizontal, Format(QStringLiteral(" %s "), {Format(getUIT(249), {FileLabel})}));
    FListIndex = ListIndex;
    QStringList names;
    if (TklTD* td = ActiveTD())
        for (int k = 1; k <= td->getWSL_Count(ListIndex); ++k)
            names << td->getWSL_WS(ListIndex, k);
    // Worksheet names are compared as they stand: a leading blank is part of the name.
    const QString wanted = FWS.toUpper();
    FillList(names, [&wanted](const QString& Name) { return Name.toUpper() == wanted; });
    SetLabelHints(1883, 1884, 1889, 1890, 1891, 1892, WSLabel);
    AutoSizeColumns();
    AutoSizePanels();
}

QString TUF_BrowseWS::ColumnValue(int K, int Col) const
{
    TklTD* td = ActiveTD();
    if (Col != 1 || !td)
        return QString();
    return td->getWSL_WS(FListIndex, K);
}

void TUF_BrowseWS::ChooseEntry(int K)
{
    setWS(LB->item(K - 1)->text());
}

void TUF_BrowseWS::ClearChoice()
{
    setWS(QString());
}

void TUF_BrowseWS::MarkListNotLoaded()
{
    if (TklTD* td = ActiveTD())
        td->setWSL_Loaded(FListIndex, false);
}

bool BrowseWorksheet(const TklBrowseWSCall& Call, QString& Chosen)
{
    Chosen.clear();
    if (!UF_BrowseWS)
        return false;
    const int result = RunBrowseLoop(
        [&Call] {
            TklTD* td = ActiveTD();
            return td && td->getWSL_Loaded(Call.ListIndex);
        },
        [&Call] {
            TklTD* td = ActiveTD();
            return td && objProcess
                   && objProcess->ExtractWSNames(*td, Call.FileLabel, Call.Path, Call.OpenPassword, Call.ListIndex);
        },
        [&Call] {
            UF_BrowseWS->setWS(Call.Current);
            UF_BrowseWS->Setup(Call.FileLabel, Call.WSLabel, Call.ListIndex, Call.Anchor);
            return UF_BrowseWS->ShowModal();
        });
    if (result != mrOk || UF_BrowseWS->WS().isEmpty())
        return false;
    Chosen = UF_BrowseWS->WS();
    return true;
}
