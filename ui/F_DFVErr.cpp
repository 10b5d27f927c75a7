/*
 * Shows the load validation's errors in rows that hold only a number; ColumnValue fetches the
 * texts from objDV. The constructor hooks FillList into objTDs, which can then fill the list, and
 * the destructor removes that hook.
 */
#include "ui/F_DFVErr.h"

#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/klUIL.h"
#include "app/klUP.h"
#include "app/klWM.h"
#include "model/klDV.h"
#include "model/klTD.h"

#include <QListWidget>
#include <QPushButton>

TUF_DFVErr* UF_DFVErr = nullptr;

namespace {

TklListDesign DFVErrDesign()
{
    TklListDesign d;
    d.Name = QStringLiteral("DFVErr");
    d.Slot = wmDFVErr;
    d.DefaultWidth = 400;
    d.DefaultHeight = 360;
    d.GetAutoSize = &TklUP::AutoSizeDFVErr;
    d.SetAutoSize = &TklUP::setAutoSizeDFVErr;
    d.SplashText = 28;
    d.CaptionText = 310;
    d.ColumnTexts = {311, 312, 313, 314};
    d.AutoSizeText = 315;
    d.CountText = 317;
    d.ListHint = {1951};
    d.AutoSizeHint = 1952;
    d.Maximizable = true;
    d.CloseText = 316;
    d.CloseHint = {1953, 1954};
    return d;
}

} // namespace

TUF_DFVErr::TUF_DFVErr(QWidget* Parent) : TklListWindow(DFVErrDesign(), Parent)
{
    UF_DFVErr = this;
    LB_DFVErr = LB;
    m_HookedTDs = objTDs;
    if (m_HookedTDs)
        m_HookedTDs->OnDFVErrListFilled = [this](int ErrorCount) { FillList(ErrorCount); };
    Construct();
}

TUF_DFVErr::~TUF_DFVErr()
{
    // The hook captures this window, so it must not outlive it. If objTDs was replaced or set to
    // null meanwhile, the remembered list may be gone, so it is compared but not dereferenced.
    if (m_HookedTDs && m_HookedTDs == objTDs)
        m_HookedTDs->OnDFVErrListFilled = nullptr;
    if (UF_DFVErr == this)
        UF_DFVErr = nullptr;
}

void TUF_DFVErr::FillList(int ErrorCount)
{
    LB_DFVErr->clear();
    for (int k = 1; k <= ErrorCount; ++k)
        LB_DFVErr->addItem(QString::number(k));
    // A count of 0 leaves the list empty, with no row to select.
    if (ErrorCount > 0)
        LB_DFVErr->setCurrentRow(0);
}

QString TUF_DFVErr::ColumnValue(int K, int Col) const
{
    if (!objDV)
        return QString();
    // A Col outside 1 to 3, such as 0, gives an empty text.
    switch (Col) {
    case 1: return objDV->getDFVErrTDDesc(K);
    case 2: return objDV->getDFVErrFld(K);
    case 3: return objDV->getDFVErrDetails(K);
    default: return QString();
    }
}
