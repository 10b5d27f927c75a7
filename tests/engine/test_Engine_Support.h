#pragma once
// What the engine tests share: the objects a run needs and the engine made
// with them, one definition to run, workbooks written as flat XML and saved as
// ".xlsx" by a real LibreOffice, the standard dialogs a run shows (recorded
// and answered), and the office processes this program has left running.
#include "app/F_Progress.h"
#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/klAD.h"
#include "app/klUIL.h"
#include "app/klUP.h"
#include "engine/klProcess.h"
#include "engine/klRF.h"
#include "model/klDF.h"
#include "model/klDSF.h"
#include "model/klDV.h"
#include "model/klDSM.h"
#include "model/klSCF.h"
#include "model/klSCO.h"
#include "model/klTD.h"
#include "spreadsheet/XLAuto.h"
#include "spreadsheet/XLAuto_LO.h"
#include "spreadsheet/klXL.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace klengtest {

// ---------------------------------------------------------------------------
// Workbooks
// ---------------------------------------------------------------------------

// One cell of a fixture worksheet: a text, or a typed value with a style.
struct Cell {
    QString Type;  // "", "string", "float", "date", "percentage", "currency"
    QString Value; // the text, or the value attribute (ISO date for dates)
    QString Style; // "" or one of the styles of FodsStyles()
    static Cell Text(const QString& t) { return {t.isEmpty() ? QString() : QStringLiteral("string"), t, {}}; }
    static Cell Num(double v) { return {QStringLiteral("float"), QString::number(v, 'g', 17), {}}; }
    static Cell Date(const QString& iso) { return {QStringLiteral("date"), iso, QStringLiteral("ceDate")}; }
    static Cell Pct(double v) { return {QStringLiteral("percentage"), QString::number(v), QStringLiteral("cePct")}; }
    static Cell Money(double v) { return {QStringLiteral("currency"), QString::number(v), QStringLiteral("ceMoney")}; }
};
Cell inline T(const QString& t) { return Cell::Text(t); }

struct Sheet {
    QString Name;
    std::vector<std::vector<Cell>> Rows;
    std::vector<int> HiddenRows; // 1-based
    std::vector<int> HiddenCols; // 1-based
};

inline QString Esc(const QString& s) { return s.toHtmlEscaped(); }

// The flat XML text of a workbook of Sheets.
inline QString FodsText(const std::vector<Sheet>& Sheets)
{
    QString x = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\" "
        "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
        "office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">\n"
        "<office:automatic-styles>\n"
        "<number:date-style style:name=\"NDate\"><number:day number:style=\"long\"/><number:text>-</number:text>"
        "<number:month number:textual=\"true\"/><number:text>-</number:text>"
        "<number:year number:style=\"long\"/></number:date-style>\n"
        "<number:percentage-style style:name=\"NPct\"><number:number number:decimal-places=\"0\" "
        "number:min-integer-digits=\"1\"/><number:text>%</number:text></number:percentage-style>\n"
        "<number:currency-style style:name=\"NMoney\"><number:currency-symbol>$</number:currency-symbol>"
        "<number:number number:decimal-places=\"2\" number:min-integer-digits=\"1\" number:grouping=\"true\"/>"
        "</number:currency-style>\n"
        "<style:style style:name=\"ceDate\" style:family=\"table-cell\" style:data-style-name=\"NDate\"/>\n"
        "<style:style style:name=\"cePct\" style:family=\"table-cell\" style:data-style-name=\"NPct\"/>\n"
        "<style:style style:name=\"ceMoney\" style:family=\"table-cell\" style:data-style-name=\"NMoney\"/>\n"
        "</office:automatic-styles>\n<office:body><office:spreadsheet>\n");
    for (const Sheet& s : Sheets) {
        x += QStringLiteral("<table:table table:name=\"%1\">\n").arg(Esc(s.Name));
        int cols = 1;
        for (const auto& row : s.Rows)
            cols = std::max(cols, static_cast<int>(row.size()));
        for (int c = 1; c <= cols; ++c) {
            const bool hidden = std::find(s.HiddenCols.begin(), s.HiddenCols.end(), c) != s.HiddenCols.end();
            x += hidden ? QStringLiteral("<table:table-column table:visibility=\"collapse\"/>")
                        : QStringLiteral("<table:table-column/>");
        }
        for (size_t r = 0; r < s.Rows.size(); ++r) {
            const bool hidden =
                std::find(s.HiddenRows.begin(), s.HiddenRows.end(), int(r) + 1) != s.HiddenRows.end();
            x += hidden ? QStringLiteral("<table:table-row table:visibility=\"collapse\">")
                        : QStringLiteral("<table:table-row>");
            for (const Cell& c : s.Rows[r]) {
                if (c.Type.isEmpty()) {
                    x += QStringLiteral("<table:table-cell/>");
                    continue;
                }
                QString attrs = QStringLiteral(" office:value-type=\"%1\"").arg(c.Type);
                if (!c.Style.isEmpty())
                    attrs += QStringLiteral(" table:style-name=\"%1\"").arg(c.Style);
                if (c.Type == QLatin1String("date"))
                    attrs += QStringLiteral(" office:date-value=\"%1\"").arg(c.Value);
                else if (c.Type == QLatin1String("currency"))
                    attrs += QStringLiteral(" office:currency=\"USD\" office:value=\"%1\"").arg(c.Value);
                else if (c.Type != QLatin1String("string"))
                    attrs += QStringLiteral(" office:value=\"%1\"").arg(c.Value);
                const QString p = c.Type == QLatin1String("string")
                                      ? QStringLiteral("<text:p>%1</text:p>").arg(Esc(c.Value))
                                      : QString();
                x += QStringLiteral("<table:table-cell%1>%2</table:table-cell>").arg(attrs, p);
            }
            x += QStringLiteral("</table:table-row>\n");
        }
        x += QStringLiteral("</table:table>\n");
    }
    x += QStringLiteral("</office:spreadsheet></office:body></office:document>\n");
    return x;
}

