#include "tests/support/TestSupport.h"

#include "app/klModal.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QUuid>
#include <gtest/gtest.h>
#include <cstdlib>
#include <memory>
#include <csignal>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kltest {

TestEnvironment::TestEnvironment()
{
    // A test program run from a copy of its own (see run-readonly-program.sh)
    // is told where that run's copy of the screen lies: the source tree may be
    // closed to the user who runs it.
    QByteArray screen = qgetenv("KL_TEST_SCREEN_CONFIG");
    if (screen.isEmpty())
        screen = KL_TEST_SCREEN_CONFIG;
    const QByteArray platform = QByteArray("offscreen:configfile=") + screen;
    qputenv("QT_QPA_PLATFORM", platform);
    // Every test program keeps its settings in a throw-away folder of its
    // own, and there too the runtime files that the toolkit would otherwise
    // put in the temporary folder where the session names no runtime folder.
    m_own = QDir::tempPath() + "/kl-test-run-" + QUuid::createUuid().toString(QUuid::Id128);
    ::mkdir(QFile::encodeName(m_own).constData(), 0700);
    qputenv("KL_SETTINGS_DIR", QFile::encodeName(m_own + QStringLiteral("/store")));
    // So too where the session names one that the toolkit would not use
    // (not this user's own, or open to others), which would also leave a
    // runtime folder in the temporary folder.
    const QByteArray named = qgetenv("XDG_RUNTIME_DIR");
    struct stat runtimeInfo {};
    if (named.isEmpty() || ::stat(named.constData(), &runtimeInfo) != 0 || !S_ISDIR(runtimeInfo.st_mode)
        || runtimeInfo.st_uid != ::geteuid() || (runtimeInfo.st_mode & 0777) != 0700) {
        const QByteArray runtime = QFile::encodeName(m_own + QStringLiteral("/runtime"));
        ::mkdir(runtime.constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", runtime);
    }
    // The offices' profile seed is kept in a cache folder that every test
    // program of this user shares (never the user's own): made by the first
    // office that needs it, then copied by all, and removed when the run
    // ends (the last entry of CTest, support/remove-test-cache.cmake).
    qputenv("XDG_CACHE_HOME", QFile::encodeName(QDir::tempPath() + QStringLiteral("/kl-test-cache-%1").arg(geteuid())));
}

TestEnvironment::~TestEnvironment()
{
    QDir(m_own).removeRecursively();
}

void PinFont()
{
    QFont f(QStringLiteral("DejaVu Sans Condensed"));
    f.setPixelSize(11);
    f.setStyleHint(QFont::SansSerif);
    QApplication::setFont(f);
}

void InstallFailingModalHandler()
{
    kl::SetModalHandler([](QDialog* dlg) {
        ADD_FAILURE() << "unexpected modal window: " << dlg->windowTitle().toStdString();
        return int(QDialog::Rejected);
    });
    kl::SetPlainBoxHandler([](const QString& caption, const QString& text) {
        ADD_FAILURE() << "unexpected message box: " << caption.toStdString() << ": " << text.toStdString();
    });
}

ModalRecorder::ModalRecorder()
{
    kl::SetModalHandler([this](QDialog* dlg) {
        ++dialogCount;
        return answer ? answer(dlg) : int(QDialog::Rejected);
    });
    kl::SetPlainBoxHandler([this](const QString& caption, const QString& text) {
        plainBoxes.push_back({caption, text});
    });
}

ModalRecorder::~ModalRecorder()
{
    InstallFailingModalHandler();
}

ScopedEnv::ScopedEnv(const char* name, const QString& value)
    : m_name(name), m_had(qEnvironmentVariableIsSet(name))
{
    if (m_had)
        m_old = qgetenv(name);
    qputenv(name, QFile::encodeName(value));
}

ScopedEnv::~ScopedEnv()
{
    if (m_had)
        qputenv(m_name, m_old);
    else
        qunsetenv(m_name);
}

WorkingFolder::WorkingFolder(const QString& Dir) : m_was(QDir::currentPath())
{
    EXPECT_TRUE(QDir::setCurrent(Dir)) << Dir.toStdString();
}

WorkingFolder::~WorkingFolder()
{
    EXPECT_TRUE(QDir::setCurrent(m_was)) << "the working folder could not be put back: " << m_was.toStdString();
}

QProcessEnvironment TestProgramEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : env.keys())
        if (name.startsWith(QLatin1String("GTEST_")))
            env.remove(name);
    return env;
}

namespace {

// Names the test that a process of its own was started for.
constexpr char kOwnProcessVariable[] = "KL_TEST_OWN_PROCESS";

} // namespace

QString RunningTestName()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return QString::fromUtf8(test->test_suite_name()) + QLatin1Char('.') + QString::fromUtf8(test->name());
}

