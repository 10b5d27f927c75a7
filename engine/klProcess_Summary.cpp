// The report values of a run: the Project, Task, Baseline and Target
// Summary field items and the Chart Data head, each list cleared and filled
// by item index, then its values marked "N/A" where they do not apply to the
// run and "No Data" where their series has no valid task. Every percentage
// is guarded by its base.
#include "engine/klProcess.h"

#include "app/F_Progress.h"
#include "app/OBJ_Utils.h"
#include "app/klUIL.h"
#include "engine/RF_CD_Consts.h"
#include "engine/RF_PS_Consts.h"
#include "engine/RF_TS_Consts.h"
#include "model/klDF.h"
#include "model/klDSF.h"
#include "model/klPD.h"
#include "model/klSCF.h"
#include "model/klSCO.h"
#include "model/klTD.h"

#include <cmath>
#include <array>
#include <vector>

namespace {

const QString ToolTitle = QStringLiteral("Kelo TOV Vyn: Tovmaker");

// The first value item of each row of the series block (rows 13 to 35,
// Baseline or early pair); the other pairs are 2 and 4 items on.
constexpr int FirstRowItem = SummaryItem::ValidTasks, FirstNoDataItem = SummaryItem::TasksNotStarted,
              EarliestStartItem = SummaryItem::StartDate, LatestFinishItem = SummaryItem::FinishDate,
              LastRowItem = SummaryItem::CostAvgDay;

// (Value ÷ Base) × 100, or 0 when the base is 0.
double Pct(double Value, double Base) { return Base != 0 ? Value / Base * 100 : 0.0; }

// A number into the value field of the item's kind.
void Put(TklRF* Item, double Value)
{
    // The item's own kind, not the caller, decides how the number is stored. An integer item drops
    // the fraction toward zero, so 3.9 becomes 3; a date item keeps only the whole day; a text
    // item is left untouched. An integer item needs a value that fits an int, because the cast is
    // undefined beyond that range.
    switch (Item->ValueKind()) {
    case rfvkInteger: Item->setIntValue(static_cast<int>(Value)); break;
    case rfvkFloat: Item->setFloatValue(Value); break;
    case rfvkDate: Item->setDateValue(std::floor(Value)); break;
    case rfvkText: break;
    }
}

// Takes any iterable of item indexes, so the fixed arrays and the vectors of progress items share
// this one loop. Only the state is set here; the stored value is not written.
template <typename TItems> void Mark(TklRFs& List, const TItems& Items, TRFValueState State)
{
    for (int i : Items)
        List.getItems(i)->setValueState(State);
}

void MarkRange(TklRFs& List, int From, int To, TRFValueState State)
{
    // Both ends are included, and a From above To marks nothing. Callers name just the first and
    // last item, so whatever lies between them in the item order is marked as well.
    for (int i = From; i <= To; ++i)
        List.getItems(i)->setValueState(State);
}

// The column pair Offset (0, 2 or 4) of the series block from the row of
// item From down (the date rows without their text item).
void MarkPair(TklRFs& List, int Offset, int From, TRFValueState State)
{
    // A row holds three pairs of two items, hence the step of 6. With Offset 2 and From at item F,
    // this marks F+2 and F+3, then F+8 and F+9, and so on. The end test leaves Offset out, so the
    // last row is reached for each of the three pairs.
    for (int v = From; v <= LastRowItem; v += 6) {
        List.getItems(v + Offset)->setValueState(State);
        if (v != EarliestStartItem && v != LatestFinishItem)
            List.getItems(v + Offset + 1)->setValueState(State);
    }
}

// Items 1 to 15, shared by the Project, Task, Baseline and Target Summary.
void FillHead(TklRFs& List, const TklRunSnapshot& Run, const TklTaskTable& Tasks)
{
    // Run.Definition must point to a definition by now, since the titles, source file, options and
    // filter texts are all read through it.
    const TklTD& TD = *Run.Definition;
    // Dates are held as numbers whose whole part is the day; floor drops the time of day.
    List.getItems(SummaryItem::ReportDate)->setDateValue(std::floor(Run.Today));
    List.getItems(SummaryItem::CutOffDate)->setDateValue(std::floor(Run.CutOffDate));
    List.getItems(SummaryItem::ProjectTitle)->setStrValue(TD.PD()->getProjectTitle());
    List.getItems(SummaryItem::ProjectNumber)->setStrValue(TD.PD()->getProjectNumber());
    List.getItems(SummaryItem::ProjectClient)->setStrValue(TD.PD()->getProjectClient());
    List.getItems(SummaryItem::DataFile)->setStrValue(Run.DataFilePath);
    List.getItems(SummaryItem::TOVDefinition)->setStrValue(TD.getDescription());
    List.getItems(SummaryItem::DataSourceFile)->setStrValue(TD.SCF()->getDSF_DrivePathFilenameExtn());
    List.getItems(SummaryItem::DataOptions)->setStrValue(TD.SCO()->getDataOptionsDesc());
    List.getItems(SummaryItem::QtyOptions)->setStrValue(TD.SCO()->getQtyOptionsDesc());
    List.getItems(SummaryItem::FilterDetails)->setStrValue(TD.DSF()->getFilterDetails());
    List.getItems(SummaryItem::TotalTasks)->setIntValue(Tasks.TaskCount);
    List.getItems(SummaryItem::IgnoredTasks)->setIntValue(Tasks.IgnoredTaskCount);
    List.getItems(SummaryItem::TasksNEFilter)->setIntValue(Tasks.NEFilterTaskCount);
    List.getItems(SummaryItem::TasksProcessed)->setIntValue(Tasks.ProcessedTaskCount);
}

// The column pair Offset of the series block from one series.
void FillPair(TklRFs& List, int Offset, const TklSeriesState& State, TklSeries Series)
{
    const TklSeriesSummary& sum = State.Summary[Series];
    const TklSeriesStats& st = State.Stats[Series];
    const auto& counts = State.StatusCounts[Series];
    // Index names the item in the first pair; the lambda moves it to the pair being filled, so the
    // code below is the same for all three.
    auto item = [&](int Index) { return List.getItems(Index + Offset); };

    // The percentage base is valid plus invalid tasks; warnings are not added to it. With 8 valid,
    // 2 invalid and 3 warnings the base is 10 and the rows show 80, 20 and 30. The first operand
    // is a double, so neither the sum nor the later division is done in integers.
    const double tasks = double(sum.ValidCount) + sum.InvalidCount;
    const double count[6] = {double(sum.ValidCount), double(sum.InvalidCount), double(sum.WarningCount),
                             double(counts[scNotStarted]), double(counts[scInProgress]), double(counts[scFinished])};
    // The order of count[] must match the order of the rows, because row k is reached only by its
    // distance of 6 * k items from the first one.
    for (int k = 0; k < 6; ++k) {
        Put(item(FirstRowItem + 6 * k), count[k]);
        // With no tasks at all the percentage items are not written and stay as the clearing of
        // the list left them.
        if (tasks > 0)
            item(FirstRowItem + 6 * k + 1)->setFloatValue(count[k] / tasks * 100);
    }
    // The two date rows get a value only; the second item of their pair is not written here, and
    // MarkPair skips it too.
    item(EarliestStartItem)->setDateValue(std::floor(sum.EarliestStart));
    item(LatestFinishItem)->setDateValue(std::floor(sum.LatestFinish));

    // Rows 22 to 35: value and base; the first row of each group is its own
    // base and shows 100.0.
    const double days = sum.DurationDays;
    // This order is the row order of the items, so an entry added, removed or moved here shifts
    // every row after it. The day rows are set against the duration, the MH and cost rows against
    // their own totals, and the MP row against MP_Total, which has no row of its own.
    const struct {
        double Value, Base;
        bool First;
    } rows[] = {
        {days, days, true},
        {double(sum.DaysToCutOff), days, false},
        {double(sum.DaysRemaining), days, false},
        {st.MH_Total, st.MH_Total, true},
        {st.MH_ToDate, st.MH_Total, false},
        {st.MH_ToRun, st.MH_Total, false},
        {st.MH_PeakDay, st.MH_Total, false},
        {st.MH_AvgDay, st.MH_Total, false},
        {st.MP_PeakDay, st.MP_Total, false},
        {st.Cost_Total, st.Cost_Total, true},
        {st.Cost_ToDate, st.Cost_Total, false},
        {st.Cost_ToRun, st.Cost_Total, false},
        {st.Cost_PeakDay, st.Cost_Total, false},
        {st.Cost_AvgDay, st.Cost_Total, false},
    };
    int v = LatestFinishItem + 6;
    for (const auto& r : rows) {
        Put(item(v), r.Value);
        // A First row shows 100.0 even when its total is 0, while the other rows of the group then
        // show 0 through Pct. With MH_Total 200 and MH_ToDate 50, the total row shows 100 and the
        // to-date row 25.
        item(v + 1)->setFloatValue(r.First ? 100.0 : Pct(r.Value, r.Base));
        v += 6;
    }
}

// The progress block: for each of the six columns the
// series whose value to date is taken and the series whose total is the base.
using TklProgressPairs = std::array<std::pair<TklSeries, TklSeries>, 6>;

// Fills the MH and the cost progress in one pass, column k taking pair k. A value to date of 30 in
// the first series over a total of 120 in the second gives 25. The statistics are read whether or
// not a series was generated; the format steps later mark the columns that do not apply.
void FillProgress(TklRFs& List, const TklSeriesState& State, const TklProgressPairs& Pairs)
{
    for (int k = 0; k < 6; ++k) {
        const TklSeriesStats& v = State.Stats[Pairs[size_t(k)].first];
        const TklSeriesStats& b = State.Stats[Pairs[size_t(k)].second];
        List.getItems(SummaryItem::ProgressMH + k)->setFloatValue(Pct(v.MH_ToDate, b.MH_Total));
        List.getItems(SummaryItem::ProgressCost + k)->setFloatValue(Pct(v.Cost_ToDate, b.Cost_Total));
    }
}

// The progress items of each column pair (early or Baseline, main or Actual,
// late or Target) and those of the other schedule (first or second column).
constexpr int PMH = SummaryItem::ProgressMH, PCost = SummaryItem::ProgressCost;
// Row k lists what belongs to column pair k: its two neighbouring MH columns and the same two cost
// columns. FormatSide indexes it with the same k as the series.
constexpr std::array<std::array<int, 4>, 3> ProgressOf = {
    {{PMH, PMH + 1, PCost, PCost + 1}, {PMH + 2, PMH + 3, PCost + 2, PCost + 3}, {PMH + 4, PMH + 5, PCost + 4, PCost + 5}}};
// The even columns, 0, 2 and 4, of both progress rows. In the Target Summary these are the ones
// measured against the Baseline.
constexpr std::array<int, 6> ProgressOnFirst = {PMH, PMH + 2, PMH + 4, PCost, PCost + 2, PCost + 4};
// The odd columns, 1, 3 and 5, of both progress rows. In the Baseline Summary these are the ones
// measured against the Target.
constexpr std::array<int, 6> ProgressOnSecond = {PMH + 1, PMH + 3, PMH + 5, PCost + 1, PCost + 3, PCost + 5};

// A list cleared with its title caption set.
TklRFs& Cleared(TklRFs* Fields, TklRHs* Headers)
{
    // Clearing has to come before any filling, so callers take the list from here and write to it
    // afterwards.
    Fields->ClearValues();
    Headers->getItems(RH_TitleItem)->setCaption(ToolTitle);
    return *Fields;
}

} // namespace