// An office of the tests' own (not the façade's) that turns flat XML into
// ".xlsx" workbooks; started on first use, quit at the end of the program.
class WorkbookMaker {
public:
    static WorkbookMaker& Get()
    {
        static WorkbookMaker maker;
        return maker;
    }
    // Quits the office (at the end of the test program, while the office
    // connection still exists).
    void Quit()
    {
        if (m_app)
            m_app->Quit();
        m_app.reset();
        m_pid = 0;
    }
    // Writes Sheets as the workbook Path (".xlsx" or ".xls").
    void Make(const QString& Path, const std::vector<Sheet>& Sheets)
    {
        const QString fods = Path + QStringLiteral(".fods");
        {
            QFile f(fods);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(FodsText(Sheets).toUtf8());
        }
        if (!m_app) {
            m_app = CreateXLApplication();
            m_pid = XLOfficeProcessId(m_app.get());
        }
        XLWorkbookPtr wb = m_app->Workbooks()->Open(XLVariant(fods));
        wb->SaveAs(XLVariant(Path));
        wb->Close(XLVariant(false));
        QFile::remove(fods);
    }

    // Opens the workbook Path read-only in this office, to read what a run wrote.
    XLWorkbookPtr Open(const QString& Path)
    {
        if (!m_app) {
            m_app = CreateXLApplication();
            m_pid = XLOfficeProcessId(m_app.get());
        }
        return m_app->Workbooks()->Open(XLVariant(Path), XLVariant::Missing(), XLVariant(true));
    }

    // The process of this office (0 before the first workbook).
    pid_t Pid() const { return m_pid; }

private:
    WorkbookMaker() = default;
    XLApplicationPtr m_app;
    pid_t m_pid = 0;
};

class WorkbookMakerEnv : public ::testing::Environment {
public:
    void TearDown() override { WorkbookMaker::Get().Quit(); }
};
inline ::testing::Environment* const kWorkbookMakerEnv = ::testing::AddGlobalTestEnvironment(new WorkbookMakerEnv);

// The five report worksheets of the template, each holding one caption.
inline std::vector<Sheet> TemplateSheets(bool WithChartData = true)
{
    std::vector<Sheet> s;
    for (const char* name : {"Project Summary", "Task Summary", "Baseline Summary", "Target Summary", "Chart Data"})
        if (WithChartData || QString::fromLatin1(name) != QLatin1String("Chart Data"))
            s.push_back({QString::fromLatin1(name), {{T(QString::fromLatin1(name))}}, {}, {}});
    return s;
}

// ---------------------------------------------------------------------------
// Dialogs and processes
// ---------------------------------------------------------------------------

// One standard dialog a run showed.
struct ShownDlg {
    QString MsgID;
    QStringList Lines;
};

