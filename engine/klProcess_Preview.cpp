// The filter preview: the task table read and filtered as a run does, and
// the filter preview window's data made from it.
#include "engine/klProcess.h"

#include "app/F_Progress.h"
#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/klUIL.h"
#include "model/klDSF.h"
#include "model/klDSM.h"
#include "model/klDV.h"
#include "model/klSCO.h"
#include "model/klTD.h"

#include <cmath>

namespace {

QString Padded(const QString& Text) { return Format(QStringLiteral(" %s "), {Text}); }

// A count as the preview shows it: "-" for none.
QString CountText(int Count) { return Count == 0 ? Padded(QStringLiteral("-")) : Format(QStringLiteral(" %d "), {Count}); }

// A task field's raw text as the preview shows it.
QString FieldText(int Row, const QString& Text)
{
    // Relies on the order of DSMRow: the date rows form two unbroken runs, so a row added inside
    // either run would be treated as a date.
    const bool date = (Row >= DSMRow::BLStart && Row <= DSMRow::BLLateFinish)
                      || (Row >= DSMRow::Start && Row <= DSMRow::LateFinish);
    if (date) {
        QDateTime dt;
        // Text that fails either test is shown as it stands. The parse goes by the user's format
        // settings, the output by a fixed pattern such as 05-Mar-2024, and a time of day is
        // dropped.
        if (IsDateText(Text) && TryTextToDateTime(Text, UserFormatSettings(), dt))
            return dt.date().toString(QStringLiteral("dd-MMM-yyyy"));
        return Text;
    }
    if (!IsNumber(Text))
        return Text;
    // The field holds a fraction, so 0.45 is shown as 45 with a percent sign.
    if (Row == DSMRow::PctComplete)
        return Format(QStringLiteral("%n%%"), {ParseNumber(Text) * 100});
    return Format(QStringLiteral("%n"), {ParseNumber(Text)});
}

} // namespace

// Runs the stages up to the filter and hands the result to the window. Returns false when the
// frame fails, but true even when no task passes the filter: the user is warned, and the preview
// still has rows to show.
bool TklProcess::DSFPreview(int TDIndex)
{
    TklRunFrame frame{{getUIT(2393)}, QStringLiteral("UP046"), QStringLiteral("UP047"), 2091};
    frame.ExtraCleanUp = [this] { TDs()->ResetPreviewDSF(); };
    if (!RunFrame(frame, [&] {
            PollCancel();
            InitRun(TDIndex);
            ShowProgress(DSFPreviewStepCount(), getUIT(408));
            OpenXLStep();
            ReadTasks();
            ApplyDSF(false);
            Step([&] {
                PollCancel();
                Progress()->AddStep(getUIT(484));
                FillDSFPreview();
                Progress()->AppendToLast(getUIT(637));
            });
            // Set after the data is handed over, so a failure or cancel before this point does not
            // mark the preview as loaded.
            TDs()->setPreviewDSFLoaded(true);
        }))
        return false;

    const TklRunSnapshot& r = m_run;
    // The test for more than zero tasks keeps 0 == 0 from counting as a filter that rejects
    // everything.
    if (m_tasks.TaskCount > 0 && m_tasks.NEFilterTaskCount == m_tasks.TaskCount)
        ShowClose(dkWarning, QStringLiteral("UP045"),
                  {Format(getUIT(2434), {r.DSF_Label}), QString(),
                   Format(QStringLiteral("%s: %s"), {r.DSF_Label, r.DSF_DrivePathFilenameExtn}), QString(),
                   Format(QStringLiteral("%s: %s"), {r.DSF_TaskWSLabel, r.DSF_TaskWS}), QString(),
                   Format(getUIT(2216), {RunTD().DSF()->getFilterDetails()}), QString(),
                   Format(getUIT(2435), {r.DSF_Label})},
                  2184);
    return true;
}

