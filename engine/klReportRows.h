#pragma once
// What the two growing report worksheets show of a run beyond the task
// table: the Task Summary's per-task texts and numbers (the series status
// texts, the error and warning lists, growth and slippage) and the Chart Data
// worksheet's day axis and chart columns. The engine points these views at
// its run arrays before it writes; a view that is empty reads as an empty
// text or 0.
#include "engine/klSeries.h"

#include <QString>
#include <array>
#include <span>

struct TklReportRows {
    // Task Summary columns 4 to 10 (Baseline Early, Baseline, Baseline Late,
    // Actual, Target Early, Target, Target Late), per task 1..TaskCount.
    std::array<std::span<const QString>, 7> StatusTexts{};
    std::span<const QString> TaskErrors;   // column 11
    std::span<const QString> TaskWarnings; // column 12
    // Columns 13 to 17: growth of duration, man hours and cost, slippage of
    // start and finish.
    std::array<std::span<const double>, 5> Growth{};

    int DayCount = 0;
    std::span<const double> DayDates; // 1..DayCount, whole day numbers
    // Chart data matrix columns 1..ChartColCount (worksheet columns A to DR),
    // each rows 1..DayCount; column 1 is not read, A holds the days.
    std::array<std::span<const double>, ChartColCount + 1> ChartCols{};

    // The text of per-task column Col (4 to 12) of task Task.
    QString Text(int Task, int Col) const
    {
        const std::span<const QString> s = Col <= 10 ? StatusTexts[size_t(Col - 4)]
                                           : Col == 11 ? TaskErrors
                                                       : TaskWarnings;
        return size_t(Task) < s.size() ? s[size_t(Task)] : QString();
    }
    // The number of per-task column Col (13 to 17) of task Task.
    double Number(int Task, int Col) const
    {
        const std::span<const double> s = Growth[size_t(Col - 13)];
        return size_t(Task) < s.size() ? s[size_t(Task)] : 0.0;
    }
    double Day(int Day) const { return size_t(Day) < DayDates.size() ? DayDates[size_t(Day)] : 0.0; }
    double Chart(int Col, int Day) const
    {
        const std::span<const double> s = ChartCols[size_t(Col)];
        return size_t(Day) < s.size() ? s[size_t(Day)] : 0.0;
    }
};
