// The time-phased stages of a run: the daily series of each series with its
// task status counts and texts, the percent S curves and histograms, the task
// progress data, the series statistics, and the clearing of the chart cells
// outside each series' span.
#include "engine/klDaily.h"
#include "engine/klProcess.h"

#include "app/F_Progress.h"
#include "app/klUIL.h"

#include <cmath>

namespace {

// Chart data columns and step texts of one series.
struct TklDailyCols {
    int H, S, P, C, T;                      // histogram, S curve, man power; cost histogram, S curve
    int HText, SText, PText, CText, TText;  // their step texts
    int StatsMHText, StatsCostText;         // the statistics' step texts
    int PctText[2][4];                      // [man hours, cost][% S Baseline, % S Target, % H Baseline, % H Target]
    int ProgressCol;                        // Not Started column (the other statuses follow 6 apart); 0: none
    int ProgressText;
};

const TklDailyCols& DailyCols(TklSeries Series)
{
    static const TklDailyCols cols[SeriesCount] = {
        {24, 3, 45, 73, 52, 530, 531, 536, 551, 552, 503, 504, {{534, 535, 532, 533}, {555, 556, 553, 554}}, 94, 621},
        {23, 2, 44, 72, 51, 539, 540, 537, 557, 558, 505, 506, {{543, 544, 541, 542}, {561, 562, 559, 560}}, 93, 622},
        {25, 4, 46, 74, 53, 545, 546, 538, 563, 564, 507, 508, {{549, 550, 547, 548}, {567, 568, 565, 566}}, 95, 623},
        {26, 5, 47, 75, 54, 569, 570, 575, 576, 577, 509, 510, {{573, 574, 571, 572}, {580, 581, 578, 579}}, 0, 0},
        {28, 7, 49, 77, 56, 582, 583, 588, 603, 604, 511, 512, {{586, 587, 584, 585}, {607, 608, 605, 606}}, 97, 624},
        {27, 6, 48, 76, 55, 591, 592, 589, 609, 610, 513, 514, {{595, 596, 593, 594}, {613, 614, 611, 612}}, 96, 625},
        {29, 8, 50, 78, 57, 597, 598, 590, 615, 616, 515, 516, {{601, 602, 599, 600}, {619, 620, 617, 618}}, 98, 626},
    };
    return cols[Series];
}

// The frame of a loop step over days or tasks: the step bar started with
// Count, the step line listed from First, the work ticking every item, then
// "Complete." and the step bar hidden.
void LoopFrame(int TextID, int First, int Count, const std::function<void(const TklTick&)>& Work)
{
    TUF_Progress* p = Progress();
    p->StartStepBar(Count);
    const QString text = getUIT(TextID);
    p->AddStep(Format(text, {First, Count}));
    Work([&](int Item) {
        p->ReplaceLastStep(text, Item, Count);
        if (Item % 150 == 0)
            TklProcess::PollCancel();
    });
    p->AppendToLast(getUIT(637));
    p->ShowStepBar(false);
}

} // namespace

// ---------------------------------------------------------------------------
// Daily series
// ---------------------------------------------------------------------------

void TklProcess::CalcDailySeries(TklSeries Series)
{
    Step([&] {
        PollCancel();
        const TklRunSnapshot& r = m_run;
        TklSeriesState& st = m_series;
        const TklDailyCols& cols = DailyCols(Series);
        const std::vector<TklValidTask>& list = st.Tasks[Series].Valid;
        const int valid = st.Summary[Series].ValidCount;
        const int n = st.DayCount;
        TklChartData& chart = st.Chart;

        if (r.GraphMH) {
            LoopFrame(cols.HText, 0, n, [&](const TklTick& Tick) {
                SpreadDaily(list, valid, &TklValidTask::MHPerDay, st.FirstDay, n, chart.Col(cols.H), Tick);
            });
            LoopFrame(cols.SText, 1, n,
                      [&](const TklTick& Tick) { Cumulate(chart.Col(cols.H), n, chart.Col(cols.S), Tick); });
            LoopFrame(cols.PText, 0, n, [&](const TklTick& Tick) {
                ManPower(chart.Col(cols.H), n, r.MHPPPD, chart.Col(cols.P), Tick);
            });
        }
        if (r.GraphCost) {
            LoopFrame(cols.CText, 0, n, [&](const TklTick& Tick) {
                SpreadDaily(list, valid, &TklValidTask::CostPerDay, st.FirstDay, n, chart.Col(cols.C), Tick);
            });
            LoopFrame(cols.TText, 1, n,
                      [&](const TklTick& Tick) { Cumulate(chart.Col(cols.C), n, chart.Col(cols.T), Tick); });
        }

        const double c = r.CutOffDate;
        std::array<std::int32_t, 3>& counts = st.StatusCounts[Series];
        for (int k = 1; k <= valid; ++k) {
            const TklValidTask& e = list[k];
            if (Series == srACT) {
                const double p = e.PctComplete;
                ++counts[p == 0 ? scNotStarted : p == 1 ? scFinished : scInProgress];
            } else {
                ++counts[e.StartDate > c ? scNotStarted : e.FinishDate < c ? scFinished : scInProgress];
            }
        }

        const QString notStarted = getUIT(1708), starting = getUIT(1709), inProgress = getUIT(1710),
                      finishing = getUIT(1711), finished = getUIT(1712);
        std::vector<QString>& texts = st.TaskStatusTexts[Series];
        const std::vector<char>& taskValid = m_tasks.SeriesTaskValid[Series];
        for (int i = 1; i <= m_tasks.TaskCount; ++i) {
            if (!taskValid[i])
                continue;
            if (Series == srACT) {
                const double p = m_tasks.PctCompleteValues[i];
                texts[i] = p == 0 ? notStarted : p == 1 ? finished : inProgress;
                continue;
            }
            const double s = st.StartDate(Series, i), f = st.FinishDate(Series, i);
            if (s > c)
                texts[i] = notStarted;
            else if (s == c)
                texts[i] = f == c ? finishing : starting;
            else
                texts[i] = f > c ? inProgress : f == c ? finishing : finished;
        }
    });
}

