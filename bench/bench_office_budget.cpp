// The memory budget of an office that opens outside workbooks, measured
// against what real workbooks take: the sample, the default templates (.xlsx
// and .xls), task workbooks of 50,000 tasks (.xlsx and .xls) and 100,000
// tasks (.xlsx) over ten years, as the Process benchmark makes them, and of
// 300 tasks over 120 years (.xlsx and .xls), whose runs write a Chart Data of
// some 43,600 days.
//
// For each workbook: what the size count finds it unpacks to, the budget
// that gives (resident memory), and the peak resident memory and address
// space of our office opening it, beside LibreOffice alone opening it (the
// floor: a warm profile over UNO, nothing of ours in between), with the
// median times to open. Then whole Process runs, whose office holds the
// task workbook and the template and writes the output: the peak of our
// office beside its budget at the run's end (that of the two workbooks and
// of the cells the run wrote), and the floor's peak holding the same two
// workbooks. Last, workbooks that take the office past its budget: one the
// count misjudges on purpose (through the count seam, as the tests do),
// which the watch stops, and one that asks for blocks of gigabytes, which
// the address-space limit stops: the time and the peak at which our office
// is stopped, beside LibreOffice alone loading the first whole and giving up
// the second under the same limit.
//
// The whole runs show this program's own peak and what its offices' work
// folders took of the temporary folder too, and take in a task list whose
// one shared text of 32,767 characters shows in every row of a column no map
// names, with and without 80 error cells in its man hours column (20,000
// tasks; 5,000 with --quick). Last, the time to read the displayed texts of
// a column of 150,000 tasks, beside LibreOffice alone exporting them.
//
// "margin" is the budget over our peak: how much more a real workbook could
// take before it is refused.
//
//   bench_office_budget [-r rounds] [--quick]     (3 rounds; --quick leaves
//                                                  out the 100,000 tasks)
#include "bench/klBenchProject.h"
#include "app/F_Progress.h"
#include "spreadsheet/XLAuto_LO.h"
#include "spreadsheet/XLAuto_LO_Size.h"
#include "tests/spreadsheet/HostileWorkbooks.h"
#include "tests/support/OfficePeaks.h"
#include "tests/support/ProgramPeaks.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

#include <sys/resource.h>
#include <unistd.h>

