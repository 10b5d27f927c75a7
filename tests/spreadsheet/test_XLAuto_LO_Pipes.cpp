// The office's pipes: whoever may connect to one drives the office as its
// user, so no other user may, from the moment each is bound, however the
// office starts (with the libraries the program preloads into it or without
// them, the profile seed's office too), under any umask and for a uid
// without an account; no other user can take their names first; an office
// that cannot make its pipe ends its start with the reason; and what a
// killed program's office left goes at the next start.
#include "spreadsheet/XLAuto_LO.h"
#include "tests/spreadsheet/OfficeProcess.h"
#include "tests/spreadsheet/OfficeStarts.h"
#include "tests/spreadsheet/PipeWatch.h"
#include "tests/support/FileAccess.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>
#include <optional>
#include <ostream>

#include <dirent.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using officeproc::OfficeWorkFolder;
using pipewatch::ConnectAs;
using pipewatch::kNoAccount;
using pipewatch::kOtherUser;
using pipewatch::OtherUserWatch;

using officestart::BuildLibrary;
using officestart::Exists;
using officestart::HasAccount;
using officestart::PipeForm;
using officestart::StartFailure;

// What a run of a uid without an account ends with where the pipe guard
// could not start beside the libraries that LD_PRELOAD names, Preload: no
// office may start with its pipes open to everyone.
QString RefusedWithout(const QString& Preload)
{
    return QStringLiteral("LibreOffice was not started: it would open its pipes, through which it can be driven as "
                          "this user, to every user of this machine, since this user (uid %1) has no account here, "
                          "and libkl_office_pipes.so, which keeps them to this user, cannot be used: it did not "
                          "start with it after the libraries that LD_PRELOAD names: %2. Run the program as a user "
                          "with an account, or without the libraries that LD_PRELOAD names (%2).")
        .arg(::getuid())
        .arg(Preload);
}

// The paths of the local sockets the process Pid listens on: an office's pipes.
QStringList ListeningPipes(pid_t Pid)
{
    QSet<QByteArray> inodes;
    const QByteArray fds = "/proc/" + QByteArray::number(Pid) + "/fd";
    if (DIR* dir = ::opendir(fds.constData())) {
        while (const dirent* e = ::readdir(dir)) {
            char target[64] = {};
            const ssize_t n = ::readlink((fds + '/' + e->d_name).constData(), target, sizeof target - 1);
            const QByteArray link(target, n > 0 ? int(n) : 0);
            if (link.startsWith("socket:["))
                inodes.insert(link.mid(8).chopped(1));
        }
        ::closedir(dir);
    }
    // Num RefCount Protocol Flags Type St Inode Path; a listening socket's
    // flags are 00010000.
    QFile table(QStringLiteral("/proc/net/unix"));
    QStringList pipes;
    if (!table.open(QIODevice::ReadOnly))
        return pipes;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() >= 8 && f[3] == "00010000" && inodes.contains(f[6]) && f[7].startsWith('/'))
            pipes << QString::fromLocal8Bit(f[7]);
    }
    return pipes;
}

// Whether someone other than its owner, of its group or not, may connect to
// the socket Path: it is writable to them, and every folder above it lets
// them through.
bool OthersMayConnect(const QString& Path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(Path).constData(), &st) != 0 || !(st.st_mode & (S_IWGRP | S_IWOTH)))
        return false;
    for (QString dir = QFileInfo(Path).path();; dir = QFileInfo(dir).path()) {
        if (::stat(QFile::encodeName(dir).constData(), &st) != 0 || !(st.st_mode & (S_IXGRP | S_IXOTH)))
            return false;
        if (dir == QLatin1String("/"))
            return true;
    }
}

// The office's pipes, its control pipe and its single-instance pipe, let
// their owner in and no one else, each on its own: the control pipe lies in
// a folder of its own that only the owner may enter, and neither pipe gives
// the group or others any right. Another user is refused where this test may
// act as one (as root).
void ExpectPipesTheOwnersAlone(const QStringList& Pipes, uid_t Owner)
{
    EXPECT_EQ(Pipes.size(), 2) << Pipes.join(QLatin1Char(' ')).toStdString();
    const QString form = HasAccount(Owner) ? QStringLiteral("OSL_PIPE_%1_").arg(Owner) : QStringLiteral("OSL_PIPE_");
    const QRegularExpression folderName(QStringLiteral("^") + form + QStringLiteral("kl_office_\\d+_[A-Za-z0-9]{6}$"));
    int controls = 0, singles = 0;
    for (const QString& pipe : Pipes) {
        SCOPED_TRACE(pipe.toStdString());
        const QFileInfo info(pipe);
        const QString folder = info.path();
        if (info.fileName() == QLatin1String("p")) {
            ++controls;
            EXPECT_TRUE(folderName.match(QFileInfo(folder).fileName()).hasMatch()) << "a folder of its own";
            EXPECT_TRUE(QFileInfo(folder).path() == QLatin1String("/tmp") ||
                        QFileInfo(folder).path() == QLatin1String("/var/tmp"));
            struct stat st {};
            ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0);
            EXPECT_TRUE(S_ISDIR(st.st_mode));
            EXPECT_EQ(st.st_uid, Owner);
            EXPECT_EQ(st.st_mode & 07777, 0700u) << "its folder lets only its owner in";
        } else {
            ++singles;
            EXPECT_TRUE(info.fileName().startsWith(form + QStringLiteral("SingleOfficeIPC_")));
        }
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(pipe).constData(), &st), 0);
        EXPECT_TRUE(S_ISSOCK(st.st_mode));
        EXPECT_EQ(st.st_uid, Owner);
        EXPECT_EQ(st.st_mode & 077, 0u) << "the group and others get no right to it";
        EXPECT_FALSE(OthersMayConnect(pipe));
        EXPECT_EQ(ConnectAs(Owner, QFile::encodeName(pipe)), 0) << "its owner connects";
        if (::geteuid() == 0) {
            EXPECT_EQ(ConnectAs(kOtherUser, QFile::encodeName(pipe)), EACCES) << "another user connects";
        }
    }
    EXPECT_EQ(controls, 1);
    EXPECT_EQ(singles, 1);
}

