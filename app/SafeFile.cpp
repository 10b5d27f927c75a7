#include "app/SafeFile.h"

#include "app/Utils_Files.h"
#include "app/Utils_Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Longest link chain followed before the path counts as a loop.
constexpr int kMaxLinks = 40;
// Room the temporary name needs beside the target's name within one folder
// entry: the leading ".", ".kl-" and six random characters.
constexpr int kMaxStemBytes = 240;
const QString kTempMark = QStringLiteral(".kl-");
// The most a file open to its owner only may have.
constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;

QString SystemMessage(int Err) { return QString::fromLocal8Bit(std::strerror(Err)); }

QString FolderOf(const QString& Path)
{
    const qsizetype Slash = Path.lastIndexOf(QLatin1Char('/'));
    if (Slash < 0)
        return QStringLiteral(".");
    return Slash == 0 ? QStringLiteral("/") : Path.left(Slash);
}

QString NameOf(const QString& Path) { return Path.mid(Path.lastIndexOf(QLatin1Char('/')) + 1); }

// The part of the temporary file's name taken from the target's name, short
// enough for the whole name to fit in one folder entry.
QString TempStem(const QString& Target)
{
    QString Stem = NameOf(Target);
    while (QFile::encodeName(Stem).size() > kMaxStemBytes)
        Stem.chop(1);
    return QLatin1Char('.') + Stem + kTempMark;
}

// Whether the link Link (whose own status is St) may be followed: anywhere
// but in a folder that is sticky and writable by all, and there only when the
// link belongs to this user or to the folder's owner.
bool MayFollow(const QString& Link, const struct stat& St)
{
    if (St.st_uid == ::geteuid())
        return true;
    struct stat Folder;
    if (::stat(QFile::encodeName(FolderOf(Link)).constData(), &Folder) != 0)
        return false;
    constexpr mode_t Shared = S_ISVTX | S_IWOTH;
    return (Folder.st_mode & Shared) != Shared || St.st_uid == Folder.st_uid;
}

// Creates the file Template names, its last six characters ("XXXXXX")
// replaced by random letters and digits, as a new file readable and writable
// by its owner only; answers its descriptor, or -1 with errno set. Whatever
// it is to hold, nobody else can open it while it is written.
int CreateTemp(QByteArray& Template)
{
    static const char Chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const qsizetype Start = Template.size() - 6;
    for (int Try = 0; Try < 1000; ++Try) {
        for (qsizetype i = Start; i < Template.size(); ++i)
            Template[i] = Chars[QRandomGenerator::global()->bounded(int(sizeof Chars - 1))];
        const int Fd = SafeFileCalls().Open(Template.constData(),
                                            O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kOwnerOnly);
        if (Fd >= 0 || errno != EEXIST)
            return Fd;
    }
    errno = EEXIST;
    return -1;
}

// The process's umask, read without changing it: setting it to read it back
// would change it for every thread meanwhile. Where it cannot be read, the
// most private one.
mode_t CurrentUmask()
{
    QFile Status(QStringLiteral("/proc/self/status"));
    if (Status.open(QIODevice::ReadOnly)) {
        for (QByteArray Line = Status.readLine(); !Line.isEmpty(); Line = Status.readLine()) {
            if (!Line.startsWith("Umask:"))
                continue;
            bool Ok = false;
            const uint Mask = Line.mid(6).trimmed().toUInt(&Ok, 8);
            if (Ok && Mask <= 0777)
                return mode_t(Mask);
            break;
        }
    }
    return 077;
}

void SyncFolder(const QString& Folder)
{
    // The rename is on disk once the folder is; a folder that cannot be
    // opened for this (a file system without the notion) is left as it is.
    const int Fd = ::open(QFile::encodeName(Folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Fd < 0)
        return;
    ::fsync(Fd);
    ::close(Fd);
}

} // namespace

