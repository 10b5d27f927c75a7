#pragma once
// The memory of an office: the limit it starts under, its peak resident
// memory and address space, the watch that stops it once its resident memory
// is past its budget, and the mark it leaves when the system refuses it
// memory. The budget itself is the office's (Office::AddToBudget and the
// others in XLAuto_LO_Budget.cpp, declared with the office in
// XLAuto_LO_Impl.h).
#include "app/klMemoryLimit.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/types.h>

namespace xllo {

// The address space an office may take (bytes): its hard limit, and its
// soft limit until it opens an outside workbook. Half the machine's memory
// (at least 3 GiB), or the hard address-space limit of the session where
// that is lower.
rlim_t OfficeMemoryLimit();
// The memory limit of the session that holds an office (the lower of the
// session's hard address-space and data-size limits, which an office is
// started under, its soft limits raised to them) where it is below the
// machine's share that OfficeMemoryLimit gives an office; none where it is
// not.
TklSessionLimit OfficeSessionLimit();
// The same for the office pid, from the limits it has: the lower of the
// session's hard address-space limit and the office's own data-size limit,
// where below the machine's share. An office's failures are judged by it.
TklSessionLimit OfficeSessionLimit(pid_t pid);
// The most resident memory (bytes) the process pid has held so far: while it
// runs, from /proc; once it has ended and until it is reaped, from what the
// system keeps of it. -1 when neither can be read.
long long PeakResident(pid_t pid);
// The most address space (bytes) the process pid has mapped so far, while
// /proc shows it (not once it has ended); -1 when it does not.
long long PeakAddress(pid_t pid);
// What the process pid takes of what the session's limit counts (bytes):
// the most address space it has mapped so far, or the data it holds now;
// -1 while /proc does not show it.
long long LimitUse(pid_t pid, const TklSessionLimit& limit);

// How near the session's limit an office has been when its failure is
// taken for want of memory: a refusal the allocator never sees, of a
// thread's stack or of the stack's growth, asks for megabytes.
constexpr long long kNearLimit = 64LL << 20;

// Whether an office that failed as it started, under the session's limit,
// was refused memory: it left the mark of a refusal (see below), or what it
// was last seen to take of what the limit counts (LimitUse) came near it.
bool RefusedAtStart(const QString& mark, long long used, const TklSessionLimit& limit);

// The office's mark of refused memory: each office is started with a small
// library of ours preloaded (LD_PRELOAD, after what the user preloads) that
// passes on every allocating call (malloc and its kin to the next
// definition of each, the user's allocator or the C library's; mmap and
// mremap to the system) and makes the file `mark` when one fails for want
// of memory. With its address space held to its budget, an office refused
// memory fails as it chooses (a load given up, an exception not caught, a
// crash), and the mark tells why. The path to preload the library from;
// "" (told once on the error output, whatever the reason) when it is found
// neither beside the program nor where the build made it, or cannot be
// preloaded from there or from a link in linkFolder, or once
// MemoryMarkUnusable has been called. The office is started with it, and
// its mark's path, by OfficeLibraries.
QByteArray MemoryMarkLibrary(const QString& linkFolder);
// The folder the running program lies in (its links resolved).
QString ProgramFolder();
// Where a library that the program preloads into its offices lies: beside
// the program, else at `built` (where the build made it); "" when at neither.
QString PreloadLibrary(const QString& name, const QString& built);
// Whether the system reads path whole in the list of libraries to preload:
// it holds no blank or colon.
bool Listable(const QString& path);
// An office failed to start with the library beside what the user
// preloads, and started without it: offices start without it from now on,
// and the error output says so (why: the reason it gives), once.
void MemoryMarkUnusable(const QString& why);

// ---------------------------------------------------------------------------
// Memory watch: while an office has a memory budget, its peak resident
// memory is looked at every kLookMs on a thread of its own; the first look
// that finds it past the budget runs onBreach (once). Each look takes its
// peak address space and its data too.
// ---------------------------------------------------------------------------
class MemoryWatch {
public:
    static constexpr int kLookMs = 20;
    MemoryWatch(pid_t pid, std::function<void()> onBreach);
    ~MemoryWatch();
    void setBudget(long long bytes);
    // The largest peak address space a look has found (-1: none yet).
    long long addressPeak() const { return m_addressPeak; }
    // The most data a look has found it to hold (-1: none yet).
    long long dataPeak() const { return m_dataPeak; }
private:
    void run();
    const pid_t m_pid;
    std::function<void()> m_onBreach;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_stop = false;
    long long m_budget = 0;
    std::atomic<long long> m_addressPeak{-1};
    std::atomic<long long> m_dataPeak{-1};
    std::thread m_thread;
};

} // namespace xllo
