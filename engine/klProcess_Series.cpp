// The series stages of a run after the filter: the task validation of each
// series, the series availability check, the cut-off date, the day axis with
// the chart data matrix, and the date preview.
#include "engine/klProcess.h"

#include "app/F_Progress.h"
#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/klUIL.h"
#include "model/klDF.h"
#include "model/klDSM.h"
#include "model/klSCO.h"
#include "model/klTD.h"

#include <algorithm>
#include <cmath>

namespace {

const QString CRLF = QStringLiteral("\r\n");

// The pass of a loop's item Item: the step line rewritten, and every 150th
// item the cancel poll.
void LoopStep(int TextID, int Item, int Count)
{
    Progress()->ReplaceLastStep(getUIT(TextID), Item, Count);
    if (Item % 150 == 0)
        TklProcess::PollCancel();
}

void ShowCloseDlg(int Kind, const QString& MsgID, int HintID)
{
    StdDlg()->SetupDlg1(Kind, MsgID, getUIT(HintID), getUIT(446), mrClose, glClose);
    StdDlg()->ShowModal();
}

} // namespace

bool TklProcess::SeriesGenerated(TklSeries Series) const
{
    const TklRunSnapshot& r = m_run;
    switch (Series) {
    case srBL:
        return r.GenerateBL;
    case srEarlyBL:
        return r.GenerateEarlyBL;
    case srLateBL:
        return r.GenerateLateBL;
    case srACT:
        return r.GenerateACT;
    case srTGT:
        return r.GenerateTGT;
    case srEarlyTGT:
        return r.GenerateEarlyTGT;
    case srLateTGT:
        return r.GenerateLateTGT;
    }
    return false;
}

bool TklProcess::SeriesHasTasks(TklSeries Series) const
{
    return SeriesGenerated(Series) && m_series.Summary[Series].ValidCount > 0;
}

// ---------------------------------------------------------------------------
// Task validation
// ---------------------------------------------------------------------------

QString TklProcess::AddTaskWarning(int Task, const QString& Warning) const
{
    // Returns the extended list and stores nothing; the caller must assign it back to
    // TaskWarnings[Task].
    return AddListEntry(m_series.TaskWarnings[Task], Warning);
}

// Builds an entry of the form "Name (Reason)", or the name alone when the reason is empty. As with
// AddTaskWarning, the caller has to store the result.
QString TklProcess::AddTaskError(int Task, int TaskFld, const QString& Reason) const
{
    QString entry = RunTD().DSM()->getItems(TaskFld)->Name();
    if (!Reason.isEmpty())
        entry += QStringLiteral(" (") + Reason + QStringLiteral(")");
    return AddListEntry(m_series.TaskErrors[Task], entry);
}

// Returns the date cells of a map row, parsing them from the texts when the reading step left none
// of the same size. The result is kept in m_tasks, so later series on the same field reuse it. For
// a field without texts it is empty, and callers must check the index.
const std::vector<TklDateCell>& TklProcess::DateCells(int Row)
{
    std::vector<TklDateCell>& cells = m_tasks.TaskFldDays[size_t(Row)];
    const std::vector<QString>& texts = m_tasks.TaskFldTexts[size_t(Row)];
    if (cells.size() != texts.size()) {
        cells.assign(texts.size(), TklDateCell());
        for (size_t i = 1; i < texts.size(); ++i)
            cells[i] = DateCellOfText(texts[i]);
    }
    return cells;
}

void TklProcess::ValidateSeriesTasks()
{
    m_series.Size(m_tasks.TaskCount);
    for (TklSeries s : AllSeries)
        if (SeriesGenerated(s))
            ValidateSeriesTasks(s);
}

