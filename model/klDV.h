#pragma once
// The validation object (objDV): the configuration error list of the last
// validation run, the data file validation error list of the last data file
// load, the field checks with the message set each leaves behind, and the
// validation runs of the active TOV Definition.
//
// A check never changes a value. It answers true when the value fails and
// leaves the message set (ShortFixedMsg, ShortMsg, LongMsg, Details,
// FieldValue, MsgCode) describing the failure; where a text announces a
// change ("Changed to", "Reset to Default", "Truncated", "Renamed") the
// caller makes it through the definition's setter and marks the data file
// modified. The validation runs do exactly that for the active definition.
//
// The path and name checks and the message set come from app/klPathChecks.h.
#include "app/klPathChecks.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TklTD;
class TklXL;

class TklDV : public TklPathChecks {
public:
    TklDV();
    TklDV(const TklDV&) = delete;
    TklDV& operator=(const TklDV&) = delete;

    // The spreadsheet façade whose limits the workbook checks use (and whose
    // file path they set); without one, the program's façade.
    void setXL(TklXL* XL) { FXL = XL; }
    TklXL* Facade() const;

    // --- Configuration errors (1..CfgErrCount; 0 is a placeholder) ---------
    void ClearCfgErr();
    void AddCfgErr(const QString& Tab, const QString& Fld, const QString& Details, const QString& FldVal,
                   int TabID, int FldID, int RowID);
    int CfgErrCount() const { return static_cast<int>(FCfgErrs.size()) - 1; }
    QString getCfgErrTab(int Index) const;
    QString getCfgErrFld(int Index) const;
    QString getCfgErrDetails(int Index) const;
    QString getCfgErrFldVal(int Index) const;
    int getCfgErrTabID(int Index) const;
    int getCfgErrFldID(int Index) const;
    int getCfgErrRowID(int Index) const;

    // The configuration errors window's list box, filled at the end of every
    // validation run: Items are the error numbers "1".."n" and ItemIndex the
    // item to select (0, the first, or -1 when there is none). The window
    // installs it; unset, nothing is shown.
    std::function<void(const QStringList& Items, int ItemIndex)> OnCfgErrListFilled;

    // --- Data file validation errors (1..DFVErrCount; 0 is a placeholder) ---
    void ClearDFVErr();
    // Appends an error of definition TDIndex; the definition column takes the
    // definition's current description, or "Undefined" when it is empty.
    void AddDFVErr(int TDIndex, const QString& Fld, const QString& Details);
    int DFVErrCount() const { return static_cast<int>(FDFVErrs.size()) - 1; }
    QString getDFVErrTDDesc(int Index) const;
    QString getDFVErrFld(int Index) const;
    QString getDFVErrDetails(int Index) const;

    // The path proposed by the last CheckProgramFilesPath, trimmed.
    QString getRelocatedPath() const;

    // --- Validation runs of the active definition ---------------------------
    // The full check: the data source file, template file and output file
    // groups by flag, then always the options, map and filter checks.
    void ValidateCfg(bool CheckDSF, bool CheckTF, bool CheckOF);
    // The map and filter checks before the date preview, with only the date
    // rows the preview needs marked required.
    void ValidateCfgDatePreview(int TDIndex);
    // The map and filter checks before the filter preview.
    void ValidateCfgDSFPreview();

    // --- Coded field checks: true when the value fails ----------------------
    // DriveCheck is accepted from the callers that ask for the drive to be
    // checked too; a POSIX path has no drive, so it changes nothing.
    bool CheckDataFileExists(const QString& Label, const QString& Path, bool DriveCheck = true); // UDV001
    bool CheckFileExists(const QString& Label, const QString& Path);        // UDV004
    bool CheckExcelExtn(const QString& Label, const QString& Path);         // UDV014, UDV015
    bool CheckExcelFile(const QString& Label, const QString& Path);         // UDV016
    bool CheckWS(const QString& Label, const QString& Name);                // UDV017, UDV018
    bool CheckTHR(const QString& FileLabel, const QString& FilePath, const QString& RowLabel,
                  int Row); // UDV019..UDV024
    bool CheckReqTaskFld(const QString& FileLabel, const QString& FilePath, const QString& FldLabel,
                         const QString& Letters); // UDV025..UDV031
    bool CheckOptTaskFld(const QString& FileLabel, const QString& FilePath, const QString& FldLabel,
                         const QString& Letters); // UDV036..UDV041
    bool CheckValueDefined(const QString& Label, const QString& Value, const QString& Default); // UDV032
    bool CheckFolderDefined(const QString& Label, const QString& Path,
                            const QString& DefaultFolder); // UDV033
    bool CheckExtnMatch(const QString& Label, const QString& Path, const QString& OtherLabel,
                        const QString& OtherPath); // UDV034
    bool CheckSameAs(const QString& Label, const QString& Value, const QString& OtherLabel,
                     const QString& OtherValue); // UDV035

