// Safe file replacement: every failure of writing, flushing, closing or
// renaming leaves the old file and nothing else; links, mode and group stay,
// new files follow the umask, content with a password is the owner's only,
// and another user's link is never followed.
#include "app/SafeFile.h"
#include "app/Utils.h"
#include "app/Utils_Files.h"
#include "tests/support/FileAccess.h"
#include "tests/support/SafeFileShim.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using kltest::SafeFileShim;
using kltest::kNobody;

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

TEST(SafeFileTest, NewFilesFollowTheUmaskAndExistingOnesKeepModeAndGroup)
{
    kltest::TempDir dir;
    // A new file gets what the umask allows, a private one the owner's
    // rights only, and a new copy no more than its source has.
    const QString source = dir.file("source");
    Put(source, "source");
    ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), 0640), 0);
    const struct {
        mode_t umask;
        mode_t shared;
        mode_t copy;
    } umasks[] = {{022, 0644, 0640}, {002, 0664, 0640}, {077, 0600, 0600}};
    for (const auto& u : umasks) {
        SCOPED_TRACE(u.umask);
        kltest::ScopedUmask mask(u.umask);
        ReplaceFile(dir.file("new"), "1");
        EXPECT_EQ(StatOf(dir.file("new")).st_mode & 07777, u.shared);
        ReplaceFile(dir.file("private"), "1", TNewFile::Private);
        EXPECT_EQ(StatOf(dir.file("private")).st_mode & 07777, 0600u);
        CopyFileOver(source, dir.file("copy"));
        EXPECT_EQ(StatOf(dir.file("copy")).st_mode & 07777, u.copy);
        for (const char* name : {"new", "private", "copy"})
            ASSERT_TRUE(QFile::remove(dir.file(name)));
    }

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

// Content that holds a password is its owner's only: whatever mode the file
// had, group and others lose their rights and the owner keeps its own, and a
// followed link's target is the file that gets the mode. What a replacement
// writes is its owner's only until it is whole, so content found to hold a
// password while it is copied was never open to others; content without one
// gets the file's mode when it is finished.
TEST(SafeFileTest, PrivateContentIsTheOwnersOnlyFromItsFirstByte)
{
    kltest::ScopedUmask mask(022);
    const struct {
        const char* name;
        mode_t old; // 0: no file there yet
        bool link;
        bool secret;
        mode_t mode;
    } cases[] = {
        {"a new file", 0, false, true, 0600},
        {"a file readable by all", 0644, false, true, 0600},
        {"a file its group writes", 0664, false, true, 0600},
        {"a file its owner may run", 0755, false, true, 0600},
        {"a file its owner only reads", 0444, false, true, 0400},
        {"the target of a link", 0644, true, true, 0600},
        {"a file without a password", 0664, false, false, 0664},
        {"a new file without a password", 0, false, false, 0644},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kltest::TempDir dir;
        const QString target = dir.file("Plan.tovx");
        if (c.old != 0) {
            Put(target, "old");
            ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), c.old), 0);
        }
        const QString path = c.link ? dir.file("Link.tovx") : target;
        if (c.link) {
            ASSERT_TRUE(QFile::link(target, path));
        }
        Put(dir.file("source"), "DSF_OpenPasswordXL=open sesame");
        ASSERT_EQ(::chmod(QFile::encodeName(dir.file("source")).constData(), 0644), 0);

        TSafeFile f(path);
        EXPECT_EQ(StatOf(f.TempPath()).st_mode & 077, 0u);
        f.CopyFrom(dir.file("source"));
        EXPECT_EQ(StatOf(f.TempPath()).st_mode & 077, 0u);
        if (c.secret)
            f.MakePrivate();
        f.Commit();
        EXPECT_EQ(StatOf(target).st_mode & 07777, c.mode);
        EXPECT_EQ(Read(target), "DSF_OpenPasswordXL=open sesame");
        EXPECT_EQ(QFileInfo(path).isSymLink(), c.link);
    }
}

