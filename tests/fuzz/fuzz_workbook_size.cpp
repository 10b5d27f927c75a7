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
// sorting its tables), is a crash.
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
#include <unistd.h>

namespace {

struct Ended {};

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
    long long read = 0, workSincePoll = 0, mostWorkWithoutPoll = 0;
    auto work = [&](long long n) {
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
    // Each part of the file is read about once (a zip's end and directory,
    // and the blocks of an encrypted package around them, perhaps twice),
    // and the poll may run at least every two mebibytes of work.
    if (read > 2 * input.file.size() + (1 << 20) || mostWorkWithoutPoll > (2 << 20)) {
        std::fprintf(stderr, "read %lld bytes of %lld, at most %lld bytes of work without a poll\n", read,
                     (long long)input.file.size(), mostWorkWithoutPoll);
        std::abort();
    }
    return 0;
}
