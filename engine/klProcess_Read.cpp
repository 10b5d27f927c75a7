// The reading step of a run: the task table from the columns the data
// source map names and, with the filter enabled, the filter's columns. Every
// column is read in one call over the whole task range.
#include "engine/klProcess.h"

#include "app/F_Progress.h"
#include "app/OBJ_Utils.h"
#include "app/klUIL.h"
#include "engine/klSeries.h"
#include "model/klDSF.h"
#include "model/klDSM.h"
#include "model/klDV.h"
#include "model/klSCF.h"
#include "model/klTD.h"
#include "spreadsheet/klXL.h"

namespace {

// The column XL extracted, as texts 1..Count (element 0 empty), by the ordinary
// conversion of the user's locale.
std::vector<QString> ExtractedTexts(const TklXL& XL, int Count)
{
    std::vector<QString> texts(static_cast<size_t>(Count) + 1);
    // Refers to XL's own buffer, so the texts must be copied before the next extraction replaces
    // it.
    const XLVariantArray& values = XL.ExtractedValues.array();
    for (int i = 1; i <= Count; ++i) {
        const XLVariant& v = values(i, 1);
        // An error cell such as #N/A reads as empty text, so it later counts as blank in the test
        // for empty tasks.
        texts[static_cast<size_t>(i)] = v.isError() ? QString() : v.toText();
    }
    return texts;
}

// The column XL extracted, as date cells 1..Count (element 0 empty).
std::vector<TklDateCell> ExtractedDateCells(const TklXL& XL, int Count)
{
    // Takes the cell values rather than their texts and leaves the buffer as it was, so it can
    // follow ExtractedTexts on the same extraction.
    std::vector<TklDateCell> cells(static_cast<size_t>(Count) + 1);
    const XLVariantArray& values = XL.ExtractedValues.array();
    for (int i = 1; i <= Count; ++i)
        cells[static_cast<size_t>(i)] = DateCellOf(values(i, 1));
    return cells;
}

// The parsed numbers of the map rows that hold quantities.
std::vector<double>* NumbersOf(TklTaskTable& T, int Row)
{
    switch (Row) {
    case DSMRow::BLManHours: return &T.BLManHoursValues;
    case DSMRow::BLCost: return &T.BLCostValues;
    case DSMRow::ManHours: return &T.ManHoursValues;
    case DSMRow::Cost: return &T.CostValues;
    case DSMRow::PctComplete: return &T.PctCompleteValues;
    default: return nullptr;
    }
}

// Whether row Row of the current worksheet holds a Task: a text in one of
// the columns Cols that a run reads (the Task ID, the Task Name and the
// Required Task Fields).
bool RowHoldsTask(TklXL& XL, const QStringList& Cols, int Row)
{
    for (const QString& col : Cols) {
        XL.ExtractRawValues(col, Row, Row);
        const bool held = !Trim(ExtractedTexts(XL, 1)[1]).isEmpty();
        XL.ExtractedValues = XLVariant();
        if (held)
            return true;
    }
    return false;
}

// Polls for a cancel after every 150th item of a loop.
void PollEvery150(int Item)
{
    if (Item % 150 == 0)
        TklProcess::PollCancel();
}

} // namespace

// Expects XL to be open already and closes it at the end, so later stages have m_tasks to work
// from, not the workbook. ExtractDSMValues must come first, because it sets the task count that
// ExtractDSFValues uses for its row range.
void TklProcess::ReadTasks()
{
    const TklRunSnapshot& r = m_run;
    Step([&] {
        PollCancel();
        OpenWorkbookStep(r.DSF_Label, r.DSF_DrivePathFilenameExtn, r.DSF_OpenPassword);
        VerifyWS(2424, r.DSF_TaskWSLabel, r.DSF_TaskWS, r.DSF_Label, r.DSF_DrivePathFilenameExtn, false);
        Step([&] {
            PollCancel();
            Progress()->AddStep(Format(getUIT(630), {r.DSF_TaskWSLabel}));
            XL()->InitWS();
            Progress()->AppendToLast(getUIT(637));
        });
        ExtractDSMValues();
        if (RunTD().DSF()->Enabled())
            ExtractDSFValues();
        CloseWorkbookStep(XL()->FileLabel());
        CloseXLStep();
    });
}

