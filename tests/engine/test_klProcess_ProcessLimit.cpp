// A Process run by a program whose user has nearly used up the process limit
// of the session (as `ulimit -u` sets one, each thread counted): the run
// ends, with its output or with a message that says that the session's
// process limit was reached, never by a signal, never by a wait without end
// (Qt's drawing waiting for a helper thread that never started), and leaves
// nothing in the temporary folder. And a run whose office is refused memory
// while other programs of the user hold every process the limit leaves says
// that the process limit was reached, not that the workbook is at fault.
//
// Each run is made by this test program started again, in a process group of
// its own, by a user the limit holds (when the test runs as root, which the
// system never holds to it, an unprivileged uid that no account needs, one
// for each row so that rows run side by side do not take each other's
// processes, with a home and a temporary folder of its own): KL_PROCESS_LIMIT_RUN names the folder of the
// run's workbooks and of what the run tells, KL_PROCESS_LIMIT_FREE how many
// processes the limit leaves the user once the program is up, counted from
// those the user then has.
#include "tests/engine/test_Engine_Support.h"

#include "app/klProcessLimit.h"
#include "spreadsheet/XLAuto_LO.h"
#include "spreadsheet/klXL_Adapter.h"
#include "tests/support/SpecialFiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <iterator>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

#include <grp.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace klengtest;

