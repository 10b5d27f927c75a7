// The validation object's field checks: each answers true when its value
// fails and leaves the message set describing the failure.
#include "model/klDV.h"

#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/klClock.h"
#include "app/klUP.h"
#include "app/klUIL.h"
#include "model/klDSF.h"
#include "spreadsheet/XLRef.h"
#include "spreadsheet/klXL.h"

#include <QDate>
#include <QLocale>

namespace {
// Short messages join their parts with CRLF, long ones with Gap, which leaves a blank line between
// them.
const QString CRLF = QStringLiteral("\r\n");
const QString Gap = QStringLiteral("\r\n\r\n");

// Illegal characters of a worksheet name.
const QString WSSet = QStringLiteral("*/:?[\\]");

QString TodayText()
{
    // Supplies the date quoted in the message of CheckCutOffDate.
    return DayMonthYearText(CurrentDate());
}

// File name with extension: everything after the last "/", trimmed.
QString FileNameOf(const QString& Path)
{
    const QString P = Trim(Path);
    // Without a "/" lastIndexOf gives -1, so mid(0) takes the whole path. "/data/plan.xlsx" gives
    // "plan.xlsx", and "/data/" gives an empty name.
    return Trim(P.mid(P.lastIndexOf(QLatin1Char('/')) + 1));
}

// The limits of the spreadsheet façade F for a workbook path. The program's
// façade is created at start-up before the validation object; without a
// façade (nothing detected) the limits of no installed spreadsheet program
// apply.
namespace XL {
void setFilePath(TklXL* F, const QString& Path)
{
    if (F)
        F->setFilePath(Path);
}
// The fallbacks here and in the next two functions fit together: both sizes count as the large
// limit, and version 0 means no program is installed, which LimitCodeOffset turns into its own
// message id.
int MaxRows(TklXL* F) { return F ? F->MaxRows() : 1048576; }
int MaxCols(TklXL* F) { return F ? F->MaxCols() : 16384; }
int XLVersion(TklXL* F) { return F ? F->XLVersion() : 0; }
int ColNumber(const QString& Letters, int Max) { return XLRef::ColNumber(Letters, Max); }
} // namespace XL

// The workbook kind of a path for the choice of message ids: 0 ".xlsx",
// 1 ".xls", 2 another extension or none.
int WorkbookKind(const QString& Path)
{
    // Only a..z are folded, as the façade does when it picks the limits: an
    // extension with another letter is another extension for both.
    const QString Ext = UpperAZ(ExtractExtension(Path, false));
    if (Ext == QLatin1String("XLSX"))
        return 0;
    if (Ext == QLatin1String("XLS"))
        return 1;
    return 2;
}

// Offset of the message id from the first id of its table (UDV019, UDV026,
// UDV036) by workbook kind, the large or small limit and the installed
// spreadsheet program.
int LimitCodeOffset(TklXL* F, const QString& Path, bool Large)
{
    // With first id 26 this gives 26 or 27 for .xlsx with the large or small limit, and 28 for
    // .xls whatever the limit. Another extension gives 29 without a program, 30 with one and 31
    // for the small limit. The offsets run from 0 to 5, so each table needs six consecutive ids.
    switch (WorkbookKind(Path)) {
    case 0: return Large ? 0 : 1;
    case 1: return 2;
    default:
        if (!Large)
            return 5;
        return XL::XLVersion(F) == 0 ? 3 : 4;
    }
}
} // namespace

// May still be null when neither is set; the XL helpers above accept that.
TklXL* TklDV::Facade() const { return FXL ? FXL : objXL; }

// The default workbook extension with its dot: the preference, or the
// spreadsheet program's own default before the preferences exist.
QString TklDV::DefaultXLExtnWithDot()
{
    return objUP ? objUP->getDefaultXLExtnWithDot() : QLatin1Char('.') + CurrentDefaultXLExtn();
}

// ===========================================================================
// Coded field checks
// ===========================================================================

