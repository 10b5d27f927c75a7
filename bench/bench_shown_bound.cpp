// What the program, its office and the temporary folder take for task lists
// whose cells show far more text than their files hold: task IDs shown
// through a number format of a literal of 30,000 characters, a filter on a
// column of texts of 32,767 characters shown as they are or through a
// hundred "@", and the task names mapped to such texts; each beside its
// control, the same task list with its IDs, filter and names on its own
// short IDs and names.
//
// For each run (a Process, or a Preview where the names are mapped): its
// outcome (processed, or the message that ends it), this program's peak
// resident memory, the peak of its office, the most its offices' work
// folders took of the temporary folder, and its time.
//
//   bench_shown_bound [--all]     (--all adds the task IDs of 20,000 rows)
#include "bench/klBenchProject.h"
#include "app/F_Progress.h"
#include "model/klDSF.h"
#include "tests/spreadsheet/HostileWorkbooks.h"
#include "tests/support/OfficePeaks.h"
#include "tests/support/ProgramPeaks.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

double Mb(long long bytes) { return double(bytes) / 1048576.0; }

// While it lives, the message a failed run shows is kept and closed within
// 200 ms.
class FailureKeeper {
public:
    FailureKeeper()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* dlg = qobject_cast<TUF_StdDlg*>(QApplication::activeModalWidget())) {
                for (const QString& line : dlg->MsgLines)
                    if (!line.isEmpty())
                        Lines << line;
                dlg->reject();
            }
        });
        m_timer.start(200);
    }
    QStringList Lines;

private:
    QTimer m_timer;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const bool all = argc > 1 && QByteArray(argv[1]) == "--all";
    QTemporaryDir work;
    const QString tmpl = klbench::StartReportServices(work);
    if (tmpl.isEmpty())
        return 1;
    objTDs->setActiveTD(objTDs->Add());
    TklTD* td = objTDs->getItems(1);
    FailureKeeper failures;

    const QString literal = QLatin1Char('"') + QString(30000, QLatin1Char('x')) + QStringLiteral("\"0");
    const QString at100(100, QLatin1Char('@'));
    enum Column { Plain, Ids, Filter, Names };
    struct Case {
        QString what;
        int rows;
        Column column;
        QString format;
    };
    std::vector<Case> cases = {
        {QStringLiteral("task IDs through a literal of 30,000 characters"), 4000, Ids, literal},
        {QStringLiteral("task IDs through a literal of 30,000 characters"), 5000, Ids, literal},
        {QStringLiteral("a filter on texts of 32,767 characters through 100 @"), 50, Filter, at100},
        {QStringLiteral("a filter on texts of 32,767 characters through 100 @"), 85, Filter, at100},
        {QStringLiteral("a filter on texts of 32,767 characters"), 4000, Filter, {}},
        {QStringLiteral("a filter on texts of 32,767 characters"), 5000, Filter, {}},
        {QStringLiteral("a filter on texts of 32,767 characters"), 100000, Filter, {}},
        {QStringLiteral("task names of 32,767 characters (Preview)"), 4000, Names, {}},
    };
    if (all)
        cases.insert(cases.begin() + 2, {QStringLiteral("task IDs through a literal of 30,000 characters"), 20000, Ids, literal});

    std::printf("each run beside its control (the same rows showing what they hold); load average %s\n",
                qPrintable(klbench::LoadAverage()));
    std::printf("%-56s %7s | %-9s %9s %9s %9s %7s | %9s %9s %9s\n", "run (MB)", "rows", "outcome", "program",
                "office", "tmp", "s", "control", "office", "tmp");
    kltest::OfficePeaks watch;
    for (const Case& c : cases) {
        struct Result {
            bool ok = false;
            long long program = 0, tmp = 0;
            kltest::OfficePeaks::Peak office;
            double seconds = 0;
            QStringList lines;
        } result[2];
        for (int control = 0; control < 2; ++control) {
            const QString path = work.path() + QStringLiteral("/tasks.xlsx");
            {
                QFile f(path);
                const bool plain = control == 1;
                const QByteArray file = hostile::SharedTextTasks(
                    c.rows, 0, !plain && c.column == Ids ? c.format : QString(),
                    !plain && c.column == Filter ? c.format : QString());
                if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(file) != file.size())
                    return 1;
            }
            klbench::Define(*td, path, QStringLiteral("Tasks"), tmpl, work.path() + QStringLiteral("/output.xlsx"),
                            41883);
            // The control's names are its own, and its filter is on them.
            const Column column = control == 1 ? Plain : c.column;
            td->DSM()->getItems(DSMRow::TaskName)->setTaskFld(column == Names ? QStringLiteral("Z") : QStringLiteral("B"));
            TklDSF& dsf = *td->DSF();
            while (dsf.Count() > 0)
                dsf.Delete(1);
            dsf.setEnabled(c.column == Filter);
            if (c.column == Filter) {
                TklDSFx& x = *dsf.getItems(dsf.Add());
                x.setTaskFld(column == Filter ? QStringLiteral("Z") : QStringLiteral("B"));
                x.setFilterOperator(FilterOp::IsNotBlank);
            }
            QFile::remove(work.path() + QStringLiteral("/output.xlsx"));
            Result& r = result[control];
            failures.Lines.clear();
            watch.Reset();
            kltest::ResetProgramPeak();
            const long long folders = kltest::OfficeFolderBytes::Now();
            {
                kltest::OfficeFolderBytes temporary;
                r.seconds = klbench::Seconds(
                    [&] { r.ok = c.column == Names ? objProcess->PreviewTD(1) : objProcess->ProcessTD(1); });
                r.tmp = temporary.Largest() - folders;
            }
            r.program = kltest::ProgramPeak();
            r.office = watch.Largest();
            r.lines = failures.Lines;
        }
        const Result& o = result[0];
        const Result& k = result[1];
        std::printf("%-56s %7d | %-9s %9.0f %9.0f %9.1f %7.1f | %9.0f %9.0f %9.1f\n", qPrintable(c.what), c.rows,
                    o.ok ? "processed" : "refused", Mb(o.program), Mb(o.office.resident), Mb(o.tmp), o.seconds,
                    Mb(k.program), Mb(k.office.resident), Mb(k.tmp));
        for (const QString& line : o.lines)
            if (line.contains(QLatin1String("workbook")))
                std::printf("    %s\n", qPrintable(line.left(220)));
        if (!k.ok)
            std::printf("    the control failed: %s\n", qPrintable(k.lines.join(QLatin1Char(' ')).left(220)));
        std::fflush(stdout);
    }
    Progress()->hide();
    klbench::FreeEngineServices();
    return 0;
}
