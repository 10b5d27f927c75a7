// Builds the files the program installs beside itself: the default template
// workbooks (Templates/Kelo_TOV_Vyn_Template.xls and .xlsx) with the five
// report worksheets, every caption of the report layouts, cell formats, print
// setup and the charts of the Chart Data worksheet, and the sample task
// workbook (Samples/Sample_Tasks.xlsx) with the sample data file over it
// (Samples/Sample.tovx). The workbooks are written as OpenDocument packages
// and turned into ".xls" and ".xlsx" by the office through the automation
// layer.
//
// Usage: kl-genfiles <output folder>
#include "app/OBJ_Utils.h"
#include "app/UIL_EN.h"
#include "app/klUIL.h"
#include "engine/RF_TS_Consts.h"
#include "engine/klTasks.h"
#include "engine/klRF.h"
#include "engine/klRH.h"
#include "model/klDF.h"
#include "model/klDSF.h"
#include "model/klDSM.h"
#include "model/klDV.h"
#include "model/klPD.h"
#include "model/klSCF.h"
#include "model/klSCO.h"
#include "model/klTD.h"
#include "spreadsheet/XLAuto.h"
#include "tools/genfiles/kl_genfiles_Template.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>

#include <cstdio>
#include <map>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// The sample task workbook
// ---------------------------------------------------------------------------

// The sample task workbook: a small plant project of 300 tasks in six areas,
// its columns in the order of the data source map rows (A Task ID to S
// % Complete) and the area in T.
constexpr double SampleCutOff = 41883; // 01-Sep-2014
const char* const SampleHeads[] = {
    "Task ID",          "Task Name",        "Baseline Start",       "Baseline Finish",       "Baseline Early Start",
    "Baseline Early Finish", "Baseline Late Start", "Baseline Late Finish", "Baseline Man Hours", "Baseline Cost",
    "Start",            "Finish",           "Early Start",          "Early Finish",          "Late Start",
    "Late Finish",      "Man Hours",        "Cost",                 "% Complete",            "Area"};

TSheet SampleTasks()
{
    TSheet s;
    s.Name = QStringLiteral("Tasks");
    const auto& heads = SampleHeads;
    const int head = StyleOf({true, 0xFFFFFF, 0x663300, {}, 1});
    const int date = StyleOf({false, -1, -1, QStringLiteral("date"), 0});
    const int money = StyleOf({false, -1, -1, QStringLiteral("float"), 2});
    for (int c = 0; c < 20; ++c) {
        s.At(1, c + 1) = {QString::fromLatin1(heads[c]), 0, false, false, head};
        s.Widths[c + 1] = c == 1 ? 7.0 : 3.4;
    }
    QRandomGenerator rng(20140106);
    const char* areas[] = {"Civil", "Structural", "Mechanical", "Piping", "Electrical", "Instrumentation"};
    const char* works[] = {"Survey", "Excavate", "Pour foundations", "Erect steel", "Install equipment",
                           "Run cable", "Hydro test", "Loop check", "Commission"};
    const double start0 = DateToSerial(QDate(2014, 1, 6));
    for (int i = 1; i <= 300; ++i) {
        const int row = i + 1;
        const int area = (i - 1) / 50;
        const double bs = start0 + area * 40 + rng.bounded(200);
        const double bf = bs + 5 + rng.bounded(40);
        const double slip = double(rng.bounded(21)) - 5;
        const double as = bs + slip, af = bf + slip + rng.bounded(10);
        const double mh = 40 + rng.bounded(400);
        const double pct = as >= SampleCutOff ? 0 : af <= SampleCutOff ? 1 : (SampleCutOff - as) / (af - as);
        auto put = [&](int col, double v, int st, bool isDate) { s.At(row, col) = {{}, v, true, isDate, st}; };
        s.At(row, 1) = {QStringLiteral("%1-%2").arg(QString::fromLatin1(areas[area]).left(3).toUpper()).arg(i, 4, 10, QLatin1Char('0')),
                        0, false, false, -1};
        s.At(row, 2) = {QStringLiteral("%1 %2").arg(QLatin1String(works[rng.bounded(9u)])).arg(i), 0, false, false, -1};
        const double dates[] = {bs, bf, bs - 3, bf - 3, bs + 7, bf + 7};
        for (int k = 0; k < 6; ++k)
            put(3 + k, dates[k], date, true);
        put(9, mh, money, false);
        put(10, mh * 85, money, false);
        const double actual[] = {as, af, as - 2, af - 2, as + 5, af + 5};
        for (int k = 0; k < 6; ++k)
            put(11 + k, actual[k], date, true);
        put(17, mh * (0.9 + rng.bounded(30) / 100.0), money, false);
        put(18, mh * 85 * (0.9 + rng.bounded(30) / 100.0), money, false);
        put(19, pct, money, false);
        s.At(row, 20) = {QLatin1String(areas[area]), 0, false, false, -1};
    }
    return s;
}

