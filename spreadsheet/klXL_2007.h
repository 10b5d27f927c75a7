#pragma once
// The adapter of Excel 2007: as Excel 2003, but SaveAs names the file format
// itself: the 97-2003 format (56) for a path ending ".xls" in any letter case,
// the Open XML workbook (51) for every other extension.
#include "spreadsheet/klXL_2003.h"

class TklXL_2007 : public TklXL_2003 {
public:
    explicit TklXL_2007(TklXL& Owner) : TklXL_2003(Owner) {}
    uint8_t Code() const override { return 5; }
    void WorkbookSaveAs(XLWorkbook& Book, const QString& NewPath) override;
};