// How an office starts: with both libraries the program preloads into it;
// without the one that marks refused memory (it cannot run beside a library
// the user preloads, or the paths of the program's folder and of the
// temporary folder hold a colon); or without either.
enum class Start { Ours, WithoutTheMemoryLibrary, WithoutEither, FromFoldersWithAColon };

struct StartCase {
    const char* name;
    Start start;
};

void PrintTo(const StartCase& Case, std::ostream* Out)
{
    *Out << Case.name;
}

// What the user preloads for that start ("": nothing).
QString UserPreload(Start How)
{
    switch (How) {
    case Start::WithoutTheMemoryLibrary:
        return BuildLibrary("libkl_test_preload_clash.so");
    case Start::WithoutEither:
        return BuildLibrary("libkl_test_preload_clash_all.so");
    default:
        return QString();
    }
}

// The process of its own a start's test runs in: from folders with a colon
// where the start asks for them, as User where given (and Meanwhile here).
bool InItsOwnProcess(Start How, std::optional<uid_t> User = std::nullopt,
                     const std::function<void(const QString&)>& Meanwhile = {})
{
    kltest::OwnProcess own;
    own.User = User;
    own.Meanwhile = Meanwhile;
    if (How == Start::FromFoldersWithAColon)
        own.Mark = QStringLiteral(":");
    return kltest::InAProcessOfItsOwn(own);
}

// The libraries the office Pid has loaded, as that start gives them.
void ExpectLibraries(pid_t Pid, Start How)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(Pid));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    EXPECT_EQ(mapped.contains("/libkl_office_memory.so"), How == Start::Ours) << "the memory library";
    EXPECT_EQ(mapped.contains("/libkl_office_pipes.so"), How != Start::WithoutEither) << "the pipe guard";
}

// The watch's findings, as a failure message lists them ("" for none).
std::string Found(const QStringList& Found)
{
    return Found.join(QLatin1Char('\n')).toStdString();
}

// Each start is tested in a process of its own: an office that does not
// start beside what the user preloads leaves its library out of every later
// office of the process.
class OfficePipes : public ::testing::TestWithParam<StartCase> {};

// Whatever the umask, also one that shares everything, and however the
// office starts, no other user reaches its pipes, not even for an instant:
// another user who looks for them from before the office starts, the
// profile seed's office's among them, never connects, nor sees one open.
TEST_P(OfficePipes, NoOtherUserEverReachesThemWhateverTheUmask)
{
    const Start how = GetParam().start;
    if (!InItsOwnProcess(how))
        return;
    // A cache of its own, so that the seed's office starts too, under the
    // first umask.
    kltest::TempDir cache;
    const kltest::ScopedEnv ownCache("XDG_CACHE_HOME", cache.path());
    std::optional<kltest::ScopedEnv> preload;
    if (!UserPreload(how).isEmpty())
        preload.emplace("LD_PRELOAD", UserPreload(how));
    // A uid without an account gets no office that neither library keeps to
    // it, not even the seed's.
    const bool refused = how == Start::WithoutEither && !HasAccount(::getuid());
    const long seeds = XLProfileSeedsMade();
    for (const mode_t mask : {mode_t(0), mode_t(002), mode_t(022)}) {
        SCOPED_TRACE(mask);
        kltest::ScopedUmask scoped(mask);
        OtherUserWatch watch(::getuid(), ::getgid());
        if (refused) {
            EXPECT_EQ(StartFailure(), RefusedWithout(UserPreload(how)));
            EXPECT_EQ(Found(watch.Stop()), "");
            continue;
        }
        XLApplicationPtr app = CreateXLApplication_LO();
        const pid_t pid = XLOfficeProcessId(app.get());
        ExpectLibraries(pid, how);
        ExpectPipesTheOwnersAlone(ListeningPipes(pid), ::getuid());
        XLWorkbookPtr wb = app->Workbooks()->Add();
        wb->Worksheets()->Item(1)->Range("A1")->setValue(XLVariant(2));
        EXPECT_EQ(wb->Worksheets()->Item(1)->Range("A1")->Value2(), XLVariant(2.0));
        app->Quit();
        EXPECT_EQ(Found(watch.Stop()), "");
    }
    EXPECT_EQ(XLProfileSeedsMade(), seeds + (refused ? 0 : 1)) << "the seed's office started under the watch";
}

