// Times the time-phased stages of a run (daily histograms, S curves and man
// power of man hours and cost for the seven series, and the task progress
// counts of the six series that have them) on synthetic task lists of 1,000
// to 100,000 tasks over axes of 1 to 20 years, beside the day-by-day loops
// on the same lists, and checks that both give the same numbers.
//
//   bench_engine_daily [max tasks] [max years]
#include "bench/klDailyLoops.h"
#include "engine/klDaily.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

struct SeriesData {
    std::vector<TklValidTask> List; // 1..tasks
    std::vector<char> Valid;
    std::vector<double> Start, Finish;
};

// Every task of every series valid, starting anywhere on the axis and lasting
// 1 to 90 days (cut at the axis end).
std::vector<SeriesData> MakeSeries(int Tasks, int Days, double FirstDay, unsigned Seed)
{
    std::mt19937 rng(Seed);
    std::uniform_int_distribution<int> start(0, Days - 1), length(1, 90);
    std::uniform_real_distribution<double> qty(1, 1000);
    std::vector<SeriesData> all(SeriesCount);
    for (SeriesData& s : all) {
        s.List.assign(static_cast<size_t>(Tasks) + 1, TklValidTask());
        s.Valid.assign(static_cast<size_t>(Tasks) + 1, 1);
        s.Start.assign(static_cast<size_t>(Tasks) + 1, 0);
        s.Finish.assign(static_cast<size_t>(Tasks) + 1, 0);
        for (int i = 1; i <= Tasks; ++i) {
            TklValidTask& e = s.List[i];
            const int first = start(rng);
            e.StartDate = FirstDay + first;
            e.Days = std::min(length(rng), Days - first);
            e.FinishDate = e.StartDate + e.Days - 1;
            e.MHPerDay = qty(rng) / e.Days;
            e.CostPerDay = qty(rng) * 100 / e.Days;
            s.Start[i] = e.StartDate;
            s.Finish[i] = e.FinishDate;
        }
    }
    return all;
}

double Ms(std::chrono::steady_clock::time_point Since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Since).count();
}

// The stages on every series into Chart; Direct chooses the day-by-day loops.
double Run(const std::vector<SeriesData>& All, int Tasks, int Days, double FirstDay,
           const std::vector<double>& DayDates, bool Direct, TklChartData& Chart)
{
    static const int h[SeriesCount] = {24, 23, 25, 26, 28, 27, 29};
    static const int progress[SeriesCount] = {94, 93, 95, 0, 97, 96, 98};
    const TklTick none = [](int) {};
    const auto t0 = std::chrono::steady_clock::now();
    Chart.Create(Days);
    for (int s = 0; s < SeriesCount; ++s) {
        const SeriesData& d = All[s];
        for (bool cost : {false, true}) {
            const int col = h[s] + (cost ? 49 : 0);
            const TklRate rate = cost ? &TklValidTask::CostPerDay : &TklValidTask::MHPerDay;
            if (Direct)
                kldirect::SpreadDaily(d.List, Tasks, rate, DayDates, Days, Chart.Col(col));
            else
                SpreadDaily(d.List, Tasks, rate, FirstDay, Days, Chart.Col(col), none);
            Cumulate(Chart.Col(col), Days, Chart.Col(col - 21), none);
            if (!cost)
                ManPower(Chart.Col(col), Days, 8, Chart.Col(col + 21), none);
        }
        if (const int c = progress[s]) {
            if (Direct)
                kldirect::CountProgress(d.Valid, d.Start, d.Finish, Tasks, DayDates, Days, Chart.Col(c),
                                        Chart.Col(c + 6), Chart.Col(c + 12), Chart.Col(c + 18), Chart.Col(c + 24));
            else
                CountProgress(d.Valid, d.Start, d.Finish, Tasks, FirstDay, Days,
                              {Chart.Col(c), Chart.Col(c + 6), Chart.Col(c + 12), Chart.Col(c + 18),
                               Chart.Col(c + 24)},
                              none);
        }
    }
    return Ms(t0);
}

} // namespace

int main(int argc, char** argv)
{
    const int maxTasks = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int maxYears = argc > 2 ? std::atoi(argv[2]) : 20;
    // The day-by-day loops are timed up to this many task-days per series.
    const double directLimit = 2.0e8;
    const double firstDay = 43831; // 01-Jan-2020
    std::printf("%8s %6s %6s %12s %12s %8s %s\n", "tasks", "years", "days", "ours ms", "loops ms", "ratio",
                "same");
    for (int tasks : {1000, 5000, 10000, 50000, 100000}) {
        if (tasks > maxTasks)
            continue;
        for (int years : {1, 5, 10, 20}) {
            if (years > maxYears)
                continue;
            const int days = years * 365 + years / 4;
            std::vector<double> dayDates(static_cast<size_t>(days) + 1, 0);
            for (int d = 1; d <= days; ++d)
                dayDates[d] = firstDay + d - 1;
            const auto series = MakeSeries(tasks, days, firstDay, static_cast<unsigned>(tasks + years));
            TklChartData ours, loops;
            const double fast = Run(series, tasks, days, firstDay, dayDates, false, ours);
            if (double(tasks) * days > directLimit) {
                std::printf("%8d %6d %6d %12.1f %12s %8s %s\n", tasks, years, days, fast, "-", "-", "-");
                continue;
            }
            const double direct = Run(series, tasks, days, firstDay, dayDates, true, loops);
            const bool same = std::memcmp(ours.Col(0), loops.Col(0),
                                          sizeof(double) * (ChartColCount + 1) * (days + 1)) == 0;
            std::printf("%8d %6d %6d %12.1f %12.1f %8.0f %s\n", tasks, years, days, fast, direct, direct / fast,
                        same ? "yes" : "NO");
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