bool TklDV::CheckDataFileExists(const QString& Label, const QString& Path, bool DriveCheck)
{
    // The public checks below start like this, so a passing value leaves no text of an earlier
    // failure behind. CheckTaskFld leaves the step to its callers.
    ClearMsgs();
    if (FileExistsChecked(Label, Path, DriveCheck))
        return false;
    // Sets just the long text and the id, which are what the dialog companion shows.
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
    // Without a file name there is no extension to judge, so an empty path passes here.
    if (Path.isEmpty() || ExtractNameNoExt(Path).isEmpty())
        return false;
    const QString PathExt = ExtractExtension(Path, false);
    if (SameText(PathExt, QStringLiteral("xls")) || SameText(PathExt, QStringLiteral("xlsx")))
        return false;
    // The default extension only for the messages.
    const QString Ext = DefaultXLExtnWithDot();
    // A missing extension and a wrong one get different ids and texts: "/data/plan" fails with 14
    // and an undefined field value, "/data/plan.ods" with 15 and "ODS".
    if (PathExt.isEmpty()) {
        ShortFixedMsg = Format(getUIT(1697), {Label, Ext});
        ShortMsg = Format(getUIT(1696), {Label});
        LongMsg = ShortMsg + Gap + Format(getUIT(1649), {Ext});
        Details = ShortFixedMsg;
        FieldValue = Undefined();
        MsgCode = Code(14);
        return true;
    }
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
    // There is no early exit for an empty path as in CheckExcelExtn: with no extension to match,
    // it fails.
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
    // The illegal characters are kept apart from the message texts. Without this, an empty name
    // would return with the characters of an earlier check still listed.
    ClearIllegalChars();
    // Comes before the character check, so that a missing name is reported as undefined (17) and
    // not as illegal (18).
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
    // The façade picks its limits by the file path, so the path must be set before MaxRows is
    // asked. It stays set after the check.
    XL::setFilePath(Facade(), FilePath);
    const int MaxRows = XL::MaxRows(Facade());
    // The last sheet row is refused, so at least one row remains below the given one: with 1048576
    // rows the highest accepted is 1048575, with 65536 it is 65535. Row 0 and negative rows fail.
    if (Row >= 1 && Row <= MaxRows - 1)
        return false;
    const int Max = MaxRows - 1;
    ShortFixedMsg = Format(getUIT(1671), {RowLabel, 1, Max, 1});
    ShortMsg = Format(getUIT(1663), {RowLabel}) + CRLF + Format(getUIT(1706), {1, Max});
    LongMsg = Format(getUIT(1663), {RowLabel}) + Gap + Format(getUIT(1706), {1, Max}) + Gap
              + Format(getUIT(1705), {RowLabel});
    Details = ShortFixedMsg;
    FieldValue = QString::number(Row);
    // Any limit above 65536 counts as large. An .xls path gives 19 + 2 = 21, an .xlsx path under
    // the small limit 19 + 1 = 20.
    MsgCode = Code(19 + LimitCodeOffset(Facade(), FilePath, MaxRows > 65536));
    return true;
}

bool TklDV::CheckTaskFld(const QString& FilePath, const QString& FldLabel, const QString& Letters,
                         int FirstCode)
{
    // Common part of the required and optional column checks, which clear the messages and deal
    // with empty letters before they call it. As in CheckTHR, the path must be set before the
    // limit is read.
    XL::setFilePath(Facade(), FilePath);
    const int MaxCols = XL::MaxCols(Facade());
    // A column number above 0 means the letters name a column within the limit. "IW" is column 9 *
    // 26 + 23 = 257, so it fails with 256 columns and passes with 16384.
    if (XL::ColNumber(Letters, MaxCols) > 0)
        return false;
    // XFD is column 16384 and IV is column 256, the last columns of the two sheet sizes.
    const QString Last = MaxCols > 256 ? QStringLiteral("XFD") : QStringLiteral("IV");
    const QString A = QStringLiteral("A");
    ShortMsg = Format(getUIT(1663), {FldLabel}) + CRLF + Format(getUIT(1707), {A, Last});
    LongMsg = Format(getUIT(1663), {FldLabel}) + Gap + Format(getUIT(1707), {A, Last}) + Gap
              + Format(getUIT(1705), {FldLabel});
    Details = Format(getUIT(1672), {FldLabel, A, Last});
    FieldValue = OneLine(Letters);
    // FirstCode is 26 for required and 36 for optional columns, so the same fault in an .xls
    // workbook gives 28 or 38.
    MsgCode = Code(FirstCode + LimitCodeOffset(Facade(), FilePath, MaxCols > 256));
    return true;
}

bool TklDV::CheckReqTaskFld(const QString&, const QString& FilePath, const QString& FldLabel,
                            const QString& Letters)
{
    ClearMsgs();
    // Missing letters have their own id, 25, just before the block that starts at 26.
    if (Letters.isEmpty()) {
        return FailUndefined(1688, FldLabel, 25);
    }
    return CheckTaskFld(FilePath, FldLabel, Letters, 26);
}

bool TklDV::CheckOptTaskFld(const QString&, const QString& FilePath, const QString& FldLabel,
                            const QString& Letters)
{
    ClearMsgs();
    // An optional column may stay unset; letters that are given must pass the same limit check as
    // required ones.
    if (Letters.isEmpty())
        return false;
    return CheckTaskFld(FilePath, FldLabel, Letters, 36);
}