// Sorts the tasks of one series into valid and invalid. Valid ones are packed into the list from
// position 1 with their dates and quantities; the status, warnings and errors are stored under the
// task's own number. The summary then gets its counts and date range.
void TklProcess::ValidateSeriesTasks(TklSeries Series)
{
    Step([&] {
        PollCancel();
        const TklSeriesMember& m = SeriesMember(Series);
        const TklRunSnapshot& r = m_run;
        TklTaskTable& t = m_tasks;
        TklSeriesState& st = m_series;
        TklSeriesSummary& sum = st.Summary[Series];
        std::vector<TklValidTask>& list = st.Tasks[Series].Valid;
        const int n = t.TaskCount;
        const int col = SeriesStatusCol(Series);

        Progress()->StartStepBar(n);
        Progress()->AddStep(Format(getUIT(m.ValidatingText), {0, n}));

        TklValidTask unused;
        unused.StartDate = unused.FinishDate = r.Today;
        list.assign(static_cast<size_t>(n) + 1, unused);
        list[0] = TklValidTask();
        // The blank rows the extraction counted for this series.
        sum.InvalidCount = t.SeriesInvalidCount[Series];

        const bool bl = m.Family == sfBL, act = m.Family == sfACT;
        const bool mhToDate = r.MHQty == QtyExpendedToDate, costToDate = r.CostQty == QtyExpendedToDate;
        // The percentage is checked where it is used: for Actual in any case, for Target when a
        // graphed quantity is given to date and has to be divided by it.
        const bool checkPct = act || (m.Family == sfTGT && ((r.GraphMH && mhToDate) || (r.GraphCost && costToDate)));
        const std::vector<TklDateCell>& startCells = DateCells(m.StartFld);
        const std::vector<TklDateCell>& finishCells = DateCells(m.FinishFld);
        const std::vector<double>& mhValues = bl ? t.BLManHoursValues : t.ManHoursValues;
        const std::vector<double>& costValues = bl ? t.BLCostValues : t.CostValues;
        const double c = r.CutOffDate;
        // A field without texts has a shorter cell list, so a default cell stands in instead of a
        // read past the end.
        auto cell = [](const std::vector<TklDateCell>& cells, int i) {
            return static_cast<size_t>(i) < cells.size() ? cells[size_t(i)] : TklDateCell();
        };

        for (int i = 1; i <= n; ++i) {
            // Filtered-out tasks count neither as valid nor as invalid; empty ones were counted
            // during the extraction.
            if (!t.EmptyTask[i] && t.DSFPass[i]) {
                const TklDateCell s = cell(startCells, i), f = cell(finishCells, i);
                const bool sDate = s.Kind == TklDateCell::dcDate, fDate = f.Kind == TklDateCell::dcDate;
                const double ds = sDate ? s.Day : 0, df = fDate ? f.Day : 0;
                int days = 0;
                // Both end days count: 45000 to 45004 is 5 days, and a start equal to the finish
                // is 1. A day of 0 is taken as no date, and days then stays 0, which fails the
                // test below.
                if (sDate && fDate && ds != 0 && df != 0)
                    days = static_cast<int>(df - ds) + 1;
                const bool datesValid = sDate && fDate && days >= 1;
                const double p = t.PctCompleteValues[i];
                // The percentage is a fraction with 0 and 1 allowed, so 0.45 passes and 45 is
                // rejected. It is judged only when the dates are valid, so bad dates are reported
                // by themselves.
                const bool pctRejected = datesValid && checkPct && (p < 0 || p > 1);

                if (datesValid && !pctRejected) {
                    // The position in the list is the running valid count, not the task number i:
                    // if task 1 is invalid, task 2 goes to position 1.
                    TklValidTask& e = list[static_cast<size_t>(++sum.ValidCount)];
                    t.SeriesTaskValid[Series][i] = 1;
                    e.StartDate = ds;
                    e.FinishDate = df;
                    e.Days = days;
                    st.StartDate(Series, i) = ds;
                    st.FinishDate(Series, i) = df;
                    double mh = r.GraphMH ? mhValues[i] : 0;
                    double cost = r.GraphCost ? costValues[i] : 0;
                    // A quantity given to date is scaled up to the total: 40 hours at 0.25 become
                    // 160. At 0 the total is set to 0 to avoid the division, and the zero quantity
                    // then draws a warning if it is graphed.
                    if (!bl) {
                        if (mhToDate)
                            mh = p != 0 ? mh / p : 0;
                        if (costToDate)
                            cost = p != 0 ? cost / p : 0;
                        // Actual and Target use the same fields and the same scaling, so it does
                        // not matter which of them writes these last.
                        if (Series == srACT || Series == srTGT) {
                            st.TaskMH[i] = mh;
                            st.TaskCost[i] = cost;
                        }
                    }
                    e.MH = mh;
                    e.Cost = cost;
                    // Actual keeps its percentage and gets the daily rates in ValidateCutOffDate,
                    // where the final cut-off date is known. The others are spread evenly here:
                    // 160 hours over 5 days is 32 a day.
                    if (act) {
                        e.PctComplete = p;
                    } else {
                        e.MHPerDay = mh / days;
                        e.CostPerDay = cost / days;
                    }

                    TTaskSummaryFldValueType state = tsfvtData;
                    // Warnings add up in the task's list, but the state is counted once, so a task
                    // with three warnings raises WarningCount by 1.
                    auto warn = [&](int TextID) {
                        st.TaskWarnings[i] = AddTaskWarning(i, getUIT(TextID));
                        state = tsfvtWarning;
                    };
                    if (r.GraphMH && mh == 0)
                        warn(bl ? 1713 : 1715);
                    if (r.GraphCost && cost == 0)
                        warn(bl ? 1714 : 1716);
                    // Compares progress with the cut-off date, strictly on both sides: a start or
                    // finish on the cut-off day itself gives no warning. With cut-off 45010, a
                    // task from 45005 to 45020 gets the first warning at 0 and the last one at 1.
                    if (act) {
                        if (ds < c && p == 0)
                            warn(1717);
                        if (ds > c && p != 0)
                            warn(1718);
                        if (df < c && p != 1)
                            warn(1719);
                        if (df > c && p == 1)
                            warn(1720);
                    }
                    t.TaskStatus[i][col] = state;
                    if (state == tsfvtWarning)
                        ++sum.WarningCount;
                } else {
                    ++sum.InvalidCount;
                    t.SeriesTaskValid[Series][i] = 0;
                    t.TaskStatus[i][col] = tsfvtInvalid;
                    auto error = [&](int TaskFld, int ReasonID) {
                        st.TaskErrors[i] = AddTaskError(i, TaskFld, getUIT(ReasonID));
                    };
                    if (s.Kind == TklDateCell::dcEmpty)
                        error(m.StartFld, 1640);
                    else if (!sDate)
                        error(m.StartFld, 1639);
                    if (f.Kind == TklDateCell::dcEmpty)
                        error(m.FinishFld, 1640);
                    else if (!fDate)
                        error(m.FinishFld, 1639);
                    if (sDate && fDate && days < 1)
                        error(m.FinishFld, m.BeforeReason);
                    if (act && pctRejected)
                        error(DSMRow::PctComplete, 1639);
                }
            }
            LoopStep(m.ValidatingText, i, n);
        }
        Progress()->AppendToLast(getUIT(637));
        Progress()->ShowStepBar(false);

        Progress()->AddStep(getUIT(m.DatesText));
        // Without valid tasks both dates fall back to today, a filler that SeriesHasTasks keeps
        // out of the cut-off range and the day axis.
        sum.EarliestStart = sum.ValidCount > 0 ? list[1].StartDate : r.Today;
        sum.LatestFinish = sum.ValidCount > 0 ? list[1].FinishDate : r.Today;
        for (int k = 2; k <= sum.ValidCount; ++k) {
            sum.EarliestStart = std::min(sum.EarliestStart, list[k].StartDate);
            sum.LatestFinish = std::max(sum.LatestFinish, list[k].FinishDate);
        }
        Progress()->AppendToLast(getUIT(637));
    });
}

