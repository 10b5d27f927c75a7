#include "app/REG_Utils.h"

#include "app/SafeFile.h"
#include "app/Utils_Files.h"
#include "app/klDescriptorLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <cerrno>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// The store file of a root key, one key per section:
//
//   [Software\Ulvetta\Kelo TOV Vyn\UP]
//   "DefaultXLExtn"="Auto"
//   "HintPause"=dword:000001f4
//   @="the default value"
//
// Strings escape "\" and the double quote with "\", and line breaks and tabs
// as \r, \n and \t. The file is UTF-8.

namespace {

struct RegValue {
    QString Name;
    bool IsDword = false;
    QString Str;
    quint32 Dword = 0;
};

struct RegKey {
    QString Path;
    std::vector<RegValue> Values;
};

using Hive = std::vector<RegKey>;

const char* RootFileName(TRegRoot Root)
{
    switch (Root) {
    case HKEY_CLASSES_ROOT:
        return "HKEY_CLASSES_ROOT.reg";
    case HKEY_LOCAL_MACHINE:
        return "HKEY_LOCAL_MACHINE.reg";
    case HKEY_CURRENT_USER:
        break;
    }
    return "HKEY_CURRENT_USER.reg";
}

// The key path without blanks and backslashes at its ends. Taking off one
// can uncover the other ("\\ K"), so both go until none is left: a key reads
// back from the file as it was written.
QString NormalizeKey(const QString& Key)
{
    QString k = Key;
    for (;;) {
        QString n = k.trimmed();
        while (n.startsWith(QLatin1Char('\\')))
            n.remove(0, 1);
        while (n.endsWith(QLatin1Char('\\')))
            n.chop(1);
        if (n == k)
            return k;
        k = n;
    }
}

QString EscapeString(const QString& s)
{
    QString r;
    r.reserve(s.size() + 2);
    r += QLatin1Char('"');
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '\\': r += QStringLiteral("\\\\"); break;
        case '"': r += QStringLiteral("\\\""); break;
        case '\r': r += QStringLiteral("\\r"); break;
        case '\n': r += QStringLiteral("\\n"); break;
        case '\t': r += QStringLiteral("\\t"); break;
        default: r += c;
        }
    }
    r += QLatin1Char('"');
    return r;
}

// Reads a quoted string starting at s[pos] (the opening quote); pos ends after
// the closing quote. nullopt when the string is not closed.
std::optional<QString> UnescapeString(const QString& s, qsizetype& pos)
{
    if (pos >= s.size() || s.at(pos) != QLatin1Char('"'))
        return std::nullopt;
    QString r;
    for (++pos; pos < s.size(); ++pos) {
        const QChar c = s.at(pos);
        if (c == QLatin1Char('"')) {
            ++pos;
            return r;
        }
        if (c == QLatin1Char('\\') && pos + 1 < s.size()) {
            const QChar e = s.at(++pos);
            if (e == QLatin1Char('r'))
                r += QLatin1Char('\r');
            else if (e == QLatin1Char('n'))
                r += QLatin1Char('\n');
            else if (e == QLatin1Char('t'))
                r += QLatin1Char('\t');
            else
                r += e;
        } else {
            r += c;
        }
    }
    return std::nullopt;
}

// Lines that do not parse are skipped.
Hive ParseHive(const QString& text)
{
    Hive hive;
    RegKey* current = nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            hive.push_back(RegKey{NormalizeKey(line.mid(1, line.size() - 2)), {}});
            current = &hive.back();
            continue;
        }
        if (!current)
            continue;
        RegValue v;
        qsizetype pos = 0;
        if (line.startsWith(QLatin1Char('@'))) {
            pos = 1;
        } else {
            const auto name = UnescapeString(line, pos);
            if (!name)
                continue;
            v.Name = *name;
        }
        if (pos >= line.size() || line.at(pos) != QLatin1Char('='))
            continue;
        ++pos;
        const QString rest = line.mid(pos);
        if (rest.startsWith(QLatin1String("dword:"))) {
            bool ok = false;
            v.Dword = rest.mid(6).toUInt(&ok, 16);
            if (!ok)
                continue;
            v.IsDword = true;
        } else {
            const auto str = UnescapeString(line, pos);
            if (!str)
                continue;
            v.Str = *str;
        }
        current->Values.push_back(v);
    }
    return hive;
}

