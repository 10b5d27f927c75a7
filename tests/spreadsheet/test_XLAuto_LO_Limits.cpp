// What keeps an outside workbook from taking the machine: the unpacked size
// of a workbook is counted before the office opens it, the office runs under
// a memory budget sized from that count, and it makes no core dumps. And
// what an office's start leaves of the program's own memory.
#include "spreadsheet/XLAuto_LO.h"
#include "spreadsheet/XLAuto_LO_Budget.h"
#include "spreadsheet/XLAuto_LO_Pipes.h"
#include "spreadsheet/XLAuto_LO_Size.h"
#include "tests/spreadsheet/HostileWorkbooks.h"
#include "tests/spreadsheet/OfficeProcess.h"
#include "tests/spreadsheet/PipeWatch.h"
#include "tests/spreadsheet/XlsxWriter.h"
#include "tests/spreadsheet/ZipForge.h"
#include "tests/support/FileAccess.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <optional>
#include <vector>
#include <sched.h>
#include <sys/syscall.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using officeproc::OfficeWorkFolder;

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
// machine's memory (at least 3 GiB) until it opens an outside workbook, with
// the library that marks refused memory loaded into it. Each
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
    // It runs with the library that marks the memory the system refuses it.
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_TRUE(maps.readAll().contains("/libkl_office_memory.so"));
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

