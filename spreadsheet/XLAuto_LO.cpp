// The automation layer over LibreOffice (see XLAuto_LO.h).
//
// One application object = one office process: soffice.bin started by us in
// its own process group with a throw-away profile and a unique pipe, reached
// through a UNO bridge. Workbooks are loaded hidden from a private copy of the
// file (so the original is never locked or changed, and formatting changes
// work on workbooks opened read-only), with macros never run and links never
// updated. Saving writes to a temporary file beside the target and renames it
// over the target, so a failed save leaves the old file as it was.
#include "spreadsheet/XLAuto_LO.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cppuhelper/bootstrap.hxx>
#include <cppuhelper/implbase1.hxx>
#include <osl/file.hxx>
#include <rtl/ref.hxx>
#include <rtl/ustring.hxx>

#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/io/IOException.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/sheet/CellDeleteMode.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/CellInsertMode.hpp>
#include <com/sun/star/sheet/FormulaResult.hpp>
#include <com/sun/star/sheet/XCellFormatRangesSupplier.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeMovement.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XDatabaseRange.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XSheetFilterDescriptor.hpp>
#include <com/sun/star/sheet/XSheetFilterable.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/sheet/XUnnamedDatabaseRanges.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/sheet/XViewFreezable.hpp>
#include <com/sun/star/sheet/XViewSplitable.hpp>
#include <com/sun/star/sheet/TableFilterField.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableColumns.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/task/XInteractionAbort.hpp>
#include <com/sun/star/task/XInteractionHandler.hpp>
#include <com/sun/star/task/XInteractionRequest.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/NumberFormat.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XNumberFormatTypes.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

namespace css = com::sun::star;
using rtl::OUString;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

const char* const kSource = "LibreOffice Calc";
const char* const kFilterXls = "MS Excel 97";
const char* const kFilterXlsx = "Calc MS Excel 2007 XML";
const char* const kFilterCsv = "Text - txt - csv (StarCalc)";
const char* const kProgramDir = LO_PROGRAM_DIR;

// Long enough for the load or save of a large workbook on a slow machine.
constexpr int kStandardTimeout = 120000;
int g_defaultTimeout = kStandardTimeout;

// ---------------------------------------------------------------------------
// Small helpers
// ---------------------------------------------------------------------------

OUString toO(const QString& s)
{
    return OUString(reinterpret_cast<const sal_Unicode*>(s.utf16()), s.size());
}

QString toQ(const OUString& s)
{
    return QString(reinterpret_cast<const QChar*>(s.getStr()), s.getLength());
}

OUString A(const char* s)
{
    return OUString::createFromAscii(s);
}

css::beans::PropertyValue Prop(const char* name, const Any& value)
{
    css::beans::PropertyValue p;
    p.Name = A(name);
    p.Value = value;
    return p;
}

template <class T>
Sequence<T> SeqOf(const std::vector<T>& v)
{
    return Sequence<T>(v.data(), static_cast<sal_Int32>(v.size()));
}

OUString FileUrl(const QString& path)
{
    OUString url;
    if (osl::FileBase::getFileURLFromSystemPath(toO(path), url) != osl::FileBase::E_None)
        throw EOleException(XL_E_FAILED, QStringLiteral("The path '%1' is not valid.").arg(path), kSource);
    return url;
}

[[noreturn]] void Fail(const QString& description = QString())
{
    throw EOleException(XL_E_FAILED, description, kSource);
}

// The office's message without the source position it often carries.
QString CleanOfficeMessage(const OUString& m)
{
    QString s = toQ(m);
    const int at = s.indexOf(QLatin1String(" at /"));
    if (at >= 0)
        s.truncate(at);
    return s.trimmed();
}

int SwapRB(int c)
{
    const unsigned u = static_cast<unsigned>(c) & 0xFFFFFFu;
    return static_cast<int>(((u & 0xFFu) << 16) | (u & 0xFF00u) | ((u >> 16) & 0xFFu));
}

// Excel's error value for an office formula error.
int ExcelErrorOf(sal_Int32 officeError)
{
    switch (officeError) {
    case 521: return xlErrNull;
    case 532: return xlErrDiv0;
    case 519: return xlErrValue;
    case 524: return xlErrRef;
    case 525: return xlErrName;
    case 503: return xlErrNum;
    case 32767: return xlErrNA;
    default: return xlErrNA;
    }
}

// ---------------------------------------------------------------------------
// A1 references
// ---------------------------------------------------------------------------
struct Area {
    int c1 = 0, r1 = 0, c2 = 0, r2 = 0;  // 0-based, inclusive
    int rows() const { return r2 - r1 + 1; }
    int cols() const { return c2 - c1 + 1; }
};

// One part of a reference: column letters and/or a row number.
bool ParsePart(const QString& part, int maxCols, int maxRows, int& col, int& row)
{
    col = -1;
    row = -1;
    int i = 0;
    const int n = part.size();
    int letters = 0;
    long long c = 0;
    while (i < n && part[i].isLetter() && part[i].unicode() < 128) {
        const ushort u = part[i].toUpper().unicode();
        if (u < 'A' || u > 'Z')
            return false;
        c = c * 26 + (u - 'A' + 1);
        ++letters;
        ++i;
    }
    long long r = 0;
    int digits = 0;
    while (i < n && part[i].unicode() >= '0' && part[i].unicode() <= '9') {
        r = r * 10 + (part[i].unicode() - '0');
        ++digits;
        ++i;
        if (digits > 8)
            return false;
    }
    if (i != n || (letters == 0 && digits == 0) || letters > 3)
        return false;
    if (letters) {
        if (c < 1 || c > maxCols)
            return false;
        col = static_cast<int>(c - 1);
    }
    if (digits) {
        if (r < 1 || r > maxRows)
            return false;
        row = static_cast<int>(r - 1);
    }
    return true;
}

bool ParseRef(const QString& ref, int maxCols, int maxRows, Area& out)
{
    QString s = ref.trimmed();
    s.remove(QLatin1Char('$'));
    const QStringList parts = s.split(QLatin1Char(':'));
    if (parts.size() == 1) {
        int c, r;
        if (!ParsePart(parts[0], maxCols, maxRows, c, r) || c < 0 || r < 0)
            return false;
        out = {c, r, c, r};
        return true;
    }
    if (parts.size() != 2)
        return false;
    int ca, ra, cb, rb;
    if (!ParsePart(parts[0], maxCols, maxRows, ca, ra) || !ParsePart(parts[1], maxCols, maxRows, cb, rb))
        return false;
    const bool cellA = ca >= 0 && ra >= 0, cellB = cb >= 0 && rb >= 0;
    if (cellA && cellB) {
        out = {std::min(ca, cb), std::min(ra, rb), std::max(ca, cb), std::max(ra, rb)};
        return true;
    }
    if (ra < 0 && rb < 0 && ca >= 0 && cb >= 0) {  // "A:C"
        out = {std::min(ca, cb), 0, std::max(ca, cb), maxRows - 1};
        return true;
    }
    if (ca < 0 && cb < 0 && ra >= 0 && rb >= 0) {  // "3:5"
        out = {0, std::min(ra, rb), maxCols - 1, std::max(ra, rb)};
        return true;
    }
    return false;
}

QString ColName(int col0)
{
    QString s;
    int c = col0 + 1;
    while (c > 0) {
        const int m = (c - 1) % 26;
        s.prepend(QChar('A' + m));
        c = (c - 1) / 26;
    }
    return s;
}