// The sample data file: one definition over the sample tasks with every
// series and report, one with the filter on the Civil area.
class SampleDF : public TklDF {
public:
    SampleDF() : TklDF(QStringList()) {}
    void SetOpen(const QString& Path)
    {
        FDPFE = Path;
        FNoDataFile = false;
        FUntitled = false;
        FFormat = TDFFormat::TOVX;
    }
};

bool WriteSampleDF(const QDir& Out)
{
    TklTDs tds;
    TklDV dv;
    SampleDF df;
    objTDs = &tds;
    objDV = &dv;
    objDF = &df;
    const QString tasks = Out.filePath(QStringLiteral("Samples/Sample_Tasks.xlsx"));
    const QString tmpl = Out.filePath(QStringLiteral("Templates/Kelo_TOV_Vyn_Template.xlsx"));
    auto define = [&](const QString& Description, bool Every, const QString& Output) {
        TklTD& td = *tds.getItems(tds.Add());
        td.setDescription(Description);
        td.PD()->setProjectTitle(QStringLiteral("Riverside Process Plant"));
        td.PD()->setProjectNumber(QStringLiteral("RPP-2014-001"));
        td.PD()->setProjectClient(QStringLiteral("Riverside Chemicals"));
        TklSCO& o = *td.SCO();
        o.setGenerateBL(true);
        o.setGenerateACT(true);
        o.setGraphMH(true);
        o.setGenerateEarlyBL(Every);
        o.setGenerateLateBL(Every);
        o.setGenerateTGT(Every);
        o.setGenerateEarlyTGT(Every);
        o.setGenerateLateTGT(Every);
        o.setGeneratePSC(Every);
        o.setGeneratePHG(Every);
        o.setGenerateTPD(Every);
        o.setGraphCost(Every);
        o.setCutOffDate(SampleCutOff);
        TklSCF& f = *td.SCF();
        f.setDSF_DrivePathFilenameExtn(tasks);
        f.setDSF_TaskWS(QStringLiteral("Tasks"));
        f.setDSF_THR(1);
        f.setTF_DrivePathFilenameExtn(tmpl);
        // The output workbook is named without a folder: opening the sample
        // puts it into the user's default output folder, never beside the program.
        f.setOF_DrivePathFilenameExtn(Output);
        for (int r = 1; r <= TklDSM::RowCount; ++r) {
            td.DSM()->getItems(r)->setTaskFld(QString(QChar('A' + r - 1)));
            td.DSM()->getItems(r)->setTaskFldDesc(QString::fromLatin1(SampleHeads[r - 1]));
        }
        td.DSM()->SetRequired(o.GenerateBL(), o.GenerateEarlyBL(), o.GenerateLateBL(), o.GenerateACT(),
                              o.GenerateTGT(), o.GenerateEarlyTGT(), o.GenerateLateTGT(), o.GraphMH(),
                              o.GraphCost());
        return &td;
    };
    define(QStringLiteral("Sample Project: every series and report"), true, QStringLiteral("Sample_Every_Series.xlsx"));
    TklTD* civil = define(QStringLiteral("Sample Project: Civil area (filtered)"), false,
                          QStringLiteral("Sample_Civil_Area.xlsx"));
    TklDSF& dsf = *civil->DSF();
    dsf.setEnabled(true);
    TklDSFx& row = *dsf.getItems(dsf.Add());
    row.setTaskFld(QStringLiteral("T"));
    row.setTaskFldDesc(QStringLiteral("Area"));
    row.setFilterOperator(FilterOp::Equals);
    row.setTaskFldValue(QStringLiteral("Civil"));
    // Made new each time, so that it gets the mode of a new file (the umask's)
    // and not that of an earlier build's sample.
    const QString Sample = Out.filePath(QStringLiteral("Samples/Sample.tovx"));
    QFile::remove(Sample);
    df.SetOpen(Sample);
    const bool ok = df.SaveFile(false);
    objTDs = nullptr;
    objDV = nullptr;
    objDF = nullptr;
    return ok;
}

