// The program started by a user whom the process limit of the session (as
// `ulimit -u` sets one, each thread counted) leaves few processes: it starts
// and answers a second start, or it ends at once with status 1 and a message
// on its error output that names the limit; it never waits without end (as
// it did, painting its tool bar, when a helper thread of Qt's drawing could
// not start).
//
// The program is started by a user the limit holds (when the test runs as
// root, which the system never holds to it, an unprivileged uid that no
// account needs, one for each row so that rows run side by side do not take
// each other's processes, with a home, a temporary folder and an instance
// folder of its own). Whether it
// is up is asked as a second start asks, by this test program started again
// by the same user (KL_START_PROBE names the instance folder, and
// KL_START_PROBE_ANSWER the file of the answer).
#include "tests/support/TestSupport.h"

#include "app/Utils_Instance.h"
#include "app/klProcessLimit.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The users of the rows: this one and the row's free processes.
constexpr uid_t kFirstRunUser = 61100;

// The probe, in the child: the running program's answer to a second start
// without files ("accepted", "busy", "no answer" or "none running").
TEST(StartUnderProcessLimitProbe, AsksTheRunningProgram)
{
    const QString dir = qEnvironmentVariable("KL_START_PROBE");
    if (dir.isEmpty())
        GTEST_SKIP() << "run by StartUnderProcessLimit only";
    QByteArray answer = "none running";
    if (std::unique_ptr<QLocalSocket> running = FindRunningInstance(dir, 5000)) {
        const std::uint32_t a = SendCommandLine(*running, {}, 5000);
        answer = a == HandOverAccepted ? "accepted" : a == HandOverBusy ? "busy" : "no answer";
    }
    QFile f(qEnvironmentVariable("KL_START_PROBE_ANSWER"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(answer);
}

class StartUnderProcessLimit : public ::testing::TestWithParam<int> {};

// The program started with so many processes free beyond its own: within
// two minutes it has either ended with status 1, saying on its error output
// that the process limit was reached, or it answers second starts.
TEST_P(StartUnderProcessLimit, TheProgramStartsOrEndsSayingWhyAndNeverHangs)
{
    const bool asRoot = ::geteuid() == 0;
    if (!asRoot && SessionProcessLimit() == 0)
        GTEST_SKIP() << "the system does not hold this user to a process limit (CAP_SYS_RESOURCE or CAP_SYS_ADMIN)";
    const uid_t runUser = kFirstRunUser + uid_t(GetParam());
    const uid_t user = asRoot ? runUser : ::getuid();

    const QString work = kltest::FolderOthersMayEnter(QStringLiteral("kl-nproc-"), asRoot);
    ASSERT_FALSE(work.isEmpty());
    const auto removeWork = qScopeGuard([&] { QDir(work).removeRecursively(); });
    const QString home = work + QStringLiteral("/home");
    const QString tmp = work + QStringLiteral("/tmp");
    // The instance folder is one whose socket's path fits, however long the
    // temporary folder's path is.
    kltest::ShortTempDir shortDir;
    ASSERT_FALSE(shortDir.path().isEmpty());
    ::chmod(QFile::encodeName(shortDir.path()).constData(), 0755);
    const QString instance = shortDir.file(QStringLiteral("instance"));
    for (const QString& d : {home, tmp, instance}) {
        ASSERT_TRUE(QDir().mkpath(d));
        ::chmod(QFile::encodeName(d).constData(), 0700);
        if (asRoot) {
            ASSERT_EQ(::chown(QFile::encodeName(d).constData(), runUser, runUser), 0);
        }
    }
    QString program = QStringLiteral(KL_BUILD_DIR "/kelo-tov-vyn");
    QString probe = QCoreApplication::applicationFilePath();
    if (asRoot) {
        for (QString* p : {&program, &probe}) {
            *p = kltest::ReachableCopy(*p, work, true);
            ASSERT_FALSE(p->isEmpty());
        }
    }
    QProcessEnvironment env = kltest::TestProgramEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("KL_SETTINGS_DIR"), home + QStringLiteral("/store"));
    env.insert(QStringLiteral("KL_INSTANCE_DIR"), instance);
    env.insert(QStringLiteral("TMPDIR"), tmp);
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.remove(QStringLiteral("KL_TEST_SCREEN_CONFIG"));

    // The limit leaves the row's processes free beyond the program's own,
    // counted from those the user has as it starts.
    const long long count = UserTaskCount(user);
    ASSERT_GE(count, 0);
    const rlim_t limit = rlim_t(count + 1 + GetParam());
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setChildProcessModifier([asRoot, limit, runUser] {
        ::setpgid(0, 0);
        if (asRoot) {
            const gid_t group = runUser;
            if (::setgroups(1, &group) != 0 || ::setgid(runUser) != 0)
                ::_exit(126);
        }
        struct rlimit was {};
        ::getrlimit(RLIMIT_NPROC, &was);
        const struct rlimit held {limit, asRoot ? limit : was.rlim_max};
        if (::setrlimit(RLIMIT_NPROC, &held) != 0 || (asRoot && ::setuid(runUser) != 0))
            ::_exit(126);
    });
    p.start(program, {});
    ASSERT_TRUE(p.waitForStarted()) << "the program did not start";
    const pid_t group = pid_t(p.processId());
    const auto stop = qScopeGuard([&] {
        ::kill(-group, SIGKILL);
        p.waitForFinished(-1);
    });

    // Asked as a second start asks, once the program listens for them: up
    // once it has accepted two, the second after it has shown its window
    // for the first.
    auto ask = [&]() -> QByteArray {
        QProcess q;
        QProcessEnvironment qenv = env;
        qenv.insert(QStringLiteral("KL_START_PROBE"), instance);
        qenv.insert(QStringLiteral("KL_START_PROBE_ANSWER"), home + QStringLiteral("/answer"));
        q.setProcessEnvironment(qenv);
        q.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        q.setChildProcessModifier([asRoot, runUser] {
            const gid_t group = runUser;
            if (asRoot && (::setgroups(1, &group) != 0 || ::setgid(runUser) != 0 || ::setuid(runUser) != 0))
                ::_exit(126);
        });
        QFile::remove(home + QStringLiteral("/answer"));
        q.start(probe, {QStringLiteral("--gtest_filter=StartUnderProcessLimitProbe.*")});
        if (!q.waitForFinished(60000)) {
            q.kill();
            q.waitForFinished(-1);
            return "probe did not end";
        }
        QFile f(home + QStringLiteral("/answer"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("probe failed");
    };
    // The socket the program listens on, named after its user.
    QString socket = InstanceSocketPath(instance);
    socket.chop(QString::number(::getuid()).size());
    socket += QString::number(user);
    QElapsedTimer waited;
    waited.start();
    int accepted = 0;
    QByteArray last;
    while (accepted < 2 && waited.elapsed() < 120000) {
        if (p.waitForFinished(200))
            break;
        if (!QFile::exists(socket))
            continue;
        last = ask();
        accepted = last == "accepted" ? accepted + 1 : 0;
    }
    const QByteArray out = p.readAll();
    if (p.state() == QProcess::NotRunning) {
        std::fprintf(stderr, "%d free: ended with status %d: %s", GetParam(), p.exitCode(), out.constData());
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << out.toStdString();
        EXPECT_EQ(p.exitCode(), 1) << out.toStdString();
        EXPECT_TRUE(out.contains("the process limit of this session, ") &&
                    out.contains(" for this user (ulimit -u), was reached"))
            << out.toStdString();
    } else {
        std::fprintf(stderr, "%d free: started and answers second starts\n", GetParam());
        EXPECT_EQ(accepted, 2) << "the program neither ended nor answered within two minutes (last answer: "
                               << last.toStdString() << ")\n"
                               << out.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(FreeProcesses, StartUnderProcessLimit, ::testing::Values(0, 1, 2, 3, 4, 6, 8, 12, 20),
                         [](const ::testing::TestParamInfo<int>& row) {
                             return std::to_string(row.param) + "Free";
                         });

} // namespace
