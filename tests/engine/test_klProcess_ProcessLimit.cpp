// A Process run by a program whose user has nearly used up the process limit
// of the session (as `ulimit -u` sets one, each thread counted): the run
// ends, with its output or with a message that says that the session's
// process limit was reached, never by a signal, never by a wait without end
// (Qt's drawing waiting for a helper thread that never started), and leaves
// nothing in the temporary folder.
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

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>

#include <csignal>
#include <memory>

#include <grp.h>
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

class ProcessLimitRuns : public EngineTest, public ::testing::WithParamInterface<FreeRow> {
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

QByteArray Bytes(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The run in the child: under the limit, a Process of the workbooks in Run;
// whether it ended with its output, then the ID of each dialog and its lines
// (indented), go into Run/told.txt.
void RunUnderTheLimit(TklProcess& Process, TklTD& TD, const QString& Run)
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
    DialogLog log;
    const bool done = Process.ProcessTD(1);
    WriteTold(Run + QStringLiteral("/told.txt"), done, log);
}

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
    const bool asRoot = ::geteuid() == 0;
    const uid_t runUser = GetParam().user;
    if (!asRoot && SessionProcessLimit() == 0)
        GTEST_SKIP() << "the system does not hold this user to a process limit (CAP_SYS_RESOURCE or CAP_SYS_ADMIN)";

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
        if (!kltest::OthersMayReach(program, true)) {
            // The office's library of marks beside it, where the copy looks.
            const QString marks = QStringLiteral(KL_BUILD_DIR "/libkl_office_memory.so");
            if (QFile::exists(marks))
                QFile::copy(marks, work + QStringLiteral("/libkl_office_memory.so"));
            program = kltest::ReachableCopy(program, work, true);
            ASSERT_FALSE(program.isEmpty());
        }
        screen = kltest::ReachableCopy(
            screen.isEmpty() ? QStringLiteral(KL_SOURCE_DIR "/tests/support/offscreen-screen.json") : screen, work, false);
        ASSERT_FALSE(screen.isEmpty());
        for (const QString& d : {runDir, runDir + QStringLiteral("/out"), home, tmp})
            ASSERT_EQ(::chown(QFile::encodeName(d).constData(), runUser, runUser), 0);
        for (const char* f : {"tasks.xlsx", "template.xlsx"})
            ::chown(QFile::encodeName(runDir + '/' + QLatin1String(f)).constData(), runUser, runUser);
        ::chmod(QFile::encodeName(home).constData(), 0700);
        ::chmod(QFile::encodeName(tmp).constData(), 0700);
    }

    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KL_PROCESS_LIMIT_RUN"), runDir);
    env.insert(QStringLiteral("KL_PROCESS_LIMIT_FREE"), QString::number(GetParam().Free()));
    if (!screen.isEmpty())
        env.insert(QStringLiteral("KL_TEST_SCREEN_CONFIG"), screen);
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("TMPDIR"), tmp);
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.remove(QStringLiteral("XDG_CACHE_HOME"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setChildProcessModifier([asRoot, runUser] {
        ::setpgid(0, 0);
        if (asRoot) {
            const gid_t group = runUser;
            if (::setgroups(1, &group) != 0 || ::setgid(runUser) != 0 || ::setuid(runUser) != 0)
                ::_exit(126);
        }
    });
    p.start(program, {QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(test->test_suite_name()),
                                                                  QLatin1String(test->name()))});
    ASSERT_TRUE(p.waitForStarted()) << "the run under the limit did not start";
    QByteArray out;
    ASSERT_TRUE(EndOfHeldRun(p, out)) << "the run under the limit did not end\n" << out.toStdString();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << out.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    const QString told = QString::fromUtf8(Bytes(runDir + QStringLiteral("/told.txt")));
    std::fprintf(stderr, "%d processes free: %s", GetParam().Free(), qPrintable(told));
    const QString output = runDir + QStringLiteral("/out/output.xlsx");
    if (told.startsWith(QLatin1String("done\n"))) {
        EXPECT_TRUE(QFile::exists(output));
    } else {
        EXPECT_TRUE(told.startsWith(QLatin1String("failed\nUP004\n"))) << told.toStdString();
        EXPECT_TRUE(told.contains(QLatin1String("the process limit of this session, ")) &&
                    told.contains(QLatin1String(" for this user (ulimit -u), was reached")))
            << told.toStdString();
        EXPECT_FALSE(QFile::exists(output));
    }
    EXPECT_EQ(Bytes(runDir + QStringLiteral("/tasks.xlsx")), tasks);
    EXPECT_EQ(Bytes(runDir + QStringLiteral("/template.xlsx")), tmpl);
    const QStringList left = QDir(tmp).entryList({QStringLiteral("kl-office-*")}, QDir::AllEntries | QDir::Hidden);
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(FreeProcesses, ProcessLimitRuns, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<FreeRow>& row) { return std::string(row.param.name); });

} // namespace
