#include "model/klDV.h"

#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/klClock.h"
#include "app/klUP.h"
#include "app/klUIL.h"
#include "model/klDF.h"
#include "model/klDSF.h"
#include "model/klDSM.h"
#include "model/klSCF.h"
#include "model/klSCO.h"
#include "model/klTD.h"
#include "spreadsheet/XLRef.h"
#include "spreadsheet/klXL.h"

#include <QDate>
#include <QLocale>

std::function<void(const QStringList& Items, int ItemIndex)> TklDV::OnCfgErrListFilled;

namespace {
const QString CRLF = QStringLiteral("\r\n");
const QString Gap = QStringLiteral("\r\n\r\n");

// Illegal characters of a worksheet name.
const QString WSSet = QStringLiteral("*/:?[\\]");

// A password as its edit box shows it: one mask character per character, so
// that an error about it never shows the password itself.
QString MaskedPassword(const QString& Pwd) { return QString(Pwd.length(), QLatin1Char('*')); }

QString TodayText()
{
    return QLocale::c().toString(CurrentDate(), QStringLiteral("dd-MMM-yyyy"));
}

// File name with extension: everything after the last "/", trimmed.
QString FileNameOf(const QString& Path)
{
    const QString P = Trim(Path);
    return Trim(P.mid(P.lastIndexOf(QLatin1Char('/')) + 1));
}

// Path with its extension replaced by Ext (with its dot), or Ext appended
// when the file name has none.
QString ChangeExtension(const QString& Path, const QString& Ext)
{
    const qsizetype Slash = Path.lastIndexOf(QLatin1Char('/'));
    const qsizetype Dot = Path.lastIndexOf(QLatin1Char('.'));
    return (Dot > Slash ? Path.left(Dot) : Path) + Ext;
}

// The default workbook extension with its dot: the preference, or the
// spreadsheet program's own default before the preferences exist.
QString DefaultXLExtnWithDot()
{
    return objUP ? objUP->getDefaultXLExtnWithDot() : QLatin1Char('.') + CurrentDefaultXLExtn();
}

// The limits of the spreadsheet façade for a workbook path. The façade is
// created at start-up before the validation object; without it (nothing
// detected) the limits of no installed spreadsheet program apply.
namespace XL {
void setFilePath(const QString& Path)
{
    if (objXL)
        objXL->setFilePath(Path);
}
int MaxRows() { return objXL ? objXL->MaxRows() : 1048576; }
int MaxCols() { return objXL ? objXL->MaxCols() : 16384; }
int XLVersion() { return objXL ? objXL->XLVersion() : 0; }
int ColNumber(const QString& Letters, int Max) { return XLRef::ColNumber(Letters, Max); }
} // namespace XL

// The workbook kind of a path for the choice of message ids: 0 ".xlsx",
// 1 ".xls", 2 another extension or none.
int WorkbookKind(const QString& Path)
{
    const QString Ext = ExtractExtension(Path, false);
    if (Ext.compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0)
        return 0;
    if (Ext.compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0)
        return 1;
    return 2;
}

// Offset of the message id from the first id of its table (UDV019, UDV026,
// UDV036) by workbook kind, the large or small limit and the installed
// spreadsheet program.
int LimitCodeOffset(const QString& Path, bool Large)
{
    switch (WorkbookKind(Path)) {
    case 0: return Large ? 0 : 1;
    case 1: return 2;
    default:
        if (!Large)
            return 5;
        return XL::XLVersion() == 0 ? 3 : 4;
    }
}

// The active definition; none when no definition is active.
TklTD* ActiveTD()
{
    if (!objTDs || objTDs->ActiveTD() < 1)
        return nullptr;
    return objTDs->getItems(objTDs->ActiveTD());
}
} // namespace

// ===========================================================================
// Lists
// ===========================================================================

TklDV::TklDV()
{
    ClearCfgErr();
    ClearDFVErr();
}

void TklDV::ClearCfgErr()
{
    ClearIllegalChars();
    FCfgErrCount = 0;
    FCfgErrTab.assign(1, QString());
    FCfgErrFld.assign(1, QString());
    FCfgErrDetails.assign(1, QString());
    FCfgErrFldVal.assign(1, QString());
    FCfgErrTabID.assign(1, 0);
    FCfgErrFldID.assign(1, 0);
    FCfgErrRowID.assign(1, 0);
}

void TklDV::AddCfgErr(const QString& Tab, const QString& Fld, const QString& Details_, const QString& FldVal,
                      int TabID, int FldID, int RowID)
{
    FCfgErrTab.push_back(Tab);
    FCfgErrFld.push_back(Fld);
    FCfgErrDetails.push_back(Details_);
    FCfgErrFldVal.push_back(FldVal);
    FCfgErrTabID.push_back(TabID);
    FCfgErrFldID.push_back(FldID);
    FCfgErrRowID.push_back(RowID);
    ++FCfgErrCount;
}

QString TklDV::getCfgErrTab(int Index) const
{
    return CheckedItem(FCfgErrTab, Index, FCfgErrCount, QStringLiteral("DV.getCfgErrTab"));
}

QString TklDV::getCfgErrFld(int Index) const
{
    return CheckedItem(FCfgErrFld, Index, FCfgErrCount, QStringLiteral("DV.getCfgErrFld"));
}

QString TklDV::getCfgErrDetails(int Index) const
{
    return CheckedItem(FCfgErrDetails, Index, FCfgErrCount, QStringLiteral("DV.getCfgErrDetails"));
}

QString TklDV::getCfgErrFldVal(int Index) const
{
    return CheckedItem(FCfgErrFldVal, Index, FCfgErrCount, QStringLiteral("DV.getCfgErrFldVal"));
}

int TklDV::getCfgErrTabID(int Index) const
{
    return CheckedItem(FCfgErrTabID, Index, FCfgErrCount, QStringLiteral("DV.getCfgErrTabID"));
}

int TklDV::getCfgErrFldID(int Index) const
{
    return CheckedItem(FCfgErrFldID, Index, FCfgErrCount, QStringLiteral("DV.getCfgErrFldID"));
}

