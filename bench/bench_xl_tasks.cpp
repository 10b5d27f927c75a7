// Our whole read of a task workbook beside LibreOffice alone on the same file.
//
// Generates task workbooks as other tools write them (dates alternating with
// blanks, a style record of its own for every date cell, percentages,
// currency, texts in several scripts, booleans, a formula whose cached result
// is stale and a request to recalculate on load) and times, in the same run:
//   ours:  start the office, open the workbook, read every column raw and as
//          displayed through the façade, close, quit;
//   floor: LibreOffice alone (soffice.bin --convert-to csv) opening the same
//          file and exporting it to CSV, in a warm profile (its version
//          recorded, its first start made before the timing);
//   floor + recalc: the same with formulas recalculated on load, as ours does.
//
// Usage: bench_xl_tasks [rounds] [rows ...]   (3 rounds; 5000 and 50000 rows)
#include "app/OBJ_Utils.h"
#include "bench/klBenchFloor.h"
#include "app/UIL_EN.h"
#include "app/klUIL.h"
#include "spreadsheet/XLRef.h"
#include "spreadsheet/klXL.h"
#include "spreadsheet/klXL_Adapter.h"
#include "tests/spreadsheet/XlsxWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kColumns = 14;

QByteArray Ref(int col, int row)
{
    return XLRef::ColLetters(col).toLatin1() + QByteArray::number(row);
}

// A task workbook of Rows tasks below a heading row.
bool MakeTaskWorkbook(const QString& Path, int Rows)
{
    xlsxgen::Book book;
    book.fullCalcOnLoad = true;
    book.numFmts = {QStringLiteral("dd-mmm-yyyy"), QStringLiteral("[$$-409]#,##0.00"), QStringLiteral("0.00%")};
    const int date = 164, currency = 165, percent = 166;
    // Shared records for the other columns; a record per cell for column C
    // (as much as the file format allows).
    book.xfs = {0, date, currency, percent, 0};
    const int sharedDate = 1, sharedCurrency = 2, sharedPercent = 3, text = 4;
    const QStringList names = {QStringLiteral("Pour foundation"), QStringLiteral("Мост: опалубка"),
                               QStringLiteral("基础浇筑"), QStringLiteral("تركيب الأنابيب"),
                               QStringLiteral("Électricité & \"câblage\""), QStringLiteral("Roof, east wing")};
    const QStringList statuses = {QStringLiteral("Open"), QStringLiteral("In Progress"), QStringLiteral("Closed")};
    QByteArray rows;
    QByteArray head;
    const char* headings[kColumns] = {"Task ID", "Task Name", "Start", "Finish", "Complete", "Budget", "Actual",
                                      "Days", "Status", "Owner", "Baseline Start", "Milestone", "Hours", "Notes"};
    for (int c = 1; c <= kColumns; ++c)
        head += xlsxgen::TextCell(Ref(c, 1), QString::fromLatin1(headings[c - 1]), text);
    rows += xlsxgen::Row(1, head);
    for (int i = 1; i <= Rows; ++i) {
        const int r = i + 1;
        int own = sharedDate;
        if (book.xfs.size() < 60000) {
            book.xfs.push_back(date);
            own = static_cast<int>(book.xfs.size()) - 1;
        }
        QByteArray cells;
        cells += xlsxgen::TextCell(Ref(1, r), QStringLiteral("T%1").arg(i, 6, 10, QLatin1Char('0')), text);
        cells += xlsxgen::TextCell(Ref(2, r), names[i % names.size()] + QStringLiteral(" %1").arg(i), text);
        cells += xlsxgen::NumberCell(Ref(3, r), 46027 + i % 300, own);
        cells += i % 2 ? xlsxgen::NumberCell(Ref(4, r), 46040 + i % 300, sharedDate) : xlsxgen::EmptyCell(Ref(4, r), sharedDate);
        cells += xlsxgen::NumberCell(Ref(5, r), (i % 101) / 100.0, sharedPercent);
        cells += xlsxgen::NumberCell(Ref(6, r), 1000 + (i % 977) * 12.5, sharedCurrency);
        cells += xlsxgen::NumberCell(Ref(7, r), 800 + (i % 613) * 9.75, sharedCurrency);
        cells += xlsxgen::NumberCell(Ref(8, r), 1 + i % 40);
        cells += xlsxgen::TextCell(Ref(9, r), statuses[i % statuses.size()], text);
        cells += xlsxgen::TextCell(Ref(10, r), QStringLiteral("Owner %1").arg(i % 17), text);
        cells += i % 2 ? xlsxgen::EmptyCell(Ref(11, r), sharedDate) : xlsxgen::NumberCell(Ref(11, r), 46030 + i % 300, sharedDate);
        cells += "<c r=\"" + Ref(12, r) + "\" t=\"b\"><v>" + QByteArray(i % 10 == 0 ? "1" : "0") + "</v></c>";
        cells += xlsxgen::FormulaCell(Ref(13, r), QStringLiteral("H%1*8").arg(r), 0);  // stale: 0 cached
        if (i % 3 == 0)
            cells += xlsxgen::TextCell(Ref(14, r), QStringLiteral("Note for task %1").arg(i), text);
        rows += xlsxgen::Row(r, cells);
    }
    book.rows = rows;
    return book.Save(Path);
}