// ---------------------------------------------------------------------------
// Project Summary
// ---------------------------------------------------------------------------

void TklProcess::PopulatePSData()
{
    Step([&] {
        PollCancel();
        TUF_Progress* p = Progress();
        // Opens the progress entry that AppendToLast completes with text 637 at the end. If a call
        // in between throws, the entry stays without that ending.
        p->AddStep(getUIT(519));
        TklRFs& l = Cleared(&Reports().RFs_PS, &Reports().RHs_PS);
        const TklRunSnapshot& r = m_run;
        FillHead(l, r, m_tasks);
        // Baseline, Actual and Target take offsets 0, 2 and 4. FormatPSData relies on the same
        // order when it marks pair 2 * k, and a pair whose series is not generated is left
        // unfilled for it to mark.
        if (r.GenerateBL)
            FillPair(l, 0, m_series, srBL);
        if (r.GenerateACT)
            FillPair(l, 2, m_series, srACT);
        if (r.GenerateTGT)
            FillPair(l, 4, m_series, srTGT);
        // The columns are Baseline, Actual and Target progress, each first over the Baseline total
        // and then over the Target total. The progress lists in FormatPSData repeat this layout by
        // index, so the two must change together.
        FillProgress(l, m_series,
                     {{{srBL, srBL}, {srBL, srTGT}, {srACT, srBL}, {srACT, srTGT}, {srTGT, srBL}, {srTGT, srTGT}}});

        using namespace SummaryItem;
        // The percentages start at 0 so that they hold a defined number when the growth block
        // below is skipped.
        for (int i : {SlippageStartPct, SlippageFinishPct, GrowthDurationPct, GrowthMHPct, GrowthCostPct,
                      TasksStartingLatePct, TasksFinishingLatePct, TasksIncreasedDurationPct, TasksIncreasedMHPct,
                      TasksIncreasedCostPct})
            l.getItems(i)->setFloatValue(0.0);
        if (GrowthApplies()) {
            const TklProjectGrowth& g = m_growth;
            const TklSeriesSummary& bl = m_series.Summary[srBL];
            const TklSeriesStats& bls = m_series.Stats[srBL];
            l.getItems(SlippageStartDays)->setIntValue(g.SlippageStart);
            // Slippage and duration growth are measured against the Baseline duration: 5 days on a
            // Baseline of 50 give 10, and -5 days give -10. A duration of 0 gives 0.
            l.getItems(SlippageStartPct)->setFloatValue(Pct(g.SlippageStart, bl.DurationDays));
            l.getItems(SlippageFinishDays)->setIntValue(g.SlippageFinish);
            l.getItems(SlippageFinishPct)->setFloatValue(Pct(g.SlippageFinish, bl.DurationDays));
            l.getItems(GrowthDurationDays)->setIntValue(g.GrowthDuration);
            l.getItems(GrowthDurationPct)->setFloatValue(Pct(g.GrowthDuration, bl.DurationDays));
            l.getItems(GrowthMH)->setFloatValue(g.GrowthMH);
            l.getItems(GrowthMHPct)->setFloatValue(Pct(g.GrowthMH, bls.MH_Total));
            l.getItems(GrowthCost)->setFloatValue(g.GrowthCost);
            l.getItems(GrowthCostPct)->setFloatValue(Pct(g.GrowthCost, bls.Cost_Total));
            // The task counts are set against the larger of the Actual and Target valid counts.
            // With 40 and 50 valid tasks, 5 late starts give 10 percent; with none in either, Pct
            // returns 0.
            const double m = std::max(m_series.Summary[srACT].ValidCount, m_series.Summary[srTGT].ValidCount);
            const std::int32_t counts[5] = {g.TasksStartingLate, g.TasksFinishingLate, g.TasksIncreasedDuration,
                                            g.TasksIncreasedMH, g.TasksIncreasedCost};
            // Count and percentage items alternate, so the order of counts[] must follow the item
            // order from TasksStartingLate on.
            for (int k = 0; k < 5; ++k) {
                l.getItems(TasksStartingLate + 2 * k)->setIntValue(counts[k]);
                l.getItems(TasksStartingLatePct + 2 * k)->setFloatValue(Pct(counts[k], m));
            }
        }
        // Called last because it writes into the list cleared above; run earlier, its texts would
        // be lost to that clearing.
        PopulatePSStatus();
        p->AppendToLast(getUIT(637));
    });
}