int TklDV::getCfgErrRowID(int Index) const
{
    return CheckedItem(FCfgErrRowID, Index, FCfgErrCount, QStringLiteral("DV.getCfgErrRowID"));
}

void TklDV::ClearDFVErr()
{
    ClearIllegalChars();
    FDFVErrCount = 0;
    FDFVErrTDDesc.assign(1, QString());
    FDFVErrFld.assign(1, QString());
    FDFVErrDetails.assign(1, QString());
}

void TklDV::AddDFVErr(int TDIndex, const QString& Fld, const QString& Details_)
{
    QString Desc = objTDs ? objTDs->getItems(TDIndex)->getDescription() : QString();
    if (Desc.isEmpty())
        Desc = Undefined();
    FDFVErrTDDesc.push_back(Desc);
    FDFVErrFld.push_back(Fld);
    FDFVErrDetails.push_back(Details_);
    ++FDFVErrCount;
}

QString TklDV::getDFVErrTDDesc(int Index) const
{
    return CheckedItem(FDFVErrTDDesc, Index, FDFVErrCount, QStringLiteral("DV.getDFVErrTDDesc"));
}

QString TklDV::getDFVErrFld(int Index) const
{
    return CheckedItem(FDFVErrFld, Index, FDFVErrCount, QStringLiteral("DV.getDFVErrFld"));
}

QString TklDV::getDFVErrDetails(int Index) const
{
    return CheckedItem(FDFVErrDetails, Index, FDFVErrCount, QStringLiteral("DV.getDFVErrDetails"));
}

QString TklDV::getRelocatedPath() const { return Trim(FRelocatedPath); }

void TklDV::ShowLongMsg()
{
    ShowClose(dkWarning, MsgCode, {LongMsg}, 2186);
}

bool TklDV::ShowIfFailed(bool Failed)
{
    if (Failed)
        ShowLongMsg();
    return Failed;
}

// ===========================================================================
// Coded field checks
// ===========================================================================

bool TklDV::CheckDataFileExists(const QString& Label, const QString& Path, bool DriveCheck)
{
    ClearMsgs();
    if (FileExistsChecked(Label, Path, DriveCheck))
        return false;
    LongMsg = getUIT(2348) + Gap + Path + Gap + getUIT(2349);
    MsgCode = Code(1);
    return true;
}

bool TklDV::CheckFileExists(const QString& Label, const QString& Path)
{
    ClearMsgs();
    if (FileExistsChecked(Label, Path))
        return false;
    LongMsg = Format(getUIT(1677), {Label}) + Gap + Path + Gap + Format(getUIT(1705), {Label});
    Details = Format(getUIT(1676), {Label});
    FieldValue = Path;
    MsgCode = Code(4);
    return true;
}

bool TklDV::CheckExcelExtn(const QString& Label, const QString& Path)
{
    ClearMsgs();
    if (Path.isEmpty() || ExtractNameNoExt(Path).isEmpty())
        return false;
    const QString Ext = DefaultXLExtnWithDot();
    const QString PathExt = ExtractExtension(Path, false);
    if (PathExt.isEmpty()) {
        ShortFixedMsg = Format(getUIT(1697), {Label, Ext});
        ShortMsg = Format(getUIT(1696), {Label});
        LongMsg = ShortMsg + Gap + Format(getUIT(1649), {Ext});
        Details = ShortFixedMsg;
        FieldValue = Undefined();
        MsgCode = Code(14);
        return true;
    }
    if (SameText(PathExt, QStringLiteral("xls")) || SameText(PathExt, QStringLiteral("xlsx")))
        return false;
    ShortFixedMsg = Format(getUIT(1668), {Label, Ext});
    ShortMsg = Format(getUIT(1665), {Label});
    LongMsg = ShortMsg + Gap + Format(getUIT(1649), {Ext});
    Details = ShortFixedMsg;
    FieldValue = UpperAZ(PathExt);
    MsgCode = Code(15);
    return true;
}

bool TklDV::CheckExcelFile(const QString& Label, const QString& Path)
{
    ClearMsgs();
    const QString PathExt = ExtractExtension(Path, false);
    if (SameText(PathExt, QStringLiteral("xls")) || SameText(PathExt, QStringLiteral("xlsx")))
        return false;
    LongMsg = Format(getUIT(1666), {Label}) + Gap + Path + Gap
              + Format(getUIT(1667), {QStringLiteral(".xls"), QStringLiteral(".xlsx")});
    MsgCode = Code(16);
    return true;
}

bool TklDV::CheckWS(const QString& Label, const QString& Name)
{
    ClearMsgs();
    ClearIllegalChars();
    if (Name.isEmpty()) {
        return FailUndefined(1688, Label, 17);
    }
    if (CollectIllegalChars(Name, WSSet)) {
        return FailIllegalChars(1660, Label, Name, 18);
    }
    return false;
}

bool TklDV::CheckTHR(const QString&, const QString& FilePath, const QString& RowLabel, int Row)
{
    ClearMsgs();
    XL::setFilePath(FilePath);
    const int MaxRows = XL::MaxRows();
    if (Row >= 1 && Row <= MaxRows - 1)
        return false;
    const int Max = MaxRows - 1;
    ShortFixedMsg = Format(getUIT(1671), {RowLabel, 1, Max, 1});
    ShortMsg = Format(getUIT(1663), {RowLabel}) + CRLF + Format(getUIT(1706), {1, Max});
    LongMsg = Format(getUIT(1663), {RowLabel}) + Gap + Format(getUIT(1706), {1, Max}) + Gap
              + Format(getUIT(1705), {RowLabel});
    Details = ShortFixedMsg;
    FieldValue = QString::number(Row);
    MsgCode = Code(19 + LimitCodeOffset(FilePath, MaxRows > 65536));
    return true;
}