// Nothing a replacement creates is open to others at any moment: each file
// is created readable and writable by its owner only, so another user who
// opens it the moment it appears is refused, and it gets its own mode only
// once its content is whole. So it is for every writer: a new file, a file
// of the settings store, a replaced file, a copy, and the name an old
// content is kept under while a set is put in place.
TEST(SafeFileTest, EveryFileIsItsOwnersOnlyFromTheMomentItIsCreated)
{
    kltest::ScopedUmask mask(002);
    kltest::TempDir dir;
    Put(dir.file("source"), "DSF_OpenPasswordXL=open sesame");
    ASSERT_EQ(::chmod(QFile::encodeName(dir.file("source")).constData(), 0644), 0);
    Put(dir.file("shared"), "old");
    ASSERT_EQ(::chmod(QFile::encodeName(dir.file("shared")).constData(), 0664), 0);
    const struct {
        const char* name;
        std::function<void()> write;
        const char* file;
        mode_t mode;
        int created;
    } cases[] = {
        {"a new file", [&] { ReplaceFile(dir.file("new"), "1"); }, "new", 0664, 1},
        {"a new private file", [&] { ReplaceFile(dir.file("store"), "1", TNewFile::Private); }, "store", 0600, 1},
        {"a replaced file", [&] { ReplaceFile(dir.file("shared"), "new"); }, "shared", 0664, 1},
        {"a new copy", [&] { CopyFileOver(dir.file("source"), dir.file("copy")); }, "copy", 0644, 1},
        {"a set that keeps the old content aside",
         [&] {
             TSafeFileSet set;
             set.Add(dir.file("shared")).Write("set");
             set.Commit();
             set.Keep();
         },
         "shared", 0664, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SafeFileShim shim;
        std::vector<mode_t> modes;
        shim.OnCreate = [&](int Fd, const QString&) {
            struct stat st {};
            ASSERT_EQ(::fstat(Fd, &st), 0);
            modes.push_back(st.st_mode & 07777);
        };
        c.write();
        EXPECT_EQ(int(modes.size()), c.created);
        for (const mode_t m : modes)
            EXPECT_EQ(m & ~mode_t(0600), 0u) << std::oct << m;
        EXPECT_EQ(StatOf(dir.file(c.file)).st_mode & 07777, c.mode);
    }
}

// A copy answers what it copied, so that its content can be judged without
// reading it again; content larger than any file the program reads is
// copied all the same but not answered.
TEST(SafeFileTest, ACopyAnswersItsContentUpToTheLargestFileRead)
{
    kltest::TempDir dir;
    Put(dir.file("small"), "DSF_OpenPasswordXL=open sesame");
    const QString large = dir.file("large");
    Put(large, "");
    ASSERT_EQ(::truncate(QFile::encodeName(large).constData(), kMaxReadFileBytes + 1), 0);

    TSafeFile small(dir.file("copy"));
    EXPECT_EQ(small.CopyFrom(dir.file("small")), std::optional<QByteArray>("DSF_OpenPasswordXL=open sesame"));
    small.Commit();
    TSafeFile big(dir.file("copy"));
    EXPECT_EQ(big.CopyFrom(large), std::nullopt);
    big.Commit();
    EXPECT_EQ(QFileInfo(dir.file("copy")).size(), kMaxReadFileBytes + 1);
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

// In a folder that all users share (sticky and writable by all) anyone may
// make a link under any name. A link there is followed only where the system
// follows one: for its owner, or when it belongs to the folder's owner.
// Another user's link is refused, naming it, and the file it points to is kept.
TEST(SafeFileTest, AnotherUsersLinkInASharedFolderIsNotFollowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a link to a second user (nobody)";
    const uid_t me = ::geteuid();
    const struct {
        const char* name;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
        bool followed;
    } cases[] = {
        {"another user's link in a shared folder", 01777, me, kNobody, false},
        {"the user's own link in a shared folder", 01777, me, me, true},
        {"the folder owner's link in a shared folder", 01777, kNobody, kNobody, true},
        {"another user's link in a folder without the sticky bit", 0777, me, kNobody, true},
        {"another user's link in a sticky folder only its owner writes", 01755, me, kNobody, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kltest::TempDir own;
        const QString secret = own.file("secret");
        Put(secret, "private");
        ASSERT_EQ(::chmod(QFile::encodeName(secret).constData(), 0600), 0);
        kltest::SharedFolder shared(c.folderMode);
        ASSERT_EQ(::chown(QFile::encodeName(shared.path()).constData(), c.folderOwner, c.folderOwner), 0);
        const QString link = shared.file("Plan.tovx");
        ASSERT_TRUE(kltest::PlantLink(secret, link, c.linkOwner));
        if (c.followed) {
            EXPECT_NO_THROW(ReplaceFile(link, "new"));
            EXPECT_EQ(Read(secret), "new");
        } else {
            try {
                ReplaceFile(link, "new");
                ADD_FAILURE() << "the link was followed";
            } catch (const Exception& e) {
                EXPECT_TRUE(e.Message.contains(link) && e.Message.contains("another user")) << e.Message.toStdString();
            }
            EXPECT_EQ(Read(secret), "private");
            EXPECT_EQ(StatOf(secret).st_mode & 07777, 0600u);
            // Reading through it is refused the same way.
            EXPECT_THROW(CopyFileOver(link, own.file("copy")), Exception);
        }
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(Entries(own.path()), QStringList{"secret"});
        EXPECT_EQ(Entries(shared.path()), QStringList{"Plan.tovx"});
    }

    // Each link of a chain is looked at: the user's own link in a private
    // folder that leads to another user's link in the shared folder.
    kltest::TempDir own;
    Put(own.file("secret"), "private");
    kltest::SharedFolder shared;
    ASSERT_TRUE(kltest::PlantLink(own.file("secret"), shared.file("planted"), kNobody));
    ASSERT_EQ(::symlink(QFile::encodeName(shared.file("planted")).constData(),
                        QFile::encodeName(own.file("mine")).constData()),
              0);
    EXPECT_THROW(FollowLinks(own.file("mine")), Exception);
    EXPECT_THROW(ReplaceFile(own.file("mine"), "new"), Exception);
    EXPECT_EQ(Read(own.file("secret")), "private");
}

// A replacement that replaces links puts its file in the link's place and
// never writes or reads through a link; when its set fails, the link is
// put back as it was.
TEST(SafeFileTest, AReplacedLinkIsNeverWrittenOrReadThrough)
{
    kltest::TempDir dir;
    Put(dir.file("target"), "theirs");
    ASSERT_EQ(::symlink("target", QFile::encodeName(dir.file("copy1")).constData()), 0);
    ASSERT_EQ(::symlink("target", QFile::encodeName(dir.file("copy2")).constData()), 0);
    Put(dir.file("plain"), "old");
    {
        TSafeFileSet set;
        TSafeFile& one = set.Add(dir.file("copy1"), TLinks::Replace);
        one.Write("first");
        one.Finish();
        TSafeFile& two = set.Add(dir.file("plain"));
        two.Write("second");
        two.Finish();
        SafeFileShim shim(SafeFileShim::Rename, EIO);
        shim.OnlyRenamesOnto(dir.file("plain"), 1);
        EXPECT_THROW(set.Commit(), Exception);
    }
    EXPECT_TRUE(QFileInfo(dir.file("copy1")).isSymLink());
    EXPECT_EQ(Read(dir.file("plain")), "old");

    {
        TSafeFileSet set;
        TSafeFile& one = set.Add(dir.file("copy1"), TLinks::Replace);
        one.Write("first");
        one.Finish();
        set.Commit();
        set.Keep();
    }
    EXPECT_FALSE(QFileInfo(dir.file("copy1")).isSymLink());
    EXPECT_EQ(Read(dir.file("copy1")), "first");
    EXPECT_EQ(Read(dir.file("target")), "theirs");

    // A source that is a link is not read when links are not followed.
    TSafeFile copy(dir.file("copy3"), TLinks::Replace);
    EXPECT_THROW(copy.CopyFrom(dir.file("copy2"), TLinks::Replace), Exception);
    EXPECT_EQ(Entries(dir.path()), (QStringList{"copy1", "copy2", "plain", "target"}));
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
