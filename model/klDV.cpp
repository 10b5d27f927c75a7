#include "model/klDV.h"

#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/klUIL.h"
#include "model/klTD.h"

#include <QDate>
#include <QLocale>

namespace {
// Upper-cases the letters a..z only.
QString UpperAZ(const QString& S)
{
    QString R = S;
    for (QChar& c : R)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return R;
}

QString TodayText()
{
    return QLocale::c().toString(QDate::currentDate(), QStringLiteral("dd-MMM-yyyy"));
}
} // namespace

TklDV::TklDV() { ClearDFVErr(); }

void TklDV::ClearMsgs()
{
    ShortFixedMsg.clear();
    ShortMsg.clear();
    LongMsg.clear();
    Details.clear();
    FieldValue.clear();
    MsgCode.clear();
}

void TklDV::ClearDFVErr()
{
    FIllegalChars.clear();
    FDFVErrCount = 0;
    FDFVErrTDDesc.assign(1, QString());
    FDFVErrFld.assign(1, QString());
    FDFVErrDetails.assign(1, QString());
}

void TklDV::AddDFVErr(int TDIndex, const QString& Fld, const QString& Details_)
{
    QString Desc = objTDs ? objTDs->getItems(TDIndex)->getDescription() : QString();
    if (Desc.isEmpty())
        Desc = getUIT(2367);
    FDFVErrTDDesc.push_back(Desc);
    FDFVErrFld.push_back(Fld);
    FDFVErrDetails.push_back(Details_);
    ++FDFVErrCount;
}

QString TklDV::getDFVErrTDDesc(int Index) const
{
    if (CheckIndex(Index, 0, FDFVErrCount, QStringLiteral("DV.getDFVErrTDDesc")))
        return FDFVErrTDDesc[0];
    return FDFVErrTDDesc[Index];
}

QString TklDV::getDFVErrFld(int Index) const
{
    if (CheckIndex(Index, 0, FDFVErrCount, QStringLiteral("DV.getDFVErrFld")))
        return FDFVErrFld[0];
    return FDFVErrFld[Index];
}

QString TklDV::getDFVErrDetails(int Index) const
{
    if (CheckIndex(Index, 0, FDFVErrCount, QStringLiteral("DV.getDFVErrDetails")))
        return FDFVErrDetails[0];
    return FDFVErrDetails[Index];
}

QString TklDV::getRelocatedPath() const { return Trim(FRelocatedPath); }

bool TklDV::CheckMaxLength(const QString& Label, const QString& Value, int MaxLength)
{
    ClearMsgs();
    if (Value.length() <= MaxLength)
        return false;
    ShortFixedMsg = Format(getUIT(1687), {Label, static_cast<int>(Value.length()), MaxLength});
    Details = ShortFixedMsg;
    FieldValue = Value;
    return true;
}

bool TklDV::CheckTDDescDefined(int, const QString& Label, const QString& Desc)
{
    ClearMsgs();
    if (!Desc.isEmpty())
        return false;
    ShortFixedMsg = Format(getUIT(1698), {Label});
    return true;
}

bool TklDV::CheckTDDescUnique(int, const QString& Label, const QString& Desc, const QString& OtherLabel,
                              const QString& OtherDesc)
{
    ClearMsgs();
    if (UpperAZ(Desc) != UpperAZ(OtherDesc))
        return false;
    ShortFixedMsg = Format(getUIT(1685), {Label, OtherLabel});
    ShortMsg = getUIT(2479);
    return true;
}

bool TklDV::CheckDataOptions(bool GenerateBL, bool GenerateACT, bool GenerateTGT)
{
    ClearMsgs();
    if (GenerateBL || GenerateACT || GenerateTGT)
        return false;
    ShortFixedMsg = getUIT(1686);
    ShortMsg = ShortFixedMsg;
    Details = ShortFixedMsg;
    FieldValue = getUIT(1636);
    return true;
}

bool TklDV::CheckCutOffDate(double Date)
{
    ClearMsgs();
    if (Date >= -657434.0 && Date < 2958466.0)
        return false;
    ShortFixedMsg = Format(getUIT(1670), {getUIT(1532), TodayText()});
    Details = ShortFixedMsg;
    FieldValue = getUIT(1636);
    return true;
}

bool TklDV::CheckMHPPPD(double Value)
{
    ClearMsgs();
    if (Value >= 0 && Value <= 24)
        return false;
    ShortFixedMsg = Format(getUIT(1671), {getUIT(1534), 0, 24, 8});
    Details = ShortFixedMsg;
    return true;
}

bool TklDV::CheckDSFOperator(int, const QString& Label, int Op)
{
    ClearMsgs();
    if (Op >= 0 && Op <= 13)
        return false;
    ShortFixedMsg = Format(getUIT(1670), {Label, getUIT(1615)});
    Details = ShortFixedMsg;
    FieldValue = getUIT(1636);
    return true;
}

// LINK(validation): the workbook and path checks below are provisional and
// pass every value; the validation unit gives them their rules and texts.
bool TklDV::CheckExcelExtn(const QString&, const QString&)
{
    ClearMsgs();
    return false;
}

bool TklDV::CheckProgramFilesPath(const QString&, const QString& Path)
{
    ClearMsgs();
    FRelocatedPath = Path;
    return false;
}

bool TklDV::CheckTHR(const QString&, const QString&, const QString&, int)
{
    ClearMsgs();
    return false;
}

bool TklDV::CheckValueDefined(const QString&, const QString&, const QString&)
{
    ClearMsgs();
    return false;
}

bool TklDV::CheckFolderDefined(const QString&, const QString&, const QString&)
{
    ClearMsgs();
    return false;
}

bool TklDV::CheckExtnMatch(const QString&, const QString&, const QString&, const QString&)
{
    ClearMsgs();
    return false;
}

bool TklDV::CheckReqTaskFld(const QString&, const QString&, const QString&, const QString&)
{
    ClearMsgs();
    return false;
}
