// Measures the spreadsheet automation layer over LibreOffice: the time from
// starting the office to a workbook opened and closed again, the quit, and
// the bulk reads of one column (raw values and displayed texts); and the
// count of what a large workbook unpacks to, which runs before every open
// (a plain and a password-protected one of about 16 MB).
//
//   bench_xl_open [rounds]      (default 5)
#include "spreadsheet/XLAuto_LO.h"
#include "spreadsheet/XLAuto_LO_Size.h"
#include "tests/spreadsheet/ZipForge.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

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

// A task workbook of about 16 MB packed: 10 columns of numbers of 15 digits.
QByteArray LargeWorkbook(qint64& unpacked)
{
    xlsxgen::Book book;
    QRandomGenerator random(7);
    for (int r = 1; r <= 150000; ++r) {
        QByteArray cells;
        for (int c = 0; c < 10; ++c)
            cells += xlsxgen::NumberCell(QByteArray(1, char('A' + c)) + QByteArray::number(r),
                                         double(random.bounded(1000000000)) / 997.0);
        book.rows += xlsxgen::Row(r, cells);
    }
    const std::vector<zipforge::Entry> entries = zipforge::Entries(book.Files());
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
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
