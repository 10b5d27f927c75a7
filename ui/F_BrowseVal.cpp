#include "ui/F_BrowseVal.h"

#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/klUIL.h"
#include "app/klUP.h"
#include "app/klWM.h"
#include "engine/klProcess.h"
#include "model/klSCF.h"
#include "model/klTD.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

TUF_BrowseVal* UF_BrowseVal = nullptr;

namespace {

TklBrowseDesign BrowseValDesign()
{
    TklBrowseDesign d;
    d.List.Name = QStringLiteral("BrowseVal");
    d.List.Slot = wmBrowseVal;
    d.List.DefaultWidth = 480;
    d.List.DefaultHeight = 360;
    d.List.GetAutoSize = &TklUP::AutoSizeBrowseVal;
    d.List.SetAutoSize = &TklUP::setAutoSizeBrowseVal;
    d.List.SplashText = 25;
    d.List.ColumnTexts = {270, 271, 272};
    d.List.AutoSizeText = 273;
    d.List.CountText = 278;
    d.List.ListHint = {1905, 1906};
    d.List.AutoSizeHint = 1907;
    d.List.StatusPanelCount = 5;
    d.GetAutoAlign = &TklUP::AutoAlignBrowseVal;
    d.SetAutoAlign = &TklUP::setAutoAlignBrowseVal;
    d.AutoAlignText = 274;
    d.RefreshText = 275;
    d.SelectText = 276;
    d.CancelText = 277;
    d.AutoAlignHint = 1908;
    d.RefreshHint = {1909, 1910};
    return d;
}

TklTD* ActiveTD()
{
    return objTDs ? objTDs->getItems(objTDs->ActiveTD()) : nullptr;
}

} // namespace

TUF_BrowseVal::TUF_BrowseVal(QWidget* Parent) : TklBrowseWindow(BrowseValDesign(), Parent)
{
    UF_BrowseVal = this;
    LB_BrowseVal = LB;
    Construct();
}

TUF_BrowseVal::~TUF_BrowseVal()
{
    if (UF_BrowseVal == this)
        UF_BrowseVal = nullptr;
}

void TUF_BrowseVal::setTaskFldValue(const QString& Value)
{
    AssignIfDifferent(FTaskFldValue, Value);
}

void TUF_BrowseVal::SetCaptions()
{
    TklBrowseWindow::SetCaptions();
    setWindowTitle(Format(QStringLiteral(" %s "), {getUIT(269)}));
    StatusPanels[2]->setText(Format(QStringLiteral(" %s "), {getUIT(279)}));
    StatusPanels[3]->setText(Format(QStringLiteral(" %d "), {0}));
}

void TUF_BrowseVal::SetHints()
{
    TklBrowseWindow::SetHints();
    BBtn_Select->setToolTip(getUIT(1911) + QLatin1Char('\n') + getUIT(1912));
    BBtn_Cancel->setToolTip(getUIT(1913) + QLatin1Char('\n') + getUIT(1914));
}

void TUF_BrowseVal::Setup(int VLIndex, const TklBrowseAnchor& Anchor)
{
    FVLIndex = VLIndex;
    LB->clear();
    ComputeAnchor(Anchor);
    QStringList values;
    TklTD* td = ActiveTD();
    if (td)
        for (int k = 1; k <= td->getVL_TaskFldValCount(VLIndex); ++k)
            values << td->getVL_TaskFldValue(VLIndex, k);
    const QString wanted = FTaskFldValue.trimmed().toUpper();
    FillList(values, [&wanted](const QString& V) { return V.trimmed().toUpper() == wanted; });
    StatusPanels[3]->setText(Format(QStringLiteral(" %d "), {td ? td->VL_TaskCount() : 0}));
    AutoSizeColumns();
    AutoSizePanels();
}

QString TUF_BrowseVal::ColumnValue(int K, int Col) const
{
    TklTD* td = ActiveTD();
    if (!td)
        return QString();
    switch (Col) {
    case 1: return td->getVL_TaskFldValue(FVLIndex, K);
    case 2: return QString::number(td->getVL_TaskFldValTaskCount(FVLIndex, K));
    default: return QString();
    }
}

void TUF_BrowseVal::ChooseEntry(int K)
{
    setTaskFldValue(LB->item(K - 1)->text());
}

void TUF_BrowseVal::ClearChoice()
{
    setTaskFldValue(QString());
}

void TUF_BrowseVal::MarkListNotLoaded()
{
    if (TklTD* td = ActiveTD())
        td->setVL_Loaded(FVLIndex, false);
}

bool BrowseTaskFieldValue(const TklBrowseValCall& Call, QString& Chosen)
{
    Chosen.clear();
    if (!UF_BrowseVal)
        return false;
    const auto readFromDefinition = [&Call] {
        TklTD* td = ActiveTD();
        if (!td || !objProcess)
            return false;
        const TklSCF* scf = td->SCF();
        return objProcess->ExtractTaskFldValues(*td, getUIT(1504), scf->getDSF_DrivePathFilenameExtn(),
                                                scf->getDSF_OpenPassword(), getUIT(1507), scf->DSF_TaskWS(),
                                                Call.Letters, Call.VLIndex, getUIT(1508), scf->DSF_THR());
    };
    const int result = RunBrowseLoop(
        [&Call] {
            TklTD* td = ActiveTD();
            return td && td->getVL_Loaded(Call.VLIndex);
        },
        Call.ReadList ? Call.ReadList : std::function<bool()>(readFromDefinition),
        [&Call] {
            UF_BrowseVal->setTaskFldValue(Call.Current);
            UF_BrowseVal->Setup(Call.VLIndex, Call.Anchor);
            return UF_BrowseVal->ShowModal();
        });
    if (result != mrOk || UF_BrowseVal->TaskFldValue().isEmpty())
        return false;
    Chosen = UF_BrowseVal->TaskFldValue();
    return true;
}
