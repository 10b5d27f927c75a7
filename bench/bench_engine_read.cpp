// Speed of the engine's reading step, its import of distinct values and its
// filter against the installed LibreOffice, each beside LibreOffice alone
// opening the same workbook and exporting it as CSV (the floor):
//  - the mapped columns of a task worksheet of N tasks (50,000 unless given),
//    the whole reading step (office started, workbook opened, columns read,
//    office quit);
//  - the distinct values of a column of 2N rows (the whole import, and the
//    duplicate removal alone);
//  - the filter on two criteria over 2N tasks (reading the filter columns
//    included in the reading step, the filter alone).
//
// Usage: bench_engine_read [tasks]
#include "bench/klBenchFloor.h"
#include "app/F_Progress.h"
#include "app/OBJ_Utils.h"
#include "app/UIL_EN.h"
#include "app/klAD.h"
#include "app/klUIL.h"
#include "engine/klProcess.h"
#include "model/klDSF.h"
#include "model/klDSM.h"
#include "model/klDV.h"
#include "model/klSCF.h"
#include "model/klSCO.h"
#include "model/klTD.h"
#include "spreadsheet/klXL.h"
#include "spreadsheet/klXL_Adapter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>
#include <functional>

using klbench::Seconds;

namespace {

// A workbook of Rows task rows under a header row: ID, name, two dates, man
// hours and a kind of 40 distinct spellings.
void MakeWorkbook(const QString& Path, int Rows)
{
    // The office is opened and closed within this function, so its start and the building of the
    // workbook stay out of the timings; readStep opens its own.
    objXL->OpenXL(false);
    XLWorkbookPtr wb = objXL->CurrentAdapter()->XLApp->Workbooks()->Add();
    XLWorksheetPtr ws = wb->Worksheets()->Item(XLVariant(1));
    // Row 1 of the array is the header, so task i goes into row i + 1.
    XLVariantArray values(Rows + 1, 6);
    const char* head[] = {"ID", "Name", "Start", "Finish", "Man Hours", "Kind"};
    for (int c = 1; c <= 6; ++c)
        values(1, c) = XLVariant(head[c - 1]);
    for (int i = 1; i <= Rows; ++i) {
        values(i + 1, 1) = XLVariant(QStringLiteral("T%1").arg(i));
        values(i + 1, 2) = XLVariant(QStringLiteral("Task number %1").arg(i));
        // Both dates repeat every 700 tasks, and a task's finish is always 10 days after its
        // start: task 701 has the dates of task 1.
        values(i + 1, 3) = XLVariant::Date(41640 + i % 700);
        values(i + 1, 4) = XLVariant::Date(41650 + i % 700);
        values(i + 1, 5) = XLVariant(8.0 + i % 13);
        // Task 1 gets "Kind 1", task 2 "KIND 2" and task 20 "KIND 0".
        const QString kind = QStringLiteral("Kind %1").arg(i % 20);
        values(i + 1, 6) = XLVariant(i % 2 ? kind : kind.toUpper());
    }
    // One assignment writes the whole table, so the range must have the shape of the array: 50,000
    // tasks fill A1:F50001.
    ws->Range(XLVariant(QStringLiteral("A1")), XLVariant(QStringLiteral("F%1").arg(Rows + 1)))
        ->setValue(XLVariant(values));
    wb->SaveAs(XLVariant(Path));
    wb->Close(XLVariant(false));
    objXL->CloseXL();
}

double Floor(const QString& Path, const QString& Work)
{
    return klbench::ConvertFloor(Path, Work, QStringLiteral("csv"), QStringLiteral("csv"));
}

void Report(const char* What, double Ours, double Floor)
{
    // A ratio of 1 means that the step took no longer than the plain conversion.
    std::printf("%-58s %9.2f s   floor %6.2f s   ratio %5.2f\n", What, Ours, Floor, Ours / Floor);
}

} // namespace

