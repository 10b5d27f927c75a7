// A Process run whose task workbook takes the office past the memory budget
// sized from what the count found it to unpack to: the run ends with a
// message that names the workbook, the office is gone, nothing is written,
// and the office's memory, as /proc shows it, stayed within the limit the
// budget set; a cancel still ends such a run.
#include "tests/engine/test_Sample_Support.h"
#include "tests/spreadsheet/HostileWorkbooks.h"
#include "tests/support/OfficePeaks.h"

#include <QTimer>

#include <optional>

using namespace klengtest;

namespace {

class BudgetRuns : public SampleRunTest {};

// The limit every office starts under: half the machine's memory, at least 3 GiB.
long long MachineLimit()
{
    const long long half = sysconf(_SC_PHYS_PAGES) / 2 * sysconf(_SC_PAGESIZE);
    return std::max(half, 3LL << 30);
}

TEST_F(BudgetRuns, ATaskWorkbookPastItsBudgetEndsTheRunWithItsNameAndLeavesNoOffice)
{
    const QByteArray formulas = hostile::Formulas(600000);
    const struct {
        const char* name;
        QByteArray file;
        // What the count is made to find the workbook unpacks to; none: it counts it.
        std::optional<long long> countedAs;
        // The resident memory of the office at which the user presses Cancel; 0: never.
        long long cancelAt;
        const char* id;
        // The run's details line for the workbook's path; none for a cancelled run.
        std::function<QString(const QString&)> details;
    } cases[] = {
        {"six million formulas the count takes as 1 MB", formulas, 1 << 20, 0, "UP004",
         [](const QString& path) {
             return QStringLiteral("Details: The workbook '%1' unpacks to more than it declares: LibreOffice went "
                                   "past the %2 MB of memory it may take for it and has been stopped.")
                 .arg(path)
                 .arg((kOfficeMemoryBase + kOfficeMemoryPerByte * (1 << 20)) >> 20);
         }},
        {"the same, cancelled while the office loads it", formulas, 1 << 20, 300LL << 20, "UP003", nullptr},
        // Its plain end record names a worksheet of 1.5 GB that its zip64
        // one hides: the count, reading what the office reads, refuses it.
        {"two zip directories, the office's of 1.5 GB", hostile::TwoDirectories(1500LL << 20), std::nullopt, 0,
         "UP004",
         [](const QString& path) {
             return QStringLiteral("Details: The file '%1' is damaged: its zip end records disagree; it was not opened.")
                 .arg(path);
         }},
    };
    const QString tasks = dir.file(QStringLiteral("misjudged.xlsx"));
    td->SCF()->setDSF_DrivePathFilenameExtn(tasks);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            QFile f(tasks);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(f.write(c.file), c.file.size());
        }
        QFile::remove(Output());
        const std::optional<long long> countedAs = c.countedAs;
        const XLCountSeam before = SetXLCountSeam([&](const QString&) { return countedAs; });
        kltest::OfficePeaks peaks(WorkbookMaker::Get().Pid());
        QTimer cancel;
        QObject::connect(&cancel, &QTimer::timeout, [&] {
            if (peaks.Largest().resident > c.cancelAt) {
                cancel.stop();
                Progress()->CancelClick();
            }
        });
        if (c.cancelAt > 0)
            cancel.start(20);
        DialogLog log;
        EXPECT_FALSE(Process(log));
        cancel.stop();
        SetXLCountSeam(before);
        const kltest::OfficePeaks::Peak peak = peaks.Largest();

        ASSERT_EQ(log.IDs(), QStringList{QLatin1String(c.id)});
        const QStringList& lines = log.Shown[0].Lines;
        if (c.details) {
            EXPECT_TRUE(lines.contains(c.details(tasks))) << lines.join(QLatin1Char('\n')).toStdString();
        } else {
            EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QLatin1String("Details:")))
                << lines.join(QLatin1Char('\n')).toStdString();
        }
        EXPECT_FALSE(QFile::exists(Output()));
        EXPECT_TRUE(QDir(dir.file(QStringLiteral("out"))).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        EXPECT_EQ(LiveChildren(), 0);
        // The run's office stayed within the address space the kernel held it
        // to, which the budget had lowered from the machine's limit.
        EXPECT_LE(peak.address, peak.limit);
        EXPECT_LE(peak.resident, peak.limit);
        if (c.countedAs) {
            EXPECT_GT(peak.limit, kOfficeMemoryBase + kOfficeMemoryPerByte * *c.countedAs);
            EXPECT_LT(peak.limit, MachineLimit());
        }
    }
}

// What the program writes is its own: a run over a long span, whose Chart
// Data holds a row for each of its days, stays within its budget, in .xlsx
// and .xls.
TEST_F(BudgetRuns, ARunOverACenturyIsWithinItsBudget)
{
    klengtest::Sheet tasks{QStringLiteral("Tasks"),
                           {{T("ID"), T("Name"), T("BL Start"), T("BL Finish"), T("BL Early Start"),
                             T("BL Early Finish"), T("BL Late Start"), T("BL Late Finish"), T("BL MH"), T("BL Cost"),
                             T("Start"), T("Finish"), T("Early Start"), T("Early Finish"), T("Late Start"),
                             T("Late Finish"), T("MH"), T("Cost"), T("% Complete")}},
                           {},
                           {}};
    // 300 tasks, one every 146 days from 1920: some 43,600 days in all.
    for (int i = 0; i < 300; ++i) {
        const QDate start = QDate(1920, 1, 5).addDays(146 * i);
        auto day = [&](int d) { return Cell::Date(start.addDays(d).toString(Qt::ISODate)); };
        tasks.Rows.push_back({T(QStringLiteral("T%1").arg(i, 3, 10, QLatin1Char('0'))), T(QStringLiteral("Task %1").arg(i)),
                              day(0), day(30), day(0), day(25), day(5), day(30), Cell::Num(80), Cell::Num(800), day(3),
                              day(35), day(3), day(30), day(8), day(35), Cell::Num(88), Cell::Num(880),
                              Cell::Pct(start < QDate(2014, 1, 1) ? 1 : 0)});
    }
    WorkbookMaker::Get().Make(dir.file(QStringLiteral("tasks.xlsx")), {tasks});
    for (const char* ext : {"xlsx", "xls"}) {
        SCOPED_TRACE(ext);
        UseDefaultTemplate(QLatin1String(ext));
        QFile::remove(Output());
        DialogLog log;
        EXPECT_TRUE(Process(log)) << log.IDs().join(' ').toStdString();
        EXPECT_TRUE(QFile::exists(Output()));
        EXPECT_EQ(LiveChildren(), 0);
    }
}

} // namespace
