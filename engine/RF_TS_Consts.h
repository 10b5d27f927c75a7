#pragma once
// Layout of the Task Summary worksheet: its header items (38 captions) and field
// items (34 values), filled into objRHs_TS and objRFs_TS at start-up.
#include "engine/klRF.h"

// The status of one task in one per-task column of the Task Summary
// worksheet (one byte); the writer and the run summary grid choose the
// cell's text and colours by it.
enum TTaskSummaryFldValueType : std::uint8_t {
    tsfvtUndefined = 0, // no status: the cell stays empty
    tsfvtNEFilter = 1,  // the task does not pass the data source filter
    tsfvtInvalid = 2,   // the task is invalid for the column's series
    tsfvtWarning = 3,   // the task is valid with warnings
    tsfvtData = 4,      // the task is valid and the cell holds its data
    tsfvtNoData = 5,    // there is no data for the cell
    tsfvtNA = 6,        // the cell does not apply to the task
};

// The first worksheet row of the per-task rows; field items 18 to 34 name
// the columns of this row.
constexpr int TS_FirstTaskRow = 13;

constexpr int TS_RHCount = 38;
constexpr int TS_RFCount = 34;

// Field items of the Task Summary beyond the head it shares with the other
// summaries (SummaryItem): the two growth totals, then the per-task columns.
namespace TSItem {
constexpr int GrowthMH = 16, GrowthCost = 17;
// The item naming per-task column Col (1 to 17) in the first task row.
constexpr int TaskCol(int Col) { return GrowthCost + Col; }
} // namespace TSItem

// Header items of the Task Summary that the run addresses: the first and
// last per-task column headings it sizes and the headings of the optional
// series' columns.
namespace TSHeader {
constexpr int TaskName = 24, BaselineEarlyTask = 25, BaselineLateTask = 27, TargetEarlyTask = 29,
              TargetLateTask = 31, InvalidTaskDetails = 32, TaskWarnings = 33, SlippageFinish = 38;
} // namespace TSHeader

// The widest, in points, that the run lets a per-task column of free text
// (task names, invalid task details, task warnings) grow: about fifty
// characters of the report's font. Longer texts wrap within it, so that the
// worksheet still prints at a size that can be read.
constexpr double TS_TextColWidth = 280;

// The layout tables, in item order.
std::span<const TklRHDef> TSRHDefs();
std::span<const TklRFDef> TSRFDefs();

// Fills the empty list objRHs_TS with the header items, in item order.
void InitTSRHs();
// Fills the empty list objRFs_TS with the field items, in item order.
void InitTSRFs();
