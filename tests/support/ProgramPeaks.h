#pragma once
// What this program itself takes, as /proc shows it: its peak resident
// memory since the last reset (the kernel's high-water mark, which writing
// 5 to /proc/self/clear_refs sets back to what it holds now), and the bytes
// in the work folders of its offices under the temporary folder (their
// profiles, the copies of workbooks they work on and their own temporary
// files), looked at every 10 ms on a thread of its own. For the tests and
// the benchmarks. Header only.
#include "spreadsheet/XLAuto_LO.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <unistd.h>

namespace kltest {

// This program's peak resident memory (bytes) since the last ResetProgramPeak; -1 when it cannot be read.
inline long long ProgramPeak() { return XLPeakResidentMemory(getpid()); }

inline bool ResetProgramPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

// The bytes in the work folders of this program's offices: now, and the
// most seen while an object of this class lives.
class OfficeFolderBytes {
public:
    OfficeFolderBytes()
        : m_thread([this] {
              while (!m_stop) {
                  m_largest = std::max(m_largest.load(), Now());
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
          })
    {
    }
    ~OfficeFolderBytes()
    {
        m_stop = true;
        m_thread.join();
    }
    OfficeFolderBytes(const OfficeFolderBytes&) = delete;
    OfficeFolderBytes& operator=(const OfficeFolderBytes&) = delete;

    static long long Now()
    {
        long long total = 0;
        const QString mine = QStringLiteral("kl-office-%1-*").arg(getpid());
        for (const QFileInfo& dir : QDir(QDir::tempPath()).entryInfoList({mine}, QDir::Dirs | QDir::NoDotAndDotDot)) {
            QDirIterator it(dir.filePath(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                it.next();
                total += it.fileInfo().size();
            }
        }
        return total;
    }
    long long Largest() const { return std::max(m_largest.load(), Now()); }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<long long> m_largest{0};
    std::thread m_thread;
};

} // namespace kltest