bool TklDV::CheckValueDefined(const QString& Label, const QString& Value, const QString& Default)
{
    ClearMsgs();
    // The value is not trimmed, so a single blank counts as defined. Default is only quoted in the
    // long message; nothing is replaced here.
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
    // A path without a file name passes: this check concerns only a name given without its folder.
    if (FileNameOf(Path).isEmpty())
        return false;
    const QString P = Trim(Path);
    // The folder is the part up to and including the last "/". "plan.xlsx" leaves nothing and
    // fails, while "/plan.xlsx" leaves "/" and passes.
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
    // Both paths need a file name before their extensions can be compared.
    if (Path.isEmpty() || ExtractNameNoExt(Path).isEmpty() || ExtractNameNoExt(OtherPath).isEmpty())
        return false;
    // This call overwrites the message set, so the texts of a failure have to be cleared again
    // before this check answers that it passed.
    if (CheckExcelExtn(OtherLabel, OtherPath)) {
        // The other file's own check reports its extension.
        ClearMsgs();
        return false;
    }
    if (SameText(ExtractExtension(Path, false), ExtractExtension(OtherPath, false)))
        return false;
    // The other file sets the extension to match, and the messages quote it with its dot.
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
    // Fails when the values agree, and two empty values agree as well, so a caller that allows
    // empty fields must test for them first.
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
    // The check runs while the argument is evaluated, so the message set already describes this
    // value when ShowIfFailed opens the dialog. The companions below work the same way.
    return ShowIfFailed(CheckDataFileExists(Label, Path, DriveCheck));
}

bool TklDV::CheckDataFileExtnDlg(const QString& Label, const QString& Path)
{
    // This check is inherited from TklPathChecks and leaves its result in the same message set.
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
        // An empty description gets a short message and nothing else, so there is no long text or
        // id to show in the standard dialog.
        ShortMsg = getUIT(1691);
        return true;
    }
    // Clears the messages again and fills them itself, so its answer can be passed straight on.
    return CheckLineBreaks(getUIT(1497), Desc);
}

bool TklDV::CheckTDDescDefined(int, const QString& Label, const QString& Desc)
{
    ClearMsgs();
    // The definition index plays no part in the result; the label alone identifies the definition
    // in the message.
    if (!Desc.isEmpty())
        return false;
    ShortFixedMsg = Format(getUIT(1698), {Label});
    return true;
}

bool TklDV::CheckTDDescUnique(int, const QString& Label, const QString& Desc, const QString& OtherLabel,
                              const QString& OtherDesc)
{
    ClearMsgs();
    // Compares one pair of descriptions. To establish that a description is unique, the caller has
    // to go through the other definitions and leave out the one being checked.
    if (!SameText(Desc, OtherDesc))
        return false;
    ShortFixedMsg = Format(getUIT(1685), {Label, OtherLabel});
    ShortMsg = getUIT(2479);
    return true;
}

bool TklDV::CheckDataOptions(bool GenerateBL, bool GenerateACT, bool GenerateTGT)
{
    ClearMsgs();
    // One of the three data kinds is enough; the early and late variants are not considered.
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
    // NoDataOption adds two lines to the short message and has no influence on the answer. Details
    // keeps the first line alone.
    if (NoDataOption)
        ShortMsg += CRLF + getUIT(1680) + CRLF + getUIT(1681);
    Details = getUIT(1679);
    FieldValue = getUIT(1636);
    return true;
}

bool TklDV::CheckQty(int, const QString& Label, int Qty)
{
    ClearMsgs();
    // Takes an int, so a number outside the two kinds can be tested as it was read.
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
    // Counted from 30 December 1899, the limits are 1 January 100 and the end of 31 December 9999;
    // the fraction admits times on that last day. A NaN fails both comparisons and is refused.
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
    // Text of blanks counts as missing. Whether the number lies in the range is left to
    // CheckMHPPPD.
    if (!Trim(Text).isEmpty())
        return false;
    ShortMsg = Format(getUIT(1688), {getUIT(1534)}) + CRLF + Format(getUIT(1706), {0, 24});
    return true;
}

bool TklDV::CheckMHPPPD(double Value)
{
    ClearMsgs();
    // Both ends are allowed, so 0 and 24 pass. A NaN satisfies neither comparison and fails.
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
    // Only an enabled filter without rows fails; a disabled one may be empty.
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
    // Op is an int so that negative numbers and numbers above 13 arrive unchanged; narrowed to the
    // stored 8 bits, 256 would become 0 and pass.
    if (Op >= 0 && Op <= FilterOp::Max)
        return false;
    // Text 1615 is the caption of operator 0, Equals, the operator a reset row ends up with.
    ShortFixedMsg = Format(getUIT(1670), {Label, getUIT(1615)});
    Details = ShortFixedMsg;
    FieldValue = getUIT(1636);
    return true;
}

