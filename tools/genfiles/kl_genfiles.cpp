// Builds the files the program installs beside itself: the default template
// workbooks (Templates/Kelo_TOV_Vyn_Template.xls and .xlsx) with the five
// report worksheets, every caption of the report layouts, cell formats and
// the charts of the Chart Data worksheet, and the sample task workbook
// (Samples/Sample_Tasks.xlsx) with the sample data file over it
// (Samples/Sample.tovx). The workbooks are written as flat XML and
// turned into ".xls" and ".xlsx" by the office through the automation layer.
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
// A worksheet as cells with styles, written as flat XML
// ---------------------------------------------------------------------------

struct TStyle {
    bool Bold = false;
    int Font = -1; // $BBGGRR, -1 automatic
    int Fill = -1;
    QString NumFmt; // "", "date", "float", "int", "pct"
    int Align = 0;  // 0 left, 1 centre, 2 right
    bool operator<(const TStyle& o) const
    {
        return std::tie(Bold, Font, Fill, NumFmt, Align) < std::tie(o.Bold, o.Font, o.Fill, o.NumFmt, o.Align);
    }
};

struct TCell {
    QString Text;
    double Number = 0;
    bool IsNumber = false;
    bool IsDate = false;
    int Style = -1;
    int SpanCols = 1, SpanRows = 1;
    bool Covered = false;
};

struct TChart {
    QString Title, Class; // "chart:line" or "chart:bar"
    std::vector<int> Cols; // data columns
    double X, Y;           // position in cm
};

struct TSheet {
    QString Name;
    std::map<std::pair<int, int>, TCell> Cells; // (row, col)
    std::map<int, double> Widths;               // column -> cm
    std::vector<TChart> Charts;
    int MaxRow = 1, MaxCol = 1;
    TCell& At(int Row, int Col)
    {
        MaxRow = std::max(MaxRow, Row);
        MaxCol = std::max(MaxCol, Col);
        return Cells[{Row, Col}];
    }
};

std::vector<TStyle> g_styles;

int StyleOf(const TStyle& S)
{
    for (size_t i = 0; i < g_styles.size(); ++i)
        if (!(g_styles[i] < S) && !(S < g_styles[i]))
            return int(i);
    g_styles.push_back(S);
    return int(g_styles.size() - 1);
}

QString Rgb(int Bgr)
{
    const int r = Bgr & 0xFF, g = (Bgr >> 8) & 0xFF, b = (Bgr >> 16) & 0xFF;
    return QStringLiteral("#%1%2%3").arg(r, 2, 16, QLatin1Char('0')).arg(g, 2, 16, QLatin1Char('0')).arg(b, 2, 16, QLatin1Char('0'));
}

int LayoutColor(TColor C)
{
    switch (C) {
    case clWindowText: return 0x000000;
    case clWindow: return 0xFFFFFF;
    case clBtnFace: return 0xF0F0F0;
    default: return C;
    }
}

QString ColName(int Col)
{
    QString s;
    for (int c = Col; c > 0; c = (c - 1) / 26)
        s.prepend(QChar('A' + (c - 1) % 26));
    return s;
}

QString Range(const QString& Sheet, int Col1, int Row1, int Col2, int Row2)
{
    return QStringLiteral("'%1'.%2%3:'%1'.%4%5").arg(Sheet, ColName(Col1)).arg(Row1).arg(ColName(Col2)).arg(Row2);
}

QString ChartXml(const TSheet& S, const TChart& C, int FirstRow, int LastRow)
{
    QString series;
    for (int col : C.Cols)
        series += QStringLiteral("<chart:series chart:values-cell-range-address=\"%1\" chart:label-cell-address=\"%2\"/>")
                      .arg(Range(S.Name, col, FirstRow, col, LastRow),
                           QStringLiteral("'%1'.%2%3").arg(S.Name, ColName(col)).arg(FirstRow - 1));
    const QString ranges = Range(S.Name, 1, FirstRow, 1, LastRow);
    return QStringLiteral(
               "<draw:frame draw:z-index=\"0\" draw:name=\"%1\" svg:width=\"15cm\" svg:height=\"8cm\" svg:x=\"%2cm\" "
               "svg:y=\"%3cm\"><draw:object><office:document office:version=\"1.2\" "
               "office:mimetype=\"application/vnd.oasis.opendocument.chart\"><office:body><office:chart>"
               "<chart:chart svg:width=\"15cm\" svg:height=\"8cm\" chart:class=\"%4\">"
               "<chart:title><text:p>%1</text:p></chart:title><chart:legend chart:legend-position=\"end\"/>"
               "<chart:plot-area chart:data-source-has-labels=\"none\">"
               "<chart:axis chart:dimension=\"x\" chart:name=\"primary-x\"><chart:categories "
               "table:cell-range-address=\"%5\"/></chart:axis><chart:axis chart:dimension=\"y\" "
               "chart:name=\"primary-y\"/>%6</chart:plot-area></chart:chart></office:chart></office:body>"
               "</office:document></draw:object></draw:frame>")
        .arg(C.Title.toHtmlEscaped())
        .arg(C.X)
        .arg(C.Y)
        .arg(C.Class, ranges, series);
}

