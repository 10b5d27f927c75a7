// Speed of a whole Process run on synthetic task workbooks of T tasks over Y
// years, stage by stage as its progress lines mark them (read: the checks of
// the files and the task table, up to the office quitting after the read;
// compute: the filter to the report values; write: the five report
// worksheets, from the office starting again; save: the output workbook and
// the office quitting), beside LibreOffice alone opening the same input and
// opening and saving the output that the run wrote (the floor: the input
// read, then a workbook of the output's size, which holds the template and
// what the run put in it, opened and saved).
//
// Usage: bench_process [tasks years]...   (default: the nine runs of 1,000,
// 10,000 and 50,000 tasks over 1, 5 and 10 years)
#include "bench/klBenchFloor.h"
#include "app/F_Progress.h"
#include "app/F_StdDlg.h"
#include "model/klDSM.h"
#include "model/klPD.h"
#include "model/klSCF.h"
#include "model/klSCO.h"
#include "spreadsheet/klXL_Adapter.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

namespace {

constexpr int Cols = 19; // Task ID to % Complete, in the order of the map rows

// A task worksheet (its name in Sheet) of Tasks rows under a header row, its baseline
// spread over Years years from 6 January 2014, actual dates slipping by up
// to two weeks; answers the cut-off date, the middle of the span.
double MakeTasks(const QString& Path, int Tasks, int Years, QString& Sheet)
{
    const double start0 = DateToSerial(QDate(2014, 1, 6));
    const int span = std::max(30, 365 * Years - 60);
    const double cutOff = start0 + span / 2;
    QRandomGenerator rng(uint(Tasks * 31 + Years));
    XLVariantArray v(Tasks + 1, Cols);
    for (int c = 1; c <= Cols; ++c)
        v(1, c) = XLVariant(QStringLiteral("Field %1").arg(c));
    for (int i = 1; i <= Tasks; ++i) {
        const int row = i + 1;
        const double bs = start0 + rng.bounded(span), bf = bs + 5 + rng.bounded(40);
        const double slip = double(rng.bounded(15)) - 3;
        const double as = bs + slip, af = bf + slip + rng.bounded(10);
        const double mh = 40 + rng.bounded(400);
        const double pct = as >= cutOff ? 0 : af <= cutOff ? 1 : (cutOff - as) / (af - as);
        v(row, 1) = XLVariant(QStringLiteral("T%1").arg(i, 6, 10, QLatin1Char('0')));
        v(row, 2) = XLVariant(QStringLiteral("Task number %1").arg(i));
        const double dates[] = {bs, bf, bs - 3, bf - 3, bs + 7, bf + 7};
        for (int k = 0; k < 6; ++k)
            v(row, 3 + k) = XLVariant::Date(dates[k]);
        v(row, 9) = XLVariant(mh);
        v(row, 10) = XLVariant(mh * 85);
        const double actual[] = {as, af, as - 2, af - 2, as + 5, af + 5};
        for (int k = 0; k < 6; ++k)
            v(row, 11 + k) = XLVariant::Date(actual[k]);
        v(row, 17) = XLVariant(mh * 1.1);
        v(row, 18) = XLVariant(mh * 90);
        v(row, 19) = XLVariant(pct);
    }
    objXL->OpenXL(false);
    XLWorkbookPtr wb = objXL->CurrentAdapter()->XLApp->Workbooks()->Add();
    XLWorksheetPtr ws = wb->Worksheets()->Item(XLVariant(1));
    Sheet = ws->Name();
    ws->Range(XLVariant(QStringLiteral("A1")), XLVariant(QStringLiteral("S%1").arg(Tasks + 1)))->setValue(XLVariant(v));
    QFile::remove(Path);
    wb->SaveAs(XLVariant(Path));
    wb->Close(XLVariant(false));
    objXL->CloseXL();
    return cutOff;
}

// The definition of every series and report over the task workbook.
void Define(TklTD& TD, const QString& Tasks, const QString& Sheet, const QString& Template, const QString& Output,
            double CutOff)
{
    TD.setDescription(QStringLiteral("Synthetic project"));
    TD.PD()->setProjectTitle(QStringLiteral("Synthetic project"));
    TklSCO& o = *TD.SCO();
    for (auto set : {&TklSCO::setGenerateBL, &TklSCO::setGenerateEarlyBL, &TklSCO::setGenerateLateBL,
                     &TklSCO::setGenerateACT, &TklSCO::setGenerateTGT, &TklSCO::setGenerateEarlyTGT,
                     &TklSCO::setGenerateLateTGT, &TklSCO::setGeneratePSC, &TklSCO::setGeneratePHG,
                     &TklSCO::setGenerateTPD, &TklSCO::setGraphMH, &TklSCO::setGraphCost})
        (o.*set)(true);
    o.setCutOffDate(CutOff);
    TklSCF& f = *TD.SCF();
    f.setDSF_DrivePathFilenameExtn(Tasks);
    f.setDSF_TaskWS(Sheet);
    f.setDSF_THR(1);
    f.setTF_DrivePathFilenameExtn(Template);
    f.setOF_DrivePathFilenameExtn(Output);
    for (int r = 1; r <= TklDSM::RowCount; ++r)
        TD.DSM()->getItems(r)->setTaskFld(QString(QChar('A' + r - 1)));
    TD.DSM()->SetRequired(true, true, true, true, true, true, true, true, true);
}

// The moments a Process run's stages end, from its progress lines: the
// office quit after the read, the office started for the writing, the save
// begun (seconds from Start).
class StageClock {
public:
    StageClock()
    {
        auto* model = Progress()->LB_Progress->model();
        auto look = [this] {
            // Only the last line: listing every line at each change would time the clock itself.
            const QListWidget* list = Progress()->LB_Progress;
            if (list->count() == 0)
                return;
            const QString last = list->item(list->count() - 1)->text();
            const double now = m_timer.nsecsElapsed() / 1e9;
            if (Read < 0 && last.contains(getUIT(636)) && last.contains(getUIT(637)))
                Read = now;
            else if (Read >= 0 && Compute < 0 && last.contains(getUIT(627)))
                Compute = now;
            else if (Compute >= 0 && Write < 0 && last.contains(getUIT(634).section(QLatin1Char('%'), 0, 0)))
                Write = now;
        };
        m_c1 = QObject::connect(model, &QAbstractItemModel::rowsInserted, Progress(), look);
        m_c2 = QObject::connect(model, &QAbstractItemModel::dataChanged, Progress(), look);
        m_timer.start();
    }
    ~StageClock()
    {
        QObject::disconnect(m_c1);
        QObject::disconnect(m_c2);
    }
    StageClock(const StageClock&) = delete;
    StageClock& operator=(const StageClock&) = delete;
    double Now() const { return m_timer.nsecsElapsed() / 1e9; }
    double Read = -1, Compute = -1, Write = -1;

private:
    QElapsedTimer m_timer;
    QMetaObject::Connection m_c1, m_c2;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<std::pair<int, int>> runs = klbench::TaskYearRuns(argc, argv);
    if (runs.empty())
        for (int tasks : {1000, 10000, 50000})
            for (int years : {1, 5, 10})
                runs.push_back({tasks, years});