void TklProcess::PopulatePSStatus()
{
    Step([&] {
        PollCancel();
        // These stay empty when growth does not apply, and mh and cost also when their graph
        // option is off. The items below are written either way, so an empty text is then stored.
        QString start, finish, duration, mh, cost;
        const TklProjectGrowth& g = m_growth;
        const TklRunSnapshot& r = m_run;
        if (GrowthApplies()) {
            const double c = std::floor(r.CutOffDate);
            const TklSeriesSummary& bl = m_series.Summary[srBL];
            // The Actual series is compared when it is generated, even if a Target exists as well;
            // the Target is used only without it.
            const TklSeriesSummary& cmp = m_series.Summary[r.GenerateACT ? srACT : srTGT];
            // Text Early, On Time or Late of a date against its Baseline date:
            // the "will" form while the date lies after the cut-off date.
            auto dated = [&](double Date, double Baseline, int WillEarly, int DidEarly) {
                const double d = std::floor(Date), b = std::floor(Baseline);
                // Each group of three texts must be numbered in the order early, on time, late, as
                // k is added to the first number. With cut-off day 100, Baseline finish 110 and
                // finish 112, the date is still ahead and late, giving 644 + 2 = 646. A finish on
                // day 98 with the same Baseline day gives 647 + 1 = 648. A date equal to the
                // cut-off takes the second form.
                const int k = d < b ? 0 : d == b ? 1 : 2;
                return getUIT((d > c ? WillEarly : DidEarly) + k);
            };
            // Three consecutive texts for below, equal to and above zero. The test for zero is
            // exact, so the middle text needs a growth of precisely 0. MH and cost share the group
            // starting at 653.
            auto sign = [](double Value, int Below) { return getUIT(Value < 0 ? Below : Value == 0 ? Below + 1 : Below + 2); };
            start = dated(cmp.EarliestStart, bl.EarliestStart, 638, 641);
            finish = dated(cmp.LatestFinish, bl.LatestFinish, 644, 647);
            duration = sign(g.GrowthDuration, 650);
            if (r.GraphMH)
                mh = sign(g.GrowthMH, 653);
            if (r.GraphCost)
                cost = sign(g.GrowthCost, 653);
        }
        TklRFs& l = Reports().RFs_PS;
        const std::pair<int, QString> days[3] = {{g.SlippageStart, start}, {g.SlippageFinish, finish},
                                                 {g.GrowthDuration, duration}};
        // Number, percentage and status follow one another for each quantity, hence the step of 3.
        // The percentages are not touched here; PopulatePSData has already set them.
        for (int k = 0; k < 3; ++k) {
            l.getItems(SummaryItem::SlippageStartDays + 3 * k)->setIntValue(days[k].first);
            l.getItems(SummaryItem::SlippageStartStatus + 3 * k)->setStrValue(days[k].second);
            // A status item carries both its text and the number behind it, so the two are written
            // together.
            l.getItems(SummaryItem::SlippageStartStatus + 3 * k)->setIntValue(days[k].first);
        }
        // The same layout of three items as above, but these quantities are fractional and go into
        // the float field.
        const std::pair<double, QString> qty[2] = {{g.GrowthMH, mh}, {g.GrowthCost, cost}};
        for (int k = 0; k < 2; ++k) {
            l.getItems(SummaryItem::GrowthMH + 3 * k)->setFloatValue(qty[k].first);
            l.getItems(SummaryItem::GrowthMHStatus + 3 * k)->setStrValue(qty[k].second);
            l.getItems(SummaryItem::GrowthMHStatus + 3 * k)->setFloatValue(qty[k].first);
        }
    });
}