// The office opens its pipes to everyone for a uid without an account: they
// stay the uid's however it starts, and go with the office; where neither the
// pipe guard nor anything else could keep them to the uid, no office starts,
// and the run says why and what to do.
TEST_P(OfficePipes, NoOtherUserReachesThoseOfAUidWithoutAnAccount)
{
    const Start how = GetParam().start;
    if (HasAccount(kNoAccount))
        GTEST_SKIP() << "uid " << kNoAccount << " has an account here";
    // Here, as root: another user watches from before the run as that uid
    // starts its offices, and the pipes that run lists are tried.
    if (!InItsOwnProcess(how, kNoAccount, [how](const QString& Shared) {
            OtherUserWatch watch(kNoAccount, kNoAccount);
            const auto goOn = qScopeGuard([&] { QFile(Shared + QStringLiteral("/done")).open(QIODevice::WriteOnly); });
            QElapsedTimer waited;
            waited.start();
            while (!QFile::exists(Shared + QStringLiteral("/pipes")) && waited.elapsed() < 5 * 60 * 1000)
                QThread::msleep(20);
            QFile list(Shared + QStringLiteral("/pipes"));
            ASSERT_TRUE(list.open(QIODevice::ReadOnly)) << "the run as the uid listed no pipes";
            const QStringList pipes = QString::fromLocal8Bit(list.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            if (how == Start::WithoutEither)
                EXPECT_EQ(pipes, QStringList()) << "an office started with its pipes open";
            else
                ExpectPipesTheOwnersAlone(pipes, kNoAccount);
            EXPECT_EQ(Found(watch.Stop()), "");
        }))
        return;
    const QString shared = kltest::FolderSharedWithTheTest();
    QStringList pipes;
    // The list is written also where the start fails, so that the test here
    // is not waited for in vain.
    auto list = [&] {
        QFile list(shared + QStringLiteral("/pipes.new"));
        list.open(QIODevice::WriteOnly);
        list.write(pipes.join(QLatin1Char('\n')).toLocal8Bit());
        list.close();
        QFile::rename(shared + QStringLiteral("/pipes.new"), shared + QStringLiteral("/pipes"));
    };
    auto listed = qScopeGuard(list);
    std::optional<kltest::ScopedEnv> preload;
    if (!UserPreload(how).isEmpty())
        preload.emplace("LD_PRELOAD", UserPreload(how));
    kltest::ScopedUmask scoped(0);
    if (how == Start::WithoutEither) {
        EXPECT_EQ(StartFailure(), RefusedWithout(UserPreload(how)));
        return;
    }
    XLApplicationPtr app = CreateXLApplication_LO();
    const pid_t pid = XLOfficeProcessId(app.get());
    ExpectLibraries(pid, how);
    pipes = ListeningPipes(pid);
    listed.dismiss();
    list();
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(shared + QStringLiteral("/done")) && waited.elapsed() < 5 * 60 * 1000)
        QThread::msleep(20);
    app->Quit();
    for (const QString& pipe : pipes) {
        EXPECT_FALSE(QFileInfo::exists(pipe)) << pipe.toStdString();
        if (pipe.endsWith(QLatin1String("/p"))) {
            EXPECT_FALSE(QFileInfo::exists(QFileInfo(pipe).path())) << pipe.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    XLAutoLOProcess, OfficePipes,
    ::testing::Values(StartCase{"WithOurLibraries", Start::Ours},
                      StartCase{"WithoutTheMemoryLibrary", Start::WithoutTheMemoryLibrary},
                      StartCase{"WithoutEitherLibrary", Start::WithoutEither},
                      StartCase{"FromFoldersWithAColon", Start::FromFoldersWithAColon}),
    [](const ::testing::TestParamInfo<StartCase>& Info) { return std::string(Info.param.name); });

// The names the single-instance pipe of an office of the user Owner on the
// profile at Url may take, worked out as anyone can: an MD5 of the URL in
// UTF-16, each byte in hexadecimal without padding, in either pipe folder,
// with or without the uid.
QStringList SingleInstanceNames(const QString& Url, uid_t Owner)
{
    const QByteArray digest = QCryptographicHash::hash(
        QByteArray(reinterpret_cast<const char*>(Url.utf16()), Url.size() * 2), QCryptographicHash::Md5);
    QString name = QStringLiteral("SingleOfficeIPC_");
    for (const char b : digest)
        name += QString::number(static_cast<uchar>(b), 16);
    QStringList names;
    for (const char* dir : {"/tmp", "/var/tmp"})
        names << QStringLiteral("%1/OSL_PIPE_%2_%3").arg(QLatin1String(dir)).arg(Owner).arg(name)
              << QStringLiteral("%1/OSL_PIPE_%2").arg(QLatin1String(dir), name);
    return names;
}

// What another user may see of the offices that the process Owner starts
// and work out the names of their pipes from: the command lines of those
// offices in /proc, and their work folders in its temporary folder (an
// office's profile named as it was). Other processes' offices are left alone.
struct Sighting {
    QSet<QString> names;
    int offices = 0;
    int workFolders = 0;
    int seedFolders = 0;
};

void LookForOffices(pid_t Owner, uid_t OwnersUid, const QString& OwnersTemp, const QString& OwnersSeeds,
                    Sighting& Seen)
{
    for (const pid_t office : officeproc::OfficesOf(Owner)) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(office));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> args = cmdline.readAll().split('\0');
        ++Seen.offices;
        for (const QByteArray& a : args) {
            if (a.startsWith("-env:UserInstallation="))
                for (const QString& n : SingleInstanceNames(QString::fromUtf8(a.mid(22)), OwnersUid))
                    Seen.names.insert(n);
            if (a.startsWith("--accept=pipe,name=")) {
                const QString pipe = QString::fromUtf8(a.mid(19)).section(QLatin1Char(';'), 0, 0);
                for (const char* dir : {"/tmp", "/var/tmp"})
                    Seen.names << QStringLiteral("%1/OSL_PIPE_%2_%3").arg(QLatin1String(dir)).arg(OwnersUid).arg(pipe)
                               << QStringLiteral("%1/OSL_PIPE_%2").arg(QLatin1String(dir), pipe);
            }
        }
    }
    for (const QFileInfo& fi : QDir(OwnersTemp).entryInfoList({QStringLiteral("kl-office-%1-*").arg(Owner)},
                                                              QDir::Dirs | QDir::NoDotAndDotDot)) {
        ++Seen.workFolders;
        const QString url = QStringLiteral("file://") + fi.absoluteFilePath() + QStringLiteral("/profile");
        for (const QString& n : SingleInstanceNames(url, OwnersUid))
            Seen.names.insert(n);
    }
    // The folders the profile seed is made in, in a cache folder others may list.
    for (const QFileInfo& fi :
         QDir(OwnersSeeds).entryInfoList({QStringLiteral(".new-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        ++Seen.seedFolders;
        const QString url = QStringLiteral("file://") + fi.absoluteFilePath() + QStringLiteral("/profile");
        for (const QString& n : SingleInstanceNames(url, OwnersUid))
            Seen.names.insert(n);
    }
}

// Another user who works out the names of an office's pipes from what every
// user can see (the office's command line, a temporary folder and a cache
// folder the user lets others list) and puts sockets there before the office
// binds them gets nowhere: the runs go through, and the profile seed is made
// once and used. It looks only at the offices of the process that makes the
// runs, whatever else runs on the machine, and in folders of the test's own
// whatever the runner's TMPDIR.
TEST(XLAutoLOProcess, NoOtherUserTakesTheNamesOfAnOfficesPipesFirst)
{
    // Here, as root, what the other user is told of this user's: a cache of
    // its own, so that the seed's office starts too, whose folder others may
    // list. (There, as the other user, it is taken as told.)
    std::optional<QString> cache;
    std::optional<kltest::ScopedEnv> owner, ownersUid, ownersTemp, ownersSeeds;
    QString listable;
    const auto removeListable = qScopeGuard([&] {
        if (!listable.isEmpty())
            QDir(listable).removeRecursively();
    });
    if (::geteuid() == 0) {
        // Folders every user may list: the temporary folder of the runs, in
        // /tmp, and the cache folder, in a folder others may enter.
        cache.emplace(kltest::FolderOthersMayEnter(QStringLiteral("kl-cache-"), true));
        listable = kltest::FolderOthersMayEnter(QStringLiteral("kl-listed-"), true);
        ASSERT_FALSE(listable.isEmpty() || cache->isEmpty());
        const QString seedFolder = *cache + QStringLiteral("/kelo-tov-vyn");
        ASSERT_EQ(::mkdir(QFile::encodeName(seedFolder).constData(), 0755), 0);
        ASSERT_TRUE(kltest::OthersMayReach(seedFolder, false) && kltest::OthersMayReach(listable, false));
        owner.emplace("KL_TEST_PIPE_OWNER", QString::number(::getpid()));
        ownersUid.emplace("KL_TEST_PIPE_OWNERS_UID", QString::number(::getuid()));
        ownersTemp.emplace("KL_TEST_PIPE_OWNERS_TEMP", listable);
        ownersSeeds.emplace("KL_TEST_PIPE_OWNERS_SEEDS", seedFolder);
    }
    const auto removeCache = qScopeGuard([&] {
        if (cache && !cache->isEmpty())
            QDir(*cache).removeRecursively();
    });
    // Here, as root: the runs, while the other user squats.
    if (!kltest::InAProcessOfItsOwnAs(kOtherUser, [&cache, &listable](const QString& Shared) {
            const auto done = qScopeGuard([&] { QFile(Shared + QStringLiteral("/done")).open(QIODevice::WriteOnly); });
            QElapsedTimer waited;
            waited.start();
            while (!QFile::exists(Shared + QStringLiteral("/looking")) && waited.elapsed() < 5 * 60 * 1000)
                QThread::msleep(20);
            ASSERT_TRUE(QFile::exists(Shared + QStringLiteral("/looking"))) << "the other user never looked";
            const kltest::ScopedEnv ownCache("XDG_CACHE_HOME", *cache);
            const kltest::ScopedEnv listedTemp("TMPDIR", listable);
            const long seeds = XLProfileSeedsMade();
            for (int run = 1; run <= 2; ++run) {
                SCOPED_TRACE(run);
                try {
                    XLApplicationPtr app = CreateXLApplication_LO();
                    EXPECT_EQ(XLOfficeStartInfo(app.get()).fromSeed, true);
                    XLWorkbookPtr wb = app->Workbooks()->Add();
                    wb->Worksheets()->Item(1)->Range("A1")->setValue(XLVariant(run));
                    EXPECT_EQ(wb->Worksheets()->Item(1)->Range("A1")->Value2(), XLVariant(double(run)));
                    app->Quit();
                } catch (const EOleException& e) {
                    ADD_FAILURE() << e.Message.toStdString();
                }
            }
            EXPECT_EQ(XLProfileSeedsMade(), seeds + 1);
        }))
        return;
    // Here, as the other user: it looks over and over, and puts a socket at
    // every name it works out, until the runs are done.
    const QString shared = kltest::FolderSharedWithTheTest();
    const pid_t ownerPid = pid_t(qEnvironmentVariable("KL_TEST_PIPE_OWNER").toLongLong());
    const uid_t ownerId = qEnvironmentVariable("KL_TEST_PIPE_OWNERS_UID").toUInt();
    const QString temp = qEnvironmentVariable("KL_TEST_PIPE_OWNERS_TEMP");
    const QString seedFolder = qEnvironmentVariable("KL_TEST_PIPE_OWNERS_SEEDS");
    Sighting seen;
    std::map<QString, int> squatted;
    const auto removeSockets = qScopeGuard([&] {
        for (const auto& [path, fd] : squatted) {
            ::close(fd);
            ::unlink(QFile::encodeName(path).constData());
        }
    });
    QElapsedTimer waited;
    waited.start();
    for (bool first = true; !QFile::exists(shared + QStringLiteral("/done")) && waited.elapsed() < 10 * 60 * 1000;
         first = false) {
        LookForOffices(ownerPid, ownerId, temp, seedFolder, seen);
        for (const QString& name : std::as_const(seen.names)) {
            if (squatted.count(name))
                continue;
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            const QByteArray path = QFile::encodeName(name);
            if (path.size() >= int(sizeof addr.sun_path))
                continue;
            std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 &&
                ::listen(fd, 16) == 0) {
                ::chmod(path.constData(), 0777);
                squatted[name] = fd;
            } else if (fd >= 0) {
                ::close(fd);
            }
        }
        // An office that connects is let go at once.
        for (const auto& [path, fd] : squatted)
            for (int c; (c = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;)
                ::close(c);
        if (first)
            QFile(shared + QStringLiteral("/looking")).open(QIODevice::WriteOnly);
        // Soon again: an office binds its pipe a tenth of a second after it starts.
        ::usleep(1000);
    }
    EXPECT_GT(seen.offices, 0) << "it saw no office";
    EXPECT_GT(seen.workFolders, 0) << "it saw no work folder";
    EXPECT_GT(seen.seedFolders, 0) << "it saw no folder of the seed's";
    EXPECT_FALSE(squatted.empty()) << "it worked out no name";
}

// Another user's file or socket at the name of an office's single-instance
// pipe (put there as the office binds it), a pipe's folder removed as the
// office starts, a folder in the control pipe's place, /tmp read-only to the
// office once its pipe's folder is made there (it then makes its pipes in
// /var/tmp, where that folder is claimed; where the claim has gone too, it
// cannot make its pipe there): the office cannot make its pipe, or the
// program would not find it, and its start ends at once with the reason
// (another user, named; the folder; the pipe and the error; where the
// program looks), with or without our libraries, leaving neither an office
// nor its files; the profile seed stays, and the next office starts from
// it. An office that tries again and again to make its pipe, and tells no
// one, is stopped at the bound of the start, with the reason, and not long
// after it, also where an office before it in the start ended and it was
// started again. A uid without an account gets no office without our
// libraries.
struct TamperCase {
    const char* name;
    const char* tamper; // KL_TEST_OFFICE_TAMPER, where %mark% stands for a file of the test's
    bool withoutOurs;
    // A pattern of the start's message, where %form% stands for how the
    // office names the pipes of the user running the test.
    const char* message;
    bool asRoot;        // only root may act as another user, or remount
    int startLimit = 0; // the start's bound, in seconds (0: as it is)
};

void PrintTo(const TamperCase& Case, std::ostream* Out)
{
    *Out << Case.name;
}

class OfficePipeTamper : public ::testing::TestWithParam<TamperCase> {};

// How long after its bound a start that runs into it may end: it is killed
// at the first turn of its wait past the bound.
constexpr int kPastTheBound = 10;

TEST_P(OfficePipeTamper, TheStartEndsWithTheReasonAndKeepsTheSeed)
{
    const TamperCase& c = GetParam();
    if (c.asRoot && ::geteuid() != 0)
        GTEST_SKIP() << "only root acts as another user";
    // Our libraries, left out, are left out of every later office of the process.
    if (!kltest::InAProcessOfItsOwn())
        return;
    {
        XLApplicationPtr made = CreateXLApplication_LO();
        made->Quit();
    }
    const long seeds = XLProfileSeedsMade();
    const QString tmp = QDir::tempPath();
    auto leftovers = [&] {
        const QString mine = QString::number(::getpid());
        QStringList found = QDir(tmp).entryList({QStringLiteral("kl-office-") + mine + QStringLiteral("-*")},
                                                QDir::Dirs | QDir::NoDotAndDotDot);
        for (const char* dir : {"/tmp", "/var/tmp"})
            found << QDir(QLatin1String(dir))
                         .entryList({QStringLiteral("OSL_PIPE_*kl_office_") + mine + QStringLiteral("_*")},
                                    QDir::Dirs | QDir::NoDotAndDotDot);
        return found;
    };
    QString message, expected = QString::fromUtf8(c.message).replace(QStringLiteral("%form%"), PipeForm());
    kltest::TempDir marks;
    const QString mark = marks.file(QStringLiteral("first"));
    qint64 took = 0;
    {
        QString preload = BuildLibrary("libkl_test_office_tamper.so");
        if (c.withoutOurs)
            preload += QLatin1Char(':') + BuildLibrary("libkl_test_preload_clash_all.so");
        if (c.withoutOurs && !HasAccount(::getuid()))
            expected = QRegularExpression::escape(RefusedWithout(preload));
        const kltest::ScopedEnv preloaded("LD_PRELOAD", preload);
        const kltest::ScopedEnv tamper("KL_TEST_OFFICE_TAMPER",
                                       QString::fromLatin1(c.tamper).replace(QStringLiteral("%mark%"), mark));
        // The office's work folder, where the library leaves its mark, stays
        // writable where /tmp becomes read-only to it.
        std::optional<kltest::TempDir> workOutside;
        std::optional<kltest::ScopedEnv> temp;
        if (std::strstr(c.tamper, "read-only-tmp")) {
            {
                const kltest::ScopedEnv varTmp("TMPDIR", QStringLiteral("/var/tmp"));
                workOutside.emplace();
            }
            temp.emplace("TMPDIR", workOutside->path());
        }
        const int limit = XLSetStartLimit(c.startLimit);
        // A start that would not end at its bound is ended well past it.
        QElapsedTimer waited;
        waited.start();
        const XLWaitHook hook = SetXLWaitHook([&waited, &c] {
            if (c.startLimit > 0 && waited.elapsed() > (c.startLimit + 60) * 1000LL)
                throw EOleException(XL_E_FAILED, QStringLiteral("The start went on a minute past its bound."));
        });
        message = StartFailure();
        took = waited.elapsed();
        SetXLWaitHook(hook);
        XLSetStartLimit(limit);
    }
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^") + expected + QStringLiteral("$")).match(message).hasMatch())
        << message.toStdString();
    if (c.startLimit > 0) {
        // Stopped at its bound, not before.
        const QRegularExpressionMatch waited = QRegularExpression(QStringLiteral("within (\\d+) seconds")).match(message);
        EXPECT_GE(waited.captured(1).toInt(), c.startLimit) << message.toStdString();
        EXPECT_LE(took, (c.startLimit + kPastTheBound) * 1000LL) << "it ended long after its bound";
    }
    if (std::strstr(c.tamper, "%mark%")) {
        EXPECT_TRUE(QFileInfo::exists(mark)) << "no office ended as the first";
    }
    EXPECT_EQ(officeproc::OfficesOf(::getpid()), QList<pid_t>()) << "an office is left";
    // The other user's file is the test's to remove.
    const QRegularExpressionMatch taken =
        QRegularExpression(QStringLiteral("(/\\S+SingleOfficeIPC_[0-9a-f]+)")).match(message);
    if (taken.hasMatch()) {
        EXPECT_EQ(::unlink(QFile::encodeName(taken.captured(1)).constData()), 0);
    }
    EXPECT_EQ(leftovers(), QStringList());
    XLApplicationPtr app = CreateXLApplication_LO();
    EXPECT_TRUE(XLOfficeStartInfo(app.get()).fromSeed);
    EXPECT_EQ(XLProfileSeedsMade(), seeds) << "the seed was made again";
    app->Quit();
}

const char kFolderRemoved[] = "LibreOffice could not make its pipe: its folder /(var/)?tmp/%form%kl_office_\\d+_"
                              "[A-Za-z0-9]{6} was removed while it started\\.";
const char kNameTaken[] = "LibreOffice could not start: /(var/)?tmp/%form%SingleOfficeIPC_[0-9a-f]+, the name of "
                          "its pipe, is taken by another user, nobody \\(uid 65534\\)\\. That user or the system's "
                          "administrator can remove it\\.";

const char kNeverMade[] = "LibreOffice did not make its pipe /(var/)?tmp/%form%kl_office_\\d+_[A-Za-z0-9]{6}/p within "
                          "\\d+ seconds of its start, and has been stopped\\.";

INSTANTIATE_TEST_SUITE_P(
    XLAutoLOProcess, OfficePipeTamper,
    ::testing::Values(
        TamperCase{"TheFolderRemoved", "remove-pipe-folder", false, kFolderRemoved, false},
        TamperCase{"TheFolderRemovedWithoutOurLibraries", "remove-pipe-folder", true, kFolderRemoved, false},
        TamperCase{"AFolderInThePipesPlace", "block-pipe", false,
                   "LibreOffice could not make its pipe /(var/)?tmp/%form%kl_office_\\d+_[A-Za-z0-9]{6}/p: "
                   "Address already in use\\.",
                   false},
        TamperCase{"ItsPipeMadeInTheOtherPipeFolder", "read-only-tmp,remove-var-tmp-folder", false,
                   "LibreOffice could not make its pipe /var/tmp/%form%kl_office_\\d+_[A-Za-z0-9]{6}/p: "
                   "No such file or directory\\.",
                   true},
        TamperCase{"ItsPipeMadeWhereTheProgramDoesNotLook", "read-only-tmp", false,
                   "LibreOffice made its pipe /var/tmp/%form%kl_office_\\d+_[A-Za-z0-9]{6}/p, where this program does "
                   "not look for it \\(it looks at /tmp/%form%kl_office_\\d+_[A-Za-z0-9]{6}/p\\), as whether this "
                   "user may write to /tmp changed while LibreOffice started\\.",
                   true},
        TamperCase{"ItsPipeNeverMade", "fail-pipe-bind", false, kNeverMade, false, 15},
        TamperCase{"ItsPipeNeverMadeAfterARestart", "fail-pipe-bind,end-first-after:15:%mark%", false, kNeverMade,
                   false, 30},
        TamperCase{"ItsNameTakenByAnotherUser", "take-pipe-name:65534", false, kNameTaken, true},
        TamperCase{"ItsNameTakenByAnotherUserWithoutOurLibraries", "take-pipe-name:65534", true, kNameTaken, true},
        TamperCase{"ItsNameTakenByAnotherUsersSocket", "take-pipe-name-socket:65534", false, kNameTaken, true},
        TamperCase{"ItsNameTakenByAnotherUsersSocketWithoutOurLibraries", "take-pipe-name-socket:65534", true,
                   kNameTaken, true}),
    [](const ::testing::TestParamInfo<TamperCase>& Info) { return std::string(Info.param.name); });

// An office started on a fresh profile sets it up, ends and is started
// again; so does one started again without a library or on a fresh profile,
// and the profile seed's office that fails beside a library the user
// preloads.
// The office before it bound the single-instance pipe named after its
// profile, and everyone could see the name in the pipe folder's listing.
// Another user who binds at each such name of the user's as soon as it goes
// takes nothing that any office binds again: a first run with an empty
// cache makes the profile seed and starts from it, and a run whose cache
// cannot hold a seed starts on a fresh profile, with an account and
// without. The user is one of the test's own, so that the squat touches no
// other program's offices.
struct OwnerCase {
    const char* name;
    const char* account; // the owner's account, or nullptr: a uid without one
};

void PrintTo(const OwnerCase& Case, std::ostream* Out)
{
    *Out << Case.name;
}

class OfficeRestarts : public ::testing::TestWithParam<OwnerCase> {};

TEST_P(OfficeRestarts, NoNameAnOfficeHasBoundIsBoundAgain)
{
    // A uid of no account that no other test uses.
    constexpr uid_t kOwnerWithoutAnAccount = 61007;
    uid_t owner = kOwnerWithoutAnAccount;
    if (const char* account = GetParam().account) {
        const passwd* entry = ::getpwnam(account);
        if (!entry)
            GTEST_SKIP() << "no account " << account << " here";
        owner = entry->pw_uid;
    } else if (HasAccount(owner)) {
        GTEST_SKIP() << "uid " << owner << " has an account here";
    }
    // Here, as root: the squat, from before the runs as the owner start.
    if (!kltest::InAProcessOfItsOwnAs(owner, [owner](const QString& Shared) {
            pipewatch::OtherUserSquat squat(owner);
            ASSERT_TRUE(squat.Ready()) << "the squat did not start";
            QFile(Shared + QStringLiteral("/squatting")).open(QIODevice::WriteOnly);
            QElapsedTimer waited;
            waited.start();
            while (!QFile::exists(Shared + QStringLiteral("/done")) && waited.elapsed() < 8 * 60 * 1000)
                QThread::msleep(20);
            const QStringList found = squat.Stop();
            EXPECT_FALSE(found.filter(QRegularExpression(QStringLiteral("^took "))).isEmpty())
                << "it took no name as it went:\n"
                << found.join(QLatin1Char('\n')).toStdString();
        }))
        return;
    // Here, as the owner.
    const QString shared = kltest::FolderSharedWithTheTest();
    const auto done = qScopeGuard([&] { QFile(shared + QStringLiteral("/done")).open(QIODevice::WriteOnly); });
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(shared + QStringLiteral("/squatting")) && waited.elapsed() < 5 * 60 * 1000)
        QThread::msleep(20);
    ASSERT_TRUE(QFile::exists(shared + QStringLiteral("/squatting")));
    auto run = [](int Value) {
        XLApplicationPtr app = CreateXLApplication_LO();
        const XLOfficeStart start = XLOfficeStartInfo(app.get());
        XLWorkbookPtr wb = app->Workbooks()->Add();
        wb->Worksheets()->Item(1)->Range("A1")->setValue(XLVariant(Value));
        EXPECT_EQ(wb->Worksheets()->Item(1)->Range("A1")->Value2(), XLVariant(double(Value)));
        app->Quit();
        return start;
    };
    kltest::TempDir cache;
    try {
        {
            SCOPED_TRACE("an empty cache");
            const kltest::ScopedEnv emptyCache("XDG_CACHE_HOME", cache.path());
            const long seeds = XLProfileSeedsMade();
            EXPECT_TRUE(run(1).fromSeed);
            EXPECT_EQ(XLProfileSeedsMade(), seeds + 1);
            EXPECT_TRUE(run(2).fromSeed);
        }
        {
            SCOPED_TRACE("a cache that cannot hold a seed");
            const kltest::ScopedEnv noCache("XDG_CACHE_HOME", kltest::UncreatableFolder(cache));
            for (int value : {3, 4}) {
                const XLOfficeStart start = run(value);
                EXPECT_FALSE(start.fromSeed);
                EXPECT_GE(start.restarts, 1) << "it was not started again after it set its profile up";
            }
        }
        {
            // Last: the office started again without the memory library
            // leaves it out of every later office of the process.
            SCOPED_TRACE("an empty cache, the seed's office started again");
            kltest::TempDir emptyCache, marks;
            const kltest::ScopedEnv ownCache("XDG_CACHE_HOME", emptyCache.path());
            const kltest::ScopedEnv preloaded("LD_PRELOAD", BuildLibrary("libkl_test_office_tamper.so"));
            const kltest::ScopedEnv tamper("KL_TEST_OFFICE_TAMPER",
                                           QStringLiteral("fail-first-end:") + marks.file(QStringLiteral("first")));
            const long seeds = XLProfileSeedsMade();
            EXPECT_TRUE(run(5).fromSeed);
            EXPECT_EQ(XLProfileSeedsMade(), seeds + 1);
            EXPECT_TRUE(QFileInfo::exists(marks.file(QStringLiteral("first")))) << "the seed's office was not told to fail";
        }
    } catch (const EOleException& e) {
        ADD_FAILURE() << e.Message.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(XLAutoLOProcess, OfficeRestarts,
                         ::testing::Values(OwnerCase{"WithAnAccount", "daemon"},
                                           OwnerCase{"WithoutAnAccount", nullptr}),
                         [](const ::testing::TestParamInfo<OwnerCase>& Info) { return std::string(Info.param.name); });

// Which entries of the pipe folder Dir are an office's pipes, or folders of them.
QStringList PipeEntries(const QString& Dir = QStringLiteral("/tmp"))
{
    return QDir(Dir).entryList({QStringLiteral("OSL_PIPE_*")},
                               QDir::System | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

void KilledOfficeLeavesNothing()
{
    const QStringList before = PipeEntries();
    XLApplicationPtr app = CreateXLApplication_LO();
    const pid_t pid = XLOfficeProcessId(app.get());
    ASSERT_GT(pid, 0);
    app->Workbooks()->Add();
    auto procText = [pid](const char* name) {
        QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
        f.open(QIODevice::ReadOnly);
        return QString::fromLocal8Bit(f.readAll().replace('\0', '\n')).split(QLatin1Char('\n'));
    };
    // The office's temporary folder is its own.
    const QStringList tmpdir = procText("environ").filter(QRegularExpression(QStringLiteral("^TMPDIR=")));
    ASSERT_EQ(tmpdir.size(), 1);
    const QString privateTmp = tmpdir.first().mid(7);
    EXPECT_TRUE(privateTmp.startsWith(QDir::tempPath() + QStringLiteral("/kl-office-"))) << privateTmp.toStdString();
    // Its control pipe, in a folder of its own where the system puts pipes.
    const QString accept = procText("cmdline").filter(QStringLiteral("--accept=")).value(0);
    const QString pipe = accept.section(QLatin1Char(','), 1, 1).section(QLatin1Char('='), 1).section(QLatin1Char(';'), 0, 0);
    const QString folder = pipe.section(QLatin1Char('/'), 0, 0);
    ASSERT_FALSE(folder.isEmpty());
    const QStringList pipes = PipeEntries();
    ASSERT_EQ(pipes.filter(folder).size(), 1) << "the office's pipe is where the system puts pipes";
    ::kill(pid, SIGKILL);
    app->Quit();
    EXPECT_FALSE(QFileInfo::exists(privateTmp));
    // Nothing of this office in the system's temporary folder: /tmp holds no
    // entry that was not there while it ran (entries of other programs that
    // come and go aside, its own pipes are gone).
    const QStringList after = PipeEntries();
    EXPECT_EQ(after.filter(folder), QStringList());
    EXPECT_EQ(PipeEntries(QStringLiteral("/var/tmp")).filter(folder), QStringList()) << "its folder's name is claimed";
    QStringList made = pipes;
    for (const QString& p : before)
        made.removeAll(p);
    made = made.filter(QStringLiteral("SingleOfficeIPC_"));
    for (const QString& p : after)
        made.removeAll(p);
    EXPECT_FALSE(made.isEmpty()) << "its single-instance pipe was removed";
}

TEST(XLAutoLOProcess, AKilledOfficeLeavesNothingInTheTemporaryFolder)
{
    KilledOfficeLeavesNothing();
}

// Its pipes are named without the uid, and go as well.
TEST(XLAutoLOProcess, AKilledOfficeOfAUidWithoutAnAccountLeavesNothingInTheTemporaryFolder)
{
    if (HasAccount(kNoAccount))
        GTEST_SKIP() << "uid " << kNoAccount << " has an account here";
    if (!kltest::InAProcessOfItsOwnAs(kNoAccount))
        return;
    KilledOfficeLeavesNothing();
}

// What a program holding an office tells of it: the office, its work
// folder and its pipes.
struct HeldOffice {
    pid_t office = 0;
    QString workFolder;
    QStringList pipes;
};

// Another start of this test program that starts an office, tells of it in
// the file Told, and holds it until it is killed.
class OfficeHolder {
public:
    explicit OfficeHolder(const QString& Told) : m_told(Told)
    {
        QProcessEnvironment env = kltest::TestProgramEnvironment();
        env.insert(QStringLiteral("KL_TEST_HOLD_OFFICE"), Told);
        m_program.setProcessEnvironment(env);
        m_program.setProcessChannelMode(QProcess::ForwardedChannels);
        // It ends with the test program, however that ends.
        m_program.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        m_program.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--gtest_filter=") + kltest::RunningTestName()});
    }
    ~OfficeHolder()
    {
        m_program.kill();
        m_program.waitForFinished(60000);
    }
    // What it tells, once it has started its office.
    HeldOffice Held()
    {
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(m_told) && m_program.state() != QProcess::NotRunning &&
               waited.elapsed() < 5 * 60 * 1000)
            QThread::msleep(20);
        QFile f(m_told);
        HeldOffice held;
        if (!f.open(QIODevice::ReadOnly))
            return held;
        const QStringList lines = QString::fromLocal8Bit(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        held.office = lines.value(0).toInt();
        held.workFolder = lines.value(1);
        held.pipes = lines.mid(2);
        return held;
    }
    qint64 Pid() const { return m_program.processId(); }
    void Kill()
    {
        m_program.kill();
        m_program.waitForFinished(60000);
    }

private:
    QString m_told;
    QProcess m_program;
};

// A program killed while its office ran leaves the office's work folder, its
// pipe's folder and its single-instance pipe (named after the profile in
// that work folder); the next start of the program removes them all, and
// leaves those of a program that still runs as they are, and another user's,
// even where another user's link stands at the name of a stale work folder.
TEST(XLAutoLOProcess, TheNextStartRemovesWhatAKilledProgramsOfficeLeft)
{
    if (const QString told = qEnvironmentVariable("KL_TEST_HOLD_OFFICE"); !told.isEmpty()) {
        // The program that holds an office.
        XLApplicationPtr app = CreateXLApplication_LO();
        const pid_t office = XLOfficeProcessId(app.get());
        QFile f(told + QStringLiteral(".new"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QString::number(office).toLocal8Bit() + '\n' + OfficeWorkFolder(office).toLocal8Bit() + '\n' +
                ListeningPipes(office).join(QLatin1Char('\n')).toLocal8Bit() + '\n');
        f.close();
        ASSERT_TRUE(QFile::rename(told + QStringLiteral(".new"), told));
        for (;;)
            QThread::sleep(1);
    }
    // The sweep is made at the first start of a process; in a temporary
    // folder of its own, where no other test program's first start sweeps
    // the work folder that the killed program leaves (the pipe's folder,
    // where every program of the user puts pipes, another may sweep first).
    if (!kltest::InAProcessOfItsOwn(kltest::OwnProcess{}))
        return;
    kltest::TempDir dir;
    OfficeHolder killed(dir.file(QStringLiteral("killed"))), running(dir.file(QStringLiteral("running")));
    const HeldOffice gone = killed.Held(), kept = running.Held();
    ASSERT_GT(gone.office, 0);
    ASSERT_GT(kept.office, 0);
    const pid_t dead = pid_t(killed.Pid());
    killed.Kill();
    // Its office ends with it.
    QElapsedTimer waited;
    waited.start();
    while (QFileInfo::exists(QStringLiteral("/proc/%1").arg(gone.office)) && waited.elapsed() < 60000)
        QThread::msleep(20);
    QStringList left{gone.workFolder};
    for (const QString& pipe : gone.pipes) {
        const bool control = pipe.endsWith(QLatin1String("/p"));
        left << (control ? QFileInfo(pipe).path() : pipe);
        if (!control) {
            ASSERT_TRUE(Exists(pipe)) << pipe.toStdString() << ": a killed office leaves it";
        }
    }
    ASSERT_EQ(left.size(), 3);
    // The name of its pipe's folder, claimed in the other pipe folder.
    for (const QString& pipe : gone.pipes) {
        if (!pipe.endsWith(QLatin1String("/p")))
            continue;
        const QString made = QFileInfo(pipe).path();
        const QString claim = (made.startsWith(QLatin1String("/tmp/")) ? QStringLiteral("/var/tmp/")
                                                                        : QStringLiteral("/tmp/")) +
                              QFileInfo(made).fileName();
        if (Exists(claim))
            left << claim;
    }
    ASSERT_TRUE(Exists(gone.workFolder)) << gone.workFolder.toStdString() << ": a killed program leaves it";
    QStringList others;
    kltest::TempDir target;
    const QString precious = target.file(QStringLiteral("precious"));
    QFile(precious).open(QIODevice::WriteOnly);
    if (::geteuid() == 0) {
        // Another user's, named as the dead program's would be, and a link of
        // another user's at such a name to a folder of this user's.
        const QString work = QDir::tempPath() + QStringLiteral("/kl-office-%1-other1").arg(dead);
        const QString profile = work + QStringLiteral("/profile-0123456789abcdef");
        const QString folder = QStringLiteral("/tmp/OSL_PIPE_%1_kl_office_%2_other1").arg(kOtherUser).arg(dead);
        const QString link = QDir::tempPath() + QStringLiteral("/kl-office-%1-other2").arg(dead);
        ASSERT_TRUE(QDir().mkpath(profile) && QDir().mkpath(folder));
        ASSERT_TRUE(QFile::link(target.path(), link));
        QStringList sockets = SingleInstanceNames(QStringLiteral("file://") + profile, kOtherUser).mid(0, 2);
        sockets << SingleInstanceNames(QStringLiteral("file://") + profile, ::getuid()).mid(0, 1);
        for (const QString& socket : sockets) {
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            std::strcpy(addr.sun_path, QFile::encodeName(socket).constData());
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0) << socket.toStdString();
            ::close(fd);
        }
        others << work << profile << folder << link << sockets;
        for (const QString& path : std::as_const(others))
            ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), kOtherUser, kOtherUser), 0) << path.toStdString();
    }
    const auto removeOthers = qScopeGuard([&] {
        for (const QString& path : std::as_const(others)) {
            if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
                QDir(path).removeRecursively();
            else
                ::unlink(QFile::encodeName(path).constData());
        }
    });
    XLApplicationPtr app = CreateXLApplication_LO();
    for (const QString& path : std::as_const(left))
        EXPECT_FALSE(Exists(path)) << path.toStdString() << ": the killed program's is left";
    EXPECT_TRUE(Exists(kept.workFolder)) << "the running program's work folder went";
    for (const QString& pipe : kept.pipes)
        EXPECT_TRUE(Exists(pipe)) << pipe.toStdString() << ": the running program's pipe went";
    for (const QString& path : std::as_const(others))
        EXPECT_TRUE(Exists(path)) << path.toStdString() << ": another user's went";
    EXPECT_TRUE(Exists(precious)) << "a link of another user's was followed";
    app->Quit();
    // The running program's, once it is killed too.
    running.Kill();
    waited.restart();
    while (QFileInfo::exists(QStringLiteral("/proc/%1").arg(kept.office)) && waited.elapsed() < 60000)
        QThread::msleep(20);
    QDir(kept.workFolder).removeRecursively();
    for (const QString& pipe : kept.pipes) {
        ::unlink(QFile::encodeName(pipe).constData());
        if (pipe.endsWith(QLatin1String("/p"))) {
            const QString name = QFileInfo(QFileInfo(pipe).path()).fileName();
            for (const char* dir : {"/tmp/", "/var/tmp/"})
                QDir(QLatin1String(dir) + name).removeRecursively();
        }
    }
}

} // namespace
