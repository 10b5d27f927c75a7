// The memory budget of an office that has opened outside workbooks (see
// XLAuto_LO_Budget.h and Office::AddToBudget): the limits the system holds
// the office to, the watch of its peak resident memory, and the verdict on
// an office that fails under its budget.
#include "spreadsheet/XLAuto_LO_Budget.h"
#include "spreadsheet/XLAuto_LO_Impl.h"

#include "app/klMemoryLimit.h"

#include <QByteArrayView>

#include <array>

namespace xllo {

namespace {

rlim_t MachineShare()
{
    // Half of the machine's memory, so that no workbook can make the office
    // take the machine; at least 3 GiB, three times the address space the
    // office takes to load and save a list of 150,000 tasks.
    const long long pages = sysconf(_SC_PHYS_PAGES);
    const long long pageSize = sysconf(_SC_PAGESIZE);
    const long long half = pages > 0 && pageSize > 0 ? pages / 2 * pageSize : 0;
    return static_cast<rlim_t>(std::max(half, 3LL << 30));
}

// A memory limit where it is below the machine's share; none where not.
TklSessionLimit BelowShare(const TklSessionLimit& limit)
{
    return limit && static_cast<rlim_t>(limit.Bytes) < MachineShare() ? limit : TklSessionLimit{};
}

} // namespace

TklSessionLimit OfficeSessionLimit()
{
    // No process can raise its hard limits: an office started under the
    // session's gets no more, and its soft limits are raised to them.
    return BelowShare(SessionMemoryHardLimit());
}

TklSessionLimit OfficeSessionLimit(pid_t pid)
{
    struct rlimit address {}, data {};
    if (pid <= 0 || ::getrlimit(RLIMIT_AS, &address) != 0 || prlimit(pid, RLIMIT_DATA, nullptr, &data) != 0)
        return OfficeSessionLimit();
    // Its address space is held by its budget, below the hard limit it
    // started with: the session's, where that is below the machine's share.
    // Its data, by the data-size limit it has.
    return BelowShare(LowerMemoryLimit(address.rlim_max, data.rlim_cur));
}

rlim_t OfficeMemoryLimit()
{
    struct rlimit session {};
    const rlim_t share = MachineShare();
    return ::getrlimit(RLIMIT_AS, &session) == 0 && session.rlim_max != RLIM_INFINITY ? std::min(share, session.rlim_max)
                                                                                      : share;
}

namespace {

// Sizes in a status file of /proc ("VmHWM:" names one), in bytes, in the
// order of their names, from one read of it; each -1 when the status does
// not show it (its thread has ended, or is gone).
template <size_t N>
std::array<long long, N> StatusFileSizes(const QString& path, const std::array<QByteArrayView, N>& names)
{
    std::array<long long, N> sizes;
    sizes.fill(-1);
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : f.readAll().split('\n'))
            for (size_t i = 0; i < N; ++i)
                if (line.startsWith(names[i]))
                    sizes[i] = line.mid(names[i].size()).trimmed().split(' ').value(0).toLongLong() << 10;
    }
    return sizes;
}

// One size in the status of the process pid.
long long StatusBytes(pid_t pid, QByteArrayView name)
{
    return StatusFileSizes<1>(QStringLiteral("/proc/%1/status").arg(pid), {name})[0];
}

// The same sizes in the status of the process pid or, once its first thread
// has ended (its status then shows no memory), of any of its other threads.
template <size_t N>
std::array<long long, N> ShownSizes(pid_t pid, const std::array<QByteArrayView, N>& names)
{
    if (const auto sizes = StatusFileSizes(QStringLiteral("/proc/%1/status").arg(pid), names); sizes[0] >= 0)
        return sizes;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (const auto shown = StatusFileSizes(tasks + QLatin1Char('/') + tid + QStringLiteral("/status"), names);
            shown[0] >= 0)
            return shown;
    std::array<long long, N> none;
    none.fill(-1);
    return none;
}

} // namespace

