// The office's profiles: the settings each profile starts with, and the
// profile seed that spares each office its first-start work.
//
// An office started on a fresh profile sets the profile up and ends with exit
// code 81, asking to be started again. The seed is a profile that has been
// through that start once (with --terminate_after_init); each office starts
// from a copy of it in its own work folder, which still goes with the office.
// The seed is kept in this user's private cache folder (see
// PrivateCacheFolder), one for each office build and each content of our
// settings, named office-profile-<version>-<hash>. It is built in a folder
// of its own beside it and renamed into place, so that programs that make it
// at the same time never see half of one: the first rename wins, and the
// others use the winner's. Its mark records a digest of everything it holds;
// a seed that is not exactly as it was made is dropped and made again. The
// office build is known from the files of its program folder, never by
// starting it (see XLReadOfficeIdentity). Where no seed can be kept, made or
// used, the office starts on a fresh profile, and the program says why,
// once for each reason.
#include "app/Utils_Files.h"
#include "spreadsheet/XLAuto_LO_Start.h"

#include <QDirIterator>

#include <csignal>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace xllo {

namespace {

// The value of key in the key=value lines of an office's bootstrap file
// ("" when the key is missing).
QString BootstrapValue(const QByteArray& text, const QByteArray& key)
{
    for (const QByteArray& line : text.split('\n')) {
        const QByteArray l = line.trimmed();
        if (l.startsWith(key + '='))
            return QString::fromUtf8(l.mid(key.size() + 1)).trimmed();
    }
    return QString();
}

// At most 64 kB of a small text file of the installation ("" when unreadable).
QByteArray InstallationFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(64 * 1024) : QByteArray();
}

// The identity of the installed office, read once.
const XLOfficeIdentity& Identity()
{
    static std::once_flag once;
    static XLOfficeIdentity identity;
    std::call_once(once, [] { identity = XLReadOfficeIdentity(QString::fromUtf8(kProgramDir)); });
    return identity;
}

std::atomic<long> g_seedsMade{0};
std::atomic<unsigned> g_seedLossesWarned{0};

// The file that marks a seed as complete; it holds the seed's name.
const QString kSeedMark = QStringLiteral("kl-profile-seed");

// The seed's folder name: the office version, and a hash of the office build
// and of the settings, so that either change makes a new seed.
QString SeedName()
{
    const XLOfficeIdentity& id = Identity();
    if (id.version.isEmpty())
        return QString();
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(ProfileSettings());
    h.addData(id.build);
    h.addData(QByteArray(kProgramDir));
    return QStringLiteral("office-profile-%1-%2").arg(id.version, QString::fromLatin1(h.result().toHex().left(16)));
}

// Whether the profile the office has set up in dir holds our settings with
// the office version recorded, whole.
bool ProfileComplete(const QString& dir)
{
    QFile xcu(dir + QStringLiteral("/user/registrymodifications.xcu"));
    if (!xcu.open(QIODevice::ReadOnly) || xcu.size() > (1 << 20))
        return false;
    const QByteArray text = xcu.readAll();
    const QByteArray version = OfficeVersion().toUtf8();
    static const QRegularExpression recorded(QStringLiteral("ooSetupLastVersion\"[^>]*><value>([^<]*)</value>"));
    const QRegularExpressionMatch m = recorded.match(QString::fromUtf8(text));
    return m.hasMatch() && m.captured(1).toUtf8() == version && text.trimmed().endsWith("</oor:items>");
}

// A digest of everything in the profile in dir but the seed's mark: the
// name and kind of each entry in the order of their names, the size and
// contents of each file, the target of each link. "" when an entry cannot
// be read or is neither a folder, a file nor a link.
QByteArray ProfileDigest(const QString& dir)
{
    QStringList names;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir base(dir);
    while (it.hasNext())
        names << base.relativeFilePath(it.next());
    names.removeAll(kSeedMark);
    names.sort();
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const QString& name : names) {
        const QByteArray path = QFile::encodeName(dir + QLatin1Char('/') + name);
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0)
            return QByteArray();
        h.addData(name.toUtf8());
        if (S_ISDIR(st.st_mode)) {
            h.addData(QByteArrayView("\0d\0", 3));
        } else if (S_ISLNK(st.st_mode)) {
            char target[4096];
            const ssize_t n = ::readlink(path.constData(), target, sizeof target);
            if (n < 0)
                return QByteArray();
            h.addData(QByteArrayView("\0l\0", 3));
            h.addData(QByteArrayView(target, n));
        } else if (S_ISREG(st.st_mode)) {
            h.addData(QByteArrayView("\0f\0", 3));
            h.addData(QByteArray::number(qint64(st.st_size)));
            QFile f(QFile::decodeName(path));
            if (!f.open(QIODevice::ReadOnly) || !h.addData(&f))
                return QByteArray();
        } else {
            return QByteArray();
        }
        h.addData(QByteArrayView("\0", 1));
    }
    return h.result().toHex();
}

