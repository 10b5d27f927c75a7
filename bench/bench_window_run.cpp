// Preview and Process through the main window, as a user runs them, beside
// the engine alone on the same synthetic task workbook of T tasks over Y
// years.
//
// The program starts as it does for a user (its services, every window, the
// main window shown; offscreen), the definition points at the workbook, and
// the main window's Preview and Process buttons are clicked. The engine
// fills and formats the four grids of the run summary window through the
// windows seam, and the run summary window opens at the end of the run.
// The engine alone is the same run with the windows seam taken out, called
// as the other benchmarks call it. The two alternate, each at least three
// times (-r); medians in seconds.
//
// Printed per run kind and size:
// - window: from the click to the run summary window;
// - engine in window / engine alone: from the progress window showing to its
//   closing, the engine's own run (the part of the click before it is the
//   window's validation of the definition);
// - grids: from the engine's first call into the run summary grids to its
//   last, inside the window's run: what filling and formatting the grids
//   take, in seconds (and apart: the populating step, the formatting step,
//   and within it the sizing of the Task Summary's columns), in microseconds
//   per task, and as a share of the engine alone; the same two steps in the
//   engine alone (alone), which computes the same texts and colours for no
//   window; and what the window adds in them, grids less alone, as a share of
//   the engine alone (window);
// - added: engine in window over engine alone, less one;
// - summary: the run summary window opened (shown and painted), the Task
//   Summary tab shown, its grid scrolled to its end, up twenty pages one at
//   a time and back to its top, each view painted; on the line below, the
//   opening apart from the scrolling, and the engine's time before its first
//   call into the grids and after its last, in the window and alone;
// - peak: the program's own peak resident memory over the size's runs (the
//   office is a process of its own).
// With -c, then, for each size, Previews through the window with Cancel
// pressed at moments of the two grid steps: when the Task Summary's rows are
// made, half-way through populating it, half-way through formatting it, and
// when its columns are sized. Printed: from the press to the cancel message,
// and the part of it until the program took the press.
//
// Usage: bench_window_run [-r rounds] [-c] [tasks years]...   (3 rounds;
// default runs 1,000 x 1, 10,000 x 10 and 50,000 x 10)
#include "bench/klBenchProject.h"
#include "app/F_Progress.h"
#include "app/Splash.h"
#include "app/klModal.h"
#include "app/klUP.h"
#include "controls/klGrid.h"
#include "model/klDF.h"
#include "tests/support/ProgramPeaks.h"
#include "ui/F_CfgErr.h"
#include "ui/F_Main.h"
#include "ui/F_Summary.h"
#include "ui/klResultWindows.h"
#include "ui/klStartUp.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

QElapsedTimer Clock;
double Now() { return Clock.nsecsElapsed() / 1e9; }

// Where a cancel is pressed in the two grid steps of a run.
enum TPress { prNone, prFillStart, prFillHalf, prFormatHalf, prSizing, prCount };
const char* const PressNames[] = {"", "populating, Task Summary rows made", "populating, half of the Task Summary",
                                  "formatting, half of the Task Summary", "formatting, Task Summary sized"};

// A seam into the run summary window (the real one, or for the engine alone
// the one that does nothing), noting when the engine first calls it and
// when it makes its last call, which shows or hides the Open Output File
// button; and pressing Cancel at a chosen moment.
template <class Base>
class TimedWindows : public Base {
public:
    double First = -1, Last = -1;
    // The formatting step's first call (the populating step colours
    // nothing), and the sizing of the Task Summary's columns.
    double Formatting = -1, Sized = 0;
    // The cancel: when it was pressed and when the window took the press.
    TPress Press = prNone;
    int Tasks = 0;
    double Pressed = -1, Taken = -1;
    void Reset()
    {
        First = Last = Formatting = Pressed = Taken = -1;
        Sized = 0;
        m_cells = m_aligned = 0;
    }