TSafeFileCalls SystemSafeFileCalls()
{
    TSafeFileCalls C;
    C.Open = [](const char* Path, int Flags, mode_t Mode) { return ::open(Path, Flags, Mode); };
    C.Write = [](int Fd, const void* Buf, size_t Count) { return ::write(Fd, Buf, Count); };
    C.Sync = [](int Fd) { return ::fdatasync(Fd); };
    C.Close = [](int Fd) { return ::close(Fd); };
    C.Rename = [](const char* From, const char* To) { return std::rename(From, To); };
    return C;
}

TSafeFileCalls& SafeFileCalls()
{
    static TSafeFileCalls Calls = SystemSafeFileCalls();
    return Calls;
}

QString FollowLinks(const QString& Path)
{
    QString P = Path;
    for (int Hop = 0; Hop <= kMaxLinks; ++Hop) {
        const QByteArray Name = QFile::encodeName(P);
        struct stat St;
        if (::lstat(Name.constData(), &St) != 0 || !S_ISLNK(St.st_mode))
            return P;
        // In a folder that is sticky and writable by all, anyone may make a
        // link under any name; the system follows such a link only for its
        // owner or the folder's owner, and so does a replacement.
        if (!MayFollow(P, St))
            throw Exception(QStringLiteral("Cannot use file \"%1\". The link \"%2\" on its way was made by another "
                                           "user in a folder that all users share, and such a link is not followed.")
                                .arg(Path, P));
        QByteArray Buf(4096, '\0');
        const ssize_t N = ::readlink(Name.constData(), Buf.data(), size_t(Buf.size()));
        if (N < 0 || N >= Buf.size())
            return P;
        Buf.truncate(N);
        const QString Next = QFile::decodeName(Buf);
        P = Next.startsWith(QLatin1Char('/')) ? Next : FolderOf(P) + QLatin1Char('/') + Next;
    }
    throw Exception(QStringLiteral("Cannot replace file \"%1\". %2").arg(Path, SystemMessage(ELOOP)));
}

bool IsSafeFileTemp(const QString& Target, const QString& Name)
{
    const QString Stem = TempStem(Target);
    return Name.size() == Stem.size() + 6 && Name.startsWith(Stem);
}

void RemoveStaleTemps(const QStringList& Targets)
{
    for (const QString& Path : Targets) {
        // A replacement leaves its temporary file beside the path itself when
        // it replaces links, beside the end of the link chain when it follows them.
        QStringList Places{Path};
        try {
            const QString End = FollowLinks(Path);
            if (End != Path)
                Places << End;
        } catch (const Exception&) {
            // a loop, or a link not to be followed: nothing was replaced there
        }
        for (const QString& Target : Places) {
            const QString Folder = FolderOf(Target);
            const QStringList Names = QDir(Folder).entryList({TempStem(Target) + QStringLiteral("??????")},
                                                             QDir::Files | QDir::Hidden | QDir::System);
            for (const QString& Name : Names)
                if (IsSafeFileTemp(Target, Name))
                    QFile::remove(Folder + QLatin1Char('/') + Name);
        }
    }
}

TSafeFile::TSafeFile(const QString& Path, TLinks Links, TNewFile NewFile)
    : m_target(Links == TLinks::Follow ? FollowLinks(Path) : Path)
{
    QByteArray Template = QFile::encodeName(FolderOf(m_target) + QLatin1Char('/') + TempStem(m_target)
                                            + QStringLiteral("XXXXXX"));
    m_fd = CreateTemp(Template);
    if (m_fd < 0)
        throw Exception(QStringLiteral("Cannot create a file in the folder \"%1\". %2")
                            .arg(FolderOf(m_target), SystemMessage(errno)));
    m_temp = QFile::decodeName(Template);

    // An existing file keeps its mode and group. When the group cannot be
    // kept, the group gets no access rather than another group getting it.
    // A link in the target's place (one not to be followed) is no file to
    // take anything from. A new target gets what any program's new file
    // gets: the mode less the umask. The file gets that mode only once its
    // content is whole (Finish).
    struct stat Old, New;
    if (::fstat(m_fd, &New) != 0)
        Fail(QStringLiteral("Cannot write file \"%1\"."), errno);
    m_mode = (NewFile == TNewFile::Private ? kOwnerOnly : mode_t(0666)) & ~CurrentUmask();
    m_new = ::lstat(QFile::encodeName(m_target).constData(), &Old) != 0 || !S_ISREG(Old.st_mode);
    if (!m_new) {
        m_mode = Old.st_mode & 07777;
        if (New.st_gid != Old.st_gid && ::fchown(m_fd, uid_t(-1), Old.st_gid) != 0)
            m_mode &= ~mode_t(S_IRWXG | S_ISGID);
    }
}

