#include "app/Utils_Files.h"

#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/klAD.h"
#include "app/klModal.h"
#include "app/klUIL.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The state of a path: false when nothing is there; raises Exception for any
// other failure of the query (a name too long, a loop of links, no access).
bool StatPath(const QString& Path, struct stat& st)
{
    const QByteArray name = QFile::encodeName(Path);
    if (::stat(name.constData(), &st) == 0)
        return true;
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR)
        return false;
    throw Exception(QString::fromLocal8Bit(std::strerror(err)));
}

// Whether a folder (FolderAt) or a file that is no folder (FileAt) stands at
// Path; a failed query raises as in StatPath.
bool FolderAt(const QString& Path)
{
    struct stat st;
    return StatPath(Path, st) && S_ISDIR(st.st_mode);
}

bool FileAt(const QString& Path)
{
    struct stat st;
    return StatPath(Path, st) && !S_ISDIR(st.st_mode);
}

// Whether the permission bits deny this user writing (what the read-only
// attribute means elsewhere; the bits are looked at even for the superuser).
bool ModeDeniesWrite(const struct stat& st)
{
    if (st.st_uid == ::geteuid())
        return (st.st_mode & S_IWUSR) == 0;
    if (st.st_gid == ::getegid())
        return (st.st_mode & S_IWGRP) == 0;
    return (st.st_mode & S_IWOTH) == 0;
}

// Adds the failure lines of a logging check to the operation's report.
void LogCheckFailure(int FirstLineId, const QString& Label, const QString& Path)
{
    if (!objAD)
        return;
    objAD->MsgLines << Format(getUIT(FirstLineId), {Label}) << QString() << Path << QString();
}

} // namespace

void ShowCheckFailure(const QString& MsgID, int FirstLineId, int HintId, const QString& Label, const QString& Path,
                      const QString& Details)
{
    QStringList Lines{Format(getUIT(FirstLineId), {Label}), QString(), Path, QString()};
    if (!Details.isEmpty())
        Lines << Format(getUIT(2366), {Details}) << QString();
    ShowClose(dkWarning, MsgID, Lines, HintId);
}

bool FolderExists(const QString& Label, const QString& Path)
{
    if (Trim(Path).isEmpty())
        return false;
    try {
        return FolderAt(Path);
    } catch (const Exception& e) {
        ShowCheckFailure(QStringLiteral("U001"), 2423, 2124, Label, Path, e.Message);
        return false;
    }
}

bool ForceFolder(const QString& Label, const QString& Path)
{
    try {
        if (Trim(Path).isEmpty() || !Path.contains(QLatin1Char('/')) || Path.endsWith(QLatin1Char(':')))
            return false;
        if (FolderAt(Path))
            return false;
        // A folder that cannot be created is a failure of the operation, not a quiet false.
        if (!QDir().mkpath(Path))
            throw Exception(QStringLiteral("Cannot create the folder \"%1\".").arg(Path));
        return true;
    } catch (const Exception&) {
        LogCheckFailure(2422, Label, Path);
        throw;
    }
}

bool FileExistsChecked(const QString& Label, const QString& Path, bool CheckDrive)
{
    Q_UNUSED(CheckDrive);
    try {
        return FileAt(Path);
    } catch (const Exception& e) {
        ShowCheckFailure(QStringLiteral("U004"), 2425, 2126, Label, Path, e.Message);
        return false;
    }
}

bool FileExistsLogged(const QString& Label, const QString& Path)
{
    try {
        return FileAt(Path);
    } catch (const Exception&) {
        LogCheckFailure(2425, Label, Path);
        throw;
    }
}

bool DeleteFileChecked(const QString& Label, const QString& Path)
{
    try {
        const QByteArray name = QFile::encodeName(Path);
        struct stat st;
        if (::lstat(name.constData(), &st) != 0) {
            const int err = errno;
            if (err == ENOENT || err == ENOTDIR)
                return true;
            throw Exception(QString::fromLocal8Bit(std::strerror(err)));
        }
        // A delete that fails (a folder, no permission) is reported, not taken as done.
        if (::unlink(name.constData()) != 0)
            throw Exception(QString::fromLocal8Bit(std::strerror(errno)));
        return true;
    } catch (const Exception& e) {
        ShowCheckFailure(QStringLiteral("U005"), 2428, 2127, Label, Path, e.Message);
        return false;
    }
}