QString Fods(std::vector<TSheet>& Sheets, int ChartFirstRow, int ChartLastRow)
{
    QString x;
    QTextStream o(&x);
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
         "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
         "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
         "xmlns:chart=\"urn:oasis:names:tc:opendocument:xmlns:chart:1.0\" "
         "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
         "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\" "
         "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
         "office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">\n"
         "<office:automatic-styles>\n"
         "<number:date-style style:name=\"Ndate\"><number:day number:style=\"long\"/><number:text>-</number:text>"
         "<number:month number:textual=\"true\"/><number:text>-</number:text><number:year number:style=\"long\"/>"
         "</number:date-style>\n"
         "<number:number-style style:name=\"Nfloat\"><number:number number:decimal-places=\"2\" "
         "number:min-integer-digits=\"1\" number:grouping=\"true\"/></number:number-style>\n"
         "<number:number-style style:name=\"Nint\"><number:number number:decimal-places=\"0\" "
         "number:min-integer-digits=\"1\" number:grouping=\"true\"/></number:number-style>\n";
    for (const TSheet& s : Sheets)
        for (const auto& [col, cm] : s.Widths)
            o << QStringLiteral("<style:style style:name=\"co%1_%2\" style:family=\"table-column\">"
                                "<style:table-column-properties style:column-width=\"%3cm\"/></style:style>\n")
                     .arg(&s - Sheets.data())
                     .arg(col)
                     .arg(cm);
    for (size_t i = 0; i < g_styles.size(); ++i) {
        const TStyle& st = g_styles[i];
        o << "<style:style style:name=\"ce" << i << "\" style:family=\"table-cell\"";
        if (!st.NumFmt.isEmpty())
            o << " style:data-style-name=\"N" << st.NumFmt << "\"";
        o << "><style:table-cell-properties fo:border=\"0.5pt solid #808080\"";
        if (st.Fill >= 0)
            o << " fo:background-color=\"" << Rgb(st.Fill) << "\"";
        o << "/><style:paragraph-properties fo:text-align=\""
          << (st.Align == 0 ? "start" : st.Align == 1 ? "center" : "end") << "\"/><style:text-properties";
        if (st.Bold)
            o << " fo:font-weight=\"bold\"";
        if (st.Font >= 0)
            o << " fo:color=\"" << Rgb(st.Font) << "\"";
        o << "/></style:style>\n";
    }
    o << "</office:automatic-styles>\n<office:body><office:spreadsheet>\n";
    for (TSheet& s : Sheets) {
        const int si = int(&s - Sheets.data());
        o << "<table:table table:name=\"" << s.Name.toHtmlEscaped() << "\">\n";
        if (!s.Charts.empty()) {
            o << "<table:shapes>";
            for (const TChart& c : s.Charts)
                o << ChartXml(s, c, ChartFirstRow, ChartLastRow);
            o << "</table:shapes>\n";
        }
        for (int c = 1; c <= s.MaxCol; ++c) {
            if (s.Widths.count(c))
                o << QStringLiteral("<table:table-column table:style-name=\"co%1_%2\"/>").arg(si).arg(c);
            else
                o << "<table:table-column/>";
        }
        o << "\n";
        // Cells covered by a merged block.
        for (auto& [pos, cell] : std::map<std::pair<int, int>, TCell>(s.Cells))
            if (cell.SpanCols > 1 || cell.SpanRows > 1)
                for (int r = pos.first; r < pos.first + cell.SpanRows; ++r)
                    for (int c = pos.second; c < pos.second + cell.SpanCols; ++c)
                        if (r != pos.first || c != pos.second)
                            s.At(r, c).Covered = true;
        for (int r = 1; r <= s.MaxRow; ++r) {
            o << "<table:table-row>";
            for (int c = 1; c <= s.MaxCol; ++c) {
                const auto it = s.Cells.find({r, c});
                if (it == s.Cells.end()) {
                    o << "<table:table-cell/>";
                    continue;
                }
                const TCell& cell = it->second;
                if (cell.Covered) {
                    o << "<table:covered-table-cell/>";
                    continue;
                }
                o << "<table:table-cell";
                if (cell.Style >= 0)
                    o << " table:style-name=\"ce" << cell.Style << "\"";
                if (cell.SpanCols > 1)
                    o << " table:number-columns-spanned=\"" << cell.SpanCols << "\"";
                if (cell.SpanRows > 1)
                    o << " table:number-rows-spanned=\"" << cell.SpanRows << "\"";
                if (cell.IsDate)
                    o << " office:value-type=\"date\" office:date-value=\""
                      << SerialToDate(cell.Number).toString(Qt::ISODate) << "\"/>";
                else if (cell.IsNumber)
                    o << " office:value-type=\"float\" office:value=\"" << QString::number(cell.Number, 'g', 17)
                      << "\"/>";
                else if (!cell.Text.isEmpty()) {
                    o << " office:value-type=\"string\">";
                    for (const QString& line : cell.Text.split(QStringLiteral("\r\n")))
                        o << "<text:p>" << line.toHtmlEscaped() << "</text:p>";
                    o << "</table:table-cell>";
                } else
                    o << "/>";
            }
            o << "</table:table-row>\n";
        }
        o << "</table:table>\n";
    }
    o << "</office:spreadsheet></office:body></office:document>\n";
    return x;
}

