// A Process run by a program started under an address-space limit of the
// user's session (as `ulimit -v` sets one), below what an office may take:
// the run ends, with its output or with a message that says that the
// session's memory limit was reached, never by a signal, never by a wait
// without end, and never blaming the sound workbook it reads.
//
// Each run is made by this test program started again, in a process of its
// own under the limit (KL_MEMORY_LIMIT_RUN names the folder of the run's
// workbooks and of what the run tells). And a run that the program itself
// cannot get memory for ends as any failed run, with a message that says so.
#include "tests/engine/test_Sample_Support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>

#include <csignal>
#include <memory>

#include <sys/resource.h>
#include <unistd.h>

using namespace klengtest;

namespace {

constexpr int kTasks = 1000;

// The cut-off date of the runs: 05-Jan-2015.
const QDate kCutOff(2015, 1, 5);

// The task workbook of an ordinary list of kTasks tasks a day apart from
// 06-Jan-2014, every map column (A to S) filled, those finished by the
// cut-off date complete.
void MakeTasks(const QString& Path)
{
    Sheet tasks{QStringLiteral("Tasks"),
                {{T("ID"), T("Name"), T("BL Start"), T("BL Finish"), T("BL Early Start"), T("BL Early Finish"),
                  T("BL Late Start"), T("BL Late Finish"), T("BL MH"), T("BL Cost"), T("Start"), T("Finish"),
                  T("Early Start"), T("Early Finish"), T("Late Start"), T("Late Finish"), T("MH"), T("Cost"),
                  T("% Complete")}},
                {},
                {}};
    for (int i = 0; i < kTasks; ++i) {
        const QDate start = QDate(2014, 1, 6).addDays(i);
        auto day = [&](int d) { return Cell::Date(start.addDays(d).toString(Qt::ISODate)); };
        tasks.Rows.push_back({T(QStringLiteral("T%1").arg(i + 1, 4, 10, QLatin1Char('0'))),
                              T(QStringLiteral("Task number %1").arg(i + 1)), day(0), day(20), day(0), day(15),
                              day(5), day(20), Cell::Num(40 + i % 400), Cell::Num(400 + i), day(2), day(24), day(2),
                              day(20), day(6), day(24), Cell::Num(44 + i % 400), Cell::Num(440 + i),
                              Cell::Pct(start.addDays(24) <= kCutOff ? 1 : 0)});
    }
    WorkbookMaker::Get().Make(Path, {tasks});
}

class MemoryLimitRuns : public SampleRunTest {};

// This test program, started again with the filter of the test that is
// running, in a process group of its own held to Limit bytes of address
// space, with KL_MEMORY_LIMIT_RUN naming Run.
std::unique_ptr<QProcess> StartHeld(long long Limit, const QString& Run)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KL_MEMORY_LIMIT_RUN"), Run);
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::MergedChannels);
    const rlim_t limit = rlim_t(Limit);
    p->setChildProcessModifier([limit] {
        ::setpgid(0, 0);
        const struct rlimit held {limit, limit};
        ::setrlimit(RLIMIT_AS, &held);
    });
    p->start(QCoreApplication::applicationFilePath(),
             {QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(test->test_suite_name()),
                                                          QLatin1String(test->name()))});
    return p;
}

