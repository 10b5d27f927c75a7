#include "app/klProcessLimit.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// What an office takes in a run: at most 16 threads of soffice.bin and 5
// processes and threads of the tools it starts (gpgconf, gpg, gpgsm) were
// measured in Processes of the sample and of 10,000 and 20,000 tasks, and
// more may come while it loads or calculates in parallel, up to one for
// each processor; the program takes 6 threads of its own for it (the call
// thread, the watchdog, the memory watch and those of the connection). A
// run asks for that, and the processors' threads, or 8 where there are
// fewer, to spare.
constexpr int kOfficeOwnTasks = 21;
constexpr int kProgramTasksForOffice = 6;
// What the user's processes leave, at most, where the limit refused one a
// moment ago.
constexpr int kNearTheLimit = 8;

// The helper threads of the drawing: as many as the processors where no
// limit holds the user (as Qt would start), and a few under one, which
// leave the room to the runs' offices (the drawing does not need more).
constexpr int kDrawingThreadsUnderLimit = 2;
// Their stack: the drawing's pieces take some tens of KB of it.
constexpr unsigned kDrawingThreadStack = 1u << 20;
// What the start of the program needs free before its windows (the
// platform's event thread, the desktop bus's thread, the drawing's helper
// threads, and a few to spare): below that, it says so and ends.
constexpr int kStartTasks = 8;

// A process's status file (Path) into Buf, ended by a zero: its first
// 4 KB, which hold its user, its threads and its capabilities; false when
// it cannot be read (the process has ended, say).
bool ReadStatusText(const char* Path, char (&Buf)[4096])
{
    const int fd = ::open(Path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ssize_t n = 0;
    for (;;) {
        const ssize_t got = ::read(fd, Buf + n, sizeof Buf - 1 - size_t(n));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        n += got;
        if (size_t(n) >= sizeof Buf - 1)
            break;
    }
    ::close(fd);
    Buf[n] = '\0';
    return n > 0;
}

// Whether the effective capabilities of this process hold any of Bits
// (from /proc/self/status, "CapEff:").
bool HasAnyCapability(unsigned long long Bits)
{
    char buf[4096];
    if (!ReadStatusText("/proc/self/status", buf))
        return false;
    const char* at = std::strstr(buf, "\nCapEff:");
    return at && (std::strtoull(at + 8, nullptr, 16) & Bits) != 0;
}

// The real user and the thread count of the process whose status file is
// Path; false when it cannot be read.
bool ReadStatus(const char* Path, long long& Uid, long long& Threads)
{
    char buf[4096];
    if (!ReadStatusText(Path, buf))
        return false;
    const char* uid = std::strstr(buf, "\nUid:");
    const char* threads = std::strstr(buf, "\nThreads:");
    if (!uid || !threads)
        return false;
    Uid = std::strtoll(uid + 5, nullptr, 10);
    Threads = std::strtoll(threads + 9, nullptr, 10);
    return true;
}

// --- The helper threads of the drawing --------------------------------------

// Set on the thread that starts a helper thread when Qt tells that the
// system refused it (Qt tells so on the thread that asked, within start()).
thread_local bool t_refused = false;
thread_local QString t_refusal;
QtMessageHandler g_passOn = nullptr;
// Threads the pool counts as working for good: each was refused as it
// started, and the pool waits for it as the application ends.
std::atomic<int> g_lostThreads{0};

void CatchRefusal(QtMsgType Type, const QMessageLogContext& Context, const QString& Message)
{
    if (Type == QtWarningMsg && Message.startsWith(QLatin1String("QThread::start: Thread "))) {
        t_refused = true;
        t_refusal = Message;
        return;
    }
    if (g_passOn)
        g_passOn(Type, Context, Message);
}

} // namespace

long long SessionProcessLimit()
{
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NPROC, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 0;
    // The system holds neither the root user nor a process with these
    // capabilities (CAP_SYS_ADMIN 21, CAP_SYS_RESOURCE 24) to the limit.
    if (::getuid() == 0 || HasAnyCapability((1ULL << 21) | (1ULL << 24)))
        return 0;
    return static_cast<long long>(limit.rlim_cur);
}

long long UserTaskCount(long long Uid)
{
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return -1;
    const long long me = Uid >= 0 ? Uid : ::getuid();
    long long count = 0;
    char path[300];
    while (const dirent* e = ::readdir(proc)) {
        if (e->d_name[0] < '1' || e->d_name[0] > '9')
            continue;
        std::snprintf(path, sizeof path, "/proc/%s/status", e->d_name);
        long long uid = -1;
        long long threads = 0;
        // A process that ends meanwhile counts no more.
        if (ReadStatus(path, uid, threads) && uid == me)
            count += threads;
    }
    ::closedir(proc);
    return count;
}