int main(int argc, char** argv)
{
    // Must be set before the QApplication is constructed, which picks the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Text that is not a number converts to 0 and so runs with one task.
    const int tasks = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 50000;

    QTemporaryDir work;
    // Set ahead of CreateEngineServices, so that whatever reads the variable from then on finds
    // the temporary directory.
    qputenv("KL_SETTINGS_DIR", QDir(work.path()).absolutePath().toLocal8Bit());
    klbench::CreateEngineServices();
    if (objXL->VersionCode() == 0) {
        std::fprintf(stderr, "No spreadsheet program was found.\n");
        return 1;
    }

    const QString small = work.path() + QStringLiteral("/tasks.xlsx");
    const QString large = work.path() + QStringLiteral("/values.xlsx");
    MakeWorkbook(small, tasks);
    MakeWorkbook(large, 2 * tasks);

    objTDs->setActiveTD(objTDs->Add());
    TklTD* td = objTDs->getItems(1);
    td->SCF()->setDSF_DrivePathFilenameExtn(small);
    td->SCF()->setDSF_TaskWS(QStringLiteral("Sheet1"));
    // The header row number has to match MakeWorkbook, which puts the headers in row 1.
    td->SCF()->setDSF_THR(1);
    td->SCO()->setGenerateBL(true);
    td->SCO()->setGraphMH(true);
    const char* letters[] = {"A", "B", "C", "D"};
    // These four rows and the man hours in E are the five columns named in the first report line;
    // the letters follow the column order of MakeWorkbook.
    for (int r = 1; r <= 4; ++r)
        td->DSM()->getItems(r)->setTaskFld(QString::fromLatin1(letters[r - 1]));
    td->DSM()->getItems(DSMRow::BLManHours)->setTaskFld(QStringLiteral("E"));
    td->DSM()->SetRequired(true, false, false, false, false, false, false, true, false);

    // Reads whatever definition 1 holds at the time of the call, so the second use below picks up
    // the large workbook and the filter set in between.
    auto readStep = [&] {
        objProcess->InitRun(1);
        Progress()->show();
        objXL->OpenXL(false);
        objProcess->ReadTasks();
    };
    int status = 0;
    try {
        const double read = Seconds(readStep);
        Report(qPrintable(QStringLiteral("read %1 tasks, 5 mapped columns").arg(tasks)), read, Floor(small, work.path()));

        // The import below fills list 1, so one list has to exist first.
        td->setVL_Count(1);
        const double import = Seconds([&] {
            objProcess->ExtractTaskFldValues(*td, QStringLiteral("Data Source File"), large, QString(),
                                             QStringLiteral("Task Worksheet"), QStringLiteral("Sheet1"),
                                             QStringLiteral("F"), 1, QStringLiteral("Header Row"), 1);
        });
        // Measured once and used for both the import and the filtered read, since both read this
        // workbook.
        const double floorLarge = Floor(large, work.path());
        Report(qPrintable(QStringLiteral("import distinct values of %1 rows (%2 found)")
                              .arg(2 * tasks)
                              .arg(td->getVL_TaskFldValCount(1))),
               import, floorLarge);
        // Element 0 stays empty and the rows count from 1. The strings are built before the clock
        // starts, so only the duplicate removal is timed.
        std::vector<QString> values(static_cast<size_t>(2 * tasks) + 1);
        for (int i = 1; i <= 2 * tasks; ++i)
            values[static_cast<size_t>(i)] = QStringLiteral("Kind %1").arg(i % 20);
        const double dedupe = Seconds([&] { DistinctValues(values); });
        std::printf("  duplicate removal alone: %.3f s\n", dedupe);

        // From here on the definition points at the workbook of twice as many rows, with the
        // column mapping unchanged.
        td->SCF()->setDSF_DrivePathFilenameExtn(large);
        TklDSF& dsf = *td->DSF();
        dsf.setEnabled(true);
        TklDSFx& a = *dsf.getItems(dsf.Add());
        a.setTaskFld(QStringLiteral("F"));
        a.setFilterOperator(FilterOp::StartsWith);
        // Written in lower case while the cells hold "Kind 1" or "KIND 10", so what passes depends
        // on how the filter treats case. With case ignored, task 17 ("Kind 17", "Task number 17")
        // meets both criteria, while task 7 ("Kind 7") fails this one.
        a.setTaskFldValue(QStringLiteral("kind 1"));
        TklDSFx& b = *dsf.getItems(dsf.Add());
        b.setAndFlag(true);
        b.setTaskFld(QStringLiteral("B"));
        b.setFilterOperator(FilterOp::Contains);
        b.setTaskFldValue(QStringLiteral("7"));
        const double readFiltered = Seconds(readStep);
        // Works on the tasks that the readStep just before left in objProcess, so the two calls
        // must stay in this order.
        const double filter = Seconds([&] { objProcess->ApplyDSF(false); });
        Report(qPrintable(QStringLiteral("read %1 tasks with 2 filter columns").arg(2 * tasks)), readFiltered,
               floorLarge);
        std::printf("  filter alone on 2 criteria: %.3f s (%d of %d pass)\n", filter,
                    objProcess->Tasks().EQFilterTaskCount, objProcess->Tasks().TaskCount);
    } catch (const Exception& e) {
        // A failed step can leave the office open, so it is closed here; control then goes on to
        // the common cleanup with exit status 1.
        std::fprintf(stderr, "failed: %s\n", qPrintable(e.Message));
        for (const QString& line : objXL->ErrorLines)
            if (!line.isEmpty())
                std::fprintf(stderr, "  %s\n", qPrintable(line));
        objXL->CloseXL();
        status = 1;
    }
    // readStep showed this window; it is hidden before the services are freed.
    Progress()->hide();
    klbench::FreeEngineServices();
    return status;
}
