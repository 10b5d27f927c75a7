// The validation runs of the active TOV Definition: the six groups of
// checks, the changes they announce and the configuration error list.
#include "model/klDV.h"

#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/klUIL.h"
#include "model/klDF.h"
#include "model/klDSF.h"
#include "model/klDSM.h"
#include "model/klSCF.h"
#include "model/klSCO.h"
#include "model/klTD.h"

#include <functional>
#include <vector>

namespace {
// A password as its edit box shows it: one mask character per character, so
// that an error about it never shows the password itself.
QString MaskedPassword(const QString& Pwd) { return QString(Pwd.length(), QLatin1Char('*')); }

// Path with its extension replaced by Ext (with its dot), or Ext appended
// when the file name has none.
QString ChangeExtension(const QString& Path, const QString& Ext)
{
    // The dot counts as an extension only when it comes after the last slash, so a dot in a folder
    // name is left alone. With Ext ".xlsx", "d/f.xls" has its slash at 1 and its dot at 3 and
    // becomes "d/f.xlsx", while "a.b/c" has its dot at 1 before the slash at 3 and becomes
    // "a.b/c.xlsx". With neither character both positions are -1 and Ext is appended.
    const qsizetype Slash = Path.lastIndexOf(QLatin1Char('/'));
    const qsizetype Dot = Path.lastIndexOf(QLatin1Char('.'));
    return (Dot > Slash ? Path.left(Dot) : Path) + Ext;
}

// The active definition; none when no definition is active.
TklTD* ActiveTD()
{
    // Definitions are numbered from 1, so an index below 1 stands for none.
    if (!objTDs || objTDs->ActiveTD() < 1)
        return nullptr;
    return objTDs->getItems(objTDs->ActiveTD());
}
} // namespace

// ===========================================================================
// Validation runs
// ===========================================================================

void TklDV::FillCfgErrList()
{
    // The handler is optional. Without one the errors stay in the list and nothing is announced.
    if (!OnCfgErrListFilled)
        return;
    QStringList Items;
    for (int i = 1; i <= CfgErrCount(); ++i)
        Items << QString::number(i);
    // The second argument is the position to select: 0 for the first entry, or -1 when there are
    // no errors. The numbers in Items run from 1, the position from 0.
    OnCfgErrListFilled(Items, CfgErrCount() > 0 ? 0 : -1);
}

namespace {
// Marks the map rows the definition's output options need as required.
void RequireMapRowsOfOptions(TklTD& TD)
{
    const TklSCO* SCO = TD.SCO();
    // The marks decide in ValidateDSMGroup whether a row gets the required or the optional field
    // check, so this has to run before that group.
    TD.DSM()->SetRequired(SCO->GenerateBL(), SCO->GenerateEarlyBL(), SCO->GenerateLateBL(), SCO->GenerateACT(),
                          SCO->GenerateTGT(), SCO->GenerateEarlyTGT(), SCO->GenerateLateTGT(), SCO->GraphMH(),
                          SCO->GraphCost());
}
} // namespace

// Starts from an empty error list and announces the result at the end, even with no active
// definition, so that the display never keeps entries of an earlier run. The three flags choose
// the workbook groups; the options, map and filter groups run whenever a definition is active.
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

