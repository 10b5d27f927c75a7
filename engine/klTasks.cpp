#include "engine/klTasks.h"

int SeriesStatusCol(TklSeries Series)
{
    static constexpr int cols[SeriesCount] = {5, 4, 6, 7, 9, 8, 10};
    return cols[Series];
}

void TklTaskTable::ZeroCounts()
{
    TaskCount = 0;
    IgnoredTaskCount = 0;
    NEFilterTaskCount = 0;
    EQFilterTaskCount = 0;
    ProcessedTaskCount = 0;
    SeriesInvalidCount.fill(0);
}

void TklTaskTable::Free()
{
    TaskRows = {};
    EmptyTask = {};
    TaskIDs = {};
    TaskNames = {};
    TaskIDsFmt = {};
    TaskNamesFmt = {};
    for (auto& texts : TaskFldTexts)
        texts = {};
    for (auto& days : TaskFldDays)
        days = {};
    BLManHoursValues = {};
    BLCostValues = {};
    ManHoursValues = {};
    CostValues = {};
    PctCompleteValues = {};
    DSFValues = {};
    DSFPass = {};
    TaskStatus = {};
    for (auto& valid : SeriesTaskValid)
        valid = {};
}

void TklTaskTable::Size(int Count)
{
    Free();
    const size_t n = static_cast<size_t>(Count) + 1;
    TaskRows.assign(n, 0);
    EmptyTask.assign(n, 0);
    TaskIDs.assign(n, QString());
    TaskNames.assign(n, QString());
    TaskIDsFmt.assign(n, QString());
    TaskNamesFmt.assign(n, QString());
    BLManHoursValues.assign(n, 0.0);
    BLCostValues.assign(n, 0.0);
    ManHoursValues.assign(n, 0.0);
    CostValues.assign(n, 0.0);
    PctCompleteValues.assign(n, 0.0);
    DSFPass.assign(n, 0);
    TklTaskStatusRow na;
    na.fill(tsfvtNA);
    TaskStatus.assign(n, na);
    for (auto& valid : SeriesTaskValid)
        valid.assign(n, 0);
}
