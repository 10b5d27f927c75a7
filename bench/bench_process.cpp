// Speed of a whole Process run on synthetic task workbooks of T tasks over Y
// years, beside LibreOffice alone doing the same spreadsheet work in the
// fewest calls (the floor), alternating the two, each at least three times.
//
// Ours, stage by stage as its progress lines mark them: read (the office
// started, the checks of the files and the task table, up to the line that
// closes the office after the read, which keeps it for the writing), compute
// (the filter to the report values), write (the five report worksheets, from
// the line that opens the office again), save (the output workbook and the
// office quitting).
//
// The floor, over UNO with nothing of ours in between: one office in a warm
// profile (the installed version recorded, its first start made before the
// timing); the task workbook opened once and each mapped column read in one
// call; the template opened; in the Task Summary and the Chart Data the rows
// inserted inside the tables (so that the charts grow) and each table
// written as one array; the Task Summary coloured per block of columns of one
// colour; the Task Summary's columns that our writer fits to their widest
// values fitted (as our output has them; the fit's time is printed apart);
// each summary worksheet's block of items read and written in one call
// each; the result saved in the same format; the office quit.
//
// Prints the medians, the ratio of the medians, the ratio to the floor
// without the fit, and the load average; then, for ours, the processor time
// of the write stage, of this program and of its office apart (less swayed
// by a busy machine than the times), and the calls it made into the office.
//
// With -t, every other Task Name is a text of two lines with a tab in its
// first (the office keeps such a text as paragraphs, and gives a read of
// many cells its tab as U+0001) and the others are numbers; each round runs
// that list, the same list with blanks for the tabs (the control) and the
// floor, in turn, and the ratio of the medians of the two lists follows,
// with each round's pair of times.
//
// Usage: bench_process [-r rounds] [-t] [tasks years]...   (3 rounds; default
// runs 1,000 x 1, 10,000 x 10 and 50,000 x 10)
#include "bench/klBenchProject.h"
#include "app/F_Progress.h"
#include "engine/klRH.h"
#include "engine/klReportCells.h"
#include "engine/klSeries.h"
#include "engine/klTasks.h"
#include "model/klDSM.h"
#include "model/klPD.h"
#include "model/klSCF.h"
#include "model/klSCO.h"
#include "spreadsheet/XLRef.h"
#include "spreadsheet/XLAuto_LO.h"
#include "spreadsheet/klXL_Adapter.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace uno = com::sun::star::uno;

// The processor time this program has taken, in seconds.
double OwnCpu()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The application of the façade's office (null without one).
XLApplication* OfficeApp()
{
    const TklXL_Adapter* a = objXL ? objXL->CurrentAdapter() : nullptr;
    return a ? a->XLApp.get() : nullptr;
}

// The calls made into the façade's office so far (0 without one).
long OfficeCalls() { return OfficeApp() ? XLCallCount(OfficeApp()) : 0; }

// The processor time the office of the façade has taken, in seconds (0
// without one).
double OfficeCpu()
{
    const pid_t pid = OfficeApp() ? XLOfficeProcessId(OfficeApp()) : 0;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return 0;
    // The fields after the command's closing parenthesis: state is field 3,
    // user and system time fields 14 and 15.
    const QByteArray text = stat.readAll();
    const QList<QByteArray> f = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return f.size() > 12 ? (f[11].toDouble() + f[12].toDouble()) / double(sysconf(_SC_CLK_TCK)) : 0;
}