// Puts the columns together in display order: worksheet row, filter result, one per filter
// criterion, Task ID and Task Name, then the required fields. Cells and Rows are 1-based with
// element 0 unused, to match the task table.
void TklProcess::FillDSFPreview()
{
    const TklTaskTable& t = m_tasks;
    const TklTD* td = &RunTD();
    const TklDSF& dsf = *td->DSF();
    const TklDSM& dsm = *td->DSM();
    const int n = t.TaskCount;

    TklDSFPreviewData d;
    d.DSF = Padded(m_run.DSF_DrivePathFilenameExtn);
    d.DataOptions = Padded(td->SCO()->getDataOptionsDesc());
    d.QtyOptions = Padded(td->SCO()->getQtyOptionsDesc());
    d.FilterDetails = Padded(dsf.getFilterDetails());
    d.TotalTasks = CountText(t.TaskCount);
    d.IgnoredTasks = CountText(t.IgnoredTaskCount);
    d.TasksNEFilter = CountText(t.NEFilterTaskCount);
    d.TasksNEFilterFontColor = t.NEFilterTaskCount > 0 ? clRed : clBtnText;
    d.TasksEQFilter = CountText(t.EQFilterTaskCount);

    auto column = [n](const QString& Header, TColor HeaderFont, THorAlign Align) {
        TklPreviewCol c{Header, HeaderFont, Align, std::vector<QString>(static_cast<size_t>(n) + 1)};
        return c;
    };
    d.Rows.resize(static_cast<size_t>(n) + 1);
    TklPreviewCol rows = column(QString(), clBtnText, haLeft);
    TklPreviewCol result = column(QString(), clBtnText, haLeft);
    for (int i = 1; i <= n; ++i) {
        const size_t k = static_cast<size_t>(i);
        TklPreviewRow& row = d.Rows[k];
        row.GutterText = Format(QStringLiteral(" %d "), {i});
        // The gutter counts tasks from 1, while this column shows the worksheet row: with the
        // header in row 4, task 1 is shown with row 5.
        rows.Cells[k] = Format(QStringLiteral(" %d "), {t.TaskRows[k]});
        if (t.DSFPass[k]) {
            result.Cells[k] = Padded(getUIT(395));
        } else {
            result.Cells[k] = Padded(getUIT(396));
            row.BackColor = clBtnFace;
            row.ResultFontColor = clWhite;
            row.ResultBackColor = clRed;
        }
        if (i % 150 == 0)
            PollCancel();
    }
    d.Cols.push_back(std::move(rows));
    d.Cols.push_back(std::move(result));

    // ExtractDSFValues fills DSFValues when the filter is enabled; the second bound stops the loop
    // where no values were read.
    for (int j = 1; j <= dsf.Count() && static_cast<size_t>(j) < t.DSFValues.size(); ++j) {
        const TklDSFx& x = *dsf.getItems(j);
        const QString desc = x.getTaskFldDesc();
        // A criterion without a description is headed by its column in brackets, so column C gives
        // [C].
        TklPreviewCol c = column(Padded(desc.isEmpty() ? "[" + x.getTaskFld() + "]" : desc), clBlue, haLeft);
        for (int i = 1; i <= n; ++i)
            c.Cells[static_cast<size_t>(i)] = Padded(t.DSFValues[static_cast<size_t>(j)][static_cast<size_t>(i)]);
        d.Cols.push_back(std::move(c));
    }
    const std::pair<int, const std::vector<QString>*> named[] = {{DSMRow::TaskID, &t.TaskIDsFmt},
                                                                 {DSMRow::TaskName, &t.TaskNamesFmt}};
    for (const auto& [row, texts] : named) {
        // The same validity test as in ExtractDSMValues, which reads no texts for a column that
        // fails it.
        if (!dsm.getItems(row)->IsTaskFldValid(*DV(), m_run.DSF_Label, m_run.DSF_DrivePathFilenameExtn))
            continue;
        TklPreviewCol c = column(dsm.getItems(row)->Caption(), clBtnText, haLeft);
        for (int i = 1; i <= n; ++i)
            c.Cells[static_cast<size_t>(i)] = Padded((*texts)[static_cast<size_t>(i)]);
        d.Cols.push_back(std::move(c));
    }
    // Task ID and Task Name are handled above, so the loop starts at the first baseline row. The
    // test matches the one ExtractDSMValues uses to choose the columns it reads.
    for (int row = DSMRow::BLStart; row <= TaskFldRowCount; ++row) {
        if (!dsm.getItems(row)->TaskFldRequired())
            continue;
        const bool number = row == DSMRow::BLManHours || row == DSMRow::BLCost || row == DSMRow::ManHours
                            || row == DSMRow::Cost || row == DSMRow::PctComplete;
        TklPreviewCol c = column(dsm.getItems(row)->Caption(), clBtnText, number ? haRight : haLeft);
        const std::vector<QString>& texts = t.TaskFldTexts[static_cast<size_t>(row)];
        for (int i = 1; i <= n; ++i)
            c.Cells[static_cast<size_t>(i)] = Padded(FieldText(row, texts[static_cast<size_t>(i)]));
        d.Cols.push_back(std::move(c));
    }
    WindowsUI().FillDSFPreview(d);
}
