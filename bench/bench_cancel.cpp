// How long a cancel takes to end a Process run of 50,000 tasks over 10 years
// (unless given), pressed at moments spread over each of its stages: read
// (the checks of the files and the task table, up to the office quitting
// after the read), compute (the filter to the report values), write (the
// five report worksheets) and save (the output workbook).
//
// A first run without a cancel writes the output that every later run must
// leave as it was, and times the stages. Then, for each stage and each
// moment (a quarter, a half and three quarters into the stage as the first
// run timed it), a run is started and Cancel pressed at that moment: the
// time from the press to the cancel message is the figure; after it no
// office process and no file of the run may be left, and the earlier output
// must be unchanged. Beside the figure: how long the press waited to be
// taken (the program busy), from then to the end of the run (the progress
// window closed), and the office's quitting (to the message).
//
// Usage: bench_cancel [tasks years]
#include "bench/klBenchProject.h"
#include "app/F_Progress.h"
#include "app/F_StdDlg.h"
#include "app/klUP.h"
#include "model/klDSM.h"
#include "model/klPD.h"
#include "model/klSCF.h"
#include "model/klSCO.h"
#include "spreadsheet/klXL_Adapter.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <unistd.h>

namespace {


enum TStage { stRead, stCompute, stWrite, stSave, stCount };
const char* const StageNames[] = {"read", "compute", "write", "save"};

// Watches a run through its progress lines: when each stage begins (the
// read with the run; the compute when the office has been let go after the
// read; the write when the office is taken up again; the save with its
// step), and presses Cancel once, At seconds after the start of stage Stage.
class RunWatch : public QObject {
public:
    RunWatch(TStage Stage, double At) : m_stage(Stage), m_at(At)
    {
        auto* model = Progress()->LB_Progress->model();
        m_c1 = QObject::connect(model, &QAbstractItemModel::rowsInserted, Progress(), [this] { Look(); });
        m_c2 = QObject::connect(model, &QAbstractItemModel::dataChanged, Progress(), [this] { Look(); });
        qApp->installEventFilter(this);
        m_timer.start();
        Begin(stRead);
    }
    ~RunWatch() override
    {
        qApp->removeEventFilter(this);
        QObject::disconnect(m_c1);
        QObject::disconnect(m_c2);
    }
    double Now() const { return m_timer.nsecsElapsed() / 1e9; }
    double Starts[stCount] = {-1, -1, -1, -1};
    double Pressed = -1;   // when Cancel was due
    double Seen = -1;      // when the program took the press (the window's events ran)
    double Closed = -1;    // when the progress window closed (the run ended)
    double Reported = -1;  // when the cancel message showed (the office quit)
    QString ReportID;
    QString Doing;         // the last progress line when the press was taken

protected:
    bool eventFilter(QObject* Object, QEvent* Event) override
    {
        if (Event->type() == QEvent::Hide && Object == Progress() && Seen >= 0 && Closed < 0)
            Closed = Now();
        if (Event->type() == QEvent::Show)
            if (auto* dlg = qobject_cast<TUF_StdDlg*>(Object)) {
                // The end of a run (notices on the way are closed too).
                if (Reported < 0 && dlg->MsgID().startsWith(QLatin1String("UP00"))) {
                    Reported = Now();
                    ReportID = dlg->MsgID();
                }
                QTimer::singleShot(0, dlg, &QDialog::reject);
            }
        return false;
    }

private:
    void Look()
    {
        const QListWidget* list = Progress()->LB_Progress;
        if (list->count() == 0)
            return;
        const QString last = list->item(list->count() - 1)->text();
        if (Starts[stCompute] < 0 && last.contains(getUIT(636)) && last.contains(getUIT(637)))
            Begin(stCompute);
        else if (Starts[stCompute] >= 0 && Starts[stWrite] < 0 && last.contains(getUIT(627)))
            Begin(stWrite);
        else if (Starts[stWrite] >= 0 && Starts[stSave] < 0 && last.contains(getUIT(634).section(QLatin1Char('%'), 0, 0)))
            Begin(stSave);
    }
    void Begin(TStage Stage)
    {
        Starts[Stage] = Now();
        if (Stage != m_stage || m_at < 0)
            return;
        // The press is due at this moment whatever the program is doing
        // then; it takes effect when the program next looks at its window.
        Pressed = Starts[Stage] + m_at;
        QTimer::singleShot(int(m_at * 1000), Qt::PreciseTimer, Progress(), [this] {
            Seen = Now();
            const QListWidget* list = Progress()->LB_Progress;
            if (list->count() > 0)
                Doing = list->item(list->count() - 1)->text().trimmed();
            Progress()->CancelClick();
        });
    }

