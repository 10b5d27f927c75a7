// The automation layer over LibreOffice (see XLAuto_LO.h).
//
// One application object = one office process: soffice.bin started by us in
// its own process group with a throw-away profile and a unique pipe, reached
// through a UNO bridge. Workbooks are loaded hidden from a private copy of the
// file (so the original is never locked or changed, and formatting changes
// work on workbooks opened read-only), with macros never run and links never
// updated; its window is shown (by the headless office, on no screen) only
// where a window of a size matters, the save among them (see
// Book::ShowWindow). Saving stores into the office's work folder, and this
// program copies the file to a temporary file beside the target and renames
// it over the target, so a failed save leaves the old file as it was and the
// office leaves nothing in the target's folder.
#include "spreadsheet/XLAuto_LO.h"
#include "spreadsheet/XLAuto_LO_Impl.h"
#include "spreadsheet/XLAuto_LO_Start.h"

#include "app/klDescriptorLimit.h"
#include "app/klMemoryLimit.h"
#include "app/klProcessLimit.h"

#include <system_error>

namespace xllo {

const char* const kSource = "LibreOffice Calc";
const char* const kFilterXls = "MS Excel 97";
const char* const kFilterXlsx = "Calc MS Excel 2007 XML";
const char* const kFilterCsv = "Text - txt - csv (StarCalc)";
const char* const kProgramDir = LO_PROGRAM_DIR;

namespace {
// Long enough for the load or save of a large workbook on a slow machine.
constexpr int kStandardTimeout = 120000;
} // namespace
int g_defaultTimeout = kStandardTimeout;

namespace {
std::mutex g_hookMutex;
XLWaitHook g_waitHook;
} // namespace

XLWaitHook WaitHook()
{
    std::lock_guard<std::mutex> lock(g_hookMutex);
    return g_waitHook;
}

std::thread StartThread(std::function<void()> run)
{
    try {
        return std::thread(std::move(run));
    } catch (const std::system_error& e) {
        throw EOleException(XL_E_FAILED, ThreadRefused(QString::fromLocal8Bit(e.what()), e.code().value()), kSource);
    }
}

QString ThreadRefused(const QString& why, int error)
{
    if (const QString processes = RefusedByProcessLimit(error); !processes.isEmpty())
        return QStringLiteral("The program could not start a thread for LibreOffice (%1): %2.").arg(why, processes);
    const TklSessionLimit limit = SessionMemoryLimit();
    return QStringLiteral("The program could not start a thread for LibreOffice (%1)").arg(why) +
           (limit ? QStringLiteral(": ") + limit.Reached() + QLatin1Char('.') : QStringLiteral("."));
}

CallThread::CallThread()
{
    m_thread = StartThread([this] { run(); });
}

CallThread::~CallThread()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_cv.notify_all();
    m_thread.join();
}

void CallThread::Start(std::function<void()> Task)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_task = std::move(Task);
        m_busy = true;
    }
    m_cv.notify_all();
}

bool CallThread::WaitFor(int ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !m_busy; });
}

bool CallThread::Busy() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_busy;
}

void CallThread::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_cv.wait(lock, [this] { return m_stop || m_task; });
        if (m_stop)
            return;
        std::function<void()> task = std::move(m_task);
        m_task = nullptr;
        lock.unlock();
        task();
        lock.lock();
        m_busy = false;
        m_cv.notify_all();
    }
}

void Office::RunHook(const XLWaitHook& Hook)
{
    try {
        Hook();
    } catch (...) {
        MarkDead();
        throw;
    }
}