// ---------------------------------------------------------------------------
// Series availability
// ---------------------------------------------------------------------------

void TklProcess::CheckSeriesAvailable(const QString& Items)
{
    // Has three outcomes: silent when each generated series has valid tasks, one warning dialog
    // when some have none, and an exception when no series has any, so that the stages after it
    // are not reached without data.
    Step([&] {
        PollCancel();
        QStringList& lines = StdDlg()->MsgLines;
        lines.clear();
        QString msgID;
        bool any = false;
        for (TklSeries s : AllSeries) {
            if (!SeriesGenerated(s))
                continue;
            if (m_series.Summary[s].ValidCount > 0) {
                any = true;
                continue;
            }
            const TklSeriesMember& m = SeriesMember(s);
            lines << getUIT(m.NoDataLine1) << getUIT(m.NoDataLine2) << QString();
            msgID = QString::fromLatin1(m.NoDataID);
        }
        if (!any) {
            const QString& label = m_run.DSF_Label;
            throw Exception(QStringList{Format(getUIT(2410), {Items, label}), QString(),
                                        Format(getUIT(2411), {label}), QString(), m_run.DSF_DrivePathFilenameExtn}
                                .join(CRLF));
        }
        if (!msgID.isEmpty()) {
            lines << getUIT(2409);
            ShowCloseDlg(dkWarning, msgID, 2169);
        }
    });
}

