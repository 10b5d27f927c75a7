// The validation object's lists: the configuration errors of the last
// validation run and the data file validation errors of the last load.
#include "model/klDV.h"

#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "model/klTD.h"

// ===========================================================================
// Lists
// ===========================================================================

TklDV::TklDV()
{
    // Both lists start with just their placeholder, so both counts are 0.
    ClearCfgErr();
    ClearDFVErr();
}

void TklDV::ClearCfgErr()
{
    ClearIllegalChars();
    // One empty record stays as item 0; the count is the size less one, so it is 0 here and the
    // first error added becomes number 1.
    FCfgErrs.assign(1, TCfgErr());
}

void TklDV::AddCfgErr(const QString& Tab, const QString& Fld, const QString& Details_, const QString& FldVal,
                      int TabID, int FldID, int RowID)
{
    // The braces fill the record in the order its members are declared, so reordering TCfgErr
    // would swap texts or ids without a compile error.
    FCfgErrs.push_back({Tab, Fld, Details_, FldVal, TabID, FldID, RowID});
}

QString TklDV::getCfgErrTab(int Index) const
{
    // A bad index gives the placeholder, so the caller gets an empty text here and 0 from the id
    // getters.
    return CheckedItem(FCfgErrs, Index, CfgErrCount(), QStringLiteral("DV.getCfgErrTab")).Tab;
}

QString TklDV::getCfgErrFld(int Index) const
{
    return CheckedItem(FCfgErrs, Index, CfgErrCount(), QStringLiteral("DV.getCfgErrFld")).Fld;
}

QString TklDV::getCfgErrDetails(int Index) const
{
    return CheckedItem(FCfgErrs, Index, CfgErrCount(), QStringLiteral("DV.getCfgErrDetails")).Details;
}

QString TklDV::getCfgErrFldVal(int Index) const
{
    return CheckedItem(FCfgErrs, Index, CfgErrCount(), QStringLiteral("DV.getCfgErrFldVal")).FldVal;
}

int TklDV::getCfgErrTabID(int Index) const
{
    return CheckedItem(FCfgErrs, Index, CfgErrCount(), QStringLiteral("DV.getCfgErrTabID")).TabID;
}

int TklDV::getCfgErrFldID(int Index) const
{
    return CheckedItem(FCfgErrs, Index, CfgErrCount(), QStringLiteral("DV.getCfgErrFldID")).FldID;
}

int TklDV::getCfgErrRowID(int Index) const
{
    return CheckedItem(FCfgErrs, Index, CfgErrCount(), QStringLiteral("DV.getCfgErrRowID")).RowID;
}

void TklDV::ClearDFVErr()
{
    // The illegal character list is shared by the field checks and is emptied with either error
    // list.
    ClearIllegalChars();
    FDFVErrs.assign(1, TDFVErr());
}

void TklDV::AddDFVErr(int TDIndex, const QString& Fld, const QString& Details_)
{
    // The description is copied into the record, so renaming the definition later does not change
    // errors already listed. Without a definition list it counts as empty.
    QString Desc = objTDs ? objTDs->getItems(TDIndex)->getDescription() : QString();
    if (Desc.isEmpty())
        Desc = Undefined();
    FDFVErrs.push_back({Desc, Fld, Details_});
}

QString TklDV::getDFVErrTDDesc(int Index) const
{
    return CheckedItem(FDFVErrs, Index, DFVErrCount(), QStringLiteral("DV.getDFVErrTDDesc")).TDDesc;
}

QString TklDV::getDFVErrFld(int Index) const
{
    return CheckedItem(FDFVErrs, Index, DFVErrCount(), QStringLiteral("DV.getDFVErrFld")).Fld;
}

QString TklDV::getDFVErrDetails(int Index) const
{
    return CheckedItem(FDFVErrs, Index, DFVErrCount(), QStringLiteral("DV.getDFVErrDetails")).Details;
}

// Gives the path that was checked, trimmed, when no other location was found.
QString TklDV::getRelocatedPath() const { return Trim(FRelocatedPath); }

void TklDV::ShowLongMsg()
{
    // Shows whatever the last check left, so no other check may run between the failure and this
    // call.
    ShowClose(dkWarning, MsgCode, {LongMsg}, 2186);
}

bool TklDV::ShowIfFailed(bool Failed)
{
    if (Failed)
        ShowLongMsg();
    return Failed;
}
