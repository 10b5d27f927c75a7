#include "engine/klReportCells.h"

#include "app/F_Progress.h"
#include "app/OBJ_Utils.h"
#include "app/klUIL.h"
#include "engine/klProcess.h"
#include "spreadsheet/klXL.h"

#include <QDate>

namespace {

TTaskCell TaskText(const QString& Text) { return {TTaskCell::ckText, Text, 0}; }
TTaskCell TaskNumber(double Value) { return {TTaskCell::ckNumber, {}, Value}; }

} // namespace

int WorkbookColor(TColor Color)
{
    switch (Color) {
    case clWindowText: return xlBlack;
    case clWindow: return xlWhite;
    case clBtnFace: return 0xF0F0F0;
    default: return Color;
    }
}

void WriteFieldValue(const TklRF& Item)
{
    switch (Item.ValueState()) {
    case rfvsNoData: objXL->InsertText(Item.Cell(), getUIT(1637)); return;
    case rfvsNA: objXL->InsertText(Item.Cell(), getUIT(1636)); return;
    case rfvsValue: break;
    }
    switch (Item.ValueKind()) {
    case rfvkText: objXL->InsertText(Item.Cell(), Item.StrValue()); break;
    case rfvkInteger: objXL->InsertNumber(Item.Cell(), Item.IntValue()); break;
    case rfvkFloat: objXL->InsertNumber(Item.Cell(), Item.FloatValue()); break;
    case rfvkDate: objXL->InsertDate(Item.Cell(), std::floor(Item.DateValue())); break;
    }
}

void ColourFieldState(const TklRF& Item)
{
    switch (Item.ValueState()) {
    case rfvsNoData:
        objXL->ApplyFontColor(Item.Cell(), xlRed);
        objXL->ApplyBackColor(Item.Cell(), xlSilver);
        break;
    case rfvsNA: objXL->ApplyBackColor(Item.Cell(), xlSilver); break;
    case rfvsValue: break;
    }
}

void BlankCell(const QString& Cell, TColor FontColor, TColor CellColor)
{
    objXL->InsertText(Cell, QString());
    objXL->ApplyFontColor(Cell, WorkbookColor(FontColor));
    objXL->ApplyBackColor(Cell, WorkbookColor(CellColor));
}

void BlankBlock(const QString& FirstCol, const QString& LastCol, int FirstRow, int LastRow)
{
    const int cols = TklXL::ColNumber(LastCol, objXL->MaxCols()) - TklXL::ColNumber(FirstCol, objXL->MaxCols()) + 1;
    const int rows = LastRow - FirstRow + 1;
    if (cols < 1 || rows < 1)
        return;
    const QString first = FirstCol + QString::number(FirstRow), last = LastCol + QString::number(LastRow);
    objXL->ValuesToInsert = XLVariant(XLVariantArray(rows, cols, XLVariant(QString())));
    objXL->InsertValues(FirstCol, LastCol, FirstRow, LastRow);
    objXL->ValuesToInsert = XLVariant();
    objXL->ApplyFontColor(first, last, xlBlack);
    objXL->ApplyBackColor(first, last, xlWhite);
}

void SelectHome(const QString& Home)
{
    objXL->SelectCell(QStringLiteral("A1"));
    objXL->SelectCell(Home);
}

double FirstOfMonth(double Day)
{
    const QDate d = SerialToDate(Day);
    return std::floor(DateToSerial(QDate(d.year(), d.month(), 1)));
}

void ProgressStep(const QString& Text, const std::function<void()>& Work)
{
    Progress()->AddStep(Text);
    Work();
    Progress()->AppendToLast(getUIT(637));
}

void SheetStep(const std::function<void()>& Work, const QString& Home)
{
    TklProcess::Step([&] {
        TklProcess::PollCancel();
        Work();
        if (!Home.isEmpty())
            SelectHome(Home);
    });
}

TTaskCell TaskCell(const TklTaskTable& T, const TklReportRows& Rows, int Task, int Col)
{
    const TTaskSummaryFldValueType s = T.TaskStatus[size_t(Task)][size_t(Col)];
    if (Col == 1)
        return TaskNumber(T.TaskRows[size_t(Task)]);
    if (Col <= 3) {
        const QString& text = Col == 2 ? T.TaskIDs[size_t(Task)] : T.TaskNames[size_t(Task)];
        switch (s) {
        case tsfvtUndefined: return TaskText({});
        case tsfvtNEFilter:
        case tsfvtData:
        case tsfvtNA: return TaskText(text);
        default: return {};
        }
    }
    if (Col <= 10) {
        switch (s) {
        case tsfvtNEFilter: return TaskText(getUIT(1638));
        case tsfvtInvalid: return TaskText(getUIT(1639));
        case tsfvtWarning:
        case tsfvtData: return TaskText(Rows.Text(Task, Col));
        case tsfvtNoData: return TaskText(getUIT(1637));
        case tsfvtNA: return TaskText(getUIT(1636));
        default: return {};
        }
    }
    switch (s) {
    case tsfvtUndefined:
    case tsfvtNEFilter: return TaskText({});
    case tsfvtData: return Col <= 12 ? TaskText(Rows.Text(Task, Col)) : TaskNumber(Rows.Number(Task, Col));
    case tsfvtNA: return TaskText(Col <= 12 ? Rows.Text(Task, Col) : getUIT(1636));
    case tsfvtNoData: return Col <= 12 ? TTaskCell{} : TaskText(getUIT(1637));
    default: return {};
    }
}