long long PeakResident(pid_t pid)
{
    if (pid <= 0)
        return -1;
    // The status of a process's first thread shows no memory once that thread
    // has ended; the process may still run in its other threads, or end in
    // them, and only once they have all ended can it be waited for. So the
    // others are asked while they show the memory, and otherwise the process
    // is ending and is waited for (without reaping it): the system keeps the
    // peak until the process is reaped. Bounded only so that nothing can
    // hold a caller for good.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        if (const long long shown = ShownSizes<1>(pid, {"VmHWM:"})[0]; shown >= 0)
            return shown;
        siginfo_t info{};
        struct rusage usage {};
        if (syscall(SYS_waitid, P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT, &usage) != 0)
            return -1; // not our child, or reaped
        if (info.si_pid == pid)
            return static_cast<long long>(usage.ru_maxrss) << 10;
        if (std::chrono::steady_clock::now() >= end)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

long long PeakAddress(pid_t pid)
{
    return pid > 0 ? ShownSizes<1>(pid, {"VmPeak:"})[0] : -1;
}

long long LimitUse(pid_t pid, const TklSessionLimit& limit)
{
    return pid > 0 ? ShownSizes<1>(pid, {limit.Data ? "VmData:" : "VmPeak:"})[0] : -1;
}

namespace {

// Set once an office has failed to start with the library beside what the
// user preloads, and started without it: later offices start without it.
std::atomic<bool> g_markUnusable{false};

QString MarkLibraryName()
{
    return QFileInfo(QStringLiteral(KL_OFFICE_MEMORY_LIBRARY)).fileName();
}

// Says once, whatever the reason, that offices start without the library.
void WarnWithoutMark(const QString& why)
{
    static std::once_flag once;
    std::call_once(once, [&] {
        qWarning("LibreOffice starts without %s (%s): an office that the address-space limit of its memory budget "
                 "stops may be told as failing for another reason.",
                 qPrintable(MarkLibraryName()), qPrintable(why));
    });
}

} // namespace

QByteArray MemoryMarkLibrary(const QString& linkFolder)
{
    const QString name = MarkLibraryName();
    auto without = [&](const char* why) {
        WarnWithoutMark(QString::fromUtf8(why));
        return QByteArray();
    };
    if (g_markUnusable)
        return QByteArray();
    const QString library = PreloadLibrary(name, QStringLiteral(KL_OFFICE_MEMORY_LIBRARY));
    if (library.isEmpty())
        return without("it was not found");
    // The system reads the list of libraries to preload as paths between
    // blanks or colons: a library whose path holds one is linked from the
    // office's work folder.
    QString preload = library;
    if (!Listable(preload)) {
        preload = linkFolder + QLatin1Char('/') + name;
        if (!Listable(preload))
            return without("its path and the temporary folder's hold blanks or colons");
        if (!QFile::link(library, preload))
            return without("it could not be linked from the office's work folder");
    }
    return QFile::encodeName(preload);
}

QString ProgramFolder()
{
    static const QString folder =
        QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
    return folder;
}

QString PreloadLibrary(const QString& name, const QString& built)
{
    // Beside the program (its folder as installed, or the build's), else in
    // the build folder, for the tests and benchmarks built below it.
    for (const QString& path : {ProgramFolder() + QLatin1Char('/') + name, built})
        if (QFileInfo(path).isFile())
            return path;
    return QString();
}

bool Listable(const QString& path)
{
    return !path.contains(QLatin1Char(' ')) && !path.contains(QLatin1Char(':'));
}

void MemoryMarkUnusable(const QString& why)
{
    g_markUnusable = true;
    WarnWithoutMark(why);
}

MemoryWatch::MemoryWatch(pid_t pid, std::function<void()> onBreach) : m_pid(pid), m_onBreach(std::move(onBreach))
{
    m_thread = StartThread([this] { run(); });
}

MemoryWatch::~MemoryWatch()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_cv.notify_all();
    m_thread.join();
}

void MemoryWatch::setBudget(long long bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_budget = bytes;
}

void MemoryWatch::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        m_cv.wait_for(lock, std::chrono::milliseconds(kLookMs));
        if (m_stop || m_budget <= 0)
            continue;
        const long long budget = m_budget;
        lock.unlock();
        // The peaks and the data from one read of the office's status; once
        // the office has ended, it shows none, and its resident peak is the
        // one the system keeps.
        const auto [address, resident, data] = ShownSizes<3>(m_pid, {"VmPeak:", "VmHWM:", "VmData:"});
        m_addressPeak = std::max(m_addressPeak.load(), address);
        m_dataPeak = std::max(m_dataPeak.load(), data);
        const long long peak = resident >= 0 ? resident : PeakResident(m_pid);
        lock.lock();
        if (peak > budget && !m_stop) {
            m_onBreach();
            return;
        }
    }
}

namespace {

// The address space an office reserves beyond the memory it holds: what it
// has mapped but not touched when it opens its first workbook (its
// libraries and their data), and for each processor a thread with its stack
// and an allocator arena, which the office's parallel loading starts.
constexpr long long kAddressPerProcessor = 128LL << 20;

// The largest budget any office has had since it was last taken.
std::atomic<long long> g_largestBudget{0};

} // namespace

bool RefusedAtStart(const QString& mark, long long used, const TklSessionLimit& limit)
{
    return (!mark.isEmpty() && QFileInfo::exists(mark)) || used >= limit.Bytes - kNearLimit;
}