// A Process of an ordinary task list by a program held to 400 MB, 700 MB and
// 1.2 GB of address space (each run at the same time, in a process of its
// own): each run ends with its output, or with a message that says that the
// memory limit of the session was reached, never blaming the workbook; the
// program ends by itself, and neither workbook changes.
TEST_F(MemoryLimitRuns, AProcessUnderTheSessionsMemoryLimitEndsWithItsOutputOrSaysSo)
{
    const QString run = qEnvironmentVariable("KL_MEMORY_LIMIT_RUN");
    if (!run.isEmpty()) {
        // The run under the limit, of the workbooks the test has made: what
        // it shows goes into its folder (whether it ended with its output,
        // then the ID of each dialog and its lines, indented).
        td->SCF()->setDSF_DrivePathFilenameExtn(run + QStringLiteral("/tasks.xlsx"));
        td->SCF()->setTF_DrivePathFilenameExtn(run + QStringLiteral("/template.xlsx"));
        td->SCF()->setOF_DrivePathFilenameExtn(run + QStringLiteral("/out/output.xlsx"));
        td->SCO()->setCutOffDate(QDate(1899, 12, 30).daysTo(kCutOff));
        DialogLog log;
        const bool done = Process(log);
        QByteArray told = done ? "done\n" : "failed\n";
        for (const ShownDlg& d : log.Shown) {
            told += d.MsgID.toUtf8() + '\n';
            for (const QString& line : d.Lines)
                told += "  " + line.toUtf8() + '\n';
        }
        QFile f(run + QStringLiteral("/told.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(told);
        return;
    }
    MakeTasks(dir.file(QStringLiteral("tasks.xlsx")));
    auto bytes = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray tasks = bytes(dir.file(QStringLiteral("tasks.xlsx")));
    const QByteArray tmpl = bytes(dir.file(QStringLiteral("template.xlsx")));
    ASSERT_FALSE(tasks.isEmpty());
    ASSERT_FALSE(tmpl.isEmpty());
    struct Held {
        const char* name;
        long long limit;
        QString dir;
        std::unique_ptr<QProcess> program;
    };
    Held runs[] = {{"400 MB", 400LL << 20, {}, {}}, {"700 MB", 700LL << 20, {}, {}}, {"1.2 GB", 1200LL << 20, {}, {}}};
    for (Held& h : runs) {
        h.dir = dir.file(QStringLiteral("run-%1").arg(h.limit >> 20));
        ASSERT_TRUE(QDir().mkpath(h.dir + QStringLiteral("/out")));
        ASSERT_TRUE(QFile::copy(dir.file(QStringLiteral("tasks.xlsx")), h.dir + QStringLiteral("/tasks.xlsx")));
        ASSERT_TRUE(QFile::copy(dir.file(QStringLiteral("template.xlsx")), h.dir + QStringLiteral("/template.xlsx")));
        h.program = StartHeld(h.limit, h.dir);
    }
    // Each run takes some seconds: the wait is there only so that a run
    // that never ends fails the test rather than the whole entry. A run
    // still going after seven minutes is killed (its offices die with it).
    QElapsedTimer waited;
    waited.start();
    const qint64 wait = 420 * 1000;
    for (Held& h : runs) {
        SCOPED_TRACE(h.name);
        QProcess& p = *h.program;
        const pid_t group = pid_t(p.processId());
        ASSERT_GT(group, 0) << "the run under the limit did not start";
        const bool ended = p.waitForFinished(int(std::max<qint64>(1, wait - waited.elapsed())));
        ::kill(-group, SIGKILL);
        if (!ended)
            p.waitForFinished(-1);
        const QByteArray out = p.readAll();
        if (!ended) {
            ADD_FAILURE() << "the run under the limit did not end\n" << out.toStdString();
            continue;
        }
        std::fprintf(stderr, "%s: ended within %.1f s\n", h.name, waited.elapsed() / 1000.0);
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << out.toStdString();
        EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
        const QString told = QString::fromUtf8(bytes(h.dir + QStringLiteral("/told.txt")));
        std::fprintf(stderr, "%s", qPrintable(told));
        const QString output = h.dir + QStringLiteral("/out/output.xlsx");
        if (told.startsWith(QLatin1String("done\n"))) {
            EXPECT_TRUE(QFile::exists(output));
        } else {
            EXPECT_TRUE(told.startsWith(QLatin1String("failed\nUP004\n"))) << told.toStdString();
            EXPECT_TRUE(told.contains(QStringLiteral("the memory limit of this session, %1 MB of address space for "
                                                     "each program (ulimit -v), was reached")
                                          .arg(h.limit >> 20)))
                << told.toStdString();
            EXPECT_FALSE(told.contains(QLatin1String("unpacks to more than it declares"))) << told.toStdString();
            EXPECT_FALSE(QFile::exists(output));
        }
        EXPECT_EQ(bytes(h.dir + QStringLiteral("/tasks.xlsx")), tasks);
        EXPECT_EQ(bytes(h.dir + QStringLiteral("/template.xlsx")), tmpl);
    }
}

// A run that this program cannot get memory for (here, as the task
// workbook is counted) ends as any failed run: its message says so, naming
// the limit of the session where there is one, its office is gone, and
// nothing is written.
TEST_F(MemoryLimitRuns, ARunThisProgramCannotGetMemoryForEndsAsAFailedRun)
{
    UseDefaultTemplate(QStringLiteral("xlsx"));
    const XLCountSeam before =
        SetXLCountSeam([](const QString&) -> std::optional<long long> { throw std::bad_alloc(); });
    const auto restore = qScopeGuard([&] { SetXLCountSeam(before); });
    struct rlimit was {};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &was), 0);
    const rlim_t limited = std::min<rlim_t>(64ULL << 30, was.rlim_max);
    const struct {
        const char* name;
        rlim_t limit; // this program's own during the run
        QString details;
    } cases[] = {
        {"no limit", RLIM_INFINITY, QStringLiteral("Details: This program ran out of memory.")},
        {"a limit of the session", limited,
         QStringLiteral("Details: This program was refused memory: the memory limit of this session, %1 MB of address "
                        "space for each program (ulimit -v), was reached.")
             .arg(limited >> 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No process can raise its hard limit.
        if (c.limit > was.rlim_max)
            continue;
        const struct rlimit held {c.limit, was.rlim_max};
        ASSERT_EQ(setrlimit(RLIMIT_AS, &held), 0);
        DialogLog log;
        const bool done = Process(log);
        setrlimit(RLIMIT_AS, &was);
        EXPECT_FALSE(done);
        ASSERT_EQ(log.IDs(), QStringList{QStringLiteral("UP004")});
        EXPECT_TRUE(log.Shown[0].Lines.contains(c.details)) << log.Shown[0].Lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(Progress()->isVisible());
        EXPECT_FALSE(QFile::exists(Output()));
        EXPECT_EQ(LiveChildren(), 0);
    }
}

} // namespace
