// Measures the spreadsheet automation layer over LibreOffice: the time from
// starting the office to a workbook opened and closed again, the quit, and
// the bulk reads of one column (raw values and displayed texts); and the
// count of what a large workbook unpacks to, which runs before every open
// (a plain and a password-protected one of about 16 MB), and the count of
// files made to cost it (members that share their data, a manifest listed
// 127 times, sizes whose sum wraps, two zip directories), each beside a real
// workbook of the same size and beside zlib alone inflating that workbook's
// members once; then the count's peak memory and longest stretch without a
// poll, for real workbooks of 50,000 to 150,000 tasks beside zlib's, and for
// the largest files made to cost it (compound files whose chains loop, zips
// that are only a directory, manifests of one token); and the count of XML
// with more in it than any writer makes (elements of tens of thousands of
// attributes, elements nested 800,000 deep, an entity expanded 82,000
// times), with the time it goes on after a cancel.
//
//   bench_xl_open [rounds] [--count-only | --xml-only]      (default 5 rounds)
#include "spreadsheet/XLAuto_LO.h"
#include "spreadsheet/XLAuto_LO_Size.h"
#include "tests/spreadsheet/HostileWorkbooks.h"
#include "tests/spreadsheet/ZipForge.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include <malloc.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

struct Stats {
    std::vector<double> ms;
    void add(double v) { ms.push_back(v); }
    void print(const char* what) const
    {
        std::vector<double> s = ms;
        std::sort(s.begin(), s.end());
        std::printf("%-44s min %8.1f ms  median %8.1f ms  max %8.1f ms  (%zu rounds)\n", what, s.front(),
                    s[s.size() / 2], s.back(), s.size());
    }
};

XLWorkbookPtr Open(XLApplication& app, const QString& path)
{
    return app.Workbooks()->Open(path, false, true, XLVariant::Missing(), QString(), QString(), true,
                                 XLVariant::Missing(), XLVariant::Missing(), XLVariant::Missing(), false,
                                 XLVariant::Missing(), false);
}

// A task workbook of 10 columns of numbers of 15 digits: 150,000 rows make
// about 16 MB packed.
std::vector<zipforge::Entry> TaskWorkbook(int rows)
{
    xlsxgen::Book book;
    QRandomGenerator random(7);
    for (int r = 1; r <= rows; ++r) {
        QByteArray cells;
        for (int c = 0; c < 10; ++c)
            cells += xlsxgen::NumberCell(QByteArray(1, char('A' + c)) + QByteArray::number(r),
                                         double(random.bounded(1000000000)) / 997.0);
        book.rows += xlsxgen::Row(r, cells);
    }
    return zipforge::Entries(book.Files());
}

QByteArray LargeWorkbook(qint64& unpacked)
{
    const std::vector<zipforge::Entry> entries = TaskWorkbook(150000);
    unpacked = 0;
    for (const zipforge::Entry& e : entries)
        unpacked += qint64(e.unpacked);
    return zipforge::Write(entries);
}

// The count of what the file unpacks to, as every open runs it.
bool Count(const char* what, const QString& path, const QString& password, int rounds)
{
    Stats s;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        const xllo::WorkbookSize size = xllo::CheckWorkbookSize(path, password, 512LL << 20);
        s.add(t.nsecsElapsed() / 1e6);
        if (size.kind != xllo::WorkbookSize::Fine) {
            std::fprintf(stderr, "%s: not counted as fine: %s\n", what, size.reason.toUtf8().constData());
            return false;
        }
    }
    s.print(what);
    return true;
}

// What one count of a file cost, run in a process of its own so that its
// peak memory is its own: processor time, the growth of the peak resident
// memory over what the process held before it, and the longest stretch
// without a poll (from the start to the first, between two, from the last
// to the end), the poll run as the program runs it.
struct Cost {
    double seconds = 0;
    double peakMb = 0;
    double longestGapMs = 0;
    xllo::WorkbookSize::Kind kind = xllo::WorkbookSize::Fine;
};

