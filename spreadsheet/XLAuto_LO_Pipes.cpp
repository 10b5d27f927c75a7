// The office's pipes, and the libraries each office starts with.
//
// Whoever may connect to one of an office's pipes may drive the office as
// its user. The office makes them in the system's fixed pipe folder (/tmp,
// else /var/tmp), with the mode the umask leaves, or open to every user
// where this user has no account. So:
// - the office starts with a umask that takes the group's and others' bits
//   away (see Spawn): for a user with an account, its pipes are the user's
//   alone from the moment they are bound;
// - the library preloaded into it makes each pipe owner-only as it is bound
//   and keeps the office from opening it wider: an office of a user without
//   an account never starts without it;
// - its control pipe lies in a folder of its own that only this user may
//   enter, whose name is claimed in either pipe folder, and the program
//   connects to it only through a folder made or claimed for it;
// - its single-instance pipe is named after its profile's URL, which other
//   users can neither read (the office is given it in its environment, not
//   on its command line) nor guess (its profile lies in a folder of a random
//   name in the office's private work folder), so that no one can take the
//   name first.
// - an office started again on its profile (see MoveProfile) finds it
//   under a new name: a name that has been bound, and so listed, is never
//   bound again.
// An office that cannot make its control pipe would try again for ever: its
// start ends when the library tells that a bind failed, wherever the office
// made it, or when the pipe's folder is no longer the one made for it, and
// in any case at the bound of the start's wait. So does one whose pipe the
// connection would look for where no folder was made or claimed for it, or
// where the office did not make it.
#include "spreadsheet/XLAuto_LO_Impl.h"

#include <pwd.h>
#include <sys/inotify.h>

namespace xllo {

namespace {

// The system's pipe folders, in the order the office picks them.
const char* const kPipeDirs[] = {"/tmp", "/var/tmp"};

// The folder where the office makes its pipes, and the connection looks for
// them, as each picks it: /tmp where this user may write there, else
// /var/tmp.
QByteArray OfficePipeDir()
{
    for (const char* dir : kPipeDirs)
        if (::access(dir, W_OK) == 0)
            return dir;
    return QByteArray();
}

// The other pipe folder than dir.
QByteArray OtherPipeDir(const QByteArray& dir)
{
    return dir == kPipeDirs[0] ? QByteArray(kPipeDirs[1]) : QByteArray(kPipeDirs[0]);
}

// Whether the system knows the account of the user `uid`, and its name.
bool LookUpAccount(uid_t uid, QString* name = nullptr)
{
    std::vector<char> buffer(4096);
    for (;;) {
        struct passwd entry {};
        struct passwd* found = nullptr;
        const int error = ::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || !found)
            return false;
        if (name && found->pw_name)
            *name = QString::fromLocal8Bit(found->pw_name);
        return true;
    }
}

// The name of the user `uid` for a message: the account's name, or the uid.
QString UserName(uid_t uid)
{
    QString name;
    if (LookUpAccount(uid, &name) && !name.isEmpty())
        return QStringLiteral("%1 (uid %2)").arg(name).arg(uid);
    return QStringLiteral("uid %1").arg(uid);
}

// The paths an office's pipe named `name` may have: in either pipe folder,
// with or without the user's id.
std::vector<QByteArray> PipePaths(const QByteArray& name)
{
    std::vector<QByteArray> paths;
    for (const char* dir : kPipeDirs) {
        paths.push_back(QByteArray(dir) + "/OSL_PIPE_" + QByteArray::number(::getuid()) + '_' + name);
        paths.push_back(QByteArray(dir) + "/OSL_PIPE_" + name);
    }
    return paths;
}

// Whether path is a socket of this user's.
bool OwnSocket(const QByteArray& path, struct stat* st)
{
    return ::lstat(path.constData(), st) == 0 && S_ISSOCK(st->st_mode) && st->st_uid == ::getuid();
}

bool OwnSocket(const QString& path)
{
    struct stat st {};
    return !path.isEmpty() && OwnSocket(QFile::encodeName(path), &st);
}

// How the office names the pipes of this user: with the user's id, where
// the system knows the user's account.
QByteArray PipePrefix()
{
    return HasAccount() ? "OSL_PIPE_" + QByteArray::number(::getuid()) + '_' : QByteArray("OSL_PIPE_");
}

// Gives the folder just made at path the owner's bits alone, whatever the
// umask, and takes its lstat.
bool MadePrivate(const QByteArray& path, struct stat* st)
{
    return ::chmod(path.constData(), 0700) == 0 && ::lstat(path.constData(), st) == 0;
}

// Whether folder is still the one made (made: its lstat then): a folder of
// this user's, the very one.
bool FolderIntact(const QString& folder, const struct stat& made)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_dev == made.st_dev && st.st_ino == made.st_ino && st.st_uid == ::getuid();
}