bool IsFileInUse(const QString& Label, const QString& Path)
{
    try {
        struct stat st;
        if (!StatPath(Path, st) || S_ISDIR(st.st_mode) || ModeDeniesWrite(st))
            return true;
        const QByteArray name = QFile::encodeName(Path);
        const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            return true;
        // A lock another process holds on the file.
        struct flock fl;
        std::memset(&fl, 0, sizeof fl);
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        const bool locked = ::fcntl(fd, F_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
        ::close(fd);
        if (locked)
            return true;
        // The lock file the office suite keeps beside a document it has open.
        const QFileInfo fi(Path);
        return QFileInfo::exists(fi.absolutePath() + QStringLiteral("/.~lock.") + fi.fileName()
                                 + QLatin1Char('#'));
    } catch (const Exception&) {
        LogCheckFailure(2426, Label, Path);
        throw;
    }
}

bool IsFileReadOnly(const QString& Label, const QString& Path)
{
    try {
        struct stat st;
        if (!StatPath(Path, st))
            return true;
        return ModeDeniesWrite(st);
    } catch (const Exception& e) {
        ShowCheckFailure(QStringLiteral("U006"), 2427, 2128, Label, Path, e.Message);
        return false;
    }
}

bool ShellOpen(const QString& File, const QString& Params, const QString& Folder, int ShowCmd)
{
    Q_UNUSED(Params);
    Q_UNUSED(Folder);
    Q_UNUSED(ShowCmd);
    QString details;
    const QFileInfo fi(File);
    if (!fi.exists())
        details = QString::fromLocal8Bit(std::strerror(ENOENT));
    else if (QDesktopServices::openUrl(QUrl::fromLocalFile(fi.absoluteFilePath())))
        return true;
    ShowCheckFailure(QStringLiteral("U007"), 2532, 2124, fi.fileName(), File, details);
    return false;
}

QString BrowseForFolder(const QString& Title)
{
    QFileDialog dlg(QApplication::activeWindow(), Title);
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly, true);
    const QString desktop = DesktopFolder();
    dlg.setDirectory(desktop.isEmpty() ? QDir::homePath() : desktop);
    if (kl::ExecModal(&dlg) != QDialog::Accepted)
        return QString();
    const QStringList chosen = dlg.selectedFiles();
    return chosen.isEmpty() ? QString() : Trim(chosen.first());
}

namespace {

QString SpecialFolder(QStandardPaths::StandardLocation Location)
{
    QString dir = QStandardPaths::writableLocation(Location);
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

} // namespace

QString DesktopFolder() { return SpecialFolder(QStandardPaths::DesktopLocation); }
QString MyDocumentsFolder() { return SpecialFolder(QStandardPaths::DocumentsLocation); }
QString ProgramFilesFolder() { return QString(); }

QString ProgramFiles64Folder()
{
    QString pf = ProgramFilesFolder();
    if (pf.endsWith(QLatin1String(" (x86)/"), Qt::CaseInsensitive))
        pf = pf.left(pf.size() - 7) + QLatin1Char('/');
    return pf;
}

QString ProgramFilesX86Folder()
{
    QString pf = ProgramFilesFolder();
    if (!pf.isEmpty() && !pf.endsWith(QLatin1String(" (x86)/"), Qt::CaseInsensitive))
        pf.insert(pf.size() - 1, QLatin1String(" (x86)"));
    return pf;
}

bool IsWow64() { return false; }

QString AbsolutePath(const QString& Path)
{
    if (Path.isEmpty())
        return Path;
    const QString full = QDir::isAbsolutePath(Path) ? Path : QDir::currentPath() + QLatin1Char('/') + Path;
    // The path so far, without its trailing "/" ("" is the root).
    QString done;
    bool found = true;
    for (const QString& part : full.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..") && found) {
            // The parent of the folder the path so far leads to, as the
            // system finds it: through a link, the parent of the link's
            // target, not the folder the link is in.
            const QFileInfo folder(done.isEmpty() ? QStringLiteral("/") : done);
            const QString real = folder.isDir() ? folder.canonicalFilePath() : QString();
            if (!real.isEmpty()) {
                done = real.left(real.lastIndexOf(QLatin1Char('/')));
                continue;
            }
            // Not a folder there: the system finds nothing further on either,
            // and the rest stays as it was given.
            found = false;
        }
        done += QLatin1Char('/') + part;
    }
    return done.isEmpty() ? QStringLiteral("/") : done;
}