// Records every standard dialog and answers it: with the next answer queued
// (and ticks the check box when the answer is queued with Tick), else Close.
class DialogLog {
public:
    DialogLog()
    {
        m_rec.answer = [this](QDialog* d) {
            auto* dlg = qobject_cast<TUF_StdDlg*>(d);
            if (!dlg)
                return int(QDialog::Rejected);
            Shown.push_back({dlg->MsgID(), dlg->MsgLines});
            if (Answers.empty())
                return int(mrClose);
            const auto [answer, tick] = Answers.front();
            Answers.pop_front();
            if (tick)
                dlg->CB_StdDlg->setChecked(true);
            if (OnAnswer)
                OnAnswer();
            return answer;
        };
    }
    std::vector<ShownDlg> Shown;
    std::deque<std::pair<int, bool>> Answers;
    std::function<void()> OnAnswer;
    QStringList IDs() const
    {
        QStringList ids;
        for (const ShownDlg& d : Shown)
            ids << d.MsgID;
        return ids;
    }

private:
    kltest::ModalRecorder m_rec;
};

// The progress lines of a run as they last stood before the window closed
// (closing empties the list), the planned total and the steps listed.
class ProgressLog {
public:
    ProgressLog()
    {
        auto* model = Progress()->LB_Progress->model();
        auto keep = [this] {
            if (Progress()->LB_Progress->count() > 0) {
                Lines = Progress()->Lines();
                Total = Progress()->TotalSteps;
                Steps = Progress()->StepCount;
            }
        };
        m_c1 = QObject::connect(model, &QAbstractItemModel::rowsInserted, Progress(), keep);
        m_c2 = QObject::connect(model, &QAbstractItemModel::dataChanged, Progress(), keep);
    }
    ~ProgressLog()
    {
        QObject::disconnect(m_c1);
        QObject::disconnect(m_c2);
    }
    ProgressLog(const ProgressLog&) = delete;
    ProgressLog& operator=(const ProgressLog&) = delete;
    QStringList Lines;
    int Total = 0;
    int Steps = 0;

private:
    QMetaObject::Connection m_c1, m_c2;
};

// The filter preview data the engine hands to the windows.
class PreviewUI : public TklWindowsUI {
public:
    explicit PreviewUI(std::vector<TklDSFPreviewData>* Out) : m_out(Out) {}
    void FillDSFPreview(const TklDSFPreviewData& Data) override { m_out->push_back(Data); }

private:
    std::vector<TklDSFPreviewData>* m_out;
};

// Office processes this program started for its runs that are still
// running (its direct children but the workbook maker's, zombies not counted).
inline int LiveChildren()
{
    int n = 0;
    const QString me = QString::number(::getpid());
    const QString maker = QString::number(WorkbookMaker::Get().Pid());
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (pid == maker)
            continue;
        QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString stat = QString::fromLatin1(f.readAll());
        const int close = stat.lastIndexOf(QLatin1Char(')'));
        const QStringList rest = stat.mid(close + 2).split(QLatin1Char(' '));
        if (rest.size() > 1 && rest[1] == me && rest[0] != QLatin1String("Z"))
            ++n;
    }
    return n;
}

// ---------------------------------------------------------------------------
// The fixture
// ---------------------------------------------------------------------------

