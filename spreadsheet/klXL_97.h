#pragma once
// The adapter of Excel 97: Workbooks.Open with its thirteen arguments,
// Workbook.SaveAs with eleven (no file format: the program chooses), Range.Value
// without a data type and Range.Insert with the shift alone.
#include "spreadsheet/klXL_Adapter.h"

class TklXL_97 : public TklXL_Adapter {
public:
    explicit TklXL_97(TklXL& Owner) : TklXL_Adapter(Owner) {}
    uint8_t Code() const override { return 1; }

    void WorkbooksOpen(XLWorkbooks& Books, const QString& Path, const QString& Password,
                       const QString& WriteResPassword, bool ReadOnly) override;
    void WorkbookSaveAs(XLWorkbook& Book, const QString& NewPath) override;
    XLVariant GetValue(XLRange& Range) override;
    void SetValue(XLRange& Range, const XLVariant& Value) override;
    void InsertShift(XLRange& Range, int Shift) override;
};