bool TklDV::CheckTaskFld(const QString& FilePath, const QString& FldLabel, const QString& Letters,
                         int FirstCode)
{
    XL::setFilePath(FilePath);
    const int MaxCols = XL::MaxCols();
    if (XL::ColNumber(Letters, MaxCols) > 0)
        return false;
    const QString Last = MaxCols > 256 ? QStringLiteral("XFD") : QStringLiteral("IV");
    const QString A = QStringLiteral("A");
    ShortMsg = Format(getUIT(1663), {FldLabel}) + CRLF + Format(getUIT(1707), {A, Last});
    LongMsg = Format(getUIT(1663), {FldLabel}) + Gap + Format(getUIT(1707), {A, Last}) + Gap
              + Format(getUIT(1705), {FldLabel});
    Details = Format(getUIT(1672), {FldLabel, A, Last});
    FieldValue = OneLine(Letters);
    MsgCode = Code(FirstCode + LimitCodeOffset(FilePath, MaxCols > 256));
    return true;
}

bool TklDV::CheckReqTaskFld(const QString&, const QString& FilePath, const QString& FldLabel,
                            const QString& Letters)
{
    ClearMsgs();
    if (Letters.isEmpty()) {
        return FailUndefined(1688, FldLabel, 25);
    }
    return CheckTaskFld(FilePath, FldLabel, Letters, 26);
}

bool TklDV::CheckOptTaskFld(const QString&, const QString& FilePath, const QString& FldLabel,
                            const QString& Letters)
{
    ClearMsgs();
    if (Letters.isEmpty())
        return false;
    return CheckTaskFld(FilePath, FldLabel, Letters, 36);
}

bool TklDV::CheckValueDefined(const QString& Label, const QString& Value, const QString& Default)
{
    ClearMsgs();
    if (!Value.isEmpty())
        return false;
    ShortFixedMsg = Format(getUIT(1689), {Label, Label});
    LongMsg = Format(getUIT(1688), {Label}) + Gap + Format(getUIT(1650), {Label}) + Gap + Default;
    MsgCode = Code(32);
    return true;
}

bool TklDV::CheckFolderDefined(const QString& Label, const QString& Path, const QString& DefaultFolder)
{
    ClearMsgs();
    if (FileNameOf(Path).isEmpty())
        return false;
    const QString P = Trim(Path);
    if (!Trim(P.left(P.lastIndexOf(QLatin1Char('/')) + 1)).isEmpty())
        return false;
    ShortFixedMsg = Format(getUIT(1690), {Label, Label});
    LongMsg = Format(getUIT(1694), {Label}) + Gap + Format(getUIT(1651), {Label}) + Gap + DefaultFolder;
    MsgCode = Code(33);
    return true;
}

bool TklDV::CheckExtnMatch(const QString& Label, const QString& Path, const QString& OtherLabel,
                           const QString& OtherPath)
{
    ClearMsgs();
    if (Path.isEmpty() || ExtractNameNoExt(Path).isEmpty() || ExtractNameNoExt(OtherPath).isEmpty())
        return false;
    if (CheckExcelExtn(OtherLabel, OtherPath)) {
        // The other file's own check reports its extension.
        ClearMsgs();
        return false;
    }
    if (SameText(ExtractExtension(Path, false), ExtractExtension(OtherPath, false)))
        return false;
    const QString OtherExt = ExtractExtension(OtherPath, true);
    ShortFixedMsg = Format(getUIT(1658), {OtherLabel, Label, OtherExt});
    ShortMsg = Format(getUIT(1657), {Label, OtherLabel});
    LongMsg = Format(getUIT(1657), {OtherLabel, Label}) + Gap + Format(getUIT(1649), {OtherExt});
    MsgCode = Code(34);
    return true;
}

bool TklDV::CheckSameAs(const QString& Label, const QString& Value, const QString& OtherLabel,
                        const QString& OtherValue)
{
    ClearMsgs();
    if (!SameText(Value, OtherValue))
        return false;
    ShortMsg = Format(getUIT(1684), {Label, OtherLabel});
    LongMsg = ShortMsg + Gap + Format(getUIT(1654), {Label});
    Details = ShortMsg;
    FieldValue = OneLine(Value);
    MsgCode = Code(35);
    return true;
}

// --- Dialog companions -------------------------------------------------------

bool TklDV::CheckDataFileExistsDlg(const QString& Label, const QString& Path, bool DriveCheck)
{
    return ShowIfFailed(CheckDataFileExists(Label, Path, DriveCheck));
}

bool TklDV::CheckDataFileExtnDlg(const QString& Label, const QString& Path)
{
    return ShowIfFailed(CheckDataFileExtn(Label, Path));
}

bool TklDV::CheckFileExistsDlg(const QString& Label, const QString& Path)
{
    return ShowIfFailed(CheckFileExists(Label, Path));
}

bool TklDV::CheckDPFEDlg(const QString& Label, const QString& Path)
{
    return ShowIfFailed(CheckDPFE(Label, Path));
}

bool TklDV::CheckExcelExtnDlg(const QString& Label, const QString& Path)
{
    return ShowIfFailed(CheckExcelExtn(Label, Path));
}

bool TklDV::CheckExcelFileDlg(const QString& Label, const QString& Path)
{
    return ShowIfFailed(CheckExcelFile(Label, Path));
}

bool TklDV::CheckWSDlg(const QString& Label, const QString& Name)
{
    return ShowIfFailed(CheckWS(Label, Name));
}

bool TklDV::CheckTHRDlg(const QString& FileLabel, const QString& FilePath, const QString& RowLabel, int Row)
{
    return ShowIfFailed(CheckTHR(FileLabel, FilePath, RowLabel, Row));
}

bool TklDV::CheckReqTaskFldDlg(const QString& FileLabel, const QString& FilePath, const QString& FldLabel,
                               const QString& Letters)
{
    return ShowIfFailed(CheckReqTaskFld(FileLabel, FilePath, FldLabel, Letters));
}

bool TklDV::CheckSameAsDlg(const QString& Label, const QString& Value, const QString& OtherLabel,
                           const QString& OtherValue)
{
    return ShowIfFailed(CheckSameAs(Label, Value, OtherLabel, OtherValue));
}

// ===========================================================================
// Definition, option, filter and path checks
// ===========================================================================

