// A Process run by a program started under a memory limit of the user's
// session, below what an office may take: an address space (`ulimit -v`,
// soft and hard, or `ulimit -S -v` alone, which holds the program below its
// offices) or an amount of data (`ulimit -d`, or `ulimit -S -d` alone, as a
// soft `data` item of limits.conf sets it); or under the lowest limit of
// open files (`ulimit -n`) it starts with. The run ends, with its output or with
// a message that says which limit of the session was reached, never by a signal, never by a wait without end, never blaming the
// sound workbook it reads, and leaving nothing in the temporary folder.
//
// Each run is made by this test program started again, in a process of its
// own under the limit (KL_MEMORY_LIMIT_RUN names the folder of the run's
// workbooks and of what the run tells). And a run that the program itself
// cannot get memory for ends as any failed run, with a message that says so.
#include "tests/engine/test_Sample_Support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>

#include <csignal>
#include <memory>

#include <sys/resource.h>
#include <unistd.h>

using namespace klengtest;

namespace {

// The cut-off date of the runs: 05-Jan-2015.
const QDate kCutOff(2015, 1, 5);

// The task workbook of an ordinary list of Tasks tasks, a day apart over
// the 1,000 days from 06-Jan-2014, every map column (A to S) filled, those
// finished by the cut-off date complete.
void MakeTasks(const QString& Path, int Tasks)
{
    Sheet tasks{QStringLiteral("Tasks"),
                {{T("ID"), T("Name"), T("BL Start"), T("BL Finish"), T("BL Early Start"), T("BL Early Finish"),
                  T("BL Late Start"), T("BL Late Finish"), T("BL MH"), T("BL Cost"), T("Start"), T("Finish"),
                  T("Early Start"), T("Early Finish"), T("Late Start"), T("Late Finish"), T("MH"), T("Cost"),
                  T("% Complete")}},
                {},
                {}};
    for (int i = 0; i < Tasks; ++i) {
        const QDate start = QDate(2014, 1, 6).addDays(i % 1000);
        auto day = [&](int d) { return Cell::Date(start.addDays(d).toString(Qt::ISODate)); };
        tasks.Rows.push_back({T(QStringLiteral("T%1").arg(i + 1, 5, 10, QLatin1Char('0'))),
                              T(QStringLiteral("Task number %1").arg(i + 1)), day(0), day(20), day(0), day(15),
                              day(5), day(20), Cell::Num(40 + i % 400), Cell::Num(400 + i), day(2), day(24), day(2),
                              day(20), day(6), day(24), Cell::Num(44 + i % 400), Cell::Num(440 + i),
                              Cell::Pct(start.addDays(24) <= kCutOff ? 1 : 0)});
    }
    WorkbookMaker::Get().Make(Path, {tasks});
}

class MemoryLimitRuns : public SampleRunTest {};

// The limits a session may hold each program to.
enum class Held {
    AddressSpace,     // ulimit -v: soft and hard
    SoftAddressSpace, // ulimit -S -v: the soft limit alone, the hard one unlimited
    DataSize,         // ulimit -d: soft and hard
    SoftDataSize,     // ulimit -S -d: the soft limit alone, the hard one unlimited
    OpenFiles,        // ulimit -n: soft and hard
};

struct HeldCase {
    const char* name;
    Held held;
    int size; // megabytes, or open files
    int tasks;
};

// What a run's message says of a session's limit of Size (megabytes, or
// open files).
QString LimitReached(Held H, int Size)
{
    switch (H) {
    case Held::DataSize:
    case Held::SoftDataSize:
        return QStringLiteral("the memory limit of this session, %1 MB of data for each program (ulimit -d), was "
                              "reached")
            .arg(Size);
    case Held::OpenFiles:
        return QStringLiteral("the limit of open files of this session, %1 for each program (ulimit -n), was reached")
            .arg(Size);
    default:
        return QStringLiteral("the memory limit of this session, %1 MB of address space for each program "
                              "(ulimit -v), was reached")
            .arg(Size);
    }
}

class SessionLimitRun : public MemoryLimitRuns, public ::testing::WithParamInterface<HeldCase> {};

// This test program, started again with the filter of the test that is
// running, in a process group of its own held to the case's limit, with
// KL_MEMORY_LIMIT_RUN naming Run and its temporary folder Tmp.
std::unique_ptr<QProcess> StartHeld(const HeldCase& C, const QString& Run, const QString& Tmp)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = kltest::TestProgramEnvironment();
    env.insert(QStringLiteral("KL_MEMORY_LIMIT_RUN"), Run);
    env.insert(QStringLiteral("TMPDIR"), Tmp);
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::MergedChannels);
    const Held held = C.held;
    const rlim_t limit = held == Held::OpenFiles ? rlim_t(C.size) : rlim_t(C.size) << 20;
    p->setChildProcessModifier([limit, held] {
        ::setpgid(0, 0);
        const struct rlimit both {limit, limit};
        const struct rlimit soft {limit, RLIM_INFINITY};
        const bool data = held == Held::DataSize || held == Held::SoftDataSize;
        ::setrlimit(data ? RLIMIT_DATA : held == Held::OpenFiles ? RLIMIT_NOFILE : RLIMIT_AS,
                    held == Held::SoftAddressSpace || held == Held::SoftDataSize ? &soft : &both);
    });
    p->start(QCoreApplication::applicationFilePath(),
             {QStringLiteral("--gtest_filter=") + kltest::RunningTestName()});
    return p;
}

