#pragma once
// The validation object (objDV): the data file validation error list and the
// message set of the last check.
//
// LINK(validation): this is the minimal part of the validation object that
// the definition model calls today (the load checks after a data file is
// read). The configuration error list, the coded field checks and their
// dialogs are added here by the validation unit, which also replaces the
// provisional workbook checks in klDV.cpp (marked there).
#include <QString>
#include <cstdint>
#include <vector>

class TklDV {
public:
    TklDV();
    TklDV(const TklDV&) = delete;
    TklDV& operator=(const TklDV&) = delete;

    // --- Data file validation errors (1..DFVErrCount; 0 is a placeholder) ---
    void ClearDFVErr();
    // Appends an error of definition TDIndex; the definition column takes the
    // definition's current description, or "Undefined" when it is empty.
    void AddDFVErr(int TDIndex, const QString& Fld, const QString& Details);
    int DFVErrCount() const { return FDFVErrCount; }
    QString getDFVErrTDDesc(int Index) const;
    QString getDFVErrFld(int Index) const;
    QString getDFVErrDetails(int Index) const;

    // --- Message set of the last check ---
    QString ShortFixedMsg;
    QString ShortMsg;
    QString LongMsg;
    QString Details;
    QString FieldValue;
    QString MsgCode;
    QString getRelocatedPath() const;

    // --- Checks: true when the value fails, leaving the message set ---
    bool CheckMaxLength(const QString& Label, const QString& Value, int MaxLength);
    bool CheckTDDescDefined(int Index, const QString& Label, const QString& Desc);
    bool CheckTDDescUnique(int Index, const QString& Label, const QString& Desc, const QString& OtherLabel,
                           const QString& OtherDesc);
    bool CheckDataOptions(bool GenerateBL, bool GenerateACT, bool GenerateTGT);
    bool CheckCutOffDate(double Date);
    bool CheckMHPPPD(double Value);
    bool CheckDSFOperator(int Index, const QString& Label, int Op);
    bool CheckExcelExtn(const QString& Label, const QString& Path);
    bool CheckProgramFilesPath(const QString& Label, const QString& Path);
    bool CheckTHR(const QString& FileLabel, const QString& FilePath, const QString& RowLabel, int Row);
    bool CheckValueDefined(const QString& Label, const QString& Value, const QString& Default);
    bool CheckFolderDefined(const QString& Label, const QString& Path, const QString& DefaultFolder);
    bool CheckExtnMatch(const QString& Label, const QString& Path, const QString& OtherLabel,
                        const QString& OtherPath);
    bool CheckReqTaskFld(const QString& FileLabel, const QString& FilePath, const QString& FldLabel,
                         const QString& Letters);

private:
    void ClearMsgs();

    std::vector<QString> FDFVErrTDDesc;
    std::vector<QString> FDFVErrFld;
    std::vector<QString> FDFVErrDetails;
    int FDFVErrCount = 0;
    QString FIllegalChars;
    QString FRelocatedPath;
};
