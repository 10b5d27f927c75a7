// The single-instance guard and the hand-over: both ends in this process, the
// second start on its own thread while the first answers in the event loop.
#include "app/Utils_Instance.h"
#include "app/klDescriptorLimit.h"

#include "tests/support/InstanceFlood.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocalSocket>
#include <QTimer>
#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <thread>

namespace {

using kltest::Flood;
using kltest::FloodKind;
using kltest::ReadFully;
using kltest::WriteFully;

// Runs Work on a thread of its own and the event loop here until it is done
// (a limit far above what a loaded machine needs, so that a fault ends).
template <class F>
void RunBeside(F Work)
{
    std::atomic<bool> done{false};
    std::thread t([&] {
        Work();
        done = true;
    });
    QElapsedTimer timer;
    timer.start();
    while (!done && timer.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    t.join();
}

QByteArray U32(std::uint32_t V)
{
    QByteArray b(4, '\0');
    qToLittleEndian(V, b.data());
    return b;
}

struct Listener {
    kltest::ShortTempDir dir;
    TklInstanceServer server;
    std::vector<QStringList> received;
    std::vector<std::uint32_t> tags;
    std::uint32_t answer = HandOverAccepted;
    Listener()
    {
        EXPECT_TRUE(server.Listen(dir.path()));
        server.setHandler([this](std::uint32_t Tag, const QStringList& Args) {
            tags.push_back(Tag);
            received.push_back(Args);
            return answer;
        });
    }
};

} // namespace

TEST(HandOverBlock, EncodesEachArgumentWithItsEndAndAFinalEnd)
{
    struct Case { QStringList args; int bytes; };
    const Case cases[] = {
        {{}, 2},
        {{QStringLiteral("C:\\a.tovx"), QStringLiteral("D:\\b.tovx")}, 42},
        {{QStringLiteral("/home/ü/x.tovx")}, 2 * (14 + 1 + 1)},
    };
    for (const Case& c : cases) {
        const QByteArray block = EncodeHandOverBlock(c.args);
        EXPECT_EQ(block.size(), c.bytes);
        QStringList back;
        ASSERT_TRUE(DecodeHandOverBlock(block, back));
        EXPECT_EQ(back, c.args);
    }
}

TEST(HandOverBlock, AnEmptyArgumentEndsTheListAndABrokenBlockIsRefused)
{
    QStringList back;
    ASSERT_TRUE(DecodeHandOverBlock(EncodeHandOverBlock({"a", "", "b"}), back));
    EXPECT_EQ(back, QStringList{"a"});
    QByteArray noEnd = EncodeHandOverBlock({"abc"});
    noEnd.chop(4); // neither the argument's end nor the list's
    EXPECT_FALSE(DecodeHandOverBlock(noEnd, back));
    EXPECT_FALSE(DecodeHandOverBlock(QByteArray("abc"), back));
}

TEST(InstanceGuard, ASecondStartHandsOverItsArgumentsInOrder)
{
    Listener l;
    std::uint32_t reply = 0;
    RunBeside([&] {
        auto s = FindRunningInstance(l.dir.path());
        ASSERT_TRUE(s);
        reply = SendCommandLine(*s, {"/x/one.tovx", "/x/two.tovx"});
    });
    EXPECT_EQ(reply, HandOverAccepted);
    ASSERT_EQ(l.received.size(), 1u);
    EXPECT_EQ(l.received[0], (QStringList{"/x/one.tovx", "/x/two.tovx"}));
    EXPECT_EQ(l.tags[0], TAG_TOVX);
}

TEST(InstanceGuard, TheFirstStartTakesTheLockAndABusyFirstMakesTheSecondShowTheBusyBox)
{
    Listener l;
    l.answer = HandOverBusy;
    kltest::ModalRecorder rec;
    std::unique_ptr<TklInstanceLock> first;
    ASSERT_FALSE(SingleInstanceGuard(l.dir.path(), {}, first));
    ASSERT_TRUE(first);
    bool second = false;
    RunBeside([&] {
        std::unique_ptr<TklInstanceLock> lock;
        second = SingleInstanceGuard(l.dir.path(), {"/x/a.tovx"}, lock);
        EXPECT_FALSE(lock);
    });
    EXPECT_TRUE(second);
    ASSERT_EQ(rec.plainBoxes.size(), 1u);
    EXPECT_EQ(rec.plainBoxes[0].text,
              QStringLiteral(" Kelo TOV Vyn is already running, but is busy. \n\n Please try again later. "));
    EXPECT_EQ(l.received.size(), 1u);
}

// A running instance that holds its answer to the hand-over (its handler has
// not returned: it shows a window, say) does not hold the second start: that
// ends within its wait, says that the running instance does not answer, and
// does not end as if its files had been taken.
TEST(InstanceGuard, ASecondStartEndsWithinItsWaitWhenTheHandOverIsNotAnswered)
{
    Listener l;
    std::atomic<bool> guardEnded{false};
    bool endedFirst = false;
    l.server.setHandler([&](std::uint32_t, const QStringList& Args) {
        l.received.push_back(Args);
        // The answer waits until the second start has ended, or far longer
        // than the second start's wait.
        QElapsedTimer timer;
        timer.start();
        while (!guardEnded && timer.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        endedFirst = guardEnded;
        return HandOverAccepted;
    });
    kltest::ModalRecorder rec;
    std::unique_ptr<TklInstanceLock> first;
    ASSERT_FALSE(SingleInstanceGuard(l.dir.path(), {}, first));
    bool second = false, taken = true;
    RunBeside([&] {
        std::unique_ptr<TklInstanceLock> lock;
        second = SingleInstanceGuard(l.dir.path(), {"/x/a.tovx"}, lock, &taken, 5000);
        guardEnded = true;
    });
    EXPECT_TRUE(second);
    EXPECT_FALSE(taken);
    EXPECT_TRUE(endedFirst) << "the second start waited for the answer";
    ASSERT_EQ(l.received.size(), 1u);
    ASSERT_EQ(rec.plainBoxes.size(), 1u);
    EXPECT_EQ(rec.plainBoxes[0].text,
              QStringLiteral(" Kelo TOV Vyn is already running, but does not answer. \n\n Please try again later. "));
}

TEST(InstanceGuard, MalformedOrOversizedMessagesAreDroppedWithoutAnAnswer)
{
    Listener l;
    struct Case { const char* what; QByteArray message; };
    const QByteArray noEnd = QByteArray("a\0b\0", 4);
    const Case cases[] = {
        {"over the limit", U32(HandOverMsg) + U32(TAG_TOVX) + U32(MaxHandOverBytes + 2) + QByteArray(64, 'x')},
        {"odd length", U32(HandOverMsg) + U32(TAG_TOVX) + U32(3) + QByteArray(3, 'x')},
        {"no end mark", U32(HandOverMsg) + U32(TAG_TOVX) + U32(noEnd.size()) + noEnd},
        {"unknown message", U32(0x12345678u) + QByteArray(8, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool answered = true;
        RunBeside([&] {
            auto s = FindRunningInstance(l.dir.path());
            ASSERT_TRUE(s);
            s->write(c.message);
            s->flush();
            answered = s->waitForReadyRead(1000) && s->bytesAvailable() > 0;
        });
        EXPECT_FALSE(answered);
    }
    EXPECT_TRUE(l.received.empty());
    EXPECT_EQ(l.server.Dropped(), 4);
}

namespace {

unsigned ModeOf(const QString& Path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(Path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

bool Chown(const QString& Path, uid_t Uid) { return ::chown(QFile::encodeName(Path).constData(), Uid, Uid) == 0; }

bool Chmod(const QString& Path, unsigned Mode) { return ::chmod(QFile::encodeName(Path).constData(), Mode) == 0; }

// Collects the program's log lines while it lives.
class LogRecorder {
public:
    LogRecorder() { s_lines = &lines; m_old = qInstallMessageHandler(&Record); }
    ~LogRecorder()
    {
        qInstallMessageHandler(m_old);
        s_lines = nullptr;
    }
    QStringList lines;

private:
    static void Record(QtMsgType, const QMessageLogContext&, const QString& Text)
    {
        if (s_lines)
            s_lines->append(Text);
    }
    static inline QStringList* s_lines = nullptr;
    QtMessageHandler m_old;
};

} // namespace

// The lock and the socket live only in a folder of this user that no one
// else can write: the runtime folder, else a folder of our own made with
// mode 0700 in the temporary folder. Another user's folder, or one that
// others can write, is refused, and where no safe folder is left the
// program starts without the hand-over and says so once.
TEST(InstanceGuard, OnlyAPrivateFolderOfThisUserHoldsTheLockAndTheSocket)
{
    const bool root = ::geteuid() == 0;
    // Short folders, whatever TMPDIR is: a socket's path has room for 106 bytes.
    kltest::ShortTempDir t, shortTmp;
    const QString run = t.file("run"), tmp = shortTmp.path() + "/t";
    const QString own = tmp + "/kelo-tov-vyn-" + QString::number(::geteuid());
    kltest::ScopedEnv noOverride("KL_INSTANCE_DIR", QString());
    kltest::ScopedEnv tmpDir("TMPDIR", tmp);
    enum Fallback { Made, Missing, Others, Theirs, Link };
    const struct {
        const char* what;
        unsigned runMode;  // 0: XDG_RUNTIME_DIR not set
        bool runTheirs;
        Fallback fallback;
        bool usesRun;      // else the folder of our own, or none for the refused ones
        bool needsRoot;
    } cases[] = {
        {"private runtime folder", 0700, false, Made, true, false},
        {"runtime folder readable by others", 0755, false, Made, true, false},
        {"no runtime folder", 0, false, Missing, false, false},
        {"group-writable runtime folder", 0770, false, Missing, false, false},
        {"world-writable runtime folder", 0777, false, Missing, false, false},
        {"another user's runtime folder", 0700, true, Missing, false, true},
        {"our folder kept from an earlier start", 0, false, Made, false, false},
        {"our folder writable by others", 0, false, Others, false, false},
        {"our folder made by another user", 0, false, Theirs, false, true},
        {"our folder a link to another folder", 0, false, Link, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && !root)
            continue;
        QDir(run).removeRecursively();
        QDir(tmp).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(tmp));
        ASSERT_TRUE(Chmod(tmp, 01777));
        kltest::ScopedEnv xdg("XDG_RUNTIME_DIR", c.runMode ? run : QString());
        if (c.runMode) {
            ASSERT_TRUE(QDir().mkpath(run));
            ASSERT_TRUE(Chmod(run, c.runMode));
            if (c.runTheirs) {
                ASSERT_TRUE(Chown(run, 65534));
            }
        }
        switch (c.fallback) {
        case Made: ASSERT_TRUE(QDir().mkpath(own)); ASSERT_TRUE(Chmod(own, 0700)); break;
        case Missing: break;
        case Others: ASSERT_TRUE(QDir().mkpath(own)); ASSERT_TRUE(Chmod(own, 0777)); break;
        case Theirs: ASSERT_TRUE(QDir().mkpath(own)); ASSERT_TRUE(Chmod(own, 0700)); ASSERT_TRUE(Chown(own, 65534)); break;
        case Link:
            ASSERT_TRUE(QDir().mkpath(t.file("elsewhere")));
            ASSERT_TRUE(Chmod(t.file("elsewhere"), 0700));
            ASSERT_EQ(::symlink(QFile::encodeName(t.file("elsewhere")).constData(), QFile::encodeName(own).constData()), 0);
            break;
        }
        const bool refused = !c.usesRun && (c.fallback == Others || c.fallback == Theirs || c.fallback == Link);
        const QString expected = c.usesRun ? run : (refused ? QString() : own);
        EXPECT_EQ(InstanceDir().toStdString(), expected.toStdString());
        if (!refused && !c.usesRun) {
            EXPECT_EQ(ModeOf(own), 0700u);
        }

        LogRecorder log;
        std::unique_ptr<TklInstanceLock> lock;
        EXPECT_FALSE(SingleInstanceGuard(InstanceDir(), {}, lock));
        EXPECT_EQ(bool(lock), !refused);
        TklInstanceServer server;
        EXPECT_EQ(server.Listen(InstanceDir()), !refused);
        EXPECT_EQ(log.lines.size(), refused ? 1 : 0) << log.lines.join('\n').toStdString();
        // Nothing of ours lands in a refused folder.
        if (c.runMode && !c.usesRun) {
            EXPECT_EQ(QDir(run).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size(), 0);
        }
        if (refused && c.fallback != Link) {
            EXPECT_EQ(QDir(own).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size(), 0);
        }
    }
    // A folder given to the listener or the guard is checked too.
    const QString open = t.file("open");
    ASSERT_TRUE(QDir().mkpath(open));
    ASSERT_TRUE(Chmod(open, 0777));
    TklInstanceServer server;
    EXPECT_FALSE(server.Listen(open));
    std::unique_ptr<TklInstanceLock> lock;
    LogRecorder log;
    EXPECT_FALSE(SingleInstanceGuard(open, {"/x/a.tovx"}, lock));
    EXPECT_FALSE(lock);
    EXPECT_EQ(log.lines.size(), 1);
    EXPECT_EQ(QDir(open).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size(), 0);
}

// A runtime folder whose path leaves no room for the socket's name is passed
// over for the folder of our own: listening there could never work, and a
// second start would end without opening anything. The socket's path may
// take 106 bytes, the most the local server and socket accept.
TEST(InstanceGuard, ARuntimeFolderTooLongForTheSocketGivesWayToTheFolderOfOurOwn)
{
    kltest::ShortTempDir base, shortTmp;
    kltest::ScopedEnv noOverride("KL_INSTANCE_DIR", QString());
    kltest::ScopedEnv tmpDir("TMPDIR", shortTmp.path());
    const QString own = shortTmp.path() + "/kelo-tov-vyn-" + QString::number(::geteuid());
    const qsizetype fixed = QFile::encodeName(base.path() + "/").size()
                            + QFile::encodeName(InstanceSocketPath(QString())).size();
    const struct {
        const char* what;
        qsizetype socketBytes; // the length of the socket's path in the runtime folder
        bool usesRun;
    } cases[] = {
        {"the longest path a socket takes", 106, true},
        {"one byte over", 107, false},
        {"far over", 160, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(c.socketBytes - fixed, 0) << "the short folder is too long: " << base.path().toStdString();
        const QString run = base.file(QString(c.socketBytes - fixed, QLatin1Char('r')));
        ASSERT_EQ(QFile::encodeName(InstanceSocketPath(run)).size(), c.socketBytes);
        ASSERT_TRUE(QDir().mkpath(run));
        ASSERT_TRUE(Chmod(run, 0700));
        kltest::ScopedEnv xdg("XDG_RUNTIME_DIR", run);
        LogRecorder log;
        const QString dir = InstanceDir();
        EXPECT_EQ(dir.toStdString(), (c.usesRun ? run : own).toStdString());
        std::unique_ptr<TklInstanceLock> first;
        ASSERT_FALSE(SingleInstanceGuard(dir, {}, first));
        EXPECT_TRUE(first);
        TklInstanceServer server;
        ASSERT_TRUE(server.Listen(dir));
        std::vector<QStringList> received;
        server.setHandler([&](std::uint32_t, const QStringList& Args) {
            received.push_back(Args);
            return HandOverAccepted;
        });
        bool second = false, taken = false;
        RunBeside([&] {
            std::unique_ptr<TklInstanceLock> lock;
            second = SingleInstanceGuard(InstanceDir(), {"/x/a.tovx"}, lock, &taken);
        });
        EXPECT_TRUE(second);
        EXPECT_TRUE(taken);
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0], QStringList{"/x/a.tovx"});
        EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join('\n').toStdString();
        // Given to the listener directly, a folder too long is refused.
        if (!c.usesRun) {
            TklInstanceServer other;
            EXPECT_FALSE(other.Listen(run));
        }
    }
}

// A listener run by another user in the instance folder gets nothing: the
// second start checks who listens before it sends a byte.
TEST(InstanceGuard, ASecondStartSendsNothingToAListenerOfAnotherUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can run a listener as another user";
    kltest::ShortTempDir dir;
    const QByteArray path = QFile::encodeName(InstanceSocketPath(dir.path()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The other user listens, takes one connection and counts what it is sent.
        ::close(ready[0]);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0 || ::listen(fd, 4) != 0)
            ::_exit(100);
        (void)!::write(ready[1], "x", 1);
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20000) != 1)
            ::_exit(101);
        const int c = ::accept(fd, nullptr, nullptr);
        int got = 0;
        char buf[256];
        for (ssize_t n; (n = ::read(c, buf, sizeof buf)) > 0;)
            got += int(n);
        ::_exit(std::min(got, 99));
    }
    ::close(fd);
    ::close(ready[1]);
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1) << "the other user could not listen";
    ::close(ready[0]);

    EXPECT_FALSE(FindRunningInstance(dir.path()));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "bytes the other user received (101: no connection)";
}

namespace {

// A running instance in a process of its own, made of plain system calls
// only: it listens on the socket of Dir from the start, answers the
// instance message, takes one hand-over, writes its block to a pipe and
// answers it accepted. The test stops and continues it.
class InstanceProcess {
public:
    explicit InstanceProcess(const QString& Dir)
    {
        const QByteArray path = QFile::encodeName(InstanceSocketPath(Dir));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, path.constData(), std::min(size_t(path.size()), sizeof addr.sun_path - 1));
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0
            || ::pipe(m_out) != 0) {
            ADD_FAILURE() << "cannot listen on " << path.constData();
            return;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(m_out[0]);
            ::_exit(Serve(fd, m_out[1]));
        }
        ::close(fd);
        ::close(m_out[1]);
        EXPECT_GT(m_pid, 0);
    }
    ~InstanceProcess() { End(); }
    InstanceProcess(const InstanceProcess&) = delete;
    InstanceProcess& operator=(const InstanceProcess&) = delete;