// The moments a Process run's stages end, from its progress lines: the
// office's closing step after the read, its opening step for the writing,
// the save begun (seconds from Start).
class StageClock {
public:
    StageClock()
    {
        auto* model = Progress()->LB_Progress->model();
        auto look = [this] {
            // Only the last line: listing every line at each change would time the clock itself.
            const QListWidget* list = Progress()->LB_Progress;
            if (list->count() == 0)
                return;
            const QString last = list->item(list->count() - 1)->text();
            const double now = m_timer.nsecsElapsed() / 1e9;
            if (Read < 0 && last.contains(getUIT(636)) && last.contains(getUIT(637))) {
                Read = now;
            } else if (Read >= 0 && Compute < 0 && last.contains(getUIT(627))) {
                Compute = now;
                m_own = OwnCpu();
                m_office = OfficeCpu();
                m_calls = OfficeCalls();
            } else if (Compute >= 0 && Write < 0 && last.contains(getUIT(634).section(QLatin1Char('%'), 0, 0))) {
                Write = now;
                WriteOwnCpu = OwnCpu() - m_own;
                WriteOfficeCpu = OfficeCpu() - m_office;
                WriteCalls = OfficeCalls() - m_calls;
            }
        };
        // With KL_BENCH_STEPS set, every step line as it is added, after the time since the start.
        static const bool steps = qEnvironmentVariableIsSet("KL_BENCH_STEPS");
        auto step = [this, look] {
            if (steps) {
                const QListWidget* list = Progress()->LB_Progress;
                if (list->count() > 1)
                    std::fprintf(stderr, "%8.3f  %s\n", m_timer.nsecsElapsed() / 1e9,
                                 qPrintable(list->item(list->count() - 2)->text().trimmed()));
            }
            look();
        };
        m_c1 = QObject::connect(model, &QAbstractItemModel::rowsInserted, Progress(), step);
        m_c2 = QObject::connect(model, &QAbstractItemModel::dataChanged, Progress(), look);
        m_timer.start();
    }
    ~StageClock()
    {
        QObject::disconnect(m_c1);
        QObject::disconnect(m_c2);
    }
    StageClock(const StageClock&) = delete;
    StageClock& operator=(const StageClock&) = delete;
    double Now() const { return m_timer.nsecsElapsed() / 1e9; }
    double Read = -1, Compute = -1, Write = -1;
    // The processor time of the write stage, of this program and of its
    // office.
    double WriteOwnCpu = 0, WriteOfficeCpu = 0;
    // The calls the write stage made into the office.
    long WriteCalls = 0;

private:
    QElapsedTimer m_timer;
    double m_own = 0, m_office = 0;
    long m_calls = 0;
    QMetaObject::Connection m_c1, m_c2;
};

// What the floor does, in the worksheets of the template and the task workbook.
struct FloorJob {
    QString Profile, Input, TaskSheet, Template, Output;
    int Tasks = 0, Days = 0;
    QString TSSheet, CDSheet;
    int TSFirst = 0, CDFirst = 0;
    struct Colours {
        int FirstCol, LastCol, Font, Fill;
    };
    std::vector<Colours> TSColours; // runs of Task Summary columns of one colour
    int TSFit1 = 0, TSFit2 = 0;     // the Task Summary columns fitted to their widest values
    struct Items {
        QString Sheet;
        int Col1, Row1, Col2, Row2;
        std::vector<std::pair<int, int>> Cells; // (column, row)
    };
    std::vector<Items> Summaries;
};

// The colour as the office takes it (0xRRGGBB) from a workbook colour ($BBGGRR).
int OfficeColour(int C) { return ((C & 0xFF) << 16) | (C & 0xFF00) | ((C >> 16) & 0xFF); }

FloorJob::Items SummaryItems(const QString& Sheet, const TklRFs& RFs)
{
    FloorJob::Items items{Sheet, 1 << 20, 1 << 20, 0, 0, {}};
    for (int i = 1; i <= RFs.Count(); ++i) {
        const TklRF& item = *RFs.getItems(i);
        items.Cells.push_back({item.Col(), item.Row()});
        items.Col1 = std::min(items.Col1, item.Col());
        items.Row1 = std::min(items.Row1, item.Row());
        items.Col2 = std::max(items.Col2, item.Col());
        items.Row2 = std::max(items.Row2, item.Row());
    }
    return items;
}

