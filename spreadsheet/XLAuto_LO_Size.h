#pragma once
// How much a workbook file can unpack to in the office, counted before the
// office sees it. A zip workbook (.xlsx) is counted by inflating each member
// as the office would read it, never by trusting the sizes it declares; a
// password-protected .xlsx (an encrypted package in a compound file) is
// decrypted with the password the office would get and counted the same way;
// any other file (an .xls, a text file) is as large in the office as on the
// disk.
#include <QString>

#include <functional>

namespace xllo {

struct WorkbookSize {
    enum Kind {
        Fine,          // within the limit (bytes: the most it unpacks to, as counted)
        FileTooLarge,  // the file itself is larger than the limit (bytes: its size)
        TooLarge,      // its members declare more than the limit (bytes: their sum)
        Damaged,       // the zip is not what it says it is (reason says why)
        NoPassword,    // encrypted, and no password opens it
        WrongPassword, // encrypted, and the password given does not open it
        Uncountable,   // encrypted in a way that cannot be read, and too large to be safe unread (bytes: file size)
    };
    Kind kind = Fine;
    long long bytes = 0;
    QString reason;
};

// What a count does, seen from outside, for the tests and the benchmark:
// `ready` runs at each point where the count may run its poll (the poll
// itself runs there only when a few hundredths of a second have passed),
// `read` at each read of the file, with its place and length, and `work`
// after each step of the rest of its work, with its bytes: those it
// inflates, decrypts, hashes or looks through, and those of the tables it
// fills, copies, hashes or sorts. Between two points it does no more than
// some hundreds of kilobytes of both, whatever the file holds.
struct WorkbookSizeTrace {
    std::function<void()> ready;
    std::function<void(long long at, long long length)> read;
    std::function<void(long long bytes)> work;
};

// The verdict on the file at path for a limit of `limit` unpacked bytes;
// password is the one the office will be given (empty when none). The count
// costs time in proportion to the file's size (and to the work a password
// asks for), and memory within a bound whatever the file holds; `poll`, when
// given, is run every few hundredths of a second while it goes on, and what
// it raises ends the count and leaves it.
WorkbookSize CheckWorkbookSize(const QString& path, const QString& password, long long limit,
                               const std::function<void()>& poll = {}, const WorkbookSizeTrace* trace = nullptr);

// The largest factor by which deflate can multiply its input: a copy of 258
// bytes takes at least two bits, and a block's codes need a little more, so
// 1032 is the bound for streams of any real length. A file that cannot be
// read unpacked is safe when its size times this stays within the limit.
constexpr long long kMaxDeflateRatio = 1032;

// The most a zip's directory may take. A workbook's takes kilobytes, and
// one of 65,535 members some 4 MB; a directory beyond this is refused, so
// that the entries the count holds stay few however the file is made.
constexpr long long kMaxZipDirectory = 32LL << 20;

} // namespace xllo