// LibreOffice alone: open Path and export it to CSV; seconds.
double Floor(const QString& Profile, const QString& Path, const QString& OutDir)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(klbench::OfficeProgram(), klbench::HeadlessArgs(Profile) << QStringLiteral("--convert-to")
                                                                    << QStringLiteral("csv") << QStringLiteral("--outdir")
                                                                    << OutDir << Path);
    p.waitForFinished(600000);
    const double s = t.nsecsElapsed() / 1e9;
    if (p.exitCode() != 0 || !QFileInfo::exists(OutDir + QLatin1Char('/') + QFileInfo(Path).completeBaseName() + ".csv"))
        throw Exception(QStringLiteral("LibreOffice alone did not export the workbook (exit %1).").arg(p.exitCode()));
    return s;
}

// Ours: start, open, every column raw and displayed, close, quit; seconds.
// Parts: start and open, raw reads, displayed reads, close and quit.
double Ours(const QString& Path, int Rows, QString& Check, double Parts[4])
{
    QElapsedTimer t;
    t.start();
    double mark = 0;
    auto part = [&](int i) {
        const double now = t.nsecsElapsed() / 1e9;
        Parts[i] += now - mark;
        mark = now;
    };
    objXL->OpenXL(false);
    objXL->setFileLabel(QStringLiteral("Data Source File"));
    objXL->setWSLabel(QStringLiteral("Task Worksheet"));
    objXL->OpenWorkbook(Path, QString(), QString(), true);
    if (!objXL->WSExists(QStringLiteral("Tasks")))
        throw Exception(QStringLiteral("The worksheet was not found."));
    objXL->InitWS();
    part(0);
    for (int c = 1; c <= kColumns; ++c) {
        objXL->ExtractRawValues(XLRef::ColLetters(c), 2, Rows + 1);
        if (c == 13)
            Check = objXL->ExtractedValues.array()(Rows, 1).toText();
    }
    part(1);
    for (int c = 1; c <= kColumns; ++c) {
        objXL->ExtractFmtValues(XLRef::ColLetters(c), 2, Rows + 1);
        if (c == 3)
            Check += QStringLiteral(" / ") + objXL->ExtractedValues.array()(Rows, 1).toText();
    }
    part(2);
    objXL->CloseWorkbook(false);
    objXL->CloseXL();
    part(3);
    return t.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back(std::max(1, atoi(argv[i])));
    if (sizes.empty())
        sizes = {5000, 50000};

    QTemporaryDir work;
    qputenv("KL_SETTINGS_DIR", QDir(work.path()).absolutePath().toLocal8Bit());
    objUILs = new TklUILs;
    InitUIL_EN(intUILIndex);
    objXL = new TklXL;
    int status = 0;
    try {
        if (objXL->VersionCode() == 0)
            throw Exception(QStringLiteral("No spreadsheet program was found."));
        const QString plain = work.filePath(QStringLiteral("floor-profile")), recalc = work.filePath(QStringLiteral("recalc-profile"));
        klbench::WarmProfile(plain, false);
        const QString version = klbench::WarmProfile(recalc, true);
        std::printf("floor: LibreOffice %s alone, warm profiles recording version %s and %s; load average %s\n",
                    qPrintable(version), qPrintable(klbench::RecordedVersion(plain)),
                    qPrintable(klbench::RecordedVersion(recalc)), qPrintable(klbench::LoadAverage()));
        const QString out = work.filePath(QStringLiteral("csv"));
        QDir().mkpath(out);
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        std::printf("%8s  %10s  %10s  %14s  %7s  %s\n", "rows", "ours s", "floor s", "floor+recalc s", "ratio",
                    "check (hours of the last task / its displayed start)");
        for (int rows : sizes) {
            const QString path = work.filePath(QStringLiteral("tasks-%1.xlsx").arg(rows));
            if (!MakeTaskWorkbook(path, rows))
                throw Exception(QStringLiteral("The task workbook could not be written."));
            // The file read into the cache by each profile's office once.
            for (const QString& profile : {plain, recalc}) {
                for (int tries = 0;; ++tries) {
                    try {
                        Floor(profile, path, out);
                        break;
                    } catch (const Exception&) {
                        if (tries == 2)
                            throw;
                    }
                }
            }
            std::vector<double> ours, floor, floorRecalc, ratios;
            QString check;
            double parts[4] = {0, 0, 0, 0};
            for (int r = 0; r < rounds; ++r) {
                const double f = Floor(plain, path, out);
                const double o = Ours(path, rows, check, parts);
                floorRecalc.push_back(Floor(recalc, path, out));
                ours.push_back(o);
                floor.push_back(f);
                ratios.push_back(o / f);
            }
            std::printf("%8d  %10.2f  %10.2f  %14.2f  %7.2f  %s   load %s\n", rows, klbench::Median(ours), klbench::Median(floor),
                        klbench::Median(floorRecalc), klbench::Median(ratios), qPrintable(check),
                        qPrintable(klbench::LoadAverage()));
            std::printf("          ours, mean of the rounds: start + open %.2f s, raw reads %.2f s, displayed reads %.2f s, "
                        "close + quit %.2f s\n",
                        parts[0] / rounds, parts[1] / rounds, parts[2] / rounds, parts[3] / rounds);
        }
    } catch (const Exception& e) {
        klbench::ReportFailure(e);
        status = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        status = 1;
    }
    delete objXL;
    objXL = nullptr;
    delete objUILs;
    objUILs = nullptr;
    return status;
}