    QTemporaryDir work;
    qputenv("KL_SETTINGS_DIR", QDir(work.path()).absolutePath().toLocal8Bit());
    klbench::CreateEngineServices();
    const QString tmpl = klbench::ReportServices();
    if (tmpl.isEmpty())
        return 1;
    const QString input = work.path() + QStringLiteral("/tasks.xlsx");
    const QString output = work.path() + QStringLiteral("/output.xlsx");
    objTDs->setActiveTD(objTDs->Add());
    TklTD* td = objTDs->getItems(1);
    // A failed run's message is printed and closed, never waited on.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* dlg = qobject_cast<TUF_StdDlg*>(QApplication::activeModalWidget())) {
            for (const QString& line : dlg->MsgLines)
                if (!line.isEmpty())
                    std::fprintf(stderr, "  %s\n", qPrintable(line));
            dlg->reject();
        }
    });
    closer.start(200);

    int status = 0;
    std::printf("%-26s %8s %8s %8s %8s %8s   %8s %6s\n", "run", "read", "compute", "write", "save", "total",
                "floor", "ratio");
    std::fflush(stdout);
    for (const auto& [tasks, years] : runs) {
        QString sheet;
        const double cutOff = MakeTasks(input, tasks, years, sheet);
        Define(*td, input, sheet, tmpl, output, cutOff);
        QFile::remove(output);
        StageClock clock;
        const bool ok = objProcess->ProcessTD(1);
        const double total = clock.Now();
        if (!ok || clock.Write < 0) {
            std::fprintf(stderr, "%d tasks over %d years: the run failed\n", tasks, years);
            status = 1;
            continue;
        }
        const double floor = klbench::ConvertFloor(input, work.path(), QStringLiteral("csv"), QStringLiteral("floor")) +
                             klbench::ConvertFloor(output, work.path(), QStringLiteral("xlsx"), QStringLiteral("floor"));
        std::printf("%6d tasks, %2d years     %7.2fs %7.2fs %7.2fs %7.2fs %7.2fs   %7.2fs %6.2f\n", tasks, years,
                    clock.Read, clock.Compute - clock.Read, clock.Write - clock.Compute, total - clock.Write, total,
                    floor, total / floor);
        std::fflush(stdout);
    }
    Progress()->hide();
    klbench::FreeEngineServices();
    return status;
}