namespace {

// What a file that is not a regular one is, for a message.
QString KindOf(mode_t Mode)
{
    if (S_ISDIR(Mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(Mode))
        return QStringLiteral("a named pipe");
    if (S_ISCHR(Mode) || S_ISBLK(Mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(Mode))
        return QStringLiteral("a socket");
    return QStringLiteral("a special file");
}

QString TooLarge(qint64 MaxBytes)
{
    return QStringLiteral("It is larger than %1 MB, the most this program reads from one file.").arg(MaxBytes >> 20);
}

// Why the file of that state cannot be read whole; "" when it can.
QString Unreadable(const struct stat& st, qint64 MaxBytes)
{
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("It is %1, not a regular file.").arg(KindOf(st.st_mode));
    if (st.st_size > MaxBytes)
        return TooLarge(MaxBytes);
    return QString();
}

} // namespace

int OpenRegularFile(const QString& Path, qint64 MaxBytes, QString& Why)
{
    const QByteArray Name = QFile::encodeName(Path);
    // A special file is refused without being opened (opening a device can
    // do something), and the state of what was opened is looked at again:
    // the path may have been given to something else in between.
    struct stat st {};
    if (::stat(Name.constData(), &st) == 0) {
        Why = Unreadable(st, MaxBytes);
        if (!Why.isEmpty()) {
            errno = EINVAL;
            return -1;
        }
    }
    // No wait on a named pipe without a writer, no terminal taken as the
    // controlling one.
    const int Fd = ::open(Name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (Fd < 0) {
        const int Err = errno;
        Why = QString::fromLocal8Bit(std::strerror(Err));
        errno = Err;
        return -1;
    }
    if (::fstat(Fd, &st) != 0) {
        const int Err = errno;
        ::close(Fd);
        Why = QString::fromLocal8Bit(std::strerror(Err));
        errno = Err;
        return -1;
    }
    Why = Unreadable(st, MaxBytes);
    if (!Why.isEmpty()) {
        ::close(Fd);
        errno = EINVAL;
        return -1;
    }
    // Reads of a regular file block as usual.
    ::fcntl(Fd, F_SETFL, ::fcntl(Fd, F_GETFL) & ~O_NONBLOCK);
    return Fd;
}

QByteArray ReadRegularFile(const QString& Path, qint64 MaxBytes)
{
    QString Why;
    const int Fd = OpenRegularFile(Path, MaxBytes, Why);
    if (Fd < 0)
        throw Exception(Why);
    struct stat st {};
    QByteArray Bytes;
    Bytes.reserve(::fstat(Fd, &st) == 0 ? qsizetype(st.st_size) : 0);
    char Buffer[65536];
    for (;;) {
        const ssize_t N = ::read(Fd, Buffer, sizeof Buffer);
        if (N < 0 && errno == EINTR)
            continue;
        if (N < 0) {
            const int Err = errno;
            ::close(Fd);
            throw Exception(QString::fromLocal8Bit(std::strerror(Err)));
        }
        if (N == 0)
            break;
        if (Bytes.size() + N > MaxBytes) {
            ::close(Fd);
            // It has grown since it was opened.
            throw Exception(TooLarge(MaxBytes));
        }
        Bytes.append(Buffer, N);
    }
    ::close(Fd);
    return Bytes;
}

bool IsPrivateFolder(const QString& Dir)
{
    struct stat st {};
    if (Dir.isEmpty() || ::lstat(QFile::encodeName(Dir).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

QString PrivateCacheFolder()
{
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    if (!QDir::isAbsolutePath(base)) {
        const QString home = QDir::homePath();
        if (home.isEmpty() || home == QDir::rootPath())
            return QString();
        base = home + QStringLiteral("/.cache");
    }
    // The cache folder itself is the user's, made as the desktop makes it.
    QDir().mkpath(base);
    const QString own = QDir::cleanPath(base) + QStringLiteral("/kelo-tov-vyn");
    ::mkdir(QFile::encodeName(own).constData(), 0700);
    return IsPrivateFolder(own) ? own : QString();
}
