// libFuzzer target over the count of what a workbook unpacks to. An input
// is one byte that picks the limit, one byte that gives the length of the
// password, the password (Latin-1), then the workbook file's bytes. The file
// is handed over as a file, as the office's copy is.
//
// A count that runs longer than a few seconds is ended through its poll, as
// a cancel would end it; one that cannot be ended that way shows as a
// timeout of the fuzzer. A count that reads parts of the file over and
// over, or reads much of it without a point where it may poll, is a crash.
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
    long long read = 0, readSincePoll = 0, mostReadWithoutPoll = 0;
    xllo::WorkbookSizeTrace trace;
    trace.ready = [&] { readSincePoll = 0; };
    trace.read = [&](long long, long long n) {
        read += n;
        readSincePoll += n;
        mostReadWithoutPoll = std::max(mostReadWithoutPoll, readSincePoll);
    };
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
    // and the poll may run at least every two mebibytes read.
    if (read > 2 * input.file.size() + (1 << 20) || mostReadWithoutPoll > (2 << 20)) {
        std::fprintf(stderr, "read %lld bytes of %lld, at most %lld without a poll\n", read,
                     (long long)input.file.size(), mostReadWithoutPoll);
        std::abort();
    }
    return 0;
}
