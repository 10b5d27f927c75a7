#include "spreadsheet/klXL_2007.h"

#include "app/Utils.h"

void TklXL_2007::WorkbookSaveAs(XLWorkbook& Book, const QString& NewPath)
{
    const bool xls = UpperAZ(ExtractExtension(NewPath, false)) == QLatin1String("XLS");
    SaveAsWithFormat(Book, NewPath, XLVariant(xls ? xlExcel8 : xlOpenXMLWorkbook));
}