// A Process of an ordinary task list by a program held to a limit of its
// session, in a process of its own: it ends with its output, or with a
// message that says which limit of the session was reached, never by
// a signal and never blaming the workbook; the program ends by itself,
// neither workbook changes, and the run leaves nothing in the temporary
// folder.
TEST_P(SessionLimitRun, EndsWithItsOutputOrSaysWhichLimitWasReached)
{
    const HeldCase& c = GetParam();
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
        WriteTold(run + QStringLiteral("/told.txt"), done, log);
        return;
    }
    MakeTasks(dir.file(QStringLiteral("tasks.xlsx")), c.tasks);
    auto bytes = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray tasks = bytes(dir.file(QStringLiteral("tasks.xlsx")));
    const QByteArray tmpl = bytes(dir.file(QStringLiteral("template.xlsx")));
    ASSERT_FALSE(tasks.isEmpty());
    ASSERT_FALSE(tmpl.isEmpty());
    const QString held = dir.file(QStringLiteral("run"));
    const QString tmp = dir.file(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(held + QStringLiteral("/out")));
    ASSERT_TRUE(QDir().mkpath(tmp));
    ASSERT_TRUE(QFile::copy(dir.file(QStringLiteral("tasks.xlsx")), held + QStringLiteral("/tasks.xlsx")));
    ASSERT_TRUE(QFile::copy(dir.file(QStringLiteral("template.xlsx")), held + QStringLiteral("/template.xlsx")));
    std::unique_ptr<QProcess> program = StartHeld(c, held, tmp);
    QProcess& p = *program;
    ASSERT_GT(p.processId(), 0) << "the run under the limit did not start";
    QElapsedTimer waited;
    waited.start();
    QByteArray out;
    ASSERT_TRUE(EndOfHeldRun(p, out)) << "the run under the limit did not end\n" << out.toStdString();
    std::fprintf(stderr, "%s: ended within %.1f s\n", c.name, waited.elapsed() / 1000.0);
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << out.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    const QString told = QString::fromUtf8(bytes(held + QStringLiteral("/told.txt")));
    std::fprintf(stderr, "%s", qPrintable(told));
    const QString output = held + QStringLiteral("/out/output.xlsx");
    if (told.startsWith(QLatin1String("done\n"))) {
        EXPECT_TRUE(QFile::exists(output));
    } else {
        EXPECT_TRUE(told.startsWith(QLatin1String("failed\nUP004\n"))) << told.toStdString();
        EXPECT_TRUE(told.contains(LimitReached(c.held, c.size))) << told.toStdString();
        EXPECT_FALSE(told.contains(QLatin1String("unpacks to more than it declares"))) << told.toStdString();
        EXPECT_FALSE(QFile::exists(output));
    }
    EXPECT_EQ(bytes(held + QStringLiteral("/tasks.xlsx")), tasks);
    EXPECT_EQ(bytes(held + QStringLiteral("/template.xlsx")), tmpl);
    // The test program's own cache of the office's profile seed aside.
    EXPECT_EQ(QDir(tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                  .filter(QRegularExpression(QStringLiteral("^(?!kl-test-cache-)"))),
              QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    SessionLimitRuns, SessionLimitRun,
    ::testing::Values(
        // ulimit -v: the program and its offices held alike.
        HeldCase{"AddressSpace400MB", Held::AddressSpace, 400, 1000},
        HeldCase{"AddressSpace700MB", Held::AddressSpace, 700, 1000},
        HeldCase{"AddressSpace1200MB", Held::AddressSpace, 1200, 1000},
        // ulimit -S -v: the program held below what its offices may take.
        HeldCase{"SoftAddressSpace150MB_1000Tasks", Held::SoftAddressSpace, 150, 1000},
        HeldCase{"SoftAddressSpace200MB_1000Tasks", Held::SoftAddressSpace, 200, 1000},
        HeldCase{"SoftAddressSpace225MB_1000Tasks", Held::SoftAddressSpace, 225, 1000},
        HeldCase{"SoftAddressSpace300MB_1000Tasks", Held::SoftAddressSpace, 300, 1000},
        HeldCase{"SoftAddressSpace150MB_10000Tasks", Held::SoftAddressSpace, 150, 10000},
        HeldCase{"SoftAddressSpace200MB_10000Tasks", Held::SoftAddressSpace, 200, 10000},
        HeldCase{"SoftAddressSpace225MB_10000Tasks", Held::SoftAddressSpace, 225, 10000},
        HeldCase{"SoftAddressSpace300MB_10000Tasks", Held::SoftAddressSpace, 300, 10000},
        HeldCase{"SoftAddressSpace200MB_20000Tasks", Held::SoftAddressSpace, 200, 20000},
        // ulimit -d: the private writable memory of each program.
        HeldCase{"DataSize96MB", Held::DataSize, 96, 1000},
        HeldCase{"DataSize128MB", Held::DataSize, 128, 1000},
        HeldCase{"DataSize160MB", Held::DataSize, 160, 1000},
        HeldCase{"DataSize200MB", Held::DataSize, 200, 1000},
        HeldCase{"DataSize160MB_20000Tasks", Held::DataSize, 160, 20000},
        // ulimit -S -d: the program held below what its offices may take.
        HeldCase{"SoftDataSize160MB_1000Tasks", Held::SoftDataSize, 160, 1000},
        HeldCase{"SoftDataSize250MB_3000Tasks", Held::SoftDataSize, 250, 3000},
        HeldCase{"SoftDataSize439MB_3000Tasks", Held::SoftDataSize, 439, 3000},
        HeldCase{"SoftDataSize250MB_10000Tasks", Held::SoftDataSize, 250, 10000},
        HeldCase{"SoftDataSize300MB_20000Tasks", Held::SoftDataSize, 300, 20000},
        HeldCase{"SoftDataSize2048MB_20000Tasks", Held::SoftDataSize, 2048, 20000},
        // ulimit -n: the fewest open files the program starts with.
        HeldCase{"OpenFiles32", Held::OpenFiles, 32, 1000},
        HeldCase{"OpenFiles32_10000Tasks", Held::OpenFiles, 32, 10000}),
    [](const ::testing::TestParamInfo<HeldCase>& Info) { return std::string(Info.param.name); });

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
    // A limit this program stays well within (64 GB, or the hard limit).
    struct rlimit address {}, data {};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &address), 0);
    ASSERT_EQ(getrlimit(RLIMIT_DATA, &data), 0);
    const rlim_t addressLimit = std::min<rlim_t>(64ULL << 30, address.rlim_max);
    const rlim_t dataLimit = std::min<rlim_t>(64ULL << 30, data.rlim_max);
    const struct {
        const char* name;
        int resource;
        rlim_t limit; // this program's own during the run
        QString details;
    } cases[] = {
        {"no limit", RLIMIT_AS, RLIM_INFINITY, QStringLiteral("Details: This program ran out of memory.")},
        {"an address-space limit of the session", RLIMIT_AS, addressLimit,
         QStringLiteral("Details: This program was refused memory: the memory limit of this session, %1 MB of address "
                        "space for each program (ulimit -v), was reached.")
             .arg(addressLimit >> 20)},
        {"a data-size limit of the session", RLIMIT_DATA, dataLimit,
         QStringLiteral("Details: This program was refused memory: the memory limit of this session, %1 MB of data "
                        "for each program (ulimit -d), was reached.")
             .arg(dataLimit >> 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const struct rlimit was = c.resource == RLIMIT_AS ? address : data;
        // No process can raise its hard limit.
        if (c.limit > was.rlim_max)
            continue;
        const struct rlimit held {c.limit, was.rlim_max};
        ASSERT_EQ(setrlimit(c.resource, &held), 0);
        DialogLog log;
        const bool done = Process(log);
        ASSERT_EQ(setrlimit(c.resource, &was), 0) << "the limit could not be put back";
        EXPECT_FALSE(done);
        ASSERT_EQ(log.IDs(), QStringList{QStringLiteral("UP004")});
        EXPECT_TRUE(log.Shown[0].Lines.contains(c.details)) << log.Shown[0].Lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(Progress()->isVisible());
        EXPECT_FALSE(QFile::exists(Output()));
        EXPECT_EQ(LiveChildren(), 0);
    }
}

} // namespace