// ---------------------------------------------------------------------------
// Cut-off date
// ---------------------------------------------------------------------------

TklCutOffMove TklProcess::CutOffMove() const
{
    const TklRunSnapshot& r = m_run;
    const auto& sum = m_series.Summary;
    // Actual and Target read the same dates: Target takes part only when
    // Actual does not. When Actual has no valid task and no other series
    // takes part, Target takes part as if Actual were not generated.
    auto range = [&](bool actOn, double& lo, double& hi) {
        lo = MaxDay;
        hi = MinDay;
        bool any = false;
        for (TklSeries s : AllSeries) {
            if (!SeriesHasTasks(s) || (s == srTGT && actOn))
                continue;
            lo = std::min(lo, sum[s].EarliestStart);
            hi = std::max(hi, sum[s].LatestFinish);
            any = true;
        }
        return any;
    };
    // The default answer is the present date, returned unchanged when no series has valid tasks or
    // the date lies in the range.
    TklCutOffMove move;
    move.Date = r.CutOffDate;
    bool actOn = r.GenerateACT;
    double lo = 0, hi = 0;
    if (!range(actOn, lo, hi)) {
        // The second try lets Target in. It is made only when the first found no series at all, so
        // with Baseline tasks present Target stays out even if Actual has none.
        actOn = false;
        if (!range(actOn, lo, hi))
            return move;
    }
    // The last series in this order whose bound is the range's bound names the reason.
    static constexpr TklSeries order[] = {srEarlyBL, srLateBL, srBL, srACT, srEarlyTGT, srLateTGT, srTGT};
    const double c = r.CutOffDate;
    // The date is pulled to the nearest bound: for a range of 45010 to 45100, a cut-off of 45000
    // becomes 45010 and one of 45200 becomes 45100.
    if (lo > c) {
        for (TklSeries s : order)
            if (SeriesHasTasks(s) && sum[s].EarliestStart == lo) {
                move.ReasonID = SeriesMember(s).BeforeLoReason;
                move.MsgID = QString::fromLatin1(SeriesMember(s).BeforeLoID);
            }
        move.Date = lo;
    } else if (hi < c) {
        for (TklSeries s : order)
            if (SeriesHasTasks(s) && !(s == srTGT && actOn) && sum[s].LatestFinish == hi) {
                move.ReasonID = SeriesMember(s).AfterHiReason;
                move.MsgID = QString::fromLatin1(SeriesMember(s).AfterHiID);
            }
        move.Date = hi;
    }
    return move;
}