// A field of /proc/self/status in kB: VmRSS (resident now) or VmHWM (the
// peak).
long StatusKb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Sets the peak resident memory to what is resident now: a forked child
// starts with its parent's peak.
bool ResetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

double CpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The longest stretches between the calls of a poll.
class Gaps {
public:
    Gaps() { m_clock.start(); }
    void poll()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
    double longestMs()
    {
        poll();
        return double(m_longest) / 1e6;
    }
private:
    QElapsedTimer m_clock;
    qint64 m_last = 0, m_longest = 0;
};

// Runs `work` in a child process and tells what it cost.
bool RunAlone(const std::function<Cost()>& work, Cost& cost)
{
    int pipefd[2];
    if (pipe(pipefd) != 0)
        return false;
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        close(pipefd[0]);
        // The heap the parent freed goes back to the system first, so that
        // what the work takes of it counts as it comes back.
        malloc_trim(0);
        if (!ResetPeak())
            _exit(1);
        const long before = StatusKb("VmRSS");
        const double start = CpuSeconds();
        Cost c = work();
        c.seconds = CpuSeconds() - start;
        c.peakMb = double(StatusKb("VmHWM") - before) / 1024.0;
        const ssize_t written = write(pipefd[1], &c, sizeof c);
        _exit(written == sizeof c ? 0 : 1);
    }
    close(pipefd[1]);
    const ssize_t got = read(pipefd[0], &cost, sizeof cost);
    close(pipefd[0]);
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == sizeof cost;
}

bool CountAlone(const QString& path, const QString& password, Cost& cost)
{
    return RunAlone(
        [&] {
            Cost c;
            Gaps gaps;
            c.kind = xllo::CheckWorkbookSize(path, password, 512LL << 20, [&] { gaps.poll(); }).kind;
            c.longestGapMs = gaps.longestMs();
            return c;
        },
        cost);
}

// zlib alone inflating each member of an honest zip once, its output thrown
// away: the least any count of the same workbook can cost. `poll`, when
// given, runs after each piece that inflate makes, at most every 25 ms, as
// the count runs it.
double InflateFloor(const std::vector<zipforge::Entry>& entries, const std::function<void()>& poll = {})
{
    QElapsedTimer t, sincePoll;
    t.start();
    sincePoll.start();
    std::vector<char> out(256 * 1024);
    for (const zipforge::Entry& e : entries) {
        z_stream z {};
        inflateInit2(&z, -MAX_WBITS);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(e.data.constData()));
        z.avail_in = uInt(e.data.size());
        int rc = Z_OK;
        while (rc == Z_OK) {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = uInt(out.size());
            rc = inflate(&z, Z_NO_FLUSH);
            if (poll && sincePoll.elapsed() >= 25) {
                poll();
                sincePoll.restart();
            }
        }
        inflateEnd(&z);
    }
    return t.nsecsElapsed() / 1e9;
}

bool FloorAlone(const std::vector<zipforge::Entry>& entries, Cost& cost)
{
    return RunAlone(
        [&] {
            Cost c;
            Gaps gaps;
            InflateFloor(entries, [&] { gaps.poll(); });
            c.longestGapMs = gaps.longestMs();
            return c;
        },
        cost);
}