FloorJob MakeFloorJob(const TklTD& TD, const QString& Profile, const QString& Output, int Tasks, int Days)
{
    const TklSCF& f = *TD.SCF();
    FloorJob job;
    job.Profile = Profile;
    job.Input = f.getDSF_DrivePathFilenameExtn();
    job.TaskSheet = f.DSF_TaskWS();
    job.Template = f.getTF_DrivePathFilenameExtn();
    job.Output = Output;
    job.Tasks = Tasks;
    job.Days = Days;
    job.TSSheet = f.TF_TaskSummaryWS();
    job.CDSheet = f.TF_ChartDataWS();
    job.TSFirst = f.getTF_TaskSummaryFirstRow();
    job.CDFirst = f.getTF_ChartDataFirstRow();
    for (int col = 1; col <= TaskSummaryColCount; ++col) {
        const TklRF& item = *objRFs_TS->getItems(17 + col);
        const int font = OfficeColour(WorkbookColor(item.FontColor()));
        const int fill = OfficeColour(WorkbookColor(item.CellColor()));
        if (!job.TSColours.empty() && job.TSColours.back().Font == font && job.TSColours.back().Fill == fill &&
            job.TSColours.back().LastCol == item.Col() - 1)
            job.TSColours.back().LastCol = item.Col();
        else
            job.TSColours.push_back({item.Col(), item.Col(), font, fill});
    }
    job.TSFit1 = XLRef::ColNumber(objRHs_TS->getItems(24)->CellColLetters());
    job.TSFit2 = XLRef::ColNumber(objRHs_TS->getItems(38)->CellColLetters());
    job.Summaries = {SummaryItems(f.TF_ProjectSummaryWS(), *objRFs_PS),
                     SummaryItems(f.TF_BaselineSummaryWS(), *objRFs_BLS),
                     SummaryItems(f.TF_TargetSummaryWS(), *objRFs_TGTS)};
    return job;
}

struct Stages {
    double Read = 0, Compute = 0, Write = 0, Save = 0, Total = 0;
    double Fit = 0; // the floor's part of Write that fits the Task Summary's columns
    double WriteOwnCpu = 0, WriteOfficeCpu = 0; // ours: the write stage's processor time
    double WriteCalls = 0;                      // and its calls into the office
};

using Table = uno::Sequence<uno::Sequence<uno::Any>>;

Table MakeTable(int Rows, int Cols, const std::function<uno::Any(int, int)>& Cell)
{
    Table t(Rows);
    for (int r = 0; r < Rows; ++r) {
        uno::Sequence<uno::Any> row(Cols);
        uno::Any* p = row.getArray();
        for (int c = 0; c < Cols; ++c)
            p[c] = Cell(r, c);
        t.getArray()[r] = row;
    }
    return t;
}

// LibreOffice alone doing the run's spreadsheet work (read: start, the task
// workbook opened, read and closed; write: the template opened and filled;
// save: saved, closed, quit).
Stages RunFloor(const FloorJob& Job)
{
    using klbench::FloorOffice;
    QElapsedTimer t;
    t.start();
    Stages s;
    FloorOffice office(Job.Profile);
    {
        auto doc = office.Open(Job.Input, true);
        auto sheet = FloorOffice::Sheet(doc, Job.TaskSheet);
        for (int c = 1; c <= klbench::TaskCols; ++c)
            FloorOffice::Read(FloorOffice::Block(sheet, c, 2, c, Job.Tasks + 1));
        FloorOffice::Close(doc);
    }
    s.Read = t.nsecsElapsed() / 1e9;
    auto book = office.Open(Job.Template, false, true);
    {
        auto sheet = FloorOffice::Sheet(book, Job.TSSheet);
        FloorOffice::InsertRows(sheet, Job.TSFirst + 1, Job.Tasks - 2);
        const int last = Job.TSFirst + Job.Tasks - 1;
        FloorOffice::Write(FloorOffice::Block(sheet, 1, Job.TSFirst, TaskSummaryColCount, last),
                           MakeTable(Job.Tasks, TaskSummaryColCount, [](int r, int c) {
                               if (c == 1)
                                   return uno::Any(klbench::ToO(QStringLiteral("T%1").arg(r + 1, 6, 10, QLatin1Char('0'))));
                               if (c == 2)
                                   return uno::Any(klbench::ToO(QStringLiteral("Task number %1").arg(r + 1)));
                               if (c >= 3 && c <= 9)
                                   return uno::Any(klbench::ToO(QStringLiteral("In Progress")));
                               if (c == 10 || c == 11)
                                   return uno::Any(rtl::OUString());
                               return uno::Any(double(r + c));
                           }));
        for (const FloorJob::Colours& run : Job.TSColours)
            FloorOffice::Colour(FloorOffice::Block(sheet, run.FirstCol, Job.TSFirst, run.LastCol, last), run.Font,
                                run.Fill);
        const double fit0 = t.nsecsElapsed() / 1e9;
        FloorOffice::FitColumns(sheet, Job.TSFit1, Job.TSFit2);
        s.Fit = t.nsecsElapsed() / 1e9 - fit0;
    }
    {
        auto sheet = FloorOffice::Sheet(book, Job.CDSheet);
        FloorOffice::InsertRows(sheet, Job.CDFirst + 1, Job.Days - 2);
        FloorOffice::Write(FloorOffice::Block(sheet, 1, Job.CDFirst, ChartColCount, Job.CDFirst + Job.Days - 1),
                           MakeTable(Job.Days, ChartColCount, [](int r, int c) {
                               if (c == 0)
                                   return uno::Any(klbench::ToO(QDate(2014, 1, 6).addDays(r).toString(QStringLiteral("dd-MMM-yyyy"))));
                               return uno::Any(r * 0.5 + c);
                           }));
    }
    for (const FloorJob::Items& items : Job.Summaries) {
        auto block = FloorOffice::Block(FloorOffice::Sheet(book, items.Sheet), items.Col1, items.Row1, items.Col2,
                                        items.Row2);
        Table values = FloorOffice::Read(block);
        for (const auto& [col, row] : items.Cells)
            values.getArray()[row - items.Row1].getArray()[col - items.Col1] <<= double(col * row);
        FloorOffice::Write(block, values);
    }
    s.Write = t.nsecsElapsed() / 1e9 - s.Read;
    FloorOffice::Save(book, Job.Output, QStringLiteral("Calc MS Excel 2007 XML"));
    FloorOffice::Close(book);
    office.Quit();
    s.Total = t.nsecsElapsed() / 1e9;
    if (QFileInfo(Job.Output).size() == 0)
        throw std::runtime_error("LibreOffice alone saved no output workbook.");
    s.Save = s.Total - s.Read - s.Write;
    return s;
}

