#pragma once
// The series of a run: for each of the seven series the tasks it can
// time-phase (its list of valid tasks with dates, days, quantities and rates),
// its summary (counts, earliest start, latest finish, durations), the
// per-task dates, quantities, error and warning lists they share, and the day
// axis with the chart data matrix that the daily series fill.
//
// Dates are whole day numbers counted from 30 December 1899 (day 0).
#include "engine/klTasks.h"
#include "spreadsheet/XLAuto.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

// The series groups of the task fields: the Baseline family reads the
// Baseline fields, Actual and the Target family the Start and Finish fields.
enum TklSeriesFamily { sfBL, sfACT, sfTGT };

// What one series reads and says (texts are catalogue text ids).
struct TklSeriesMember {
    TklSeries Series;
    TklSeriesFamily Family;
    int StartFld, FinishFld;     // map rows of its two date fields
    int BeforeReason;            // the finish-before-start reason
    int ValidatingText;          // "Validating Task (...): %d of %d..."
    int DatesText;               // "Processing Start and Finish Dates (...)..."
    int NoDataLine1, NoDataLine2; // the two lines of the availability warning
    const char* NoDataID;         // its message id
    int BeforeLoReason, AfterHiReason;        // the cut-off date reasons
    const char* BeforeLoID;                  // and their message ids
    const char* AfterHiID;
    int Caption;                 // the series' name (date preview gutter)
};
const TklSeriesMember& SeriesMember(TklSeries Series);

// The series in the order the engine handles them.
constexpr std::array<TklSeries, SeriesCount> AllSeries = {srBL,  srEarlyBL,  srLateBL, srACT,
                                                         srTGT, srEarlyTGT, srLateTGT};

// One entry of a series' list of valid tasks.
struct TklValidTask {
    double StartDate = 0;
    double FinishDate = 0;
    std::int32_t Days = 0;
    double MH = 0;
    double Cost = 0;
    double MHPerDay = 0;
    double CostPerDay = 0;
    double PctComplete = 0; // Actual only
};

// The series task record: the list of valid tasks, entries 1..ValidCount in
// ascending task order, with room for every task (entry 0 holds nothing).
struct TklSeriesTasks {
    std::vector<TklValidTask> Valid;
};

struct TklSeriesSummary {
    std::int32_t ValidCount = 0;
    std::int32_t InvalidCount = 0;
    std::int32_t WarningCount = 0;
    double EarliestStart = 0;
    double LatestFinish = 0;
    std::int32_t DurationDays = 0;
    std::int32_t DaysToCutOff = 0;
    std::int32_t DaysRemaining = 0;
};

// The statistics of one series; a half whose quantity is not graphed stays 0.
struct TklSeriesStats {
    double MH_Total = 0;
    double MH_ToDate = 0;
    double MH_ToRun = 0;
    double MH_PeakDay = 0;
    double MH_AvgDay = 0;
    double MP_Total = 0;
    double MP_PeakDay = 0;
    double Cost_Total = 0;
    double Cost_ToDate = 0;
    double Cost_ToRun = 0;
    double Cost_PeakDay = 0;
    double Cost_AvgDay = 0;
};

// The task status counts of a series against the cut-off date.
enum TklStatusCount { scNotStarted, scInProgress, scFinished };

// Columns of the chart data matrix (1 = column A of the Chart Data worksheet).
constexpr int ChartColCount = 122;

// The chart data matrix: one row per day of the axis (rows 1..N; row 0 and
// column 0 hold nothing), every cell 0 when created. Kept column by column.
class TklChartData {
public:
    // Rows 0..Days, every cell 0.
    void Create(int Days);
    void Free();
    int Days() const { return m_days; }
    double& at(int Col, int Row) { return m_cells[Index(Col, Row)]; }
    double at(int Col, int Row) const { return m_cells[Index(Col, Row)]; }
    // Rows 0..Days of column Col.
    double* Col(int Col) { return m_cells.data() + Index(Col, 0); }
    const double* Col(int Col) const { return m_cells.data() + Index(Col, 0); }

private:
    size_t Index(int Col, int Row) const
    {
        return static_cast<size_t>(Col) * static_cast<size_t>(m_days + 1) + static_cast<size_t>(Row);
    }
    std::vector<double> m_cells;
    int m_days = 0;
};

// Everything the series stages of a run keep.
struct TklSeriesState {
    std::array<TklSeriesTasks, SeriesCount> Tasks;
    std::array<TklSeriesSummary, SeriesCount> Summary;
    // Per task 1..TaskCount, per pair of date fields (Actual and Target share
    // one pair, see DatePair): the task's dates in the series, written for
    // tasks valid in it.
    std::array<std::vector<double>, SeriesCount - 1> TaskStartDate;
    std::array<std::vector<double>, SeriesCount - 1> TaskFinishDate;
    // Actual and Target: the task's totals after the quantity rule.
    std::vector<double> TaskMH;
    std::vector<double> TaskCost;
    // The task's error and warning lists, shared by all series.
    std::vector<QString> TaskErrors;
    std::vector<QString> TaskWarnings;

    // Per series: the task status counts, the task status text of every task
    // (1..TaskCount; empty where the task is not valid) and the statistics.
    std::array<std::array<std::int32_t, 3>, SeriesCount> StatusCounts{};
    std::array<std::vector<QString>, SeriesCount> TaskStatusTexts;
    std::array<TklSeriesStats, SeriesCount> Stats{};

    // The day axis of the last run (FirstDay and LastDay outlive Free).
    double FirstDay = 0;
    double LastDay = 0;
    std::int32_t DayCount = 0;
    std::vector<double> DayDates; // 1..DayCount
    TklChartData Chart;

    // Sizes the per-task arrays for TaskCount tasks (dates and quantities 0,
    // lists empty) and zeroes every summary.
    void Size(int TaskCount);
    // Releases every per-run array (the day axis bounds stay).
    void Free();

    double& StartDate(TklSeries Series, int Task) { return TaskStartDate[DatePair(Series)][Task]; }
    double& FinishDate(TklSeries Series, int Task) { return TaskFinishDate[DatePair(Series)][Task]; }
    double StartDate(TklSeries Series, int Task) const { return TaskStartDate[DatePair(Series)][Task]; }
    double FinishDate(TklSeries Series, int Task) const { return TaskFinishDate[DatePair(Series)][Task]; }
    static int DatePair(TklSeries Series) { return Series <= srACT ? int(Series) : int(Series) - 1; }
};

// The smallest and the largest date a run can hold (01-Jan-0100, 31-Dec-9999).
constexpr double MinDay = -657434;
constexpr double MaxDay = 2958465;

// The whole day of a date text (truncated toward zero): true and Day when the
// text is a date (IsDateText).
bool DateTextDay(const QString& Text, double& Day);
// A day as "dd-MMM-yyyy".
QString DayText(double Day);

// A date field's cell from its text: empty when the text is, else a date when
// DateTextDay reads one.
TklDateCell DateCellOfText(const QString& Text);
// A date field's cell from its value as the reading step extracts it: the
// same as DateCellOfText on the value's ordinary text (an error value's text
// is empty), but a date, or a whole number, goes straight to its day without
// being written as text and read back.
TklDateCell DateCellOf(const XLVariant& Value);

// The joining rule of the error and warning lists: List with Entry added
// after ", ", unless it holds Entry already (compared ignoring case).
QString AddListEntry(const QString& List, const QString& Entry);