    void Stop() { ::kill(m_pid, SIGSTOP); }
    void Continue() { ::kill(m_pid, SIGCONT); }
    // Ends the process; the arguments of the hand-over it took, if any.
    QStringList End()
    {
        if (m_pid <= 0)
            return {};
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
        QByteArray block;
        char buf[4096];
        for (ssize_t n; (n = ::read(m_out[0], buf, sizeof buf)) > 0;)
            block.append(buf, n);
        ::close(m_out[0]);
        QStringList args;
        EXPECT_TRUE(block.isEmpty() || DecodeHandOverBlock(block, args));
        return args;
    }

private:
    static int Serve(int Fd, int Out)
    {
        const int c = ::accept(Fd, nullptr, nullptr);
        char head[12];
        if (c < 0 || !ReadFully(c, head, 4) || !WriteFully(c, head, 4) || !ReadFully(c, head, 12))
            return 1;
        std::uint32_t count = 0;
        std::memcpy(&count, head + 8, 4);
        count = qFromLittleEndian(count);
        char block[4096];
        if (count > sizeof block || !ReadFully(c, block, count) || !WriteFully(Out, block, count))
            return 2;
        const std::uint32_t accepted = qToLittleEndian(HandOverAccepted);
        return WriteFully(c, reinterpret_cast<const char*>(&accepted), 4) ? 0 : 3;
    }