namespace {

// How many processes a row leaves free: a number, plus so many times what
// a run needs free as it starts (OfficeTasks); and the user its run is made
// by when the test runs as root.
struct FreeRow {
    const char* name;
    int fixed;
    int offices;
    uid_t user;
    int Free() const { return fixed + offices * OfficeTasks(); }
};

const FreeRow kRows[] = {
    {"NoneFree", 0, 0, 61001},
    {"SixFree", 6, 0, 61002},
    {"OneShortOfARun", -1, 1, 61003},
    {"JustEnoughForARun", 0, 1, 61004},
    {"TwiceWhatARunNeeds", 0, 2, 61005},
};

class ProcessLimitTest : public EngineTest {
protected:
    static void TearDownTestSuite() { FreeReportLists(); }
    void SetUp() override
    {
        EngineTest::SetUp();
        EverySeriesAndReport();
        td->SCO()->setCutOffDate(41883); // 01-Sep-2014, within the sample's tasks
        MapEveryRow();
    }
};

class ProcessLimitRuns : public ProcessLimitTest, public ::testing::WithParamInterface<FreeRow> {};

QByteArray Bytes(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The run in the child: under the limit, a Process of the workbooks in Run;
// whether it ended with its output, then the ID of each dialog and its lines
// (indented), go into Run/told.txt. BeforeTemplate, where given, runs as the
// office is about to open the template.
void RunUnderTheLimit(TklProcess& Process, TklTD& TD, const QString& Run,
                      const std::function<void()>& BeforeTemplate = {})
{
    TD.SCF()->setDSF_DrivePathFilenameExtn(Run + QStringLiteral("/tasks.xlsx"));
    TD.SCF()->setTF_DrivePathFilenameExtn(Run + QStringLiteral("/template.xlsx"));
    TD.SCF()->setOF_DrivePathFilenameExtn(Run + QStringLiteral("/out/output.xlsx"));
    const long long count = UserTaskCount();
    ASSERT_GT(count, 0);
    const long long free = qEnvironmentVariableIntValue("KL_PROCESS_LIMIT_FREE");
    struct rlimit was {};
    ASSERT_EQ(::getrlimit(RLIMIT_NPROC, &was), 0);
    // Only the soft limit is lowered, as a user may: the system holds the
    // process (and the offices it starts) to it.
    const struct rlimit held {std::min(rlim_t(count + free), was.rlim_max), was.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_NPROC, &held), 0);
    ASSERT_EQ(SessionProcessLimit(), (long long)held.rlim_cur);
    // The template is known by what it holds: the office gets a copy of it.
    const QByteArray tmpl = Bytes(Run + QStringLiteral("/template.xlsx"));
    const XLCountSeam before = SetXLCountSeam([&](const QString& Copy) -> std::optional<long long> {
        if (BeforeTemplate && Bytes(Copy) == tmpl)
            BeforeTemplate();
        return std::nullopt;
    });
    const auto restore = qScopeGuard([&] { SetXLCountSeam(before); });
    DialogLog log;
    const bool done = Process.ProcessTD(1);
    WriteTold(Run + QStringLiteral("/told.txt"), done, log);
}

// The run of the test that is running, by a program that the user's
// process limit leaves Free processes as it starts (by the user User where
// the test runs as root): it ends by itself, the workbooks are as they were
// and the temporary folder holds nothing of it; what it told (told.txt)
// goes into Told.
void RunHeld(uid_t User, int Free, QString& Told)
{
    const bool asRoot = ::geteuid() == 0;
    // The run's folders, in /tmp where the run changes user (every user may
    // enter it, whatever TMPDIR names): its workbooks, its home and its
    // temporary folder.
    const QString work = kltest::FolderOthersMayEnter(QStringLiteral("kl-nproc-"), asRoot);
    ASSERT_FALSE(work.isEmpty());
    const auto removeWork = qScopeGuard([&] { QDir(work).removeRecursively(); });
    const QString runDir = work + QStringLiteral("/run");
    const QString home = work + QStringLiteral("/home");
    const QString tmp = work + QStringLiteral("/tmp");
    for (const QString& d : {runDir + QStringLiteral("/out"), home, tmp})
        ASSERT_TRUE(QDir().mkpath(d));
    for (const auto& [from, to] : {std::pair{"/Samples/Sample_Tasks.xlsx", "tasks.xlsx"},
                                   std::pair{"/Templates/Kelo_TOV_Vyn_Template.xlsx", "template.xlsx"}})
        ASSERT_TRUE(QFile::copy(QStringLiteral(KL_BUILD_DIR) + QLatin1String(from), runDir + '/' + QLatin1String(to)));
    const QByteArray tasks = Bytes(runDir + QStringLiteral("/tasks.xlsx"));
    const QByteArray tmpl = Bytes(runDir + QStringLiteral("/template.xlsx"));

    // The test program and what it reads from outside the run's folder: a
    // copy of each in the work folder where the run's user may not reach it.
    QString program = QCoreApplication::applicationFilePath();
    QString screen = QString::fromLocal8Bit(qgetenv("KL_TEST_SCREEN_CONFIG"));
    if (asRoot) {
        ASSERT_TRUE(kltest::ReachableTestProgram(work, &program, &screen))
            << "the test program could not be put where the user reaches it";
        for (const QString& d : {runDir, runDir + QStringLiteral("/out"), home, tmp})
            ASSERT_EQ(::chown(QFile::encodeName(d).constData(), User, User), 0);
        for (const char* f : {"tasks.xlsx", "template.xlsx"})
            ::chown(QFile::encodeName(runDir + '/' + QLatin1String(f)).constData(), User, User);
        ::chmod(QFile::encodeName(home).constData(), 0700);
        ::chmod(QFile::encodeName(tmp).constData(), 0700);
    }

    QProcess p;
    QProcessEnvironment env = kltest::TestProgramEnvironment();
    env.insert(QStringLiteral("KL_PROCESS_LIMIT_RUN"), runDir);
    env.insert(QStringLiteral("KL_PROCESS_LIMIT_FREE"), QString::number(Free));
    if (!screen.isEmpty())
        env.insert(QStringLiteral("KL_TEST_SCREEN_CONFIG"), screen);
    kltest::UseFoldersOfItsOwn(env, home, tmp);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setChildProcessModifier([asRoot, User] {
        ::setpgid(0, 0);
        if (asRoot) {
            const gid_t group = User;
            if (::setgroups(1, &group) != 0 || ::setgid(User) != 0 || ::setuid(User) != 0)
                ::_exit(126);
        }
    });
    p.start(program, {QStringLiteral("--gtest_filter=") + kltest::RunningTestName()});
    ASSERT_TRUE(p.waitForStarted()) << "the run under the limit did not start";
    QByteArray out;
    ASSERT_TRUE(EndOfHeldRun(p, out)) << "the run under the limit did not end\n" << out.toStdString();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << out.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    Told = QString::fromUtf8(Bytes(runDir + QStringLiteral("/told.txt")));
    std::fprintf(stderr, "%d processes free: %s", Free, qPrintable(Told));
    EXPECT_EQ(QFile::exists(runDir + QStringLiteral("/out/output.xlsx")), Told.startsWith(QLatin1String("done\n")));
    EXPECT_EQ(Bytes(runDir + QStringLiteral("/tasks.xlsx")), tasks);
    EXPECT_EQ(Bytes(runDir + QStringLiteral("/template.xlsx")), tmpl);
    const QStringList left = QDir(tmp).entryList({QStringLiteral("kl-office-*")}, QDir::AllEntries | QDir::Hidden);
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
}

// Whether Told says that the process limit of the session was reached.
bool SaysProcessLimit(const QString& Told)
{
    return Told.contains(QLatin1String("the process limit of this session, ")) &&
           Told.contains(QLatin1String(" for this user (ulimit -u), was reached"));
}

// Whether a run can be made by a user the process limit holds: as root, by
// a user of its own; else where the system holds this user to it.
bool HeldUserAvailable()
{
    return ::geteuid() == 0 || SessionProcessLimit() > 0;
}
constexpr const char* kNoHeldUser =
    "the system does not hold this user to a process limit (CAP_SYS_RESOURCE or CAP_SYS_ADMIN)";

// Threads of the run that hold the processes the user's limit leaves, as
// another program of the user that starts processes until the system
// refuses one: each waits until it is let go.
class ProcessTaker {
public:
    ~ProcessTaker() { Release(m_held.size()); }
    // Starts threads until the system refuses one; answers its error.
    int TakeAll()
    {
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        pthread_attr_setstacksize(&attr, 64 * 1024);
        int error = 0;
        // Bounded, should the system not hold the user to the limit.
        while (error == 0 && m_held.size() < 100000) {
            Held& held = m_held.emplace_back();
            held.taker = this;
            error = pthread_create(&held.thread, &attr, &ProcessTaker::Hold, &held);
            if (error != 0)
                m_held.pop_back();
        }
        pthread_attr_destroy(&attr);
        return error;
    }
    // Lets Count of the threads go, and waits for them to end.
    void Release(size_t Count)
    {
        std::list<Held> going;
        going.splice(going.begin(), m_held, std::prev(m_held.end(), std::ptrdiff_t(std::min(Count, m_held.size()))),
                     m_held.end());
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (Held& held : going)
                held.go = true;
        }
        m_cv.notify_all();
        for (Held& held : going)
            pthread_join(held.thread, nullptr);
    }
private:
    struct Held {
        ProcessTaker* taker = nullptr;
        pthread_t thread{};
        bool go = false;
    };
    static void* Hold(void* Arg)
    {
        Held& held = *static_cast<Held*>(Arg);
        std::unique_lock<std::mutex> lock(held.taker->m_mutex);
        held.taker->m_cv.wait(lock, [&] { return held.go; });
        return nullptr;
    }
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::list<Held> m_held;
};

