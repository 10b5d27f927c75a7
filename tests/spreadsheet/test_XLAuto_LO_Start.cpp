// An office's start: the program connects to its own office alone, whatever
// becomes of the pipe folders while the office starts, and an office started
// again finds its profile under a new name, with no pipe of the old name
// left.
#include "spreadsheet/XLAuto_LO.h"
#include "spreadsheet/XLAuto_LO_Pipes.h"
#include "tests/spreadsheet/OfficeProcess.h"
#include "tests/spreadsheet/OfficeStarts.h"
#include "tests/spreadsheet/PipeWatch.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <ostream>

#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using officestart::BuildLibrary;
using officestart::Exists;
using officestart::PipeForm;

// Binds a socket of this user's at Path: 0, or the error.
int BindAt(const QByteArray& Path)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (Path.size() >= int(sizeof addr.sun_path))
        return ENAMETOOLONG;
    std::memcpy(addr.sun_path, Path.constData(), size_t(Path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int error = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 ? 0 : errno;
    if (fd >= 0)
        ::close(fd);
    return error;
}

// An office started again finds its profile moved to a new name of the same
// kind beside the old one, and the single-instance pipe of the old name,
// which the office before it bound and left, is gone; another user's at
// that name stays.
TEST(OfficeProfileMove, TheOldNamesPipeGoesWithIt)
{
    kltest::TempDir dir;
    QString profile = xllo::NewProfileFolder(dir.path());
    ASSERT_TRUE(QDir().mkpath(profile + QStringLiteral("/user")));
    const QString was = profile;
    QString url = QStringLiteral("file://") + profile;
    const std::vector<QByteArray> old = xllo::SingleInstancePipes(url);
    ASSERT_EQ(old.size(), 4u);
    // The office's, in /tmp, in either form; another user's in /var/tmp.
    QList<QByteArray> ours{old[0], old[1]}, others;
    if (::geteuid() == 0)
        others << old[2];
    const auto removeAll = qScopeGuard([&] {
        for (const QByteArray& path : old)
            ::unlink(path.constData());
    });
    for (const QByteArray& path : ours + others)
        ASSERT_EQ(BindAt(path), 0) << path.constData();
    for (const QByteArray& path : std::as_const(others))
        ASSERT_EQ(::lchown(path.constData(), pipewatch::kOtherUser, pipewatch::kOtherUser), 0);

    ASSERT_EQ(xllo::MoveProfile(&profile, &url), QString());
    EXPECT_NE(profile, was);
    EXPECT_EQ(QFileInfo(profile).path(), dir.path());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/profile-[0-9a-f]{16}$")).match(profile).hasMatch())
        << profile.toStdString();
    EXPECT_TRUE(QFileInfo(profile + QStringLiteral("/user")).isDir()) << "the profile was not moved whole";
    EXPECT_FALSE(QFileInfo::exists(was));
    EXPECT_EQ(url, QStringLiteral("file://") + profile);
    for (const QByteArray& path : std::as_const(ours))
        EXPECT_FALSE(Exists(QFile::decodeName(path))) << path.constData() << ": the old name's pipe is left";
    for (const QByteArray& path : std::as_const(others))
        EXPECT_TRUE(Exists(QFile::decodeName(path))) << path.constData() << ": another user's pipe went";
}

// How /tmp changes while an office starts, in a mount namespace of the
// test's own: it becomes read-only once the folder of the office's control
// pipe is made there (the office and the connection then pick /var/tmp), or
// it is read-only as that folder is made (in /var/tmp) and becomes writable
// as the office starts (both then pick /tmp).
struct ChangeCase {
    const char* name;
    bool readOnlyFirst;
    const char* tamper; // KL_TEST_OFFICE_TAMPER
    // A pattern of the message the start ends with, where %form% stands for
    // how the office names the pipes of the user running the test; nullptr:
    // the run goes through.
    const char* message;
};

void PrintTo(const ChangeCase& Case, std::ostream* Out)
{
    *Out << Case.name;
}

class OfficeConnection : public ::testing::TestWithParam<ChangeCase> {};

// Another user who lists the pipe folders, and makes a folder of the name of
// the office's pipe's folder with a socket "p" in it wherever it can, gets
// no connection, from the program or from its office: the run goes through
// with the program's own office, or ends with a message that names why.
TEST_P(OfficeConnection, ReachesItsOwnOfficeAloneWhereTheWritableTmpChanges)
{
    const ChangeCase& c = GetParam();
    kltest::OwnProcess own;
    own.PrivateTmp = true;
    if (!kltest::InAProcessOfItsOwn(own))
        return;
    auto remount = [](bool readOnly) {
        return ::mount(nullptr, "/tmp", nullptr, MS_REMOUNT | MS_BIND | (readOnly ? MS_RDONLY : 0), nullptr) == 0;
    };
    const auto writable = qScopeGuard([&] { remount(false); });
    // The seed, before anything changes; and a work folder that stays
    // writable whatever becomes of /tmp.
    {
        XLApplicationPtr made = CreateXLApplication_LO();
        made->Quit();
    }
    std::optional<kltest::TempDir> work;
    {
        const kltest::ScopedEnv varTmp("TMPDIR", QStringLiteral("/var/tmp"));
        work.emplace();
    }
    const kltest::ScopedEnv temp("TMPDIR", work->path());
    // The mounts the office may change are the test's own.
    char mounts[64] = {};
    ASSERT_GT(::readlink("/proc/self/ns/mnt", mounts, sizeof mounts - 1), 0);
    const kltest::ScopedEnv privateMounts("KL_TEST_PRIVATE_MOUNTS", QString::fromLatin1(mounts));
    pipewatch::OtherUserMirror mirror(::getuid(), ::getpid());
    ASSERT_TRUE(mirror.Ready()) << "the other user did not start";
    if (c.readOnlyFirst) {
        ASSERT_TRUE(remount(true));
    }
    QString message;
    {
        const kltest::ScopedEnv preloaded("LD_PRELOAD", BuildLibrary("libkl_test_office_tamper.so"));
        const kltest::ScopedEnv tamper("KL_TEST_OFFICE_TAMPER", QString::fromLatin1(c.tamper));
        try {
            XLApplicationPtr app = CreateXLApplication_LO();
            XLWorkbookPtr wb = app->Workbooks()->Add();
            wb->Worksheets()->Item(1)->Range("A1")->setValue(XLVariant(7));
            EXPECT_EQ(wb->Worksheets()->Item(1)->Range("A1")->Value2(), XLVariant(7.0));
            // Its folders go as it quits, where /tmp takes changes.
            remount(false);
            app->Quit();
        } catch (const EOleException& e) {
            message = e.Message;
        }
    }
    ASSERT_TRUE(remount(false));
    const QStringList found = mirror.Stop();
    const std::string told = found.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(found.filter(QRegularExpression(QStringLiteral("^connected "))), QStringList()) << told;
    EXPECT_FALSE(found.filter(QRegularExpression(QStringLiteral("^seen "))).isEmpty())
        << "the other user saw no folder of a pipe:\n"
        << told;
    if (!c.message) {
        EXPECT_EQ(message, QString()) << "it did not go through";
    } else {
        const QString expected = QString::fromUtf8(c.message).replace(QStringLiteral("%form%"), PipeForm());
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^(") + expected + QStringLiteral(")$")).match(message).hasMatch())
            << message.toStdString();
    }
    EXPECT_EQ(officeproc::OfficesOf(::getpid()), QList<pid_t>()) << "an office is left";
    for (const char* dir : {"/tmp", "/var/tmp"}) {
        EXPECT_EQ(QDir(QLatin1String(dir))
                      .entryList({QStringLiteral("OSL_PIPE_*kl_office_%1_*").arg(::getpid())},
                                 QDir::Dirs | QDir::NoDotAndDotDot),
                  QStringList())
            << dir;
    }
}

INSTANTIATE_TEST_SUITE_P(
    XLAutoLOProcess, OfficeConnection,
    ::testing::Values(
        ChangeCase{"ReadOnlyOnceItsFolderIsMade", false, "remount-tmp:ro", nullptr},
        // The program made the folder in /var/tmp and could claim its name in
        // /tmp, read-only then, only as the office starts, too late.
        ChangeCase{"WritableOnceItsFolderIsMade", true, "remount-tmp:rw",
                   "LibreOffice could not be reached: this program would look for its pipe at "
                   "/tmp/%form%kl_office_\\d+_[A-Za-z0-9]{6}/p, where it made no folder for it, as whether this user "
                   "may write to /tmp changed while LibreOffice started\\.|"
                   "LibreOffice could not make its pipe /tmp/%form%kl_office_\\d+_[A-Za-z0-9]{6}/p: [^.]+\\."}),
    [](const ::testing::TestParamInfo<ChangeCase>& Info) { return std::string(Info.param.name); });

} // namespace
