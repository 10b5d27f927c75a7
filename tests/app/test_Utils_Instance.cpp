// The single-instance guard and the hand-over: both ends in this process, the
// second start on its own thread while the first answers in the event loop.
#include "app/Utils_Instance.h"

#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <thread>

namespace {

// Runs Work on a thread of its own and the event loop here until it is done.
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
    while (!done && timer.elapsed() < 10000)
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
    kltest::TempDir dir;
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

TEST(InstanceGuard, WithoutAListenerTheSecondStartEndsSilently)
{
    kltest::TempDir dir;
    std::unique_ptr<TklInstanceLock> first;
    ASSERT_FALSE(SingleInstanceGuard(dir.path(), {}, first));
    bool second = false;
    RunBeside([&] {
        std::unique_ptr<TklInstanceLock> lock;
        second = SingleInstanceGuard(dir.path(), {"/x/a.tovx"}, lock);
    });
    EXPECT_TRUE(second);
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
    kltest::TempDir t;
    // A short temporary folder: a socket's path has room for 107 bytes.
    QTemporaryDir shortTmp(QDir::tempPath() + "/klXXXXXX");
    ASSERT_TRUE(shortTmp.isValid());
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
// second start would end without opening anything.
TEST(InstanceGuard, ARuntimeFolderTooLongForTheSocketGivesWayToTheFolderOfOurOwn)
{
    QTemporaryDir shortTmp(QDir::tempPath() + "/klXXXXXX");
    ASSERT_TRUE(shortTmp.isValid());
    kltest::TempDir t;
    const QString run = t.file(QString(80, QLatin1Char('r')));
    ASSERT_TRUE(QDir().mkpath(run));
    ASSERT_TRUE(Chmod(run, 0700));
    kltest::ScopedEnv noOverride("KL_INSTANCE_DIR", QString());
    kltest::ScopedEnv tmpDir("TMPDIR", shortTmp.path());
    kltest::ScopedEnv xdg("XDG_RUNTIME_DIR", run);
    const QString own = shortTmp.path() + "/kelo-tov-vyn-" + QString::number(::geteuid());
    LogRecorder log;
    const QString dir = InstanceDir();
    EXPECT_EQ(dir.toStdString(), own.toStdString());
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
    bool second = false;
    RunBeside([&] {
        std::unique_ptr<TklInstanceLock> lock;
        second = SingleInstanceGuard(dir, {"/x/a.tovx"}, lock);
    });
    EXPECT_TRUE(second);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], QStringList{"/x/a.tovx"});
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join('\n').toStdString();
    // Given to the listener directly, such a folder is refused.
    TklInstanceServer other;
    EXPECT_FALSE(other.Listen(run));
}

// A listener run by another user in the instance folder gets nothing: the
// second start checks who listens before it sends a byte.
TEST(InstanceGuard, ASecondStartSendsNothingToAListenerOfAnotherUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can run a listener as another user";
    kltest::TempDir dir;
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