void Office::Waiting(const XLWaitHook& Hook, const std::function<void()>& Task)
{
    if (!caller)
        caller = std::make_unique<CallThread>();
    std::exception_ptr failure, stop;
    caller->Start([&] {
        try {
            Task();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    // Once the office has been stopped, its call comes back at once: the
    // connection ends with it.
    while (!caller->WaitFor(kWaitSliceMs)) {
        if (stop)
            continue;
        try {
            RunHook(Hook);
        } catch (...) {
            stop = std::current_exception();
        }
    }
    if (stop)
        std::rethrow_exception(stop);
    if (failure)
        std::rethrow_exception(failure);
}

OUString FileUrl(const QString& path)
{
    OUString url;
    if (osl::FileBase::getFileURLFromSystemPath(toO(path), url) != osl::FileBase::E_None)
        throw EOleException(XL_E_FAILED, QStringLiteral("The path '%1' is not valid.").arg(path), kSource);
    return url;
}

[[noreturn]] void Fail(const QString& description)
{
    throw EOleException(XL_E_FAILED, description, kSource);
}

QString DurationText(int ms)
{
    if (ms == 1000)
        return QStringLiteral("1 second");
    // QString::number writes a point whatever the locale.
    return QStringLiteral("%1 seconds").arg(QString::number(ms / 1000.0, 'g', 10));
}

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

namespace {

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
            // The connection reads the office's type libraries, each a file.
            if (const QString files = DescriptorLimitAsCause(); !files.isEmpty())
                throw EOleException(CO_E_SERVER_EXEC_FAILURE,
                                    QStringLiteral("The office connection could not be prepared: this program has no "
                                                   "file descriptor left, as %1.")
                                        .arg(files),
                                    kSource);
            throw EOleException(CO_E_SERVER_EXEC_FAILURE,
                                QStringLiteral("The office connection could not be prepared: %1").arg(CleanOfficeMessage(e.Message)),
                                kSource);
        }
    }
    return *ctx;
}

} // namespace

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

void Office::RemoveFiles()
{
    RemoveOfficePipes(pipe, profileUrl);
    if (!workDir.isEmpty())
        QDir(workDir).removeRecursively();
}

long long GroupCpuTicks(pid_t leader, std::vector<QByteArray>& group, bool* running)
{
    if (running)
        *running = false;
    if (leader <= 0)
        return -1;
    // pid (comm) state ppid pgrp ...: the state (field 3), the process group
    // (field 5), and the processor time of all the process's threads (utime,
    // stime: fields 14 and 15) and of its children that have ended (cutime,
    // cstime: fields 16 and 17).
    auto fields = [](const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return QList<QByteArray>();
        const QByteArray stat = f.readAll();
        return stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    };
    const QByteArray pgrp = QByteArray::number(leader);
    const QList<QByteArray> office = fields(QStringLiteral("/proc/") + QString::fromLatin1(pgrp) + QStringLiteral("/stat"));
    if (office.size() < 15 || office[0] == "T" || office[0] == "t" || office[0] == "Z")
        return -1;
    auto ticksOf = [](const QList<QByteArray>& process) {
        return process[11].toLongLong() + process[12].toLongLong() + process[13].toLongLong() + process[14].toLongLong();
    };
    long long ticks = ticksOf(office);
    if (!running) {
        // Cheap, at the start of every call: the processes of the group seen
        // at the last look.
        for (const QByteArray& p : group) {
            const QList<QByteArray> process = fields(QStringLiteral("/proc/") + QString::fromLatin1(p) + QStringLiteral("/stat"));
            if (process.size() >= 15 && process[2] == pgrp)
                ticks += ticksOf(process);
        }
        return ticks;
    }
    // The office works in any of its threads, and in the processes it
    // starts (its process group): a thread that runs or waits for a
    // processor (R), or waits for the disk (D), is working.
    group.clear();
    auto working = [&](const QString& dir) {
        for (const QString& t : QDir(dir + QStringLiteral("/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QList<QByteArray> thread = fields(dir + QStringLiteral("/task/") + t + QStringLiteral("/stat"));
            if (!thread.isEmpty() && (thread[0] == "R" || thread[0] == "D"))
                return true;
        }
        return false;
    };
    *running = working(QStringLiteral("/proc/") + QString::fromLatin1(pgrp));
    for (const QString& p : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (p.isEmpty() || !p.at(0).isDigit() || p == QLatin1String(pgrp))
            continue;
        const QString dir = QStringLiteral("/proc/") + p;
        const QList<QByteArray> process = fields(dir + QStringLiteral("/stat"));
        if (process.size() < 15 || process[2] != pgrp)
            continue;
        group.push_back(p.toLatin1());
        ticks += ticksOf(process);
        if (!*running)
            *running = working(dir);
    }
    return ticks;
}

long long Office::CpuTicks(bool* running) const
{
    if (running)
        *running = false;
    if (pid <= 0 || reaped)
        return -1;
    std::lock_guard<std::mutex> lock(groupMutex);
    return GroupCpuTicks(pid, group, running);
}

bool Office::Working()
{
    bool running = false;
    const long long now = CpuTicks(&running);
    const long long before = lastTicks.exchange(now);
    if (now < 0 || before < 0)
        return false;
    // Running (perhaps waiting for a processor on a busy machine, or for the
    // disk), or it has used at least 1% of the period, and at least one tick,
    // since the last look.
    const long long perTick = 1000 / std::max(1L, sysconf(_SC_CLK_TCK));
    const long long needed = std::max(1LL, timeoutMs / 100 / std::max(1LL, perTick));
    const bool working = running || now - before >= needed;
    if (working)
        ++busyLooks;
    return working;
}

Watchdog::Watchdog(std::function<void()> onArm, std::function<bool()> stillBusy, std::function<void()> onTimeout)
    : m_onArm(std::move(onArm)), m_stillBusy(std::move(stillBusy)), m_onTimeout(std::move(onTimeout))
{
    m_thread = StartThread([this] { run(); });
}

Watchdog::~Watchdog()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_cv.notify_all();
    m_thread.join();
}

void Watchdog::arm(int ms, int periods)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_depth++ == 0) {
        if (m_onArm)
            m_onArm();
        m_period = std::chrono::milliseconds(ms);
        m_periods = 1;
        m_maxPeriods = std::max(1, periods);
        m_deadline = std::chrono::steady_clock::now() + m_period;
        m_armed = true;
        m_cv.notify_all();
    }
}