void Office::AddToBudget(long long counted, const QString& shown)
{
    budgetWorkbook = shown;
    if (pid <= 0 || reaped)
        return;
    const bool first = budget == 0;
    countedBytes += std::max(0LL, counted);
    SetBudget(first);
}

void Office::AddWritten(long long cells)
{
    if (budget == 0 || pid <= 0 || reaped || cells <= 0)
        return;
    writtenCells += cells;
    SetBudget(false);
}

void Office::SetBudget(bool first)
{
    budget = kOfficeMemoryBase + kOfficeMemoryPerByte * countedBytes + kOfficeMemoryPerCell * writtenCells;
    for (long long seen = g_largestBudget; seen < budget && !g_largestBudget.compare_exchange_weak(seen, budget);) {
    }
    // The system's limit stops an office whose watch is kept waiting: it is
    // lowered from the hard limit the office started with, and raised again
    // (never past that) for each workbook added.
    static const long long reserved = [] {
        const long processors = sysconf(_SC_NPROCESSORS_ONLN);
        return std::max(1L, processors) * kAddressPerProcessor;
    }();
    if (first) {
        addressReserve = static_cast<rlim_t>(std::max(0LL, StatusBytes(pid, "VmSize:")) + reserved);
        // Only memory refused under the budget's limit counts.
        if (!memoryMark.isEmpty())
            QFile::remove(memoryMark);
    }
    struct rlimit limit {};
    if (prlimit(pid, RLIMIT_AS, nullptr, &limit) == 0) {
        const rlim_t wanted = addressReserve + static_cast<rlim_t>(budget.load());
        limit.rlim_cur = std::min(wanted, limit.rlim_max);
        if (prlimit(pid, RLIMIT_AS, &limit, nullptr) == 0) {
            addressLimit = limit.rlim_cur;
            // Where the session's limit is below the budget's, it is the
            // session's that holds the office: as the office has it.
            const TklSessionLimit session = OfficeSessionLimit(pid);
            sessionLimit = session && static_cast<rlim_t>(session.Bytes) < wanted ? session : TklSessionLimit{};
        }
    }
    if (!memoryWatch) {
        memoryWatch = std::make_unique<MemoryWatch>(pid, [this] {
            // Past its budget, whatever else the office was refused.
            refusedUnderLimit = false;
            overBudget = true;
            KillGroup(SIGKILL);
        });
    }
    memoryWatch->setBudget(budget);
}

void Office::EnsureRoom(long long replyBytes)
{
    const TklSessionLimit limit = SessionMemoryLimit();
    if (!limit)
        return;
    const long long used = SessionMemoryUsed(limit);
    if (used < 0 || limit.Bytes - used >= kRoomForCalls + std::max(0LL, replyBytes))
        return;
    roomShort = limit;
    MarkDead();
    throw RoomFailure(RPC_S_CALL_FAILED, limit);
}

bool Office::PastBudget()
{
    if (overBudget)
        return true;
    const long long allowed = budget;
    if (allowed <= 0 || pid <= 0 || reaped)
        return false;
    if (PeakResident(pid) > allowed) {
        refusedUnderLimit = false;
        overBudget = true;
        KillGroup(SIGKILL);
    }
    return overBudget;
}

bool Office::FailedForBudget()
{
    if (PastBudget())
        return true;
    if (budget <= 0 || addressLimit == 0 || pid <= 0 || reaped)
        return false;
    const bool refused = !memoryMark.isEmpty() && QFileInfo::exists(memoryMark);
    long long address = PeakAddress(pid);
    if (memoryWatch)
        address = std::max(address, memoryWatch->addressPeak());
    // Under the session's data-size limit, the data the office came to.
    long long data = -1;
    if (sessionLimit.Data) {
        data = LimitUse(pid, sessionLimit);
        if (memoryWatch)
            data = std::max(data, memoryWatch->dataPeak());
    }
    const bool nearData = data >= 0 && data >= sessionLimit.Bytes - kNearLimit;
    if (!refused && !nearData && address < static_cast<long long>(addressLimit) - kNearLimit)
        return false;
    refusedResident = PeakResident(pid);
    refusedData = data;
    // An office that cannot start a thread may go astray (one asked for
    // 140 TB then): refused memory while the user's processes are at their
    // limit, it is not told as the workbook's doing.
    refusedProcesses = ProcessLimitAsCause(!ProcessGone());
    refusedUnderLimit = true;
    overBudget = true;
    KillGroup(SIGKILL);
    return true;
}

} // namespace xllo

long long XLTakeLargestMemoryBudget()
{
    return xllo::g_largestBudget.exchange(0);
}

long long XLPeakResidentMemory(pid_t pid)
{
    return xllo::PeakResident(pid);
}