    pid_t m_pid = -1;
    int m_out[2] = {-1, -1};
};

} // namespace

// The running instance may answer late: it is stopped, hung, still starting,
// or the machine is loaded. The second start waits for it, and when no answer
// comes it says so; it never ends as if its files had been taken. A lock
// that comes free while it waits makes it the first instance.
TEST(InstanceGuard, ASecondStartWaitsForALateAnswerAndTellsTheUserWhenNoneComes)
{
    enum Running { Stopped, NoListener };
    enum Then { Resumed, Never, LockFreed };
    const struct {
        const char* what;
        Running running;
        Then then;
        bool second;   // another instance was found
        bool taken;
        bool box;      // the box saying that the running instance does not answer
    } cases[] = {
        {"a stopped instance that goes on after a second", Stopped, Resumed, true, true, false},
        {"a stopped instance that never goes on", Stopped, Never, true, false, true},
        {"a lock held by one that never listens", NoListener, Never, true, false, true},
        {"a lock freed while the second start waits", NoListener, LockFreed, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kltest::ShortTempDir dir;
        auto held = std::make_unique<TklInstanceLock>(dir.path());
        ASSERT_TRUE(held->TryLock());
        std::unique_ptr<InstanceProcess> instance;
        if (c.running == Stopped) {
            instance = std::make_unique<InstanceProcess>(dir.path());
            instance->Stop();
        }
        kltest::ModalRecorder rec;
        // What goes on does so a second after the second start began, and
        // is waited for far longer than a loaded machine needs, so that only
        // a fault reaches the wait; a stopped instance that never goes on is
        // waited for only briefly.
        std::thread later([&] {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            if (c.then == Resumed)
                instance->Continue();
            else if (c.then == LockFreed)
                held.reset();
        });
        bool second = !c.second, taken = !c.taken;
        std::unique_ptr<TklInstanceLock> lock;
        RunBeside([&] {
            second = SingleInstanceGuard(dir.path(), {"/x/a.tovx", "/x/b.tovx"}, lock, &taken,
                                         c.then == Never ? 1000 : 120000);
        });
        later.join();
        EXPECT_EQ(second, c.second);
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(bool(lock), !c.second);
        EXPECT_EQ(rec.plainBoxes.size(), c.box ? 1u : 0u);
        if (c.box && !rec.plainBoxes.empty()) {
            EXPECT_EQ(rec.plainBoxes[0].text,
                      QStringLiteral(" Kelo TOV Vyn is already running, but does not answer. \n\n Please try again later. "));
        }
        if (instance) {
            EXPECT_EQ(instance->End(), c.taken ? QStringList({"/x/a.tovx", "/x/b.tovx"}) : QStringList());
        }
    }
}

// A first instance that cannot listen after all gives its lock up and says
// so: a later start then runs as a first instance of its own.
TEST(InstanceGuard, AFirstInstanceThatCannotListenLeavesTheLockToTheNextStart)
{
    kltest::ShortTempDir dir;
    std::unique_ptr<TklInstanceLock> first;
    ASSERT_FALSE(SingleInstanceGuard(dir.path(), {}, first));
    ASSERT_TRUE(first);
    // A folder in the socket's place: the listener cannot be made.
    ASSERT_TRUE(QDir().mkpath(InstanceSocketPath(dir.path())));
    TklInstanceServer server;
    ASSERT_FALSE(server.Listen(dir.path()));
    LogRecorder log;
    GiveUpInstanceGuard(dir.path(), first);
    EXPECT_FALSE(first);
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines[0].contains(dir.path())) << log.lines[0].toStdString();
    std::unique_ptr<TklInstanceLock> next;
    EXPECT_FALSE(SingleInstanceGuard(dir.path(), {"/x/a.tovx"}, next, nullptr, 1000));
    EXPECT_TRUE(next);
}