// The objects of a run, the engine made with them, and one definition
// (index 1) whose data source, template and output live in a private folder.
// The application details stay the program's (objAD): the progress window
// and the file checks write the failure report lines there. The office is
// the installed one, which the test program's own settings store answers as
// the newest generation.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_ad.emplace(objAD, std::make_unique<TklAD>());
        xl = std::make_unique<TklXL>();
        dv = std::make_unique<TklDV>();
        dv->setXL(xl.get());
        tds = std::make_unique<TklTDs>();
        // The report lists a run copies, made once as at start-up.
        if (!objRFs_PS) {
            QString details;
            ASSERT_TRUE(InitReportHeaders(details)) << details.toStdString();
            ASSERT_TRUE(InitReportFields(details)) << details.toStdString();
        }
        MakeEngine();
        tds->setActiveTD(tds->Add());
        td = tds->getItems(1);
        td->setDescription(QStringLiteral("Engine test"));
        TklSCF& scf = *td->SCF();
        scf.setDSF_DrivePathFilenameExtn(dir.file(QStringLiteral("tasks.xlsx")));
        scf.setDSF_TaskWS(QStringLiteral("Tasks"));
        scf.setDSF_THR(1);
        scf.setTF_DrivePathFilenameExtn(dir.file(QStringLiteral("template.xlsx")));
        scf.setTF_ProjectSummaryWS(QStringLiteral("Project Summary"));
        scf.setTF_TaskSummaryWS(QStringLiteral("Task Summary"));
        scf.setTF_BaselineSummaryWS(QStringLiteral("Baseline Summary"));
        scf.setTF_TargetSummaryWS(QStringLiteral("Target Summary"));
        scf.setTF_ChartDataWS(QStringLiteral("Chart Data"));
        scf.setOF_DrivePathFilenameExtn(dir.file(QStringLiteral("out/output.xlsx")));
        QDir().mkpath(dir.file(QStringLiteral("out")));
        // 06-Jan-2014: within the dates of the fixture tasks, so a run moves no cut-off date.
        td->SCO()->setCutOffDate(41645);
        Progress()->ResetProgress();
        Progress()->SetTotal(0);
    }
    void TearDown() override
    {
        Progress()->hide();
        Progress()->SetCancelRequested(false);
        if (xl)
            xl->CloseXL();
    }

    // The engine made anew with the fixture's objects (again after a
    // fixture adds the preferences or a data file).
    void MakeEngine()
    {
        TklEngineContext c;
        c.XL = xl.get();
        c.UP = up.get();
        c.AD = objAD;
        c.DV = dv.get();
        c.TDs = tds.get();
        c.DF = dataFile;
        c.Layouts = {objRHs_PS, objRHs_TS, objRHs_BLS, objRHs_TGTS, objRHs_CD,
                     objRFs_PS, objRFs_TS, objRFs_BLS, objRFs_TGTS, objRFs_CD};
        process = std::make_unique<TklProcess>(c);
    }

    // The options of the definition: every series with its variants, both
    // quantities, every report option; the filter enabled with one row.
    void EveryOption()
    {
        EverySeriesAndReport();
        EnableFilter();
    }
    // Every series with its variants, both quantities, every report option.
    void EverySeriesAndReport()
    {
        TklSCO& o = *td->SCO();
        for (auto set : {&TklSCO::setGenerateBL, &TklSCO::setGenerateEarlyBL, &TklSCO::setGenerateLateBL,
                         &TklSCO::setGenerateACT, &TklSCO::setGenerateTGT, &TklSCO::setGenerateEarlyTGT,
                         &TklSCO::setGenerateLateTGT, &TklSCO::setGeneratePSC, &TklSCO::setGeneratePHG,
                         &TklSCO::setGenerateTPD, &TklSCO::setGraphMH, &TklSCO::setGraphCost})
            (o.*set)(true);
    }
    // The options of a case of a table: its series, variants, reports and
    // quantities (members bl to cost) and its filter on or off.
    template <class Case>
    void ApplyOptions(const Case& c)
    {
        TklSCO& o = *td->SCO();
        o.setGenerateBL(c.bl);
        o.setGenerateEarlyBL(c.ebl);
        o.setGenerateLateBL(c.lbl);
        o.setGenerateACT(c.act);
        o.setGenerateTGT(c.tgt);
        o.setGenerateEarlyTGT(c.etgt);
        o.setGenerateLateTGT(c.ltgt);
        o.setGeneratePSC(c.psc);
        o.setGeneratePHG(c.phg);
        o.setGenerateTPD(c.tpd);
        o.setGraphMH(c.mh);
        o.setGraphCost(c.cost);
        if (c.filter)
            EnableFilter();
        else
            td->DSF()->setEnabled(false);
    }
    void EnableFilter()
    {
        TklDSF& dsf = *td->DSF();
        dsf.setEnabled(true);
        if (dsf.Count() == 0) {
            const int row = dsf.Add();
            dsf.getItems(row)->setTaskFld(QStringLiteral("A"));
            dsf.getItems(row)->setFilterOperator(FilterOp::IsNotBlank);
        }
    }
    // Map row r to the column of number r (A Task ID ... S % Complete) and
    // the required flags to the options.
    void MapEveryRow()
    {
        const char* letters = "ABCDEFGHIJKLMNOPQRS";
        for (int r = 1; r <= TklDSM::RowCount; ++r)
            td->DSM()->getItems(r)->setTaskFld(QString(QLatin1Char(letters[r - 1])));
        Require();
    }
    void Require()
    {
        const TklSCO& o = *td->SCO();
        td->DSM()->SetRequired(o.GenerateBL(), o.GenerateEarlyBL(), o.GenerateLateBL(), o.GenerateACT(),
                               o.GenerateTGT(), o.GenerateEarlyTGT(), o.GenerateLateTGT(), o.GraphMH(),
                               o.GraphCost());
    }
    // A data source of a header row and two tasks, and the template.
    void MakeWorkbooks(bool WithChartData = true)
    {
        WorkbookMaker::Get().Make(dir.file(QStringLiteral("tasks.xlsx")),
                                  {{QStringLiteral("Tasks"),
                                    {{T("ID"), T("Name"), T("Start"), T("Finish")},
                                     {T("A1"), T("Dig"), Cell::Date("2014-01-06"), Cell::Date("2014-01-10")},
                                     {T("A2"), T("Pour"), Cell::Date("2014-01-13"), Cell::Date("2014-01-17")}},
                                    {},
                                    {}}});
        WorkbookMaker::Get().Make(dir.file(QStringLiteral("template.xlsx")), TemplateSheets(WithChartData));
    }
    // A data source whose every map column (A to S, in the order of the map
    // rows) holds a value for each of four tasks a week apart from
    // 06-Jan-2014, so that every series has valid tasks; the fourth task has
    // no ID, so that the filter "A is not blank" excludes it. With the
    // template of the five report worksheets.
    void MakeFullWorkbooks()
    {
        Sheet tasks{QStringLiteral("Tasks"),
                    {{T("ID"), T("Name"), T("BL Start"), T("BL Finish"), T("BL Early Start"), T("BL Early Finish"),
                      T("BL Late Start"), T("BL Late Finish"), T("BL MH"), T("BL Cost"), T("Start"), T("Finish"),
                      T("Early Start"), T("Early Finish"), T("Late Start"), T("Late Finish"), T("MH"), T("Cost"),
                      T("% Complete")}},
                    {},
                    {}};
        const char* ids[] = {"A1", "A2", "A3", ""};
        const double pct[] = {1, 0.5, 0, 0.25};
        for (int i = 0; i < 4; ++i) {
            const QDate monday = QDate(2014, 1, 6).addDays(7 * i);
            auto day = [&](int d) { return Cell::Date(monday.addDays(d).toString(Qt::ISODate)); };
            tasks.Rows.push_back({T(QString::fromLatin1(ids[i])), T(QStringLiteral("Task %1").arg(i + 1)), day(0),
                                  day(4), day(0), day(2), day(2), day(4), Cell::Num(40), Cell::Num(400), day(0),
                                  day(4), day(0), day(3), day(1), day(4), Cell::Num(36), Cell::Num(380),
                                  Cell::Pct(pct[i])});
        }
        WorkbookMaker::Get().Make(dir.file(QStringLiteral("tasks.xlsx")), {tasks});
        WorkbookMaker::Get().Make(dir.file(QStringLiteral("template.xlsx")), TemplateSheets());
    }
    // Cancels the run when the progress window lists its Step-th line.
    void CancelAtStep(int Step)
    {
        QObject::disconnect(m_cancelHook);
        m_cancelHook = QObject::connect(Progress()->LB_Progress->model(), &QAbstractItemModel::rowsInserted,
                                        Progress(), [Step] {
                                            if (Progress()->StepCount == Step)
                                                QTimer::singleShot(0, Progress(), [] { Progress()->CancelClick(); });
                                        });
    }
    void NoCancelHook() { QObject::disconnect(m_cancelHook); }

    kltest::TempDir dir;
    TklTD* td = nullptr;