void Watchdog::disarm()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_depth > 0 && --m_depth == 0) {
        m_armed = false;
        m_cv.notify_all();
    }
}

void Watchdog::setPeriod(int ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_armed)
        return;
    m_period = std::chrono::milliseconds(ms);
    m_deadline = std::chrono::steady_clock::now() + m_period;
    m_cv.notify_all();
}

void Watchdog::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        if (!m_armed) {
            m_cv.wait(lock);
            continue;
        }
        const auto deadline = m_deadline;
        m_cv.wait_until(lock, deadline);
        if (m_stop || !m_armed || m_deadline != deadline || std::chrono::steady_clock::now() < deadline)
            continue;
        if (m_periods < m_maxPeriods && m_stillBusy && m_stillBusy()) {
            ++m_periods;
            m_deadline = deadline + m_period;
            continue;
        }
        m_armed = false;
        m_fired = true;
        lock.unlock();
        m_onTimeout();
        lock.lock();
    }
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

namespace {

std::mutex g_seamMutex;
XLCountSeam g_countSeam;

} // namespace

XLCountSeam CountSeam()
{
    std::lock_guard<std::mutex> lock(g_seamMutex);
    return g_countSeam;
}

namespace {

// Removes the work folders that earlier runs of the program left behind when
// they ended without quitting their offices (their process no longer exists).
void SweepStaleWorkDirs()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const QDir tmp(QDir::tempPath());
        const QRegularExpression re(QStringLiteral("^kl-office-(\\d+)-......$"));
        for (const QFileInfo& fi : tmp.entryInfoList({QStringLiteral("kl-office-*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
            // A link's owner, as QFileInfo tells it, is its target's: a link
            // another user put here is never followed.
            const QRegularExpressionMatch m = re.match(fi.fileName());
            if (!m.hasMatch() || fi.isSymLink() || fi.ownerId() != getuid())
                continue;
            const pid_t owner = static_cast<pid_t>(m.captured(1).toLongLong());
            if (owner > 0 && owner != getpid() && ::kill(owner, 0) != 0 && errno == ESRCH) {
                // The office's single-instance pipe, named after its
                // profile, went with neither.
                RemoveProfilePipes(fi.absoluteFilePath());
                QDir(fi.absoluteFilePath()).removeRecursively();
            }
        }
        SweepStalePipeFolders();
    });
}

} // namespace

QString Office::Prepare(QString* seedCopied)
{
    SweepStaleWorkDirs();
    // The seed is made first, so that a cancel meanwhile leaves nothing of this office.
    const QString seed = ProfileSeed([] {
        if (const XLWaitHook hook = WaitHook())
            hook();
    });
    QByteArray tmpl = (QDir::tempPath() + QStringLiteral("/kl-office-%1-XXXXXX").arg(getpid())).toLocal8Bit();
    if (!mkdtemp(tmpl.data()))
        throw EOleException(CO_E_SERVER_EXEC_FAILURE,
                            QStringLiteral("No temporary folder for LibreOffice could be created."), kSource);
    workDir = QString::fromLocal8Bit(tmpl);
    // The profile names the office's single-instance pipe: a name no other
    // user can guess in a folder no other user can list.
    const QString profile = NewProfileFolder(workDir);
    fromSeed = !seed.isEmpty() && CopyProfile(seed, profile);
    if (!seed.isEmpty() && !fromSeed)
        WarnFreshProfile(SeedLoss::NotCopied, QStringLiteral("its profile seed %1 could not be copied.").arg(seed));
    if (!fromSeed)
        WriteProfile(profile);
    profileUrl = toQ(FileUrl(profile));
    *seedCopied = fromSeed ? seed : QString();
    // The office's own temporary files (its pipe, its scratch folders) stay
    // in the work folder and go with it, also when the office is killed.
    const QByteArray tmpDir = QFile::encodeName(workDir + QStringLiteral("/tmp"));
    QDir().mkpath(QFile::decodeName(tmpDir));
    // The office's control pipe, through which whoever reaches it can drive
    // the office as this user, in a folder that only this user may enter.
    if (!MakeOfficePipeFolder(&pipe)) {
        QDir(workDir).removeRecursively();
        throw EOleException(CO_E_SERVER_EXEC_FAILURE,
                            QStringLiteral("No folder for the pipe of LibreOffice could be created."), kSource);
    }
    return profile;
}