void TklProcess::FormatPSData()
{
    Step([&] {
        PollCancel();
        TUF_Progress* p = Progress();
        p->AddStep(getUIT(520));
        TklRFs& l = Reports().RFs_PS;
        const TklRunSnapshot& r = m_run;
        const int vBL = m_series.Summary[srBL].ValidCount, vACT = m_series.Summary[srACT].ValidCount,
                  vTGT = m_series.Summary[srTGT].ValidCount;
        using namespace SummaryItem;
        // The order of the marks matters where ranges overlap: N/A is set first and No Data after
        // it, so an item that meets both conditions receives No Data last.
        if (!r.GraphMH) {
            MarkRange(l, ManHoursTotal, LastManHours, rfvsNA);
            // The MH progress items end directly before the first cost progress item, so this
            // bound depends on the two blocks staying adjacent.
            MarkRange(l, ProgressMH, ProgressCost - 1, rfvsNA);
            MarkRange(l, GrowthMH, GrowthMHStatus, rfvsNA);
        }
        if (!r.GraphCost) {
            MarkRange(l, CostTotal, LastCost, rfvsNA);
            MarkRange(l, ProgressCost, LastProgress, rfvsNA);
            MarkRange(l, GrowthCost, GrowthCostStatus, rfvsNA);
        }
        if (!GrowthApplies())
            MarkRange(l, SlippageStartDays, TasksIncreasedCostPct, rfvsNA);
        // The progress items that name each series.
        const std::vector<int> progress[3] = {
            {PMH, PMH + 1, PMH + 2, PMH + 4, PCost, PCost + 1, PCost + 2, PCost + 4},
            {PMH + 2, PMH + 3, PCost + 2, PCost + 3},
            {PMH + 1, PMH + 3, PMH + 4, PMH + 5, PCost + 1, PCost + 3, PCost + 4, PCost + 5}};
        const bool generated[3] = {r.GenerateBL, r.GenerateACT, r.GenerateTGT};
        const int valid[3] = {vBL, vACT, vTGT};
        // A progress item is listed under both series of its ratio, so it is marked as soon as
        // either one is not generated.
        for (int k = 0; k < 3; ++k)
            if (!generated[k]) {
                MarkPair(l, 2 * k, FirstRowItem, rfvsNA);
                Mark(l, progress[k], rfvsNA);
            }
        // Growth needs valid Baseline tasks and valid tasks in at least one generated comparison
        // series. With both generated, Actual 0 and Target 12 still count as data; with only
        // Actual generated, Actual 0 does not.
        const bool growthNoData = vBL == 0 || (r.GenerateACT && !r.GenerateTGT && vACT == 0)
                                  || (r.GenerateTGT && !r.GenerateACT && vTGT == 0)
                                  || (r.GenerateACT && r.GenerateTGT && vACT == 0 && vTGT == 0);
        if (GrowthApplies() && growthNoData)
            MarkRange(l, SlippageStartDays, TasksIncreasedCostPct, rfvsNoData);
        for (int k = 0; k < 3; ++k)
            if (generated[k] && valid[k] == 0) {
                // Marking starts at the not-started row, so the valid, invalid and warning counts
                // stay visible and show why the rest has no data.
                MarkPair(l, 2 * k, FirstNoDataItem, rfvsNoData);
                Mark(l, progress[k], rfvsNoData);
            }
        p->AppendToLast(getUIT(637));
    });
}