// ---------------------------------------------------------------------------
// Percent S curves and histograms
// ---------------------------------------------------------------------------

void TklProcess::CalcPercent(bool Histograms)
{
    Step([&] {
        const TklRunSnapshot& r = m_run;
        TklSeriesState& st = m_series;
        TklChartData& chart = st.Chart;
        const int n = st.DayCount;
        // One column: Series against the Baseline total (Group srBL) or the
        // Target total (srTGT; Target Early and Target Late their own).
        auto column = [&](TklSeries Series, TklSeries Group, bool Cost) {
            const TklDailyCols& cols = DailyCols(Series);
            const int scurve = Cost ? cols.T : cols.S, histogram = Cost ? cols.C : cols.H;
            const TklSeries base = Group == srBL ? srBL
                                   : (Series == srEarlyTGT || Series == srLateTGT) ? Series
                                                                                   : srTGT;
            const int baseCol = Cost ? DailyCols(base).T : DailyCols(base).S;
            const int num = Histograms ? histogram : scurve;
            const int offset = Group == srBL ? 7 : 14;
            const int text = cols.PctText[Cost ? 1 : 0][(Histograms ? 2 : 0) + (Group == srBL ? 0 : 1)];
            LoopFrame(text, 0, n, [&](const TklTick& Tick) {
                PercentOf(chart.Col(num), n, chart.at(baseCol, n), chart.Col(num + offset), Tick);
            });
        };
        auto family = [&](TklSeries Series, TklSeries Early, TklSeries Late, TklSeries Group, bool Cost) {
            column(Series, Group, Cost);
            if (SeriesGenerated(Early))
                column(Early, Group, Cost);
            if (SeriesGenerated(Late))
                column(Late, Group, Cost);
        };
        PollCancel();
        if (r.GenerateBL) {
            for (bool cost : {false, true}) {
                if (!(cost ? r.GraphCost : r.GraphMH))
                    continue;
                family(srBL, srEarlyBL, srLateBL, srBL, cost);
                if (r.GenerateTGT)
                    family(srBL, srEarlyBL, srLateBL, srTGT, cost);
            }
        }
        PollCancel();
        if (r.GenerateACT) {
            for (bool cost : {false, true}) {
                if (!(cost ? r.GraphCost : r.GraphMH))
                    continue;
                if (r.GenerateBL)
                    column(srACT, srBL, cost);
                if (r.GenerateTGT)
                    column(srACT, srTGT, cost);
            }
        }
        PollCancel();
        if (r.GenerateTGT) {
            for (bool cost : {false, true}) {
                if (!(cost ? r.GraphCost : r.GraphMH))
                    continue;
                if (r.GenerateBL)
                    family(srTGT, srEarlyTGT, srLateTGT, srBL, cost);
                family(srTGT, srEarlyTGT, srLateTGT, srTGT, cost);
            }
        }
    });
}

void TklProcess::CalcPSC() { CalcPercent(false); }

void TklProcess::CalcPHG() { CalcPercent(true); }

// ---------------------------------------------------------------------------
// Task progress data
// ---------------------------------------------------------------------------

