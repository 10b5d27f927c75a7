// Speed of the last two stages of a Process run, writing the five report
// worksheets into the default template and saving the output workbook, on
// synthetic runs of T tasks over Y years of days, beside LibreOffice alone
// opening the same template and saving it as ".xlsx" (the floor).
//
// Usage: bench_writer [tasks years]...   (default: 1000 1)
#include "bench/klBenchFloor.h"
#include "app/F_Progress.h"
#include "app/OBJ_Utils.h"
#include "app/UIL_EN.h"
#include "app/klAD.h"
#include "app/klUIL.h"
#include "engine/klProcess.h"
#include "engine/klRF.h"
#include "model/klDV.h"
#include "model/klSCF.h"
#include "model/klTD.h"
#include "spreadsheet/klXL.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>
#include <functional>

using klbench::Seconds;

namespace {

double Floor(const QString& Path, const QString& Work)
{
    return klbench::ConvertFloor(Path, Work, QStringLiteral("xlsx"), QStringLiteral("floor"));
}

} // namespace

// Fills the engine's task table and report rows directly, so the timed part holds only the writing
// and the saving. One failed run makes the exit status 1, but the runs after it still take place.
int main(int argc, char** argv)
{
    // Must come before the QApplication, which picks its platform plugin when constructed;
    // offscreen lets the progress window be shown without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<std::pair<int, int>> runs = klbench::TaskYearRuns(argc, argv);
    if (runs.empty())
        runs.push_back({1000, 1});

    QTemporaryDir work;
    const QString tmpl = klbench::StartReportServices(work);
    if (tmpl.isEmpty())
        return 1;
    objTDs->setActiveTD(objTDs->Add());
    TklTD* td = objTDs->getItems(1);
    td->SCF()->setTF_DrivePathFilenameExtn(tmpl);
    // Set once for all runs, so they share one output path; the overwrite flag is set again after
    // each InitRun.
    td->SCF()->setOF_DrivePathFilenameExtn(work.path() + QStringLiteral("/output.xlsx"));
    // Measured once, before the loop: every run's ratio divides by this same time, whatever its
    // tasks and years.
    const double floor = Floor(tmpl, work.path());

    int status = 0;
    std::printf("%-28s %9s %9s %9s   floor %6.2f s (open the template, save as .xlsx)\n", "run", "write", "save",
                "total", floor);
    for (const auto& [tasks, years] : runs) {
        objProcess->InitRun(1);
        objProcess->OFOverwriteConfirmed = true;
        TklRunSnapshot& r = objProcess->RunState();
        r.GenerateBL = r.GenerateEarlyBL = r.GenerateLateBL = r.GenerateACT = true;
        r.GenerateTGT = r.GenerateEarlyTGT = r.GenerateLateTGT = true;
        TklTaskTable& t = objProcess->TaskTable();
        t.Size(tasks);
        t.TaskCount = tasks;
        // Tasks count from 1, so the arrays have one element more: 1000 tasks take 1001, with
        // index 0 belonging to no task.
        std::vector<QString> texts(size_t(tasks) + 1, QStringLiteral("Valid"));
        std::vector<double> growth(size_t(tasks) + 1, 1.5);
        for (int i = 1; i <= tasks; ++i) {
            t.TaskRows[size_t(i)] = i + 1;
            t.TaskIDs[size_t(i)] = QStringLiteral("T%1").arg(i);
            t.TaskNames[size_t(i)] = QStringLiteral("Task number %1").arg(i);
            t.TaskStatus[size_t(i)].fill(tsfvtData);
        }
        // Leap days are ignored: 2 years make 730 days.
        const int days = 365 * years;
        std::vector<double> dates(size_t(days) + 1);
        std::vector<double> curve(size_t(days) + 1);
        for (int d = 1; d <= days; ++d) {
            dates[size_t(d)] = 41640 + d;
            curve[size_t(d)] = d * 12.5;
        }
        TklReportRows& rows = objProcess->ReportRows;
        // Clears what an earlier, perhaps larger, run left, since the rows belong to objProcess
        // and outlive the pass.
        rows = TklReportRows();
        for (auto& s : rows.StatusTexts)
            s = texts;
        rows.TaskErrors = rows.TaskWarnings = texts;
        for (auto& g : rows.Growth)
            g = growth;
        rows.DayCount = days;
        rows.DayDates = dates;
        // Starts at 2, leaving entries 0 and 1 empty, and includes ChartColCount itself, so the
        // array needs ChartColCount + 1 entries.
        for (int c = 2; c <= ChartColCount; ++c)
            rows.ChartCols[size_t(c)] = curve;
        try {
            Progress()->show();
            // Writing comes first because the save stores its result. With 6 s to write, 3 s to
            // save and a floor of 4.5 s, the ratio is 2.00.
            const double write = Seconds([] { objProcess->WriteReportWSs(); });
            const double save = Seconds([] { objProcess->SaveOF(); });
            std::printf("%6d tasks, %2d years        %8.2fs %8.2fs %8.2fs   ratio %6.2f\n", tasks, years, write,
                        save, write + save, (write + save) / floor);
        } catch (const Exception& e) {
            std::fprintf(stderr, "failed: %s\n", qPrintable(e.Message));
            // A throw from either stage skips the result line; FreeRunArrays below still runs
            // before the next pass.
            objXL->CloseXL();
            status = 1;
        }
        objProcess->FreeRunArrays();
    }
    Progress()->hide();
    // Called while the application object and the temporary folder still exist; both go only when
    // main returns.
    klbench::FreeEngineServices();
    return status;
}
