#include "spreadsheet/klXL_97.h"

void TklXL_97::WorkbooksOpen(XLWorkbooks& Books, const QString& Path, const QString& Password,
                             const QString& WriteResPassword, bool ReadOnly)
{
    const XLVariant omitted = XLVariant::Missing();
    // FileName, UpdateLinks, ReadOnly, Format, Password, WriteResPassword,
    // IgnoreReadOnlyRecommended, Origin, Delimiter, Editable, Notify,
    // Converter, AddToMru.
    Books.Open(XLVariant(Path), XLVariant(false), XLVariant(ReadOnly), omitted,
               XLVariant(Password), XLVariant(WriteResPassword), XLVariant(true),
               omitted, omitted, omitted, XLVariant(false), omitted, XLVariant(false));
}

void TklXL_97::WorkbookSaveAs(XLWorkbook& Book, const QString& NewPath)
{
    const XLVariant omitted = XLVariant::Missing();
    // Filename, FileFormat, Password, WriteResPassword, ReadOnlyRecommended,
    // CreateBackup, AccessMode, ConflictResolution, AddToMru, TextCodepage,
    // TextVisualLayout.
    Book.SaveAs(XLVariant(NewPath), omitted, omitted, omitted, XLVariant(false), omitted,
                XLVariant(xlNoChange), omitted, XLVariant(false), omitted, omitted);
}

XLVariant TklXL_97::GetValue(XLRange& Range)
{
    return Range.Value();
}

void TklXL_97::SetValue(XLRange& Range, const XLVariant& Value)
{
    Range.setValue(Value);
}

void TklXL_97::InsertShift(XLRange& Range, int Shift)
{
    Range.Insert(XLVariant(Shift));
}