namespace {

// Runs the event loop until Done holds, looked at every 20 ms, or Limit ms
// have passed (far more than a loaded machine needs, so that a fault ends);
// whether Done held.
bool RunEventsUntil(const std::function<bool()>& Done, int Limit)
{
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (Done())
            loop.quit();
    });
    look.start(20);
    QTimer::singleShot(Limit, &loop, &QEventLoop::quit);
    if (!Done())
        loop.exec();
    return Done();
}

// The descriptor limit of this process, lowered so that only Free more
// descriptors can be opened, and put back as it was.
class DescriptorsLeft {
public:
    explicit DescriptorsLeft(int Free)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_old);
        // Descriptors take the lowest free numbers: the limit goes just
        // above the Free-th number that no descriptor holds.
        int limit = 0;
        for (int free = 0; free < Free; ++limit)
            if (::fcntl(limit, F_GETFD) < 0)
                ++free;
        rlimit low = m_old;
        low.rlim_cur = rlim_t(limit);
        m_set = ::setrlimit(RLIMIT_NOFILE, &low) == 0;
    }
    ~DescriptorsLeft() { Restore(); }
    DescriptorsLeft(const DescriptorsLeft&) = delete;
    DescriptorsLeft& operator=(const DescriptorsLeft&) = delete;
    bool set() const { return m_set; }
    void Restore()
    {
        if (m_set) {
            EXPECT_EQ(::setrlimit(RLIMIT_NOFILE, &m_old), 0) << "the descriptor limit could not be put back";
        }
        m_set = false;
    }