QString HiveText(const Hive& hive)
{
    QString t = QStringLiteral("; Settings of Kelo TOV Vyn\n");
    for (const RegKey& k : hive) {
        t += QStringLiteral("\n[") + k.Path + QStringLiteral("]\n");
        for (const RegValue& v : k.Values) {
            t += v.Name.isEmpty() ? QStringLiteral("@") : EscapeString(v.Name);
            t += QLatin1Char('=');
            if (v.IsDword)
                t += QStringLiteral("dword:%1").arg(v.Dword, 8, 16, QLatin1Char('0'));
            else
                t += EscapeString(v.Str);
            t += QLatin1Char('\n');
        }
    }
    return t;
}

// How many times a store file has been read and parsed.
long g_storeReads = 0;

// The stored hive; nullopt when its file does not exist. A file that exists
// and cannot be read, that is not a regular file (a named pipe would never
// answer, a device could fill the memory) or that is larger than any store
// raises ERegistryException.
std::optional<Hive> ReadHive(const QString& Path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(Path).constData(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR))
        return std::nullopt;
    QByteArray bytes;
    try {
        bytes = ReadRegularFile(Path);
    } catch (const Exception& e) {
        throw ERegistryException(QStringLiteral("Cannot read the settings file \"%1\". %2").arg(Path, e.Message));
    }
    ++g_storeReads;
    return ParseHive(QString::fromUtf8(bytes));
}

// The store files as one read batch found them, by root key.
struct ReadSnapshot {
    bool Read[3] = {};
    std::optional<Hive> Hives[3];
};

// The snapshot of the active TRegReadBatch; null when none is active.
ReadSnapshot* g_readBatch = nullptr;

// The stored hive of Root; nullopt when its file does not exist. Inside a
// read batch the file is read at the first look-up only; when that fails,
// the failure is raised once and the batch then reads as if there were no file.
const std::optional<Hive>& LoadHive(TRegRoot Root, std::optional<Hive>& Own)
{
    if (!g_readBatch) {
        Own = ReadHive(RegStoreFile(Root));
        return Own;
    }
    const int r = int(Root);
    if (!g_readBatch->Read[r]) {
        g_readBatch->Read[r] = true;
        g_readBatch->Hives[r] = ReadHive(RegStoreFile(Root));
    }
    return g_readBatch->Hives[r];
}

// Texts that differ in length never compare equal ignoring case, as Qt
// folds each character to one: the length is looked at first.
bool SameName(const QString& A, const QString& B)
{
    return A.size() == B.size() && A.compare(B, Qt::CaseInsensitive) == 0;
}

template <typename H>
auto FindKey(H& hive, const QString& Key) -> decltype(&hive.front())
{
    const QString k = NormalizeKey(Key);
    for (auto& rk : hive)
        if (SameName(rk.Path, k))
            return &rk;
    return nullptr;
}

template <typename K>
auto FindValue(K& key, const QString& Name) -> decltype(&key.Values.front())
{
    for (auto& v : key.Values)
        if (SameName(v.Name, Name))
            return &v;
    return nullptr;
}

// What the installed LibreOffice answers for the look-ups of the installed
// spreadsheet program, when the store holds no file for the root key. It
// reads and writes both workbook formats, like the 2013 generation.
std::optional<RegValue> OfficeAnswer(TRegRoot Root, const QString& Key, const QString& Name)
{
    if (!Name.isEmpty())
        return std::nullopt;
    const QString k = NormalizeKey(Key);
    QString answer;
    if (Root == HKEY_CLASSES_ROOT
        && k.compare(QLatin1String("Excel.Application\\CurVer"), Qt::CaseInsensitive) == 0) {
        if (!InstalledOfficeProgram().isEmpty())
            answer = QStringLiteral("Excel.Application.15");
    } else if (Root == HKEY_LOCAL_MACHINE
               && k.compare(QLatin1String("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\excel.exe"),
                            Qt::CaseInsensitive) == 0) {
        answer = InstalledOfficeProgram();
    }
    if (answer.isEmpty())
        return std::nullopt;
    RegValue v;
    v.Str = answer;
    return v;
}