// ---------------------------------------------------------------------------
// CSV of the office's text export ("as shown") and the clipboard text form
// ---------------------------------------------------------------------------
std::vector<std::vector<QString>> ParseCsv(const QString& s)
{
    std::vector<std::vector<QString>> rows;
    std::vector<QString> row;
    QString field;
    bool quoted = false, any = false;
    const int n = s.size();
    for (int i = 0; i < n; ++i) {
        const QChar ch = s[i];
        if (quoted) {
            if (ch == QLatin1Char('"')) {
                if (i + 1 < n && s[i + 1] == QLatin1Char('"')) {
                    field += QLatin1Char('"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += ch;
            }
            continue;
        }
        if (ch == QLatin1Char('"')) {
            quoted = true;
            any = true;
        } else if (ch == QLatin1Char(',')) {
            row.push_back(field);
            field.clear();
            any = true;
        } else if (ch == QLatin1Char('\n') || ch == QLatin1Char('\r')) {
            if (ch == QLatin1Char('\r') && i + 1 < n && s[i + 1] == QLatin1Char('\n'))
                ++i;
            row.push_back(field);
            field.clear();
            rows.push_back(std::move(row));
            row.clear();
            any = false;
        } else {
            field += ch;
            any = true;
        }
    }
    if (any || !field.isEmpty()) {
        row.push_back(field);
        rows.push_back(std::move(row));
    }
    return rows;
}

QString ClipboardCell(const QString& t)
{
    if (t.contains(QLatin1Char('\n')) || t.contains(QLatin1Char('\r')) || t.contains(QLatin1Char('\t'))) {
        QString q = t;
        q.replace(QLatin1String("\""), QLatin1String("\"\""));
        return QLatin1Char('"') + q + QLatin1Char('"');
    }
    return t;
}

// ---------------------------------------------------------------------------
// Local UNO context (once per program; kept to the end)
// ---------------------------------------------------------------------------
Reference<css::uno::XComponentContext> LocalContext()
{
    static std::mutex m;
    static Reference<css::uno::XComponentContext>* ctx = nullptr;
    std::lock_guard<std::mutex> lock(m);
    if (!ctx) {
        // A write to the pipe of an office that has just died must fail, not
        // end this program.
        struct sigaction old {};
        if (sigaction(SIGPIPE, nullptr, &old) == 0 && old.sa_handler == SIG_DFL)
            ::signal(SIGPIPE, SIG_IGN);
        const QByteArray boot = QByteArray("vnd.sun.star.pathname:") + kProgramDir + "/fundamentalrc";
        setenv("URE_BOOTSTRAP", boot.constData(), 1);
        try {
            Reference<css::uno::XComponentContext> c = cppu::defaultBootstrap_InitialComponentContext(
                A("file://") + A(kProgramDir) + A("/unorc"));
            ctx = new Reference<css::uno::XComponentContext>(c);
        } catch (const css::uno::Exception& e) {
            throw EOleException(CO_E_SERVER_EXEC_FAILURE,
                                QStringLiteral("The office connection could not be prepared: %1").arg(CleanOfficeMessage(e.Message)),
                                kSource);
        }
    }
    return *ctx;
}

// The installed office's version ("7.4"), written into each new profile so
// that the office skips its first-start work.
QString OfficeVersion()
{
    static std::once_flag once;
    static QString version;
    std::call_once(once, [] {
        QProcess p;
        p.start(QString::fromUtf8(kProgramDir) + QStringLiteral("/soffice.bin"), {QStringLiteral("--version")});
        if (p.waitForFinished(10000)) {
            const QString out = QString::fromUtf8(p.readAllStandardOutput());
            const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("(\\d+)\\.(\\d+)")).match(out);
            if (m.hasMatch())
                version = m.captured(1) + QLatin1Char('.') + m.captured(2);
        } else {
            p.kill();
            p.waitForFinished(1000);
        }
    });
    return version;
}

// ---------------------------------------------------------------------------
// Interaction handler: records what the office asked and always aborts, so a
// load never waits for an answer.
// ---------------------------------------------------------------------------
class AbortingHandler : public cppu::WeakImplHelper1<css::task::XInteractionHandler> {
public:
    void SAL_CALL handle(const Reference<css::task::XInteractionRequest>& request) override
    {
        const OUString type = request->getRequest().getValueTypeName();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests << toQ(type);
        }
        const Sequence<Reference<css::task::XInteractionContinuation>> conts = request->getContinuations();
        for (sal_Int32 i = 0; i < conts.getLength(); ++i) {
            Reference<css::task::XInteractionAbort> abort(conts[i], UNO_QUERY);
            if (abort.is()) {
                abort->select();
                return;
            }
        }
    }
    bool asked(const char* part) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const QString& r : m_requests)
            if (r.contains(QLatin1String(part)))
                return true;
        return false;
    }
    QString requests() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests.join(QStringLiteral(", "));
    }
private:
    mutable std::mutex m_mutex;
    QStringList m_requests;
};

// ---------------------------------------------------------------------------
// Watchdog: a call that does not come back in time kills the office
// ---------------------------------------------------------------------------
class Watchdog {
public:
    explicit Watchdog(std::function<void()> onTimeout) : m_onTimeout(std::move(onTimeout))
    {
        m_thread = std::thread([this] { run(); });
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_cv.notify_all();
        m_thread.join();
    }
    void arm(int ms)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_depth++ == 0) {
            m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
            m_armed = true;
            m_cv.notify_all();
        }
    }
    void disarm()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_depth > 0 && --m_depth == 0) {
            m_armed = false;
            m_cv.notify_all();
        }
    }
    bool fired() const { return m_fired.load(); }
private:
    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stop) {
            if (!m_armed) {
                m_cv.wait(lock);
                continue;
            }
            const auto deadline = m_deadline;
            m_cv.wait_until(lock, deadline);
            if (!m_stop && m_armed && m_deadline == deadline && std::chrono::steady_clock::now() >= deadline) {
                m_armed = false;
                m_fired = true;
                lock.unlock();
                m_onTimeout();
                lock.lock();
            }
        }
    }
    std::function<void()> m_onTimeout;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::thread m_thread;
    bool m_stop = false;
    bool m_armed = false;
    int m_depth = 0;
    std::chrono::steady_clock::time_point m_deadline;
    std::atomic<bool> m_fired{false};
};

// ---------------------------------------------------------------------------
// The office process and its connection
// ---------------------------------------------------------------------------
struct Book;

struct Office : std::enable_shared_from_this<Office> {
    // Read by the watchdog's thread too.
    std::atomic<pid_t> pid{0};
    std::atomic<bool> reaped{false};
    bool dead = false;
    bool quit = false;
    int timeoutMs = g_defaultTimeout;
    QString workDir;
    QString pipeName;
    int docCounter = 0;
    Reference<css::frame::XDesktop2> desktop;
    std::unique_ptr<Watchdog> watchdog;
    std::vector<std::shared_ptr<Book>> books;
    std::weak_ptr<Book> active;

    ~Office() { Quit(); }

    void Start();
    void Quit();
    bool ProcessGone();
    void KillGroup(int sig)
    {
        if (pid > 0 && !reaped)
            ::kill(-pid, sig);
    }
    void Reap(int timeoutMs);
    void MarkDead()
    {
        dead = true;
        KillGroup(SIGKILL);
    }

    void EnsureAlive()
    {
        if (watchdog && watchdog->fired())
            MarkDead();
        if (quit || dead)
            throw EOleException(RPC_S_SERVER_UNAVAILABLE, QString(), kSource);
    }

    EOleException Translate(const css::uno::Exception& e, bool disposed)
    {
        if (watchdog && watchdog->fired()) {
            MarkDead();
            return EOleException(RPC_S_CALL_FAILED,
                                 QStringLiteral("LibreOffice did not answer within %1 seconds and has been stopped.")
                                     .arg((timeoutMs + 999) / 1000),
                                 kSource);
        }
        if (ProcessGone()) {
            MarkDead();
            return EOleException(RPC_S_SERVER_UNAVAILABLE, QString(), kSource);
        }
        if (disposed) {
            MarkDead();
            return EOleException(RPC_S_SERVER_UNAVAILABLE, QString(), kSource);
        }
        return EOleException(XL_E_FAILED, CleanOfficeMessage(e.Message), kSource);
    }

    // Runs f as one watched call into the office.
    template <class F>
    auto Call(F&& f) -> decltype(f())
    {
        EnsureAlive();
        struct Scope {
            Office& o;
            explicit Scope(Office& of) : o(of) { o.watchdog->arm(o.timeoutMs); }
            ~Scope() { o.watchdog->disarm(); }
        } scope(*this);
        try {
            return f();
        } catch (const EOleException&) {
            throw;
        } catch (const css::lang::DisposedException& e) {
            throw Translate(e, true);
        } catch (const css::uno::Exception& e) {
            throw Translate(e, false);
        }
    }

    QString NewDocDir()
    {
        const QString d = workDir + QStringLiteral("/doc%1").arg(++docCounter);
        QDir().mkpath(d);
        return d;
    }
};

bool Office::ProcessGone()
{
    if (pid <= 0 || reaped)
        return true;
    siginfo_t info{};
    info.si_pid = 0;
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
        return true;
    return false;
}

void Office::Reap(int waitMs)
{
    if (pid <= 0 || reaped)
        return;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        if (ProcessGone())
            break;
        if (std::chrono::steady_clock::now() >= end)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ProcessGone()) {
        KillGroup(SIGTERM);
        const auto end2 = std::chrono::steady_clock::now() + std::chrono::milliseconds(2000);
        while (!ProcessGone() && std::chrono::steady_clock::now() < end2)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Whatever else the group still holds goes too, before the leader is reaped.
    KillGroup(SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    reaped = true;
}

// Starts soffice.bin in its own process group; it dies with the thread that started it.
pid_t Spawn(const std::vector<QByteArray>& args)
{
    std::vector<char*> argv;
    for (const QByteArray& a : args)
        argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);
    const int devnull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        sigset_t all;
        sigemptyset(&all);
        sigprocmask(SIG_SETMASK, &all, nullptr);
        if (devnull >= 0) {
            dup2(devnull, 0);
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        syscall(SYS_close_range, 3u, ~0u, 0u);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (devnull >= 0)
        ::close(devnull);
    if (pid > 0)
        setpgid(pid, pid);
    return pid;
}

void WriteProfile(const QString& profileDir)
{
    QDir().mkpath(profileDir + QStringLiteral("/user"));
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
        "<item oor:path=\"/org.openoffice.Office.Common/Misc\"><prop oor:name=\"UseLocking\" "
        "oor:op=\"fuse\"><value>false</value></prop></item>\n");
    QFile f(profileDir + QStringLiteral("/user/registrymodifications.xcu"));
    if (f.open(QIODevice::WriteOnly)) {
        f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
                "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n");
        f.write(items.toUtf8());
        f.write("</oor:items>\n");
    }
}

std::atomic<int> g_officeCounter{0};

// Removes the work folders that earlier runs of the program left behind when
// they ended without quitting their offices (their process no longer exists).
void SweepStaleWorkDirs()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const QDir tmp(QDir::tempPath());
        const QRegularExpression re(QStringLiteral("^kl-office-(\\d+)-......$"));
        for (const QFileInfo& fi : tmp.entryInfoList({QStringLiteral("kl-office-*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QRegularExpressionMatch m = re.match(fi.fileName());
            if (!m.hasMatch() || fi.ownerId() != getuid())
                continue;
            const pid_t owner = static_cast<pid_t>(m.captured(1).toLongLong());
            if (owner > 0 && owner != getpid() && ::kill(owner, 0) != 0 && errno == ESRCH)
                QDir(fi.absoluteFilePath()).removeRecursively();
        }
    });
}