    TStage m_stage;
    double m_at;
    QElapsedTimer m_timer;
    QMetaObject::Connection m_c1, m_c2;
};

// This program's child processes that still run (an office left behind).
int LiveChildren()
{
    int n = 0;
    const QString me = QString::number(::getpid());
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString stat = QString::fromLatin1(f.readAll());
        const QStringList rest = stat.mid(stat.lastIndexOf(QLatin1Char(')')) + 2).split(QLatin1Char(' '));
        if (rest.size() > 1 && rest[1] == me && rest[0] != QLatin1String("Z"))
            ++n;
    }
    return n;
}

QByteArray Digest(const QString& Path)
{
    QFile f(Path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

QString LoadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's notes on raising windows would fill the table.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QApplication app(argc, argv);
    std::vector<std::pair<int, int>> runs = klbench::TaskYearRuns(argc, argv);
    const auto [tasks, years] = runs.empty() ? std::pair<int, int>{50000, 10} : runs.front();

    QTemporaryDir work;
    const QString tmpl = klbench::StartReportServices(work);
    if (tmpl.isEmpty())
        return 1;
    const QString input = work.path() + QStringLiteral("/tasks.xlsx");
    const QString outDir = work.path() + QStringLiteral("/out");
    QDir().mkpath(outDir);
    const QString output = outDir + QStringLiteral("/output.xlsx");
    objTDs->setActiveTD(objTDs->Add());
    TklTD* td = objTDs->getItems(1);
    QString sheet;
    int days = 0;
    const double cutOff = klbench::MakeTasks(input, tasks, years, sheet, days);
    klbench::Define(*td, input, sheet, tmpl, output, cutOff);
    // Every run replaces the output without asking.
    objUP = new TklUP;
    objUP->setPromptOnOverwriteOF(false);

    // The run that writes the earlier output and times the stages.
    double length[stCount] = {0, 0, 0, 0};
    {
        RunWatch watch(stCount, -1);
        if (!objProcess->ProcessTD(1) || watch.Starts[stSave] < 0) {
            std::fprintf(stderr, "the run without a cancel failed\n");
            return 1;
        }
        const double end = watch.Now();
        for (int s = 0; s < stCount; ++s)
            length[s] = (s + 1 < stCount ? watch.Starts[s + 1] : end) - watch.Starts[s];
        std::printf("%d tasks over %d years, without a cancel: read %.2f s, compute %.2f s, write %.2f s, save %.2f s "
                    "(load average %s)\n",
                    tasks, years, length[0], length[1], length[2], length[3], qPrintable(LoadAverage()));
    }
    const QByteArray before = Digest(output);
    std::printf("%-8s %7s %9s %7s %7s %7s %8s %7s %5s %-9s %s\n", "stage", "at s", "cancel s", "taken", "ended",
                "quit", "message", "offices", "files", "output", "doing");
    std::fflush(stdout);
    int status = 0;
    double worst = 0;
    for (int s = 0; s < stCount; ++s) {
        for (double part : {0.25, 0.5, 0.75}) {
            const double at = length[s] * part;
            RunWatch watch(TStage(s), at);
            const bool ok = objProcess->ProcessTD(1);
            const double latency = watch.Reported >= 0 && watch.Pressed >= 0 ? watch.Reported - watch.Pressed : -1;
            const int offices = LiveChildren();
            const QStringList files = QDir(outDir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
            const bool intact = files == QStringList{QStringLiteral("output.xlsx")} && Digest(output) == before;
            std::printf("%-8s %7.2f %9.3f %7.3f %7.3f %7.3f %8s %7d %5d %-9s %s\n", StageNames[s], at, latency,
                        watch.Seen - watch.Pressed, watch.Closed - watch.Seen, watch.Reported - watch.Closed,
                        ok ? "none" : qPrintable(watch.ReportID), offices, int(files.size()),
                        intact ? "unchanged" : "CHANGED", qPrintable(watch.Doing));
            std::fflush(stdout);
            if (ok || watch.ReportID != QLatin1String("UP003") || offices != 0 || !intact)
                status = 1;
            worst = std::max(worst, latency);
        }
    }
    std::printf("longest cancel %.3f s (load average %s)\n", worst, qPrintable(LoadAverage()));
    Progress()->hide();
    delete objUP;
    objUP = nullptr;
    klbench::FreeEngineServices();
    return status;
}