// Needs the summaries of ValidateSeriesTasks. Moves the date in m_run into their range, tells the
// user, and then works out what depends on the final date: the daily rates of Actual and the day
// counts of each generated series.
TklCutOffMove TklProcess::ValidateCutOffDate()
{
    TklCutOffMove move;
    Step([&] {
        PollCancel();
        TklRunSnapshot& r = m_run;
        const QString oldText = DayText(r.CutOffDate);
        // The line number is kept because the info lines added on a move come after it;
        // AppendToLast would then mark the wrong line.
        const int line = Progress()->AddStepLine(getUIT(499));

        move = CutOffMove();
        if (move.Date != r.CutOffDate) {
            move.Moved = true;
            r.CutOffDate = move.Date;
            const QString newText = DayText(r.CutOffDate);

            QStringList& lines = StdDlg()->MsgLines;
            lines.clear();
            lines << getUIT(move.ReasonID) << QString() << Format(getUIT(2328), {oldText, newText});
            ShowCloseDlg(dkInformation, move.MsgID, 2170);
            const QString rule(static_cast<int>(lines.last().size()), QLatin1Char('='));
            Progress()->AddInfo(rule);
            Progress()->AddInfo(Format(getUIT(500), {oldText, newText}));
            Progress()->AddInfo(rule);
        }
        Progress()->AppendToLine(getUIT(637), line);

        const double c = r.CutOffDate;
        if (r.GenerateACT) {
            Progress()->AddStep(getUIT(501));
            std::vector<TklValidTask>& list = m_series.Tasks[srACT].Valid;
            for (int k = 1; k <= m_series.Summary[srACT].ValidCount; ++k) {
                TklValidTask& e = list[k];
                // Progress is spread up to the cut-off day. With 45000 to 45009, cut-off 45004,
                // 100 hours and 0.5, the finish becomes 45004, Days 5 and the rate 100 * 0.5 / 5 =
                // 10. The clipped finish is not restored, so a later cut-off needs
                // ValidateSeriesTasks again.
                if (e.FinishDate > c)
                    e.FinishDate = c;
                if (e.StartDate > c) {
                    e.Days = 0;
                    e.MHPerDay = 0;
                    e.CostPerDay = 0;
                } else {
                    e.Days = static_cast<std::int32_t>(e.FinishDate - e.StartDate) + 1;
                    if (e.Days < 1) {
                        e.Days = 0;
                        e.MHPerDay = 0;
                        e.CostPerDay = 0;
                    } else {
                        e.MHPerDay = e.MH * e.PctComplete / e.Days;
                        e.CostPerDay = e.Cost * e.PctComplete / e.Days;
                    }
                }
            }
            Progress()->AppendToLast(getUIT(637));
        }

        for (TklSeries s : AllSeries) {
            if (!SeriesGenerated(s))
                continue;
            TklSeriesSummary& sum = m_series.Summary[s];
            // Uses the summary dates, which the clipping above leaves alone. From 45000 to 45099
            // with cut-off 45024, the duration is 100, 25 days lead to the cut-off and 75 remain.
            // The clamp gives 0 for a cut-off before the start and the full duration for one past
            // the finish.
            sum.DurationDays = static_cast<std::int32_t>(sum.LatestFinish - sum.EarliestStart) + 1;
            sum.DaysToCutOff = std::clamp(static_cast<std::int32_t>(c - sum.EarliestStart) + 1, 0, sum.DurationDays);
            sum.DaysRemaining = sum.DurationDays - sum.DaysToCutOff;
        }
    });
    return move;
}

// ---------------------------------------------------------------------------
// Day axis and chart data matrix
// ---------------------------------------------------------------------------

void TklProcess::BuildDayAxis()
{
    Step([&] {
        PollCancel();
        Progress()->AddStep(getUIT(502));
        TklSeriesState& st = m_series;
        // Needs at least one series with valid tasks, or these extremes would go into the day
        // count; CheckSeriesAvailable throws when there is none.
        st.FirstDay = MaxDay;
        st.LastDay = MinDay;
        for (TklSeries s : AllSeries) {
            if (!SeriesHasTasks(s))
                continue;
            st.FirstDay = std::min(st.FirstDay, st.Summary[s].EarliestStart);
            st.LastDay = std::max(st.LastDay, st.Summary[s].LatestFinish);
        }
        // From 45000 to 45099 there are 100 days, with DayDates[1] = 45000 and DayDates[100] =
        // 45099. Element 0 is unused.
        st.DayCount = static_cast<std::int32_t>(st.LastDay - st.FirstDay) + 1;
        st.DayDates.assign(static_cast<size_t>(st.DayCount) + 1, 0.0);
        for (int d = 1; d <= st.DayCount; ++d)
            st.DayDates[d] = st.FirstDay + d - 1;
        st.Chart.Create(st.DayCount);
        Progress()->AppendToLast(getUIT(637));
    });
}