// A Process of the sample by a program that the user's process limit leaves
// the row's processes free: it ends by itself with its output, or with a
// message that says that the process limit of the session was reached; the
// workbooks are as they were and the temporary folder holds nothing of it.
TEST_P(ProcessLimitRuns, AProcessWithFewProcessesLeftEndsWithItsOutputOrSaysSo)
{
    const QString run = qEnvironmentVariable("KL_PROCESS_LIMIT_RUN");
    if (!run.isEmpty()) {
        RunUnderTheLimit(*process, *td, run);
        return;
    }
    if (!HeldUserAvailable())
        GTEST_SKIP() << kNoHeldUser;
    QString told;
    RunHeld(GetParam().user, GetParam().Free(), told);
    if (HasFatalFailure() || told.startsWith(QLatin1String("done\n")))
        return;
    EXPECT_TRUE(told.startsWith(QLatin1String("failed\nUP004\n"))) << told.toStdString();
    EXPECT_TRUE(SaysProcessLimit(told)) << told.toStdString();
}

// A Process of the sample whose office is refused memory as it opens the
// template, while the threads of another program of the user (here, of the
// run itself) hold the processes the limit leaves: an office that cannot
// start a thread may go astray and be refused memory (one asked for a
// mapping of 140 TB). The run ends with a message that says that the office
// was refused memory as it could not start its threads, the process limit
// of the session reached, never that the workbook unpacks to more than it
// declares. The office is refused memory for sure: its address space is
// held to what it has mapped, and a little more. The limit is left with a
// few processes for this program alone (the office is held to a limit of
// its own that leaves it none): LibreOffice's connection in this program
// ends the program when it cannot start a thread for a call from the office
// (see docs/platform.md), which is not what is tested here.
TEST_F(ProcessLimitTest, AnOfficeRefusedMemoryWhileTheProcessesAreAtTheLimitSaysSo)
{
    const QString run = qEnvironmentVariable("KL_PROCESS_LIMIT_RUN");
    if (!run.isEmpty()) {
        // Within the few that AtProcessLimit counts as at the limit.
        constexpr int kLeftToTheProgram = 4;
        ProcessTaker taker;
        RunUnderTheLimit(*process, *td, run, [&] {
            const pid_t office = XLOfficeProcessId(xl->CurrentAdapter()->XLApp.get());
            ASSERT_GT(office, 0);
            const long long size = kltest::MappedBytes(office);
            ASSERT_GT(size, 0);
            const struct rlimit memory {rlim_t(size + (16LL << 20)), rlim_t(size + (16LL << 20))};
            ASSERT_EQ(::prlimit(office, RLIMIT_AS, &memory, nullptr), 0);
            struct rlimit processes {};
            ASSERT_EQ(::prlimit(office, RLIMIT_NPROC, nullptr, &processes), 0);
            processes.rlim_cur = rlim_t(SessionProcessLimit() - kLeftToTheProgram);
            ASSERT_EQ(::prlimit(office, RLIMIT_NPROC, &processes, nullptr), 0);
            ASSERT_EQ(taker.TakeAll(), EAGAIN);
            taker.Release(kLeftToTheProgram);
            ASSERT_TRUE(AtProcessLimit());
        });
        return;
    }
    if (!HeldUserAvailable())
        GTEST_SKIP() << kNoHeldUser;
    QString told;
    RunHeld(61006, 2 * OfficeTasks(), told);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(told.startsWith(QLatin1String("failed\nUP004\n"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QLatin1String("LibreOffice was refused memory for the workbook '"))) << told.toStdString();
    EXPECT_TRUE(SaysProcessLimit(told)) << told.toStdString();
    EXPECT_FALSE(told.contains(QLatin1String("unpacks to more than it declares"))) << told.toStdString();
}

INSTANTIATE_TEST_SUITE_P(FreeProcesses, ProcessLimitRuns, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<FreeRow>& row) { return std::string(row.param.name); });

} // namespace
