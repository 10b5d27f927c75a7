#include "ui/F_CfgErr.h"

#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/klMainHooks.h"
#include "app/klUIL.h"
#include "app/klUP.h"
#include "app/klWM.h"
#include "model/klDV.h"

#include <QListWidget>
#include <QPushButton>

TUF_CfgErr* UF_CfgErr = nullptr;

namespace {

TklListDesign CfgErrDesign()
{
    TklListDesign d;
    d.Name = QStringLiteral("CfgErr");
    d.Slot = wmCfgErr;
    d.DefaultWidth = 400;
    d.DefaultHeight = 360;
    d.GetAutoSize = &TklUP::AutoSizeCfgErr;
    d.SetAutoSize = &TklUP::setAutoSizeCfgErr;
    d.SplashText = 26;
    d.CaptionText = 280;
    d.ColumnTexts = {281, 282, 283, 284, 285};
    d.AutoSizeText = 286;
    d.CountText = 288;
    d.ListHint = {1915, 1916, 1917};
    d.AutoSizeHint = 1918;
    d.Maximizable = true;
    d.CloseText = 287;
    d.CloseHint = {1919, 1920};
    d.ClosesProgress = true;
    return d;
}

} // namespace

TUF_CfgErr::TUF_CfgErr(QWidget* Parent) : TklListWindow(CfgErrDesign(), Parent)
{
    UF_CfgErr = this;
    LB_CfgErr = LB;
    connect(LB_CfgErr, &QListWidget::itemDoubleClicked, this, [this] { LB_CfgErrDblClick(); });
    m_HookedDV = objDV;
    if (m_HookedDV)
        m_HookedDV->OnCfgErrListFilled = [this](const QStringList& Items, int ItemIndex) { FillList(Items, ItemIndex); };
    Construct();
}

TUF_CfgErr::~TUF_CfgErr()
{
    if (m_HookedDV && m_HookedDV == objDV)
        m_HookedDV->OnCfgErrListFilled = nullptr;
    if (UF_CfgErr == this)
        UF_CfgErr = nullptr;
}

void TUF_CfgErr::FillList(const QStringList& Items, int ItemIndex)
{
    LB_CfgErr->clear();
    LB_CfgErr->addItems(Items);
    if (ItemIndex >= 0 && ItemIndex < LB_CfgErr->count())
        LB_CfgErr->setCurrentRow(ItemIndex);
}

QString TUF_CfgErr::ColumnValue(int K, int Col) const
{
    if (!objDV)
        return QString();
    switch (Col) {
    case 1: return objDV->getCfgErrTab(K);
    case 2: return objDV->getCfgErrFld(K);
    case 3: return objDV->getCfgErrDetails(K);
    case 4: return objDV->getCfgErrFldVal(K);
    default: return QString();
    }
}

void TUF_CfgErr::LB_CfgErrDblClick()
{
    const int row = LB_CfgErr->currentRow();
    if (row < 0)
        return;
    kl::GoToConfigError(row + 1);
    if (LB_CfgErr->isEnabled())
        LB_CfgErr->setFocus(Qt::OtherFocusReason);
}