// ---------------------------------------------------------------------------
// Task Summary head
// ---------------------------------------------------------------------------

void TklProcess::PopulateTSData()
{
    Step([&] {
        PollCancel();
        TUF_Progress* p = Progress();
        p->AddStep(getUIT(521));
        TklRFs& l = Cleared(&Reports().RFs_TS, &Reports().RHs_TS);
        // FillHead writes by SummaryItem index, so the first 15 items of the Task Summary must
        // keep the same order as in the other summaries.
        FillHead(l, m_run, m_tasks);
        TklRF* mh = l.getItems(TSItem::GrowthMH);
        TklRF* cost = l.getItems(TSItem::GrowthCost);
        mh->setFloatValue(m_growth.GrowthMH);
        cost->setFloatValue(m_growth.GrowthCost);
        // N/A is the starting state, and a value is shown only if growth applies and the matching
        // graph option is on. The states are settled here, together with the values.
        mh->setValueState(rfvsNA);
        cost->setValueState(rfvsNA);
        if (GrowthApplies()) {
            if (m_run.GraphMH)
                mh->setValueState(rfvsValue);
            if (m_run.GraphCost)
                cost->setValueState(rfvsValue);
        }
        p->AppendToLast(getUIT(637));
    });
}

// ---------------------------------------------------------------------------
// Baseline and Target Summary
// ---------------------------------------------------------------------------