const char* KindName(xllo::WorkbookSize::Kind k)
{
    static const char* names[] = {"fine", "file too large", "too large", "damaged", "no password", "wrong password",
                                  "uncountable"};
    return names[int(k)];
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The medians of the costs of `rounds` runs.
struct Medians {
    double ms = 0, peakMb = 0, gapMs = 0;
};

bool Measure(const std::function<bool(Cost&)>& run, int rounds, xllo::WorkbookSize::Kind expected, const char* what,
             Medians& m)
{
    std::vector<double> seconds, peak, gap;
    for (int r = 0; r < rounds; ++r) {
        Cost c;
        if (!run(c))
            return false;
        if (c.kind != expected) {
            std::fprintf(stderr, "%s: counted as %s, not %s\n", what, KindName(c.kind), KindName(expected));
            return false;
        }
        seconds.push_back(c.seconds);
        peak.push_back(c.peakMb);
        gap.push_back(c.longestGapMs);
    }
    m = {Median(seconds) * 1e3, Median(peak), Median(gap)};
    return true;
}

// The count of each hostile file beside that of a real workbook of the same
// size (a task workbook of as many rows as make it so) and zlib's floor.
bool HostileCounts(const QString& dir, int rounds)
{
    struct Hostile {
        const char* what;
        QByteArray file;
        xllo::WorkbookSize::Kind kind;
    };
    const std::vector<Hostile> files = {
        {"one member listed 65,500 times", hostile::OneMemberListedOften(65500, 20000), xllo::WorkbookSize::Damaged},
        {"one member listed 65,500 times, larger", hostile::OneMemberListedOften(65500, 1450000),
         xllo::WorkbookSize::Damaged},
        {"1,300 members sharing their data", hostile::MembersSharingTheirData(1300, 800000), xllo::WorkbookSize::Damaged},
        {"a manifest of 4 MB listed 127 times (.ods)", hostile::ManifestListedOften(127, 4 << 20),
         xllo::WorkbookSize::Damaged},
        {"four sizes of 2^62 bytes whose sum wraps", hostile::SizesThatWrap(1 << 20), xllo::WorkbookSize::TooLarge},
        {"two directories, the office's of 1.5 GB", hostile::TwoDirectories(1536LL << 20), xllo::WorkbookSize::Damaged},
    };
    std::printf("\ncount of hostile files, each beside a real workbook of the same size (processor time of the count, "
                "growth of the peak memory; %d rounds, medians)\n",
                rounds);
    for (const Hostile& h : files) {
        // A real workbook of about the hostile file's size.
        int rows = std::max(10, int(150000.0 * double(h.file.size()) / (16.3 * 1048576.0)));
        std::vector<zipforge::Entry> real = TaskWorkbook(rows);
        QByteArray realZip = zipforge::Write(real);
        rows = std::max(10, int(double(rows) * double(h.file.size()) / double(realZip.size())));
        real = TaskWorkbook(rows);
        realZip = zipforge::Write(real);
        const QString hostilePath = dir + QStringLiteral("/hostile.xlsx"), realPath = dir + QStringLiteral("/real.xlsx");
        if (!WriteFile(hostilePath, h.file) || !WriteFile(realPath, realZip))
            return false;
        Medians hm, rm;
        std::vector<double> floor;
        if (!Measure([&](Cost& c) { return CountAlone(hostilePath, QString(), c); }, rounds, h.kind, h.what, hm) ||
            !Measure([&](Cost& c) { return CountAlone(realPath, QString(), c); }, rounds, xllo::WorkbookSize::Fine,
                     "the real workbook", rm))
            return false;
        for (int r = 0; r < rounds; ++r)
            floor.push_back(InflateFloor(real));
        std::printf("  %-44s %6.2f MB: %-9s %8.1f ms %6.1f MB | real workbook %6.2f MB: %8.1f ms %6.1f MB | "
                    "zlib alone %7.1f ms\n",
                    h.what, h.file.size() / 1048576.0, KindName(h.kind), hm.ms, hm.peakMb, realZip.size() / 1048576.0,
                    rm.ms, rm.peakMb, Median(floor) * 1e3);
    }
    return true;
}

// The most the count holds of a zip it reads whole: 600,000 members of a
// byte each (a directory of 31 MB, near the most the count reads), after a
// manifest of 4 MB in UTF-16 (the most it reads as XML).
QByteArray LargestZipRead()
{
    QString manifest = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><manifest:manifest "
                                      "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">");
    const QString entry =
        QStringLiteral("<manifest:file-entry manifest:full-path=\"m/x\" manifest:media-type=\"text/xml\"/>");
    while (manifest.size() + entry.size() < (2 << 20) - 64)
        manifest += entry;
    manifest += QStringLiteral("</manifest:manifest>");
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringEncoder::Flag::WriteBom);
    std::vector<zipforge::Entry> v = zipforge::Entries({{"META-INF/manifest.xml", utf16(manifest)}});
    std::vector<std::pair<QByteArray, QByteArray>> files;
    for (int i = 1; i < 600000; ++i)
        files.emplace_back("m/" + QByteArray::number(i).rightJustified(7, '0'), QByteArray(1, 'x'));
    const std::vector<zipforge::Entry> members = zipforge::Entries(files, false);
    v.insert(v.end(), members.begin(), members.end());
    return zipforge::Write(v, true);
}