namespace {

// Waits for the process of its own that runs the test Name, started, and
// takes its outcome on; answers false. A skip there is the test's skip,
// unless SkipFails: where the test can only have run there (it runs as
// another user), a skip there means its body did not run, and fails it.
bool OutcomeOfItsOwn(QProcess& Own, const QString& Name, bool SkipFails)
{
    // Far more than any such test takes on a loaded machine: only one that
    // would never end reaches it.
    const bool ended = Own.waitForFinished(20 * 60 * 1000);
    if (!ended) {
        Own.kill();
        Own.waitForFinished(10000);
    }
    const QString out = QString::fromLocal8Bit(Own.readAll());
    if (!ended) {
        ADD_FAILURE() << "its process of its own did not end\n" << out.toStdString();
    } else if (Own.exitStatus() != QProcess::NormalExit || Own.exitCode() != 0) {
        ADD_FAILURE() << "in its process of its own (exit code " << Own.exitCode() << "):\n" << out.toStdString();
    } else if (out.contains(QStringLiteral("[  SKIPPED ] ") + Name)) {
        if (SkipFails)
            ADD_FAILURE() << "its process of its own skipped it rather than run it:\n" << out.toStdString();
        else
            [&] { GTEST_SKIP() << "in its process of its own:\n" << out.toStdString(); }();
    } else if (!out.contains(QStringLiteral("[       OK ] ") + Name)) {
        ADD_FAILURE() << "its process of its own did not run it:\n" << out.toStdString();
    }
    return false;
}

// The folder a test run as another user shares with the test that started it.
constexpr char kSharedVariable[] = "KL_TEST_SHARED_FOLDER";

} // namespace

bool InAProcessOfItsOwn()
{
    const QString name = RunningTestName();
    if (qEnvironmentVariable(kOwnProcessVariable) == name)
        return true;
    QProcess own;
    QProcessEnvironment env = TestProgramEnvironment();
    env.insert(QString::fromLatin1(kOwnProcessVariable), name);
    own.setProcessEnvironment(env);
    own.setProcessChannelMode(QProcess::MergedChannels);
    // It ends with the test program, however that ends.
    own.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    own.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + name});
    return OutcomeOfItsOwn(own, name, false);
}

namespace {

// The libraries of the build that a test program looks for beside itself:
// the office's, and those the tests preload into an office as a user's own.
const char* const kBesideTheProgram[] = {"libkl_office_memory.so", "libkl_office_pipes.so",
                                         "libkl_test_preload_clash.so", "libkl_test_preload_clash_all.so",
                                         "libkl_test_office_tamper.so"};

// A copy of this test program in Folder, with the libraries it looks for
// beside it; "" where one cannot be made.
QString CopyOfTheTestProgram(const QString& Folder)
{
    const QString built = QFileInfo(QStringLiteral(KL_OFFICE_MEMORY_LIBRARY)).path();
    for (const char* name : kBesideTheProgram) {
        const QString library = built + QLatin1Char('/') + QLatin1String(name);
        if (QFileInfo::exists(library) && !QFile::copy(library, Folder + QLatin1Char('/') + QLatin1String(name)))
            return {};
    }
    const QString program = QCoreApplication::applicationFilePath();
    const QString copy = Folder + QLatin1Char('/') + QFileInfo(program).fileName();
    return QFile::copy(program, copy) ? copy : QString();
}

// The screen configuration of the test programs, where every user may reach it.
QString ReachableScreen(const QString& Folder)
{
    const QString screen = qEnvironmentVariable("KL_TEST_SCREEN_CONFIG");
    return ReachableCopy(screen.isEmpty() ? QStringLiteral(KL_TEST_SCREEN_CONFIG) : screen, Folder, false);
}

} // namespace

bool ReachableTestProgram(const QString& Folder, QString* Program, QString* Screen)
{
    *Program = QCoreApplication::applicationFilePath();
    if (!OthersMayReach(*Program, true))
        *Program = CopyOfTheTestProgram(Folder);
    *Screen = ReachableScreen(Folder);
    return !Program->isEmpty() && !Screen->isEmpty();
}

void UseFoldersOfItsOwn(QProcessEnvironment& Env, const QString& Home, const QString& Tmp)
{
    Env.insert(QStringLiteral("HOME"), Home);
    Env.insert(QStringLiteral("XDG_CONFIG_HOME"), Home + QStringLiteral("/.config"));
    Env.insert(QStringLiteral("XDG_DATA_HOME"), Home + QStringLiteral("/.local/share"));
    Env.insert(QStringLiteral("TMPDIR"), Tmp);
    Env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    Env.remove(QStringLiteral("XDG_CACHE_HOME"));
}