void Office::Start()
{
    // The connection to the office takes its answers in from the start.
    EnsureRoom();
    // Under the process limit of the session, an office starts only where
    // the user's processes leave room for it and the threads of ours that
    // work with it, before anything of it is made: a thread that the
    // connection to it cannot start ends this program.
    if (long long free = 0; ProcessRoomShort(OfficeTasks(), &free))
        throw EOleException(CO_E_SERVER_EXEC_FAILURE,
                            QStringLiteral("LibreOffice was not started: %1 (%2 processes are left free, and LibreOffice "
                                           "needs %3 with the threads of this program that work with it).")
                                .arg(ProcessLimitReached(SessionProcessLimit()))
                                .arg(free)
                                .arg(OfficeTasks()),
                            kSource);
    Reference<css::uno::XComponentContext> local = LocalContext();

    QString seed;
    const QString profile = Prepare(&seed);

    memoryMark = workDir + QStringLiteral("/memory-refused");
    const QString pipeMark = workDir + QStringLiteral("/pipe-refused");
    OfficeLibraries libraries(memoryMark, workDir, pipeMark, pipe.folder);
    if (!libraries.Memory())
        memoryMark.clear();

    StartPlan plan;
    plan.args =
        OfficeCommandLine(QByteArray("--accept=pipe,name=") + pipe.name.toUtf8() + ";urp;StarOffice.ComponentContext");
    plan.tmpDir = QFile::encodeName(workDir + QStringLiteral("/tmp"));
    plan.profile = profile;
    plan.pipe = &pipe;
    plan.pipeMark = pipeMark;
    plan.seed = seed;
    plan.memoryMark = memoryMark;
    plan.ticks = [this](bool* running) { return CpuTicks(running); };
    Reference<css::bridge::XUnoUrlResolver> resolver = css::bridge::UnoUrlResolver::create(local);
    const OUString url = A("uno:pipe,name=") + toO(pipe.name) + A(";urp;StarOffice.ComponentContext");
    // The watchdog's thread is started before the office, so that an office
    // is never left without one; it cuts a connection that hangs short.
    watchdog = std::make_unique<Watchdog>(
        [this] { lastTicks = CpuTicks(); }, [this] { return Working(); }, [this] { KillGroup(SIGKILL); });
    plan.connect = [&] {
        watchdog->arm(15000);
        try {
            Reference<css::uno::XInterface> answer = resolver->resolve(url);
            watchdog->disarm();
            return answer;
        } catch (...) {
            watchdog->disarm();
            throw;
        }
    };
    plan.wait = [this] {
        if (const XLWaitHook hook = WaitHook())
            RunHook(hook);
    };

    OfficeStart start(std::move(plan), libraries, pid, reaped);
    // Whatever ends the start leaves neither the office nor its files.
    auto abandon = [&] {
        profileUrl = start.ProfileUrl();
        MarkDead();
        Reap(0);
        RemoveFiles();
    };
    try {
        start.Run();
    } catch (...) {
        abandon();
        throw;
    }
    profileUrl = start.ProfileUrl();
    fromSeed = start.FromSeed();
    restarts = start.Restarts();
    retriedFresh = start.RetriedFresh();
    if (start.state() != OfficeStart::State::Answered) {
        abandon();
        throw EOleException(CO_E_SERVER_EXEC_FAILURE, start.Failure(), kSource);
    }
    if (!libraries.Memory())
        memoryMark.clear();
    try {
        start.NoteUse();
        desktop = Call([&] { return css::frame::Desktop::create(start.Remote()); });
    } catch (const EOleException& e) {
        // This program's own memory, not the office, ended the start.
        QString why = e.Message;
        if (!roomShort) {
            start.NoteUse();
            why = start.FailedBecause(QStringLiteral("LibreOffice could not be reached: %1").arg(e.Message));
        }
        abandon();
        throw EOleException(CO_E_SERVER_EXEC_FAILURE, why, kSource);
    }
}