// Narrows the required map rows to the date fields the options call for, then runs the map and
// filter checks. The workbook and option groups are left out.
void TklDV::ValidateCfgDatePreview(int TDIndex)
{
    ClearCfgErr();
    if (objTDs) {
        TklTD* TD = objTDs->getItems(TDIndex);
        const TklSCO* SCO = TD->SCO();
        TklDSM* DSM = TD->DSM();
        // Every mark is cleared first, so rows required by an earlier run do not count here unless
        // a pair below marks them again.
        for (int i = 1; i <= DSM->Count(); ++i)
            DSM->getItems(i)->setTaskFldRequired(false);
        auto Require = [DSM](int A, int B) {
            DSM->getItems(A)->setTaskFldRequired(true);
            DSM->getItems(B)->setTaskFldRequired(true);
        };
        // The early and late baseline pairs count only while the baseline itself is generated.
        // With GenerateBL and GenerateLateBL on and the other options off, the required rows are
        // BLStart, BLFinish, BLLateStart and BLLateFinish; with GenerateBL off, GenerateLateBL
        // alone requires nothing.
        if (SCO->GenerateBL()) {
            Require(DSMRow::BLStart, DSMRow::BLFinish);
            if (SCO->GenerateEarlyBL())
                Require(DSMRow::BLEarlyStart, DSMRow::BLEarlyFinish);
            if (SCO->GenerateLateBL())
                Require(DSMRow::BLLateStart, DSMRow::BLLateFinish);
        }
        // Actual and target output share the Start and Finish rows, so either option is enough to
        // require them.
        if (SCO->GenerateACT() || SCO->GenerateTGT())
            Require(DSMRow::Start, DSMRow::Finish);
        if (SCO->GenerateTGT() && SCO->GenerateEarlyTGT())
            Require(DSMRow::EarlyStart, DSMRow::EarlyFinish);
        if (SCO->GenerateTGT() && SCO->GenerateLateTGT())
            Require(DSMRow::LateStart, DSMRow::LateFinish);
        // Both groups use the active definition without testing it for null, so they must be
        // skipped when there is none.
        if (ActiveTD()) {
            ValidateDSMGroup();
            ValidateFilterGroup();
        }
    }
    FillCfgErrList();
}

// Takes the required rows from all the output options, unlike the date preview, but like it checks
// just the map and the filter.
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

// Checks the data source path or, with Template set, the template path. Returns true when the path
// was cut or an error was recorded, which tells the caller not to compare it further. A path that
// merely had its extension replaced still returns false if it passes the last check.
bool TklDV::ValidateWorkbookPath(TklTD* TD, int FldID, bool Template)
{
    TklSCF* SCF = TD->SCF();
    const QString Tab = getUIT(99);
    const QString Label = getUIT(FldID);
    auto Get = [SCF, Template] {
        return Template ? SCF->getTF_DrivePathFilenameExtn() : SCF->getDSF_DrivePathFilenameExtn();
    };
    // Each correction goes through here, so no changed path is stored without the data file being
    // marked modified.
    auto Set = [SCF, Template](const QString& Path) {
        if (Template)
            SCF->setTF_DrivePathFilenameExtn(Path);
        else
            SCF->setDSF_DrivePathFilenameExtn(Path);
        MarkDFModified();
    };
    QString Path = Get();
    // An overlong path is cut rather than listed as an error: 300 characters become the first 260.
    // The cut path gets none of the later checks in this run.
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
        // Read again so that the existence check looks for the file under its new extension, not
        // the one just replaced.
        Path = Get();
    }
    if (CheckFileExists(Label, Path)) {
        AddCfgErr(Tab, Label, Details, FieldValue, 99, FldID, 0);
        return true;
    }
    return false;
}