namespace {

// What differs between the Baseline and the Target Summary: the three series
// of the column pairs with their options, the other schedule and the
// progress block.
struct TklSideSummary {
    // Numbers of the progress texts shown while the summary is filled and while it is formatted.
    int PopulateText, FormatText;
    std::array<TklSeries, 3> Series;         // early, main, late
    // Pointers to the option flags of the run, in the order of Series. They let the shared
    // functions read the right flags through Run.*, without a branch for each summary.
    std::array<bool TklRunSnapshot::*, 3> Generate;
    bool TklRunSnapshot::*OtherGenerate;     // Target for the Baseline Summary, and back
    TklSeries Other;
    // The progress items measured against the other schedule.
    bool OtherOnSecond;
    TklProgressPairs Progress;
};

// Both descriptions are built once, on first use, and live until the program ends, so the returned
// reference stays valid.
const TklSideSummary& Side(bool Baseline)
{
    // Even progress columns use the total of the series itself and odd ones the Target total,
    // which is why OtherOnSecond is true.
    static const TklSideSummary bls{
        522, 523, {srEarlyBL, srBL, srLateBL},
        {&TklRunSnapshot::GenerateEarlyBL, &TklRunSnapshot::GenerateBL, &TklRunSnapshot::GenerateLateBL},
        &TklRunSnapshot::GenerateTGT, srTGT, true,
        {{{srEarlyBL, srEarlyBL}, {srEarlyBL, srTGT}, {srBL, srBL}, {srBL, srTGT}, {srLateBL, srLateBL}, {srLateBL, srTGT}}}};
    // The mirror case: even progress columns use the Baseline total and odd ones the series' own
    // total, so OtherOnSecond is false.
    static const TklSideSummary tgts{
        524, 525, {srEarlyTGT, srTGT, srLateTGT},
        {&TklRunSnapshot::GenerateEarlyTGT, &TklRunSnapshot::GenerateTGT, &TklRunSnapshot::GenerateLateTGT},
        &TklRunSnapshot::GenerateBL, srBL, false,
        {{{srEarlyTGT, srBL}, {srEarlyTGT, srEarlyTGT}, {srTGT, srBL}, {srTGT, srTGT}, {srLateTGT, srBL}, {srLateTGT, srLateTGT}}}};
    return Baseline ? bls : tgts;
}

void PopulateSide(const TklSideSummary& S, TklRFs& Fields, TklRHs& Headers, const TklRunSnapshot& Run,
                  const TklTaskTable& Tasks, const TklSeriesState& State)
{
    TUF_Progress* p = Progress();
    p->AddStep(getUIT(S.PopulateText));
    TklRFs& l = Cleared(&Fields, &Headers);
    FillHead(l, Run, Tasks);
    // The main series governs the whole block. Without it the early and late pairs and the
    // progress items are not filled either, and only the head carries values.
    if (Run.*S.Generate[1]) {
        for (int k = 0; k < 3; ++k)
            if (Run.*S.Generate[size_t(k)])
                FillPair(l, 2 * k, State, S.Series[size_t(k)]);
        FillProgress(l, State, S.Progress);
    }
    p->AppendToLast(getUIT(637));
}

void FormatSide(const TklSideSummary& S, TklRFs& Fields, const TklRunSnapshot& Run, const TklSeriesState& State)
{
    TUF_Progress* p = Progress();
    p->AddStep(getUIT(S.FormatText));
    TklRFs& l = Fields;
    using namespace SummaryItem;
    if (!Run.GraphMH) {
        MarkRange(l, ManHoursTotal, LastManHours, rfvsNA);
        MarkRange(l, ProgressMH, ProgressCost - 1, rfvsNA);
    }
    if (!Run.GraphCost) {
        MarkRange(l, CostTotal, LastCost, rfvsNA);
        MarkRange(l, ProgressCost, LastProgress, rfvsNA);
    }
    // Picks the columns whose base is the other schedule; they depend on that schedule as well as
    // on the series of their own pair.
    const std::array<int, 6>& other = S.OtherOnSecond ? ProgressOnSecond : ProgressOnFirst;
    for (int k = 0; k < 3; ++k)
        if (!(Run.*S.Generate[size_t(k)])) {
            MarkPair(l, 2 * k, FirstRowItem, rfvsNA);
            Mark(l, ProgressOf[k], rfvsNA);
        }
    if (!(Run.*S.OtherGenerate))
        Mark(l, other, rfvsNA);
    // Only a generated series can have No Data; one that was not generated has had its pair marked
    // N/A above.
    for (int k = 0; k < 3; ++k)
        if (Run.*S.Generate[size_t(k)] && State.Summary[S.Series[size_t(k)]].ValidCount == 0) {
            MarkPair(l, 2 * k, FirstNoDataItem, rfvsNoData);
            Mark(l, ProgressOf[k], rfvsNoData);
        }
    // Without valid tasks in the other schedule its totals are no usable base, so those columns
    // get No Data in all three pairs.
    if (Run.*S.OtherGenerate && State.Summary[S.Other].ValidCount == 0)
        Mark(l, other, rfvsNoData);
    p->AppendToLast(getUIT(637));
}

} // namespace