QString ProcessLimitReached(long long Limit)
{
    return QStringLiteral("the process limit of this session, %1 %2 for this user (ulimit -u), was reached")
        .arg(Limit)
        .arg(Limit == 1 ? QStringLiteral("process") : QStringLiteral("processes"));
}

int OfficeTasks()
{
    return kOfficeOwnTasks + kProgramTasksForOffice + std::max(8, QThread::idealThreadCount());
}

bool ProcessRoomShort(int Needed, long long* Free)
{
    const long long limit = SessionProcessLimit();
    if (limit <= 0)
        return false;
    const long long count = UserTaskCount();
    if (count < 0)
        return false;
    const long long free = std::max(0LL, limit - count);
    if (Free)
        *Free = free;
    return free < Needed;
}

bool AtProcessLimit() { return ProcessRoomShort(kNearTheLimit + 1); }

QString RefusedByProcessLimit(int Error)
{
    if (Error != EAGAIN)
        return {};
    // The refusal has just passed: the user's processes leave at most a few
    // where the limit refused it.
    return ProcessRoomShort(kNearTheLimit + 1) ? ProcessLimitReached(SessionProcessLimit()) : QString();
}

QString ProcessLimitAsCause(bool OfficeHeld)
{
    long long free = 0;
    return ProcessRoomShort(OfficeHeld ? kNearTheLimit + 1 : kOfficeOwnTasks + kNearTheLimit, &free)
               ? ProcessLimitReached(SessionProcessLimit())
               : QString();
}

bool StartDrawingThreads(QString* Why)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    // The threads stay for the life of the program, so that the drawing
    // never starts one again.
    pool->setExpiryTimeout(-1);
    pool->setStackSize(kDrawingThreadStack);
    const bool limited = SessionProcessLimit() > 0;
    const int wanted = limited ? std::min(kDrawingThreadsUnderLimit, std::max(1, QThread::idealThreadCount()))
                               : std::max(1, QThread::idealThreadCount());
    pool->setMaxThreadCount(wanted);
    // Each thread holds on to its first piece of work until all have
    // started, so that the pool starts a new thread for each piece.
    auto held = std::make_shared<QSemaphore>(0);
    int asked = 0;
    int started = 0;
    QString refusal;
    g_passOn = qInstallMessageHandler(CatchRefusal);
    for (; asked < wanted; ++asked) {
        // Under the limit, a thread is asked for only while the user's
        // processes leave room for it and one more: a refused one would be
        // counted as working for good.
        if (limited && ProcessRoomShort(2))
            break;
        t_refused = false;
        pool->start([held] { held->acquire(); });
        if (t_refused) {
            refusal = t_refusal;
            ++asked;
            break;
        }
        ++started;
    }
    qInstallMessageHandler(g_passOn);
    g_passOn = nullptr;
    held->release(asked);
    // Those it could not start count as working for good: the pool keeps
    // to the threads it holds, and asks the system for no other.
    pool->setMaxThreadCount(std::max(1, asked));
    g_lostThreads += asked - started;
    if (started > 0)
        return true;
    if (Why) {
        // What the system told, as Qt words it: "QThread::start: Thread
        // creation error (Resource temporarily unavailable)".
        const qsizetype open = refusal.indexOf(QLatin1Char('('));
        const QString told = open >= 0 ? refusal.mid(open) : QStringLiteral("(%1)").arg(QString::fromLocal8Bit(std::strerror(EAGAIN)));
        const QString limit = RefusedByProcessLimit(EAGAIN);
        *Why = QStringLiteral("The program could not start a thread for its drawing %1").arg(told) +
               (limit.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + limit + QLatin1Char('.'));
    }
    return false;
}

bool DrawingThreadsLost() { return g_lostThreads.load() > 0; }

void LeaveIfDrawingThreadsLost(int Status)
{
    if (!DrawingThreadsLost())
        return;
    std::fflush(nullptr);
    ::_exit(Status);
}

QString TooFewProcessesToStart()
{
    long long free = 0;
    if (!ProcessRoomShort(kStartTasks, &free))
        return {};
    return QStringLiteral("The program cannot start: %1 (%2 left free, and it needs %3).")
        .arg(ProcessLimitReached(SessionProcessLimit()))
        .arg(free)
        .arg(kStartTasks);
}

bool StartWithinProcessLimit()
{
    QString why = TooFewProcessesToStart();
    if (why.isEmpty() && StartDrawingThreads(&why))
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(why));
    LeaveIfDrawingThreadsLost(1);
    return false;
}
