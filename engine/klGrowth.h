#pragma once
// Growth and slippage of a run: the schedule that is worked to (Target when
// it is generated, else Actual) against the Baseline, for the project as a
// whole and for every task. Positive values are later dates, longer
// durations or larger quantities than in the Baseline.
#include <cstddef>
#include <cstdint>
#include <vector>

struct TklProjectGrowth {
    std::int32_t SlippageStart = 0;  // days
    std::int32_t SlippageFinish = 0; // days
    std::int32_t GrowthDuration = 0; // days
    double GrowthMH = 0;             // man hours
    double GrowthCost = 0;           // cost
    std::int32_t TasksStartingLate = 0;
    std::int32_t TasksFinishingLate = 0;
    std::int32_t TasksIncreasedDuration = 0;
    std::int32_t TasksIncreasedMH = 0;
    std::int32_t TasksIncreasedCost = 0;
};

// Per task 1..TaskCount (element 0 holds nothing). The day figures are whole
// numbers; they are kept as doubles so the Task Summary writer reads all five
// columns alike.
struct TklTaskGrowth {
    std::vector<double> GrowthDuration; // Task Summary column 13
    std::vector<double> GrowthMH;       // column 14
    std::vector<double> GrowthCost;     // column 15
    std::vector<double> SlippageStart;  // column 16
    std::vector<double> SlippageFinish; // column 17

    // Every list sized for Count tasks, every value 0.
    void Size(int Count)
    {
        for (std::vector<double>* v : {&GrowthDuration, &GrowthMH, &GrowthCost, &SlippageStart, &SlippageFinish})
            v->assign(static_cast<std::size_t>(Count) + 1, 0.0);
    }
    void Free() { *this = TklTaskGrowth(); }
};