// An office starts with its soft data-size limit raised to the hard one, as
// its address space is, also where the session sets the soft one alone (a
// soft `data` item of limits.conf, the hard one unlimited): the memory limit
// of the session that its failures are judged by is the one it has. Where
// the hard limit is the session's, the office has it, and its failures are
// judged by it. A hard limit, once lowered, cannot be raised again (but with
// CAP_SYS_RESOURCE): the test runs in a process of its own, so that no
// later test of this program runs under it.
TEST(XLAutoLOProcess, AnOfficeHasTheDataLimitItsFailuresAreJudgedBy)
{
    if (!kltest::InAProcessOfItsOwn())
        return;
    struct rlimit was {};
    ASSERT_EQ(getrlimit(RLIMIT_DATA, &was), 0);
    // Below the machine's share an office may take (at least 3 GiB).
    const rlim_t limit = std::min<rlim_t>(2LL << 30, was.rlim_max);
    const struct {
        const char* name;
        struct rlimit held; // this program's own as the office starts
    } cases[] = {
        {"the soft limit alone", {limit, was.rlim_max}},
        // Last: the hard limit stays lowered.
        {"the soft and hard limits", {limit, limit}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(setrlimit(RLIMIT_DATA, &c.held), 0);
        XLApplicationPtr app = CreateXLApplication_LO();
        const pid_t pid = XLOfficeProcessId(app.get());
        ASSERT_GT(pid, 0);
        struct rlimit office {};
        ASSERT_EQ(prlimit(pid, RLIMIT_DATA, nullptr, &office), 0);
        EXPECT_EQ(office.rlim_cur, c.held.rlim_max);
        EXPECT_EQ(office.rlim_max, c.held.rlim_max);
        const TklSessionLimit judged = xllo::OfficeSessionLimit(pid);
        if (c.held.rlim_max == RLIM_INFINITY) {
            EXPECT_FALSE(judged) << judged.Text().toStdString();
        } else {
            EXPECT_EQ(judged.Bytes, (long long)c.held.rlim_max);
            EXPECT_TRUE(judged.Data);
        }
        app->Quit();
    }
}

// Starting an office leaves the program's memory as it was: each page the
// program writes afterwards is written in place. A fork would have made
// every page copy-on-write, and each such write would take a fault.
TEST(XLAutoLOProcess, AnOfficeStartLeavesTheProgramsPagesWritable)
{
    const size_t page = size_t(sysconf(_SC_PAGESIZE)), pages = 16384;
    std::vector<char> block(pages * page, 1);
    XLApplicationPtr app = CreateXLApplication_LO();
    ASSERT_GT(XLOfficeProcessId(app.get()), 0);
    auto faults = [] {
        struct rusage use {};
        getrusage(RUSAGE_THREAD, &use);
        return use.ru_minflt;
    };
    const long before = faults();
    for (size_t i = 0; i < block.size(); i += page)
        block[i] = 2;
    const long taken = faults() - before;
    app->Quit();
    EXPECT_LT(taken, long(pages / 8)) << "faults while writing " << pages << " pages";
}

// How the child pid ended, once it has (it is not reaped); none when it
// runs on. A killed process ends in a moment, even on a loaded machine: the
// wait is bounded only so that one never killed fails the test rather than
// holding it.
std::optional<siginfo_t> Ended(pid_t pid)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (;;) {
        siginfo_t info {};
        if (waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
            return info;
        if (std::chrono::steady_clock::now() >= end)
            return std::nullopt;
        usleep(10000);
    }
}

// The message of an office stopped for its budget, as it tells what
// happened, against the office's peak resident memory once it had ended:
// it went past the budget, or the system refused it memory under the limit
// the budget set, while it held at most that peak and at most the budget.
// An office whose peak is well within its budget can only have been refused
// memory; one past it may have been refused memory on its way there. The
// peak the system keeps for an ended process and the one /proc showed while
// it ran (which the watch reads) may differ by some pages: the system counts
// resident pages per thread and adds them up now and then. The fault found,
// or "" when there is none.
QString BudgetMessageFault(const QString& Message, const QString& Path, long long Budget, long long Peak)
{
    constexpr long long countsDiffer = 32LL << 20;
    const QString workbook = QStringLiteral("The workbook '%1' unpacks to more than it declares: ").arg(Path);
    const QString past = workbook + QStringLiteral("LibreOffice went past the %1 MB of memory it may take for it and "
                                                   "has been stopped.")
                                        .arg(Budget >> 20);
    if (Message == past)
        return Peak > Budget - countsDiffer
                   ? QString()
                   : QStringLiteral("went past its budget with a peak of %1 bytes of %2").arg(Peak).arg(Budget);
    const QRegularExpression refused(
        QRegularExpression::anchoredPattern(QRegularExpression::escape(workbook) +
                                            QStringLiteral("LibreOffice was refused memory for it while it held "
                                                           "(\\d+) MB of the %1 MB it may take, and has been stopped\\.")
                                                .arg(Budget >> 20)));
    const QRegularExpressionMatch m = refused.match(Message);
    if (!m.hasMatch())
        return QStringLiteral("neither past nor refused under a budget of %1 MB").arg(Budget >> 20);
    const long long held = m.captured(1).toLongLong() << 20;
    if (held > Peak + countsDiffer || held > Budget)
        return QStringLiteral("held %1 MB, with a peak of %2 bytes").arg(held >> 20).arg(Peak);
    return QString();
}

// A workbook that takes the office past its budget while it loads stops it
// at once, whichever way: one that the count misjudges (here on purpose,
// through the seam: sixty array formulas whose matrices come to 1.9 GB,
// taken as 1 MB), whose resident memory the watch finds past the budget as
// it grows a block of 32 MB at a time (with a fifth of the processor time
// that millions of formulas take to come to 1 GB, so that the test holds on
// a busy machine), or one that asks for blocks of
// gigabytes (a matrix of 23,000 by 23,000, counted as the kilobyte it is),
// which the system refuses under the address-space limit the budget set
// (with up to about 14 processors, each of which widens the limit; with
// more, the watch stops it), and whose load the office then gives up. The
// open fails with a message that names the workbook and tells which it was,
// and so does every later call.
struct BudgetStopCase {
    const char* name;
    QByteArray (*file)();
    std::optional<long long> countedAs;
};
class OfficeBudgetStop : public ::testing::TestWithParam<BudgetStopCase> {};

TEST_P(OfficeBudgetStop, TheOpenFailsNamingTheWorkbookAndSoDoesEveryLaterCall)
{
    const BudgetStopCase& c = GetParam();
    kltest::TempDir dir;
    auto failure = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const EOleException& e) {
            return e;
        }
        ADD_FAILURE() << "no failure";
        return EOleException(0, QString());
    };
    const QString path = dir.file(QStringLiteral("misjudged.xlsx"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.file());
    }
    const std::optional<long long> countedAs = c.countedAs;
    struct Seam {
        XLCountSeam before;
        ~Seam() { SetXLCountSeam(before); }
    } seam{SetXLCountSeam([&](const QString&) { return countedAs; })};
    XLApplicationPtr app = CreateXLApplication_LO();
    const pid_t pid = XLOfficeProcessId(app.get());
    const EOleException open = failure([&] { Open(*app, path); });
    const long long budget = XLOfficeMemoryBudget(app.get()).resident;
    if (c.countedAs) {
        EXPECT_EQ(budget, kOfficeMemoryBase + kOfficeMemoryPerByte * *c.countedAs);
    }
    EXPECT_EQ(open.ErrorCode, RPC_S_CALL_FAILED);
    // Killed before anything quits it (an office refused memory is
    // killed as its load fails, and ends a moment later): it ends, and
    // is kept until it is reaped.
    const std::optional<siginfo_t> ended = Ended(pid);
    ASSERT_TRUE(ended) << "the office runs on";
    EXPECT_EQ(ended->si_code, CLD_KILLED);
    EXPECT_EQ(ended->si_status, SIGKILL);
    const long long peak = XLPeakResidentMemory(pid);
    if (c.countedAs) {
        EXPECT_GT(peak, kOfficeMemoryBase);
    }
    EXPECT_EQ(BudgetMessageFault(open.Message, path, budget, peak), QString()) << open.Message.toStdString();
    const EOleException later = failure([&] { app->Workbooks()->Add(); });
    EXPECT_EQ(later.ErrorCode, RPC_S_SERVER_UNAVAILABLE);
    EXPECT_EQ(later.Message, open.Message);
    app->Quit();
    EXPECT_EQ(XLOfficeProcessId(app.get()), 0);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)));
}