bool TklDV::CheckTDDesc(const QString& Desc)
{
    ClearMsgs();
    if (Desc.isEmpty()) {
        ShortMsg = getUIT(1691);
        return true;
    }
    return CheckLineBreaks(getUIT(1497), Desc);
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
    if (!SameText(Desc, OtherDesc))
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

bool TklDV::CheckQtyOptions(bool NoDataOption, bool GraphMH, bool GraphCost)
{
    ClearMsgs();
    if (GraphMH || GraphCost)
        return false;
    ShortMsg = getUIT(1679);
    if (NoDataOption)
        ShortMsg += CRLF + getUIT(1680) + CRLF + getUIT(1681);
    Details = getUIT(1679);
    FieldValue = getUIT(1636);
    return true;
}

bool TklDV::CheckQty(int, const QString& Label, int Qty)
{
    ClearMsgs();
    if (Qty >= 0 && Qty <= 1)
        return false;
    ShortFixedMsg = Format(getUIT(1670), {Label, getUIT(1541)});
    Details = ShortFixedMsg;
    FieldValue = getUIT(1636);
    return true;
}

bool TklDV::CheckCutOffDate(double Date)
{
    ClearMsgs();
    if (Date >= -657434.0 && Date <= 2958465.99999)
        return false;
    ShortFixedMsg = Format(getUIT(1670), {getUIT(1532), TodayText()});
    Details = ShortFixedMsg;
    FieldValue = getUIT(1636);
    return true;
}

bool TklDV::CheckMHPPPDDefined(const QString& Text)
{
    ClearMsgs();
    if (!Trim(Text).isEmpty())
        return false;
    ShortMsg = Format(getUIT(1688), {getUIT(1534)}) + CRLF + Format(getUIT(1706), {0, 24});
    return true;
}

bool TklDV::CheckMHPPPD(double Value)
{
    ClearMsgs();
    if (Value >= 0 && Value <= 24)
        return false;
    ShortFixedMsg = Format(getUIT(1671), {getUIT(1534), 0, 24, 8});
    ShortMsg = Format(getUIT(1663), {getUIT(1534)}) + CRLF + Format(getUIT(1706), {0, 24});
    Details = ShortFixedMsg;
    FieldValue = Format(QStringLiteral("%g"), {Value});
    return true;
}

bool TklDV::CheckDSFDefined(bool Enabled, int RowCount)
{
    ClearMsgs();
    if (!Enabled || RowCount > 0)
        return false;
    ShortMsg = getUIT(1656);
    Details = ShortMsg;
    FieldValue = Undefined();
    return true;
}

bool TklDV::CheckDSFOperator(int, const QString& Label, int Op)
{
    ClearMsgs();
    if (Op >= 0 && Op <= FilterOp::Max)
        return false;
    ShortFixedMsg = Format(getUIT(1670), {Label, getUIT(1615)});
    Details = ShortFixedMsg;
    FieldValue = getUIT(1636);
    return true;
}

bool TklDV::CheckDSFValue(int Op, const QString& Label, const QString& Value)
{
    ClearMsgs();
    const QString OpLabel = TklDSF::FilterOperatorToUIT(Op);
    if (Value.isEmpty()) {
        switch (Op) {
        case FilterOp::IsLessThan:
        case FilterOp::IsLessThanOrEqualTo:
        case FilterOp::IsGreaterThan:
        case FilterOp::IsGreaterThanOrEqualTo:
        case FilterOp::StartsWith:
        case FilterOp::DoesNotStartWith:
        case FilterOp::EndsWith:
        case FilterOp::DoesNotEndWith:
        case FilterOp::Contains:
        case FilterOp::DoesNotContain:
            ShortMsg = Format(getUIT(1653), {Label, OpLabel});
            Details = ShortMsg;
            FieldValue = Undefined();
            return true;
        default: return false;
        }
    }
    if (Op == FilterOp::IsBlank || Op == FilterOp::IsNotBlank) {
        ShortMsg = Format(getUIT(1699), {Label, OpLabel});
        Details = ShortMsg;
        FieldValue = OneLine(Value);
        return true;
    }
    return CheckLineBreaks(Label, Value);
}

bool TklDV::CheckDSFRowDefined(const QString& AndOr, const QString& Label, const QString& Letters,
                               const QString& Desc, const QString& OpText, const QString& Value)
{
    ClearMsgs();
    if (Letters.isEmpty()) {
        if (AndOr.isEmpty() && Desc.isEmpty() && OpText.isEmpty() && Value.isEmpty())
            return false;
        ShortMsg = Format(getUIT(1688), {Label}) + CRLF + getUIT(1702);
        return true;
    }
    if (AndOr.isEmpty()) {
        ShortMsg = Format(getUIT(1700), {Label}) + CRLF + getUIT(1702);
        return true;
    }
    if (OpText.isEmpty()) {
        ShortMsg = Format(getUIT(1701), {Label}) + CRLF + getUIT(1702);
        return true;
    }
    return false;
}

namespace {
// Whether {A, B} is the pair {X, Y} in either order.
bool IsPair(int A, int B, int X, int Y) { return (A == X && B == Y) || (A == Y && B == X); }
} // namespace

bool TklDV::CheckDSFOperatorsExclusive(const QString& Label, const QString& Letters, const QString& OpText,
                                       const QString& Value, const QString& OtherLabel,
                                       const QString& OtherLetters, const QString& OtherOpText,
                                       const QString& OtherValue)
{
    using namespace FilterOp;
    ClearMsgs();
    const int L = TklDSF::UITToFilterOperator(OpText);
    const int E = TklDSF::UITToFilterOperator(OtherOpText);
    const bool Fails = IsPair(L, E, Equals, DoesNotEqual) || IsPair(L, E, Equals, IsLessThan)
                       || IsPair(L, E, Equals, IsGreaterThan) || IsPair(L, E, IsLessThan, IsGreaterThan)
                       || IsPair(L, E, IsLessThan, IsGreaterThanOrEqualTo)
                       || IsPair(L, E, IsLessThanOrEqualTo, IsGreaterThan)
                       || IsPair(L, E, StartsWith, DoesNotStartWith) || IsPair(L, E, EndsWith, DoesNotEndWith)
                       || IsPair(L, E, Contains, DoesNotContain)
                       || (Value.isEmpty() && IsPair(L, E, IsBlank, IsNotBlank));
    if (!Fails)
        return false;
    ShortMsg = Format(getUIT(1674), {Label, OtherLabel});
    Details = ShortMsg;
    FieldValue = OneLine(Format(getUIT(1675), {Label, Letters, OpText, Value, OtherLabel, OtherLetters,
                                               OtherOpText, OtherValue}));
    return true;
}

bool TklDV::CheckDSFValuesExclusive(const QString& Label, const QString& Letters, const QString& OpText,
                                    const QString& Value, const QString& OtherLabel,
                                    const QString& OtherLetters, const QString& OtherOpText,
                                    const QString& OtherValue)
{
    using namespace FilterOp;
    ClearMsgs();
    const int L = TklDSF::UITToFilterOperator(OpText);
    const int E = TklDSF::UITToFilterOperator(OtherOpText);
    const QString& Shorter = Value.length() <= OtherValue.length() ? Value : OtherValue;
    const QString& Longer = Value.length() <= OtherValue.length() ? OtherValue : Value;
    const bool SameLength = Value.length() == OtherValue.length();
    bool Fails = false;
    if (L == Equals && E == Equals)
        Fails = true;
    else if (L == StartsWith && E == StartsWith)
        Fails = SameLength || !Longer.startsWith(Shorter, Qt::CaseSensitive);
    else if (L == EndsWith && E == EndsWith)
        Fails = SameLength || !Longer.endsWith(Shorter, Qt::CaseSensitive);
    if (!Fails)
        return false;
    ShortMsg = Format(getUIT(1674), {Label, OtherLabel});
    Details = ShortMsg;
    FieldValue = OneLine(Format(getUIT(1675), {Label, Letters, OpText, Value, OtherLabel, OtherLetters,
                                               OtherOpText, OtherValue}));
    return true;
}

bool TklDV::CheckDSFRowsSame(const QString& Label, const QString& Letters, const QString& OpText,
                             const QString& Value, const QString& OtherLabel, const QString& OtherLetters,
                             const QString& OtherOpText, const QString& OtherValue)
{
    ClearMsgs();
    if (!SameText(Letters, OtherLetters) || !SameText(OpText, OtherOpText) || !SameText(Value, OtherValue))
        return false;
    ShortMsg = Format(getUIT(1684), {Label, OtherLabel});
    Details = ShortMsg;
    FieldValue = OneLine(Format(getUIT(1655), {Letters, OpText, Value}));
    return true;
}

bool TklDV::CheckProgramFilesPath(const QString& Label, const QString& Path)
{
    ClearMsgs();
    FRelocatedPath = Path;
    const QString F64 = ProgramFiles64Folder();
    const QString F32 = ProgramFilesX86Folder();
    // Where the platform has no such pair of folders there is nothing to relocate.
    if (Path.isEmpty() || F64.isEmpty() || F32.isEmpty() || SameText(F64, F32))
        return false;
    auto Relocate = [&](const QString& From, const QString& To) {
        if (!SameText(Path.left(From.length()), From) || FileExistsChecked(Label, Path))
            return false;
        const QString Candidate = To + Path.mid(From.length());
        if (!FileExistsChecked(Label, Candidate))
            return false;
        ShortFixedMsg = Format(getUIT(1659), {Label, From, To});
        FRelocatedPath = Candidate;
        return true;
    };
    if (SameText(Path.left(F64.length()), F64))
        return Relocate(F64, F32);
    if (SameText(Path.left(F32.length()), F32))
        return Relocate(F32, F64);
    return false;
}

bool TklDV::CheckLineBreaks(const QString& Label, const QString& Value)
{
    ClearMsgs();
    ClearIllegalChars();
    if (!HasLineBreak(Value))
        return false;
    AddIllegalChar(QLatin1Char('\n'));
    ShortMsg = Format(getUIT(1660), {Label, getIllegalChars()});
    Details = ShortMsg;
    FieldValue = OneLine(Value);
    return true;
}

// ===========================================================================
// Validation runs
// ===========================================================================

void TklDV::FillCfgErrList()
{
    if (!OnCfgErrListFilled)
        return;
    QStringList Items;
    for (int i = 1; i <= FCfgErrCount; ++i)
        Items << QString::number(i);
    OnCfgErrListFilled(Items, FCfgErrCount > 0 ? 0 : -1);
}

namespace {
// Marks the map rows the definition's output options need as required.
void RequireMapRowsOfOptions(TklTD& TD)
{
    const TklSCO* SCO = TD.SCO();
    TD.DSM()->SetRequired(SCO->GenerateBL(), SCO->GenerateEarlyBL(), SCO->GenerateLateBL(), SCO->GenerateACT(),
                          SCO->GenerateTGT(), SCO->GenerateEarlyTGT(), SCO->GenerateLateTGT(), SCO->GraphMH(),
                          SCO->GraphCost());
}
} // namespace

void TklDV::ValidateCfg(bool CheckDSF, bool CheckTF, bool CheckOF)
{
    ClearCfgErr();
    if (TklTD* TD = ActiveTD()) {
        RequireMapRowsOfOptions(*TD);
        if (CheckDSF)
            ValidateDSFGroup();
        if (CheckTF)
            ValidateTFGroup();
        if (CheckOF)
            ValidateOFGroup();
        ValidateSCOGroup();
        ValidateDSMGroup();
        ValidateFilterGroup();
    }
    FillCfgErrList();
}

void TklDV::ValidateCfgDatePreview(int TDIndex)
{
    ClearCfgErr();
    if (objTDs) {
        TklTD* TD = objTDs->getItems(TDIndex);
        const TklSCO* SCO = TD->SCO();
        TklDSM* DSM = TD->DSM();
        for (int i = 1; i <= DSM->Count(); ++i)
            DSM->getItems(i)->setTaskFldRequired(false);
        auto Require = [DSM](int A, int B) {
            DSM->getItems(A)->setTaskFldRequired(true);
            DSM->getItems(B)->setTaskFldRequired(true);
        };
        if (SCO->GenerateBL()) {
            Require(DSMRow::BLStart, DSMRow::BLFinish);
            if (SCO->GenerateEarlyBL())
                Require(DSMRow::BLEarlyStart, DSMRow::BLEarlyFinish);
            if (SCO->GenerateLateBL())
                Require(DSMRow::BLLateStart, DSMRow::BLLateFinish);
        }
        if (SCO->GenerateACT() || SCO->GenerateTGT())
            Require(DSMRow::Start, DSMRow::Finish);
        if (SCO->GenerateTGT() && SCO->GenerateEarlyTGT())
            Require(DSMRow::EarlyStart, DSMRow::EarlyFinish);
        if (SCO->GenerateTGT() && SCO->GenerateLateTGT())
            Require(DSMRow::LateStart, DSMRow::LateFinish);
        if (ActiveTD()) {
            ValidateDSMGroup();
            ValidateFilterGroup();
        }
    }
    FillCfgErrList();
}

void TklDV::ValidateCfgDSFPreview()
{
    ClearCfgErr();
    if (TklTD* TD = ActiveTD()) {
        RequireMapRowsOfOptions(*TD);
        ValidateDSMGroup();
        ValidateFilterGroup();
    }
    FillCfgErrList();
}

bool TklDV::ValidateWorkbookPath(TklTD* TD, int FldID, bool Template)
{
    TklSCF* SCF = TD->SCF();
    const QString Tab = getUIT(99);
    const QString Label = getUIT(FldID);
    auto Get = [SCF, Template] {
        return Template ? SCF->getTF_DrivePathFilenameExtn() : SCF->getDSF_DrivePathFilenameExtn();
    };
    auto Set = [SCF, Template](const QString& Path) {
        if (Template)
            SCF->setTF_DrivePathFilenameExtn(Path);
        else
            SCF->setDSF_DrivePathFilenameExtn(Path);
        MarkDFModified();
    };
    QString Path = Get();
    if (CheckMaxLength(Label, Path, 260)) {
        Set(LeftText(Path, 260));
        return true;
    }
    if (CheckDPFE(Label, Path)) {
        AddCfgErr(Tab, Label, Details, FieldValue, 99, FldID, 0);
        return true;
    }
    if (CheckExcelExtnDlg(Label, Path)) {
        Set(ChangeExtension(Path, DefaultXLExtnWithDot()));
        Path = Get();
    }
    if (CheckFileExists(Label, Path)) {
        AddCfgErr(Tab, Label, Details, FieldValue, 99, FldID, 0);
        return true;
    }
    return false;
}

void TklDV::ValidateDSFGroup()
{
    TklTD* TD = ActiveTD();
    TklSCF* SCF = TD->SCF();
    const QString Tab = getUIT(99);

    ValidateWorkbookPath(TD, 1504, false);

    const QString PwdLabel = getUIT(1506);
    const QString Pwd = SCF->getDSF_OpenPassword();
    if (CheckMaxLength(PwdLabel, Pwd, 255)) {
        SCF->setDSF_OpenPassword(CutText(Pwd, 255));
        MarkDFModified();
    } else if (CheckLineBreaks(PwdLabel, Pwd)) {
        AddCfgErr(Tab, PwdLabel, Details, MaskedPassword(Pwd), 99, 1506, 0);
    }

    const QString WSLabel = getUIT(1507);
    const QString WS = SCF->DSF_TaskWS();
    if (CheckMaxLength(WSLabel, WS, 31)) {
        SCF->setDSF_TaskWS(CutText(WS, 31));
        MarkDFModified();
    } else if (CheckWS(WSLabel, WS)) {
        AddCfgErr(Tab, WSLabel, Details, FieldValue, 99, 1507, 0);
    }

    const QString RowLabel = getUIT(1508);
    if (CheckTHR(getUIT(1504), SCF->getDSF_DrivePathFilenameExtn(), RowLabel, SCF->DSF_THR())) {
        AddCfgErr(Tab, RowLabel, Details, FieldValue, 99, 1508, 0);
        SCF->setDSF_THR(1);
        MarkDFModified();
    }
}

void TklDV::ValidateTFGroup()
{
    TklTD* TD = ActiveTD();
    TklSCF* SCF = TD->SCF();
    const QString Tab = getUIT(99);
    const QString TFLabel = getUIT(1509);

    if (!ValidateWorkbookPath(TD, 1509, true)
        && CheckSameAs(TFLabel, SCF->getTF_DrivePathFilenameExtn(), getUIT(1504),
                       SCF->getDSF_DrivePathFilenameExtn())) {
        AddCfgErr(Tab, TFLabel, Details, FieldValue, 99, 1509, 0);
    }

    const QString PwdLabel = getUIT(1511);
    const QString Pwd = SCF->getTF_OpenPassword();
    if (CheckMaxLength(PwdLabel, Pwd, 255)) {
        SCF->setTF_OpenPassword(CutText(Pwd, 255));
        MarkDFModified();
    } else if (CheckLineBreaks(PwdLabel, Pwd)) {
        AddCfgErr(Tab, PwdLabel, Details, MaskedPassword(Pwd), 99, 1511, 0);
    }

    struct WSField {
        int FldID;
        std::function<QString()> Get;
        std::function<void(const QString&)> Set;
    };
    const WSField Fields[] = {
        {1512, [SCF] { return SCF->TF_ProjectSummaryWS(); }, [SCF](const QString& S) { SCF->setTF_ProjectSummaryWS(S); }},
        {1513, [SCF] { return SCF->TF_TaskSummaryWS(); }, [SCF](const QString& S) { SCF->setTF_TaskSummaryWS(S); }},
        {1514, [SCF] { return SCF->TF_BaselineSummaryWS(); }, [SCF](const QString& S) { SCF->setTF_BaselineSummaryWS(S); }},
        {1515, [SCF] { return SCF->TF_TargetSummaryWS(); }, [SCF](const QString& S) { SCF->setTF_TargetSummaryWS(S); }},
        {1516, [SCF] { return SCF->TF_ChartDataWS(); }, [SCF](const QString& S) { SCF->setTF_ChartDataWS(S); }},
    };
    for (int i = 0; i < 5; ++i) {
        const WSField& F = Fields[i];
        const QString Label = getUIT(F.FldID);
        const QString Name = F.Get();
        if (CheckMaxLength(Label, Name, 31)) {
            F.Set(LeftText(Name, 31));
            MarkDFModified();
            continue;
        }
        if (CheckWS(Label, Name)) {
            AddCfgErr(Tab, Label, Details, FieldValue, 99, F.FldID, 0);
            continue;
        }
        for (int j = 0; j < i; ++j) {
            if (CheckSameAs(Label, Name, getUIT(Fields[j].FldID), Fields[j].Get())) {
                AddCfgErr(Tab, Label, Details, FieldValue, 99, F.FldID, 0);
                break;
            }
        }
    }
}

void TklDV::ValidateOFGroup()
{
    TklTD* TD = ActiveTD();
    TklSCF* SCF = TD->SCF();
    const QString Tab = getUIT(99);
    const QString Label = getUIT(1517);
    const QString TFLabel = getUIT(1509);
    const QString DSFLabel = getUIT(1504);
    auto AddErr = [&] { AddCfgErr(Tab, Label, Details, FieldValue, 99, 1517, 0); };

    QString O = SCF->getOF_DrivePathFilenameExtn();
    if (CheckMaxLength(Label, O, 260)) {
        SCF->setOF_DrivePathFilenameExtn(LeftText(O, 260));
        MarkDFModified();
        return;
    }
    if (CheckDPFE(Label, O)) {
        AddErr();
        return;
    }
    const QString T = SCF->getTF_DrivePathFilenameExtn();
    if (CheckExtnMatch(Label, O, TFLabel, T)) {
        SCF->setOF_DrivePathFilenameExtn(ChangeExtension(O, ExtractExtension(T, true)));
        MarkDFModified();
    } else if (CheckExcelExtn(Label, O)) {
        SCF->setOF_DrivePathFilenameExtn(ChangeExtension(O, DefaultXLExtnWithDot()));
        MarkDFModified();
    }
    O = SCF->getOF_DrivePathFilenameExtn();
    if (CheckSameAs(Label, O, DSFLabel, SCF->getDSF_DrivePathFilenameExtn()))
        AddErr();
    if (CheckSameAs(Label, O, TFLabel, T))
        AddErr();
    if (FileExistsChecked(Label, O) && IsFileReadOnly(Label, O))
        AddCfgErr(Tab, Label, Format(getUIT(1682), {Label}), O, 99, 1517, 0);
}

void TklDV::ValidateSCOGroup()
{
    TklTD* TD = ActiveTD();
    TklSCO* SCO = TD->SCO();
    const QString Tab = getUIT(130);
    auto AddErr = [&](int FldID) { AddCfgErr(Tab, getUIT(FldID), Details, FieldValue, 130, FldID, 0); };
    // Switches an option off when it is on, marking the data file modified.
    auto Off = [](bool On, const std::function<void(bool)>& Set) {
        if (On) {
            Set(false);
            MarkDFModified();
        }
    };

    const bool NoDataOption = CheckDataOptions(SCO->GenerateBL(), SCO->GenerateACT(), SCO->GenerateTGT());
    if (NoDataOption) {
        AddErr(1519);
        Off(SCO->GenerateEarlyBL(), [SCO](bool F) { SCO->setGenerateEarlyBL(F); });
        Off(SCO->GenerateLateBL(), [SCO](bool F) { SCO->setGenerateLateBL(F); });
        Off(SCO->GenerateEarlyTGT(), [SCO](bool F) { SCO->setGenerateEarlyTGT(F); });
        Off(SCO->GenerateLateTGT(), [SCO](bool F) { SCO->setGenerateLateTGT(F); });
        Off(SCO->GeneratePSC(), [SCO](bool F) { SCO->setGeneratePSC(F); });
        Off(SCO->GeneratePHG(), [SCO](bool F) { SCO->setGeneratePHG(F); });
        Off(SCO->GenerateTPD(), [SCO](bool F) { SCO->setGenerateTPD(F); });
        Off(SCO->GraphMH(), [SCO](bool F) { SCO->setGraphMH(F); });
        Off(SCO->GraphCost(), [SCO](bool F) { SCO->setGraphCost(F); });
    }
    if (CheckQtyOptions(NoDataOption, SCO->GraphMH(), SCO->GraphCost()))
        AddErr(1533);
    const int Index = objTDs->ActiveTD();
    if (CheckQty(Index, getUIT(1537), SCO->MHQty())) {
        AddErr(1536);
        SCO->ResetMHQty();
        MarkDFModified();
    }
    if (CheckQty(Index, getUIT(1540), SCO->CostQty())) {
        AddErr(1539);
        SCO->ResetCostQty();
        MarkDFModified();
    }
    if (!SCO->GenerateACT()) {
        if (SCO->MHQty() == QtyExpendedToDate) {
            SCO->setMHQty(QtyTaskTotal);
            MarkDFModified();
        }
        if (SCO->CostQty() == QtyExpendedToDate) {
            SCO->setCostQty(QtyTaskTotal);
            MarkDFModified();
        }
    }
    if (CheckCutOffDate(SCO->CutOffDate())) {
        AddErr(1532);
        SCO->setCutOffDate(TklSCO::Today());
        MarkDFModified();
    }
    if (CheckMHPPPD(SCO->MHPPPD())) {
        AddErr(1534);
        SCO->setMHPPPD(8);
        MarkDFModified();
    }
}

void TklDV::ValidateDSMGroup()
{
    TklTD* TD = ActiveTD();
    TklDSM* DSM = TD->DSM();
    const QString Tab = getUIT(179);
    const QString DSFLabel = getUIT(1504);
    const QString P = TD->SCF()->getDSF_DrivePathFilenameExtn();

    for (int i = 1; i <= DSM->Count(); ++i) {
        if (!DSM->Visible(i))
            continue;
        TklDSMx* Row = DSM->getItems(i);
        const QString Label = Format(getUIT(1545), {Row->Name()});
        const bool Failed = Row->TaskFldRequired() ? CheckReqTaskFld(DSFLabel, P, Label, Row->getTaskFld())
                                                   : CheckOptTaskFld(DSFLabel, P, Label, Row->getTaskFld());
        if (Failed)
            AddCfgErr(Tab, Label, Details, FieldValue, 179, 1543, i);
        const QString DescLabel = Format(getUIT(1546), {Row->Name()});
        const QString Desc = Row->getTaskFldDesc();
        if (CheckMaxLength(DescLabel, Desc, 255)) {
            Row->setTaskFldDesc(LeftText(Desc, 255));
            MarkDFModified();
        } else if (CheckLineBreaks(DescLabel, Desc)) {
            AddCfgErr(Tab, DescLabel, Details, FieldValue, 179, 1544, i);
        }
    }

    for (int c = 1; c < DSM->Count(); ++c) {
        if (!DSM->Visible(c))
            continue;
        TklDSMx* RowC = DSM->getItems(c);
        const QString LabelC = Format(getUIT(1545), {RowC->Name()});
        if (CheckReqTaskFld(DSFLabel, P, LabelC, RowC->getTaskFld()))
            continue;
        for (int r = c + 1; r <= DSM->Count(); ++r) {
            if (!DSM->Visible(r))
                continue;
            TklDSMx* RowR = DSM->getItems(r);
            const QString LabelR = Format(getUIT(1545), {RowR->Name()});
            if (CheckSameAs(LabelR, RowR->getTaskFld(), LabelC, RowC->getTaskFld())) {
                AddCfgErr(Tab, LabelR, Details, FieldValue, 179, 1543, r);
                break;
            }
        }
    }
}

void TklDV::ValidateFilterGroup()
{
    TklTD* TD = ActiveTD();
    TklDSF* DSF = TD->DSF();
    if (!DSF->Enabled())
        return;
    const QString Tab = getUIT(188);
    const QString DSFLabel = getUIT(1504);
    const QString P = TD->SCF()->getDSF_DrivePathFilenameExtn();
    const int Count = DSF->Count();

    if (CheckDSFDefined(DSF->Enabled(), Count))
        AddCfgErr(Tab, getUIT(1602), Details, FieldValue, 188, 1603, 0);

    std::vector<bool> Valid(Count + 1, true);
    for (int i = 1; i <= Count; ++i) {
        TklDSFx* Row = DSF->getItems(i);
        const QString FldLabel = Format(getUIT(1607), {i});
        if (CheckReqTaskFld(DSFLabel, P, FldLabel, Row->getTaskFld())) {
            AddCfgErr(Tab, FldLabel, Details, FieldValue, 188, 1603, i);
            Valid[i] = false;
            continue;
        }
        const QString DescLabel = Format(getUIT(1608), {i});
        const QString Desc = Row->getTaskFldDesc();
        if (CheckMaxLength(DescLabel, Desc, 255)) {
            Row->setTaskFldDesc(LeftText(Desc, 255));
            MarkDFModified();
        } else if (CheckLineBreaks(DescLabel, Desc)) {
            AddCfgErr(Tab, DescLabel, Details, FieldValue, 188, 1604, i);
            Valid[i] = false;
            continue;
        }
        const QString OpLabel = Format(getUIT(1609), {i});
        if (CheckDSFOperator(objTDs->ActiveTD(), OpLabel, Row->FilterOperator())) {
            AddCfgErr(Tab, OpLabel, Details, FieldValue, 188, 1605, i);
            Row->ResetFilterOperator();
            MarkDFModified();
            Valid[i] = false;
            continue;
        }
        const QString ValLabel = Format(getUIT(1610), {i});
        if (CheckDSFValue(Row->FilterOperator(), ValLabel, Row->TaskFldValue())) {
            AddCfgErr(Tab, ValLabel, Details, FieldValue, 188, 1606, i);
            Valid[i] = false;
        }
    }

    auto RowLabel = [](int i) { return Format(getUIT(1611), {i}); };
    auto OpText = [DSF](int i) { return TklDSF::FilterOperatorToUIT(DSF->getItems(i)->FilterOperator()); };

    for (int i = 1; i <= Count; ++i) {
        if (!Valid[i])
            continue;
        TklDSFx* E = DSF->getItems(i);
        for (int j = i + 1; j <= Count; ++j) {
            if (!Valid[j])
                continue;
            TklDSFx* L = DSF->getItems(j);
            if (!L->AndFlag() || !SameText(L->getTaskFld(), E->getTaskFld()))
                continue;
            const bool Failed =
                SameText(L->TaskFldValue(), E->TaskFldValue())
                    ? CheckDSFOperatorsExclusive(RowLabel(j), L->getTaskFld(), OpText(j), L->TaskFldValue(),
                                                 RowLabel(i), E->getTaskFld(), OpText(i), E->TaskFldValue())
                    : CheckDSFValuesExclusive(RowLabel(j), L->getTaskFld(), OpText(j), L->TaskFldValue(),
                                              RowLabel(i), E->getTaskFld(), OpText(i), E->TaskFldValue());
            if (Failed) {
                AddCfgErr(Tab, RowLabel(j), Details, FieldValue, 188, 1603, j);
                Valid[j] = false;
            }
        }
    }

    for (int j = 1; j <= Count; ++j) {
        if (!Valid[j])
            continue;
        TklDSFx* E = DSF->getItems(j);
        for (int k = j + 1; k <= Count; ++k) {
            if (!Valid[k])
                continue;
            TklDSFx* L = DSF->getItems(k);
            if (CheckDSFRowsSame(RowLabel(k), L->getTaskFld(), OpText(k), L->TaskFldValue(), RowLabel(j),
                                 E->getTaskFld(), OpText(j), E->TaskFldValue())) {
                AddCfgErr(Tab, RowLabel(k), Details, FieldValue, 188, 1603, k);
                Valid[k] = false;
            }
        }
    }
}
