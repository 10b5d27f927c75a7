#pragma once
// The task table of a run: one entry per worksheet row below the header row
// of the task worksheet, with the task fields the data source map reads, the
// values of the filter columns, the filter result and its counts, and the
// status of every task in each Task Summary column. The reading step sizes and
// seeds it; the filter, the series validation and the report steps work on it.
// Every per-task array is indexed from 1 (element 0 holds nothing).
#include "engine/RF_TS_Consts.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

// The seven series in the order the engine handles them.
enum TklSeries : int { srBL = 0, srEarlyBL, srLateBL, srACT, srTGT, srEarlyTGT, srLateTGT };
constexpr int SeriesCount = 7;
// The Task Summary status column of each series (4 Baseline Early ... 10 Target Late).
int SeriesStatusCol(TklSeries Series);

// Columns of the Task Summary: 1 row, 2 task ID, 3 task name, 4..10 the
// series statuses, 11 invalid fields, 12 warnings, 13..17 growth and slippage.
constexpr int TaskSummaryColCount = 17;
using TklTaskStatusRow = std::array<TTaskSummaryFldValueType, TaskSummaryColCount + 1>;

// Number of rows of the data source map (1 Task ID ... 19 % Complete).
constexpr int TaskFldRowCount = 19;

// A date field's cell as the series validation reads it: empty (no text), a
// text that is not a date, or a date and its whole day (day 0 is 30 December
// 1899).
struct TklDateCell {
    enum TKind : std::uint8_t { dcEmpty, dcNotDate, dcDate };
    TKind Kind = dcEmpty;
    double Day = 0;
};

// Whether map row Row is one of the date fields (the start and finish of the series).
constexpr bool IsDateFldRow(int Row) { return (Row >= 3 && Row <= 8) || (Row >= 11 && Row <= 16); }

struct TklTaskTable {
    // --- counts (zeroed by the run snapshot) ---
    int TaskCount = 0;
    int IgnoredTaskCount = 0;
    int NEFilterTaskCount = 0;
    int EQFilterTaskCount = 0;
    int ProcessedTaskCount = 0;

    // --- per task, 1..TaskCount ---
    std::vector<int> TaskRows;
    std::vector<char> EmptyTask;
    std::vector<QString> TaskIDs;
    std::vector<QString> TaskNames;
    std::vector<QString> TaskIDsFmt;
    std::vector<QString> TaskNamesFmt;
    // Raw cell texts of every required map row 3..19 (rows not read stay empty vectors).
    std::array<std::vector<QString>, TaskFldRowCount + 1> TaskFldTexts;
    // The cells of the date fields among them, each read once; a row the
    // reading step did not fill is read from its texts when first needed.
    std::array<std::vector<TklDateCell>, TaskFldRowCount + 1> TaskFldDays;
    std::vector<double> BLManHoursValues;
    std::vector<double> BLCostValues;
    std::vector<double> ManHoursValues;
    std::vector<double> CostValues;
    std::vector<double> PctCompleteValues;
    // Displayed cell texts of filter criterion j (1..criteria) per task; empty
    // when the filter is disabled.
    std::vector<std::vector<QString>> DSFValues;
    std::vector<char> DSFPass;
    // Task Summary status per task and column 1..17.
    std::vector<TklTaskStatusRow> TaskStatus;

    // --- per series ---
    // Whether a task is valid in a series, and the number of invalid tasks of
    // each series; the series validation adds the rest of its record.
    std::array<std::vector<char>, SeriesCount> SeriesTaskValid;
    std::array<int, SeriesCount> SeriesInvalidCount{};

    // Every count and total back to zero (the arrays stay).
    void ZeroCounts();
    // Releases every per-task array and sizes it for Count tasks: flags
    // false, numbers 0, texts empty, every status column tsfvtNA.
    void Size(int Count);
    // Releases every per-task array.
    void Free();
};