private:
    QMetaObject::Connection m_cancelHook;

protected:
    // The objects of a run, made in SetUp in this order and freed in the
    // reverse after TearDown; a fixture may add the preferences and a data
    // file and make the engine again.
    std::optional<kltest::ScopedGlobal<TklAD*>> m_ad;
    std::unique_ptr<TklUP> up;
    std::unique_ptr<TklXL> xl;
    std::unique_ptr<TklDV> dv;
    std::unique_ptr<TklTDs> tds;
    TklDF* dataFile = nullptr;
    std::unique_ptr<TklProcess> process;
};

// A run made in a process of its own under a limit of the session (this test
// program started again in a process group of its own): what it tells goes
// into the file Path, whether it ended with its output ("done" or "failed"),
// then the ID of each dialog it showed and its lines, indented.
inline void WriteTold(const QString& Path, bool Done, const DialogLog& Log)
{
    QByteArray told = Done ? "done\n" : "failed\n";
    for (const ShownDlg& d : Log.Shown) {
        told += d.MsgID.toUtf8() + '\n';
        for (const QString& line : d.Lines)
            told += "  " + line.toUtf8() + '\n';
    }
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(told);
}

// Waits for such a run to end: it takes some seconds, and the wait is there
// only so that a run that never ends fails the test rather than the whole
// entry. Then its process group goes (its offices with it). Whether it ended
// by itself; in Out, what it printed.
inline bool EndOfHeldRun(QProcess& P, QByteArray& Out)
{
    const pid_t group = pid_t(P.processId());
    const bool ended = P.waitForFinished(420 * 1000);
    if (group > 0)
        ::kill(-group, SIGKILL);
    if (!ended)
        P.waitForFinished(-1);
    Out = P.readAll();
    return ended;
}

} // namespace klengtest