void TklProcess::CalcTaskProgress()
{
    Step([&] {
        PollCancel();
        TklSeriesState& st = m_series;
        TklChartData& chart = st.Chart;
        const int n = st.DayCount;
        for (TklSeries s : {srBL, srEarlyBL, srLateBL, srTGT, srEarlyTGT, srLateTGT}) {
            if (!SeriesGenerated(s))
                continue;
            const TklDailyCols& cols = DailyCols(s);
            const int c = cols.ProgressCol;
            const TklProgressCols progress{chart.Col(c), chart.Col(c + 6), chart.Col(c + 12), chart.Col(c + 18),
                                           chart.Col(c + 24)};
            const int pair = TklSeriesState::DatePair(s);
            LoopFrame(cols.ProgressText, 0, n, [&](const TklTick& Tick) {
                CountProgress(m_tasks.SeriesTaskValid[s], st.TaskStartDate[pair], st.TaskFinishDate[pair],
                              m_tasks.TaskCount, st.FirstDay, n, progress, Tick);
            });
        }
    });
}

// ---------------------------------------------------------------------------
// Series statistics
// ---------------------------------------------------------------------------

void TklProcess::CalcSeriesStats(TklSeries Series)
{
    Step([&] {
        PollCancel();
        const TklRunSnapshot& r = m_run;
        const TklSeriesState& st = m_series;
        const TklDailyCols& cols = DailyCols(Series);
        const TklSeriesSummary& sum = st.Summary[Series];
        const std::vector<TklValidTask>& list = st.Tasks[Series].Valid;
        TklSeriesStats& stats = m_series.Stats[Series];
        const int n = st.DayCount;
        const int row = std::max(0, static_cast<int>(r.CutOffDate - st.FirstDay) + 1);
        auto cell = [&](int Col, int Row) { return Row <= n ? st.Chart.at(Col, Row) : 0.0; };

        // One quantity: its total over the valid tasks, to date and to run at
        // the cut-off row, its peak day and its average day.
        auto quantity = [&](int TextID, double TklValidTask::*Qty, int SCol, int HCol, double& Total,
                            double& ToDate, double& ToRun, double& PeakDay, double& AvgDay) {
            LoopFrame(TextID, 0, sum.ValidCount, [&](const TklTick& Tick) {
                for (int k = 1; k <= sum.ValidCount; ++k) {
                    Total += list[k].*Qty;
                    Tick(k);
                }
            });
            ToDate = cell(SCol, row);
            ToRun = Total - ToDate;
            for (int d = 1; d <= n; ++d)
                if (st.Chart.at(HCol, d) > PeakDay)
                    PeakDay = st.Chart.at(HCol, d);
            if (sum.DurationDays != 0)
                AvgDay = Total / sum.DurationDays;
        };
        if (r.GraphMH) {
            quantity(cols.StatsMHText, &TklValidTask::MH, cols.S, cols.H, stats.MH_Total, stats.MH_ToDate,
                     stats.MH_ToRun, stats.MH_PeakDay, stats.MH_AvgDay);
            for (int d = 1; d <= n; ++d) {
                const double p = st.Chart.at(cols.P, d);
                if (p > stats.MP_PeakDay)
                    stats.MP_PeakDay = p;
                stats.MP_Total += p;
            }
        }
        if (r.GraphCost)
            quantity(cols.StatsCostText, &TklValidTask::Cost, cols.T, cols.C, stats.Cost_Total, stats.Cost_ToDate,
                     stats.Cost_ToRun, stats.Cost_PeakDay, stats.Cost_AvgDay);
    });
}

// ---------------------------------------------------------------------------
// Chart cells outside the series' spans
// ---------------------------------------------------------------------------

void TklProcess::ClearChartDataOutsideSpans()
{
    Step([&] {
        PollCancel();
        Progress()->AddStep(getUIT(529));
        TklSeriesState& st = m_series;
        const int n = st.DayCount;
        for (TklSeries s : AllSeries) {
            if (!SeriesGenerated(s))
                continue;
            const TklDailyCols& c = DailyCols(s);
            std::vector<int> cols{c.S, c.S + 7, c.S + 14, c.H, c.H + 7, c.H + 14, c.P,
                                  c.T, c.T + 7, c.T + 14, c.C, c.C + 7, c.C + 14};
            if (c.ProgressCol)
                for (int k = 0; k < 5; ++k)
                    cols.push_back(c.ProgressCol + 6 * k);
            auto clear = [&](int From, int To) {
                for (int col : cols)
                    std::fill(st.Chart.Col(col) + From, st.Chart.Col(col) + To + 1, 0.0);
            };
            const TklSeriesSummary& sum = st.Summary[s];
            if (sum.ValidCount == 0) {
                clear(1, n);
                continue;
            }
            const double finish = s == srACT ? m_run.CutOffDate : sum.LatestFinish;
            const int before = static_cast<int>(sum.EarliestStart - st.FirstDay) - 1;
            if (before >= 1)
                clear(1, std::min(before, n));
            const int after = n - static_cast<int>(st.LastDay - finish) + 1;
            if (after <= n)
                clear(std::max(after, 1), n);
        }
        Progress()->AppendToLast(getUIT(637));
    });
}
