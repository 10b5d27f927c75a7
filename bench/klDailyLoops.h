#pragma once
// The day-by-day loops of the daily histogram and of the task progress
// counts written out directly: every day row visits every task. The
// benchmark times them beside the engine's forms, and the tests check that
// the engine's forms give the same numbers to the last bit.
#include "engine/klSeries.h"

#include <vector>

namespace kldirect {

// For every day row d and every valid entry k in list order: an entry that
// starts on day d adds its rate to rows d .. d + Days - 1.
inline void SpreadDaily(const std::vector<TklValidTask>& List, int ValidCount, double TklValidTask::*Rate,
                        const std::vector<double>& DayDates, int N, double* H)
{
    for (int d = 1; d <= N; ++d)
        for (int k = 1; k <= ValidCount; ++k) {
            const TklValidTask& e = List[k];
            if (e.StartDate != DayDates[d])
                continue;
            for (int x = d; x <= d + e.Days - 1 && x <= N; ++x)
                H[x] += e.*Rate;
        }
}

// For every day row d and every task valid in the series, its state on that
// day: not started, starting, in progress, finishing, finished.
inline void CountProgress(const std::vector<char>& Valid, const std::vector<double>& Start,
                          const std::vector<double>& Finish, int TaskCount, const std::vector<double>& DayDates,
                          int N, double* NotStarted, double* Starting, double* InProgress, double* Finishing,
                          double* Finished)
{
    for (int d = 1; d <= N; ++d) {
        const double day = DayDates[d];
        for (int i = 1; i <= TaskCount; ++i) {
            if (!Valid[i])
                continue;
            const double s = Start[i], f = Finish[i];
            if (s > day) {
                NotStarted[d] += 1;
            } else if (s == day && f == day) {
                Finishing[d] += 1;
                InProgress[d] += 1;
            } else if (s == day && f > day) {
                Starting[d] += 1;
                InProgress[d] += 1;
            } else if (s < day && f > day) {
                InProgress[d] += 1;
            } else if (s < day && f == day) {
                Finishing[d] += 1;
                InProgress[d] += 1;
            } else if (s < day && f < day) {
                Finished[d] += 1;
            }
        }
    }
}

} // namespace kldirect
