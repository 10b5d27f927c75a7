// Speed of the column reads and writes of the spreadsheet façade against the
// installed LibreOffice: rows per second of a raw read, a displayed read and a
// column write of a 10,000-row column (each one call to the office for the
// whole column), beside a displayed read cell by cell for comparison.
//
// Usage: bench_xl_readwrite [rows]   (10000 unless given)
#include "app/OBJ_Utils.h"
#include "bench/klBenchFloor.h"
#include "app/UIL_EN.h"
#include "app/klUIL.h"
#include "spreadsheet/klXL.h"
#include "spreadsheet/klXL_Adapter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The best of Runs timings of Work, in seconds.
double Best(int Runs, const std::function<void()>& Work)
{
    double best = 1e9;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer t;
        t.start();
        Work();
        best = std::min(best, t.nsecsElapsed() / 1e9);
    }
    return best;
}

void Report(const char* What, int Rows, double Seconds)
{
    std::printf("%-44s %8d rows  %9.1f ms  %12.0f rows/s\n", What, Rows, Seconds * 1000.0, Rows / Seconds);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10000;

    // A private settings store: the installed office answers as the newest generation.
    QTemporaryDir settings;
    qputenv("KL_SETTINGS_DIR", QDir(settings.path()).absolutePath().toLocal8Bit());
    objUILs = new TklUILs;
    InitUIL_EN(intUILIndex);

    int status = 0;
    objXL = new TklXL;
    try {
        if (objXL->VersionCode() == 0)
            throw Exception(QStringLiteral("No spreadsheet program was found."));
        QElapsedTimer start;
        start.start();
        objXL->OpenXL(false);
        std::printf("office started in %.0f ms\n", start.nsecsElapsed() / 1e6);

        // A workbook with a number column, a text column and a date column.
        const QString path = QDir(settings.path()).filePath(QStringLiteral("bench.xlsx"));
        {
            XLWorkbookPtr wb = objXL->CurrentAdapter()->XLApp->Workbooks()->Add();
            XLWorksheetPtr ws = wb->Worksheets()->Item(XLVariant(1));
            XLVariantArray values(rows, 3);
            for (int i = 1; i <= rows; ++i) {
                values(i, 1) = XLVariant(i * 1.25);
                values(i, 2) = XLVariant(QStringLiteral("Task %1").arg(i));
                values(i, 3) = XLVariant::Date(46027 + i % 365);
            }
            const QString last = QStringLiteral("C%1").arg(rows);
            ws->Range(XLVariant(QStringLiteral("A1")), XLVariant(last))->setValue(XLVariant(values));
            wb->SaveAs(XLVariant(path));
            wb->Close(XLVariant(false));
        }
        objXL->setFileLabel(QStringLiteral("Data Source File"));
        objXL->setWSLabel(QStringLiteral("Task Worksheet"));
        objXL->OpenWorkbook(path, QString(), QString(), true);
        if (!objXL->WSExists(QStringLiteral("Sheet1")))
            throw Exception(QStringLiteral("The worksheet was not found."));
        objXL->InitWS();

        const int runs = 5;
        for (const char* col : {"A", "B", "C"}) {
            const double raw = Best(runs, [&] { objXL->ExtractRawValues(col, 1, rows); });
            Report(qPrintable(QStringLiteral("ExtractRawValues, column %1").arg(col)), rows, raw);
        }
        for (const char* col : {"A", "B", "C"}) {
            const double fmt = Best(runs, [&] { objXL->ExtractFmtValues(col, 1, rows); });
            Report(qPrintable(QStringLiteral("ExtractFmtValues, column %1").arg(col)), rows, fmt);
        }
        std::printf("  last displayed date: %s\n",
                    qPrintable(objXL->ExtractedValues.array()(rows, 1).text()));

        XLVariantArray column(rows, 1);
        for (int i = 1; i <= rows; ++i)
            column(i, 1) = (i % 2) ? XLVariant(i * 0.5) : XLVariant(QStringLiteral("Value %1").arg(i));
        objXL->ValuesToInsert = XLVariant(column);
        const double write = Best(runs, [&] { objXL->InsertValues("D", 1, rows); });
        Report("InsertValues, column D (numbers and texts)", rows, write);
        objXL->ValuesToInsert = XLVariant();

        // For comparison: the displayed text cell by cell, over a sample.
        const int sample = std::min(rows, 300);
        XLWorksheet& ws = *objXL->CurrentAdapter()->XLWS;
        const double perCell = Best(1, [&] {
            for (int i = 1; i <= sample; ++i)
                ws.Cells()->Item(i, 3)->Text();
        });
        Report("Range.Text cell by cell (for comparison)", sample, perCell);

        objXL->CloseWorkbook(false);
        objXL->CloseXL();
    } catch (const Exception& e) {
        klbench::ReportFailure(e);
        status = 1;
    }
    delete objXL;
    objXL = nullptr;
    delete objUILs;
    objUILs = nullptr;
    return status;
}
