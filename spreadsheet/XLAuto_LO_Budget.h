#pragma once
// The memory of an office: the limit it starts under, its peak resident
// memory, and the watch that stops it once that is past its budget. The
// budget itself is the office's (Office::AddToBudget and the others in
// XLAuto_LO_Budget.cpp, declared with the office in XLAuto_LO_Impl.h).
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include <sys/resource.h>
#include <sys/types.h>

namespace xllo {

// The address space an office may take (bytes): its hard limit, and its
// soft limit until it opens an outside workbook.
rlim_t OfficeMemoryLimit();
// The most resident memory (bytes) the process pid has held so far: while it
// runs, from /proc; once it has ended and until it is reaped, from what the
// system keeps of it. -1 when neither can be read.
long long PeakResident(pid_t pid);

// ---------------------------------------------------------------------------
// Memory watch: while an office has a memory budget, its peak resident
// memory is looked at every kLookMs on a thread of its own; the first look
// that finds it past the budget runs onBreach (once).
// ---------------------------------------------------------------------------
class MemoryWatch {
public:
    static constexpr int kLookMs = 20;
    MemoryWatch(pid_t pid, std::function<void()> onBreach);
    ~MemoryWatch();
    void setBudget(long long bytes);
private:
    void run();
    const pid_t m_pid;
    std::function<void()> m_onBreach;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_stop = false;
    long long m_budget = 0;
    std::thread m_thread;
};

} // namespace xllo