void Office::Start()
{
    Reference<css::uno::XComponentContext> local = LocalContext();

    SweepStaleWorkDirs();
    QByteArray tmpl = (QDir::tempPath() + QStringLiteral("/kl-office-%1-XXXXXX").arg(getpid())).toLocal8Bit();
    if (!mkdtemp(tmpl.data()))
        throw EOleException(CO_E_SERVER_EXEC_FAILURE,
                            QStringLiteral("No temporary folder for LibreOffice could be created."), kSource);
    workDir = QString::fromLocal8Bit(tmpl);
    const QString profile = workDir + QStringLiteral("/profile");
    WriteProfile(profile);
    pipeName = QStringLiteral("kl_office_%1_%2_%3")
                   .arg(getpid())
                   .arg(++g_officeCounter)
                   .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));

    const QByteArray exe = QByteArray(kProgramDir) + "/soffice.bin";
    const std::vector<QByteArray> args = {
        exe,
        "--headless", "--invisible", "--norestore", "--nologo", "--nodefault", "--nofirststartwizard",
        "--nolockcheck",
        QByteArray("-env:UserInstallation=") + toQ(FileUrl(profile)).toUtf8(),
        QByteArray("--accept=pipe,name=") + pipeName.toUtf8() + ";urp;StarOffice.ComponentContext",
    };

    auto fail = [this](const QString& why) {
        MarkDead();
        Reap(0);
        QDir(workDir).removeRecursively();
        throw EOleException(CO_E_SERVER_EXEC_FAILURE, why, kSource);
    };

    pid = Spawn(args);
    if (pid <= 0) {
        pid = 0;
        fail(QStringLiteral("LibreOffice could not be started."));
    }
    watchdog = std::make_unique<Watchdog>([this] { KillGroup(SIGKILL); });

    Reference<css::bridge::XUnoUrlResolver> resolver = css::bridge::UnoUrlResolver::create(local);
    const OUString url = A("uno:pipe,name=") + toO(pipeName) + A(";urp;StarOffice.ComponentContext");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int restarts = 0;
    Reference<css::uno::XComponentContext> remote;
    while (!remote.is()) {
        try {
            watchdog->arm(15000);
            Reference<css::uno::XInterface> x = resolver->resolve(url);
            watchdog->disarm();
            remote.set(x, UNO_QUERY);
            if (!remote.is())
                fail(QStringLiteral("LibreOffice answered without its component context."));
            break;
        } catch (const css::connection::NoConnectException&) {
            watchdog->disarm();
        } catch (const css::uno::Exception& e) {
            watchdog->disarm();
            fail(QStringLiteral("LibreOffice could not be reached: %1").arg(CleanOfficeMessage(e.Message)));
        }
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG) == 0 && info.si_pid == pid) {
            // Exit code 81: the office set up its fresh profile and asks to be started again.
            if (info.si_code == CLD_EXITED && info.si_status == 81 && restarts < 3) {
                ++restarts;
                pid = Spawn(args);
                if (pid <= 0) {
                    pid = 0;
                    fail(QStringLiteral("LibreOffice could not be started."));
                }
                continue;
            }
            reaped = true;
            fail(QStringLiteral("LibreOffice ended while starting (exit status %1).").arg(info.si_status));
        }
        if (std::chrono::steady_clock::now() > deadline)
            fail(QStringLiteral("LibreOffice did not answer within 30 seconds of its start."));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    try {
        desktop = Call([&] { return css::frame::Desktop::create(remote); });
    } catch (const EOleException& e) {
        fail(QStringLiteral("LibreOffice could not be reached: %1").arg(e.Message));
    }
}

// ---------------------------------------------------------------------------
// Workbooks
// ---------------------------------------------------------------------------
struct Book {
    std::shared_ptr<Office> office;
    Reference<css::lang::XComponent> comp;
    Reference<css::sheet::XSpreadsheetDocument> doc;
    Reference<css::frame::XModel> model;
    QString fullName;
    QString docDir;    // private folder of the loaded copy (removed on close)
    int format = xlOpenXMLWorkbook;
    QString otherFilter;  // the filter of a workbook that is neither ".xls" nor ".xlsx"
    bool readOnly = false;
    bool neverSaved = false;
    bool closed = false;
    QString password;  // kept in memory only, to protect saved copies like the original
    int csvCounter = 0;
    std::map<sal_Int32, sal_Int16> formatTypes;

    int MaxCols() const { return format == xlExcel8 ? 256 : 16384; }
    int MaxRows() const { return format == xlExcel8 ? 65536 : 1048576; }

    template <class F>
    auto Call(F&& f) -> decltype(f())
    {
        if (closed)
            throw EOleException(RPC_E_DISCONNECTED, QString(), kSource);
        return office->Call(std::forward<F>(f));
    }

    Reference<css::sheet::XSpreadsheetView> View()
    {
        Reference<css::sheet::XSpreadsheetView> v(model->getCurrentController(), UNO_QUERY);
        if (!v.is())
            Fail(QStringLiteral("The workbook has no view."));
        return v;
    }

    sal_Int16 FormatType(sal_Int32 key)
    {
        auto it = formatTypes.find(key);
        if (it != formatTypes.end())
            return it->second;
        Reference<css::util::XNumberFormatsSupplier> sup(doc, UNO_QUERY_THROW);
        sal_Int16 type = 0;
        Reference<css::beans::XPropertySet> f = sup->getNumberFormats()->getByKey(key);
        if (f.is())
            f->getPropertyValue(A("Type")) >>= type;
        formatTypes[key] = type;
        return type;
    }

    sal_Int32 StandardFormat(sal_Int16 type)
    {
        Reference<css::util::XNumberFormatsSupplier> sup(doc, UNO_QUERY_THROW);
        Reference<css::util::XNumberFormatTypes> types(sup->getNumberFormats(), UNO_QUERY_THROW);
        css::lang::Locale loc;
        loc.Language = A("en");
        loc.Country = A("US");
        return types->getStandardFormat(type, loc);
    }

    void Close()
    {
        if (closed)
            return;
        closed = true;
        try {
            Reference<css::util::XCloseable> c(comp, UNO_QUERY);
            if (c.is())
                c->close(true);
            else if (comp.is())
                comp->dispose();
        } catch (...) {
        }
        comp.clear();
        doc.clear();
        model.clear();
        if (!docDir.isEmpty())
            QDir(docDir).removeRecursively();
    }
};

int SheetIndexOf(const std::shared_ptr<Book>&, const Reference<css::sheet::XSpreadsheet>& sheet)
{
    Reference<css::sheet::XCellRangeAddressable> a(sheet, UNO_QUERY_THROW);
    return a->getRangeAddress().Sheet;
}