// Removes folder where it is a folder of this user's.
void RemoveOwnFolder(const QString& folder)
{
    struct stat st {};
    if (!folder.isEmpty() && ::lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
        st.st_uid == ::getuid())
        QDir(folder).removeRecursively();
}

// Why the connection would look for the pipe where it does: whether this
// user may write to /tmp changed while the office started.
QString ChangedWhy()
{
    return QStringLiteral("whether this user may write to /tmp changed while LibreOffice started");
}

QString PipeGuardName()
{
    return QFileInfo(QStringLiteral(KL_OFFICE_PIPES_LIBRARY)).fileName();
}

// Set once an office has failed to start with the pipe guard beside what
// the user preloads, and started without it: later offices start without
// it. Why, for the message of an office that may not start so.
std::mutex g_guardMutex;
bool g_guardUnusable = false;
QString g_guardUnusableWhy;

// Says once, whatever the reason, that offices start without the pipe guard.
void WarnWithoutGuard(const QString& why)
{
    static std::once_flag once;
    std::call_once(once, [&] {
        qWarning("LibreOffice starts without %s (%s): the umask it starts with keeps its pipes to this user.",
                 qPrintable(PipeGuardName()), qPrintable(why));
    });
}

// The mark the pipe guard leaves where a pipe's bind failed: the error and
// the pipe's path.
bool ReadPipeMark(const QString& mark, int* error, QByteArray* path)
{
    QFile f(mark);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = f.read(4096).trimmed();
    const qsizetype blank = text.indexOf(' ');
    if (blank <= 0)
        return false;
    bool ok = false;
    *error = text.left(blank).toInt(&ok);
    *path = text.mid(blank + 1);
    return ok && !path->isEmpty();
}

} // namespace

bool HasAccount()
{
    return LookUpAccount(::getuid());
}

std::vector<QByteArray> SingleInstancePipes(const QString& profileUrl)
{
    const QByteArray digest = QCryptographicHash::hash(
        QByteArray(reinterpret_cast<const char*>(profileUrl.utf16()), profileUrl.size() * 2), QCryptographicHash::Md5);
    QByteArray name = "SingleOfficeIPC_";
    for (char b : digest)
        name += QByteArray::number(static_cast<uchar>(b), 16);
    return PipePaths(name);
}

QString NewProfileFolder(const QString& parent)
{
    quint32 random[2];
    QRandomGenerator::system()->fillRange(random);
    return parent + QStringLiteral("/profile-") +
           QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(random), sizeof random).toHex());
}

QString MoveProfile(QString* profile, QString* profileUrl)
{
    const QString moved = NewProfileFolder(QFileInfo(*profile).path());
    // Its URL can be made, as the old one's was: they differ in the last name.
    const QString movedUrl = toQ(FileUrl(moved));
    if (::rename(QFile::encodeName(*profile).constData(), QFile::encodeName(moved).constData()) != 0) {
        const int error = errno;
        return QStringLiteral("LibreOffice could not be started again: its profile %1 could not be moved to %2: %3.")
            .arg(*profile, moved, QString::fromLocal8Bit(strerrordesc_np(error)));
    }
    RemoveSingleInstancePipes(*profileUrl);
    *profile = moved;
    *profileUrl = movedUrl;
    return QString();
}