namespace {

using kltest::OfficePeaks;

double Mb(long long bytes) { return double(bytes) / 1048576.0; }

long long Counted(const QString& Path)
{
    const xllo::WorkbookSize size = xllo::CheckWorkbookSize(Path, QString(), 512LL << 20);
    return size.kind == xllo::WorkbookSize::Fine ? size.bytes : -1;
}

long long BudgetOf(long long Counted) { return kOfficeMemoryBase + kOfficeMemoryPerByte * Counted; }

XLWorkbookPtr Open(XLApplication& App, const QString& Path)
{
    return App.Workbooks()->Open(Path, false, true, XLVariant::Missing(), QString(), QString(), true,
                                 XLVariant::Missing(), XLVariant::Missing(), XLVariant::Missing(), false,
                                 XLVariant::Missing(), false);
}

struct Measure {
    std::vector<double> seconds;
    OfficePeaks::Peak peak;
    // The program's own peak resident memory, what a run added to what it
    // held when it started, and the most its offices' work folders took of
    // the temporary folder.
    long long program = 0, added = 0, temporary = 0;
    void Add(double Seconds, const OfficePeaks::Peak& P)
    {
        seconds.push_back(Seconds);
        peak.resident = std::max(peak.resident, P.resident);
        peak.address = std::max(peak.address, P.address);
        peak.limit = std::max(peak.limit, P.limit);
    }
};

// LibreOffice alone opening the workbook at Path: the time from its start
// to its quit, and its peak while it holds the workbook.
void FloorOpen(OfficePeaks& Watch, const QString& Profile, const QString& Path, Measure& Floor)
{
    OfficePeaks::Peak peak;
    const double s = klbench::Seconds([&] {
        klbench::FloorOffice office(Profile);
        klbench::FloorOffice::Close(office.Open(Path, true));
        peak = Watch.Largest();
        office.Quit();
    });
    Floor.Add(s, peak);
}

// Each workbook opened alone, by our office and by LibreOffice alone, in
// alternating order.
bool Workbooks(OfficePeaks& Watch, const std::vector<std::pair<QString, QString>>& Books, const QString& Profile,
               int Rounds)
{
    std::printf("\neach workbook opened alone (peaks over the rounds, median seconds to start the office and open it)\n");
    std::printf("%-22s %9s %9s | %9s %9s %9s %9s %7s | %9s %9s %7s | %7s\n", "workbook (MB)", "file", "counted",
                "budget", "resident", "address", "limit", "open s", "floor", "address", "open s", "margin");
    for (const auto& [what, path] : Books) {
        const long long counted = Counted(path);
        if (counted < 0) {
            std::fprintf(stderr, "%s: not counted as fine\n", qPrintable(what));
            return false;
        }
        Measure ours, floor;
        long long limit = 0;
        for (int r = 0; r < Rounds; ++r) {
            for (int k = 0; k < 2; ++k) {
                Watch.Reset();
                if ((k == 0) == (r % 2 == 0)) {
                    const double s = klbench::Seconds([&] {
                        XLApplicationPtr app = CreateXLApplication_LO();
                        Open(*app, path)->Close(XLVariant(false));
                        limit = XLOfficeMemoryBudget(app.get()).addressSpace;
                        app->Quit();
                    });
                    ours.Add(s, Watch.Largest());
                } else {
                    FloorOpen(Watch, Profile, path, floor);
                }
            }
        }
        const long long budget = BudgetOf(counted);
        std::printf("%-22s %9.2f %9.2f | %9.0f %9.0f %9.0f %9.0f %7.2f | %9.0f %9.0f %7.2f | %6.1fx\n",
                    qPrintable(what), Mb(QFileInfo(path).size()), Mb(counted), Mb(budget), Mb(ours.peak.resident),
                    Mb(ours.peak.address), Mb(limit), klbench::Median(ours.seconds), Mb(floor.peak.resident), Mb(floor.peak.address),
                    klbench::Median(floor.seconds), double(budget) / double(ours.peak.resident));
        std::fflush(stdout);
    }
    return true;
}

struct Run {
    QString what, tasks, sheet, tmpl, output;
    double cutOff = 0;
};

// Whole Process runs: the office holds the task workbook and the template
// and writes the output into the template.
bool Runs(OfficePeaks& Watch, const std::vector<Run>& List, const QString& Profile, int Rounds)
{
    std::printf("\nwhole Process runs (peaks over the rounds, median seconds of the run); the floor holds the two "
                "workbooks in LibreOffice alone; program: this program's own peak and what the run added to what "
                "it held, tmp: the most its offices' work folders took of the temporary folder\n");
    std::printf("%-40s %9s | %9s %9s %9s %9s %7s | %9s %9s | %9s %9s %9s | %7s\n", "run (MB)", "counted", "budget",
                "resident", "address", "limit", "run s", "floor", "address", "program", "added", "tmp", "margin");
    TklTD* td = objTDs->getItems(1);
    for (const Run& run : List) {
        const long long counted = Counted(run.tasks) + Counted(run.tmpl);
        klbench::Define(*td, run.tasks, run.sheet, run.tmpl, run.output, run.cutOff);
        Measure ours, floor;
        // The budget at the run's end: that of its workbooks, and of the
        // cells the run wrote.
        long long budget = 0;
        for (int r = 0; r < Rounds; ++r) {
            Watch.Reset();
            XLTakeLargestMemoryBudget();
            QFile::remove(run.output);
            bool ok = false;
            const long long folders = kltest::OfficeFolderBytes::Now();
            kltest::ResetProgramPeak();
            const long long held = kltest::ProgramPeak();
            double s = 0;
            {
                kltest::OfficeFolderBytes temporary;
                s = klbench::Seconds([&] { ok = objProcess->ProcessTD(1); });
                ours.temporary = std::max(ours.temporary, temporary.Largest() - folders);
            }
            ours.program = std::max(ours.program, kltest::ProgramPeak());
            ours.added = std::max(ours.added, kltest::ProgramPeak() - held);
            if (!ok || !QFile::exists(run.output)) {
                std::fprintf(stderr, "%s: the run failed\n", qPrintable(run.what));
                return false;
            }
            ours.Add(s, Watch.Largest());
            budget = std::max(budget, XLTakeLargestMemoryBudget());
            Watch.Reset();
            klbench::FloorOffice office(Profile);
            auto a = office.Open(run.tasks, true);
            auto b = office.Open(run.tmpl, false, true);
            floor.Add(0, Watch.Largest());
            klbench::FloorOffice::Close(b);
            klbench::FloorOffice::Close(a);
            office.Quit();
        }
        std::printf("%-40s %9.2f | %9.0f %9.0f %9.0f %9.0f %7.2f | %9.0f %9.0f | %9.0f %9.0f %9.1f | %6.1fx\n",
                    qPrintable(run.what), Mb(counted), Mb(budget), Mb(ours.peak.resident), Mb(ours.peak.address),
                    Mb(ours.peak.limit), klbench::Median(ours.seconds), Mb(floor.peak.resident),
                    Mb(floor.peak.address), Mb(ours.program), Mb(ours.added), Mb(ours.temporary),
                    double(budget) / double(ours.peak.resident));
        std::fflush(stdout);
    }
    return true;
}

// Workbooks that take the office past its budget: one of formulas that the
// count is made to judge as unpacking to 1 MB, whose office the watch stops,
// and one of a kilobyte that asks for a matrix of 23,000 by 23,000, whose
// office the address-space limit of its budget stops. The time and peak at
// which our office is stopped, beside LibreOffice alone: loading the first
// whole, and giving up the second under the same address-space limit.
bool Stopped(OfficePeaks& Watch, const QString& Dir, const QString& Profile, int Rounds)
{
    const struct {
        const char* what;
        QByteArray file;
        std::optional<long long> told;
    } books[] = {
        {"6,000,000 formulas that the count is made to take as 1 MB", hostile::Formulas(600000), 1 << 20},
        {"a matrix of 23,000 by 23,000, counted", hostile::Matrix(23000), std::nullopt},
    };
    bool stopped = true;
    for (const auto& book : books) {
        const QString path = Dir + QStringLiteral("/stopped.xlsx");
        {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(book.file) <= 0)
                return false;
        }
        const std::optional<long long> told = book.told;
        const XLCountSeam before = SetXLCountSeam([&](const QString&) { return told; });
        Measure ours, floor;
        QString message;
        long long budget = 0;
        for (int r = 0; r < Rounds; ++r) {
            Watch.Reset();
            XLApplicationPtr app = CreateXLApplication_LO();
            const double s = klbench::Seconds([&] {
                try {
                    Open(*app, path);
                } catch (const EOleException& e) {
                    message = e.Message;
                }
            });
            ours.Add(s, Watch.Largest());
            budget = XLOfficeMemoryBudget(app.get()).resident;
            const long long limit = XLOfficeMemoryBudget(app.get()).addressSpace;
            app->Quit();
            Watch.Reset();
            if (told) {
                FloorOpen(Watch, Profile, path, floor);
                continue;
            }
            OfficePeaks::Peak peak;
            const double t = klbench::Seconds([&] {
                klbench::FloorOffice office(Profile);
                const struct rlimit held {rlim_t(limit), rlim_t(limit)};
                prlimit(office.Pid(), RLIMIT_AS, &held, nullptr);
                try {
                    klbench::FloorOffice::Close(office.Open(path, true));
                } catch (const std::exception&) {
                    // Given up, as expected.
                }
                peak = Watch.Largest();
                office.Quit();
            });
            floor.Add(t, peak);
        }
        SetXLCountSeam(before);
        // A size as megabytes, or kilobytes below one.
        auto size = [](long long bytes) {
            return bytes < (1 << 20) ? QStringLiteral("%1 KB").arg(double(bytes) / 1024, 0, 'f', 1)
                                     : QStringLiteral("%1 MB").arg(Mb(bytes), 0, 'f', 1);
        };
        std::printf("\n%s (%s packed, %s unpacked): budget %.0f MB\n", book.what,
                    qPrintable(size(QFileInfo(path).size())), qPrintable(size(Counted(path))), Mb(budget));
        std::printf("  ours:  stopped after %6.2f s at %6.0f MB resident, %6.0f MB address space (limit %.0f MB)\n",
                    klbench::Median(ours.seconds), Mb(ours.peak.resident), Mb(ours.peak.address), Mb(ours.peak.limit));
        std::printf("  floor: %s in %6.2f s at %6.0f MB resident, %6.0f MB address space\n",
                    told ? "loaded whole" : "gave up under the same limit", klbench::Median(floor.seconds),
                    Mb(floor.peak.resident), Mb(floor.peak.address));
        std::printf("  message: %s\n", qPrintable(message));
        stopped = stopped && message.contains(QLatin1String("unpacks to more than it declares"));
    }
    return stopped;
}