void Office::Quit()
{
    if (quit)
        return;
    quit = true;
    if (pid > 0 && !reaped && !dead && desktop.is() && watchdog) {
        // Close the workbooks without saving, then end the office; a hang here
        // is cut short by the watchdog.
        watchdog->arm(std::min(timeoutMs.load(), 15000));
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
        b->sheetIndexes.clear();
        b->comp.clear();
        b->doc.clear();
        b->model.clear();
    }
    books.clear();
    active.reset();
    desktop.clear();
    // The watch ends before the office is reaped, so that it never signals
    // a process that has taken the office's number.
    memoryWatch.reset();
    Reap(dead ? 0 : 5000);
    // The office is gone: a call still on the call thread has come back.
    caller.reset();
    watchdog.reset();
    RemoveFiles();
}

namespace {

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
        return MakeWorkbooks(m_office);
    }
    XLWorkbookPtr ActiveWorkbook() override
    {
        return MakeWorkbook(ActiveBook());
    }
    XLWindowPtr ActiveWindow() override { return MakeWindow(ActiveBook()); }
    XLRangePtr Range(const XLVariant& Cell1, const XLVariant& Cell2) override
    {
        std::shared_ptr<Book> book = ActiveBook();
        Reference<css::sheet::XSpreadsheet> sheet = book->Call([&] { return book->View()->getActiveSheet(); });
        return MakeSheet(book, sheet)->Range(Cell1, Cell2);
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

} // namespace
} // namespace xllo

using namespace xllo;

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
    if (auto* lo = dynamic_cast<ApplicationLO*>(app)) {
        lo->office().timeoutMs = milliseconds > 0 ? milliseconds : g_defaultTimeout;
        if (lo->office().watchdog)
            lo->office().watchdog->setPeriod(lo->office().timeoutMs);
    }
}
void XLSetBusyPeriods(XLApplication* app, int periods)
{
    if (auto* lo = dynamic_cast<ApplicationLO*>(app))
        lo->office().busyPeriods = periods > 0 ? periods : Watchdog::kMaxPeriods;
}

XLWaitHook SetXLWaitHook(XLWaitHook Hook)
{
    std::lock_guard<std::mutex> lock(g_hookMutex);
    std::swap(g_waitHook, Hook);
    return Hook;
}

void StopXLApplication(XLApplication* App)
{
    if (auto* lo = dynamic_cast<ApplicationLO*>(App))
        lo->office().MarkDead();
}

XLOfficeStart XLOfficeStartInfo(XLApplication* app)
{
    XLOfficeStart info;
    if (auto* lo = dynamic_cast<ApplicationLO*>(app)) {
        info.fromSeed = lo->office().fromSeed;
        info.restarts = lo->office().restarts;
        info.retriedFresh = lo->office().retriedFresh;
    }
    return info;
}

long XLProfileSeedsMade()
{
    return ProfileSeedsMade();
}

long XLTextExportCount(XLApplication* app)
{
    auto* lo = dynamic_cast<ApplicationLO*>(app);
    return lo ? lo->office().textExports.load() : 0;
}

long XLCallCount(XLApplication* app)
{
    auto* lo = dynamic_cast<ApplicationLO*>(app);
    return lo ? lo->office().calls.load() : 0;
}

long XLBusyLooks(XLApplication* app)
{
    auto* lo = dynamic_cast<ApplicationLO*>(app);
    return lo ? lo->office().busyLooks.load() : 0;
}

XLOfficeBudget XLOfficeMemoryBudget(XLApplication* app)
{
    XLOfficeBudget b;
    if (auto* lo = dynamic_cast<ApplicationLO*>(app)) {
        b.resident = lo->office().budget;
        if (b.resident > 0)
            b.addressSpace = static_cast<long long>(
                std::min<rlim_t>(lo->office().addressReserve + static_cast<rlim_t>(b.resident), OfficeMemoryLimit()));
    }
    return b;
}

XLCountSeam SetXLCountSeam(XLCountSeam Seam)
{
    std::lock_guard<std::mutex> lock(g_seamMutex);
    std::swap(g_countSeam, Seam);
    return Seam;
}