// ---------------------------------------------------------------------------
// The report template
// ---------------------------------------------------------------------------

void PutItem(TSheet& S, const TklRItem& Item, const QString& Text, const QString& NumFmt, int FontColor)
{
    int col = 0, row = 0;
    CellToColRow(Item.Cell(), col, row);
    TCell& c = S.At(row, col);
    c.Text = Text;
    c.Style = StyleOf({Item.FontBold(), FontColor, LayoutColor(Item.CellColor()), NumFmt, int(Item.HorAlign())});
    if (Item.Merge()) {
        c.SpanCols = Item.MergeToCol() - col + 1;
        c.SpanRows = Item.MergeToRow() - row + 1;
        S.At(Item.MergeToRow(), Item.MergeToCol());
    }
}

QString KindFormat(TRFValueKind Kind)
{
    switch (Kind) {
    case rfvkDate: return QStringLiteral("date");
    case rfvkFloat: return QStringLiteral("float");
    case rfvkInteger: return QStringLiteral("int");
    default: return {};
    }
}

TSheet LayoutSheet(const QString& Name, const TklRHs& RHs, const TklRFs& RFs)
{
    TSheet s;
    s.Name = Name;
    for (int i = 1; i <= RHs.Count(); ++i) {
        const TklRH& h = *RHs.getItems(i);
        PutItem(s, h, i == 1 ? QString::fromLatin1(RH_ProductTitle) : h.Caption(), {}, LayoutColor(h.FontColor()));
    }
    for (int i = 1; i <= RFs.Count(); ++i) {
        const TklRF& f = *RFs.getItems(i);
        PutItem(s, f, {}, KindFormat(f.ValueKind()), LayoutColor(f.FontColor()));
    }
    for (int c = 1; c <= s.MaxCol; ++c)
        s.Widths[c] = 2.6;
    s.Widths[1] = 5.2;
    return s;
}

// The series in the order of each group of seven chart columns.
const char* const SeriesNames[] = {"Baseline Early", "Baseline", "Baseline Late", "Actual",
                                   "Target Early",   "Target",   "Target Late"};