// Whether two paths name the same file: the same file system object when
// both exist (symbolic links, ".." and hard links resolved), else the same
// cleaned absolute path.
bool SameFile(const QString& a, const QString& b)
{
    struct stat sa {}, sb {};
    const bool ea = ::stat(QFile::encodeName(a).constData(), &sa) == 0;
    const bool eb = ::stat(QFile::encodeName(b).constData(), &sb) == 0;
    if (ea && eb)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    if (ea != eb)
        return false;
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

// Stores the document with a filter to a temporary file beside `path` and
// renames it over `path`.
void StoreReplacing(const std::shared_ptr<Book>& book, const QString& path, int format, const QString& password)
{
    const QFileInfo fi(path);
    const QString dir = fi.absolutePath();
    if (!QFileInfo(dir).isDir())
        Fail(QStringLiteral("The folder '%1' does not exist.").arg(QDir::toNativeSeparators(dir)));
    QString ext = fi.suffix();
    const QString tmp = dir + QStringLiteral("/.~kl%1.%2")
                                  .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
                                  .arg(ext.isEmpty() ? QStringLiteral("tmp") : ext);
    std::vector<css::beans::PropertyValue> args;
    QString filter;
    if (format == xlExcel8)
        filter = QString::fromLatin1(kFilterXls);
    else if (format == xlOpenXMLWorkbook || book->otherFilter.isEmpty())
        filter = QString::fromLatin1(kFilterXlsx);
    else
        filter = book->otherFilter;
    args.push_back(Prop("FilterName", Any(toO(filter))));
    args.push_back(Prop("Overwrite", Any(true)));
    if (!password.isEmpty()) {
        if (format == xlExcel8) {
            args.push_back(Prop("Password", Any(toO(password))));
        } else {
            std::vector<css::beans::NamedValue> enc(2);
            enc[0].Name = A("OOXPassword");
            enc[0].Value <<= toO(password);
            enc[1].Name = A("CryptoType");
            enc[1].Value <<= A("Standard");
            args.push_back(Prop("EncryptionData", Any(SeqOf(enc))));
        }
    }
    try {
        Reference<css::frame::XStorable> st(book->doc, UNO_QUERY_THROW);
        st->storeToURL(FileUrl(tmp), SeqOf(args));
    } catch (const css::uno::Exception&) {
        QFile::remove(tmp);
        if (book->office->ProcessGone() || (book->office->watchdog && book->office->watchdog->fired()))
            throw;
        Fail(QStringLiteral("The workbook could not be saved as '%1'.").arg(QDir::toNativeSeparators(path)));
    }
    if (::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(tmp);
        Fail(QStringLiteral("The workbook could not be saved as '%1'.").arg(QDir::toNativeSeparators(path)));
    }
}

// The displayed texts of an area of a sheet, through the office's text
// export with "as shown" (one export of the sheet, not a call per cell).
// Reads and copies of more cells than this are refused rather than
// exhausting the memory of either process.
constexpr long long kMaxBulkCells = 16LL * 1024 * 1024;

void CheckBulkSize(const Area& a)
{
    if (static_cast<long long>(a.rows()) * a.cols() > kMaxBulkCells)
        Fail(QStringLiteral("The range is too large to be read at once."));
}

std::vector<std::vector<QString>> ShownTexts(const std::shared_ptr<Book>& book,
                                              const Reference<css::sheet::XSpreadsheet>& sheet, const Area& a)
{
    CheckBulkSize(a);
    const int sheetNo = SheetIndexOf(book, sheet) + 1;
    // The office names the file of one sheet after the sheet, so each export
    // goes to a folder of its own and the one file found there is read.
    const QString dir = book->docDir + QStringLiteral("/shown%1").arg(++book->csvCounter);
    QDir().mkpath(dir);
    struct Cleanup {
        QString d;
        ~Cleanup() { QDir(d).removeRecursively(); }
    } cleanup{dir};
    // Separator ",", quote '"', UTF-8, from line 1, standard cell format,
    // quote only where needed, texts as shown, this sheet only.
    const QString options = QStringLiteral("44,34,76,1,,0,false,true,true,false,false,%1").arg(sheetNo);
    std::vector<css::beans::PropertyValue> args = {
        Prop("FilterName", Any(A(kFilterCsv))),
        Prop("FilterOptions", Any(toO(options))),
        Prop("Overwrite", Any(true)),
    };
    Reference<css::frame::XStorable> st(book->doc, UNO_QUERY_THROW);
    st->storeToURL(FileUrl(dir + QStringLiteral("/shown.csv")), SeqOf(args));
    const QStringList files = QDir(dir).entryList(QDir::Files);
    if (files.size() != 1)
        Fail(QStringLiteral("The displayed cell texts could not be read."));
    QString text;
    {
        QFile f(dir + QLatin1Char('/') + files.first());
        if (!f.open(QIODevice::ReadOnly))
            Fail(QStringLiteral("The displayed cell texts could not be read."));
        text = QString::fromUtf8(f.readAll());
    }
    const auto all = ParseCsv(text);
    std::vector<std::vector<QString>> out(static_cast<size_t>(a.rows()), std::vector<QString>(static_cast<size_t>(a.cols())));
    for (int r = a.r1; r <= a.r2 && r < static_cast<int>(all.size()); ++r) {
        const auto& row = all[static_cast<size_t>(r)];
        for (int c = a.c1; c <= a.c2 && c < static_cast<int>(row.size()); ++c)
            out[static_cast<size_t>(r - a.r1)][static_cast<size_t>(c - a.c1)] = row[static_cast<size_t>(c)];
    }
    return out;
}

// ---------------------------------------------------------------------------
// Object model classes
// ---------------------------------------------------------------------------
class RangeLO;

XLRangePtr MakeRange(const std::shared_ptr<Book>& book, const Reference<css::sheet::XSpreadsheet>& sheet, const Area& a,
                     int mode = 0);

class FontLO : public XLFont {
public:
    FontLO(std::shared_ptr<Book> b, Reference<css::sheet::XSpreadsheet> s, Area a)
        : m_book(std::move(b)), m_sheet(std::move(s)), m_area(a) {}
    int Color() override
    {
        return m_book->Call([&] {
            Reference<css::beans::XPropertySet> p(m_sheet->getCellByPosition(m_area.c1, m_area.r1), UNO_QUERY_THROW);
            sal_Int32 c = -1;
            p->getPropertyValue(A("CharColor")) >>= c;
            return c == -1 ? 0 : SwapRB(c);
        });
    }
    void setColor(int value) override
    {
        m_book->Call([&] {
            Reference<css::beans::XPropertySet> p(
                m_sheet->getCellRangeByPosition(m_area.c1, m_area.r1, m_area.c2, m_area.r2), UNO_QUERY_THROW);
            p->setPropertyValue(A("CharColor"), Any(static_cast<sal_Int32>(SwapRB(value))));
        });
    }
private:
    std::shared_ptr<Book> m_book;
    Reference<css::sheet::XSpreadsheet> m_sheet;
    Area m_area;
};

class InteriorLO : public XLInterior {
public:
    InteriorLO(std::shared_ptr<Book> b, Reference<css::sheet::XSpreadsheet> s, Area a)
        : m_book(std::move(b)), m_sheet(std::move(s)), m_area(a) {}
    int Color() override
    {
        return m_book->Call([&] {
            Reference<css::beans::XPropertySet> p(m_sheet->getCellByPosition(m_area.c1, m_area.r1), UNO_QUERY_THROW);
            sal_Int32 c = -1;
            bool transparent = false;
            p->getPropertyValue(A("CellBackColor")) >>= c;
            p->getPropertyValue(A("IsCellBackgroundTransparent")) >>= transparent;
            return (c == -1 || transparent) ? 0xFFFFFF : SwapRB(c);
        });
    }
    void setColor(int value) override
    {
        m_book->Call([&] {
            Reference<css::beans::XPropertySet> p(
                m_sheet->getCellRangeByPosition(m_area.c1, m_area.r1, m_area.c2, m_area.r2), UNO_QUERY_THROW);
            p->setPropertyValue(A("CellBackColor"), Any(static_cast<sal_Int32>(SwapRB(value))));
            p->setPropertyValue(A("IsCellBackgroundTransparent"), Any(false));
        });
    }
private:
    std::shared_ptr<Book> m_book;
    Reference<css::sheet::XSpreadsheet> m_sheet;
    Area m_area;
};

enum RangeMode { ModeCells = 0, ModeRows = 1, ModeColumns = 2, ModeMask = 3 };
// Made by EntireRow or EntireColumn (a range of every row and column is both by shape).
enum RangeWhole { WholeRows = 4, WholeColumns = 8 };

class RangeLO : public XLRange {
public:
    RangeLO(std::shared_ptr<Book> b, Reference<css::sheet::XSpreadsheet> s, Area a, int mode)
        : m_book(std::move(b)), m_sheet(std::move(s)), m_a(a), m_mode(mode) {}

    int Row() override { return m_a.r1 + 1; }
    int Column() override { return m_a.c1 + 1; }
    int Count() override
    {
        if ((m_mode & ModeMask) == ModeRows)
            return m_a.rows();
        if ((m_mode & ModeMask) == ModeColumns)
            return m_a.cols();
        return m_a.rows() * m_a.cols();
    }
    QString Address() override
    {
        const QString first = QStringLiteral("$%1$%2").arg(ColName(m_a.c1)).arg(m_a.r1 + 1);
        if (m_a.rows() == 1 && m_a.cols() == 1)
            return first;
        return first + QStringLiteral(":$%1$%2").arg(ColName(m_a.c2)).arg(m_a.r2 + 1);
    }

    XLVariant Value(const XLVariant& RangeValueDataType) override
    {
        CheckDataType(RangeValueDataType);
        return Read(false);
    }
    void setValue(const XLVariant& value, const XLVariant& RangeValueDataType) override
    {
        CheckDataType(RangeValueDataType);
        Write(value);
    }
    XLVariant Value2() override { return Read(true); }
    void setValue2(const XLVariant& value) override { Write(value); }

    QString Text() override
    {
        return m_book->Call([&] {
            if (m_a.rows() == 1 && m_a.cols() == 1) {
                Reference<css::text::XText> t(m_sheet->getCellByPosition(m_a.c1, m_a.r1), UNO_QUERY_THROW);
                return toQ(t->getString());
            }
            const auto grid = ShownTexts(m_book, m_sheet, m_a);
            const QString first = grid[0][0];
            for (const auto& row : grid)
                for (const QString& t : row)
                    if (t != first)
                        return QString();
            return first;
        });
    }

    void Select() override
    {
        m_book->Call([&] {
            Reference<css::sheet::XSpreadsheetView> view = m_book->View();
            if (SheetIndexOf(m_book, view->getActiveSheet()) != SheetIndexOf(m_book, m_sheet))
                Fail();
            Reference<css::view::XSelectionSupplier> sel(view, UNO_QUERY_THROW);
            sel->select(Any(UnoRange()));
        });
    }

    void Copy(const XLVariant& Destination) override
    {
        if (!Destination.isMissing())
            Fail();
        m_book->Call([&] {
            const auto grid = ShownTexts(m_book, m_sheet, m_a);
            QString text;
            for (const auto& row : grid) {
                for (size_t c = 0; c < row.size(); ++c) {
                    if (c)
                        text += QLatin1Char('\t');
                    text += ClipboardCell(row[c]);
                }
                text += QLatin1String("\r\n");
            }
            XLClipboard::SetText(text);
        });
    }

    XLRangePtr EntireRow() override
    {
        Area a = m_a;
        a.c1 = 0;
        a.c2 = m_book->MaxCols() - 1;
        return MakeRange(m_book, m_sheet, a, WholeRows);
    }
    XLRangePtr EntireColumn() override
    {
        Area a = m_a;
        a.r1 = 0;
        a.r2 = m_book->MaxRows() - 1;
        return MakeRange(m_book, m_sheet, a, WholeColumns);
    }
    XLRangePtr Rows() override { return MakeRange(m_book, m_sheet, m_a, (m_mode & ~ModeMask) | ModeRows); }
    XLRangePtr Columns() override { return MakeRange(m_book, m_sheet, m_a, (m_mode & ~ModeMask) | ModeColumns); }
    XLRangePtr Item(int RowIndex, int ColumnIndex) override
    {
        const long long r = static_cast<long long>(m_a.r1) + RowIndex - 1;
        const long long c = static_cast<long long>(m_a.c1) + ColumnIndex - 1;
        if (r < 0 || c < 0 || r >= m_book->MaxRows() || c >= m_book->MaxCols())
            Fail();
        Area a{static_cast<int>(c), static_cast<int>(r), static_cast<int>(c), static_cast<int>(r)};
        return MakeRange(m_book, m_sheet, a);
    }

    bool Hidden() override
    {
        return m_book->Call([&] {
            bool visible = true;
            WholeLines()->getPropertyValue(A("IsVisible")) >>= visible;
            return !visible;
        });
    }
    void setHidden(bool value) override
    {
        m_book->Call([&] { WholeLines()->setPropertyValue(A("IsVisible"), Any(!value)); });
    }
    void AutoFit() override
    {
        m_book->Call([&] {
            Reference<css::table::XColumnRowRange> cr(UnoRange(), UNO_QUERY_THROW);
            if (IsEntireRows() && !IsEntireColumns()) {
                Reference<css::beans::XPropertySet> p(cr->getRows(), UNO_QUERY_THROW);
                p->setPropertyValue(A("OptimalHeight"), Any(true));
            } else if (IsEntireColumns() || (m_mode & ModeMask) == ModeColumns) {
                Reference<css::beans::XPropertySet> p(cr->getColumns(), UNO_QUERY_THROW);
                p->setPropertyValue(A("OptimalWidth"), Any(true));
            } else if ((m_mode & ModeMask) == ModeRows) {
                Reference<css::beans::XPropertySet> p(cr->getRows(), UNO_QUERY_THROW);
                p->setPropertyValue(A("OptimalHeight"), Any(true));
            } else {
                Fail();
            }
        });
    }

    void Delete(const XLVariant& Shift) override
    {
        css::sheet::CellDeleteMode mode = css::sheet::CellDeleteMode_UP;
        if (IsEntireRows())
            mode = css::sheet::CellDeleteMode_ROWS;
        else if (IsEntireColumns())
            mode = css::sheet::CellDeleteMode_COLUMNS;
        else if (!Shift.isMissing() && Shift.toInt() == xlToLeft)
            mode = css::sheet::CellDeleteMode_LEFT;
        else if (!Shift.isMissing() && Shift.toInt() != xlUp)
            Fail();
        m_book->Call([&] {
            Reference<css::sheet::XCellRangeMovement> mv(m_sheet, UNO_QUERY_THROW);
            mv->removeRange(UnoAddress(), mode);
        });
    }

    void Insert(const XLVariant& Shift, const XLVariant& CopyOrigin) override
    {
        if (!CopyOrigin.isMissing() && CopyOrigin.toInt() != xlFormatFromLeftOrAbove)
            Fail();
        css::sheet::CellInsertMode mode = css::sheet::CellInsertMode_DOWN;
        bool down = true;
        if (IsEntireRows()) {
            mode = css::sheet::CellInsertMode_ROWS;
        } else if (IsEntireColumns()) {
            mode = css::sheet::CellInsertMode_COLUMNS;
            down = false;
        } else if (!Shift.isMissing() && Shift.toInt() == xlToRight) {
            mode = css::sheet::CellInsertMode_RIGHT;
            down = false;
        } else if (!Shift.isMissing() && Shift.toInt() != xlDown) {
            Fail();
        }
        m_book->Call([&] {
            // Cells pushed beyond the workbook's last row or column would be
            // lost: refuse, as the spreadsheet program does.
            Area edge = m_a;
            if (down) {
                edge.r1 = m_book->MaxRows() - m_a.rows();
                edge.r2 = m_book->MaxRows() - 1;
            } else {
                edge.c1 = m_book->MaxCols() - m_a.cols();
                edge.c2 = m_book->MaxCols() - 1;
            }
            Reference<css::sheet::XCellRangesQuery> q(
                m_sheet->getCellRangeByPosition(edge.c1, edge.r1, edge.c2, edge.r2), UNO_QUERY_THROW);
            const sal_Int16 content = css::sheet::CellFlags::VALUE | css::sheet::CellFlags::DATETIME |
                                      css::sheet::CellFlags::STRING | css::sheet::CellFlags::FORMULA;
            if (q->queryContentCells(content)->getRangeAddresses().getLength() > 0)
                Fail();
            Reference<css::sheet::XCellRangeMovement> mv(m_sheet, UNO_QUERY_THROW);
            mv->insertCells(UnoAddress(), mode);
        });
    }

    XLFontPtr Font() override { return std::make_shared<FontLO>(m_book, m_sheet, m_a); }
    XLInteriorPtr Interior() override { return std::make_shared<InteriorLO>(m_book, m_sheet, m_a); }

private:
    bool IsEntireRows() const
    {
        if (m_mode & (WholeRows | WholeColumns))
            return (m_mode & WholeRows) != 0;
        return m_a.c1 == 0 && m_a.c2 == m_book->MaxCols() - 1;
    }
    bool IsEntireColumns() const
    {
        if (m_mode & (WholeRows | WholeColumns))
            return (m_mode & WholeColumns) != 0;
        return m_a.r1 == 0 && m_a.r2 == m_book->MaxRows() - 1;
    }

    static void CheckDataType(const XLVariant& t)
    {
        if (!t.isMissing() && t.toInt() != xlRangeValueDefault)
            Fail();
    }

    Reference<css::table::XCellRange> UnoRange()
    {
        return m_sheet->getCellRangeByPosition(m_a.c1, m_a.r1, m_a.c2, m_a.r2);
    }
    css::table::CellRangeAddress UnoAddress()
    {
        css::table::CellRangeAddress r;
        r.Sheet = static_cast<sal_Int16>(SheetIndexOf(m_book, m_sheet));
        r.StartColumn = m_a.c1;
        r.StartRow = m_a.r1;
        r.EndColumn = m_a.c2;
        r.EndRow = m_a.r2;
        return r;
    }
    // The rows or columns of a whole-row or whole-column range.
    Reference<css::beans::XPropertySet> WholeLines()
    {
        Reference<css::table::XColumnRowRange> cr(UnoRange(), UNO_QUERY_THROW);
        if (IsEntireRows() && !IsEntireColumns())
            return Reference<css::beans::XPropertySet>(cr->getRows(), UNO_QUERY_THROW);
        if (IsEntireColumns())
            return Reference<css::beans::XPropertySet>(cr->getColumns(), UNO_QUERY_THROW);
        Fail();
    }

    // Marks the cells of `ranges` that lie in this range.
    template <class F>
    void ForCellsIn(const Sequence<css::table::CellRangeAddress>& ranges, F&& f)
    {
        for (sal_Int32 k = 0; k < ranges.getLength(); ++k) {
            const auto& ra = ranges[k];
            const int r1 = std::max<int>(ra.StartRow, m_a.r1), r2 = std::min<int>(ra.EndRow, m_a.r2);
            const int c1 = std::max<int>(ra.StartColumn, m_a.c1), c2 = std::min<int>(ra.EndColumn, m_a.c2);
            for (int r = r1; r <= r2; ++r)
                for (int c = c1; c <= c2; ++c)
                    f(r, c);
        }
    }

    XLVariant Read(bool value2)
    {
        return m_book->Call([&]() -> XLVariant {
            CheckBulkSize(m_a);
            Reference<css::table::XCellRange> cr = UnoRange();
            Reference<css::sheet::XCellRangeData> data(cr, UNO_QUERY_THROW);
            const Sequence<Sequence<Any>> rows = data->getDataArray();
            const int nr = m_a.rows(), nc = m_a.cols();
            XLVariantArray arr(nr, nc);
            bool anyEmptyText = false, anyVoid = false, anyNumber = false;
            for (int i = 0; i < nr && i < rows.getLength(); ++i) {
                const Sequence<Any>& row = rows[i];
                for (int j = 0; j < nc && j < row.getLength(); ++j) {
                    const Any& v = row[j];
                    if (v.getValueTypeClass() == css::uno::TypeClass_DOUBLE) {
                        double d = 0;
                        v >>= d;
                        arr(i + 1, j + 1) = XLVariant(d);
                        anyNumber = true;
                    } else if (v.getValueTypeClass() == css::uno::TypeClass_STRING) {
                        OUString s;
                        v >>= s;
                        arr(i + 1, j + 1) = XLVariant(toQ(s));
                        if (s.isEmpty())
                            anyEmptyText = true;
                    } else {
                        anyVoid = true;
                    }
                }
            }
            Reference<css::sheet::XCellRangesQuery> q(cr, UNO_QUERY_THROW);
            if (anyEmptyText) {
                ForCellsIn(q->queryEmptyCells()->getRangeAddresses(),
                           [&](int r, int c) { arr(r - m_a.r1 + 1, c - m_a.c1 + 1) = XLVariant(); });
            }
            if (anyVoid) {
                ForCellsIn(q->queryFormulaCells(css::sheet::FormulaResult::ERROR)->getRangeAddresses(), [&](int r, int c) {
                    Reference<css::table::XCell> cell = m_sheet->getCellByPosition(c, r);
                    arr(r - m_a.r1 + 1, c - m_a.c1 + 1) = XLVariant::Error(ExcelErrorOf(cell->getError()));
                });
            }
            if (anyNumber) {
                Reference<css::sheet::XCellFormatRangesSupplier> fs(cr, UNO_QUERY_THROW);
                Reference<css::container::XIndexAccess> parts = fs->getCellFormatRanges();
                const sal_Int32 n = parts->getCount();
                for (sal_Int32 k = 0; k < n; ++k) {
                    Reference<css::beans::XPropertySet> ps(parts->getByIndex(k), UNO_QUERY);
                    Reference<css::sheet::XCellRangeAddressable> ad(ps, UNO_QUERY);
                    if (!ps.is() || !ad.is())
                        continue;
                    sal_Int32 key = 0;
                    ps->getPropertyValue(A("NumberFormat")) >>= key;
                    const sal_Int16 type = m_book->FormatType(key);
                    const bool logical = (type & css::util::NumberFormat::LOGICAL) != 0;
                    const bool date = (type & (css::util::NumberFormat::DATE | css::util::NumberFormat::TIME)) != 0;
                    if (!logical && (value2 || !date))
                        continue;
                    Sequence<css::table::CellRangeAddress> one(1);
                    one.getArray()[0] = ad->getRangeAddress();
                    ForCellsIn(one, [&](int r, int c) {
                        XLVariant& e = arr(r - m_a.r1 + 1, c - m_a.c1 + 1);
                        if (!e.isNumber())
                            return;
                        if (logical)
                            e = XLVariant(e.toNumber() != 0);
                        else
                            e = XLVariant::Date(e.toNumber());
                    });
                }
            }
            if (nr == 1 && nc == 1)
                return arr(1, 1);
            return XLVariant(arr);
        });
    }

    void Write(const XLVariant& value)
    {
        CheckBulkSize(m_a);
        const int nr = m_a.rows(), nc = m_a.cols();
        const bool isArray = value.isArray();
        auto elem = [&](int i, int j) -> const XLVariant* {
            if (!isArray)
                return &value;
            const XLVariantArray& a = value.array();
            if (i <= a.RowCount() && j <= a.ColCount())
                return &a.at(i, j);
            return nullptr;
        };
        struct Post {
            int r, c;
            XLVarType type;
            int code;
        };
        std::vector<Post> post;
        Sequence<Sequence<Any>> rows(nr);
        Sequence<Any>* rowsArr = rows.getArray();
        for (int i = 1; i <= nr; ++i) {
            Sequence<Any> row(nc);
            Any* rowArr = row.getArray();
            for (int j = 1; j <= nc; ++j) {
                const XLVariant* e = elem(i, j);
                Any v(OUString{});
                if (e) {
                    switch (e->type()) {
                    case XLVarType::Empty: break;
                    case XLVarType::Number: v <<= e->toNumber(); break;
                    case XLVarType::Text: v <<= toO(e->text()); break;
                    case XLVarType::Boolean:
                    case XLVarType::Date:
                        v <<= e->toNumber();
                        post.push_back({m_a.r1 + i - 1, m_a.c1 + j - 1, e->type(), 0});
                        break;
                    case XLVarType::Error:
                        if (e->isMissing())
                            break;
                        if (e->errorCode() != xlErrNA && e->errorCode() != xlErrDiv0)
                            Fail();
                        post.push_back({m_a.r1 + i - 1, m_a.c1 + j - 1, XLVarType::Error, e->errorCode()});
                        break;
                    case XLVarType::Array: throw EOleException(DISP_E_TYPEMISMATCH, QString(), kSource);
                    }
                }
                rowArr[j - 1] = v;
            }
            rowsArr[i - 1] = row;
        }
        m_book->Call([&] {
            Reference<css::sheet::XCellRangeData> data(UnoRange(), UNO_QUERY_THROW);
            data->setDataArray(rows);
            // Error values one by one (they are rare); dates and booleans get
            // their format per run of cells down a column, in a few calls.
            std::vector<Post> formatted;
            for (const Post& p : post) {
                if (p.type == XLVarType::Error)
                    m_sheet->getCellByPosition(p.c, p.r)->setFormula(p.code == xlErrNA ? A("=NA()") : A("=1/0"));
                else
                    formatted.push_back(p);
            }
            std::sort(formatted.begin(), formatted.end(), [](const Post& x, const Post& y) {
                return x.c != y.c ? x.c < y.c : x.r < y.r;
            });
            for (size_t k = 0; k < formatted.size();) {
                size_t e = k + 1;
                while (e < formatted.size() && formatted[e].c == formatted[k].c &&
                       formatted[e].r == formatted[e - 1].r + 1 && formatted[e].type == formatted[k].type)
                    ++e;
                const bool logical = formatted[k].type == XLVarType::Boolean;
                Reference<css::sheet::XCellFormatRangesSupplier> fs(
                    m_sheet->getCellRangeByPosition(formatted[k].c, formatted[k].r, formatted[k].c, formatted[e - 1].r),
                    UNO_QUERY_THROW);
                Reference<css::container::XIndexAccess> parts = fs->getCellFormatRanges();
                for (sal_Int32 i = 0; i < parts->getCount(); ++i) {
                    Reference<css::beans::XPropertySet> ps(parts->getByIndex(i), UNO_QUERY_THROW);
                    sal_Int32 key = 0;
                    ps->getPropertyValue(A("NumberFormat")) >>= key;
                    const sal_Int16 type = m_book->FormatType(key);
                    if (logical && !(type & css::util::NumberFormat::LOGICAL))
                        ps->setPropertyValue(A("NumberFormat"),
                                             Any(m_book->StandardFormat(css::util::NumberFormat::LOGICAL)));
                    else if (!logical && !(type & (css::util::NumberFormat::DATE | css::util::NumberFormat::TIME)))
                        ps->setPropertyValue(A("NumberFormat"),
                                             Any(m_book->StandardFormat(css::util::NumberFormat::DATE)));
                }
                k = e;
            }
        });
    }

    std::shared_ptr<Book> m_book;
    Reference<css::sheet::XSpreadsheet> m_sheet;
    Area m_a;
    int m_mode;
};

XLRangePtr MakeRange(const std::shared_ptr<Book>& book, const Reference<css::sheet::XSpreadsheet>& sheet, const Area& a,
                     int mode)
{
    return std::make_shared<RangeLO>(book, sheet, a, mode);
}

class SheetLO : public XLWorksheet {
public:
    SheetLO(std::shared_ptr<Book> b, Reference<css::sheet::XSpreadsheet> s) : m_book(std::move(b)), m_sheet(std::move(s)) {}

    QString Name() override
    {
        return m_book->Call([&] {
            Reference<css::container::XNamed> n(m_sheet, UNO_QUERY_THROW);
            return toQ(n->getName());
        });
    }
    int Index() override
    {
        return m_book->Call([&] { return SheetIndexOf(m_book, m_sheet) + 1; });
    }
    XLRangePtr Range(const XLVariant& Cell1, const XLVariant& Cell2) override
    {
        if (m_book->closed)
            throw EOleException(RPC_E_DISCONNECTED, QString(), kSource);
        Area a;
        if (!Cell1.isText() || !ParseRef(Cell1.text(), m_book->MaxCols(), m_book->MaxRows(), a))
            Fail();
        if (!Cell2.isMissing()) {
            Area b;
            if (!Cell2.isText() || !ParseRef(Cell2.text(), m_book->MaxCols(), m_book->MaxRows(), b))
                Fail();
            a = {std::min(a.c1, b.c1), std::min(a.r1, b.r1), std::max(a.c2, b.c2), std::max(a.r2, b.r2)};
        }
        return MakeRange(m_book, m_sheet, a);
    }
    XLRangePtr Cells() override
    {
        return MakeRange(m_book, m_sheet, Area{0, 0, m_book->MaxCols() - 1, m_book->MaxRows() - 1});
    }
    XLRangePtr UsedRange() override
    {
        return m_book->Call([&] {
            Reference<css::sheet::XSheetCellCursor> cur = m_sheet->createCursor();
            Reference<css::sheet::XUsedAreaCursor> used(cur, UNO_QUERY_THROW);
            used->gotoStartOfUsedArea(false);
            used->gotoEndOfUsedArea(true);
            Reference<css::sheet::XCellRangeAddressable> ad(cur, UNO_QUERY_THROW);
            const css::table::CellRangeAddress r = ad->getRangeAddress();
            Area a{r.StartColumn, r.StartRow, std::min<int>(r.EndColumn, m_book->MaxCols() - 1),
                   std::min<int>(r.EndRow, m_book->MaxRows() - 1)};
            return MakeRange(m_book, m_sheet, a);
        });
    }
    bool AutoFilterMode() override
    {
        return m_book->Call([&] {
            Reference<css::sheet::XDatabaseRange> db = SheetDbRange();
            bool on = false;
            if (db.is()) {
                Reference<css::beans::XPropertySet> p(db, UNO_QUERY_THROW);
                p->getPropertyValue(A("AutoFilter")) >>= on;
            }
            return on;
        });
    }
    void setAutoFilterMode(bool value) override
    {
        if (value)
            Fail();
        m_book->Call([&] {
            Reference<css::sheet::XDatabaseRange> db = SheetDbRange();
            if (!db.is())
                return;
            Reference<css::beans::XPropertySet> p(db, UNO_QUERY_THROW);
            bool on = false;
            p->getPropertyValue(A("AutoFilter")) >>= on;
            if (!on)
                return;
            // Drop the filter conditions, then show the rows they hid.
            const css::table::CellRangeAddress area = db->getDataArea();
            Reference<css::sheet::XSheetFilterable> fl(
                m_sheet->getCellRangeByPosition(area.StartColumn, area.StartRow, area.EndColumn, area.EndRow),
                UNO_QUERY);
            if (fl.is())
                fl->filter(fl->createFilterDescriptor(true));
            if (area.EndRow > area.StartRow) {
                Reference<css::table::XColumnRowRange> cr(
                    m_sheet->getCellRangeByPosition(area.StartColumn, area.StartRow + 1, area.EndColumn, area.EndRow),
                    UNO_QUERY_THROW);
                Reference<css::beans::XPropertySet> rows(cr->getRows(), UNO_QUERY_THROW);
                rows->setPropertyValue(A("IsVisible"), Any(true));
            }
            p->setPropertyValue(A("AutoFilter"), Any(false));
        });
    }
    void Activate() override
    {
        m_book->Call([&] {
            m_book->View()->setActiveSheet(m_sheet);
            m_book->office->active = m_book;
        });
    }

private:
    Reference<css::sheet::XDatabaseRange> SheetDbRange()
    {
        Reference<css::beans::XPropertySet> dp(m_book->doc, UNO_QUERY_THROW);
        Reference<css::sheet::XUnnamedDatabaseRanges> un(dp->getPropertyValue(A("UnnamedDatabaseRanges")), UNO_QUERY);
        const sal_Int16 tab = static_cast<sal_Int16>(SheetIndexOf(m_book, m_sheet));
        if (!un.is() || !un->hasByTable(tab))
            return {};
        return Reference<css::sheet::XDatabaseRange>(un->getByTable(tab), UNO_QUERY);
    }

    std::shared_ptr<Book> m_book;
    Reference<css::sheet::XSpreadsheet> m_sheet;
};

class SheetsLO : public XLSheets {
public:
    explicit SheetsLO(std::shared_ptr<Book> b) : m_book(std::move(b)) {}
    int Count() override
    {
        return m_book->Call([&] {
            Reference<css::container::XIndexAccess> ia(m_book->doc->getSheets(), UNO_QUERY_THROW);
            return static_cast<int>(ia->getCount());
        });
    }
    XLWorksheetPtr Item(const XLVariant& Index) override
    {
        return m_book->Call([&]() -> XLWorksheetPtr {
            Reference<css::container::XIndexAccess> ia(m_book->doc->getSheets(), UNO_QUERY_THROW);
            const sal_Int32 n = ia->getCount();
            if (Index.isText()) {
                Reference<css::container::XNameAccess> na(ia, UNO_QUERY_THROW);
                const Sequence<OUString> names = na->getElementNames();
                for (sal_Int32 i = 0; i < names.getLength(); ++i)
                    if (toQ(names[i]).compare(Index.text(), Qt::CaseInsensitive) == 0)
                        return std::make_shared<SheetLO>(
                            m_book, Reference<css::sheet::XSpreadsheet>(na->getByName(names[i]), UNO_QUERY_THROW));
                throw EOleException(DISP_E_BADINDEX, QString(), kSource);
            }
            if (!Index.isNumber())
                throw EOleException(DISP_E_TYPEMISMATCH, QString(), kSource);
            const int i = Index.toInt();
            if (i < 1 || i > n)
                throw EOleException(DISP_E_BADINDEX, QString(), kSource);
            return std::make_shared<SheetLO>(m_book,
                                             Reference<css::sheet::XSpreadsheet>(ia->getByIndex(i - 1), UNO_QUERY_THROW));
        });
    }
private:
    std::shared_ptr<Book> m_book;
};

// The split of a window is only reachable through an interface the office
// marks as deprecated; it is the one that works on a loaded view.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
class WindowLO : public XLWindow {
public:
    explicit WindowLO(std::shared_ptr<Book> b) : m_book(std::move(b)) {}
    bool FreezePanes() override
    {
        return m_book->Call([&] {
            Reference<css::sheet::XViewFreezable> f(m_book->View(), UNO_QUERY_THROW);
            return static_cast<bool>(f->hasFrozenPanes());
        });
    }
    void setFreezePanes(bool value) override
    {
        m_book->Call([&] {
            Reference<css::sheet::XViewFreezable> f(m_book->View(), UNO_QUERY_THROW);
            if (!value) {
                f->freezeAtPosition(0, 0);
                return;
            }
            sal_Int32 col = 0, row = 0;
            ActiveCell(col, row);
            f->freezeAtPosition(col, row);
        });
    }
    bool Split() override
    {
        return m_book->Call([&] {
            Reference<css::sheet::XViewSplitable> s(m_book->View(), UNO_QUERY_THROW);
            Reference<css::sheet::XViewFreezable> f(s, UNO_QUERY_THROW);
            return static_cast<bool>(s->getIsWindowSplit() || f->hasFrozenPanes());
        });
    }
    void setSplit(bool value) override
    {
        m_book->Call([&] {
            Reference<css::sheet::XViewSplitable> s(m_book->View(), UNO_QUERY_THROW);
            if (!value) {
                s->splitAtPosition(0, 0);
                return;
            }
            sal_Int32 col = 0, row = 0;
            ActiveCell(col, row);
            Reference<css::sheet::XViewFreezable> f(s, UNO_QUERY_THROW);
            f->freezeAtPosition(0, 0);
            // splitAtPosition takes pixels; the active cell's position on screen
            // is not known here, so split at a fixed place below and right of A1.
            s->splitAtPosition(col > 0 ? 200 : 0, row > 0 ? 100 : 0);
        });
    }
private:
    void ActiveCell(sal_Int32& col, sal_Int32& row)
    {
        Reference<css::view::XSelectionSupplier> sel(m_book->View(), UNO_QUERY_THROW);
        Reference<css::sheet::XCellRangeAddressable> ad(sel->getSelection(), UNO_QUERY);
        if (ad.is()) {
            const css::table::CellRangeAddress a = ad->getRangeAddress();
            col = a.StartColumn;
            row = a.StartRow;
        }
    }
    std::shared_ptr<Book> m_book;
};

#pragma GCC diagnostic pop

class WorkbookLO : public XLWorkbook {
public:
    explicit WorkbookLO(std::shared_ptr<Book> b) : m_book(std::move(b)) {}
    QString Name() override
    {
        Check();
        return QFileInfo(m_book->fullName).fileName();
    }
    QString FullName() override
    {
        Check();
        return m_book->fullName;
    }
    int FileFormat() override
    {
        Check();
        return m_book->format;
    }
    bool ReadOnly() override
    {
        Check();
        return m_book->readOnly;
    }
    XLSheetsPtr Worksheets() override
    {
        Check();
        return std::make_shared<SheetsLO>(m_book);
    }
    void Activate() override
    {
        Check();
        m_book->office->EnsureAlive();
        m_book->office->active = m_book;
    }
    void SaveAs(const XLVariant& Filename, const XLVariant& FileFormat, const XLVariant& Password, const XLVariant&,
                const XLVariant&, const XLVariant&, const XLVariant&, const XLVariant&, const XLVariant&, const XLVariant&,
                const XLVariant&, const XLVariant&) override
    {
        Check();
        if (!Filename.isText() || Filename.text().trimmed().isEmpty())
            Fail();
        const QString path = QFileInfo(Filename.text()).absoluteFilePath();
        int format = m_book->format;
        const QString ext = QFileInfo(path).suffix().toLower();
        if (!FileFormat.isMissing()) {
            format = FileFormat.toInt();
            if (format != xlExcel8 && format != xlOpenXMLWorkbook)
                Fail(QStringLiteral("This file format is not supported."));
        } else if (ext == QLatin1String("xls")) {
            format = xlExcel8;
        } else if (ext == QLatin1String("xlsx")) {
            format = xlOpenXMLWorkbook;
        }
        // As the spreadsheet program does, a workbook is never saved over the
        // file of another open workbook, nor over its own file when it was
        // opened read-only: the workbooks work on private copies, so nothing
        // else would keep such a file (a template, a data source) from being
        // replaced.
        for (const auto& other : m_book->office->books) {
            if (other->closed || other->neverSaved || !SameFile(other->fullName, path))
                continue;
            const QString name = QFileInfo(other->fullName).fileName();
            if (other != m_book)
                Fail(QStringLiteral("The workbook '%1' is open and cannot be replaced.").arg(name));
            if (other->readOnly)
                Fail(QStringLiteral("The workbook '%1' is read-only; save it under a new name.").arg(name));
        }
        const QString password = Password.isMissing() ? m_book->password : Password.toText();
        m_book->Call([&] { StoreReplacing(m_book, path, format, password); });
        m_book->fullName = path;
        if (format != m_book->format || !FileFormat.isMissing() || ext == QLatin1String("xls") ||
            ext == QLatin1String("xlsx"))
            m_book->otherFilter.clear();
        m_book->format = format;
        m_book->readOnly = false;
        m_book->neverSaved = false;
        m_book->password = password;
    }
    void Close(const XLVariant& SaveChanges, const XLVariant& Filename, const XLVariant& RouteWorkbook) override
    {
        Check();
        if (!Filename.isMissing() || !RouteWorkbook.isMissing())
            Fail();
        const bool save = !SaveChanges.isMissing() && SaveChanges.toBoolean();
        if (save) {
            if (m_book->readOnly || m_book->neverSaved)
                Fail(QStringLiteral("The workbook '%1' is read-only; save it under a new name.")
                         .arg(QFileInfo(m_book->fullName).fileName()));
            m_book->Call([&] { StoreReplacing(m_book, m_book->fullName, m_book->format, m_book->password); });
        }
        std::shared_ptr<Office> office = m_book->office;
        if (!office->dead && !office->quit) {
            try {
                office->Call([&] { m_book->Close(); });
            } catch (const EOleException&) {
                m_book->closed = true;
            }
        } else {
            m_book->closed = true;
            QDir(m_book->docDir).removeRecursively();
        }
        auto& v = office->books;
        v.erase(std::remove(v.begin(), v.end(), m_book), v.end());
        if (office->active.lock() == m_book || office->active.expired())
            office->active = v.empty() ? std::weak_ptr<Book>() : std::weak_ptr<Book>(v.back());
    }
private:
    void Check()
    {
        if (m_book->closed)
            throw EOleException(RPC_E_DISCONNECTED, QString(), kSource);
    }
    std::shared_ptr<Book> m_book;
};

std::shared_ptr<Book> Register(const std::shared_ptr<Office>& office, std::shared_ptr<Book> book)
{
    office->books.push_back(book);
    office->active = book;
    return book;
}

class WorkbooksLO : public XLWorkbooks {
public:
    explicit WorkbooksLO(std::shared_ptr<Office> o) : m_office(std::move(o)) {}
    int Count() override
    {
        m_office->EnsureAlive();
        return static_cast<int>(m_office->books.size());
    }
    XLWorkbookPtr Item(const XLVariant& Index) override
    {
        m_office->EnsureAlive();
        if (Index.isText()) {
            for (const auto& b : m_office->books)
                if (QFileInfo(b->fullName).fileName().compare(Index.text(), Qt::CaseInsensitive) == 0)
                    return std::make_shared<WorkbookLO>(b);
            throw EOleException(DISP_E_BADINDEX, QString(), kSource);
        }
        const int i = Index.toInt();
        if (i < 1 || i > static_cast<int>(m_office->books.size()))
            throw EOleException(DISP_E_BADINDEX, QString(), kSource);
        return std::make_shared<WorkbookLO>(m_office->books[static_cast<size_t>(i - 1)]);
    }
    XLWorkbookPtr Add() override
    {
        auto book = std::make_shared<Book>();
        book->office = m_office;
        book->docDir = m_office->NewDocDir();
        book->neverSaved = true;
        book->format = xlOpenXMLWorkbook;
        int n = 1;
        for (const auto& b : m_office->books)
            if (b->neverSaved)
                ++n;
        book->fullName = QStringLiteral("Book%1").arg(n);
        m_office->Call([&] {
            Reference<css::frame::XComponentLoader> loader(m_office->desktop, UNO_QUERY_THROW);
            std::vector<css::beans::PropertyValue> args = {Prop("Hidden", Any(true))};
            book->comp = loader->loadComponentFromURL(A("private:factory/scalc"), A("_blank"), 0, SeqOf(args));
            book->doc.set(book->comp, UNO_QUERY_THROW);
            book->model.set(book->comp, UNO_QUERY_THROW);
            // One worksheet named as the spreadsheet program names it.
            Reference<css::container::XIndexAccess> ia(book->doc->getSheets(), UNO_QUERY_THROW);
            Reference<css::container::XNamed> first(ia->getByIndex(0), UNO_QUERY_THROW);
            first->setName(A("Sheet1"));
        });
        return std::make_shared<WorkbookLO>(Register(m_office, book));
    }
    XLWorkbookPtr Open(const XLVariant& FileName, const XLVariant&, const XLVariant& ReadOnly, const XLVariant&,
                       const XLVariant& Password, const XLVariant&, const XLVariant&, const XLVariant&, const XLVariant&,
                       const XLVariant&, const XLVariant&, const XLVariant&, const XLVariant&, const XLVariant&,
                       const XLVariant&) override
    {
        m_office->EnsureAlive();
        if (!FileName.isText() || FileName.text().trimmed().isEmpty())
            Fail(QStringLiteral("No workbook was named."));
        const QString path = QFileInfo(FileName.text()).absoluteFilePath();
        const QString shown = QDir::toNativeSeparators(path);
        const QFileInfo fi(path);
        if (!fi.exists() || !fi.isFile())
            Fail(QStringLiteral("The workbook '%1' was not found.").arg(shown));
        if (fi.size() == 0)
            Fail(QStringLiteral("The file '%1' is not a workbook.").arg(shown));
        const bool readOnly = !ReadOnly.isMissing() && ReadOnly.toBoolean();
        const QString password = Password.isMissing() ? QString() : Password.toText();

        auto book = std::make_shared<Book>();
        book->office = m_office;
        book->docDir = m_office->NewDocDir();
        book->fullName = path;
        book->readOnly = readOnly;
        book->password = password;
        // Work on a private copy: the original is never locked or changed.
        const QString copy = book->docDir + QStringLiteral("/book.") + (fi.suffix().isEmpty() ? QStringLiteral("bin") : fi.suffix());
        if (!QFile::copy(path, copy)) {
            QDir(book->docDir).removeRecursively();
            Fail(QStringLiteral("The workbook '%1' could not be read.").arg(shown));
        }
        rtl::Reference<AbortingHandler> handler(new AbortingHandler);
        try {
            m_office->Call([&] {
                std::vector<css::beans::PropertyValue> args = {
                    Prop("Hidden", Any(true)),
                    Prop("ReadOnly", Any(false)),
                    Prop("InteractionHandler", Any(Reference<css::task::XInteractionHandler>(handler.get()))),
                    Prop("MacroExecutionMode", Any(css::document::MacroExecMode::NEVER_EXECUTE)),
                    Prop("UpdateDocMode", Any(css::document::UpdateDocMode::NO_UPDATE)),
                };
                if (!password.isEmpty())
                    args.push_back(Prop("Password", Any(toO(password))));
                Reference<css::frame::XComponentLoader> loader(m_office->desktop, UNO_QUERY_THROW);
                try {
                    book->comp = loader->loadComponentFromURL(FileUrl(copy), A("_blank"), 0, SeqOf(args));
                } catch (const css::lang::IllegalArgumentException&) {
                    book->comp.clear();
                } catch (const css::io::IOException&) {
                    book->comp.clear();
                }
                if (!book->comp.is()) {
                    if (handler->asked("PasswordRequest"))
                        Fail(password.isEmpty()
                                 ? QStringLiteral("The workbook '%1' is protected by a password, and no password was given.").arg(shown)
                                 : QStringLiteral("The password given for the workbook '%1' is not correct.").arg(shown));
                    Fail(QStringLiteral("The file '%1' is not a workbook that can be opened.").arg(shown));
                }
                book->doc.set(book->comp, UNO_QUERY);
                book->model.set(book->comp, UNO_QUERY);
                if (!book->doc.is() || !book->model.is()) {
                    book->Close();
                    Fail(QStringLiteral("The file '%1' is not a workbook that can be opened.").arg(shown));
                }
                OUString filter;
                const Sequence<css::beans::PropertyValue> loaded = book->model->getArgs();
                for (sal_Int32 i = 0; i < loaded.getLength(); ++i)
                    if (loaded[i].Name == "FilterName")
                        loaded[i].Value >>= filter;
                const QString f = toQ(filter);
                if (f.startsWith(QLatin1String("MS Excel 97")) || f.startsWith(QLatin1String("MS Excel 95")) ||
                    f.startsWith(QLatin1String("MS Excel 5.0")) || f.startsWith(QLatin1String("MS Excel 4.0")))
                    book->format = xlExcel8;
                else if (f.startsWith(QLatin1String("Calc MS Excel 2007")) || f.startsWith(QLatin1String("Calc Office Open XML")))
                    book->format = xlOpenXMLWorkbook;
                else {
                    book->format = xlOpenXMLWorkbook;
                    book->otherFilter = f;
                }
            });
        } catch (...) {
            if (!book->closed && book->comp.is() && !m_office->dead) {
                try {
                    m_office->Call([&] { book->Close(); });
                } catch (...) {
                }
            }
            QDir(book->docDir).removeRecursively();
            throw;
        }
        return std::make_shared<WorkbookLO>(Register(m_office, book));
    }
private:
    std::shared_ptr<Office> m_office;
};

class ApplicationLO : public XLApplication {
public:
    ApplicationLO() : m_office(std::make_shared<Office>()) { m_office->Start(); }
    ~ApplicationLO() override { m_office->Quit(); }

    bool Visible() override
    {
        m_office->EnsureAlive();
        return false;
    }
    void setVisible(bool) override { m_office->EnsureAlive(); }
    bool DisplayAlerts() override
    {
        m_office->EnsureAlive();
        return m_displayAlerts;
    }
    void setDisplayAlerts(bool value) override
    {
        m_office->EnsureAlive();
        m_displayAlerts = value;
    }
    XLWorkbooksPtr Workbooks() override
    {
        m_office->EnsureAlive();
        return std::make_shared<WorkbooksLO>(m_office);
    }
    XLWorkbookPtr ActiveWorkbook() override
    {
        return std::make_shared<WorkbookLO>(ActiveBook());
    }
    XLWindowPtr ActiveWindow() override { return std::make_shared<WindowLO>(ActiveBook()); }
    XLRangePtr Range(const XLVariant& Cell1, const XLVariant& Cell2) override
    {
        std::shared_ptr<Book> book = ActiveBook();
        Reference<css::sheet::XSpreadsheet> sheet = book->Call([&] { return book->View()->getActiveSheet(); });
        return SheetLO(book, sheet).Range(Cell1, Cell2);
    }
    void Quit() override { m_office->Quit(); }

    Office& office() { return *m_office; }

private:
    std::shared_ptr<Book> ActiveBook()
    {
        m_office->EnsureAlive();
        std::shared_ptr<Book> b = m_office->active.lock();
        if (!b || b->closed)
            Fail();
        return b;
    }
    std::shared_ptr<Office> m_office;
    bool m_displayAlerts = true;
};

void Office::Quit()
{
    if (quit)
        return;
    quit = true;
    if (pid > 0 && !reaped && !dead && desktop.is() && watchdog) {
        // Close the workbooks without saving, then end the office; a hang here
        // is cut short by the watchdog.
        watchdog->arm(std::min(timeoutMs, 15000));
        for (auto& b : books) {
            try {
                b->Close();
            } catch (...) {
            }
        }
        try {
            desktop->terminate();
        } catch (...) {
        }
        watchdog->disarm();
    }
    for (auto& b : books) {
        b->closed = true;
        b->comp.clear();
        b->doc.clear();
        b->model.clear();
    }
    books.clear();
    active.reset();
    desktop.clear();
    Reap(dead ? 0 : 5000);
    watchdog.reset();
    if (!workDir.isEmpty())
        QDir(workDir).removeRecursively();
}

} // namespace

// ---------------------------------------------------------------------------
// Public functions
// ---------------------------------------------------------------------------

XLApplicationPtr CreateXLApplication_LO()
{
    return std::make_shared<ApplicationLO>();
}

void XLSetDefaultCallTimeout(int milliseconds)
{
    g_defaultTimeout = milliseconds > 0 ? milliseconds : kStandardTimeout;
}

int XLDefaultCallTimeout()
{
    return g_defaultTimeout;
}

pid_t XLOfficeProcessId(XLApplication* app)
{
    auto* lo = dynamic_cast<ApplicationLO*>(app);
    if (!lo || lo->office().reaped)
        return 0;
    return lo->office().pid;
}

void XLSetCallTimeout(XLApplication* app, int milliseconds)
{
    if (auto* lo = dynamic_cast<ApplicationLO*>(app))
        lo->office().timeoutMs = milliseconds > 0 ? milliseconds : g_defaultTimeout;
}