bool MakeOfficePipeFolder(OfficePipeFolder* pipe)
{
    const QByteArray dir = OfficePipeDir();
    if (dir.isEmpty())
        return false;
    const QByteArray other = OtherPipeDir(dir);
    const QByteArray prefix = PipePrefix();
    // A name another user took in the other pipe folder as it was made
    // (everyone sees it in the listing) is given up for a new one.
    for (int tries = 0; tries < 16; ++tries) {
        // mkdtemp makes a folder no one else has, or fails: another user
        // cannot have made it beforehand.
        QByteArray folder = dir + '/' + prefix + "kl_office_" + QByteArray::number(::getpid()) + "_XXXXXX";
        struct stat made {};
        if (!::mkdtemp(folder.data()))
            return false;
        if (!MadePrivate(folder, &made)) {
            ::rmdir(folder.constData());
            return false;
        }
        const QByteArray base = folder.mid(dir.size() + 1);
        const QByteArray claim = other + '/' + base;
        struct stat claimed {};
        if (::mkdir(claim.constData(), 0700) != 0 && errno == EEXIST) {
            ::rmdir(folder.constData());
            continue;
        }
        // Where the other pipe folder takes nothing now (it cannot be
        // written, or holds no room), neither the office nor the connection
        // picks it, unless that changes: the connection then finds no folder
        // of its own there.
        const bool claimedIt = ::lstat(claim.constData(), &claimed) == 0 && S_ISDIR(claimed.st_mode) &&
                               claimed.st_uid == ::getuid();
        if (claimedIt && !MadePrivate(claim, &claimed)) {
            ::rmdir(claim.constData());
            ::rmdir(folder.constData());
            return false;
        }
        pipe->folder = QFile::decodeName(folder);
        pipe->made = made;
        pipe->claim = claimedIt ? QFile::decodeName(claim) : QString();
        pipe->claimed = claimed;
        pipe->name = QFile::decodeName(base.mid(prefix.size())) + QStringLiteral("/p");
        return true;
    }
    return false;
}

bool PipeFolderIntact(const OfficePipeFolder& pipe)
{
    return FolderIntact(pipe.folder, pipe.made);
}

QString PipeUnreachable(const OfficePipeFolder& pipe)
{
    const QByteArray dir = OfficePipeDir();
    if (dir.isEmpty())
        return QStringLiteral("LibreOffice could not be reached: this user may write to neither /tmp nor /var/tmp, "
                              "where its pipe is looked for.");
    // The connection names the pipe as the office does.
    const QString looked = QFile::decodeName(dir) + QLatin1Char('/') + QFileInfo(pipe.folder).fileName();
    const QString lookedPipe = looked + QStringLiteral("/p");
    const bool inMade = looked == pipe.folder;
    if (!inMade && (pipe.claim.isEmpty() || looked != pipe.claim))
        return QStringLiteral("LibreOffice could not be reached: this program would look for its pipe at %1, where it "
                              "made no folder for it, as %2.")
            .arg(lookedPipe, ChangedWhy());
    if (!inMade && !FolderIntact(pipe.claim, pipe.claimed))
        return QStringLiteral("LibreOffice could not make its pipe: its folder %1 was removed while it started.")
            .arg(pipe.claim);
    // No other user may enter it, whatever the mode of the socket in it.
    struct stat st {};
    if (::lstat(QFile::encodeName(looked).constData(), &st) != 0 || (st.st_mode & 07777) != 0700)
        return QStringLiteral("LibreOffice could not be reached: the folder of its pipe, %1, is no longer this user's "
                              "alone.")
            .arg(looked);
    // The office picked the other pipe folder as it made its pipe: the
    // connection would never find it.
    const QString other = inMade ? pipe.claim : pipe.folder;
    const QString elsewhere = other.isEmpty() ? QString() : other + QStringLiteral("/p");
    if (OwnSocket(elsewhere) && !OwnSocket(lookedPipe))
        return QStringLiteral("LibreOffice made its pipe %1, where this program does not look for it (it looks at %2), "
                              "as %3.")
            .arg(elsewhere, lookedPipe, ChangedWhy());
    return QString();
}

bool PipeMade(const OfficePipeFolder& pipe)
{
    return OwnSocket(pipe.folder + QStringLiteral("/p")) ||
           (!pipe.claim.isEmpty() && OwnSocket(pipe.claim + QStringLiteral("/p")));
}

QString PipeNameHeld(const QString& profileUrl)
{
    for (const QByteArray& path : SingleInstancePipes(profileUrl)) {
        struct stat st {};
        if (::lstat(path.constData(), &st) == 0 && st.st_uid != ::getuid())
            return QStringLiteral("LibreOffice could not start: %1, the name of its pipe, is taken by another user, %2. "
                                  "That user or the system's administrator can remove it.")
                .arg(QFile::decodeName(path), UserName(st.st_uid));
    }
    return QString();
}

PipeNameWatch::PipeNameWatch() : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (m_fd < 0)
        return;
    int watched = 0;
    for (const char* dir : kPipeDirs)
        watched += ::inotify_add_watch(m_fd, dir, IN_DELETE | IN_MOVED_FROM | IN_ONLYDIR) >= 0 ? 1 : 0;
    if (!watched) {
        ::close(m_fd);
        m_fd = -1;
    }
}