    // Companions that also show a failure in the standard dialog (Warning,
    // the message id, one Close button) and answer true once it is closed.
    bool CheckDataFileExistsDlg(const QString& Label, const QString& Path, bool DriveCheck = true);
    bool CheckDataFileExtnDlg(const QString& Label, const QString& Path);
    bool CheckFileExistsDlg(const QString& Label, const QString& Path);
    bool CheckDPFEDlg(const QString& Label, const QString& Path);
    bool CheckExcelExtnDlg(const QString& Label, const QString& Path);
    bool CheckExcelFileDlg(const QString& Label, const QString& Path);
    bool CheckWSDlg(const QString& Label, const QString& Name);
    bool CheckTHRDlg(const QString& FileLabel, const QString& FilePath, const QString& RowLabel, int Row);
    bool CheckReqTaskFldDlg(const QString& FileLabel, const QString& FilePath, const QString& FldLabel,
                            const QString& Letters);
    bool CheckSameAsDlg(const QString& Label, const QString& Value, const QString& OtherLabel,
                        const QString& OtherValue);

    // --- Definition, option, filter and path checks: true when failing -----
    // A description that is empty or holds a line break.
    bool CheckTDDesc(const QString& Desc);
    bool CheckTDDescDefined(int Index, const QString& Label, const QString& Desc);
    bool CheckTDDescUnique(int Index, const QString& Label, const QString& Desc, const QString& OtherLabel,
                           const QString& OtherDesc);
    bool CheckDataOptions(bool GenerateBL, bool GenerateACT, bool GenerateTGT);
    bool CheckQtyOptions(bool NoDataOption, bool GraphMH, bool GraphCost);
    // Qty is a quantity kind: 0 task total, 1 expended to date.
    bool CheckQty(int Index, const QString& Label, int Qty);
    // Date is a day number counted from 30 December 1899.
    bool CheckCutOffDate(double Date);
    bool CheckMHPPPDDefined(const QString& Text);
    bool CheckMHPPPD(double Value);
    bool CheckDSFDefined(bool Enabled, int RowCount);
    bool CheckDSFOperator(int Index, const QString& Label, int Op);
    // Also fails for a value that holds a line break.
    bool CheckDSFValue(int Op, const QString& Label, const QString& Value);
    bool CheckDSFRowDefined(const QString& AndOr, const QString& Label, const QString& Letters,
                            const QString& Desc, const QString& OpText, const QString& Value);
    // The pair checks take the later row first, then the earlier row; OpText
    // is the operator's caption as the filter grid shows it.
    bool CheckDSFOperatorsExclusive(const QString& Label, const QString& Letters, const QString& OpText,
                                    const QString& Value, const QString& OtherLabel,
                                    const QString& OtherLetters, const QString& OtherOpText,
                                    const QString& OtherValue);
    bool CheckDSFValuesExclusive(const QString& Label, const QString& Letters, const QString& OpText,
                                 const QString& Value, const QString& OtherLabel, const QString& OtherLetters,
                                 const QString& OtherOpText, const QString& OtherValue);
    bool CheckDSFRowsSame(const QString& Label, const QString& Letters, const QString& OpText,
                          const QString& Value, const QString& OtherLabel, const QString& OtherLetters,
                          const QString& OtherOpText, const QString& OtherValue);
    bool CheckProgramFilesPath(const QString& Label, const QString& Path);
    // A text that goes into the data file must not hold a line break (CR or
    // LF): it would end the line of its key. Fails with ShortMsg and Details
    // "The <Label> contains the following illegal characters: ↵".
    bool CheckLineBreaks(const QString& Label, const QString& Value);

private:
    TklXL* FXL = nullptr;
    // Shows LongMsg in the standard dialog under MsgCode.
    void ShowLongMsg();
    // The dialog companions' common step: shows LongMsg when the check
    // failed (Failed true) and answers Failed.
    bool ShowIfFailed(bool Failed);
    bool CheckTaskFld(const QString& FilePath, const QString& FldLabel, const QString& Letters,
                      int FirstCode);

    // The six groups of a validation run, on the active definition.
    void ValidateDSFGroup();
    void ValidateTFGroup();
    void ValidateOFGroup();
    void ValidateSCOGroup();
    void ValidateDSMGroup();
    void ValidateFilterGroup();
    // Clears, fills and selects the configuration errors window's list.
    void FillCfgErrList();
    // The default workbook extension with its dot: the preference, or the
    // spreadsheet program's own default before the preferences exist.
    static QString DefaultXLExtnWithDot();
    // Validates one workbook path field (steps common to the data source and
    // template files); answers whether the field ended on a cut, a path
    // error or a missing file.
    bool ValidateWorkbookPath(TklTD* TD, int FldID, bool Template);

    // One record per error; item 0 is the placeholder a bad index answers.
    struct TCfgErr {
        QString Tab, Fld, Details, FldVal;
        int TabID = 0, FldID = 0, RowID = 0;
    };
    struct TDFVErr {
        QString TDDesc, Fld, Details;
    };
    std::vector<TCfgErr> FCfgErrs{1};
    std::vector<TDFVErr> FDFVErrs{1};
    QString FRelocatedPath;
};
