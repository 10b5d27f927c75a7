#pragma once
// The memory of the offices this program starts, as /proc shows it: a
// thread looks every 10 ms at each soffice.bin whose parent is this program
// and keeps, per office, its peak resident memory and address space (the
// kernel's own high-water marks, so a look misses only what an office took
// in the last 10 ms before it ended) and its address-space limit. For the
// tests and the benchmarks. Header only.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace kltest {

class OfficePeaks {
public:
    struct Peak {
        long long resident = 0; // bytes
        long long address = 0;  // bytes
        long long limit = -1;   // the soft address-space limit at the last look (-1: none)
    };
    // Ignore: an office of the program's own (a test's workbook maker) that
    // is not watched.
    explicit OfficePeaks(pid_t Ignore = 0) : m_ignore(Ignore)
    {
        m_thread = std::thread([this] {
            while (!m_stop) {
                Look();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~OfficePeaks()
    {
        m_stop = true;
        m_thread.join();
    }
    OfficePeaks(const OfficePeaks&) = delete;
    OfficePeaks& operator=(const OfficePeaks&) = delete;

    // The figures of the office of the largest resident peak among those
    // seen since the last Reset (an office that only set up a profile is
    // seen too).
    Peak Largest()
    {
        Look();
        std::lock_guard<std::mutex> lock(m_mutex);
        Peak p;
        for (const auto& [pid, q] : m_peaks)
            if (q.resident > p.resident)
                p = q;
        return p;
    }
    void Reset()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_peaks.clear();
    }

private:
    void Look()
    {
        const QByteArray parent = "\nPPid:\t" + QByteArray::number(getpid()) + "\n";
        for (const QString& p : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (p.isEmpty() || !p.at(0).isDigit() || p.toInt() == m_ignore)
                continue;
            QFile f(QStringLiteral("/proc/") + p + QStringLiteral("/status"));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QByteArray status = f.readAll();
            if (!status.startsWith("Name:\tsoffice.bin") || !status.contains(parent))
                continue;
            auto field = [&](const char* name) {
                const int at = status.indexOf(QByteArray("\n") + name);
                return at < 0 ? 0LL
                              : status.mid(at + 1 + qstrlen(name)).trimmed().split(' ').value(0).toLongLong() << 10;
            };
            const pid_t pid = pid_t(p.toInt());
            struct rlimit limit {};
            const bool limited = prlimit(pid, RLIMIT_AS, nullptr, &limit) == 0;
            std::lock_guard<std::mutex> lock(m_mutex);
            Peak& q = m_peaks[pid];
            q.resident = std::max(q.resident, field("VmHWM:"));
            q.address = std::max(q.address, field("VmPeak:"));
            if (limited)
                q.limit = limit.rlim_cur == RLIM_INFINITY ? -1 : (long long)limit.rlim_cur;
        }
    }
    const pid_t m_ignore;
    std::mutex m_mutex;
    std::map<pid_t, Peak> m_peaks;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace kltest