// Like the other groups, this one uses the active definition without a null test; ValidateCfg
// calls it only after finding one.
void TklDV::ValidateDSFGroup()
{
    TklTD* TD = ActiveTD();
    TklSCF* SCF = TD->SCF();
    const QString Tab = getUIT(99);

    // The result is not needed, because the password, sheet and row checks run whether or not the
    // path passed.
    ValidateWorkbookPath(TD, 1504, false);

    const QString PwdLabel = getUIT(1506);
    const QString Pwd = SCF->getDSF_OpenPassword();
    if (CheckMaxLength(PwdLabel, Pwd, 255)) {
        SCF->setDSF_OpenPassword(CutText(Pwd, 255));
        MarkDFModified();
    } else if (CheckLineBreaks(PwdLabel, Pwd)) {
        // The masked text takes the place of FieldValue, so a password of six characters is listed
        // as six asterisks.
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
        // The error is recorded before the row goes back to 1, so the list reports the value that
        // failed while the definition already holds the replacement.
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

    // The comparison with the data source path is made only for a template path that passed its
    // own checks, so a path already cut or listed gets no second entry here.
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

    // Ties a sheet name's text ID to its getter and setter, so one loop can check, cut and compare
    // all five names.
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
    // Each name is compared with the ones before it, and a clash is listed against the later
    // field. If 1513 and 1515 hold the same name, nothing is reported at i = 1 and 1515 is
    // reported at i = 2, j = 1.
    for (int i = 0; i < 5; ++i) {
        const WSField& F = Fields[i];
        const QString Label = getUIT(F.FldID);
        const QString Name = F.Get();
        // A name that is cut here or fails the sheet name check below is not compared with the
        // earlier names in this run, though later names are still compared with it.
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
            // The earlier name is fetched again through its getter, so a name cut earlier in this
            // loop is compared in its cut form.
            if (CheckSameAs(Label, Name, getUIT(Fields[j].FldID), Fields[j].Get())) {
                AddCfgErr(Tab, Label, Details, FieldValue, 99, F.FldID, 0);
                // One clash is enough: a name equal to several earlier ones gets a single entry.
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
        // As with the other two workbook paths, a cut path is not checked further in this run.
        return;
    }
    if (CheckDPFE(Label, O)) {
        AddErr();
        return;
    }
    const QString T = SCF->getTF_DrivePathFilenameExtn();
    // The template's extension takes precedence: when the two differ, the output path takes over
    // the template's. The general Excel check is reached only when they already match.
    if (CheckExtnMatch(Label, O, TFLabel, T)) {
        SCF->setOF_DrivePathFilenameExtn(ChangeExtension(O, ExtractExtension(T, true)));
        MarkDFModified();
    } else if (CheckExcelExtn(Label, O)) {
        SCF->setOF_DrivePathFilenameExtn(ChangeExtension(O, DefaultXLExtnWithDot()));
        MarkDFModified();
    }
    // Read again so that the comparisons and the file test below use the corrected extension. A
    // corrected output path can now equal the template path where it did not before.
    O = SCF->getOF_DrivePathFilenameExtn();
    // The two comparisons are independent, so a path equal to both the data source and the
    // template gets two entries.
    if (CheckSameAs(Label, O, DSFLabel, SCF->getDSF_DrivePathFilenameExtn()))
        AddErr();
    if (CheckSameAs(Label, O, TFLabel, T))
        AddErr();
    // The output file need not exist yet; an existing one is an error only when it is read-only.
    // This entry builds its own message and passes the path itself, in place of Details and
    // FieldValue.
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
        // Options that are already off are left alone, so a run that changes nothing does not mark
        // the data file modified.
        if (On) {
            Set(false);
            MarkDFModified();
        }
    };

    const bool NoDataOption = CheckDataOptions(SCO->GenerateBL(), SCO->GenerateACT(), SCO->GenerateTGT());
    // The options below depend on baseline, actual or target data, so they are all switched off
    // when the data option check fails. One error is listed for the group, not one for each option
    // switched off.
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
    // The graph options are read after the block above may have switched both off, and
    // NoDataOption is passed along so the check can tell that case apart.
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
    // Without actual data there is no quantity expended to date, so that choice falls back to the
    // task total without an error entry. This comes after the quantity checks, so a value they
    // have just reset is covered too.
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
    // Here and for MHPPPD below, the error is added before the replacement is stored; the next run
    // then checks the replacement, today's date or 8.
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

    // Hidden rows are skipped in both passes, so a field left in one causes no error and no clash.
    for (int i = 1; i <= DSM->Count(); ++i) {
        if (!DSM->Visible(i))
            continue;
        TklDSMx* Row = DSM->getItems(i);
        const QString Label = Format(getUIT(1545), {Row->Name()});
        const bool Failed = Row->TaskFldRequired() ? CheckReqTaskFld(DSFLabel, P, Label, Row->getTaskFld())
                                                   : CheckOptTaskFld(DSFLabel, P, Label, Row->getTaskFld());
        // The last argument is the row the error belongs to; groups whose fields are not in a
        // table pass 0.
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

    // The second pass looks for one task field mapped to two rows, and lists the clash against the
    // later row.
    for (int c = 1; c < DSM->Count(); ++c) {
        if (!DSM->Visible(c))
            continue;
        TklDSMx* RowC = DSM->getItems(c);
        const QString LabelC = Format(getUIT(1545), {RowC->Name()});
        // Used here as a filter: a row that fails the required check is not compared, and no entry
        // is added. That also holds for optional rows, whatever the first pass made of them.
        if (CheckReqTaskFld(DSFLabel, P, LabelC, RowC->getTaskFld()))
            continue;
        for (int r = c + 1; r <= DSM->Count(); ++r) {
            if (!DSM->Visible(r))
                continue;
            TklDSMx* RowR = DSM->getItems(r);
            const QString LabelR = Format(getUIT(1545), {RowR->Name()});
            if (CheckSameAs(LabelR, RowR->getTaskFld(), LabelC, RowC->getTaskFld())) {
                AddCfgErr(Tab, LabelR, Details, FieldValue, 179, 1543, r);
                // Stopping at the first match avoids repeats. If rows 2, 5 and 7 hold the same
                // field, row 2 reports 5 and stops, then row 5 reports 7; without the break row 7
                // would be listed twice.
                break;
            }
        }
    }
}

void TklDV::ValidateFilterGroup()
{
    TklTD* TD = ActiveTD();
    TklDSF* DSF = TD->DSF();
    // A disabled filter is not checked at all, so mistakes in its rows stay unlisted until it is
    // enabled.
    if (!DSF->Enabled())
        return;
    const QString Tab = getUIT(188);
    const QString DSFLabel = getUIT(1504);
    const QString P = TD->SCF()->getDSF_DrivePathFilenameExtn();
    const int Count = DSF->Count();

    if (CheckDSFDefined(DSF->Enabled(), Count))
        AddCfgErr(Tab, getUIT(1602), Details, FieldValue, 188, 1603, 0);

    // Rows are numbered from 1, hence the extra slot; index 0 is unused. A row marked false has an
    // error already and is kept out of the pair checks below.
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
            // Cutting the description leaves the row valid, so its operator and value are still
            // checked.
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
            // The error is recorded before the reset. The row stays out of the later checks in
            // this run even though its operator has been replaced.
            Row->ResetFilterOperator();
            MarkDFModified();
            Valid[i] = false;
            continue;
        }
        const QString ValLabel = Format(getUIT(1610), {i});
        // The operator decides which values are acceptable, so this check comes last, after the
        // operator has passed.
        if (CheckDSFValue(Row->FilterOperator(), ValLabel, Row->TaskFldValue())) {
            AddCfgErr(Tab, ValLabel, Details, FieldValue, 188, 1606, i);
            Valid[i] = false;
        }
    }

    auto RowLabel = [](int i) { return Format(getUIT(1611), {i}); };
    auto OpText = [DSF](int i) { return TklDSF::FilterOperatorToUIT(DSF->getItems(i)->FilterOperator()); };

    // Looks for rows that cannot both hold. A pair is tested only when the later row is joined by
    // AND and names the same field as the earlier one.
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
            // Equal values leave only the operators to conflict, while different values need
            // operators and values weighed together. Rows 1 and 3 on one field with values 10 and
            // 10 go to the operator check; with 10 and 20 they go to the value check.
            const bool Failed =
                SameText(L->TaskFldValue(), E->TaskFldValue())
                    ? CheckDSFOperatorsExclusive(RowLabel(j), L->getTaskFld(), OpText(j), L->TaskFldValue(),
                                                 RowLabel(i), E->getTaskFld(), OpText(i), E->TaskFldValue())
                    : CheckDSFValuesExclusive(RowLabel(j), L->getTaskFld(), OpText(j), L->TaskFldValue(),
                                              RowLabel(i), E->getTaskFld(), OpText(i), E->TaskFldValue());
            if (Failed) {
                AddCfgErr(Tab, RowLabel(j), Details, FieldValue, 188, 1603, j);
                // Taking the later row out gives it one entry at most, and also keeps it out of
                // the duplicate check that follows.
                Valid[j] = false;
            }
        }
    }

    // Looks for repeated rows among those still valid, whatever their AND flag.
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
                // There is no break here, so one row finds all its repeats. If rows 1, 2 and 4 are
                // the same, row 1 reports 2 and 4, and since both are then invalid, row 2 does not
                // report 4 again.
                Valid[k] = false;
            }
        }
    }
}
