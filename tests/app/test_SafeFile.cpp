// Safe file replacement: every failure of writing, flushing, closing or
// renaming leaves the old file and nothing else; links, mode and group stay.
#include "app/SafeFile.h"
#include "app/Utils.h"
#include "tests/support/SafeFileShim.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <cstring>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using kltest::SafeFileShim;

QByteArray Read(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void Put(const QString& Path, const QByteArray& Bytes)
{
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
}

struct stat StatOf(const QString& Path)
{
    struct stat st {};
    ::stat(QFile::encodeName(Path).constData(), &st);
    return st;
}

QStringList Entries(const QString& Folder)
{
    return QDir(Folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

TEST(SafeFileTest, EveryFailedStepLeavesTheOldFileAndNothingElse)
{
    const struct {
        SafeFileShim::Call call;
        int err;
    } cases[] = {
        {SafeFileShim::Write, ENOSPC}, // a full disk
        {SafeFileShim::Sync, EIO},     // a delayed write error reported by the flush
        {SafeFileShim::Close, EIO},    // ... or by the close (NFS, quotas)
        {SafeFileShim::Rename, EACCES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        kltest::TempDir dir;
        const QString path = dir.file("data.ini");
        Put(path, "old");
        SafeFileShim shim(c.call, c.err);
        try {
            ReplaceFile(path, "new content");
            ADD_FAILURE() << "the replacement reported success";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message.contains(path)) << e.Message.toStdString();
            EXPECT_TRUE(e.Message.endsWith(QString::fromLocal8Bit(std::strerror(c.err))))
                << e.Message.toStdString();
        }
        EXPECT_EQ(Read(path), "old");
        EXPECT_EQ(Entries(dir.path()), QStringList{"data.ini"});
    }
}

TEST(SafeFileTest, FullDiskNamesItsCause)
{
    kltest::TempDir dir;
    SafeFileShim shim(SafeFileShim::Write, ENOSPC);
    try {
        ReplaceFile(dir.file("new.ini"), "x");
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message.contains("No space left on device")) << e.Message.toStdString();
    }
    EXPECT_TRUE(Entries(dir.path()).isEmpty());
}

TEST(SafeFileTest, NewFilesAreOwnerOnlyAndExistingOnesKeepModeAndGroup)
{
    kltest::TempDir dir;
    ReplaceFile(dir.file("new"), "1");
    EXPECT_EQ(StatOf(dir.file("new")).st_mode & 07777, 0600u);

    for (const mode_t mode : {0644u, 0660u, 0400u}) {
        SCOPED_TRACE(mode);
        const QString path = dir.file("old");
        Put(path, "old");
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        ReplaceFile(path, "new");
        EXPECT_EQ(StatOf(path).st_mode & 07777, mode);
        EXPECT_EQ(Read(path), "new");
    }

    // A group other than the owner's first group: root may give any, a user
    // one of its other groups.
    gid_t other = 0;
    if (::geteuid() == 0) {
        other = 1;
    } else {
        gid_t groups[64];
        const int n = ::getgroups(64, groups);
        for (int i = 0; i < n; ++i)
            if (groups[i] != ::getegid())
                other = groups[i];
        if (other == 0)
            GTEST_SKIP() << "this user belongs to one group only, so no file can be given another group";
    }
    const QString shared = dir.file("shared");
    Put(shared, "old");
    ASSERT_EQ(::chown(QFile::encodeName(shared).constData(), uid_t(-1), other), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0660), 0);
    ReplaceFile(shared, "new");
    EXPECT_EQ(StatOf(shared).st_gid, other);
    EXPECT_EQ(StatOf(shared).st_mode & 07777, 0660u);
}

TEST(SafeFileTest, LinkChainsStayAndTheirEndIsReplaced)
{
    kltest::TempDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.file("real")));
    Put(dir.file("real/data"), "old");
    // first -> second -> real/data, with relative links.
    ASSERT_EQ(::symlink("real/data", QFile::encodeName(dir.file("second")).constData()), 0);
    ASSERT_EQ(::symlink("second", QFile::encodeName(dir.file("first")).constData()), 0);
    EXPECT_EQ(FollowLinks(dir.file("first")), dir.file("real/data"));

    ReplaceFile(dir.file("first"), "new");
    EXPECT_TRUE(QFileInfo(dir.file("first")).isSymLink());
    EXPECT_TRUE(QFileInfo(dir.file("second")).isSymLink());
    EXPECT_EQ(Read(dir.file("real/data")), "new");
    EXPECT_EQ(Entries(dir.file("real")), QStringList{"data"});

    // A link that points nowhere yet gets its file.
    ASSERT_EQ(::symlink("missing", QFile::encodeName(dir.file("dangling")).constData()), 0);
    ReplaceFile(dir.file("dangling"), "made");
    EXPECT_TRUE(QFileInfo(dir.file("dangling")).isSymLink());
    EXPECT_EQ(Read(dir.file("missing")), "made");

    // A loop of links is refused with the system's message.
    ASSERT_EQ(::symlink("loopB", QFile::encodeName(dir.file("loopA")).constData()), 0);
    ASSERT_EQ(::symlink("loopA", QFile::encodeName(dir.file("loopB")).constData()), 0);
    EXPECT_THROW(ReplaceFile(dir.file("loopA"), "x"), Exception);
}

TEST(SafeFileTest, StagedReplacementsChangeNothingUntilCommitted)
{
    kltest::TempDir dir;
    Put(dir.file("a"), "A");
    Put(dir.file("b"), "B");
    {
        TSafeFile a(dir.file("a"));
        a.CopyFrom(dir.file("b"));
        a.Finish();
        EXPECT_EQ(Read(dir.file("a")), "A");
        EXPECT_EQ(Entries(dir.path()).size(), 3);
        // Dropped without Commit: the temporary file goes.
    }
    EXPECT_EQ(Entries(dir.path()), (QStringList{"a", "b"}));
    CopyFileOver(dir.file("b"), dir.file("a"));
    EXPECT_EQ(Read(dir.file("a")), "B");
    EXPECT_THROW(CopyFileOver(dir.file("nothing"), dir.file("a")), Exception);
    EXPECT_EQ(Read(dir.file("a")), "B");
    EXPECT_EQ(Entries(dir.path()), (QStringList{"a", "b"}));
}

TEST(SafeFileTest, StaleTemporaryFilesOfTheNamedFilesAreRemoved)
{
    kltest::TempDir dir;
    const QString target = dir.file("Plan.tovx");
    Put(target, "data");
    // What a killed replacement leaves: its temporary file, complete or not.
    {
        TSafeFile killed(target);
        killed.Write("half");
        ASSERT_TRUE(QFile::copy(killed.TempPath(), killed.TempPath() + ".keep"));
        ASSERT_TRUE(QFile::rename(killed.TempPath() + ".keep", dir.file(".Plan.tovx.kl-Ab12Cd")));
    }
    Put(dir.file(".Other.tovx.kl-Ab12Cd"), "someone else's");
    Put(dir.file(".Plan.tovx.kl-toolong1"), "not ours");
    EXPECT_TRUE(IsSafeFileTemp(target, ".Plan.tovx.kl-Ab12Cd"));
    EXPECT_FALSE(IsSafeFileTemp(target, ".Plan.tovx.kl-toolong1"));

    RemoveStaleTemps({target});
    EXPECT_EQ(Entries(dir.path()), (QStringList{".Other.tovx.kl-Ab12Cd", ".Plan.tovx.kl-toolong1", "Plan.tovx"}));
}
