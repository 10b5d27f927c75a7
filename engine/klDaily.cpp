/*
 * Fills day columns in place through raw pointers, which need room for rows up to N. Spreading and
 * progress counts add to what the columns already hold, while the running sum, man power and
 * fractions overwrite theirs. Tasks are first sorted or counted by day row, so the passes over the
 * days need not search the task list.
 */
#include "engine/klDaily.h"

#include <algorithm>

void SpreadDaily(const std::vector<TklValidTask>& List, int ValidCount, TklRate Rate, double FirstDay, int N,
                 double* H, const TklTick& Tick)
{
    // The entries by start row, each row's in list order (a counting sort).
    std::vector<int> first(static_cast<size_t>(N) + 2, 0);
    auto row = [&](const TklValidTask& e) {
        // With FirstDay 100, a start of 103 is row 4; row 0 marks a start off the axis.
        const double r = e.StartDate - FirstDay + 1;
        return r >= 1 && r <= N ? static_cast<int>(r) : 0;
    };
    // Counting one slot up lets the running sum turn first[r] into row r's opening position.
    // Starts in rows 2, 1, 2 give first[1] = 0, first[2] = 1, first[3] = 3.
    for (int k = 1; k <= ValidCount; ++k)
        if (const int r = row(List[k]))
            ++first[r + 1];
    for (int r = 1; r <= N; ++r)
        first[r + 1] += first[r];
    std::vector<int> order(static_cast<size_t>(first[N + 1]));
    // The fill advances a copy, because first must still bound each row afterwards.
    std::vector<int> next(first.begin(), first.end());
    for (int k = 1; k <= ValidCount; ++k)
        if (const int r = row(List[k]))
            order[next[r]++] = k;

    for (int d = 1; d <= N; ++d) {
        for (int j = first[d]; j < first[d + 1]; ++j) {
            const TklValidTask& e = List[order[j]];
            const double rate = e.*Rate;
            // With N 10, five days from row 8 stop at row 10; zero Days adds nothing.
            const int last = std::min(N, d + e.Days - 1);
            for (int x = d; x <= last; ++x)
                H[x] += rate;
        }
        Tick(d);
    }
}

void Cumulate(const double* H, int N, double* S, const TklTick& Tick)
{
    // Row 1 seeds the sum outside the loop, so N must be at least 1.
    S[1] = H[1];
    for (int d = 2; d <= N; ++d) {
        S[d] = S[d - 1] + H[d];
        Tick(d);
    }
}

void ManPower(const double* H, int N, double PerDay, double* P, const TklTick& Tick)
{
    for (int d = 1; d <= N; ++d) {
        P[d] = PerDay != 0 ? H[d] / PerDay : 0;
        Tick(d);
    }
}

void PercentOf(const double* V, int N, double Base, double* R, const TklTick& Tick)
{
    for (int d = 1; d <= N; ++d) {
        R[d] = Base == 0 ? 0 : V[d] / Base;
        Tick(d);
    }
}

void CountProgress(const std::vector<char>& Valid, const std::vector<double>& Start,
                   const std::vector<double>& Finish, int TaskCount, double FirstDay, int N,
                   const TklProgressCols& Cols, const TklTick& Tick)
{
    // Per row: tasks starting, one-day tasks, tasks finishing; rows 0 and
    // N + 1 stand for every day before and after the axis.
    const size_t rows = static_cast<size_t>(N) + 2;
    std::vector<int> starts(rows, 0), oneDay(rows, 0), finishes(rows, 0);
    auto row = [&](double Day) {
        const double r = Day - FirstDay + 1;
        // Days off the axis are clamped, not dropped: a task begun earlier must still count as
        // started.
        return r < 0 ? 0 : r > N + 1 ? N + 1 : static_cast<int>(r);
    };
    int total = 0;
    for (int i = 1; i <= TaskCount; ++i) {
        if (!Valid[i])
            continue;
        ++total;
        const int s = row(Start[i]), f = row(Finish[i]);
        ++starts[s];
        ++finishes[f];
        if (Start[i] == Finish[i])
            ++oneDay[s];
    }
    int started = starts[0];    // start on or before the day
    int finished = finishes[0]; // finish before the day
    for (int d = 1; d <= N; ++d) {
        started += starts[d];
        const int notStarted = total - started;
        Cols.NotStarted[d] += notStarted;
        Cols.Starting[d] += starts[d] - oneDay[d];
        // Of 5 tasks with 2 not started and 1 finished earlier, 2 are in progress.
        Cols.InProgress[d] += total - notStarted - finished;
        Cols.Finishing[d] += finishes[d];
        Cols.Finished[d] += finished;
        // Added after the row is written, so a task counts as finished only from the following
        // day.
        finished += finishes[d];
        Tick(d);
    }
}