// Our whole Process run, stage by stage; false when it failed.
bool RunOurs(const QString& Output, Stages& S)
{
    QFile::remove(Output);
    StageClock clock;
    const bool ok = objProcess->ProcessTD(1);
    S.Total = clock.Now();
    if (!ok || clock.Write < 0)
        return false;
    S.Read = clock.Read;
    S.Compute = clock.Compute - clock.Read;
    S.Write = clock.Write - clock.Compute;
    S.Save = S.Total - clock.Write;
    S.WriteOwnCpu = clock.WriteOwnCpu;
    S.WriteOfficeCpu = clock.WriteOfficeCpu;
    S.WriteCalls = double(clock.WriteCalls);
    return true;
}

Stages MedianStages(const std::vector<Stages>& Runs)
{
    auto median = [&](double Stages::*Field) {
        std::vector<double> v;
        for (const Stages& s : Runs)
            v.push_back(s.*Field);
        return klbench::Median(v);
    };
    return {median(&Stages::Read),  median(&Stages::Compute), median(&Stages::Write),
            median(&Stages::Save),  median(&Stages::Total),   median(&Stages::Fit),
            median(&Stages::WriteOwnCpu), median(&Stages::WriteOfficeCpu), median(&Stages::WriteCalls)};
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int rounds = 3;
    bool tabs = false;
    klbench::TakeOptions(argc, argv, "-r", rounds, "-t", tabs);
    std::vector<std::pair<int, int>> runs = klbench::TaskYearRuns(argc, argv);
    if (runs.empty())
        runs = {{1000, 1}, {10000, 10}, {50000, 10}};

    QTemporaryDir work;
    const QString tmpl = klbench::StartReportServices(work);
    if (tmpl.isEmpty())
        return 1;
    const QString input = work.path() + QStringLiteral("/tasks.xlsx");
    const QString control = work.path() + QStringLiteral("/control.xlsx");
    const QString output = work.path() + QStringLiteral("/output.xlsx");
    const QString floorOutput = work.path() + QStringLiteral("/floor-output.xlsx");
    const QString profile = work.path() + QStringLiteral("/floor-profile");
    objTDs->setActiveTD(objTDs->Add());
    TklTD* td = objTDs->getItems(1);
    const klbench::FailedRunCloser closer;

    int status = 0;
    try {
        const QString version = klbench::WarmProfile(profile, true);
        std::printf("floor: LibreOffice %s alone over UNO, warm profile recording version %s; %d alternating rounds, "
                    "medians in seconds\n",
                    qPrintable(version), qPrintable(klbench::RecordedVersion(profile)), rounds);
        std::printf("%-22s | %7s %7s %7s %7s %7s | %7s %7s %7s %7s %7s | %6s %6s | %s | %s\n", "tasks x years", "read",
                    "compute", "write", "save", "ours", "read", "write", "(fit)", "save", "floor", "ratio", "no fit",
                    "load average (start / end)", "write cpu: ours office, calls");
        std::fflush(stdout);
        for (const auto& [tasks, years] : runs) {
            QString sheet;
            int days = 0;
            // The task lists each round runs: one, or with -t the names with
            // tabs and their control.
            std::vector<std::pair<const char*, QString>> lists = {{"", input}};
            auto name = [](const QString& Gap) { return [Gap](int i) { return klbench::AlternateTaskName(i, Gap); }; };
            double cutOff = 0;
            if (tabs) {
                lists = {{"tabs", input}, {"blanks", control}};
                cutOff = klbench::MakeTasks(input, tasks, years, sheet, days, name(QStringLiteral("\t")));
                klbench::MakeTasks(control, tasks, years, sheet, days, name(QStringLiteral(" ")));
            } else {
                cutOff = klbench::MakeTasks(input, tasks, years, sheet, days);
            }
            klbench::Define(*td, input, sheet, tmpl, output, cutOff);
            const FloorJob job = MakeFloorJob(*td, profile, floorOutput, tasks, days);
            const QString loadBefore = klbench::LoadAverage();
            std::vector<std::vector<Stages>> ours(lists.size());
            std::vector<Stages> floor;
            bool failed = false;
            const int turns = static_cast<int>(lists.size()) + 1;
            for (int r = 0; r < rounds && !failed; ++r) {
                // Each round starts one turn later: ours first in even
                // rounds, the floor first in odd ones, the lists in turn.
                for (int k = 0; k < turns && !failed; ++k) {
                    const int turn = (k + r) % turns;
                    if (turn == turns - 1) {
                        floor.push_back(RunFloor(job));
                        continue;
                    }
                    td->SCF()->setDSF_DrivePathFilenameExtn(lists[static_cast<size_t>(turn)].second);
                    Stages s;
                    if (!RunOurs(output, s)) {
                        std::fprintf(stderr, "%d tasks over %d years: the run failed\n", tasks, years);
                        failed = true;
                    }
                    ours[static_cast<size_t>(turn)].push_back(s);
                }
            }
            td->SCF()->setDSF_DrivePathFilenameExtn(input);
            if (failed) {
                status = 1;
                continue;
            }
            const Stages f = MedianStages(floor);
            std::vector<double> withoutFit;
            for (const Stages& s : floor)
                withoutFit.push_back(s.Total - s.Fit);
            for (size_t l = 0; l < lists.size(); ++l) {
                const Stages o = MedianStages(ours[l]);
                std::printf("%7d x %-2d (%5d days) %-6s| %7.2f %7.2f %7.2f %7.2f %7.2f | %7.2f %7.2f %7.2f %7.2f %7.2f | %6.2f "
                            "%6.2f | %s / %s | %5.2f %5.2f %6.0f\n",
                            tasks, years, days, lists[l].first, o.Read, o.Compute, o.Write, o.Save, o.Total, f.Read,
                            f.Write, f.Fit, f.Save, f.Total, o.Total / f.Total, o.Total / klbench::Median(withoutFit),
                            qPrintable(loadBefore), qPrintable(klbench::LoadAverage()), o.WriteOwnCpu, o.WriteOfficeCpu,
                            o.WriteCalls);
            }
            if (tabs) {
                const Stages t = MedianStages(ours[0]), b = MedianStages(ours[1]);
                std::printf("  tabs / blanks: whole run %.2f, read stage %.2f; rounds (tabs, blanks):", t.Total / b.Total,
                            t.Read / b.Read);
                for (size_t r = 0; r < ours[0].size(); ++r)
                    std::printf(" (%.2f, %.2f)", ours[0][r].Total, ours[1][r].Total);
                std::printf("\n");
            }
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the floor failed: %s\n", e.what());
        status = 1;
    } catch (const uno::Exception& e) {
        std::fprintf(stderr, "the floor failed: %s\n", rtl::OUStringToOString(e.Message, RTL_TEXTENCODING_UTF8).getStr());
        status = 1;
    }
    Progress()->hide();
    klbench::FreeEngineServices();
    return status;
}