// The count's peak memory and its longest stretch without a poll, for real
// task workbooks (each beside zlib alone inflating it once, polling as the
// count does: the least either can be) and for the largest files made to
// cost it, up to the 512 MB a workbook may take: two zip directories, an
// encrypted OpenDocument package whose manifest is in UTF-16, compound
// files whose chains loop or whose directory fills them, zips that are only
// a directory (the largest a workbook's may be among them), the largest zip
// the count reads whole, manifests of one token, and a spin count that does
// not read as a number.
bool CountBounds(const QString& dir, int rounds)
{
    std::printf("\nthe count's processor time, growth of the peak memory and longest stretch without a poll "
                "(%d rounds, medians)\n",
                rounds);
    for (const int tasks : {50000, 100000, 150000}) {
        const std::vector<zipforge::Entry> entries = TaskWorkbook(tasks);
        const QByteArray zip = zipforge::Write(entries);
        const QString path = dir + QStringLiteral("/tasks.xlsx");
        if (!WriteFile(path, zip))
            return false;
        Medians ours, floor;
        if (!Measure([&](Cost& c) { return CountAlone(path, QString(), c); }, rounds, xllo::WorkbookSize::Fine,
                     "real workbook", ours) ||
            !Measure([&](Cost& c) { return FloorAlone(entries, c); }, rounds, xllo::WorkbookSize::Fine, "floor", floor))
            return false;
        std::printf("  real workbook, %6d tasks %31.1f MB: %-9s %8.1f ms %6.1f MB %6.1f ms | zlib alone %8.1f ms "
                    "%6.1f MB %6.1f ms\n",
                    tasks, zip.size() / 1048576.0, KindName(xllo::WorkbookSize::Fine), ours.ms, ours.peakMb, ours.gapMs,
                    floor.ms, floor.peakMb, floor.gapMs);
    }
    const QString pw = QStringLiteral("pw");
    struct Hostile {
        const char* what;
        std::function<bool(const QString&)> write;
        QString password;
        xllo::WorkbookSize::Kind kind;
    };
    auto bytes = [](const QByteArray& b) { return [b](const QString& path) { return WriteFile(path, b); }; };
    auto sparse = [](const hostile::SparseFile& f) { return [f](const QString& path) { return hostile::WriteSparse(path, f); }; };
    auto directoryOnly = [](long long entries) {
        return [entries](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && hostile::WriteDirectoryOnly(f, entries);
        };
    };
    const long long largest = 600000; // entries of a directory of 31.5 MB, the largest the count reads
    const QByteArray tasks = zipforge::Write(TaskWorkbook(3000));
    const std::vector<Hostile> files = {
        {"two directories, the office's of 1.5 GB", bytes(hostile::TwoDirectories(1536LL << 20)), QString(),
         xllo::WorkbookSize::Damaged},
        {"encrypted .ods, its manifest in UTF-16",
         bytes(hostile::OpenDocument(hostile::Manifest(true, QStringConverter::Utf16LE))), QString(),
         xllo::WorkbookSize::Fine},
        {"compound file of 511 MB whose chains loop",
         sparse(hostile::SparseCompound(511LL << 20, hostile::ListLoops | hostile::TableAsLong | hostile::DirectoryLoops)),
         QString(), xllo::WorkbookSize::Damaged},
        {"compound file of 511 MB, all directory", sparse(hostile::SparseCompound(511LL << 20, hostile::HugeDirectory)),
         QString(), xllo::WorkbookSize::Fine},
        {"zip of 9.7 million entries, only a directory", directoryOnly(9700000), QString(), xllo::WorkbookSize::Damaged},
        {"zip of 580,000 entries, only a directory", directoryOnly(580000), QString(), xllo::WorkbookSize::Damaged},
        {"zip of 480 entries, 64 KB of extras each", bytes(hostile::DirectoryOnly(480, 65535)), QString(),
         xllo::WorkbookSize::Damaged},
        {"zip of 33 MB, only the largest directory read", directoryOnly(largest), QString(),
         xllo::WorkbookSize::Damaged},
        {"the same, encrypted", bytes(zipforge::Agile(hostile::DirectoryOnly(largest), pw, 1000)), pw,
         xllo::WorkbookSize::Damaged},
        {"600,000 members after a manifest of 4 MB", bytes(LargestZipRead()), QString(), xllo::WorkbookSize::Fine},
        {"the same, encrypted", bytes(zipforge::Agile(LargestZipRead(), pw, 1000)), pw, xllo::WorkbookSize::Fine},
        {".ods, a manifest of 4 MB in one element", bytes(hostile::OpenDocument(hostile::OneTokenManifest(4 << 20))),
         QString(), xllo::WorkbookSize::Fine},
        {".ods, a manifest of 4 MB in one comment",
         bytes(hostile::OpenDocument(hostile::OneTokenManifest(4 << 20, true))), QString(), xllo::WorkbookSize::Fine},
        {"agile, a spin count beyond 64 bits",
         bytes(hostile::AgileEdited(tasks, pw, {hostile::SetAttribute("p:encryptedKey", "spinCount", "18446744073709551617")})),
         pw, xllo::WorkbookSize::Fine},
    };
    for (const Hostile& h : files) {
        const QString path = dir + QStringLiteral("/hostile.xlsx");
        if (!h.write(path))
            return false;
        Medians ours;
        const bool measured =
            Measure([&](Cost& c) { return CountAlone(path, h.password, c); }, rounds, h.kind, h.what, ours);
        const double mb = QFileInfo(path).size() / 1048576.0;
        QFile::remove(path);
        if (!measured)
            return false;
        std::printf("  %-44s %7.1f MB: %-9s %8.1f ms %6.1f MB %6.1f ms\n", h.what, mb, KindName(h.kind), ours.ms,
                    ours.peakMb, ours.gapMs);
    }
    return true;
}

