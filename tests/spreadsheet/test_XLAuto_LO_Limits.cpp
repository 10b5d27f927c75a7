// What keeps an outside workbook from taking the machine: the unpacked size
// of a workbook is counted before the office opens it, the office runs under
// a memory budget sized from that count, and it makes no core dumps.
#include "spreadsheet/XLAuto_LO.h"
#include "spreadsheet/XLAuto_LO_Size.h"
#include "tests/spreadsheet/HostileWorkbooks.h"
#include "tests/spreadsheet/XlsxWriter.h"
#include "tests/spreadsheet/ZipForge.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstring>
#include <sched.h>
#include <sys/syscall.h>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// An .xlsx whose worksheet is one deflated member that unpacks to at least
// Unpacked bytes (and less than 258 more).
QByteArray ZipBomb(long long Unpacked)
{
    const long long matches = (Unpacked - 1 + 257) / 258;
    const QByteArray data = zipforge::RepeatedA(matches);
    const quint32 size = quint32(1 + matches * 258);
    const QByteArray name = "xl/worksheets/sheet1.xml";
    QByteArray out, dir;
    auto u16 = [](QByteArray& b, quint32 v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto u32 = [&](QByteArray& b, quint32 v) { u16(b, v & 0xFFFF); u16(b, v >> 16); };
    u32(out, 0x04034b50); u16(out, 20); u16(out, 0); u16(out, 8); u16(out, 0); u16(out, 0x21);
    u32(out, 0); u32(out, quint32(data.size())); u32(out, size); u16(out, quint32(name.size())); u16(out, 0);
    out += name + data;
    u32(dir, 0x02014b50); u16(dir, 20); u16(dir, 20); u16(dir, 0); u16(dir, 8); u16(dir, 0); u16(dir, 0x21);
    u32(dir, 0); u32(dir, quint32(data.size())); u32(dir, size); u16(dir, quint32(name.size()));
    u16(dir, 0); u16(dir, 0); u16(dir, 0); u16(dir, 0); u32(dir, 0); u32(dir, 0);
    dir += name;
    const quint32 dirOffset = quint32(out.size());
    out += dir;
    u32(out, 0x06054b50); u16(out, 0); u16(out, 0); u16(out, 1); u16(out, 1);
    u32(out, quint32(dir.size())); u32(out, dirOffset); u16(out, 0);
    return out;
}

XLWorkbookPtr Open(XLApplication& App, const QString& Path)
{
    return App.Workbooks()->Open(Path, false, true, XLVariant::Missing(), QString(), QString(), true,
                                 XLVariant::Missing(), XLVariant::Missing(), XLVariant::Missing(), false,
                                 XLVariant::Missing(), false);
}

// A workbook of a few megabytes that unpacks to more than 512 MB is refused
// before the office sees it, with the sizes in the message; the office goes
// on working.
TEST(XLAutoLOProcess, AWorkbookThatUnpacksBeyondTheLimitIsNotOpened)
{
    kltest::TempDir dir;
    const QString bomb = dir.file(QStringLiteral("bomb.xlsx"));
    {
        QFile f(bomb);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ZipBomb(600LL << 20));
    }
    EXPECT_LT(QFileInfo(bomb).size(), 5 << 20);
    XLApplicationPtr app = CreateXLApplication_LO();
    try {
        Open(*app, bomb);
        ADD_FAILURE() << "the workbook was opened";
    } catch (const EOleException& e) {
        EXPECT_EQ(e.ErrorCode, XL_E_FAILED);
        EXPECT_EQ(e.Message, QStringLiteral("The file '%1' unpacks to 600 MB, more than the 512 MB a workbook may "
                                            "take; it was not opened.")
                                 .arg(bomb))
            << e.Message.toStdString();
    }
    EXPECT_EQ(app->Workbooks()->Count(), 0);
    // An ordinary workbook still opens.
    xlsxgen::Book book;
    book.rows = xlsxgen::Row(1, xlsxgen::TextCell("A1", QStringLiteral("fine")));
    const QString small = dir.file(QStringLiteral("small.xlsx"));
    ASSERT_TRUE(book.Save(small));
    EXPECT_EQ(Open(*app, small)->Worksheets()->Item(1)->Range("A1")->Value2(), XLVariant("fine"));
    app->Quit();
}

rlimit AddressLimit(pid_t Pid)
{
    struct rlimit limit {};
    EXPECT_EQ(prlimit(Pid, RLIMIT_AS, nullptr, &limit), 0);
    return limit;
}

