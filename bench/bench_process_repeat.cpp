// Whether a Process run is sure: the same run of a synthetic task workbook
// of T tasks over Y years into the default .xlsx template, N times in a
// row, each with an office of its own as the program starts one; counts the
// runs that fail, and prints the message each failed run ended with. A fault
// that depends on how the office's threads meet shows in a few runs of a
// few hundred, most often on two processors, so run it pinned:
//
//   taskset -c 2,3 bench_process_repeat [-n runs] [-t] [tasks years]
//
// (200 runs of 1,000 tasks over 1 year by default). It also prints the
// longest start of an office it saw, against the bound of a start, which an
// ordinary start on a loaded machine must stay well within. With -t, every other
// Task Name is a text of two lines with a tab in its first, and the others
// are numbers, so that each run reads such tabs again. A tool, not a test:
// CI does not run it.
#include "bench/klBenchProject.h"
#include "app/F_Progress.h"
#include "app/F_StdDlg.h"
#include "spreadsheet/XLAuto_LO.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <map>

#include <sched.h>

namespace {

// While it lives, the message a failed run shows is kept and closed within
// 200 ms, so that the runs go on.
class FailureCollector {
public:
    FailureCollector()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* dlg = qobject_cast<TUF_StdDlg*>(QApplication::activeModalWidget())) {
                QStringList lines;
                for (const QString& line : dlg->MsgLines)
                    if (!line.isEmpty())
                        lines << line;
                m_last = lines.join(QStringLiteral(" | "));
                dlg->reject();
            }
        });
        m_timer.start(200);
    }
    // The message shown since the last call ("" for none).
    QString Take() { return std::exchange(m_last, QString()); }

private:
    QTimer m_timer;
    QString m_last;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int runs = 200;
    bool tabs = false;
    klbench::TakeOptions(argc, argv, "-n", runs, "-t", tabs);
    std::vector<std::pair<int, int>> size = klbench::TaskYearRuns(argc, argv);
    const auto [tasks, years] = size.empty() ? std::pair<int, int>{1000, 1} : size.front();

    QTemporaryDir work;
    const QString tmpl = klbench::StartReportServices(work);
    if (tmpl.isEmpty())
        return 1;
    const QString input = work.path() + QStringLiteral("/tasks.xlsx");
    const QString output = work.path() + QStringLiteral("/output.xlsx");
    objTDs->setActiveTD(objTDs->Add());
    TklTD* td = objTDs->getItems(1);
    QString sheet;
    int days = 0;
    const double cutOff =
        tabs ? klbench::MakeTasks(input, tasks, years, sheet, days,
                                  [](int i) { return klbench::AlternateTaskName(i, QStringLiteral("\t")); })
             : klbench::MakeTasks(input, tasks, years, sheet, days);
    klbench::Define(*td, input, sheet, tmpl, output, cutOff);

    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    const int processors = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 0;
    std::printf("%d Process runs of %d tasks over %d years (%d days)%s into the default .xlsx template, on %d "
                "processors; load average %s\n",
                runs, tasks, years, days, tabs ? " whose names alternate texts with a tab and numbers" : "",
                processors, qPrintable(klbench::LoadAverage()));
    std::fflush(stdout);

    FailureCollector failures;
    std::map<QString, int> messages;
    int failed = 0;
    long long longestStart = 0;
    XLTakeLongestOfficeStart();
    QElapsedTimer all;
    all.start();
    for (int r = 1; r <= runs; ++r) {
        QFile::remove(output);
        QElapsedTimer t;
        t.start();
        const bool ok = objProcess->ProcessTD(1) && QFile::exists(output);
        QApplication::processEvents();
        const QString message = failures.Take();
        longestStart = std::max(longestStart, XLTakeLongestOfficeStart());
        if (!ok) {
            ++failed;
            const QString shown = message.isEmpty() ? QStringLiteral("(no message)") : message;
            ++messages[shown];
            std::printf("run %d failed after %.1f s: %s\n", r, t.nsecsElapsed() / 1e9, qPrintable(shown));
        }
        if (!ok || r % 20 == 0 || r == runs) {
            std::printf("%d of %d runs failed so far (%.0f s, load average %s; longest start of an office %.2f s)\n",
                        failed, r, all.nsecsElapsed() / 1e9, qPrintable(klbench::LoadAverage()), longestStart / 1e3);
        }
        std::fflush(stdout);
    }
    std::printf("\n%d of %d runs failed\n", failed, runs);
    const int bound = XLSetStartLimit(0);
    std::printf("longest start of an office: %.2f s (the bound of a start: %d s)\n", longestStart / 1e3, bound);
    for (const auto& [message, count] : messages)
        std::printf("%5d  %s\n", count, qPrintable(message));
    Progress()->hide();
    klbench::FreeEngineServices();
    return failed == 0 ? 0 : 2;
}