// The mark of a seed: its name and the digest of its profile.
QByteArray SeedMark(const QString& name, const QByteArray& digest)
{
    return name.toUtf8() + '\n' + digest + '\n';
}

// Whether seed is a complete seed of that name, exactly as it was made: a
// private folder of ours whose mark holds the name and the digest of what
// it holds now.
bool SeedUsable(const QString& seed, const QString& name)
{
    if (!IsPrivateFolder(seed))
        return false;
    QFile mark(seed + QLatin1Char('/') + kSeedMark);
    if (!mark.open(QIODevice::ReadOnly))
        return false;
    const QByteArray recorded = mark.read(4096);
    const QByteArray digest = ProfileDigest(seed);
    return !digest.isEmpty() && recorded == SeedMark(name, digest);
}

// Removes the folders that makers of seeds left behind when they ended
// halfway (their process no longer exists).
void SweepStaleSeedFolders(const QString& root)
{
    static const QRegularExpression re(QStringLiteral("^\\.(?:new|drop)-(\\d+)-......$"));
    const QDir dir(root);
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch m = re.match(fi.fileName());
        if (!m.hasMatch() || fi.isSymLink() || fi.ownerId() != geteuid())
            continue;
        const pid_t owner = static_cast<pid_t>(m.captured(1).toLongLong());
        if (owner > 0 && owner != getpid() && ::kill(owner, 0) != 0 && errno == ESRCH) {
            RemoveProfilePipes(fi.absoluteFilePath());
            QDir(fi.absoluteFilePath()).removeRecursively();
        }
    }
}

// A folder of our own beside the seeds: root/.<kind>-<pid>-XXXXXX.
QString NewSibling(const QString& root, const char* kind)
{
    QByteArray tmpl = QFile::encodeName(root) + "/." + kind + '-' + QByteArray::number(getpid()) + "-XXXXXX";
    return mkdtemp(tmpl.data()) ? QFile::decodeName(tmpl) : QString();
}

// Makes the seed of that name in root: a fresh profile in a folder of its
// own, started until the office has set it up and ended as asked, marked,
// and renamed into place. Answers the seed, or "" when none could be made.
// Wait runs while the office works; what it throws ends the making.
QString MakeSeed(const QString& root, const QString& name, const std::function<void()>& wait)
{
    const QString build = NewSibling(root, "new");
    if (build.isEmpty())
        return QString();
    // The seed's office, as any office, names its single-instance pipe after
    // its profile: a name no other user can guess in a folder no other user
    // can list (the cache folder may be listed by others).
    QString profile = NewProfileFolder(build);
    const QByteArray tmpDir = QFile::encodeName(build + QStringLiteral("/tmp"));
    // Its URL names its single-instance pipe, once its office has started.
    QString url;
    // It makes no control pipe: the pipe's folder is where the pipe guard is
    // linked from, where its path holds a blank or a colon.
    OfficePipeFolder pipe;
    const bool piped = MakeOfficePipeFolder(&pipe);
    auto cleanUp = [&] {
        RemoveOfficePipes(pipe, url);
        QDir(build).removeRecursively();
    };
    // The seed's folder is private to this user whatever the user's umask.
    if (!piped || !WriteProfile(profile) || ::chmod(QFile::encodeName(profile).constData(), 0700) != 0 ||
        !QDir().mkpath(QFile::decodeName(tmpDir))) {
        cleanUp();
        return QString();
    }
    // Started as any office, but that it is asked to end once it has set up
    // its profile (and makes no control pipe); one that fails with our
    // libraries beside libraries the user preloads is started again with
    // one fewer, so that such a user still gets a seed.
    OfficeLibraries libraries(build + QStringLiteral("/memory-refused"), build, QString(), pipe.folder);
    std::atomic<pid_t> pid{0};
    std::atomic<bool> reaped{false};
    std::vector<QByteArray> group;
    StartPlan plan;
    plan.args = OfficeCommandLine("--terminate_after_init");
    plan.tmpDir = tmpDir;
    plan.profile = profile;
    plan.ticks = [&](bool* running) { return GroupCpuTicks(pid, group, running); };
    plan.wait = wait;
    OfficeStart start(std::move(plan), libraries, pid, reaped);
    bool done = false;
    try {
        done = start.Run() == OfficeStart::State::Answered;
    } catch (...) {
        url = start.ProfileUrl();
        cleanUp();
        throw;
    }
    profile = start.Profile();
    url = start.ProfileUrl();
    const QString seed = root + QLatin1Char('/') + name;
    if (done) {
        // The mark records what the seed holds, so that a seed changed in
        // any way afterwards is never used.
        const QByteArray digest = ProfileComplete(profile) ? ProfileDigest(profile) : QByteArray();
        const QByteArray text = SeedMark(name, digest);
        QFile mark(profile + QLatin1Char('/') + kSeedMark);
        done = !digest.isEmpty() && mark.open(QIODevice::WriteOnly) && mark.write(text) == text.size() &&
               mark.flush();
        mark.close();
        done = done && SeedUsable(profile, name);
    }
    if (done && ::rename(QFile::encodeName(profile).constData(), QFile::encodeName(seed).constData()) == 0) {
        ++g_seedsMade;
        cleanUp();
        return seed;
    }
    cleanUp();
    // Another program has put its seed in place first: it is as good as ours.
    return SeedUsable(seed, name) ? seed : QString();
}

} // namespace

