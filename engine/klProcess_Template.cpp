// A template file made from an output file: the output workbook opened
// read-only, every cell a run writes emptied in its layout colours, the Task
// Summary and Chart Data tables cut back to two rows, and the result saved
// under the template path.
#include "engine/klProcess.h"

#include "app/OBJ_Utils.h"
#include "app/klUIL.h"
#include "engine/klRH.h"
#include "engine/RF_TS_Consts.h"
#include "engine/klReportCells.h"
#include "engine/klReportTexts.h"
#include "model/klSCF.h"
#include "model/klTD.h"
#include "spreadsheet/klXL.h"

namespace {

// The product title in the title cell (through the façade XL), and every field item's cell emptied
// in the item's own colours.
void ResetFields(TklXL& XL, TklRHs& RHs, const TklRFs& RFs)
{
    TklRH& title = *RHs.getItems(RH_TitleItem);
    title.setCaption(QString::fromLatin1(RH_ProductTitle));
    XL.InsertText(title.Cell(), title.Caption());
    for (int i = 1; i <= RFs.Count(); ++i) {
        const TklRF& item = *RFs.getItems(i);
        BlankCell(XL, item.Cell(), item.FontColor(), item.CellColor());
    }
}

// A summary worksheet's fields reset, without the rows a run wrote below
// its table for its long texts, and its rows fitted to the emptied cells
// while its charts stay where the output shows them.
void ResetSummary(TklXL& XL, TklRHs& RHs, const TklRFs& RFs)
{
    RemoveTextRows(XL, RHs, RFs);
    XL.FloatCharts();
    ResetFields(XL, RHs, RFs);
    XL.AutoFitRows(1, LastItemRow(RHs, RFs));
}

} // namespace

void TklProcess::CreateTFFromOF(const QString& TFPath, const QString& OFPath, const QStringList& WSNames)
{
    const TklRunSnapshot& r = m_run;
    using TOp = void (TklProcess::*)();
    const QString* labels[] = {&r.OF_ProjectSummaryWSLabel, &r.OF_TaskSummaryWSLabel, &r.OF_BaselineSummaryWSLabel,
                               &r.OF_TargetSummaryWSLabel, &r.OF_ChartDataWSLabel};
    const TOp resets[] = {&TklProcess::ResetPSWS, &TklProcess::ResetTSWS, &TklProcess::ResetBLSWS,
                          &TklProcess::ResetTGTSWS, &TklProcess::ResetCDWS};
    Step([&] {
        PollCancel();
        OpenXLStep();
        OpenWorkbookStep(r.OF_Label, OFPath, QString());
        for (int k = 0; k < 5; ++k)
            VerifyWS(2534, *labels[k], WSNames[k], r.OF_Label, OFPath, true);
        // From the last worksheet to the first, so that the Project Summary
        // worksheet is the active one when the workbook is saved.
        for (int k = 4; k >= 0; --k) {
            XL()->setWSLabel(*labels[k]);
            XL()->setWSName(WSNames[k]);
            ProgressStep(Format(getUIT(630), {*labels[k]}), [this] { XL()->InitWS(); });
            ProgressStep(Format(getUIT(631), {*labels[k]}), [&] { (this->*resets[k])(); });
        }
        ProgressStep(Format(getUIT(634), {r.OF_Label, r.TF_Label}), [&] {
            XL()->SaveWorkbookAs(r.TF_Label, TFPath);
            XL()->setFileLabel(r.TF_Label);
            XL()->setFilePath(TFPath);
        });
        CloseWorkbookStep(r.TF_Label);
        CloseXLStep();
    });
}

void TklProcess::ResetPSWS() { SheetStep(*XL(), [this] { ResetSummary(*XL(), Reports().RHs_PS, Reports().RFs_PS); }, QStringLiteral("B3")); }

void TklProcess::ResetBLSWS() { SheetStep(*XL(), [this] { ResetSummary(*XL(), Reports().RHs_BLS, Reports().RFs_BLS); }, QStringLiteral("B3")); }

void TklProcess::ResetTGTSWS() { SheetStep(*XL(), [this] { ResetSummary(*XL(), Reports().RHs_TGTS, Reports().RFs_TGTS); }, QStringLiteral("B3")); }

void TklProcess::ResetTSWS()
{
    Step([&] {
        PollCancel();
        XL()->UnhideCols();
        RemoveTextRows(*XL(), Reports().RHs_TS, Reports().RFs_TS, true);
        ResetFields(*XL(), Reports().RHs_TS, Reports().RFs_TS);
        const int f = RunTD().SCF()->getTF_TaskSummaryFirstRow();
        // The rows above the table fitted to the emptied cells.
        XL()->AutoFitRows(1, f - 1);
        const int u = XL()->UsedRows();
        if (u - 1 >= f + 1)
            XL()->DeleteRows(f + 1, u - 1);
        for (int col = 1; col <= TaskSummaryColCount; ++col) {
            const QString letters = Reports().RFs_TS.getItems(TSItem::TaskCol(col))->CellColLetters();
            BlankBlock(*XL(), letters, letters, f, u);
        }
        SelectHome(*XL(), QStringLiteral("C13"));
    });
}

void TklProcess::ResetCDWS()
{
    Step([&] {
        PollCancel();
        ResetFields(*XL(), Reports().RHs_CD, Reports().RFs_CD);
        InsertCDPlaceholders();
        const int f = RunTD().SCF()->getTF_ChartDataFirstRow();
        const int u = XL()->UsedRows();
        if (u - 1 >= f + 1)
            XL()->DeleteRows(f + 1, u - 1);
        BlankBlock(*XL(), XL()->ColLetters(1), XL()->ColLetters(ChartColCount), f, f + 1);
        InsertCDPlaceholderDates(f);
        // The charts read both rows of the table, as in the default
        // templates (a one-day output's charts read its first row alone).
        XL()->SpanChartRows(f, f + 1);
        SelectHome(*XL(), QStringLiteral("B8"));
    });
}