// How long a count goes on after a cancel given `at` ms into it (the poll
// raising from then on), run in a process of its own: the time from the
// cancel to the count's end, or, where the count ended before, minus the
// time it took.
struct Cancelled {};

bool CancelAlone(const QString& path, const QString& password, double at, double& afterMs)
{
    Cost cost;
    const bool ran = RunAlone(
        [&] {
            Cost c;
            QElapsedTimer t;
            t.start();
            try {
                xllo::CheckWorkbookSize(path, password, 512LL << 20, [&] {
                    if (t.nsecsElapsed() >= at * 1e6)
                        throw Cancelled();
                });
            } catch (const Cancelled&) {
            }
            c.longestGapMs = t.nsecsElapsed() / 1e6 - at;
            return c;
        },
        cost);
    afterMs = cost.longestGapMs;
    return ran;
}

// XML the count reads with more in one element than any writer puts there:
// an .ods whose manifest's root has 37,843 attributes, an agile .xlsx whose
// encryption's description has as many on its root, an .ods whose manifest
// has 15 such elements, and the most the count reads (a manifest of 4 MB
// of elements of 256 attributes, an encryption's description of 256
// namespaces and elements that look them up), each beside a real workbook
// of its size: the verdict, the processor time of the count, the growth of
// its peak memory, its longest stretch without a poll, and how long it goes
// on after a cancel given 300 ms into it (negative: it ended that much
// before).
bool ManyAttributeCounts(const QString& dir, int rounds)
{
    const QString pw = QStringLiteral("pw");
    const QByteArray tasks = zipforge::Write(TaskWorkbook(300));
    QByteArray most = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
                      "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">";
    const QByteArray widest = "<manifest:file-entry" + hostile::Attributes(256).replace("=", "xxxxxxxxxxxxxxxxxxx=") + "/>";
    while (most.size() + widest.size() < (4 << 20) - 64)
        most += widest;
    most += "</manifest:manifest>";
    QByteArray namespaces;
    for (int i = 0; i < 250; ++i)
        namespaces += " xmlns:n" + QByteArray::number(i) + "=\"urn:n" + QByteArray::number(i) + '"';
    QByteArray lookups;
    while (lookups.size() < 900000)
        lookups += "<n0:a/>";
    struct File {
        const char* what;
        QByteArray bytes;
        QString password;
    };
    const std::vector<File> files = {
        {".ods, a manifest root of 37,843 attributes", hostile::OpenDocument(hostile::ManyAttributesManifest(37843)),
         QString()},
        {"agile .xlsx, an encryption of 37,843", hostile::AgileEdited(tasks, pw, {hostile::ManyAttributesOnEncryption(37843)}),
         pw},
        {".ods, 15 elements of 37,843 attributes", hostile::OpenDocument(hostile::ManyAttributesManifest(37843, 15)),
         QString()},
        {".ods, 4 MB of elements of 256 attributes", hostile::OpenDocument(most), QString()},
        {".ods, a manifest nested 800,000 deep", hostile::OpenDocument(hostile::NestedManifest(800000, false)), QString()},
        {".ods, a manifest whose entity makes 330 M characters", hostile::OpenDocument(hostile::ExpandingManifest()),
         QString()},
        {"agile .xlsx, 250 namespaces looked up 128,000 times",
         hostile::AgileEdited(tasks, pw,
                              {[&](QByteArray& xml) {
                                  xml.replace("<keyData", "<ns" + namespaces + '>' + lookups + "</ns><keyData");
                              }}),
         pw},
    };
    std::printf("\nthe count of XML with many attributes in an element, beside a real workbook of the same size "
                "(%d rounds, medians): verdict, processor time, growth of the peak memory, longest stretch without "
                "a poll, time from a cancel 300 ms in to the end\n",
                rounds);
    for (const File& f : files) {
        const QString path = dir + QStringLiteral("/xml.xlsx");
        if (!WriteFile(path, f.bytes))
            return false;
        std::vector<double> ms, peak, gap, after;
        xllo::WorkbookSize::Kind kind = xllo::WorkbookSize::Fine;
        for (int r = 0; r < rounds; ++r) {
            Cost c;
            double a = 0;
            if (!CountAlone(path, f.password, c) || !CancelAlone(path, f.password, 300, a))
                return false;
            ms.push_back(c.seconds * 1e3);
            peak.push_back(c.peakMb);
            gap.push_back(c.longestGapMs);
            after.push_back(a);
            kind = c.kind;
        }
        // A real workbook of about the file's size.
        const QByteArray real = zipforge::Write(TaskWorkbook(std::max(10, int(f.bytes.size() / 113))));
        const QString realPath = dir + QStringLiteral("/real.xlsx");
        Medians rm;
        if (!WriteFile(realPath, real) ||
            !Measure([&](Cost& c) { return CountAlone(realPath, QString(), c); }, rounds, xllo::WorkbookSize::Fine,
                     "the real workbook", rm))
            return false;
        std::printf("  %-52s %5.2f MB: %-11s %8.1f ms %6.1f MB %7.1f ms %8.1f ms | real workbook %5.2f MB: %6.1f ms\n",
                    f.what, f.bytes.size() / 1048576.0, KindName(kind), Median(ms), Median(peak), Median(gap),
                    Median(after), real.size() / 1048576.0, rm.ms);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const bool countOnly = argc > 2 && std::strcmp(argv[2], "--count-only") == 0;
    if (argc > 2 && std::strcmp(argv[2], "--xml-only") == 0) {
        QTemporaryDir xmlDir;
        return ManyAttributeCounts(xmlDir.path(), rounds) ? 0 : 1;
    }
    QTemporaryDir dir;
    const QString small = dir.filePath(QStringLiteral("small.xlsx"));
    const QString column = dir.filePath(QStringLiteral("column.xlsx"));
    const int rows = 10000;

    {
        qint64 unpacked = 0;
        const QByteArray zip = LargeWorkbook(unpacked);
        const QString large = dir.filePath(QStringLiteral("large.xlsx"));
        const QString secret = dir.filePath(QStringLiteral("secret.xlsx"));
        QFile f(large), g(secret);
        if (!f.open(QIODevice::WriteOnly) || f.write(zip) != zip.size() || !g.open(QIODevice::WriteOnly) ||
            g.write(zipforge::Agile(zip, QStringLiteral("pw"), 100000)) <= 0)
            return 1;
        f.close();
        g.close();
        std::printf("large workbook: %.1f MB packed, %.1f MB unpacked\n", zip.size() / 1048576.0,
                    unpacked / 1048576.0);
        if (!Count("count unpacked size, large workbook", large, QString(), rounds) ||
            !Count("count unpacked size, large encrypted workbook", secret, QStringLiteral("pw"), rounds))
            return 1;
    }
    if (!HostileCounts(dir.path(), rounds) || !CountBounds(dir.path(), rounds) || !ManyAttributeCounts(dir.path(), rounds))
        return 1;
    if (countOnly)
        return 0;
    try {
        // The workbooks to open, made through the layer.
        XLApplicationPtr maker = CreateXLApplication_LO();
        XLWorkbookPtr wb = maker->Workbooks()->Add();
        wb->Worksheets()->Item(1)->Range("A1", "C3")->setValue(XLVariant(XLVariantArray(3, 3, XLVariant("x"))));
        wb->SaveAs(small);
        wb->Close(false);
        wb = maker->Workbooks()->Add();
        XLVariantArray values(rows, 1);
        for (int i = 1; i <= rows; ++i)
            values(i, 1) = XLVariant::Date(46027 + i % 400);
        wb->Worksheets()->Item(1)->Range("A1", QStringLiteral("A%1").arg(rows))->setValue(XLVariant(values));
        wb->SaveAs(column);
        wb->Close(false);
        maker->Quit();

        Stats start, startOpenClose, quit, raw, shown;
        for (int r = 0; r < rounds; ++r) {
            QElapsedTimer t;
            t.start();
            XLApplicationPtr app = CreateXLApplication_LO();
            start.add(t.nsecsElapsed() / 1e6);
            XLWorkbookPtr b = Open(*app, small);
            b->Close(false);
            startOpenClose.add(t.nsecsElapsed() / 1e6);

            XLWorkbookPtr c = Open(*app, column);
            XLWorksheetPtr ws = c->Worksheets()->Item(1);
            QElapsedTimer t2;
            t2.start();
            const XLVariant v = ws->Range("A1", QStringLiteral("A%1").arg(rows))->Value2();
            raw.add(t2.nsecsElapsed() / 1e6);
            t2.restart();
            ws->Range("A1", QStringLiteral("A%1").arg(rows))->Copy();
            shown.add(t2.nsecsElapsed() / 1e6);
            c->Close(false);

            t2.restart();
            app->Quit();
            quit.add(t2.nsecsElapsed() / 1e6);
            if (!v.isArray() || v.array().RowCount() != rows || XLClipboard::Text().count(QLatin1String("\r\n")) != rows) {
                std::fprintf(stderr, "unexpected result of the column read\n");
                return 1;
            }
        }
        start.print("start office (connected)");
        startOpenClose.print("start office + open + close small workbook");
        quit.print("quit office");
        raw.print("Value2 of one column, 10000 rows");
        shown.print("Copy (displayed texts) of 10000 rows");
    } catch (const Exception& e) {
        std::fprintf(stderr, "failed: %s\n", e.Message.toUtf8().constData());
        return 1;
    }
    return 0;
}