void WarnFreshProfile(SeedLoss loss, const QString& why)
{
    const unsigned bit = 1u << static_cast<unsigned>(loss);
    if (!(g_seedLossesWarned.fetch_or(bit) & bit))
        qWarning("LibreOffice starts on a fresh profile: %s", qPrintable(why));
}

QString OfficeVersion()
{
    return Identity().version;
}

QByteArray ProfileSettings()
{
    QString items;
    const QString version = OfficeVersion();
    if (!version.isEmpty())
        items += QStringLiteral("<item oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\" "
                                "oor:op=\"fuse\"><value>%1</value></prop></item>\n").arg(version);
    items += QStringLiteral(
        "<item oor:path=\"/org.openoffice.Office.Common/Security/Scripting\"><prop oor:name=\"DisableMacrosExecution\" "
        "oor:op=\"fuse\"><value>true</value></prop></item>\n"
        "<item oor:path=\"/org.openoffice.Office.Common/Security/Scripting\"><prop oor:name=\"MacroSecurityLevel\" "
        "oor:op=\"fuse\"><value>3</value></prop></item>\n"
        // Formulas are recalculated on load, so cached results that a
        // generator left stale are never read as data.
        "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\"><prop oor:name=\"OOXMLRecalcMode\" "
        "oor:op=\"fuse\"><value>0</value></prop></item>\n"
        "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\"><prop oor:name=\"ODFRecalcMode\" "
        "oor:op=\"fuse\"><value>0</value></prop></item>\n"
        // Texts are laid out as they print: a row fitted to a wrapped text
        // is as tall as its printed lines, not one line short of them.
        "<item oor:path=\"/org.openoffice.Office.Calc/Input\"><prop oor:name=\"UsePrinterMetrics\" "
        "oor:op=\"fuse\"><value>true</value></prop></item>\n");
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
                      "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n") +
           items.toUtf8() + QByteArray("</oor:items>\n");
}

bool WriteProfile(const QString& profileDir)
{
    if (!QDir().mkpath(profileDir + QStringLiteral("/user")))
        return false;
    QFile f(profileDir + QStringLiteral("/user/registrymodifications.xcu"));
    const QByteArray text = ProfileSettings();
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size() && f.flush();
}

QString ProfileSeed(const std::function<void()>& wait)
{
    const QString name = SeedName();
    if (name.isEmpty()) {
        WarnFreshProfile(SeedLoss::NoVersion, QStringLiteral("its version could not be read from %1/bootstraprc.")
                                                   .arg(QString::fromUtf8(kProgramDir)));
        return QString();
    }
    const QString root = PrivateCacheFolder();
    if (root.isEmpty()) {
        WarnFreshProfile(SeedLoss::NoCacheFolder,
                         QStringLiteral("no private cache folder of this user holds its profile seed."));
        return QString();
    }
    SweepStaleSeedFolders(root);
    const QString seed = root + QLatin1Char('/') + name;
    // What is found in the seed's place is judged, and only that goes: a
    // seed that another program puts in place meanwhile stays.
    struct stat found {};
    if (::lstat(QFile::encodeName(seed).constData(), &found) == 0) {
        if (SeedUsable(seed, name))
            return seed;
        DropProfileSeed(seed, &found);
    }
    const QString made = MakeSeed(root, name, wait);
    if (made.isEmpty())
        WarnFreshProfile(SeedLoss::NotMade, QStringLiteral("its profile seed could not be made in %1.").arg(root));
    return made;
}