std::vector<TSheet> TemplateSheets()
{
    std::vector<TSheet> sheets;
    sheets.push_back(LayoutSheet(QStringLiteral("Project Summary"), *objRHs_PS, *objRFs_PS));
    TSheet ts = LayoutSheet(QStringLiteral("Task Summary"), *objRHs_TS, *objRFs_TS);
    // The task table: two rows in the formats of the per-task columns.
    for (int col = 1; col <= TaskSummaryColCount; ++col) {
        const TklRF& f = *objRFs_TS->getItems(17 + col);
        int c = 0, r = 0;
        CellToColRow(f.Cell(), c, r);
        const QString fmt = col == 1 ? QStringLiteral("int") : col >= 13 ? QStringLiteral("float") : QString();
        ts.At(TS_FirstTaskRow + 1, c).Style = ts.At(TS_FirstTaskRow, c).Style =
            StyleOf({false, 0, 0xFFFFFF, fmt, col <= 3 || col >= 13 ? 2 * (col == 1 || col >= 13) : 0});
    }
    ts.Widths[1] = 2.2;
    ts.Widths[3] = 6.0;
    sheets.push_back(ts);
    sheets.push_back(LayoutSheet(QStringLiteral("Baseline Summary"), *objRHs_BLS, *objRFs_BLS));
    sheets.push_back(LayoutSheet(QStringLiteral("Target Summary"), *objRHs_TGTS, *objRFs_TGTS));

    TSheet cd = LayoutSheet(QStringLiteral("Chart Data"), *objRHs_CD, *objRFs_CD);
    // Column headings over the chart data (row 7) and two placeholder rows.
    const struct {
        int first;
        const char* what;
    } groups[] = {{2, "MH S Curve"}, {23, "MH Histogram"}, {44, "Man Power"}, {51, "Cost S Curve"}, {72, "Cost Histogram"}};
    const int head = StyleOf({true, 0xFFFFFF, 0x669933, {}, 1});
    cd.At(7, 1) = {QStringLiteral("Date"), 0, false, false, head};
    for (const auto& g : groups)
        for (int k = 0; k < 7; ++k)
            cd.At(7, g.first + k) = {QStringLiteral("%1 %2").arg(QLatin1String(SeriesNames[k]), QLatin1String(g.what)),
                                     0, false, false, head};
    for (int k = 0; k < 14; ++k) {
        const QString s = QLatin1String(SeriesNames[k % 7]);
        for (const auto& [first, what] : {std::pair{9, "MH % S Curve"}, {30, "MH % Histogram"},
                                          {58, "Cost % S Curve"}, {79, "Cost % Histogram"}})
            cd.At(7, first + k) = {QStringLiteral("%1 %2%3").arg(s, QLatin1String(what), k < 7 ? "" : " 2"), 0, false,
                                   false, head};
    }
    for (int k = 0; k < 30; ++k)
        cd.At(7, 93 + k) = {QStringLiteral("Task Progress %1").arg(k + 1), 0, false, false, head};
    const double p = DateToSerial(QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1));
    const int num = StyleOf({false, 0, 0xFFFFFF, QStringLiteral("float"), 2});
    for (int row = 8; row <= 9; ++row) {
        cd.At(row, 1) = {{}, p + row - 8, true, true, StyleOf({false, 0, 0xFFFFFF, QStringLiteral("date"), 0})};
        for (int col = 2; col <= 122; ++col)
            cd.At(row, col).Style = num;
    }
    for (int c = 2; c <= 122; ++c)
        cd.Widths[c] = 2.6;
    cd.Widths[1] = 3.0;
    auto range = [](int first) {
        std::vector<int> v;
        for (int k = 0; k < 7; ++k)
            v.push_back(first + k);
        return v;
    };
    cd.Charts = {{QStringLiteral("Man Hours S Curves"), QStringLiteral("chart:line"), range(2), 1, 12},
                 {QStringLiteral("Man Hours Histograms"), QStringLiteral("chart:bar"), range(23), 17, 12},
                 {QStringLiteral("Cost S Curves"), QStringLiteral("chart:line"), range(51), 1, 21},
                 {QStringLiteral("Cost Histograms"), QStringLiteral("chart:bar"), range(72), 17, 21}};
    sheets.push_back(cd);
    return sheets;
}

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
    df.SetOpen(Out.filePath(QStringLiteral("Samples/Sample.tovx")));
    const bool ok = df.SaveFile(false);
    objTDs = nullptr;
    objDV = nullptr;
    objDF = nullptr;
    return ok;
}

bool Convert(XLApplication& App, const QString& Fods, const QStringList& Targets)
{
    try {
        XLWorkbookPtr wb = App.Workbooks()->Open(XLVariant(Fods));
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

bool WriteText(const QString& Path, const QString& Text)
{
    QFile f(Path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write(Text.toUtf8());
    return true;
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
    if (!WriteText(tf + ".fods", Fods(tmpl, 8, 9)) || !WriteText(sample + ".fods", Fods(tasks, 2, 2)))
        return 1;
    XLApplicationPtr xl = CreateXLApplication();
    const bool ok = Convert(*xl, tf + ".fods", {tf + ".xls", tf + ".xlsx"}) &&
                    Convert(*xl, sample + ".fods", {sample + ".xlsx"});
    xl->Quit();
    const bool dfOk = ok && WriteSampleDF(out);
    QFile::remove(tf + ".fods");
    QFile::remove(sample + ".fods");
    FreeReportLists();
    delete objUILs;
    objUILs = nullptr;
    return dfOk ? 0 : 1;
}
