#pragma once
// What the series tests share: task tables made by hand, validated with the
// options of the test definition, and a window seam that records what the
// engine sets.
#include "tests/engine/test_Engine_Support.h"

#include "model/klDF.h"

namespace klengtest {

// A day number from an ISO date.
inline double Day(const char* Iso) { return DateToSerial(QDate::fromString(QString::fromLatin1(Iso), Qt::ISODate)); }

// One task of a hand-made table; dates as the cell texts the extraction
// keeps. Every start field reads Start and every finish field Finish, but
// for the map rows that Fields gives their own text.
struct TaskIn {
    QString Start, Finish;
    double MH = 0, Cost = 0, Pct = 0;
    bool Empty = false, Pass = true;
    std::vector<std::pair<int, QString>> Fields = {};
};

// The date pickers and the status bar as the engine sets them.
class RecordingUI : public TklProcessUI {
public:
    explicit RecordingUI(std::vector<double>* Dates, int* Refreshes) : m_dates(Dates), m_refreshes(Refreshes) {}
    void SetCutOffDate(double Date) override { m_dates->push_back(Date); }
    void UpdateStatusBar() override { ++*m_refreshes; }

private:
    std::vector<double>* m_dates;
    int* m_refreshes;
};

// The date preview window as the engine fills it.
class DatePreviewUI : public TklWindowsUI {
public:
    explicit DatePreviewUI(TklDatePreviewData* Preview) : m_preview(Preview) {}
    void FillPreviewDate(const TklDatePreviewData& Data) override { *m_preview = Data; }

private:
    TklDatePreviewData* m_preview;
};

class SeriesTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        dataFile = &df;
        MakeEngine();
        process->setUI(std::make_unique<RecordingUI>(&pickerDates, &statusRefreshes));
        process->setWindowsUI(std::make_unique<DatePreviewUI>(&preview));
        TklSCO& o = *td->SCO();
        o.setCutOffDate(Day("2020-03-10"));
    }

    // The snapshot of the definition and a validated task table of Tasks.
    void Run(const std::vector<TaskIn>& Tasks)
    {
        process->InitRun(1);
        TklTaskTable& t = process->TaskTable();
        const int n = static_cast<int>(Tasks.size());
        t.Size(n);
        t.TaskCount = n;
        for (int r = 3; r <= TaskFldRowCount; ++r)
            t.TaskFldTexts[r].assign(static_cast<size_t>(n) + 1, QString());
        for (int i = 1; i <= n; ++i) {
            const TaskIn& k = Tasks[i - 1];
            for (TklSeries s : AllSeries) {
                t.TaskFldTexts[SeriesMember(s).StartFld][i] = k.Start;
                t.TaskFldTexts[SeriesMember(s).FinishFld][i] = k.Finish;
            }
            for (const auto& [row, text] : k.Fields)
                t.TaskFldTexts[row][i] = text;
            t.BLManHoursValues[i] = t.ManHoursValues[i] = k.MH;
            t.BLCostValues[i] = t.CostValues[i] = k.Cost;
            t.PctCompleteValues[i] = k.Pct;
            t.EmptyTask[i] = k.Empty;
            t.DSFPass[i] = k.Pass;
            if (k.Empty)
                for (TklSeries s : AllSeries)
                    ++t.SeriesInvalidCount[s];
        }
        process->ValidateSeriesTasks();
    }
    void Options(std::initializer_list<void (TklSCO::*)(bool)> On, bool MH = true, bool Cost = false)
    {
        TklSCO& o = *td->SCO();
        for (auto set : {&TklSCO::setGenerateBL, &TklSCO::setGenerateEarlyBL, &TklSCO::setGenerateLateBL,
                         &TklSCO::setGenerateACT, &TklSCO::setGenerateTGT, &TklSCO::setGenerateEarlyTGT,
                         &TklSCO::setGenerateLateTGT})
            (o.*set)(false);
        for (auto set : On)
            (o.*set)(true);
        o.setGraphMH(MH);
        o.setGraphCost(Cost);
    }
    const TklSeriesSummary& Sum(TklSeries s) { return process->Series().Summary[s]; }
    const TklValidTask& Entry(TklSeries s, int k) { return process->Series().Tasks[s].Valid[k]; }
    QString Errors(int i) { return process->Series().TaskErrors[i]; }
    QString Warnings(int i) { return process->Series().TaskWarnings[i]; }
    bool Valid(TklSeries s, int i) { return process->Tasks().SeriesTaskValid[s][i] != 0; }

    TklDF df{QStringList{}};
    std::vector<double> pickerDates;
    int statusRefreshes = 0;
    TklDatePreviewData preview;
};

} // namespace klengtest