bool CopyProfile(const QString& seed, const QString& profileDir)
{
    QFile mark(seed + QLatin1Char('/') + kSeedMark);
    const QByteArray recorded = mark.open(QIODevice::ReadOnly) ? mark.read(4096) : QByteArray();
    const QDir from(seed);
    bool ok = !recorded.isEmpty() && QDir().mkpath(profileDir);
    QDirIterator it(seed, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (ok && it.hasNext()) {
        it.next();
        const QFileInfo fi = it.fileInfo();
        const QString name = fi.fileName();
        const QString target = profileDir + QLatin1Char('/') + from.relativeFilePath(fi.filePath());
        // Links and special files are not the office's, a lock is of the
        // office that made the seed, and the mark is the seed's own.
        if (fi.isSymLink() || name == kSeedMark || name == QLatin1String(".lock") || name.endsWith(QLatin1String(".lock")))
            continue;
        if (fi.isDir())
            ok = QDir().mkpath(target);
        else if (fi.isFile())
            ok = QDir().mkpath(QFileInfo(target).path()) && QFile::copy(fi.filePath(), target);
    }
    // The copy is the seed as it was made, whole: not what is left of a
    // seed removed meanwhile, nor a mix with one put in its place.
    ok = ok && recorded == SeedMark(QFileInfo(seed).fileName(), ProfileDigest(profileDir));
    if (!ok)
        QDir(profileDir).removeRecursively();
    return ok;
}

void DropProfileSeed(const QString& seed, const struct stat* judged)
{
    const QByteArray path = QFile::encodeName(seed);
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return;
    auto same = [judged](const struct stat& now) {
        return !judged || (now.st_dev == judged->st_dev && now.st_ino == judged->st_ino);
    };
    if (!S_ISDIR(st.st_mode)) {
        if (same(st))
            ::unlink(path.constData());
        return;
    }
    // Renamed away first, so that no other program copies it half removed.
    const QString drop = NewSibling(QFileInfo(seed).path(), "drop");
    if (drop.isEmpty())
        return;
    const QByteArray moved = QFile::encodeName(drop + QStringLiteral("/seed"));
    if (::rename(path.constData(), moved.constData()) != 0) {
        ::rmdir(QFile::encodeName(drop).constData());
        return;
    }
    // Another program's seed, put in place since it was judged, goes back
    // (unless a third one is there by now).
    if (::lstat(moved.constData(), &st) == 0 && !same(st))
        ::renameat2(AT_FDCWD, moved.constData(), AT_FDCWD, path.constData(), RENAME_NOREPLACE);
    QDir(drop).removeRecursively();
}

long ProfileSeedsMade()
{
    return g_seedsMade;
}

} // namespace xllo

XLOfficeIdentity XLReadOfficeIdentity(const QString& programDir)
{
    XLOfficeIdentity identity;
    const QByteArray bootstrap = xllo::InstallationFile(programDir + QStringLiteral("/bootstraprc"));
    const QByteArray version = xllo::InstallationFile(programDir + QStringLiteral("/versionrc"));
    struct stat program {};
    if (::stat(QFile::encodeName(programDir + QStringLiteral("/soffice.bin")).constData(), &program) != 0 ||
        !S_ISREG(program.st_mode))
        return identity;
    // "LibreOffice 7.4": the version the office records in its profile.
    static const QRegularExpression product(QStringLiteral("(?:^|\\s)(\\d+)\\.(\\d+)(?:$|[\\s.])"));
    const QRegularExpressionMatch m = product.match(xllo::BootstrapValue(bootstrap, "ProductKey"));
    if (!m.hasMatch())
        return identity;
    identity.version = m.captured(1) + QLatin1Char('.') + m.captured(2);
    // Each build installed brings its own files: the program's size and
    // time, and the bootstrap files with its build id.
    identity.build = bootstrap + '\0' + version + '\0' + QByteArray::number(qint64(program.st_size)) + ' ' +
                     QByteArray::number(qint64(program.st_mtim.tv_sec)) + '.' +
                     QByteArray::number(qint64(program.st_mtim.tv_nsec));
    return identity;
}

void XLResealProfileSeed(const QString& seed)
{
    QFile mark(seed + QLatin1Char('/') + xllo::kSeedMark);
    const QString name = QFileInfo(seed).fileName();
    if (mark.open(QIODevice::WriteOnly | QIODevice::Truncate))
        mark.write(xllo::SeedMark(name, xllo::ProfileDigest(seed)));
}