bool TklDV::CheckDSFValue(int Op, const QString& Label, const QString& Value)
{
    ClearMsgs();
    const QString OpLabel = TklDSF::FilterOperatorToUIT(Op);
    // Ten operators need something to compare with and fail on an empty value. Equals and
    // DoesNotEqual accept it, and the two blank tests require it. An operator outside 0..13 also
    // passes here, as CheckDSFOperator covers it.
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
    // The value is not empty at this point, and a blank test takes none, so any text is a failure,
    // even one of blanks.
    if (Op == FilterOp::IsBlank || Op == FilterOp::IsNotBlank) {
        ShortMsg = Format(getUIT(1699), {Label, OpLabel});
        Details = ShortMsg;
        FieldValue = OneLine(Value);
        return true;
    }
    // Comes last because it clears the message set before it looks at the value.
    return CheckLineBreaks(Label, Value);
}

bool TklDV::CheckDSFRowDefined(const QString& AndOr, const QString& Label, const QString& Letters,
                               const QString& Desc, const QString& OpText, const QString& Value)
{
    ClearMsgs();
    // The column letters decide whether the row is in use. With no letters, a wholly empty row
    // passes, but a row holding just the value "5" fails and asks for the column.
    if (Letters.isEmpty()) {
        if (AndOr.isEmpty() && Desc.isEmpty() && OpText.isEmpty() && Value.isEmpty())
            return false;
        ShortMsg = Format(getUIT(1688), {Label}) + CRLF + getUIT(1702);
        return true;
    }
    // The first missing part is the one reported: letters, then And/Or, then the operator. An
    // empty description or value is no failure here; CheckDSFValue judges the value by its
    // operator.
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
    // The operators arrive as captions and are turned back into numbers. A caption that is not
    // recognised gives 0, so it is treated as Equals.
    const int L = TklDSF::UITToFilterOperator(OpText);
    const int E = TklDSF::UITToFilterOperator(OtherOpText);
    // The operators decide, in either order; only the blank pair also looks at Value. The column
    // letters are not compared, so the caller must pass rows that concern the same column. Equals
    // with IsLessThanOrEqualTo is not listed, since a cell can meet both.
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
    // The text describes both rows in full and is passed through OneLine, as the entered values
    // are part of it.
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
    // The two references name the arguments themselves without copying. With equal lengths Value
    // counts as the shorter one.
    const QString& Shorter = Value.length() <= OtherValue.length() ? Value : OtherValue;
    const QString& Longer = Value.length() <= OtherValue.length() ? OtherValue : Value;
    const bool SameLength = Value.length() == OtherValue.length();
    bool Fails = false;
    // Two prefixes can both hold only if the longer begins with the shorter: "PRJ" and "PRJ-A"
    // pass, "PRJ" and "ABC-1" fail. Suffixes work the same way from the end. Two Equals rows and
    // prefixes or suffixes of equal length fail without a look at the text; CheckDSFRowsSame has
    // its own message for identical rows.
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
    // Column, operator and value must all agree. The And/Or setting is not passed in and so cannot
    // tell two rows apart.
    if (!SameText(Letters, OtherLetters) || !SameText(OpText, OtherOpText) || !SameText(Value, OtherValue))
        return false;
    ShortMsg = Format(getUIT(1684), {Label, OtherLabel});
    Details = ShortMsg;
    // One row's letters, operator and value are enough for the text, as the other row has the
    // same.
    FieldValue = OneLine(Format(getUIT(1655), {Letters, OpText, Value}));
    return true;
}

bool TklDV::CheckProgramFilesPath(const QString& Label, const QString& Path)
{
    ClearMsgs();
    // Set before the first return, so getRelocatedPath never gives the result of an earlier call.
    FRelocatedPath = Path;
    const QString F64 = ProgramFiles64Folder();
    const QString F32 = ProgramFilesX86Folder();
    // Where the platform has no such pair of folders there is nothing to relocate.
    if (Path.isEmpty() || F64.isEmpty() || F32.isEmpty() || SameText(F64, F32))
        return false;
    // Proposes a move only when the file is missing at Path and present at the candidate. The
    // candidate keeps what follows the folder, separator included, and the caller has to fetch it
    // through getRelocatedPath, as Path itself is not changed.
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
    // Emptied before the test, so a value without line breaks also leaves no characters of an
    // earlier check behind.
    ClearIllegalChars();
    if (!HasLineBreak(Value))
        return false;
    // One line feed stands for any break, CR or LF, so the message shows a single sign however
    // many breaks the value holds.
    AddIllegalChar(QLatin1Char('\n'));
    ShortMsg = Format(getUIT(1660), {Label, getIllegalChars()});
    Details = ShortMsg;
    // The value is known to hold a line break here, so it is turned into one line before it is
    // kept for display.
    FieldValue = OneLine(Value);
    return true;
}