// The displayed texts of one column of a task workbook (its baseline start
// dates, in a date format): the time of our read (a copy of the column, as
// the Process reads a column as shown) and this program's peak during it,
// beside LibreOffice alone writing and reading back the text export as shown
// of a worksheet that holds that column alone (the floor), and the text
// export of the whole worksheet (what such a read took before).
bool ShownColumn(const QString& Tasks, const QString& Sheet, int Count, const QString& Dir, const QString& Profile,
                 int Rounds)
{
    const QString last = QString::number(Count + 1);
    const QString options = QStringLiteral("44,34,76,1,,0,false,true,true,false,false,1");
    std::vector<double> ours, floor, whole;
    long long program = 0;
    QString first, lastShown;
    for (int r = 0; r < Rounds; ++r) {
        XLApplicationPtr app = CreateXLApplication_LO();
        XLWorksheetPtr ws = Open(*app, Tasks)->Worksheets()->Item(XLVariant(Sheet));
        kltest::ResetProgramPeak();
        ours.push_back(klbench::Seconds([&] {
            ws->Range(XLVariant(QStringLiteral("C2")), XLVariant(QStringLiteral("C") + last))->Copy();
        }));
        program = std::max(program, kltest::ProgramPeak());
        const QString copied = XLClipboard::Text();
        first = copied.section(QLatin1String("\r\n"), 0, 0);
        lastShown = copied.section(QLatin1String("\r\n"), Count - 1, Count - 1);
        XLClipboard::Clear();
        app->Quit();

        klbench::FloorOffice office(Profile);
        auto book = office.Open(Tasks, false);
        // The office names the file of one worksheet's export after the
        // worksheet: the one file in the folder is read.
        const QString csv = Dir + QStringLiteral("/floor-shown");
        auto exportShown = [&] {
            klbench::FloorOffice::Save(book, csv + QStringLiteral("/shown.csv"),
                                       QStringLiteral("Text - txt - csv (StarCalc)"), options);
            const QStringList files = QDir(csv).entryList(QDir::Files);
            QFile f(csv + QLatin1Char('/') + files.value(0));
            if (files.size() != 1 || !f.open(QIODevice::ReadOnly) || QString::fromUtf8(f.readAll()).isEmpty())
                throw std::runtime_error("The floor's text export could not be read.");
            f.remove();
        };
        whole.push_back(klbench::Seconds(exportShown));
        auto columns = klbench::uno::Reference<klbench::css::table::XColumnRowRange>(
                           klbench::FloorOffice::Sheet(book, Sheet), klbench::uno::UNO_QUERY_THROW)
                           ->getColumns();
        columns->removeByIndex(3, klbench::TaskCols - 3);
        columns->removeByIndex(0, 2);
        floor.push_back(klbench::Seconds(exportShown));
        klbench::FloorOffice::Close(book);
        office.Quit();
    }
    std::printf("\nthe displayed texts of a column of %d tasks (C2:C%s, dates; median seconds, this program's peak)\n",
                Count, qPrintable(last));
    std::printf("  ours:  %6.2f s, program peak %6.0f MB (%s ... %s)\n", klbench::Median(ours), Mb(program),
                qPrintable(first), qPrintable(lastShown));
    std::printf("  floor: %6.2f s, LibreOffice alone exporting as shown a worksheet of that column alone\n",
                klbench::Median(floor));
    std::printf("  the text export of the whole worksheet (%d columns), as such a read made before: %6.2f s\n",
                klbench::TaskCols, klbench::Median(whole));
    std::fflush(stdout);
    return !first.isEmpty() && !lastShown.isEmpty();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    int rounds = 3;
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "-r" && i + 1 < argc)
            rounds = std::max(1, atoi(argv[++i]));
        else if (QByteArray(argv[i]) == "--quick")
            quick = true;
    }
    QTemporaryDir work;
    const QString tmplXlsx = klbench::StartReportServices(work);
    if (tmplXlsx.isEmpty())
        return 1;
    const QString build = QCoreApplication::applicationDirPath() + QStringLiteral("/..");
    const QString tmplXls = build + QStringLiteral("/Templates/Kelo_TOV_Vyn_Template.xls");
    const QString sample = build + QStringLiteral("/Samples/Sample_Tasks.xlsx");
    const QString profile = work.path() + QStringLiteral("/floor-profile");
    objTDs->setActiveTD(objTDs->Add());
    const klbench::FailedRunCloser closer;

    int status = 0;
    try {
        const QString version = klbench::WarmProfile(profile, true);
        long processors = sysconf(_SC_NPROCESSORS_ONLN);
        std::printf("budget: %lld MB + %lld x counted bytes + %lld x cells written of resident memory; floor: "
                    "LibreOffice %s alone; %ld processors; %d rounds; load average %s\n",
                    kOfficeMemoryBase >> 20, kOfficeMemoryPerByte, kOfficeMemoryPerCell, qPrintable(version),
                    processors, rounds,
                    qPrintable(klbench::LoadAverage()));
        struct Tasks {
            int count;
            const char* ext;
            int years;
            QString path, sheet;
            double cutOff = 0;
        };
        // Over ten years as the Process benchmark makes them, and a few tasks
        // over a century, whose run writes a long Chart Data.
        std::vector<Tasks> tasks = {{50000, "xlsx", 10, {}, {}}, {50000, "xls", 10, {}, {}}, {300, "xlsx", 120, {}, {}},
                                    {300, "xls", 120, {}, {}}};
        if (!quick)
            tasks.push_back({100000, "xlsx", 10, {}, {}});
        std::vector<std::pair<QString, QString>> books = {{QStringLiteral("sample"), sample},
                                                          {QStringLiteral("template .xlsx"), tmplXlsx},
                                                          {QStringLiteral("template .xls"), tmplXls}};
        for (Tasks& t : tasks) {
            t.path = work.path() + QStringLiteral("/tasks%1-%2.%3").arg(t.count).arg(t.years).arg(QLatin1String(t.ext));
            int days = 0;
            t.cutOff = klbench::MakeTasks(t.path, t.count, t.years, t.sheet, days);
            books.push_back({QStringLiteral("%1 tasks %2 y .%3").arg(t.count).arg(t.years).arg(QLatin1String(t.ext)),
                             t.path});
        }
        OfficePeaks watch;
        if (!Workbooks(watch, books, profile, rounds))
            return 1;

        std::vector<Run> runs;
        // The sample's own definition is not needed for its memory: every
        // series and report over its columns, as over the synthetic ones.
        for (const Tasks& t : tasks) {
            const QString ext = QLatin1String(t.ext);
            runs.push_back({QStringLiteral("%1 tasks %2 y .%3 -> .%3").arg(t.count).arg(t.years).arg(ext), t.path, t.sheet,
                            ext == QLatin1String("xls") ? tmplXls : tmplXlsx,
                            work.path() + QStringLiteral("/output.") + ext, t.cutOff});
        }
        // A task list whose one shared text of 32,767 characters shows in
        // every row of a column no map names, with and without error cells
        // in its man hours column, whose displayed texts the run reads.
        const int shownRows = quick ? 5000 : 20000;
        for (const int errors : {0, 80}) {
            const QString path = work.path() + QStringLiteral("/shown%1.xlsx").arg(errors);
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(hostile::SharedTextTasks(shownRows, errors)) <= 0)
                return 1;
            runs.push_back({QStringLiteral("%1 tasks, a shared text, %2 #N/A").arg(shownRows).arg(errors), path,
                            QStringLiteral("Tasks"), tmplXlsx, work.path() + QStringLiteral("/output.xlsx"),
                            41883});
        }
        if (!Runs(watch, runs, profile, rounds))
            status = 1;
        {
            QString sheet;
            int days = 0;
            const QString path = work.path() + QStringLiteral("/tasks150000.xlsx");
            klbench::MakeTasks(path, 150000, 10, sheet, days);
            if (!ShownColumn(path, sheet, 150000, work.path(), profile, rounds))
                status = 1;
        }
        if (!Stopped(watch, work.path(), profile, rounds))
            status = 1;
    } catch (const Exception& e) {
        klbench::ReportFailure(e);
        status = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the floor failed: %s\n", e.what());
        status = 1;
    }
    Progress()->hide();
    klbench::FreeEngineServices();
    return status;
}
