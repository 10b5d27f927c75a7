#pragma once
// The day-by-day computations of a run on plain columns of the chart data
// matrix (rows 0..N, row 0 unused): the histogram of a series spread from its
// valid tasks, its running sum, the man power, a column as a fraction of a
// base total, and the daily task progress counts. Each takes Tick, called
// after every day row of its loop with the row's number.
//
// Every result is the one of the day-by-day loops over all tasks, bit for bit:
// a histogram cell receives its tasks' rates in the order of their start
// days and then of their list, and counts are whole numbers. The cost grows
// with tasks plus days plus the task-days covered.
#include "engine/klSeries.h"

#include <functional>

using TklTick = std::function<void(int)>;

// Per-day quantity (MHPerDay or CostPerDay) of a valid task.
using TklRate = double TklValidTask::*;

// Adds the Rate of every entry 1..ValidCount of List to H on each day of the
// entry from its start, Days days long (an entry whose start is not a day of
// the axis adds nothing); rows past N are not reached. Ticks days 1..N.
void SpreadDaily(const std::vector<TklValidTask>& List, int ValidCount, TklRate Rate, double FirstDay, int N,
                 double* H, const TklTick& Tick);
// S(1) = H(1), S(d) = S(d - 1) + H(d). Ticks days 2..N.
void Cumulate(const double* H, int N, double* S, const TklTick& Tick);
// P(d) = H(d) / PerDay, or 0 when PerDay is 0. Ticks days 1..N.
void ManPower(const double* H, int N, double PerDay, double* P, const TklTick& Tick);
// R(d) = V(d) / Base, or 0 when Base is 0. Ticks days 1..N.
void PercentOf(const double* V, int N, double Base, double* R, const TklTick& Tick);

// The five task progress columns of one series.
struct TklProgressCols {
    double* NotStarted;
    double* Starting;
    double* InProgress;
    double* Finishing;
    double* Finished;
};
// Adds, on every day row d (the day FirstDay + d - 1), the tasks 1..TaskCount
// whose Valid flag is set to the columns by their Start and Finish days:
// not started before their start; starting (and in progress) on their start
// when they finish later; finishing (and in progress) on their finish; in
// progress between; finished after. Ticks days 1..N.
void CountProgress(const std::vector<char>& Valid, const std::vector<double>& Start,
                   const std::vector<double>& Finish, int TaskCount, double FirstDay, int N,
                   const TklProgressCols& Cols, const TklTick& Tick);