// ---------------------------------------------------------------------------
// Date preview
// ---------------------------------------------------------------------------

void TklProcess::ComputeDatePreview()
{
    // The order matters: the filter needs the tasks read, validation needs its pass flags, the
    // check needs the valid counts, and the axis needs a series with tasks. ValidateCutOffDate is
    // not one of these stages, so the preview shows the cut-off date as m_run holds it.
    ReadTasks();
    ApplyDSF(true);
    ValidateSeriesTasks();
    CheckSeriesAvailable(getUIT(1647));
    BuildDayAxis();
    Step([&] {
        Progress()->AddStep(getUIT(483));
        FillPreviewDate();
        Progress()->AppendToLast(getUIT(637));
    });
}

// Makes one row per generated series and a closing row for the whole range. It reads m_series and
// m_run without changing them, so validation must have run.
TklDatePreviewData TklProcess::PreviewDateData() const
{
    TklDatePreviewData data;
    double lo = MaxDay, hi = MinDay;
    enum RowKind { rkData, rkNoData, rkRange };
    auto addRow = [&](int Caption, RowKind Kind, const QStringList& Texts) {
        TklDatePreviewRow row;
        row.GutterText = Format(QStringLiteral(" %s "), {getUIT(Caption)});
        for (int c = 0; c < 3; ++c) {
            TklDatePreviewCell& cell = row.Cells[c];
            cell.Text = Texts[c];
            cell.FontColor = Kind == rkNoData ? clRed : clWindowText;
            // Leaving here also keeps the duration of the range row from turning blue, since that
            // colour is set further down.
            if (c == 2)
                continue; // the duration keeps the column's settings
            cell.Styled = true;
            cell.CellColor = Kind == rkData ? clWindow : clBtnFace;
            cell.CanSelect = Kind == rkData;
            cell.SelectButton = Kind == rkData;
            cell.HorAlign = Kind == rkData ? haLeft : haCenter;
            if (Kind == rkRange)
                cell.FontColor = clBlue;
        }
        data.Rows.push_back(row);
    };
    auto days = [](double Start, double Finish) {
        return Format(QStringLiteral("%d"), {static_cast<int>(Finish - Start) + 1});
    };
    for (TklSeries s : AllSeries) {
        if (!SeriesGenerated(s))
            continue;
        const TklSeriesSummary& sum = m_series.Summary[s];
        if (sum.ValidCount > 0) {
            addRow(SeriesMember(s).Caption, rkData,
                   {DayText(sum.EarliestStart), DayText(sum.LatestFinish), days(sum.EarliestStart, sum.LatestFinish)});
            lo = std::min(lo, sum.EarliestStart);
            hi = std::max(hi, sum.LatestFinish);
        } else {
            const QString none = getUIT(1637);
            addRow(SeriesMember(s).Caption, rkNoData, {none, none, none});
        }
    }
    // lo and hi still hold MaxDay and MinDay if no series had valid tasks; ComputeDatePreview
    // rules that out by its check.
    addRow(373, rkRange, {DayText(lo), DayText(hi), days(lo, hi)});
    data.CutOffDate = m_run.CutOffDate;
    return data;
}

void TklProcess::FillPreviewDate() { WindowsUI().FillPreviewDate(PreviewDateData()); }

QString TklProcess::CutOffDateStatus(double Date) const
{
    // The time of day is dropped, so 45099.75 still counts as the last day 45099. Both ends are
    // inside the range, which BuildDayAxis must have set.
    const double d = std::floor(Date);
    if (d < m_series.FirstDay)
        return getUIT(377);
    if (d > m_series.LastDay)
        return getUIT(378);
    return getUIT(376);
}