TSafeFile::~TSafeFile()
{
    if (!m_committed)
        Discard();
}

void TSafeFile::Discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temp.isEmpty())
        ::unlink(QFile::encodeName(m_temp).constData());
}

void TSafeFile::Fail(const QString& What, int Err)
{
    Discard();
    m_committed = true; // nothing left to remove
    throw Exception(What.arg(m_target) + QLatin1Char(' ') + SystemMessage(Err));
}

void TSafeFile::Write(const QByteArray& Bytes)
{
    if (m_fd < 0)
        throw Exception(QStringLiteral("Cannot write file \"%1\".").arg(m_target));
    const char* P = Bytes.constData();
    size_t Left = size_t(Bytes.size());
    while (Left > 0) {
        const ssize_t N = SafeFileCalls().Write(m_fd, P, Left);
        if (N < 0) {
            if (errno == EINTR)
                continue;
            Fail(QStringLiteral("Cannot write file \"%1\"."), errno);
        }
        if (N == 0)
            Fail(QStringLiteral("Cannot write file \"%1\"."), EIO);
        P += N;
        Left -= size_t(N);
    }
}

std::optional<QByteArray> TSafeFile::CopyFrom(const QString& Source, TLinks Links)
{
    int In = -1;
    std::optional<QByteArray> Content(std::in_place);
    try {
        const QString From = Links == TLinks::Follow ? FollowLinks(Source) : Source;
        In = ::open(QFile::encodeName(From).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (In < 0) {
            const int Err = errno;
            throw Exception(QStringLiteral("Cannot read file \"%1\". %2").arg(Source, SystemMessage(Err)));
        }
        // A new copy is open to no more users than its source.
        struct stat Src;
        if (::fstat(In, &Src) != 0) {
            const int Err = errno;
            throw Exception(QStringLiteral("Cannot read file \"%1\". %2").arg(Source, SystemMessage(Err)));
        }
        if (m_new)
            m_mode &= Src.st_mode & 0666;
        if (Src.st_size > 0 && Src.st_size <= kMaxReadFileBytes)
            Content->reserve(qsizetype(Src.st_size));
    } catch (const Exception&) {
        if (In >= 0)
            ::close(In);
        Discard();
        m_committed = true;
        throw;
    }
    QByteArray Buf(1 << 16, '\0');
    for (;;) {
        const ssize_t N = ::read(In, Buf.data(), size_t(Buf.size()));
        if (N < 0 && errno == EINTR)
            continue;
        if (N < 0) {
            const int Err = errno;
            ::close(In);
            Discard();
            m_committed = true;
            throw Exception(QStringLiteral("Cannot read file \"%1\". %2").arg(Source, SystemMessage(Err)));
        }
        if (N == 0)
            break;
        if (Content && Content->size() + N <= kMaxReadFileBytes)
            Content->append(Buf.constData(), N);
        else
            Content.reset();
        try {
            Write(QByteArray::fromRawData(Buf.constData(), N));
        } catch (const Exception&) {
            ::close(In);
            throw;
        }
    }
    ::close(In);
    return Content;
}

void TSafeFile::MakePrivate()
{
    if (m_fd < 0)
        throw Exception(QStringLiteral("Cannot write file \"%1\".").arg(m_target));
    m_mode &= kOwnerOnly;
}

void TSafeFile::Finish()
{
    if (m_fd < 0)
        return;
    // The content is whole: the file gets its own mode.
    if (::fchmod(m_fd, m_mode) != 0)
        Fail(QStringLiteral("Cannot write file \"%1\"."), errno);
    if (SafeFileCalls().Sync(m_fd) != 0)
        Fail(QStringLiteral("Cannot write file \"%1\"."), errno);
    const int Fd = m_fd;
    m_fd = -1; // closed whatever the answer
    if (SafeFileCalls().Close(Fd) != 0)
        Fail(QStringLiteral("Cannot write file \"%1\"."), errno);
}

void TSafeFile::Commit()
{
    if (m_committed)
        throw Exception(QStringLiteral("Cannot replace file \"%1\".").arg(m_target));
    Finish();
    if (SafeFileCalls().Rename(QFile::encodeName(m_temp).constData(), QFile::encodeName(m_target).constData())
        != 0)
        Fail(QStringLiteral("Cannot replace file \"%1\"."), errno);
    m_committed = true;
    SyncFolder(FolderOf(m_target));
}

void TSafeFile::PlaceKeepingOld(QString& Aside)
{
    Aside.clear();
    if (m_committed)
        throw Exception(QStringLiteral("Cannot replace file \"%1\".").arg(m_target));
    Finish();
    const QByteArray Target = QFile::encodeName(m_target);
    struct stat St;
    if (::lstat(Target.constData(), &St) == 0) {
        // The old content keeps a temporary name of its own until the set is kept.
        QByteArray Name = QFile::encodeName(FolderOf(m_target) + QLatin1Char('/') + TempStem(m_target)
                                            + QStringLiteral("XXXXXX"));
        const int Fd = CreateTemp(Name);
        if (Fd < 0)
            Fail(QStringLiteral("Cannot replace file \"%1\"."), errno);
        ::close(Fd);
        if (SafeFileCalls().Rename(Target.constData(), Name.constData()) != 0) {
            const int Err = errno;
            ::unlink(Name.constData());
            Fail(QStringLiteral("Cannot replace file \"%1\"."), Err);
        }
        Aside = QFile::decodeName(Name);
    }
    if (SafeFileCalls().Rename(QFile::encodeName(m_temp).constData(), Target.constData()) != 0) {
        const int Err = errno;
        PutBack(Aside);
        Aside.clear();
        Fail(QStringLiteral("Cannot replace file \"%1\"."), Err);
    }
    m_committed = true;
}

void TSafeFile::PutBack(const QString& Aside)
{
    const QByteArray Target = QFile::encodeName(m_target);
    if (Aside.isEmpty())
        ::unlink(Target.constData());
    else
        SafeFileCalls().Rename(QFile::encodeName(Aside).constData(), Target.constData());
}

TSafeFileSet::~TSafeFileSet() { Revert(); }

TSafeFile& TSafeFileSet::Add(const QString& Path, TLinks Links, TNewFile NewFile)
{
    m_items.push_back(TItem{std::make_unique<TSafeFile>(Path, Links, NewFile), QString(), false});
    return *m_items.back().File;
}

void TSafeFileSet::Commit()
{
    try {
        for (TItem& Item : m_items) {
            if (Item.Placed)
                continue;
            Item.File->PlaceKeepingOld(Item.Aside);
            Item.Placed = true;
        }
    } catch (const Exception&) {
        Revert();
        throw;
    }
    QStringList Folders;
    for (const TItem& Item : m_items)
        if (!Folders.contains(FolderOf(Item.File->Target())))
            Folders << FolderOf(Item.File->Target());
    for (const QString& Folder : Folders)
        SyncFolder(Folder);
}

void TSafeFileSet::Revert()
{
    for (auto It = m_items.rbegin(); It != m_items.rend(); ++It) {
        if (!It->Placed)
            continue;
        It->File->PutBack(It->Aside);
        It->Placed = false;
        It->Aside.clear();
    }
}

void TSafeFileSet::Keep()
{
    for (TItem& Item : m_items)
        if (Item.Placed && !Item.Aside.isEmpty())
            ::unlink(QFile::encodeName(Item.Aside).constData());
    m_items.clear();
}

void ReplaceFile(const QString& Path, const QByteArray& Bytes, TNewFile NewFile)
{
    TSafeFile F(Path, TLinks::Follow, NewFile);
    F.Write(Bytes);
    F.Commit();
}

void CopyFileOver(const QString& From, const QString& To)
{
    TSafeFile F(To);
    F.CopyFrom(From);
    F.Commit();
}
