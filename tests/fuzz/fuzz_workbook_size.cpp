// libFuzzer target over the count of what a workbook unpacks to. An input
// is one byte that picks the limit, one byte that gives the length of the
// password, the password (Latin-1), then the workbook file's bytes. The file
// is handed over as a file, as the office's copy is.
//
// A count that runs longer than a few seconds is ended through its poll, as
// a cancel would end it; one that cannot be ended that way shows as a
// timeout of the fuzzer. A count that reads parts of the file over and
// over, or does much work without a point where it may poll (reading the
// file, inflating, decrypting, hashing or parsing, filling, hashing or
// sorting its tables), is a crash. So is one whose processor time the bytes
// of its work do not account for: a poll that goes unrun for half a second
// of the thread's processor time, or a whole count that takes more than a
// second plus a microsecond for each byte it reads or works through (some
// ten times what any part of the count costs a byte under the sanitizers;
// its work is bounded by the file's size, but for the rounds of hashing an
// encryption asks for, which are work too).
#include "spreadsheet/XLAuto_LO_Size.h"
#include "tests/fuzz/FuzzInput.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

struct Ended {};

// The processor time of the thread in its own code and its libraries',
// outside the kernel: what the count's work costs it. Time on the clock
// grows on a busy machine, and so can the kernel's time for the thread
// (its page faults, where the machine is short of memory); this does not.
double ThreadSeconds()
{
    rusage u {};
    getrusage(RUSAGE_THREAD, &u);
    return double(u.ru_utime.tv_sec) + double(u.ru_utime.tv_usec) / 1e6;
}

int MemoryFile()
{
    static const int fd = memfd_create("workbook", 0);
    return fd;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzzinput::Input input = fuzzinput::Read(data, size);
    const int fd = MemoryFile();
    if (fd < 0) {
        std::perror("memfd_create");
        std::abort();
    }
    if (ftruncate(fd, 0) != 0 || pwrite(fd, input.file.constData(), size_t(input.file.size()), 0) != input.file.size())
        std::abort();
    const QString path = QStringLiteral("/proc/self/fd/%1").arg(fd);
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadSeconds();
    double lastPoll = cpuStart, mostCpuWithoutPoll = 0;
    long long read = 0, allWork = 0, workSincePoll = 0, mostWorkWithoutPoll = 0;
    auto work = [&](long long n) {
        allWork += n;
        workSincePoll += n;
        mostWorkWithoutPoll = std::max(mostWorkWithoutPoll, workSincePoll);
    };
    xllo::WorkbookSizeTrace trace;
    trace.ready = [&] { workSincePoll = 0; };
    trace.read = [&](long long, long long n) {
        read += n;
        work(n);
    };
    trace.work = work;
    try {
        const xllo::WorkbookSize verdict = xllo::CheckWorkbookSize(
            path, input.password, input.limit,
            [&] {
                const double now = ThreadSeconds();
                mostCpuWithoutPoll = std::max(mostCpuWithoutPoll, now - lastPoll);
                lastPoll = now;
                if (std::chrono::steady_clock::now() - start > std::chrono::seconds(3))
                    throw Ended();
            },
            &trace);
        // A verdict of too large names what it counted; every other refusal
        // of a damaged file says why.
        if ((verdict.kind == xllo::WorkbookSize::TooLarge || verdict.kind == xllo::WorkbookSize::FileTooLarge) &&
            verdict.bytes <= input.limit)
            std::abort();
        if (verdict.kind == xllo::WorkbookSize::Damaged && verdict.reason.isEmpty())
            std::abort();
    } catch (const Ended&) {
    }
    const double cpuEnd = ThreadSeconds();
    mostCpuWithoutPoll = std::max(mostCpuWithoutPoll, cpuEnd - lastPoll);
    // Each part of the file is read about once (a zip's end and directory,
    // and the blocks of an encrypted package around them, perhaps twice),
    // and the poll may run at least every two mebibytes of work, and every
    // half a second of processor time, which the work accounts for.
    if (read > 2 * input.file.size() + (1 << 20) || mostWorkWithoutPoll > (2 << 20) || mostCpuWithoutPoll > 0.5 ||
        cpuEnd - cpuStart > 1.0 + 1e-6 * double(allWork)) {
        std::fprintf(stderr,
                     "read %lld bytes of %lld, at most %lld bytes of work without a poll, %lld in all (reads included); "
                     "%.3f s of processor time, at most %.3f s without a poll\n",
                     read, (long long)input.file.size(), mostWorkWithoutPoll, allWork, cpuEnd - cpuStart,
                     mostCpuWithoutPoll);
        std::abort();
    }
    return 0;
}
