// Process runs over a task list whose cells show far more text than its
// file holds (one shared text of 32,767 characters in every row of a column
// no map names) and whose man hours column holds error cells, whose
// displayed texts the run reads: the program reads the texts of the cells it
// needs alone, so its memory and what its office writes to the temporary
// folder do not grow with that column; a read that passes what one read may
// take ends the run with a message that names the workbook.
#include "tests/engine/test_Sample_Support.h"
#include "tests/spreadsheet/HostileWorkbooks.h"

#include <QDirIterator>

#include <atomic>
#include <thread>

using namespace klengtest;

namespace {

class ShownRuns : public SampleRunTest {};

// This program's peak resident memory (bytes) since the last ResetPeak.
long long PeakResident()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() << 10;
    return -1;
}

bool ResetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

// The bytes in the work folders of this program's offices under the
// temporary folder (their profiles, copies of workbooks and the offices' own
// temporary files), looked at every 10 ms on a thread of its own: the most
// seen.
class TemporaryBytes {
public:
    TemporaryBytes()
        : m_thread([this] {
              while (!m_stop) {
                  m_largest = std::max(m_largest.load(), Now());
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
          })
    {
    }
    ~TemporaryBytes()
    {
        m_stop = true;
        m_thread.join();
    }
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
    long long Largest() const { return m_largest; }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<long long> m_largest{0};
    std::thread m_thread;
};

TEST_F(ShownRuns, ATaskListThatShowsMoreThanItHoldsIsReadWithinTheProgramsMemory)
{
    const int rows = 5000;
    const struct {
        const char* name;
        int errors;
        // The most characters one read may answer (0: as set).
        long long limit;
        // The run's detail line for the workbook's path; none for a run that processes.
        std::function<QString(const QString&)> details;
    } cases[] = {
        {"without error cells", 0, 0, nullptr},
        {"with 80 #N/A cells in the man hours column", 80, 0, nullptr},
        // The task IDs read as shown take 35,000 characters.
        {"the same, with one read allowed 20,000 characters", 80, 20000,
         [](const QString& path) {
             return QStringLiteral("Details: The workbook '%1' shows too much text to be read: the cells A2:A5001 of "
                                   "its worksheet 'Tasks' show more than the 1 MB of text one read may take.")
                 .arg(path);
         }},
    };
    const QString tasks = dir.file(QStringLiteral("shown.xlsx"));
    td->SCF()->setDSF_DrivePathFilenameExtn(tasks);
    long long plainPeak = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            QFile f(tasks);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            const QByteArray file = hostile::SharedTextTasks(rows, c.errors);
            ASSERT_EQ(f.write(file), file.size());
        }
        QFile::remove(Output());
        const long long limit = XLSetShownTextLimit(c.limit);
        const long long temporary = TemporaryBytes::Now();
        ASSERT_TRUE(ResetPeak());
        long long peak = 0, written = 0;
        DialogLog log;
        {
            TemporaryBytes watch;
            const bool processed = Process(log);
            peak = PeakResident();
            written = watch.Largest() - temporary;
            EXPECT_EQ(processed, !c.details);
        }
        XLSetShownTextLimit(limit);
        if (c.details) {
            ASSERT_EQ(log.IDs(), QStringList{QStringLiteral("UP004")});
            const QStringList& lines = log.Shown[0].Lines;
            EXPECT_TRUE(lines.contains(c.details(tasks))) << lines.join(QLatin1Char('\n')).toStdString();
            EXPECT_FALSE(QFile::exists(Output()));
        } else {
            EXPECT_TRUE(log.IDs().isEmpty()) << log.IDs().join(' ').toStdString();
            EXPECT_TRUE(QFile::exists(Output()));
        }
        EXPECT_EQ(LiveChildren(), 0);
        // A whole-sheet text export would take 491 MB of the temporary
        // folder, and three times that of the program's memory.
        EXPECT_LT(written, 64LL << 20) << written;
        if (c.errors == 0)
            plainPeak = peak;
        else
            EXPECT_LE(peak, 2 * plainPeak) << "peak " << (peak >> 20) << " MB, without error cells "
                                           << (plainPeak >> 20) << " MB";
    }
}

} // namespace