// The office's limits: no core file, and an address space of half the
// machine's memory (at least 3 GiB) until it opens an outside workbook. Each
// workbook it opens raises its budget by 24 times what the workbook unpacks
// to as counted, on top of the 1 GiB base, the workbooks it holds at once
// together, and each cell the program writes then by 400 bytes; its
// address-space limit follows the budget, below the hard limit it started
// with.
TEST(XLAutoLOProcess, TheOfficeRunsUnderAMemoryBudgetSizedFromItsWorkbooksWithoutCoreDumps)
{
    kltest::TempDir dir;
    XLApplicationPtr app = CreateXLApplication_LO();
    const pid_t pid = XLOfficeProcessId(app.get());
    ASSERT_GT(pid, 0);
    struct rlimit core {};
    ASSERT_EQ(prlimit(pid, RLIMIT_CORE, nullptr, &core), 0);
    EXPECT_EQ(core.rlim_cur, rlim_t(0));
    EXPECT_EQ(core.rlim_max, rlim_t(0));
    const long long half = sysconf(_SC_PHYS_PAGES) / 2 * sysconf(_SC_PAGESIZE);
    const rlim_t machine = rlim_t(std::max(half, 3LL << 30));
    EXPECT_EQ(AddressLimit(pid).rlim_cur, machine);
    EXPECT_EQ(AddressLimit(pid).rlim_max, machine);
    EXPECT_EQ(XLOfficeMemoryBudget(app.get()).resident, 0);
    // A workbook the program makes is not an outside one.
    XLWorkbookPtr added = app->Workbooks()->Add();
    added->Worksheets()->Item(1)->Range("A1")->setValue(XLVariant(1));
    EXPECT_EQ(XLOfficeMemoryBudget(app.get()).resident, 0);

    // Two workbooks held at once: a task list and a smaller one.
    auto make = [&](const char* name, int rows) {
        xlsxgen::Book book;
        for (int r = 1; r <= rows; ++r)
            book.rows += xlsxgen::Row(r, xlsxgen::TextCell("A" + QByteArray::number(r), QStringLiteral("Task %1").arg(r)) +
                                             xlsxgen::NumberCell("B" + QByteArray::number(r), r * 1.5));
        const QString path = dir.file(QLatin1String(name));
        EXPECT_TRUE(book.Save(path));
        const xllo::WorkbookSize size = xllo::CheckWorkbookSize(path, QString(), 512LL << 20);
        EXPECT_EQ(size.kind, xllo::WorkbookSize::Fine);
        return std::pair{path, size.bytes};
    };
    const auto [tasks, tasksBytes] = make("tasks.xlsx", 20000);
    const auto [other, otherBytes] = make("other.xlsx", 10);
    ASSERT_GT(tasksBytes, 1000000);
    XLWorkbookPtr first = Open(*app, tasks);
    const XLOfficeBudget one = XLOfficeMemoryBudget(app.get());
    EXPECT_EQ(one.resident, kOfficeMemoryBase + kOfficeMemoryPerByte * tasksBytes);
    EXPECT_EQ(AddressLimit(pid).rlim_cur, rlim_t(one.addressSpace));
    EXPECT_GT(one.addressSpace, one.resident);
    EXPECT_LT(rlim_t(one.addressSpace), machine);
    EXPECT_EQ(AddressLimit(pid).rlim_max, machine);
    XLWorkbookPtr second = Open(*app, other);
    const XLOfficeBudget two = XLOfficeMemoryBudget(app.get());
    EXPECT_EQ(two.resident, kOfficeMemoryBase + kOfficeMemoryPerByte * (tasksBytes + otherBytes));
    EXPECT_EQ(two.addressSpace - one.addressSpace, kOfficeMemoryPerByte * otherBytes);
    EXPECT_EQ(AddressLimit(pid).rlim_cur, rlim_t(two.addressSpace));
    // A workbook closed keeps its share: the office need not give its memory back.
    second->Close(XLVariant(false));
    EXPECT_EQ(XLOfficeMemoryBudget(app.get()).resident, two.resident);
    // It works under them.
    EXPECT_EQ(first->Worksheets()->Item(1)->Range("A20000")->Value2(), XLVariant("Task 20000"));
    added->Worksheets()->Item(1)->Range("A2")->setValue(XLVariant(2));
    EXPECT_EQ(added->Worksheets()->Item(1)->Range("A2")->Value2(), XLVariant(2.0));
    // What the program writes is its own: each cell adds its share.
    const long long before = XLOfficeMemoryBudget(app.get()).resident;
    added->Worksheets()->Item(1)->Range("B1:K100")->setValue(XLVariant(3));
    EXPECT_EQ(XLOfficeMemoryBudget(app.get()).resident, before + kOfficeMemoryPerCell * 1000);
    EXPECT_EQ(AddressLimit(pid).rlim_cur, rlim_t(XLOfficeMemoryBudget(app.get()).addressSpace));
    app->Quit();
}