void TklProcess::PopulateBLSData()
{
    Step([&] {
        PollCancel();
        PopulateSide(Side(true), Reports().RFs_BLS, Reports().RHs_BLS, m_run, m_tasks, m_series);
    });
}

void TklProcess::FormatBLSData()
{
    Step([&] {
        PollCancel();
        // Works on the list as PopulateBLSData filled it and does not clear it, so it belongs
        // after that step.
        FormatSide(Side(true), Reports().RFs_BLS, m_run, m_series);
    });
}

void TklProcess::PopulateTGTSData()
{
    Step([&] {
        PollCancel();
        // The same filling as for the Baseline Summary; Side(false) swaps in the Target series,
        // flags and texts.
        PopulateSide(Side(false), Reports().RFs_TGTS, Reports().RHs_TGTS, m_run, m_tasks, m_series);
    });
}

void TklProcess::FormatTGTSData()
{
    Step([&] {
        PollCancel();
        FormatSide(Side(false), Reports().RFs_TGTS, m_run, m_series);
    });
}

// ---------------------------------------------------------------------------
// Chart Data head
// ---------------------------------------------------------------------------

void TklProcess::PopulateCDData()
{
    Step([&] {
        PollCancel();
        TUF_Progress* p = Progress();
        p->AddStep(getUIT(526));
        TklRFs& l = Cleared(&Reports().RFs_CD, &Reports().RHs_CD);
        const TklTD& td = RunTD();
        l.getItems(CDItem::ReportDate)->setDateValue(std::floor(m_run.Today));
        // Both ends of the marker share the cut-off day, and their values run from 0 to 1, so the
        // two points span a vertical line at that date.
        l.getItems(CDItem::MarkerFromDate)->setDateValue(std::floor(m_run.CutOffDate));
        l.getItems(CDItem::MarkerToDate)->setDateValue(std::floor(m_run.CutOffDate));
        // Put selects the field by the item's kind, so the marker values land correctly in an
        // integer or a float item.
        Put(l.getItems(CDItem::MarkerFromValue), 0);
        Put(l.getItems(CDItem::MarkerToValue), 1);
        l.getItems(CDItem::ProjectTitle)->setStrValue(td.PD()->getProjectTitle());
        l.getItems(CDItem::ProjectNumber)->setStrValue(td.PD()->getProjectNumber());
        l.getItems(CDItem::ProjectClient)->setStrValue(td.PD()->getProjectClient());
        p->AppendToLast(getUIT(637));
    });
}