void TklProcess::ExtractDSMValues()
{
    const TklRunSnapshot& r = m_run;
    TklTaskTable& t = m_tasks;
    Step([&] {
        PollCancel();
        const TklTD* td = &RunTD();
        const TklDSM& dsm = *td->DSM();
        // With the header in row 4 and UsedRows 104, the tasks are rows 5 to 104 and TaskCount is
        // 104 - 5 + 1 = 100.
        const int firstRow = td->SCF()->DSF_THR() + 1;
        const int lastRow = XL()->UsedRows();
        t.TaskCount = lastRow - firstRow + 1;
        t.IgnoredTaskCount = 0;
        if (t.TaskCount < 1) {
            // Replaces a negative count, which a used range ending above the header gives, before
            // the exception leaves the table behind.
            t.TaskCount = 0;
            const QString label = XL()->WSLabel();
            throw Exception(Format(getUIT(2416), {label}) + "\r\n\r\n"
                            + Format(QStringLiteral("%s: %s"), {label, XL()->WSName()}) + "\r\n\r\n"
                            + Format(getUIT(2417), {label}));
        }
        // A Task ID or Task Name column that is not usable is skipped, not treated as an error;
        // its texts then stay as Size left them.
        const bool idUsable = dsm.getItems(DSMRow::TaskID)->IsTaskFldValid(*DV(), r.DSF_Label, r.DSF_DrivePathFilenameExtn);
        const bool nameUsable =
            dsm.getItems(DSMRow::TaskName)->IsTaskFldValid(*DV(), r.DSF_Label, r.DSF_DrivePathFilenameExtn);
        std::vector<int> required;
        for (int row = DSMRow::BLStart; row <= TaskFldRowCount; ++row)
            if (dsm.getItems(row)->TaskFldRequired())
                required.push_back(row);
        const std::pair<bool, int> named[] = {{idUsable, DSMRow::TaskID}, {nameUsable, DSMRow::TaskName}};
        // More task rows than the output's Task Summary holds are found here,
        // not after reading and computing every row up to the last: Tasks
        // that go on past the rows it holds, or a stray cell far below them.
        if (r.TaskRoom > 0 && t.TaskCount > r.TaskRoom) {
            const QString label = XL()->WSLabel();
            QStringList cols;
            for (const auto& [usable, row] : named)
                if (usable)
                    cols << dsm.getItems(row)->getTaskFld();
            for (int row : required)
                cols << dsm.getItems(row)->getTaskFld();
            QString cause;
            // The probe is the first row past the room: with firstRow 5 and TaskRoom 1000, rows 5
            // to 1004 fit and row 1005 is read. If it is blank, the message names the last used
            // row; if it holds a text, the Tasks themselves are too many.
            if (!RowHoldsTask(*XL(), cols, firstRow + r.TaskRoom)) {
                cause = Format(getUIT(2578), {lastRow});
            } else {
                // The rows an .xlsx output has more hold as many Tasks more
                // (the limits go by the extension of the path).
                const int larger = XL()->MaxRowsOf(QStringLiteral("Output.xlsx")) -
                                   XL()->MaxRowsOf(r.OF_DrivePathFilenameExtn) + r.TaskRoom;
                // An .xls output has 65,536 rows and an .xlsx one 1,048,576, so a room of 65,000
                // would grow to 1,048,040. For an output that is .xlsx already the difference is
                // 0, larger equals TaskRoom and the second text is used.
                cause = larger > r.TaskRoom
                            ? Format(getUIT(2583), {r.TF_Label, r.TaskRoom, r.TF_TaskSummaryWSLabel, larger})
                            : getUIT(2584);
            }
            throw Exception(Format(getUIT(2577), {label, t.TaskCount, r.TaskRoom, r.TF_TaskSummaryWSLabel}) +
                            "\r\n\r\n" + Format(QStringLiteral("%s: %s"), {label, XL()->WSName()}) + "\r\n\r\n" +
                            cause);
        }
        const int n = t.TaskCount;
        // Sizes the table after both checks, so a refused worksheet costs no allocation, and
        // before the writes by task index below.
        t.Size(n);

        const int count = static_cast<int>(required.size());
        Progress()->StartStepBar(count);
        Progress()->AddStep(Format(getUIT(480), {0, count}));

        for (const auto& [usable, row] : named) {
            if (!usable)
                continue;
            const QString col = dsm.getItems(row)->getTaskFld();
            // Each column is extracted twice, raw and formatted. The texts must be taken between
            // the two calls, because both leave their result in ExtractedValues.
            XL()->ExtractRawValues(col, firstRow, lastRow);
            (row == DSMRow::TaskID ? t.TaskIDs : t.TaskNames) = ExtractedTexts(*XL(), n);
            XL()->ExtractFmtValues(col, firstRow, lastRow);
            (row == DSMRow::TaskID ? t.TaskIDsFmt : t.TaskNamesFmt) = ExtractedTexts(*XL(), n);
        }
        int done = 0;
        for (int row : required) {
            PollCancel();
            XL()->ExtractRawValues(dsm.getItems(row)->getTaskFld(), firstRow, lastRow);
            std::vector<QString>& texts = t.TaskFldTexts[static_cast<size_t>(row)];
            texts = ExtractedTexts(*XL(), n);
            // Date fields keep their cells as well as the texts; DateCells uses these as they are
            // when the sizes agree, and parses the texts otherwise.
            if (IsDateFldRow(row))
                t.TaskFldDays[static_cast<size_t>(row)] = ExtractedDateCells(*XL(), n);
            if (std::vector<double>* numbers = NumbersOf(t, row))
                for (int i = 1; i <= n; ++i) {
                    (*numbers)[static_cast<size_t>(i)] = ParseNumber(texts[static_cast<size_t>(i)]);
                    PollEvery150(i);
                }
            Progress()->ReplaceLastStep(Format(getUIT(480), {++done, count}));
        }
        Progress()->AppendToLast(getUIT(637));
        Progress()->ShowStepBar(false);
        XL()->ExtractedValues = XLVariant();

        const TklSeries generated[] = {srBL, srEarlyBL, srLateBL, srACT, srTGT, srEarlyTGT, srLateTGT};
        // Indexed by the series value, not by the position in generated, so the order here must
        // follow the values of TklSeries.
        const bool on[] = {r.GenerateBL,  r.GenerateEarlyBL,  r.GenerateLateBL, r.GenerateACT,
                           r.GenerateTGT, r.GenerateEarlyTGT, r.GenerateLateTGT};
        const int thr = td->SCF()->DSF_THR();
        for (int i = 1; i <= n; ++i) {
            const size_t k = static_cast<size_t>(i);
            t.TaskRows[k] = thr + i;
            // A task is empty when its required fields are blank; a Task ID or Task Name alone
            // does not keep it. With no required field, the loop has nothing to find and the task
            // counts as empty.
            bool empty = true;
            for (int row : required)
                if (!Trim(t.TaskFldTexts[static_cast<size_t>(row)][k]).isEmpty()) {
                    empty = false;
                    break;
                }
            t.EmptyTask[k] = empty;
            TklTaskStatusRow& status = t.TaskStatus[k];
            // Defaults for a task with data; the empty case below overwrites them, so it has to
            // come second.
            for (int col : {1, 2, 3, 11, 12})
                status[static_cast<size_t>(col)] = tsfvtData;
            if (empty) {
                for (int col : {1, 2, 3})
                    status[static_cast<size_t>(col)] = tsfvtUndefined;
                for (TklSeries s : generated) {
                    if (!on[s])
                        continue;
                    // ValidateSeriesTasks starts its invalid count from this number and then skips
                    // empty tasks, so each is counted once per series.
                    ++t.SeriesInvalidCount[s];
                    t.SeriesTaskValid[s][k] = 0;
                    status[static_cast<size_t>(SeriesStatusCol(s))] = tsfvtNoData;
                }
                for (int col = 11; col <= TaskSummaryColCount; ++col)
                    status[static_cast<size_t>(col)] = tsfvtUndefined;
            }
            PollEvery150(i);
        }
    });
}

void TklProcess::ExtractDSFValues()
{
    TklTaskTable& t = m_tasks;
    Step([&] {
        PollCancel();
        const TklTD* td = &RunTD();
        const TklDSF& dsf = *td->DSF();
        const int criteria = dsf.Count();
        const int firstRow = td->SCF()->DSF_THR() + 1;
        t.DSFValues.assign(static_cast<size_t>(criteria) + 1, {});
        Progress()->StartStepBar(criteria);
        Progress()->AddStep(Format(getUIT(481), {0, criteria}));
        for (int j = 1; j <= criteria; ++j) {
            PollCancel();
            // Takes the formatted values, the text as the cell displays it. For 100 tasks from row
            // 5 the last row is 5 + 100 - 1 = 104.
            XL()->ExtractFmtValues(dsf.getItems(j)->getTaskFld(), firstRow, firstRow + t.TaskCount - 1);
            t.DSFValues[static_cast<size_t>(j)] = ExtractedTexts(*XL(), t.TaskCount);
            Progress()->ReplaceLastStep(Format(getUIT(481), {j, criteria}));
        }
        XL()->ExtractedValues = XLVariant();
        Progress()->AppendToLast(getUIT(637));
        Progress()->ShowStepBar(false);
    });
}