// A workbook that the count misjudges (here on purpose, through the seam:
// six million formulas taken as 1 MB) takes the office past its budget
// while it loads: the office is stopped at once, the open fails with a
// message that names the workbook, and so does every later call.
TEST(XLAutoLOProcess, AWorkbookThatTakesTheOfficePastItsBudgetStopsIt)
{
    kltest::TempDir dir;
    const QString path = dir.file(QStringLiteral("misjudged.xlsx"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(hostile::Formulas(600000));
    }
    struct Seam {
        XLCountSeam before = SetXLCountSeam([](const QString&) { return std::optional<long long>(1 << 20); });
        ~Seam() { SetXLCountSeam(before); }
    } seam;
    XLApplicationPtr app = CreateXLApplication_LO();
    const pid_t pid = XLOfficeProcessId(app.get());
    const QString expected = QStringLiteral("The workbook '%1' unpacks to more than it declares: LibreOffice went past "
                                            "the %2 MB of memory it may take for it and has been stopped.")
                                 .arg(path)
                                 .arg((kOfficeMemoryBase + kOfficeMemoryPerByte * (1 << 20)) >> 20);
    auto failure = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const EOleException& e) {
            return e;
        }
        ADD_FAILURE() << "no failure";
        return EOleException(0, QString());
    };
    const EOleException open = failure([&] { Open(*app, path); });
    EXPECT_EQ(open.ErrorCode, RPC_S_CALL_FAILED);
    EXPECT_EQ(open.Message, expected);
    // Gone before anything quits it: no process, or one that has ended.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray text = stat.readAll();
        EXPECT_EQ(text.mid(text.lastIndexOf(')') + 2, 1), "Z");
    }
    EXPECT_GT(XLPeakResidentMemory(pid), kOfficeMemoryBase);
    const EOleException later = failure([&] { app->Workbooks()->Add(); });
    EXPECT_EQ(later.ErrorCode, RPC_S_SERVER_UNAVAILABLE);
    EXPECT_EQ(later.Message, expected);
    app->Quit();
    EXPECT_EQ(XLOfficeProcessId(app.get()), 0);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)));
}

// The peak resident memory of a process: while it runs, and after it has
// ended until it is reaped, which is how an office that ended before its
// watch looked is judged. A process ends thread by thread: its first thread
// may be gone (and show no memory) while the others still run or end, and
// only then can it be waited for.
int SecondThread(void* Arg)
{
    // Only system calls here: the child has no thread library of its own.
    char go = 0;
    (void)syscall(SYS_read, *static_cast<int*>(Arg), &go, 1);
    syscall(SYS_exit_group, 0);
    return 0;
}

TEST(XLAutoLOProcess, ThePeakResidentMemoryOfAnEndedChildIsKeptUntilItIsReaped)
{
    constexpr long long held = 200LL << 20;
    for (const bool firstThreadEndsFirst : {false, true}) {
        SCOPED_TRACE(firstThreadEndsFirst ? "its first thread ends first" : "it ends at once");
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Only system calls here: another thread may hold the allocator's lock.
            void* memory = mmap(nullptr, size_t(held), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (memory == MAP_FAILED)
                _exit(1);
            memset(memory, 1, size_t(held));
            if (!firstThreadEndsFirst)
                _exit(0);
            constexpr size_t stackSize = 64 << 10;
            void* stack = mmap(nullptr, stackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (stack == MAP_FAILED ||
                clone(SecondThread, static_cast<char*>(stack) + stackSize,
                      CLONE_VM | CLONE_FS | CLONE_FILES | CLONE_SIGHAND | CLONE_THREAD | CLONE_SYSVSEM, &go[0]) < 0)
                _exit(1);
            syscall(SYS_exit, 0); // this thread only
        }
        close(go[0]);
        if (firstThreadEndsFirst) {
            // The first thread has ended; the second holds the memory and runs on.
            const auto firstThreadEnded = [child] {
                QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
                if (!stat.open(QIODevice::ReadOnly))
                    return false;
                const QByteArray text = stat.readAll();
                return text.mid(text.lastIndexOf(')') + 2, 1) == "Z";
            };
            while (!firstThreadEnded())
                usleep(2000);
            EXPECT_GE(XLPeakResidentMemory(child), held);
            ASSERT_EQ(write(go[1], "x", 1), 1);
        }
        close(go[1]);
        siginfo_t info {};
        ASSERT_EQ(waitid(P_PID, id_t(child), &info, WEXITED | WNOWAIT), 0);
        EXPECT_EQ(info.si_status, 0);
        EXPECT_GE(XLPeakResidentMemory(child), held);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_EQ(XLPeakResidentMemory(child), -1);
    }
    EXPECT_GT(XLPeakResidentMemory(getpid()), 0);
}

} // namespace