bool InAProcessOfItsOwn(const OwnProcess& How)
{
    const QString name = RunningTestName();
    if (qEnvironmentVariable(kOwnProcessVariable) == name)
        return true;
    const std::optional<uid_t> user = How.User;
    if (user && ::geteuid() != 0) {
        [] { GTEST_SKIP() << "only root runs a test as another user"; }();
        return false;
    }
    if (How.PrivateTmp && ::geteuid() != 0) {
        [] { GTEST_SKIP() << "only root gives a test a mount of /tmp of its own"; }();
        return false;
    }
    // Its folders: the one it shares with this test, its temporary folder,
    // and its home where it runs as another user, all in a folder in /tmp
    // there (the user reaches it whatever TMPDIR names), else in the
    // temporary folder.
    const QString work = FolderOthersMayEnter(QStringLiteral("kl-own-") + How.Mark + QLatin1Char('-'), user.has_value());
    if (work.isEmpty()) {
        ADD_FAILURE() << "no folder for a process of its own could be made";
        return false;
    }
    const auto removeWork = qScopeGuard([&] { QDir(work).removeRecursively(); });
    const QString shared = work + QStringLiteral("/shared");
    const QString home = work + QStringLiteral("/home");
    const QString tmp = work + QStringLiteral("/tmp");
    QStringList folders{shared, tmp};
    if (user)
        folders << home;
    for (const QString& d : std::as_const(folders)) {
        const QByteArray path = QFile::encodeName(d);
        if (!QDir().mkpath(d) || (user && ::chown(path.constData(), *user, *user) != 0) ||
            ::chmod(path.constData(), 0700) != 0) {
            ADD_FAILURE() << "the folder " << d.toStdString() << " could not be made for the process of its own";
            return false;
        }
    }
    // The test program itself, or a copy where the user cannot reach it or
    // its folder is to bear the mark.
    QString program = QCoreApplication::applicationFilePath();
    if (!How.Mark.isEmpty() || (user && !OthersMayReach(program, true)))
        program = CopyOfTheTestProgram(work);
    const QString screen = ReachableScreen(work);
    if (program.isEmpty() || screen.isEmpty()) {
        ADD_FAILURE() << "the test program could not be put where the process of its own reaches it";
        return false;
    }
    QProcess own;
    QProcessEnvironment env = TestProgramEnvironment();
    env.insert(QString::fromLatin1(kOwnProcessVariable), name);
    env.insert(QString::fromLatin1(kSharedVariable), shared);
    env.insert(QStringLiteral("KL_TEST_SCREEN_CONFIG"), screen);
    if (user)
        UseFoldersOfItsOwn(env, home, tmp);
    else
        env.insert(QStringLiteral("TMPDIR"), tmp);
    own.setProcessEnvironment(env);
    own.setProcessChannelMode(QProcess::MergedChannels);
    const bool privateTmp = How.PrivateTmp;
    own.setChildProcessModifier([user, privateTmp] {
        // Private first: nothing done to its mounts reaches any other process.
        if (privateTmp && (::unshare(CLONE_NEWNS) != 0 ||
                           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                           ::mount("/tmp", "/tmp", nullptr, MS_BIND | MS_REC, nullptr) != 0))
            ::_exit(125);
        if (user) {
            const gid_t group = *user;
            if (::setgroups(1, &group) != 0 || ::setgid(*user) != 0 || ::setuid(*user) != 0)
                ::_exit(126);
        }
        // After any change of user, which clears it: it ends with the test
        // program, however that ends.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    own.start(program, {QStringLiteral("--gtest_filter=") + name});
    if (How.Meanwhile && own.waitForStarted())
        How.Meanwhile(shared);
    // A test run as another user is skipped only here, where no other user
    // can be had; a skip there tells that its body did not run (as by a
    // process that did not know itself the test's own, and so took itself
    // for one that cannot switch users).
    return OutcomeOfItsOwn(own, name, user.has_value());
}

bool InAProcessOfItsOwnAs(uid_t User, const std::function<void(const QString& Shared)>& Meanwhile)
{
    OwnProcess how;
    how.User = User;
    how.Meanwhile = Meanwhile;
    return InAProcessOfItsOwn(how);
}

QString FolderSharedWithTheTest()
{
    return qEnvironmentVariable(kSharedVariable);
}

bool LaunchThreadsStarted(int Limit)
{
    // One piece of work for each thread the pool may have, each held until
    // all are running at once: only then has every thread started.
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    auto arrived = std::make_shared<QSemaphore>(0);
    auto leave = std::make_shared<QSemaphore>(0);
    for (int i = 0; i < threads; ++i)
        pool->start([arrived, leave, Limit] {
            arrived->release();
            leave->tryAcquire(1, Limit);
        });
    const bool all = arrived->tryAcquire(threads, Limit);
    leave->release(threads);
    return all;
}

TempDir::TempDir()
{
    m_path = QDir::tempPath() + "/kl-test-" + QUuid::createUuid().toString(QUuid::Id128);
    QDir().mkpath(m_path);
}

TempDir::~TempDir()
{
    QDir(m_path).removeRecursively();
}

ShortTempDir::ShortTempDir()
{
    for (const QString& base : {QStringLiteral("/tmp"), QDir::tempPath()}) {
        QByteArray pattern = QFile::encodeName(base + QStringLiteral("/kl-XXXXXX"));
        if (::mkdtemp(pattern.data())) {
            m_path = QFile::decodeName(pattern);
            return;
        }
    }
    ADD_FAILURE() << "cannot make a folder in /tmp or " << QDir::tempPath().toStdString();
}

ShortTempDir::~ShortTempDir()
{
    if (!m_path.isEmpty())
        QDir(m_path).removeRecursively();
}

QString UncreatableFolder(const TempDir& Dir)
{
    QFile blocker(Dir.file(QStringLiteral("blocker")));
    EXPECT_TRUE(blocker.open(QIODevice::WriteOnly)) << "cannot make " << blocker.fileName().toStdString();
    return Dir.file(QStringLiteral("blocker/store"));
}

QString GenerateLocale(const QString& Dir, const QString& Name)
{
    // Alone it takes a few seconds, on a machine busy many times over far
    // longer: it has the time of the test's CTest entry (600 s, see
    // tests/CMakeLists.txt and tools/test.sh), since the tests generate
    // their locale as they begin, less half a minute for the test program's
    // start before it and for the test to tell what happened after it.
    constexpr int kLimitSeconds = 600 - 30;
    const QString Target = Dir + "/" + Name + ".UTF-8";
    QProcess P;
    P.setProcessChannelMode(QProcess::MergedChannels);
    // Its messages untranslated, as they are read here.
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    P.setProcessEnvironment(Env);
    P.start(QStringLiteral("localedef"), {"-i", Name, "-f", "UTF-8", Target});
    const bool Ended = P.waitForFinished(kLimitSeconds * 1000);
    if (!Ended && P.error() == QProcess::FailedToStart)
        return QStringLiteral("localedef could not be started (%1)").arg(P.errorString());
    if (!Ended) {
        P.kill();
        P.waitForFinished(10000);
    }
    const QString Out = QString::fromLocal8Bit(P.readAll()).trimmed();
    const QString Output = Out.isEmpty() ? QStringLiteral("no output") : QStringLiteral("its output:\n") + Out;
    if (!Ended)
        return QStringLiteral("localedef was stopped after %1 s, before it had made %2.UTF-8; %3")
            .arg(kLimitSeconds)
            .arg(Name, Output);
    if (P.exitStatus() == QProcess::NormalExit && QFileInfo::exists(Target + "/LC_NUMERIC"))
        return {};
    QString What = P.exitStatus() != QProcess::NormalExit
                       ? QStringLiteral("localedef ended abnormally (%1)").arg(P.errorString())
                       : QStringLiteral("localedef ended with exit status %1").arg(P.exitCode());
    What += QStringLiteral(" without making %1.UTF-8; %2").arg(Name, Output);
    if (Out.contains(QLatin1String("cannot open locale definition file"))
        || Out.contains(QLatin1String("character map file")))
        What += QStringLiteral("\n(localedef finds no locale source or character map: tools/install-deps.sh "
                               "installs the package locales, which holds them)");
    return What;
}

QString FolderOthersMayEnter(const QString& Prefix, bool InTmp)
{
    QByteArray made =
        ((InTmp ? QStringLiteral("/tmp") : QDir::tempPath()) + QLatin1Char('/') + Prefix + QStringLiteral("XXXXXX"))
            .toLocal8Bit();
    if (::mkdtemp(made.data()) == nullptr)
        return {};
    ::chmod(made.constData(), 0755);
    return QString::fromLocal8Bit(made);
}

QString ReachableCopy(const QString& Path, const QString& Folder, bool Run)
{
    if (OthersMayReach(Path, Run))
        return Path;
    const QString copy = Folder + QLatin1Char('/') + QFileInfo(Path).fileName();
    return QFile::copy(Path, copy) ? copy : QString();
}

bool OthersMayReach(const QString& Path, bool Run)
{
    struct stat st {};
    if (::stat(QFile::encodeName(Path).constData(), &st) != 0)
        return false;
    if (!(st.st_mode & S_IROTH) || (Run && !(st.st_mode & S_IXOTH)))
        return false;
    for (QDir d = QFileInfo(Path).absoluteDir();;) {
        if (::stat(QFile::encodeName(d.absolutePath()).constData(), &st) != 0 || !(st.st_mode & S_IXOTH))
            return false;
        if (d.isRoot())
            return true;
        d.cdUp();
    }
}

} // namespace kltest