// Freezes the panes of each worksheet of Sheets and selects its home cell;
// the workbook opens on its first worksheet.
void SetViews(XLApplication& App, XLWorkbook& Book, const std::vector<TSheet>& Sheets)
{
    Book.Activate();
    for (auto s = Sheets.rbegin(); s != Sheets.rend(); ++s) {
        Book.Worksheets()->Item(XLVariant(s->Name))->Activate();
        if (!s->FreezeAt.isEmpty()) {
            App.Range(XLVariant(s->FreezeAt))->Select();
            App.ActiveWindow()->setFreezePanes(true);
        }
        App.Range(XLVariant(s->Home))->Select();
    }
}

// Opens the package, sets the views of Sheets and saves it as each of Targets.
bool Convert(XLApplication& App, const QString& Package, const std::vector<TSheet>& Sheets, const QStringList& Targets)
{
    try {
        XLWorkbookPtr wb = App.Workbooks()->Open(XLVariant(Package));
        SetViews(App, *wb, Sheets);
        for (const QString& t : Targets) {
            QFile::remove(t);
            wb->SaveAs(XLVariant(t));
        }
        wb->Close(XLVariant(false));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kl-genfiles: %s\n", e.what());
        return false;
    }
    return true;
}

bool WriteBytes(const QString& Path, const QByteArray& Bytes)
{
    QFile f(Path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(Bytes) == Bytes.size();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kl-genfiles <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.filePath(QStringLiteral("Templates")));
    QDir().mkpath(out.filePath(QStringLiteral("Samples")));
    intUILIndex = 0;
    objUILs = new TklUILs;
    InitUIL_EN(intUILIndex);
    QString details;
    if (!InitReportHeaders(details) || !InitReportFields(details)) {
        std::fprintf(stderr, "kl-genfiles: %s\n", qPrintable(details));
        return 1;
    }
    std::vector<TSheet> tmpl = TemplateSheets();
    const QString tf = out.filePath(QStringLiteral("Templates/Kelo_TOV_Vyn_Template"));
    std::vector<TSheet> tasks{SampleTasks()};
    const QString sample = out.filePath(QStringLiteral("Samples/Sample_Tasks"));
    const QString chartData = tmpl.back().Name;
    if (!WriteBytes(tf + ".ods", OdsPackage(tmpl, chartData, ChartDataFirstRow, ChartDataFirstRow + 1)) ||
        !WriteBytes(sample + ".ods", OdsPackage(tasks, {}, 2, 2)))
        return 1;
    XLApplicationPtr xl = CreateXLApplication();
    const bool ok = Convert(*xl, tf + ".ods", tmpl, {tf + ".xls", tf + ".xlsx"}) &&
                    Convert(*xl, sample + ".ods", tasks, {sample + ".xlsx"});
    xl->Quit();
    const bool dfOk = ok && WriteSampleDF(out);
    QFile::remove(tf + ".ods");
    QFile::remove(sample + ".ods");
    FreeReportLists();
    delete objUILs;
    objUILs = nullptr;
    return dfOk ? 0 : 1;
}
