#pragma once
// The adapter of Excel 2002: Workbooks.Open gains Local and CorruptLoad and
// Workbook.SaveAs gains Local (all passed omitted; the file format is still
// the program's choice), Range.Value takes its data type and Range.Insert its
// CopyOrigin (passed omitted, so the program applies its default).
#include "spreadsheet/klXL_Adapter.h"

class TklXL_2002 : public TklXL_Adapter {
public:
    explicit TklXL_2002(TklXL& Owner) : TklXL_Adapter(Owner) {}
    uint8_t Code() const override { return 3; }

    void WorkbooksOpen(XLWorkbooks& Books, const QString& Path, const QString& Password,
                       const QString& WriteResPassword, bool ReadOnly) override;
    void WorkbookSaveAs(XLWorkbook& Book, const QString& NewPath) override;
    XLVariant GetValue(XLRange& Range) override;
    void SetValue(XLRange& Range, const XLVariant& Value) override;
    void InsertShift(XLRange& Range, int Shift) override;

protected:
    // SaveAs with FileFormat as given (omitted up to Excel 2003).
    void SaveAsWithFormat(XLWorkbook& Book, const QString& NewPath, const XLVariant& FileFormat);
};