    void setCells(TklSummaryGrid G, int C, int R, const QString& T) override
    {
        Note();
        if (G == sgTaskSummary && ++m_cells == 17 * Tasks / 2)
            PressIf(prFillHalf);
        Base::setCells(G, C, R, T);
    }
    void SetRowCount(TklSummaryGrid G, int N) override
    {
        Note();
        Base::SetRowCount(G, N);
        PressIf(prFillStart);
    }
    void setCellFontColor(TklSummaryGrid G, int C, int R, TColor V) override
    {
        Note();
        if (Formatting < 0)
            Formatting = Now();
        Base::setCellFontColor(G, C, R, V);
    }
    void setCellColor(TklSummaryGrid G, int C, int R, TColor V) override
    {
        Note();
        Base::setCellColor(G, C, R, V);
    }
    void setCellHorAlign(TklSummaryGrid G, int C, int R, THorAlign V) override
    {
        Note();
        if (++m_aligned == 17 * Tasks / 2)
            PressIf(prFormatHalf);
        Base::setCellHorAlign(G, C, R, V);
    }
    void setCellGridLineLeftColor(TklSummaryGrid G, int C, int R, TColor V) override
    {
        Note();
        Base::setCellGridLineLeftColor(G, C, R, V);
    }
    void setCellGridLineRightColor(TklSummaryGrid G, int C, int R, TColor V) override
    {
        Note();
        Base::setCellGridLineRightColor(G, C, R, V);
    }
    void setColHide(TklSummaryGrid G, int C, bool V) override
    {
        Note();
        Base::setColHide(G, C, V);
    }
    void setColWidths(TklSummaryGrid G, int C, int W) override
    {
        Note();
        Base::setColWidths(G, C, W);
    }
    void AutoSizeColsMerged(TklSummaryGrid G, bool H, const std::function<void()>& Poll) override
    {
        Note();
        if (G != sgTaskSummary) {
            Base::AutoSizeColsMerged(G, H, Poll);
            return;
        }
        PressIf(prSizing);
        const double t0 = Now();
        Base::AutoSizeColsMerged(G, H, Poll);
        Sized = Now() - t0;
    }
    // The engine's last call into the run summary window.
    void setOpenOFVisible(bool V) override
    {
        Base::setOpenOFVisible(V);
        Last = Now();
    }

private:
    // The clock is read once a run: reading it at every call would time the clock.
    void Note()
    {
        if (First < 0)
            First = Now();
    }
    // The press is due now; the window takes it when the program next lets
    // its events through, as it would take the user's click.
    void PressIf(TPress At)
    {
        if (Press != At || Pressed >= 0)
            return;
        Pressed = Now();
        QTimer::singleShot(0, Progress(), [this] {
            Taken = Now();
            Progress()->CancelClick();
        });
    }
    int m_cells = 0, m_aligned = 0;
};

// When the progress window shows and closes: the engine's run.
class EngineWatch : public QObject {
public:
    double Shown = -1, Hidden = -1;
    EngineWatch() { Progress()->installEventFilter(this); }
    ~EngineWatch() override { Progress()->removeEventFilter(this); }
    void Reset() { Shown = Hidden = -1; }

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        if (Event->type() == QEvent::Show && Shown < 0)
            Shown = Now();
        else if (Event->type() == QEvent::Hide && Shown >= 0)
            Hidden = Now();
        return false;
    }
};