private:
    rlimit m_old{};
    bool m_set = false;
};

} // namespace

// A flood of idle connections that uses up the running instance's file
// descriptors makes it fail to take a connection. The listener goes on: once
// the flood is gone, or its idle connections dropped as always, a second
// start reaches the running instance and hands its files over; it does not
// find the name gone and open a window of its own.
TEST(InstanceGuard, TheListenerOutlivesAFloodThatUsesUpItsDescriptors)
{
    const struct {
        const char* what;
        bool flooderWaits; // the flood holds its connections until the listener drops them
    } cases[] = {
        {"the flood ends", false},
        {"the flood's idle connections are dropped", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Listener l;
        std::unique_ptr<TklInstanceLock> first;
        ASSERT_FALSE(SingleInstanceGuard(l.dir.path(), {}, first));
        const QString path = InstanceSocketPath(l.dir.path());
        LogRecorder log;
        Flood flood(l.dir.path(), 200, c.flooderWaits);
        {
            // The flood's connections wait for the listener, which takes
            // four and then has no descriptor left for the next.
            DescriptorsLeft few(4);
            ASSERT_TRUE(few.set());
            const int made = flood.Made();
            ASSERT_GT(made, 8);
            const bool failed = RunEventsUntil(
                [&] { return log.lines.join('\n').contains("could not take a connection") || !QFile::exists(path); },
                120000);
            EXPECT_TRUE(failed) << "the listener never ran out of descriptors";
        }
        if (c.flooderWaits) {
            EXPECT_TRUE(RunEventsUntil([&] { return flood.AllDropped(); }, 120000))
                << "the flood's idle connections were not dropped";
        }
        flood.End();
        EXPECT_TRUE(QFile::exists(path)) << "the listener's name is gone";
        EXPECT_EQ(ModeOf(path), 0700u) << "the socket is open to others";

        kltest::ModalRecorder rec;
        bool second = false, taken = false;
        RunBeside([&] {
            std::unique_ptr<TklInstanceLock> lock;
            second = SingleInstanceGuard(l.dir.path(), {"/x/after-flood.tovx"}, lock, &taken);
        });
        EXPECT_TRUE(second);
        EXPECT_TRUE(taken);
        EXPECT_TRUE(rec.plainBoxes.empty());
        EXPECT_EQ(l.received.size(), 1u);
        if (!l.received.empty()) {
            EXPECT_EQ(l.received[0], QStringList{"/x/after-flood.tovx"});
        }
    }
}

namespace {

// Runs Work on a thread of its own and the event loop here until it is
// done (a limit far above what a loaded machine needs, so that a fault
// ends); the most descriptors this process held meanwhile (OpenDescriptors:
// every descriptor, counted from a moment when the threads the test program
// starts at launch have all started, see LaunchThreadsStarted, so that only
// what the listener and a second start take comes and goes).
template <class F>
long long MostDescriptorsBeside(F Work)
{
    std::atomic<bool> done{false};
    std::thread t([&] {
        Work();
        done = true;
    });
    long long most = OpenDescriptors();
    QElapsedTimer timer;
    timer.start();
    while (!done && timer.elapsed() < 120000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        most = std::max(most, OpenDescriptors());
    }
    t.join();
    return most;
}

} // namespace

// A flood of idle connections takes no more than a few of the running
// instance's descriptors, so that its own work keeps what it needs: the
// listener holds a few connections at once, and while others wait, one that
// has sent nothing makes room for the next. A second start during the flood
// hands its files over within its wait, also when the flood fills the queue
// again as fast as it empties.
TEST(InstanceGuard, AFloodOfIdleConnectionsTakesOnlyAFewDescriptorsAndASecondStartGetsThrough)
{
    const struct {
        const char* what;
        FloodKind kind;
    } cases[] = {
        {"a flood that fills the queue once", FloodKind::Once},
        {"a flood that fills the queue again as it empties", FloodKind::Refill},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Listener l;
        std::unique_ptr<TklInstanceLock> first;
        ASSERT_FALSE(SingleInstanceGuard(l.dir.path(), {}, first));
        ASSERT_TRUE(kltest::LaunchThreadsStarted()) << "the drawing's threads did not all start";
        Flood flood(l.dir.path(), 300, false, c.kind);
        // The listener takes nothing until the event loop runs.
        const long long before = OpenDescriptors();
        // A flood that waits for room has made its connections only once
        // the listener has taken or dropped the first ones.
        if (c.kind == FloodKind::Once) {
            ASSERT_GT(flood.Made(), MaxHeldConnections);
        }
        kltest::ModalRecorder rec;
        bool second = false, taken = false;
        const long long most = MostDescriptorsBeside([&] {
            std::unique_ptr<TklInstanceLock> lock;
            second = SingleInstanceGuard(l.dir.path(), {"/x/during-flood.tovx"}, lock, &taken);
        });
        // The held connections, and the second start's own descriptor (its
        // connection, or the lock file it reads before it connects).
        EXPECT_LE(most - before, MaxHeldConnections + 1);
        EXPECT_TRUE(second);
        EXPECT_TRUE(taken);
        EXPECT_TRUE(rec.plainBoxes.empty());
        EXPECT_EQ(l.received, std::vector<QStringList>{QStringList{"/x/during-flood.tovx"}});
        if (c.kind == FloodKind::Refill) {
            // The flood goes on as the listener takes its connections: on a
            // busy machine, the second start may have got through first.
            if (RunEventsUntil([&] { return flood.HasSaid(); }, 120000))
                EXPECT_EQ(flood.Made(), 300) << "the flood's connections were left waiting";
            else
                ADD_FAILURE() << "the flood's connections were left waiting";
        }
    }
}

// Connections that have begun a message are held until they end it or their
// few seconds are up; the rest wait queued meanwhile, and are taken as the
// held ones end, never more than a few at once.
TEST(InstanceGuard, ConnectionsThatBeginAMessageAreTakenAFewAtATimeAsEarlierOnesEnd)
{
    Listener l;
    std::unique_ptr<TklInstanceLock> first;
    ASSERT_FALSE(SingleInstanceGuard(l.dir.path(), {}, first));
    ASSERT_TRUE(kltest::LaunchThreadsStarted()) << "the drawing's threads did not all start";
    // Three times as many as are held at once: each is held for its few
    // seconds before the next ones are taken.
    Flood flood(l.dir.path(), 3 * MaxHeldConnections, true, FloodKind::Talking);
    const long long before = OpenDescriptors();
    ASSERT_EQ(flood.Made(), 3 * MaxHeldConnections);
    long long most = before;
    EXPECT_TRUE(RunEventsUntil([&] {
        most = std::max(most, OpenDescriptors());
        return flood.AllDropped();
    }, 120000)) << "connections were left waiting";
    EXPECT_LE(most - before, MaxHeldConnections);
    EXPECT_TRUE(l.received.empty());
}

// However few descriptors the process has, a flood never takes the last few:
// the listener takes no connection from them, says once that it cannot, and
// the program's own work still opens what it needs.
TEST(InstanceGuard, AFloodNeverTakesTheLastFewDescriptorsOfTheProcess)
{
    Listener l;
    std::unique_ptr<TklInstanceLock> first;
    ASSERT_FALSE(SingleInstanceGuard(l.dir.path(), {}, first));
    LogRecorder log;
    Flood flood(l.dir.path(), 300, false);
    ASSERT_GT(flood.Made(), MaxHeldConnections);
    // Fewer than the listener would hold, with what is kept for the
    // program's own work.
    DescriptorsLeft few(MaxHeldConnections / 2 + DescriptorReserve);
    ASSERT_TRUE(few.set());
    EXPECT_TRUE(RunEventsUntil([&] { return log.lines.join('\n').contains("could not take a connection"); }, 60000))
        << "the listener took the last descriptors";
    std::vector<int> own;
    for (int fd; int(own.size()) < DescriptorReserve && (fd = ::dup(STDERR_FILENO)) >= 0;)
        own.push_back(fd);
    EXPECT_EQ(int(own.size()), DescriptorReserve);
    for (const int fd : own)
        ::close(fd);
}