// The value Name under Key, or nullopt when the key or value is missing.
std::optional<RegValue> LookUp(TRegRoot Root, const QString& Key, const QString& Name)
{
    std::optional<Hive> own;
    const std::optional<Hive>& hive = LoadHive(Root, own);
    if (!hive) {
        if (Root == HKEY_CURRENT_USER)
            return std::nullopt;
        return OfficeAnswer(Root, Key, Name);
    }
    const RegKey* k = FindKey(*hive, Key);
    if (!k)
        return std::nullopt;
    const RegValue* v = FindValue(*k, Name);
    if (!v)
        return std::nullopt;
    return *v;
}

[[noreturn]] void RaiseInvalidType(const QString& Name)
{
    throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(Name));
}

[[noreturn]] void RaiseSetFailed(const QString& Name, const QString& Why)
{
    QString msg = QStringLiteral("Failed to set data for '%1'").arg(Name);
    if (!Why.isEmpty())
        msg += QStringLiteral(": ") + Why;
    throw ERegistryException(msg);
}

struct PendingValue {
    QString Key;
    RegValue Value;
};

// How long a writer waits for another one to finish with the store.
constexpr int kStoreLockWaitMs = 10000;

// Why a file of the store could not be made, where the reason is that this
// program has no file descriptor left (its limit of open files reached):
// ": this program has no file descriptor left: the limit of open files of
// this session, 64 for each program (ulimit -n), was reached"; else "".
QString NoDescriptorLeft()
{
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return QString();
    }
    if (errno != EMFILE && errno != ENFILE)
        return QString();
    struct rlimit limit {};
    if (errno == ENFILE || ::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return QStringLiteral(": no file descriptor is left");
    return QStringLiteral(": this program has no file descriptor left: ") +
           DescriptorLimitReached(static_cast<long long>(limit.rlim_cur));
}

// Stores Values in Root's file, creating the keys and the file, in one
// read-modify-write that holds the store's lock file, so that writers in two
// processes never lose each other's values.
void StoreValues(TRegRoot Root, const std::vector<PendingValue>& Values)
{
    if (Values.empty())
        return;
    const QString Name = Values.front().Value.Name;
    const QString folder = RegStoreFolder();
    if (!QFileInfo::exists(folder)) {
        if (!QDir().mkpath(folder))
            RaiseSetFailed(Name, QStringLiteral("cannot create the folder %1").arg(folder));
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QString path = RegStoreFile(Root);
    QLockFile Lock(path + QStringLiteral(".lock"));
    if (!Lock.tryLock(kStoreLockWaitMs))
        RaiseSetFailed(Name, Lock.error() == QLockFile::LockFailedError
                                 ? QStringLiteral("the settings are being saved by another program")
                                 : QStringLiteral("cannot create the lock file in %1%2").arg(folder, NoDescriptorLeft()));

    Hive hive;
    try {
        if (std::optional<Hive> stored = ReadHive(path))
            hive = std::move(*stored);
    } catch (const Exception& e) {
        RaiseSetFailed(Name, e.Message);
    }
    for (const PendingValue& p : Values) {
        RegKey* k = FindKey(hive, p.Key);
        if (!k) {
            hive.push_back(RegKey{NormalizeKey(p.Key), {}});
            k = &hive.back();
        }
        if (RegValue* old = FindValue(*k, p.Value.Name))
            *old = p.Value;
        else
            k->Values.push_back(p.Value);
    }
    // A read batch sees what is written now, not the file as it found it.
    if (g_readBatch)
        g_readBatch->Read[int(Root)] = false;
    try {
        ReplaceFile(path, HiveText(hive).toUtf8(), TNewFile::Private); // private, like its folder
    } catch (const ERegistryException&) {
        throw;
    } catch (const Exception& e) {
        RaiseSetFailed(Name, e.Message);
    }
}

// The writes gathered by the active TRegWriteBatch; null when none is active.
std::vector<PendingValue>* g_batch = nullptr;

std::vector<PendingValue>& BatchValues()
{
    static std::vector<PendingValue> Values;
    return Values;
}

// Stores v under Key; only the current user's root can be written.
bool WriteValue(TRegRoot Root, const QString& Key, const RegValue& v)
{
    if (Root != HKEY_CURRENT_USER)
        RaiseSetFailed(v.Name, QStringLiteral("the key is read-only"));
    if (g_batch)
        g_batch->push_back(PendingValue{Key, v});
    else
        StoreValues(Root, {PendingValue{Key, v}});
    return true;
}

bool g_officeOverridden = false;
QString g_officeOverride;

} // namespace

