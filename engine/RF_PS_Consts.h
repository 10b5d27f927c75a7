#pragma once
// Layout of the Project Summary worksheet: its header items (81 captions) and field
// items (184 values), filled into objRHs_PS and objRFs_PS at start-up.
#include "engine/klRF.h"

constexpr int PS_RHCount = 81;
constexpr int PS_RFCount = 184;

// Field items of the summary worksheets by index. The Project, Task,
// Baseline and Target Summary begin with the same head (items 1 to 15); the
// Project, Baseline and Target Summary share the series block (16 to 147)
// and the progress block (148 to 159); the status blocks (160 to 184) are the
// Project Summary's alone.
namespace SummaryItem {
// The head.
constexpr int ReportDate = 1, CutOffDate = 2, ProjectTitle = 3, ProjectNumber = 4, ProjectClient = 5,
              DataFile = 6, TOVDefinition = 7, DataSourceFile = 8, DataOptions = 9, QtyOptions = 10,
              FilterDetails = 11, TotalTasks = 12, IgnoredTasks = 13, TasksNEFilter = 14, TasksProcessed = 15;
// The series block: rows of six items, a value and its percentage for each
// of the three column pairs; the first item of each row. The two date rows
// hold a date and an empty filler per pair.
constexpr int ValidTasks = 16, InvalidTasks = 22, TaskWarnings = 28, TasksNotStarted = 34, TasksInProgress = 40,
              TasksFinished = 46, StartDate = 52, FinishDate = 58, DurationTotal = 64, ManHoursTotal = 82,
              ManPowerPeakDay = 112, CostTotal = 118, CostAvgDay = 142;
// The last item of the man hours and man power rows, and of the cost rows.
constexpr int LastManHours = 117, LastCost = 147;
// The progress block: six percentages of man hours, then six of cost.
constexpr int ProgressMH = 148, ProgressCost = 154, LastProgress = 159;
// The project status: days or quantity, percentage of the Baseline and
// status text, row by row.
constexpr int SlippageStartDays = 160, SlippageStartPct = 161, SlippageStartStatus = 162,
              SlippageFinishDays = 163, SlippageFinishPct = 164, SlippageFinishStatus = 165,
              GrowthDurationDays = 166, GrowthDurationPct = 167, GrowthDurationStatus = 168, GrowthMH = 169,
              GrowthMHPct = 170, GrowthMHStatus = 171, GrowthCost = 172, GrowthCostPct = 173, GrowthCostStatus = 174;
// The task status: count and percentage of the tasks, row by row.
constexpr int TasksStartingLate = 175, TasksStartingLatePct = 176, TasksFinishingLate = 177,
              TasksFinishingLatePct = 178, TasksIncreasedDuration = 179, TasksIncreasedDurationPct = 180,
              TasksIncreasedMH = 181, TasksIncreasedMHPct = 182, TasksIncreasedCost = 183,
              TasksIncreasedCostPct = 184;
} // namespace SummaryItem

// The layout tables, in item order.
std::span<const TklRHDef> PSRHDefs();
std::span<const TklRFDef> PSRFDefs();

// Fills the empty list objRHs_PS with the header items, in item order.
void InitPSRHs();
// Fills the empty list objRFs_PS with the field items, in item order.
void InitPSRFs();