INSTANTIATE_TEST_SUITE_P(
    XLAutoLOProcess, OfficeBudgetStop,
    ::testing::Values(
        // Sixty identity matrices of 2,000 by 2,000 taken as 1 MB: the watch
        // stops the office.
        BudgetStopCase{"FormulasCountedAsOneMegabyte", [] { return hostile::Matrices(60, 2000); }, 1 << 20},
        // A matrix of 23,000 by 23,000: the address-space limit stops the office.
        BudgetStopCase{"MatrixCountedAsItIs", [] { return hostile::Matrix(23000); }, std::nullopt}),
    [](const ::testing::TestParamInfo<BudgetStopCase>& Info) { return std::string(Info.param.name); });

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

// The pipe guard keeps the office's pipes (sockets named OSL_PIPE_..., or in
// a folder so named) to their owner: bound owner-only whatever the umask,
// and not opened any wider afterwards, as the office does for a user
// without an account. Other sockets, and files, are left as they are. A
// pipe that cannot be bound leaves the mark of its error and path (the
// first such failure), so that the program knows why the office cannot
// make it; another socket's failure leaves none.
TEST(OfficePipeGuard, TheOfficesLibraryKeepsItsPipesToTheirOwner)
{
    kltest::ShortTempDir dir;
    const QString mark = dir.file(QStringLiteral("pipe-refused"));
    // The library reads its mark's path as it is loaded.
    void* library = [&] {
        const kltest::ScopedEnv marked("KL_OFFICE_PIPE_MARK", mark);
        return dlopen(KL_BUILD_DIR "/libkl_office_pipes.so", RTLD_NOW | RTLD_LOCAL);
    }();
    ASSERT_TRUE(library) << dlerror();
    // Unloaded again, so that a later test loads it afresh.
    const auto unload = qScopeGuard([&] { dlclose(library); });
    const auto bind_ = reinterpret_cast<int (*)(int, const sockaddr*, socklen_t)>(dlsym(library, "bind"));
    const auto chmod_ = reinterpret_cast<int (*)(const char*, mode_t)>(dlsym(library, "chmod"));
    ASSERT_TRUE(bind_ && chmod_);
    ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("OSL_PIPE_kl_office_1_abcdef"))));
    kltest::ScopedUmask open(0);
    const struct {
        const char* name;
        bool socket;
        mode_t bound;   // 0: the bind fails
        mode_t widened; // 0: not tried
    } cases[] = {
        {"OSL_PIPE_SingleOfficeIPC_1f2e", true, 0600, 0700},
        {"OSL_PIPE_kl_office_1_abcdef/p", true, 0600, 0700},
        {"OSL_PIPE_kl_office_1_abcdef/file", false, 0, 0777},
        {"other", true, 0777, 0777},
        {"other_gone/p", true, 0, 0},
        {"OSL_PIPE_kl_office_1_gone/p", true, 0, 0},
        {"OSL_PIPE_kl_office_2_gone/p", true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray path = QFile::encodeName(dir.file(QLatin1String(c.name)));
        struct stat st {};
        if (c.socket) {
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            ASSERT_LT(size_t(path.size()), sizeof addr.sun_path);
            std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            ASSERT_GE(fd, 0);
            const int bound = bind_(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
            const int error = errno;
            ::close(fd);
            if (!c.bound) {
                EXPECT_EQ(bound, -1);
                EXPECT_EQ(error, ENOENT) << "the failure's own error";
                continue;
            }
            EXPECT_EQ(bound, 0) << strerror(error);
            ASSERT_EQ(::lstat(path.constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, c.bound);
        } else {
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            ASSERT_GE(fd, 0);
            ::close(fd);
        }
        ASSERT_EQ(chmod_(path.constData(), 0777), 0);
        ASSERT_EQ(::lstat(path.constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.widened);
    }
    QFile marked(mark);
    ASSERT_TRUE(marked.open(QIODevice::ReadOnly)) << "a pipe that could not be bound left no mark";
    EXPECT_EQ(marked.readAll(),
              QByteArray::number(ENOENT) + ' ' + QFile::encodeName(dir.file(QStringLiteral("OSL_PIPE_kl_office_1_gone/p"))) +
                  '\n');
    EXPECT_EQ(marked.permissions() & (QFile::ReadGroup | QFile::ReadOther), 0) << "the mark is its owner's";
}

// The pipe guard keeps the office from connecting to another user's socket
// at a name of its pipes: the office connects to what holds such a name, to
// hand it its command line or to learn whether it still listens, and would
// hand itself to whoever listens there. Its own pipes, and other sockets,
// it connects to as ever.
TEST(OfficePipeGuard, TheOfficeConnectsToNoOtherUsersPipe)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root makes a socket of another user";
    kltest::ShortTempDir dir;
    void* library = dlopen(KL_BUILD_DIR "/libkl_office_pipes.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(library) << dlerror();
    // Unloaded again, so that a later test loads it afresh.
    const auto unload = qScopeGuard([&] { dlclose(library); });
    const auto connect_ = reinterpret_cast<int (*)(int, const sockaddr*, socklen_t)>(dlsym(library, "connect"));
    ASSERT_TRUE(connect_);
    const struct {
        const char* name;
        bool others; // the socket is another user's
        bool reached;
    } cases[] = {
        {"OSL_PIPE_SingleOfficeIPC_1f2e", false, true},
        {"OSL_PIPE_SingleOfficeIPC_3d4c", true, false},
        {"other", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray path = QFile::encodeName(dir.file(QLatin1String(c.name)));
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        ASSERT_LT(size_t(path.size()), sizeof addr.sun_path);
        std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
        const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ASSERT_GE(listening, 0);
        const auto closeIt = qScopeGuard([&] { ::close(listening); });
        ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
        ASSERT_EQ(::listen(listening, 4), 0);
        ASSERT_EQ(::chmod(path.constData(), 0777), 0);
        if (c.others) {
            ASSERT_EQ(::lchown(path.constData(), pipewatch::kOtherUser, pipewatch::kOtherUser), 0);
        }
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        const int connected = connect_(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
        const int error = errno;
        ::close(fd);
        const int accepted = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (accepted >= 0)
            ::close(accepted);
        EXPECT_EQ(connected == 0, c.reached) << strerror(error);
        EXPECT_EQ(accepted >= 0, c.reached) << "what listens there was reached";
        if (!c.reached) {
            EXPECT_EQ(error, ECONNREFUSED);
        }
    }
}

// The library each office is started with passes every allocating call on
// to the C library and makes its mark when one fails for want of memory, and
// only then: a mapping that cannot grow where it is (and may not move) is
// no refusal of memory. Here it is loaded into the test program and its
// functions called through it, refused as an office is: by a child process
// whose address space is held to what it has mapped and 64 MB more, asking
// for 1 GB.
TEST(OfficeMemoryMark, TheOfficesLibraryMarksEachAllocationRefusedForWantOfMemory)
{
    kltest::TempDir dir;
    const QString mark = dir.file(QStringLiteral("refused"));
    // The library reads its mark's path as it is loaded.
    void* library = [&] {
        const kltest::ScopedEnv marked("KL_OFFICE_MEMORY_MARK", mark);
        return dlopen(KL_BUILD_DIR "/libkl_office_memory.so", RTLD_NOW | RTLD_LOCAL);
    }();
    ASSERT_TRUE(library) << dlerror();
    auto get = [&](const char* name) {
        void* f = dlsym(library, name);
        EXPECT_TRUE(f) << name;
        return f;
    };
    using Alloc = void* (*)(size_t);
    using Aligned = void* (*)(size_t, size_t);
    using Map = void* (*)(void*, size_t, int, int, int, off_t);
    const auto malloc_ = reinterpret_cast<Alloc>(get("malloc"));
    const auto calloc_ = reinterpret_cast<Aligned>(get("calloc"));
    const auto realloc_ = reinterpret_cast<void* (*)(void*, size_t)>(get("realloc"));
    const auto memalign_ = reinterpret_cast<Aligned>(get("memalign"));
    const auto alignedAlloc = reinterpret_cast<Aligned>(get("aligned_alloc"));
    const auto valloc_ = reinterpret_cast<Alloc>(get("valloc"));
    const auto posixMemalign = reinterpret_cast<int (*)(void**, size_t, size_t)>(get("posix_memalign"));
    const auto mmap_ = reinterpret_cast<Map>(get("mmap"));
    const auto mmap64_ = reinterpret_cast<Map>(get("mmap64"));
    const auto mremap_ = reinterpret_cast<void* (*)(void*, size_t, size_t, int, ...)>(get("mremap"));
    ASSERT_FALSE(HasFailure());

    // Each call asks for `size` bytes and answers whether it got them (and
    // gives them back); one refused leaves its reason in errno.
    auto freed = [](void* p) {
        free(p);
        return p != nullptr;
    };
    auto unmapped = [](void* p, size_t size) {
        if (p == MAP_FAILED)
            return false;
        munmap(p, size);
        return true;
    };
    constexpr int rw = PROT_READ | PROT_WRITE, anonymous = MAP_PRIVATE | MAP_ANONYMOUS;
    const std::pair<const char*, std::function<bool(size_t)>> calls[] = {
        {"malloc", [&](size_t n) { return freed(malloc_(n)); }},
        {"calloc", [&](size_t n) { return freed(calloc_(1, n)); }},
        {"realloc", [&](size_t n) {
             void* old = malloc(16);
             void* p = realloc_(old, n);
             free(p ? p : old);
             return p != nullptr;
         }},
        {"memalign", [&](size_t n) { return freed(memalign_(64, n)); }},
        {"aligned_alloc", [&](size_t n) { return freed(alignedAlloc(64, n)); }},
        {"valloc", [&](size_t n) { return freed(valloc_(n)); }},
        {"posix_memalign", [&](size_t n) {
             void* p = nullptr;
             if (const int error = posixMemalign(&p, 64, n))
                 errno = error;
             return freed(p);
         }},
        {"mmap", [&](size_t n) { return unmapped(mmap_(nullptr, n, rw, anonymous, -1, 0), n); }},
        {"mmap64", [&](size_t n) { return unmapped(mmap64_(nullptr, n, rw, anonymous, -1, 0), n); }},
        {"mremap, moving", [&](size_t n) {
             void* p = mmap(nullptr, 4096, rw, anonymous, -1, 0);
             void* q = mremap_(p, 4096, n, MREMAP_MAYMOVE);
             if (q == MAP_FAILED)
                 munmap(p, 4096);
             return unmapped(q, n);
         }},
    };
    // The call in a child held to its address space: 0 when it got the
    // memory, 1 when it was refused for want of memory, 2 otherwise. The
    // child measures its address space itself, as it starts: this process's
    // threads map more of it as they go (each makes its own allocator arena,
    // 64 MB of address space, on its first allocation, which a thread of the
    // drawing started at the program's start may make only now on a busy
    // machine), and a measure taken before the fork would leave the child
    // held to less than it has, refused even the page a call maps first.
    auto held = [&](const std::function<bool(size_t)>& call, size_t size) {
        return kltest::RunInChild(
            [&] {
                errno = 0;
                const bool got = call(size);
                return got ? 0 : errno == ENOMEM ? 1 : 2;
            },
            120, 64LL << 20);
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(call(4096));
        EXPECT_FALSE(QFileInfo::exists(mark));
        EXPECT_EQ(held(call, 1 << 30), 1);
        EXPECT_TRUE(QFileInfo::exists(mark));
        QFile::remove(mark);
    }
    // The first page of two cannot grow over the second in place.
    char* two = static_cast<char*>(mmap(nullptr, 8192, PROT_READ, anonymous, -1, 0));
    ASSERT_NE(two, MAP_FAILED);
    EXPECT_EQ(mremap_(two, 4096, 8192, 0), MAP_FAILED);
    EXPECT_EQ(errno, ENOMEM);
    EXPECT_FALSE(QFileInfo::exists(mark));
    munmap(two, 8192);
    dlclose(library);
}

// An allocator a user preloads, as a user names it: Debian's jemalloc
// (tools/install-deps.sh installs it).
constexpr const char* kUserAllocator = "libjemalloc.so.2";

// Our libraries go after what the user preloads, the one that marks refused
// memory last, and the process they are loaded into takes them and their
// marks' variables out of the environment its children inherit: they are no
// part of the office (the shells and tools an office runs), and the user's
// own list reaches them as the user gave it.
TEST(OfficeMemoryMark, TheOfficesChildrenInheritWhatTheUserPreloadsWithoutOurs)
{
    const QString memory = QStringLiteral(KL_BUILD_DIR "/libkl_office_memory.so");
    const QString pipes = QStringLiteral(KL_BUILD_DIR "/libkl_office_pipes.so");
    const struct {
        const char* name;
        QString user; // the user's LD_PRELOAD ("": none)
    } cases[] = {
        {"nothing the user preloads", QString()},
        {"an allocator the user preloads", QLatin1String(kUserAllocator)},
        {"two libraries, between a blank and a colon", QStringLiteral("%1 libm.so.6:").arg(QLatin1String(kUserAllocator))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kltest::TempDir dir;
        const QString mark = dir.file(QStringLiteral("refused"));
        const QString pipeMark = dir.file(QStringLiteral("pipe-refused"));
        std::optional<kltest::ScopedEnv> user;
        if (!c.user.isEmpty())
            user.emplace("LD_PRELOAD", c.user);
        const QString profile = QStringLiteral("file:///nowhere/profile");
        const std::vector<QByteArray> added =
            xllo::OfficeLibraries(mark, dir.path(), pipeMark, dir.path()).Environment(profile);
        const QString ours = pipes + QLatin1Char(':') + memory;
        const QString preload = c.user.isEmpty() ? ours : c.user + QLatin1Char(':') + ours;
        ASSERT_EQ(added, (std::vector<QByteArray>{"UserInstallation=" + profile.toUtf8(),
                                                  "KL_OFFICE_PIPE_MARK=" + QFile::encodeName(pipeMark),
                                                  "KL_OFFICE_MEMORY_MARK=" + QFile::encodeName(mark),
                                                  "LD_PRELOAD=" + QFile::encodeName(preload)}));
        // A shell started so, as an office is, loads the libraries; what it
        // runs sees the environment it inherits.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QByteArray& a : added)
            env.insert(QString::fromUtf8(a.left(a.indexOf('='))), QFile::decodeName(a.mid(a.indexOf('=') + 1)));
        QProcess shell;
        shell.setProcessEnvironment(env);
        shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("grep -c libkl_office_memory "
                                                                                      "/proc/$$/maps; grep -c "
                                                                                      "libkl_office_pipes "
                                                                                      "/proc/$$/maps; env")});
        ASSERT_TRUE(shell.waitForFinished(60000));
        ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
        const QList<QByteArray> lines = shell.readAllStandardOutput().split('\n');
        EXPECT_GT(lines.value(0).toInt(), 0) << "the shell loaded the memory library";
        EXPECT_GT(lines.value(1).toInt(), 0) << "the shell loaded the pipe guard";
        QByteArrayList preloads;
        for (const QByteArray& line : lines.mid(2)) {
            EXPECT_FALSE(line.startsWith("KL_OFFICE_MEMORY_MARK=")) << line.toStdString();
            EXPECT_FALSE(line.startsWith("KL_OFFICE_PIPE_MARK=")) << line.toStdString();
            if (line.startsWith("LD_PRELOAD="))
                preloads << line;
        }
        if (c.user.isEmpty())
            EXPECT_TRUE(preloads.isEmpty()) << preloads.join(' ').toStdString();
        else
            EXPECT_EQ(preloads, QByteArrayList{"LD_PRELOAD=" + QFile::encodeName(c.user)});
    }
}

// An office started with an allocator the user preloads (jemalloc) starts
// from the profile seed, works, and runs with the library that marks refused
// memory after the allocator; when the system refuses the allocator memory
// under the office's limit, the mark is made and the message tells that the
// office was refused memory under its budget, not that it went past it. The
// office's hard limit is lowered here to 512 MB past what it has mapped, so
// that the blocks of a matrix of 23,000 by 23,000 are refused whatever the
// number of processors, while the office holds less than its budget of 1 GB.
TEST(OfficeMemoryMark, AnOfficeBesideAnAllocatorTheUserPreloadsWorksAndMarksMemoryRefusedIt)
{
    kltest::TempDir dir;
    const QString tasks = dir.file(QStringLiteral("tasks.xlsx"));
    xlsxgen::Book book;
    book.rows = xlsxgen::Row(1, xlsxgen::TextCell("A1", QStringLiteral("fine")));
    ASSERT_TRUE(book.Save(tasks));
    const QString matrix = dir.file(QStringLiteral("matrix.xlsx"));
    {
        QFile f(matrix);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(hostile::Matrix(23000));
    }
    for (const char* user : {"", kUserAllocator}) {
        SCOPED_TRACE(*user ? user : "nothing the user preloads");
        std::optional<kltest::ScopedEnv> preload;
        if (*user)
            preload.emplace("LD_PRELOAD", QLatin1String(user));
        XLApplicationPtr app = CreateXLApplication_LO();
        const pid_t pid = XLOfficeProcessId(app.get());
        const XLOfficeStart start = XLOfficeStartInfo(app.get());
        EXPECT_TRUE(start.fromSeed);
        EXPECT_FALSE(start.retriedFresh);
        QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
        ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        EXPECT_TRUE(mapped.contains("/libkl_office_memory.so"));
        EXPECT_EQ(mapped.contains("/libjemalloc.so.2"), *user != 0);
        const QString work = OfficeWorkFolder(pid);
        ASSERT_FALSE(work.isEmpty());

        const long long size = kltest::MappedBytes(pid);
        ASSERT_GT(size, 0);
        const struct rlimit lowered {rlim_t(size + (512LL << 20)), rlim_t(size + (512LL << 20))};
        ASSERT_EQ(prlimit(pid, RLIMIT_AS, &lowered, nullptr), 0);

        EXPECT_EQ(Open(*app, tasks)->Worksheets()->Item(1)->Range("A1")->Value2(), XLVariant("fine"));
        EXPECT_FALSE(QFileInfo::exists(work + QStringLiteral("/memory-refused")));
        try {
            Open(*app, matrix);
            ADD_FAILURE() << "the matrix was opened";
        } catch (const EOleException& e) {
            const long long budget = XLOfficeMemoryBudget(app.get()).resident;
            const std::optional<siginfo_t> ended = Ended(pid);
            ASSERT_TRUE(ended) << "the office runs on";
            const long long peak = XLPeakResidentMemory(pid);
            EXPECT_LT(peak, budget);
            EXPECT_EQ(BudgetMessageFault(e.Message, matrix, budget, peak), QString()) << e.Message.toStdString();
        }
        EXPECT_TRUE(QFileInfo::exists(work + QStringLiteral("/memory-refused")));
        app->Quit();
    }
}

// Where the library cannot work beside what the user preloads (here a
// library that ends any process that has loaded both), the office starts
// without it, from the profile seed still, and the program says so once on
// its error output; later offices start without it, and say nothing more.
// So would every later office of the process, and the program says so only
// once a process: the test runs in a process of its own.
TEST(OfficeMemoryMark, AnOfficeStartsWithoutTheLibraryWhereItCannotWorkAndSaysSoOnce)
{
    if (!kltest::InAProcessOfItsOwn())
        return;
    const QString clash = QStringLiteral(KL_BUILD_DIR "/libkl_test_preload_clash.so");
    ASSERT_TRUE(QFileInfo(clash).isFile());
    kltest::ScopedEnv preload("LD_PRELOAD", clash);
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler before = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { warnings << text; });
    struct Restore {
        QtMessageHandler before;
        ~Restore() { qInstallMessageHandler(before); }
    } restore{before};
    for (int office = 1; office <= 2; ++office) {
        SCOPED_TRACE(office);
        XLApplicationPtr app = CreateXLApplication_LO();
        const XLOfficeStart start = XLOfficeStartInfo(app.get());
        EXPECT_TRUE(start.fromSeed);
        EXPECT_FALSE(start.retriedFresh);
        QFile maps(QStringLiteral("/proc/%1/maps").arg(XLOfficeProcessId(app.get())));
        ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        EXPECT_FALSE(mapped.contains("/libkl_office_memory.so"));
        EXPECT_TRUE(mapped.contains("/libkl_office_pipes.so")) << "the pipe guard need not go with it";
        EXPECT_TRUE(mapped.contains("/libkl_test_preload_clash.so"));
        XLWorkbookPtr wb = app->Workbooks()->Add();
        wb->Worksheets()->Item(1)->Range("A1")->setValue(XLVariant(2));
        EXPECT_EQ(wb->Worksheets()->Item(1)->Range("A1")->Value2(), XLVariant(2.0));
        app->Quit();
    }
    EXPECT_EQ(warnings,
              QStringList{QStringLiteral("LibreOffice starts without libkl_office_memory.so (it did not start with it "
                                         "after the libraries that LD_PRELOAD names: %1): an office that the "
                                         "address-space limit of its memory budget stops may be told as failing for "
                                         "another reason.")
                              .arg(clash)});
}

} // namespace
