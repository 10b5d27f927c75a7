// Measures the spreadsheet automation layer over LibreOffice: the time from
// starting the office to a workbook opened and closed again, the quit, and
// the bulk reads of one column (raw values and displayed texts); and the
// count of what a large workbook unpacks to, which runs before every open
// (a plain and a password-protected one of about 16 MB), and the count of
// files made to cost it (members that share their data, a manifest listed
// 127 times, sizes whose sum wraps), each beside a real workbook of the same
// size and beside zlib alone inflating that workbook's members once.
//
//   bench_xl_open [rounds] [--count-only]      (default 5 rounds)
#include "spreadsheet/XLAuto_LO.h"
#include "spreadsheet/XLAuto_LO_Size.h"
#include "tests/spreadsheet/HostileWorkbooks.h"
#include "tests/spreadsheet/ZipForge.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <sys/resource.h>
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
// peak memory is its own: processor time and the growth of the peak
// resident memory over what the process held before it.
struct Cost {
    double seconds = 0;
    double peakMb = 0;
    xllo::WorkbookSize::Kind kind = xllo::WorkbookSize::Fine;
};

long ResidentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

double CpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

bool CountAlone(const QString& path, Cost& cost)
{
    int pipefd[2];
    if (pipe(pipefd) != 0)
        return false;
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        close(pipefd[0]);
        const long before = ResidentKb();
        const double start = CpuSeconds();
        Cost c;
        c.kind = xllo::CheckWorkbookSize(path, QString(), 512LL << 20).kind;
        c.seconds = CpuSeconds() - start;
        struct rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        c.peakMb = double(usage.ru_maxrss - before) / 1024.0;
        const ssize_t written = write(pipefd[1], &c, sizeof c);
        _exit(written == sizeof c ? 0 : 1);
    }
    close(pipefd[1]);
    const ssize_t got = read(pipefd[0], &cost, sizeof cost);
    close(pipefd[0]);
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == sizeof cost;
}

// zlib alone inflating each member of an honest zip once, its output thrown
// away: the least any count of the same workbook can cost.
double InflateFloor(const std::vector<zipforge::Entry>& entries)
{
    QElapsedTimer t;
    t.start();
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
        }
        inflateEnd(&z);
    }
    return t.nsecsElapsed() / 1e9;
}

const char* KindName(xllo::WorkbookSize::Kind k)
{
    static const char* names[] = {"fine", "file too large", "too large", "damaged", "no password", "wrong password",
                                  "uncountable"};
    return names[int(k)];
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
        QFile a(hostilePath), b(realPath);
        if (!a.open(QIODevice::WriteOnly) || a.write(h.file) != h.file.size() || !b.open(QIODevice::WriteOnly) ||
            b.write(realZip) != realZip.size())
            return false;
        a.close();
        b.close();
        std::vector<Cost> hc, rc;
        std::vector<double> floor;
        for (int r = 0; r < rounds; ++r) {
            Cost x, y;
            if (!CountAlone(hostilePath, x) || !CountAlone(realPath, y))
                return false;
            if (x.kind != h.kind || y.kind != xllo::WorkbookSize::Fine) {
                std::fprintf(stderr, "%s: counted as %s, the real workbook as %s\n", h.what, KindName(x.kind),
                             KindName(y.kind));
                return false;
            }
            hc.push_back(x);
            rc.push_back(y);
            floor.push_back(InflateFloor(real));
        }
        auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        auto seconds = [&](const std::vector<Cost>& v) {
            std::vector<double> s;
            for (const Cost& c : v)
                s.push_back(c.seconds);
            return median(s);
        };
        auto peak = [&](const std::vector<Cost>& v) {
            std::vector<double> s;
            for (const Cost& c : v)
                s.push_back(c.peakMb);
            return median(s);
        };
        std::printf("  %-44s %6.2f MB: %-9s %8.1f ms %6.1f MB | real workbook %6.2f MB: %8.1f ms %6.1f MB | "
                    "zlib alone %7.1f ms\n",
                    h.what, h.file.size() / 1048576.0, KindName(h.kind), seconds(hc) * 1e3, peak(hc),
                    realZip.size() / 1048576.0, seconds(rc) * 1e3, peak(rc), median(floor) * 1e3);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const bool countOnly = argc > 2 && std::strcmp(argv[2], "--count-only") == 0;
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
    if (!HostileCounts(dir.path(), rounds))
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