PipeNameWatch::~PipeNameWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void PipeNameWatch::Watch(const QString& profileUrl)
{
    // What was seen before is of names of no concern now.
    Went();
    m_names.clear();
    for (const QByteArray& path : SingleInstancePipes(profileUrl))
        m_names.push_back(path.mid(path.lastIndexOf('/') + 1));
    m_went = false;
}

bool PipeNameWatch::Went()
{
    alignas(inotify_event) char events[8192];
    for (ssize_t n; m_fd >= 0 && (n = ::read(m_fd, events, sizeof events)) > 0;) {
        for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(events + at);
            at += ssize_t(sizeof(inotify_event)) + e->len;
            if (!e->len || !(e->mask & (IN_DELETE | IN_MOVED_FROM)))
                continue;
            const QByteArray name(e->name);
            if (std::find(m_names.begin(), m_names.end(), name) != m_names.end())
                m_went = true;
        }
    }
    return m_went;
}

std::vector<QByteArray> ControlPipes(const QString& pipeName)
{
    return pipeName.isEmpty() ? std::vector<QByteArray>() : PipePaths(QFile::encodeName(pipeName));
}

bool PipeNameBound(const QString& profileUrl)
{
    for (const QByteArray& path : SingleInstancePipes(profileUrl)) {
        struct stat st {};
        if (OwnSocket(path, &st))
            return true;
    }
    return false;
}

QString PipeRefused(const QString& mark, const OfficePipeFolder& pipe, const QString& profileUrl)
{
    int error = 0;
    QByteArray path;
    if (mark.isEmpty() || !ReadPipeMark(mark, &error, &path))
        return QString();
    const QByteArray folder = QFile::encodeName(pipe.folder) + '/';
    const std::vector<QByteArray> single = SingleInstancePipes(profileUrl);
    const std::vector<QByteArray> elsewhere = ControlPipes(pipe.name);
    const bool control = (!pipe.folder.isEmpty() && path.startsWith(folder)) ||
                         std::find(elsewhere.begin(), elsewhere.end(), path) != elsewhere.end();
    if (!control && std::find(single.begin(), single.end(), path) == single.end())
        return QString();
    if (!control) {
        if (const QString held = PipeNameHeld(profileUrl); !held.isEmpty())
            return held;
    }
    return QStringLiteral("LibreOffice could not make its pipe %1: %2.")
        .arg(QFile::decodeName(path), QString::fromLocal8Bit(strerrordesc_np(error)));
}

void RemoveOfficePipes(const OfficePipeFolder& pipe, const QString& profileUrl)
{
    RemoveOwnFolder(pipe.folder);
    RemoveOwnFolder(pipe.claim);
    RemoveSingleInstancePipes(profileUrl);
}

void RemoveSingleInstancePipes(const QString& profileUrl)
{
    if (profileUrl.isEmpty())
        return;
    for (const QByteArray& path : SingleInstancePipes(profileUrl)) {
        struct stat st {};
        if (OwnSocket(path, &st))
            ::unlink(path.constData());
    }
}

void RemoveProfilePipes(const QString& folder)
{
    static const QRegularExpression profile(QStringLiteral("^profile(?:-[0-9a-f]+)?$"));
    for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (fi.isSymLink() || !profile.match(fi.fileName()).hasMatch())
            continue;
        OUString url;
        if (osl::FileBase::getFileURLFromSystemPath(toO(fi.absoluteFilePath()), url) == osl::FileBase::E_None)
            RemoveSingleInstancePipes(toQ(url));
    }
}