// Opens the run summary window as a user sees it, then shows the Task
// Summary, scrolls its grid to its end, up twenty pages one at a time and
// back to its top, each view painted; answers the seconds taken, and in
// Opened those until the Task Summary was shown.
double ShowSummary(double& Opened)
{
    const double t0 = Now();
    UF_Summary->show();
    QCoreApplication::processEvents();
    UF_Summary->PC_Summary->setCurrentIndex(sgTaskSummary);
    QCoreApplication::processEvents();
    Opened = Now() - t0;
    TklGrid* g = UF_Summary->Grid(sgTaskSummary);
    g->VertScroll(7);
    g->viewport()->repaint();
    for (int k = 0; k < 20; ++k) {
        g->VertScroll(2);
        g->viewport()->repaint();
    }
    g->VertScroll(6);
    g->viewport()->repaint();
    QCoreApplication::processEvents();
    const double took = Now() - t0;
    UF_Summary->PC_Summary->setCurrentIndex(sgProjectSummary);
    UF_Summary->hide();
    return took;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's notes on raising windows would fill the table.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QApplication app(argc, argv);
    Clock.start();
    int rounds = 3;
    bool cancels = false;
    klbench::TakeOptions(argc, argv, "-r", rounds, "-c", cancels);
    std::vector<std::pair<int, int>> runs = klbench::TaskYearRuns(argc, argv);
    if (runs.empty())
        runs = {{1000, 1}, {10000, 10}, {50000, 10}};

    // The program as a user starts it, on settings of its own.
    QTemporaryDir work;
    qputenv("KL_SETTINGS_DIR", QDir(work.path()).absolutePath().toLocal8Bit());
    SetUpApplication();
    if (!CreateGlobalObjects({}))
        return 1;
    CreateWindows();
    delete UF_Splash;
    UF_Splash = nullptr;
    TUF_Main* m = UF_Main;
    m->show();
    QCoreApplication::processEvents();
    m->LeaveBusy();
    using TWindowRun = TimedWindows<TklResultWindows>;
    using TEngineRun = TimedWindows<TklWindowsUI>;
    auto* windows = new TWindowRun;
    objProcess->setWindowsUI(std::unique_ptr<TklWindowsUI>(windows));
    objUP->setPromptOnPreview(false);
    objUP->setPromptOnProcess(false);
    objUP->setPromptOnOverwriteOF(false);

    const QString tmpl =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../Templates/Kelo_TOV_Vyn_Template.xlsx");
    if (!QFile::exists(tmpl)) {
        std::fprintf(stderr, "The default template was not built: %s\n", qPrintable(tmpl));
        return 1;
    }
    const QString input = work.path() + QStringLiteral("/tasks.xlsx");
    const QString output = work.path() + QStringLiteral("/output.xlsx");

    // Every window a run opens: the run summary is measured; any other
    // (a message, the configuration errors) is printed and closed.
    bool summaryShown = false;
    double summaryTook = 0, summaryOpened = 0;
    double cancelReported = -1;
    kl::SetModalHandler([&](QDialog* D) {
        if (D == UF_Summary) {
            summaryShown = true;
            summaryTook = ShowSummary(summaryOpened);
            return int(mrClose);
        }
        if (auto* dlg = qobject_cast<TUF_StdDlg*>(D)) {
            if (windows->Pressed >= 0 && dlg->MsgID() == QLatin1String("UP001")) {
                cancelReported = Now();
                return int(mrClose);
            }
            for (const QString& line : dlg->MsgLines)
                if (!line.isEmpty())
                    std::fprintf(stderr, "  %s\n", qPrintable(line));
        }
        if (D == UF_CfgErr)
            for (int i = 0; i < UF_CfgErr->LB_CfgErr->count(); ++i)
                std::fprintf(stderr, "  %s\n", qPrintable(UF_CfgErr->LB_CfgErr->item(i)->text()));
        return int(mrClose);
    });
    kl::SetPlainBoxHandler([](const QString&, const QString& Text) { std::fprintf(stderr, "  %s\n", qPrintable(Text)); });

    EngineWatch engine;
    std::printf("%d alternating rounds, medians in seconds; engine = progress window shown to closed\n", rounds);
    std::printf("%-8s %-20s | %7s %7s %7s | %7s %7s %7s %7s %7s | %7s %7s %7s | %7s %7s | %7s | %s\n", "run",
                "tasks x years", "window", "engine", "alone", "grids", "(fill)", "(format", "sizing)", "alone",
                "us/task", "share", "window", "added", "summary", "peak MB", "load average (start / end)");
    std::fflush(stdout);
    int status = 0;
    for (const auto& [tasks, years] : runs) {
        QString sheet;
        int days = 0;
        const double cutOff = klbench::MakeTasks(input, tasks, years, sheet, days);
        TklTD* td = m->ActiveTDef();
        klbench::Define(*td, input, sheet, tmpl, output, cutOff);
        m->InitPages();
        for (const bool process : {false, true}) {
            const QString loadBefore = klbench::LoadAverage();
            kltest::ResetProgramPeak();
            std::vector<double> total, inWindow, alone, grids, gridsAlone, fill, format, sizing, summary, opened;
            // The engine's time outside the grid steps: before its first
            // call into the grids and after its last, in the window and alone.
            std::vector<double> before, after, beforeAlone, afterAlone;
            bool failed = false;
            for (int r = 0; r < rounds && !failed; ++r) {
                // The window first in even rounds, the engine alone first in odd ones.
                for (int k = 0; k < 2 && !failed; ++k) {
                    QFile::remove(output);
                    engine.Reset();
                    if ((k == 0) == (r % 2 == 0)) {
                        windows->Reset();
                        summaryShown = false;
                        const double t0 = Now();
                        (process ? m->BBtn_Process : m->BBtn_Preview)->click();
                        const double t1 = Now();
                        if (!summaryShown || engine.Hidden < 0 || windows->First < 0) {
                            failed = true;
                            break;
                        }
                        total.push_back(t1 - t0 - summaryTook);
                        inWindow.push_back(engine.Hidden - engine.Shown);
                        grids.push_back(windows->Last - windows->First);
                        fill.push_back(windows->Formatting - windows->First);
                        format.push_back(windows->Last - windows->Formatting);
                        sizing.push_back(windows->Sized);
                        summary.push_back(summaryTook);
                        opened.push_back(summaryOpened);
                        before.push_back(windows->First - engine.Shown);
                        after.push_back(engine.Hidden - windows->Last);
                    } else {
                        auto* none = new TEngineRun;
                        objProcess->setWindowsUI(std::unique_ptr<TklWindowsUI>(none));
                        const bool ok =
                            process ? objProcess->ProcessTD(objTDs->ActiveTD()) : objProcess->PreviewTD(objTDs->ActiveTD());
                        const double steps = none->Last - none->First;
                        const double first = none->First, last = none->Last;
                        windows = new TWindowRun;
                        objProcess->setWindowsUI(std::unique_ptr<TklWindowsUI>(windows));
                        if (!ok || engine.Hidden < 0) {
                            failed = true;
                            break;
                        }
                        alone.push_back(engine.Hidden - engine.Shown);
                        gridsAlone.push_back(steps);
                        beforeAlone.push_back(first - engine.Shown);
                        afterAlone.push_back(engine.Hidden - last);
                    }
                }
            }
            if (failed) {
                std::fprintf(stderr, "%s of %d tasks over %d years: the run failed\n", process ? "Process" : "Preview",
                             tasks, years);
                status = 1;
                continue;
            }
            const double g = klbench::Median(grids), e = klbench::Median(alone), w = klbench::Median(inWindow);
            const double ga = klbench::Median(gridsAlone);
            std::printf("%-8s %7d x %-2d (%5d d) | %7.2f %7.2f %7.2f | %7.3f %7.3f %7.3f %7.3f %7.3f | %7.2f %6.1f%% "
                        "%6.1f%% | %6.1f%% %7.3f | %7.0f | %s / %s\n",
                        process ? "Process" : "Preview", tasks, years, days, klbench::Median(total), w, e, g,
                        klbench::Median(fill), klbench::Median(format), klbench::Median(sizing), ga, g / tasks * 1e6,
                        100 * g / e, 100 * (g - ga) / e, 100 * (w / e - 1), klbench::Median(summary),
                        kltest::ProgramPeak() / 1048576.0, qPrintable(loadBefore), qPrintable(klbench::LoadAverage()));
            std::printf("  outside the grids: before %.3f (alone %.3f), after %.3f (alone %.3f); summary opened in %.3f, "
                        "scrolled and painted in %.3f\n",
                        klbench::Median(before), klbench::Median(beforeAlone), klbench::Median(after),
                        klbench::Median(afterAlone), klbench::Median(opened),
                        klbench::Median(summary) - klbench::Median(opened));
            std::fflush(stdout);
        }
        if (!cancels)
            continue;
        windows->Tasks = tasks;
        for (int p = prFillStart; p < prCount; ++p) {
            windows->Reset();
            windows->Press = TPress(p);
            summaryShown = false;
            cancelReported = -1;
            m->BBtn_Preview->click();
            if (summaryShown || cancelReported < 0 || windows->Taken < 0) {
                std::fprintf(stderr, "%d tasks, cancel %s: the run was not cancelled\n", tasks, PressNames[p]);
                status = 1;
            } else {
                std::printf("  cancel while %-38s: %6.3f s to the message, taken after %6.3f s\n", PressNames[p],
                            cancelReported - windows->Pressed, windows->Taken - windows->Pressed);
            }
            std::fflush(stdout);
        }
        windows->Press = prNone;
    }
    kl::SetModalHandler({});
    kl::SetPlainBoxHandler({});
    FreeWindows();
    FreeGlobalObjects();
    return status;
}