QString RegStoreFolder()
{
    QString dir = qEnvironmentVariable("KL_SETTINGS_DIR");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
              + QStringLiteral("/Ulvetta/Kelo TOV Vyn");
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir;
}

QString RegStoreFile(TRegRoot Root)
{
    return RegStoreFolder() + QLatin1Char('/') + QLatin1String(RootFileName(Root));
}

QString InstalledOfficeProgram()
{
    if (g_officeOverridden)
        return g_officeOverride;
    QStringList candidates;
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (!onPath.isEmpty())
        candidates << onPath;
    candidates << QStringLiteral("/usr/lib/libreoffice/program/soffice");
    for (const QString& c : candidates) {
        const QFileInfo fi(c);
        if (fi.exists() && fi.isExecutable()) {
            const QString real = fi.canonicalFilePath();
            return real.isEmpty() ? fi.absoluteFilePath() : real;
        }
    }
    return QString();
}

void SetOfficeProgramOverride(const QString& Path)
{
    g_officeOverridden = true;
    g_officeOverride = Path;
}

void ResetOfficeProgramOverride()
{
    g_officeOverridden = false;
    g_officeOverride.clear();
}

bool RegValueExists(TRegRoot Root, const QString& Key, const QString& Name)
{
    return LookUp(Root, Key, Name).has_value();
}

QString RegReadString(TRegRoot Root, const QString& Key, const QString& Name, const QString& Default)
{
    const auto v = LookUp(Root, Key, Name);
    if (!v)
        return Default;
    if (v->IsDword)
        RaiseInvalidType(Name);
    return v->Str;
}

int RegReadInteger(TRegRoot Root, const QString& Key, const QString& Name, int Default)
{
    const auto v = LookUp(Root, Key, Name);
    if (!v)
        return Default;
    if (!v->IsDword)
        RaiseInvalidType(Name);
    return static_cast<int>(v->Dword);
}

bool RegReadBool(TRegRoot Root, const QString& Key, const QString& Name, bool Default)
{
    return RegReadInteger(Root, Key, Name, Default ? 1 : 0) != 0;
}

bool RegWriteString(TRegRoot Root, const QString& Key, const QString& Name, const QString& Value)
{
    RegValue v;
    v.Name = Name;
    v.Str = Value;
    return WriteValue(Root, Key, v);
}

bool RegWriteInteger(TRegRoot Root, const QString& Key, const QString& Name, int Value)
{
    RegValue v;
    v.Name = Name;
    v.IsDword = true;
    v.Dword = static_cast<quint32>(Value);
    return WriteValue(Root, Key, v);
}

bool RegWriteBool(TRegRoot Root, const QString& Key, const QString& Name, bool Value)
{
    return RegWriteInteger(Root, Key, Name, Value ? 1 : 0);
}

void RegStoreSetString(TRegRoot Root, const QString& Key, const QString& Name, const QString& Value)
{
    RegValue v;
    v.Name = Name;
    v.Str = Value;
    StoreValues(Root, {PendingValue{Key, v}});
}

TRegWriteBatch::TRegWriteBatch()
{
    if (!g_batch) {
        BatchValues().clear();
        g_batch = &BatchValues();
        m_owner = true;
    }
}

TRegWriteBatch::~TRegWriteBatch()
{
    if (m_owner) {
        g_batch = nullptr;
        BatchValues().clear();
    }
}

void TRegWriteBatch::Commit()
{
    if (!m_owner)
        return;
    g_batch = nullptr;
    m_owner = false;
    std::vector<PendingValue> Values;
    Values.swap(BatchValues());
    StoreValues(HKEY_CURRENT_USER, Values);
}

struct TRegReadBatch::Snapshot {
    ReadSnapshot Files;
};

TRegReadBatch::TRegReadBatch()
{
    if (!g_readBatch) {
        m_snapshot = std::make_unique<Snapshot>();
        g_readBatch = &m_snapshot->Files;
    }
}

TRegReadBatch::~TRegReadBatch()
{
    if (m_snapshot)
        g_readBatch = nullptr;
}

long RegStoreReads()
{
    return g_storeReads;
}