void SweepStalePipeFolders()
{
    // Either pipe folder: the name of each folder is claimed in both.
    static const QRegularExpression re(QStringLiteral("^OSL_PIPE_(?:\\d+_)?kl_office_(\\d+)_......$"));
    for (const char* dir : kPipeDirs) {
        for (const QFileInfo& fi : QDir(QLatin1String(dir)).entryInfoList({QStringLiteral("OSL_PIPE_*")},
                                                                         QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QRegularExpressionMatch m = re.match(fi.fileName());
            if (!m.hasMatch() || fi.isSymLink() || fi.ownerId() != ::getuid())
                continue;
            const pid_t owner = static_cast<pid_t>(m.captured(1).toLongLong());
            if (owner > 0 && owner != ::getpid() && ::kill(owner, 0) != 0 && errno == ESRCH)
                QDir(fi.absoluteFilePath()).removeRecursively();
        }
    }
}

void PipeGuardUnusable(const QString& why)
{
    {
        std::lock_guard<std::mutex> lock(g_guardMutex);
        g_guardUnusable = true;
        g_guardUnusableWhy = why;
    }
    WarnWithoutGuard(why);
}

OfficeLibraries::OfficeLibraries(const QString& memoryMark, const QString& workFolder, const QString& pipeMark,
                                 const QString& pipeFolder)
    : m_memoryMark(memoryMark), m_pipeMark(pipeMark), m_userPreload(qgetenv("LD_PRELOAD"))
{
    m_memoryPath = MemoryMarkLibrary(workFolder);
    {
        std::lock_guard<std::mutex> lock(g_guardMutex);
        if (g_guardUnusable) {
            m_guardWhy = g_guardUnusableWhy;
            m_guardLeftOut = true;
            return;
        }
    }
    const QString name = PipeGuardName();
    const QString library = PreloadLibrary(name, QStringLiteral(KL_OFFICE_PIPES_LIBRARY));
    if (library.isEmpty()) {
        m_guardWhy = QStringLiteral("it was not found beside the program, in %1").arg(ProgramFolder());
    } else if (Listable(library)) {
        m_pipesPath = QFile::encodeName(library);
    } else {
        // The pipe's folder, whose path holds neither, also where the
        // program's and the temporary folder's do.
        const QString link = pipeFolder + QLatin1Char('/') + name;
        if (!pipeFolder.isEmpty() && Listable(link) && QFile::link(library, link))
            m_pipesPath = QFile::encodeName(link);
        else
            m_guardWhy = QStringLiteral("it could not be linked from the folder of the office's pipe, %1").arg(pipeFolder);
    }
    if (m_pipesPath.isEmpty() && HasAccount())
        WarnWithoutGuard(m_guardWhy);
}

std::vector<QByteArray> OfficeLibraries::Environment(const QString& profileUrl) const
{
    // The profile's URL names the single-instance pipe: it goes where other
    // users cannot read it, as every command line can be read.
    std::vector<QByteArray> env{"UserInstallation=" + profileUrl.toUtf8()};
    QByteArrayList ours;
    if (Pipes()) {
        if (!m_pipeMark.isEmpty())
            env.push_back("KL_OFFICE_PIPE_MARK=" + QFile::encodeName(m_pipeMark));
        ours << m_pipesPath;
    }
    // The memory library goes last, after what the user preloads: an
    // allocator the user preloads is the one the office and the library use
    // (the library passes each call on to the next definition of it).
    if (Memory()) {
        env.push_back("KL_OFFICE_MEMORY_MARK=" + QFile::encodeName(m_memoryMark));
        ours << m_memoryPath;
    }
    if (!ours.isEmpty())
        env.push_back("LD_PRELOAD=" + (m_userPreload.isEmpty() ? QByteArray() : m_userPreload + ':') + ours.join(':'));
    return env;
}

bool OfficeLibraries::CanLeaveOneOut() const
{
    return !m_userPreload.isEmpty() && (Memory() || Pipes());
}

bool OfficeLibraries::LeaveOneOut()
{
    if (!CanLeaveOneOut())
        return false;
    // The memory library first.
    (Memory() ? m_memoryOut : m_pipesOut) = true;
    return true;
}

void OfficeLibraries::Restore()
{
    m_memoryOut = m_pipesOut = false;
}

QString OfficeLibraries::Unguarded() const
{
    if (Pipes() || HasAccount())
        return QString();
    const QString name = PipeGuardName();
    const bool besidePreloads = m_pipesOut || m_guardLeftOut;
    const QString remedy =
        besidePreloads ? QStringLiteral(", or without the libraries that LD_PRELOAD names (%1)")
                             .arg(QString::fromLocal8Bit(m_userPreload))
                       : QStringLiteral(", or with %1 beside the program").arg(name);
    return QStringLiteral("LibreOffice was not started: it would open its pipes, through which it can be driven as "
                          "this user, to every user of this machine, since this user (uid %1) has no account here, "
                          "and %2, which keeps them to this user, cannot be used: %3. Run the program as a user "
                          "with an account%4.")
        .arg(::getuid())
        .arg(name, m_pipesOut ? LeftOutWhy() : m_guardWhy, remedy);
}

QString OfficeLibraries::LeftOutWhy() const
{
    return QStringLiteral("it did not start with it after the libraries that LD_PRELOAD names: %1")
        .arg(QString::fromLocal8Bit(m_userPreload));
}

void OfficeLibraries::Started() const
{
    if (m_memoryOut)
        MemoryMarkUnusable(LeftOutWhy());
    if (m_pipesOut)
        PipeGuardUnusable(LeftOutWhy());
}

} // namespace xllo
