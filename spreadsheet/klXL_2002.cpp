#include "spreadsheet/klXL_2002.h"

void TklXL_2002::WorkbooksOpen(XLWorkbooks& Books, const QString& Path, const QString& Password,
                               const QString& WriteResPassword, bool ReadOnly)
{
    const XLVariant omitted = XLVariant::Missing();
    // FileName, UpdateLinks, ReadOnly, Format, Password, WriteResPassword,
    // IgnoreReadOnlyRecommended, Origin, Delimiter, Editable, Notify,
    // Converter, AddToMru, Local, CorruptLoad.
    Books.Open(XLVariant(Path), XLVariant(false), XLVariant(ReadOnly), omitted,
               XLVariant(Password), XLVariant(WriteResPassword), XLVariant(true),
               omitted, omitted, omitted, XLVariant(false), omitted, XLVariant(false),
               omitted, omitted);
}

void TklXL_2002::SaveAsWithFormat(XLWorkbook& Book, const QString& NewPath, const XLVariant& FileFormat)
{
    const XLVariant omitted = XLVariant::Missing();
    // Filename, FileFormat, Password, WriteResPassword, ReadOnlyRecommended,
    // CreateBackup, AccessMode, ConflictResolution, AddToMru, TextCodepage,
    // TextVisualLayout, Local.
    Book.SaveAs(XLVariant(NewPath), FileFormat, omitted, omitted, XLVariant(false), omitted,
                XLVariant(xlNoChange), omitted, XLVariant(false), omitted, omitted, omitted);
}

void TklXL_2002::WorkbookSaveAs(XLWorkbook& Book, const QString& NewPath)
{
    SaveAsWithFormat(Book, NewPath, XLVariant::Missing());
}

XLVariant TklXL_2002::GetValue(XLRange& Range)
{
    return Range.Value(XLVariant(xlRangeValueDefault));
}

void TklXL_2002::SetValue(XLRange& Range, const XLVariant& Value)
{
    Range.setValue(Value, XLVariant(xlRangeValueDefault));
}

void TklXL_2002::InsertShift(XLRange& Range, int Shift)
{
    Range.Insert(XLVariant(Shift), XLVariant::Missing());
}
