// The output workbook of the sample as a planner meets it: processed with
// the default templates, exported to PDF by LibreOffice and read back as
// text, its charts read from the chart parts of the saved file, and its dates
// read back after runs under two locales.
#include "app/Utils_Text.h"
#include "engine/RF_TS_Consts.h"
#include "tests/engine/test_Print_Support.h"
#include "tests/support/RunReports.h"
#include "tests/support/WorkbookFooters.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

using namespace klengtest;

namespace {


// A member of a saved ".xlsx" workbook (a zip archive).
QString XlsxPart(const QString& Path, const QString& Member)
{
    return QString::fromUtf8(RunTool(QStringLiteral("unzip"), {QStringLiteral("-p"), Path, Member}, 300).Out);
}

QStringList XlsxMembers(const QString& Path)
{
    return QString::fromUtf8(RunTool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), Path}, 300).Out)
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// One series of a chart part: its line colour and its ranges.
struct TSeries {
    QString Color;
    QStringList Ranges; // the cell ranges of its values and dates
};
// One axis: its kind (valAx, catAx, dateAx), whether it is shown, where its
// labels go and its title.
struct TAxis {
    QString Kind;
    bool Deleted = false;
    QString Labels;
    QString Title;
};
struct TChart {
    QString Title;
    std::vector<TSeries> Series;
    std::vector<TAxis> Axes;
};

// The series, axes and title of a chart part (xl/charts/chartN.xml).
TChart ReadChart(const QString& Xml)
{
    TChart c;
    QXmlStreamReader x(Xml);
    QStringList path; // element names from the root
    TSeries* ser = nullptr;
    TAxis* axis = nullptr;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            const QString n = x.name().toString();
            path << n;
            if (n == QLatin1String("ser")) {
                c.Series.emplace_back();
                ser = &c.Series.back();
            } else if (n == QLatin1String("valAx") || n == QLatin1String("catAx") || n == QLatin1String("dateAx")) {
                c.Axes.push_back({n, false, {}, {}});
                axis = &c.Axes.back();
            } else if (ser && n == QLatin1String("srgbClr") && path.contains(QLatin1String("ln"))
                       && ser->Color.isEmpty()) {
                ser->Color = x.attributes().value(QLatin1String("val")).toString().toLower();
            } else if (ser && n == QLatin1String("f")) {
                const QString f = x.readElementText();
                path.removeLast();
                if (!path.contains(QLatin1String("tx")))
                    ser->Ranges << f;
            } else if (axis && !path.contains(QLatin1String("title")) && n == QLatin1String("delete")) {
                axis->Deleted = x.attributes().value(QLatin1String("val")) == QLatin1String("1");
            } else if (axis && n == QLatin1String("tickLblPos")) {
                axis->Labels = x.attributes().value(QLatin1String("val")).toString();
            } else if (n == QLatin1String("t") && path.contains(QLatin1String("title"))) {
                const QString t = x.readElementText();
                path.removeLast();
                if (axis)
                    axis->Title += t;
                else if (!ser)
                    c.Title += t;
            }
        } else if (x.isEndElement()) {
            const QString n = x.name().toString();
            if (n == QLatin1String("ser"))
                ser = nullptr;
            else if (n == QLatin1String("valAx") || n == QLatin1String("catAx") || n == QLatin1String("dateAx"))
                axis = nullptr;
            if (!path.isEmpty())
                path.removeLast();
        }
    }
    return c;
}

// The rows (0-based, as the drawing part counts) where the charts of the
// worksheet's drawing start.
std::vector<int> ChartAnchorRows(const QString& DrawingXml)
{
    std::vector<int> rows;
    static const QRegularExpression from(QStringLiteral("<xdr:from><xdr:col>\\d+</xdr:col><xdr:colOff>-?\\d+</xdr:colOff>"
                                                        "<xdr:row>(\\d+)</xdr:row>"));
    for (auto it = from.globalMatch(DrawingXml); it.hasNext();)
        rows.push_back(it.next().captured(1).toInt());
    return rows;
}

class ReportTest : public PrintTest {
protected:
    // The number of Chart Data day rows of the saved output.
    int Days()
    {
        const XLVariant a = Sheet(QStringLiteral("Chart Data"))->Range(XLVariant("A8"), XLVariant("A3000"))->Value2();
        int n = 0;
        while (n < a.array().RowCount() && !a.array().at(n + 1, 1).isEmpty())
            ++n;
        return n;
    }
    // The charts of the saved workbook Path, read from its chart parts: all
    // on the Project Summary beside its table, each series in a colour of its
    // own, the date and value axes labelled and titled, the cut-off marker
    // drawn from I4:J5, and every range ending at the day row Last.
    void ExpectReadableCharts(const QString& Path, int Last)
    {
        const QStringList members = XlsxMembers(Path);
        static const QRegularExpression chartPart(QStringLiteral("^xl/charts/chart\\d+\\.xml$"));
        const QStringList charts = members.filter(chartPart);
        EXPECT_EQ(charts.size(), 6);
        // The first worksheet, the Project Summary, holds them to the right
        // of its table, from its top.
        const QString rels = XlsxPart(Path, QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels"));
        static const QRegularExpression drawingRef(QStringLiteral("Target=\"../drawings/(drawing\\d+\\.xml)\""));
        const QString drawing = drawingRef.match(rels).captured(1);
        ASSERT_FALSE(drawing.isEmpty()) << rels.toStdString();
        const std::vector<int> rows = ChartAnchorRows(XlsxPart(Path, QStringLiteral("xl/drawings/") + drawing));
        EXPECT_EQ(rows.size(), size_t(charts.size()));
        for (int row : rows)
            EXPECT_LT(row, 40);

        static const QRegularExpression column(QStringLiteral("^'Chart Data'!\\$([A-Z]+)\\$8:\\$\\1\\$(\\d+)$"));
        const QStringList marker{QStringLiteral("'Chart Data'!$I$4:$I$5"), QStringLiteral("'Chart Data'!$J$4:$J$5")};
        std::set<QString> titles;
        for (const QString& part : charts) {
            const TChart c = ReadChart(XlsxPart(Path, part));
            SCOPED_TRACE(c.Title.toStdString());
            titles.insert(c.Title);
            ASSERT_GE(c.Series.size(), 4u);
            std::set<QString> colours;
            int markers = 0;
            for (const TSeries& s : c.Series) {
                EXPECT_FALSE(s.Color.isEmpty());
                colours.insert(s.Color);
                if (s.Ranges == marker) {
                    ++markers;
                    continue;
                }
                ASSERT_EQ(s.Ranges.size(), 2) << s.Ranges.join(' ').toStdString();
                for (const QString& r : s.Ranges) {
                    const QRegularExpressionMatch m = column.match(r);
                    ASSERT_TRUE(m.hasMatch()) << r.toStdString();
                    EXPECT_EQ(m.captured(2).toInt(), Last) << r.toStdString();
                }
                EXPECT_EQ(s.Ranges.first(), QStringLiteral("'Chart Data'!$A$8:$A$%1").arg(Last)) << "dates first";
            }
            EXPECT_EQ(colours.size(), c.Series.size()) << "series share a colour";
            EXPECT_EQ(markers, 1);
            // The date axis and the value axis show their labels and titles; the
            // marker's own axes show nothing.
            int shown = 0;
            for (const TAxis& a : c.Axes) {
                if (a.Deleted || a.Labels == QLatin1String("none"))
                    continue;
                ++shown;
                EXPECT_FALSE(a.Title.isEmpty()) << a.Kind.toStdString();
            }
            EXPECT_EQ(shown, 2);
        }
        EXPECT_EQ(titles.size(), size_t(charts.size()));
    }
    // The print setup of every report worksheet of the saved workbook Path:
    // landscape, the worksheet's name and the page number in the footer; the
    // Baseline and Target Summaries one page wide; the Project Summary at 70%
    // with its pages down and then across, a page beginning at the charts
    // right of its table (column H) and at their third block (column T); the
    // two tables (the Task Summary and the Chart Data) at 70% with their
    // pages across and then down; the headings of the two tables, the task
    // rows' numbers and IDs and the Chart Data's dates repeat on every page.
    void ExpectReportPages(const QString& Path)
    {
        struct TSetup {
            bool OnePageWide;
            const char* Order;
            const char* ColBreaks; // the 0-based columns that begin a page
        };
        const TSetup setups[] = {
            {false, "downThenOver", "7 19"}, // Project Summary
            {false, "overThenDown", ""},     // Task Summary
            {true, nullptr, ""},             // Baseline Summary
            {true, nullptr, ""},             // Target Summary
            {false, "overThenDown", ""},     // Chart Data
        };
        for (int sheet = 1; sheet <= 5; ++sheet) {
            SCOPED_TRACE(sheet);
            const TSetup& want = setups[sheet - 1];
            const QString xml = XlsxPart(Path, QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet));
            static const QRegularExpression setup(QStringLiteral("<pageSetup [^>]*>"));
            const QString page = setup.match(xml).captured(0);
            if (want.OnePageWide) {
                EXPECT_TRUE(xml.contains(QLatin1String("fitToPage=\"true\"")));
                EXPECT_TRUE(page.contains(QLatin1String("fitToWidth=\"1\""))) << page.toStdString();
            } else {
                EXPECT_FALSE(xml.contains(QLatin1String("fitToPage=\"true\"")));
                EXPECT_TRUE(page.contains(QLatin1String("scale=\"70\""))) << page.toStdString();
                EXPECT_TRUE(page.contains(QStringLiteral("pageOrder=\"%1\"").arg(QLatin1String(want.Order))))
                    << page.toStdString();
            }
            static const QRegularExpression breaks(QStringLiteral("<colBreaks[ >].*</colBreaks>"));
            static const QRegularExpression id(QStringLiteral("<brk id=\"(\\d+)\""));
            QStringList cols;
            for (auto it = id.globalMatch(breaks.match(xml).captured(0)); it.hasNext();)
                cols << it.next().captured(1);
            EXPECT_EQ(cols.join(QLatin1Char(' ')).toStdString(), want.ColBreaks) << "pages begun at columns";
            EXPECT_TRUE(page.contains(QLatin1String("orientation=\"landscape\""))) << page.toStdString();
            ExpectReportFooter(kltest::XlsxFooterCode(xml));
        }
        const QString book = XlsxPart(Path, QStringLiteral("xl/workbook.xml"));
        EXPECT_TRUE(book.contains(QLatin1String("&apos;Task Summary&apos;!$A:$B,&apos;Task Summary&apos;!$12:$12")))
            << book.toStdString();
        EXPECT_TRUE(book.contains(QLatin1String("&apos;Chart Data&apos;!$A:$A,&apos;Chart Data&apos;!$6:$7")))
            << book.toStdString();
    }
    // A report worksheet's footer Code: the worksheet's name on the left,
    // "Page" and the page number on the right, in whatever font.
    static void ExpectReportFooter(const QString& Code)
    {
        EXPECT_EQ(kltest::FooterParts(Code), (std::vector<std::string>{"&A", "", "Page &P"})) << Code.toStdString();
    }
    // The footers of the five report worksheets of the ".xls" or ".xlsx"
    // workbook Path.
    void ExpectReportFooters(const QString& Path)
    {
        QStringList codes;
        if (Path.endsWith(QLatin1String(".xls"))) {
            codes = kltest::XlsFooterCodes(Path);
        } else {
            for (int sheet = 1; sheet <= 5; ++sheet)
                codes << kltest::XlsxFooterCode(XlsxPart(Path, QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet)));
        }
        ASSERT_EQ(codes.size(), 5) << codes.join(QLatin1Char('|')).toStdString();
        for (const QString& code : codes)
            ExpectReportFooter(code);
    }
    // The window the workbook Path opens with (an ".xls" file read back by
    // saving it again as ".xlsx"): every worksheet at its top, on the Project
    // Summary with B3 selected,
    // the panes of the Task Summary frozen under its headings and those of
    // the Chart Data under its headings and beside its dates, and each
    // worksheet with its home cell alone selected.
    void ExpectReportView(const QString& Path)
    {
        QString xlsx = Path;
        if (Path.endsWith(QLatin1String(".xls"))) {
            xlsx = Path + QStringLiteral(".view.xlsx");
            XLWorkbookPtr book = WorkbookMaker::Get().Open(Path);
            book->SaveAs(XLVariant(xlsx));
            book->Close(XLVariant(false));
        }
        static const QRegularExpression tab(QStringLiteral("activeTab=\"(\\d+)\""));
        EXPECT_EQ(tab.match(XlsxPart(xlsx, QStringLiteral("xl/workbook.xml"))).captured(1), QStringLiteral("0"));
        static const QRegularExpression pane(
            QStringLiteral("<pane [^>]*topLeftCell=\"(\\w+)\" activePane=\"(\\w+)\" state=\"frozen\""));
        static const QRegularExpression selection(QStringLiteral("<selection pane=\"(\\w+)\"[^>]* sqref=\"([^\"]*)\""));
        static const QRegularExpression top(QStringLiteral("<sheetView [^>]*topLeftCell=\"(\\w+)\""));
        QStringList topLeft, frozen, selected;
        for (int sheet = 1; sheet <= 5; ++sheet) {
            const QString xml = XlsxPart(xlsx, QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet));
            topLeft << top.match(xml).captured(1);
            const QRegularExpressionMatch m = pane.match(xml);
            frozen << m.captured(1);
            const QString active = m.hasMatch() ? m.captured(2) : QStringLiteral("topLeft");
            QString cells;
            for (auto it = selection.globalMatch(xml); it.hasNext();) {
                const QRegularExpressionMatch s = it.next();
                if (s.captured(1) == active)
                    cells = s.captured(2);
            }
            selected << cells;
        }
        EXPECT_EQ(topLeft, QStringList(5, QStringLiteral("A1")));
        EXPECT_EQ(frozen, (QStringList{{}, QStringLiteral("A13"), {}, {}, QStringLiteral("B8")}));
        EXPECT_EQ(selected, (QStringList{QStringLiteral("B3"), QStringLiteral("C13"), QStringLiteral("B3"),
                                         QStringLiteral("B3"), QStringLiteral("B8")}));
    }
    // A task workbook of Count tasks a planner's large run is made of: every
    // fourth task has no dates for the Baseline series and the Target's early
    // and late variants (a long list of invalid task fields), every fourth
    // after it has no man hours, no cost and no progress (a long list of
    // warnings), and the others are valid and start 3 days and finish 5 days
    // later than their baseline.
    void MakeLongTextTasks(int Count)
    {
        klengtest::Sheet tasks{QStringLiteral("Tasks"),
                    {{T("ID"), T("Name"), T("BL Start"), T("BL Finish"), T("BL Early Start"), T("BL Early Finish"),
                      T("BL Late Start"), T("BL Late Finish"), T("BL MH"), T("BL Cost"), T("Start"), T("Finish"),
                      T("Early Start"), T("Early Finish"), T("Late Start"), T("Late Finish"), T("MH"), T("Cost"),
                      T("% Complete")}},
                    {},
                    {}};
        for (int i = 1; i <= Count; ++i) {
            const QDate monday = QDate(2014, 3, 3).addDays(7 * (i % 20));
            auto day = [&](int d) { return Cell::Date(monday.addDays(d).toString(Qt::ISODate)); };
            const bool invalid = i % 4 == 1, warned = i % 4 == 2;
            const Cell none;
            tasks.Rows.push_back(
                {T(QStringLiteral("T%1").arg(i, 3, 10, QLatin1Char('0'))), T(QStringLiteral("Task %1").arg(i)),
                 invalid ? none : day(0), invalid ? none : day(9), invalid ? none : day(0), invalid ? none : day(7),
                 invalid ? none : day(2), invalid ? none : day(9), Cell::Num(warned ? 0 : 80),
                 Cell::Num(warned ? 0 : 800), day(3), day(14), invalid ? none : day(3), invalid ? none : day(12),
                 invalid ? none : day(5), invalid ? none : day(14), Cell::Num(warned ? 0 : 88),
                 Cell::Num(warned ? 0 : 880), Cell::Pct(warned ? 0 : 1)});
        }
        WorkbookMaker::Get().Make(dir.file(QStringLiteral("tasks.xlsx")), {tasks});
    }
};

// A ReportTest made once for each kind of workbook, each a test of its own.
class ReportFormats : public ReportTest, public ::testing::WithParamInterface<const char*> {};

} // namespace

INSTANTIATE_TEST_SUITE_P(Formats, ReportFormats, ::testing::Values("xlsx", "xls"),
                         [](const ::testing::TestParamInfo<const char*>& Info) { return std::string(Info.param); });

// The sample's output, printed to PDF: no figure is too wide for its column,
// the charts show their dates and quantities, the summaries print on a few
// pages and the Chart Data at a scale that can be read.
TEST_P(ReportFormats, TheSampleReportPrintsReadably)
{
    const char* ext = GetParam();
    if (!HaveTool(QStringLiteral("pdftotext")) || !HaveTool(QStringLiteral("pdfinfo")))
        GTEST_FAIL() << "pdftotext and pdfinfo are missing: tools/install-deps.sh installs poppler-utils";
    UseDefaultTemplate(QLatin1String(ext));
    DialogLog log;
    ASSERT_TRUE(Process(log)) << log.IDs().join(' ').toStdString();
    const QString pdf = ExportPdf(Output());
    ASSERT_TRUE(QFile::exists(pdf));
    Keep({Output(), pdf});
    EXPECT_EQ(LiveChildren(), 0);
    {
        SCOPED_TRACE("view of the default template");
        ExpectReportView(td->SCF()->getTF_DrivePathFilenameExtn());
    }
    {
        SCOPED_TRACE("view of the output");
        ExpectReportView(Output());
    }
    {
        SCOPED_TRACE("footers of the default template and of the output");
        ExpectReportFooters(td->SCF()->getTF_DrivePathFilenameExtn());
        ExpectReportFooters(Output());
    }

    const QString text = QString::fromUtf8(
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, 300).Out);
    EXPECT_FALSE(text.contains(QLatin1String("###"))) << "a value too wide for its column";
    // The run's dates on the date axes (days, short month names, two-digit
    // years) within the run, 2014 and its neighbours.
    static const QRegularExpression axisDate(QStringLiteral("\\b\\d\\d-[A-Z][a-z]{2}-1[345]\\b"));
    std::set<QString> labels;
    for (auto it = axisDate.globalMatch(text); it.hasNext();)
        labels.insert(it.next().captured(0));
    EXPECT_GE(labels.size(), 4u) << text.toStdString();
    for (const char* month : {"Mar", "Jun", "Sep"}) {
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                                [&](const QString& l) { return l.contains(QLatin1String(month)); }))
            << month;
    }
    // The quantities on the value axes: their titles and figures.
    for (const char* title : {"Man Hours", "Cost", "Percent", "Tasks", "Cut Off Date"})
        EXPECT_TRUE(text.contains(QLatin1String(title))) << title;
    for (const char* figure : {"100%", "1,000,000", "10,000", "100"})
        EXPECT_TRUE(text.contains(QLatin1String(figure))) << figure;
    // The Baseline and Target Summaries print on a page each, the Project
    // Summary on three (its table, then its charts on two). The two
    // tables print readably, not one page wide: at 70% the Task
    // Summary's 300 tasks take 2 pages across and 6 or 7 down (12 pages
    // from the .xlsx output, 14 from the .xls, whose rows print taller);
    // a page of the Chart Data holds its dates, about 11 of its 122
    // columns and 44 to 52 of the sample's 459 days, so it takes 11 pages
    // across and 9 or 10 down (99 pages from the .xlsx output, 110 from
    // the .xls), every page headed by the dates and the series names.
    const QString info = QString::fromUtf8(RunTool(QStringLiteral("pdfinfo"), {pdf}, 300).Out);
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    const int n = pages.match(info).captured(1).toInt();
    EXPECT_GE(n, 114);
    EXPECT_LE(n, 137) << "pages printed";
    static const QRegularExpression chartDataFooter(QStringLiteral("Chart Data +Page \\d+\\s*$"));
    static const QRegularExpression dayRow(QStringLiteral("^ *\\d\\d-[A-Z][a-z]{2}-20\\d\\d\\b"),
                                           QRegularExpression::MultilineOption);
    // The day rows of each Chart Data page and the first day on it.
    std::vector<std::pair<int, QString>> bands;
    for (const QString& page : text.split(QLatin1Char('\f'))) {
        if (!chartDataFooter.match(page).hasMatch())
            continue;
        SCOPED_TRACE(bands.size() + 1);
        EXPECT_TRUE(page.contains(QLatin1String("Date"))) << "the dates' heading on every page";
        EXPECT_TRUE(page.contains(QLatin1String("Baseline")) || page.contains(QLatin1String("Target")) ||
                    page.contains(QLatin1String("Actual")))
            << "the series' headings on every page";
        const QRegularExpressionMatch first = dayRow.match(page);
        bands.emplace_back(int(page.count(dayRow)), first.captured(0).trimmed().left(11));
        EXPECT_GE(bands.back().first, 1) << "the dates on every page";
        EXPECT_LE(bands.back().first, 60) << page.toStdString();
    }
    ASSERT_GE(bands.size(), 95u);
    // Pages across, then down: the first band's pages all start on the
    // first day; every band but the last is a page of 30 days or more.
    const size_t across = size_t(std::count_if(bands.begin(), bands.end(),
                                               [&](const auto& b) { return b.second == bands.front().second; }));
    EXPECT_GE(across, 10u);
    EXPECT_LE(across, 12u);
    for (size_t i = 0; i < across; ++i)
        EXPECT_EQ(bands[i].second, QStringLiteral("02-Jan-2014")) << i;
    for (size_t i = 0; i + across < bands.size(); ++i)
        EXPECT_GE(bands[i].first, 30) << i;
}

// The default templates with the widest value a run can write in every
// field item's cell (a figure of -999,999,999.99, a count of -999,999, a
// date, the longest status word), printed to PDF: every value shows whole,
// and every heading keeps its words whole.
TEST_P(ReportFormats, TheWidestValuesFitTheirColumns)
{
    const char* ext = GetParam();
    const QString status = QStringLiteral("Will Finish On Time");
    XLWorkbookPtr book = WorkbookMaker::Get().Open(dir.file(QStringLiteral("template.") + QLatin1String(ext)));
    const std::pair<const char*, TklRFs*> layouts[] = {{"Project Summary", objRFs_PS},
                                                       {"Task Summary", objRFs_TS},
                                                       {"Baseline Summary", objRFs_BLS},
                                                       {"Target Summary", objRFs_TGTS},
                                                       {"Chart Data", objRFs_CD}};
    for (const auto& [sheet, rfs] : layouts) {
        XLWorksheetPtr ws = book->Worksheets()->Item(XLVariant(sheet));
        // The Task Summary's per-task cells are fitted by the run itself.
        const int count = rfs == objRFs_TS ? 17 : rfs->Count();
        for (int i = 1; i <= count; ++i) {
            const TklRF& f = *rfs->getItems(i);
            XLRangePtr cell = ws->Range(XLVariant(f.Cell()));
            switch (f.ValueKind()) {
            case rfvkFloat: cell->setValue(XLVariant(-999999999.99)); break;
            case rfvkInteger: cell->setValue(XLVariant(-999999)); break;
            case rfvkDate: cell->setValue(XLVariant::Date(41912)); break;
            case rfvkText:
                if (!f.Merge())
                    cell->setValue(XLVariant(status));
                break;
            }
        }
    }
    const QString widest = dir.file(QStringLiteral("widest.") + QLatin1String(ext));
    book->SaveAs(XLVariant(widest));
    book->Close(XLVariant(false));
    const QString pdf = ExportPdf(widest);
    Keep({widest, pdf});
    const QString text = QString::fromUtf8(
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, 300).Out);
    EXPECT_FALSE(text.contains(QLatin1String("###"))) << "a value too wide for its column";
    EXPECT_TRUE(text.contains(QLatin1String("-999,999,999.99")));
    EXPECT_TRUE(text.contains(QLatin1String("30-Sep-2014")));
    EXPECT_GE(text.count(status), 15) << "a status word cut short";
    // Two-line headings break between their lines, never inside a word.
    for (const char* heading : {"(Baseline=100%)", "(BL Early=100%)", "(TGT Late=100%)", "% of Baseline Early",
                                "Progress To Date", "Man Hours: Peak/Day"})
        EXPECT_TRUE(text.contains(QLatin1String(heading))) << heading;
}

// The Task Summary of a run whose invalid task details and warnings run
// long, and the Project Summary, read back from the output workbook and
// printed to PDF: the long text columns stay at a readable width and wrap,
// whole days show without decimals, the Task Summary prints at 70%, its
// pages across and then down, each with the headings and the task IDs, the
// Project Summary at 70%, its table on the first page and its charts whole
// on the pages after it, and the Data Options text shows whole beside the
// task counts.
TEST_P(ReportFormats, TheTaskAndProjectSummariesPrintReadably)
{
    const char* ext = GetParam();
    if (!HaveTool(QStringLiteral("pdftotext")))
        GTEST_FAIL() << "pdftotext is missing: tools/install-deps.sh installs poppler-utils";
    MakeLongTextTasks(48);
    UseDefaultTemplate(QLatin1String(ext));
    DialogLog log;
    ASSERT_TRUE(Process(log)) << log.IDs().join(' ').toStdString();

    Open(Output());
    XLWorksheetPtr ts = Sheet(QStringLiteral("Task Summary"));
    auto cell = [&](const QString& Col, int Row) { return ts->Range(XLVariant(Col + QString::number(Row))); };
    // The task names are short; the invalid task details and the
    // warnings are held to the width and wrap in every task row.
    EXPECT_LT(cell(QStringLiteral("C"), 1)->EntireColumn()->Width(), TS_TextColWidth);
    for (const char* col : {"K", "L"}) {
        SCOPED_TRACE(col);
        EXPECT_NEAR(cell(QLatin1String(col), 1)->EntireColumn()->Width(), TS_TextColWidth, 3);
        for (int row : {13, 14, 13 + 47})
            EXPECT_TRUE(cell(QLatin1String(col), row)->WrapText()) << row;
    }
    const QString details = cell(QStringLiteral("K"), 13)->Text(); // task 1's invalid fields
    EXPECT_GT(details.size(), 100);
    EXPECT_GT(cell(QStringLiteral("L"), 14)->Text().size(), 100) << "task 2's warnings";
    // Task 3, valid: the days of its growth and slippage are whole
    // numbers, its man hours and cost keep their decimals.
    const std::pair<const char*, const char*> shown[] = {
        {"M", "2"}, {"P", "3"}, {"Q", "5"}, {"N", "8.00"}, {"O", "80.00"}};
    for (const auto& [col, text] : shown)
        EXPECT_EQ(cell(QLatin1String(col), 15)->Text().toStdString(), text) << col;
    m_book->Close(XLVariant(false));
    m_book.reset();

    // The print setup of its report worksheets, read from the workbook
    // saved as ".xlsx".
    QString xlsx = Output();
    if (xlsx.endsWith(QLatin1String(".xls"))) {
        xlsx += QStringLiteral(".setup.xlsx");
        XLWorkbookPtr book = WorkbookMaker::Get().Open(Output());
        book->SaveAs(XLVariant(xlsx));
        book->Close(XLVariant(false));
    }
    ExpectReportPages(xlsx);

    const QString pdf = ExportPdf(Output());
    Keep({Output(), pdf});
    const std::vector<TPage> pages = PdfPages(pdf);
    ASSERT_FALSE(pages.empty());
    auto medianHeight = [](const std::vector<const TPage*>& Pages) {
        std::vector<double> heights;
        for (const TPage* p : Pages)
            for (const TWord& w : p->Body())
                heights.push_back(w.Height());
        if (heights.empty())
            return 0.0;
        std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
        return heights[heights.size() / 2];
    };
    auto sheetPages = [&](const QString& Sheet) {
        std::vector<const TPage*> own;
        for (const TPage& p : pages)
            if (p.Footer().startsWith(Sheet))
                own.push_back(&p);
        return own;
    };
    // The Chart Data prints at 70%: the size of its cells' 10 pt text is
    // the measure of the others.
    const double chartText = medianHeight(sheetPages(QStringLiteral("Chart Data")));
    ASSERT_GT(chartText, 0);
    // The pages of the Task Summary and of the Project Summary, in order:
    // the size in points of the text most of a page is made of (a cell's
    // 10 pt, a chart's labels 7 pt), which prints at 70% or more of it;
    // the texts that show the page whole and in its place; and the charts
    // it holds whole, each with its date axis title and the cut-off
    // date's entry in its legend. A worksheet's last entry stands for
    // each of its later pages. The Task Summary's pages each have the
    // headings and the task IDs, the first two (the two halves of the
    // first tasks, side by side) the first task. The Project Summary
    // prints its table whole on its first page, from its title to its
    // last row, then its charts, four on a page and two on the next, and
    // no page more.
    struct TPrintedPage {
        double Pt;
        QStringList Texts;
        QStringList Charts = {};
    };
    struct TPrinted {
        QString Sheet;
        size_t MinPages, MaxPages;
        std::vector<TPrintedPage> Pages;
    };
    const QStringList taskHeads{QStringLiteral("Row No."), QStringLiteral("Task ID")};
    const TPrinted printed[] = {
        {QStringLiteral("Task Summary"), 4, 40,
         {{10, taskHeads + QStringList{QStringLiteral("T001")}},
          {10, taskHeads + QStringList{QStringLiteral("T001")}},
          {10, taskHeads}}},
        {QStringLiteral("Project Summary"), 3, 3,
         {{10, {getUIT(659), getUIT(680), getUIT(733), getUIT(741)}}, // A3, G12, A44, E44
          {7,
           {},
           {QStringLiteral("Man Hours S Curves"), QStringLiteral("Cost S Curves"),
            QStringLiteral("Man Hours per Day"), QStringLiteral("Cost per Day")}},
          {7, {}, {QStringLiteral("Man Hours % S Curves (Baseline = 100%)"), QStringLiteral("Tasks Finished")}}}},
    };
    for (const TPrinted& sheet : printed) {
        SCOPED_TRACE(sheet.Sheet.toStdString());
        const std::vector<const TPage*> own = sheetPages(sheet.Sheet);
        EXPECT_GE(own.size(), sheet.MinPages);
        EXPECT_LE(own.size(), sheet.MaxPages);
        for (size_t i = 0; i < own.size(); ++i) {
            SCOPED_TRACE(i + 1);
            const TPage& p = *own[i];
            const TPrintedPage& want = sheet.Pages[std::min(i, sheet.Pages.size() - 1)];
            EXPECT_GE(medianHeight({&p}), 0.95 * want.Pt / 10 * chartText) << "the size of the printed text";
            for (const QString& t : want.Texts + want.Charts)
                EXPECT_TRUE(p.Find(t)) << t.toStdString();
            if (!want.Charts.isEmpty()) {
                EXPECT_EQ(std::count_if(p.Words.begin(), p.Words.end(),
                                        [](const TWord& w) { return w.Text == QLatin1String("Date"); }),
                          2 * want.Charts.size())
                    << "a chart cut across pages";
            }
        }
    }
    const std::vector<const TPage*> taskPages = sheetPages(QStringLiteral("Task Summary"));
    // Task 1's invalid fields, wrapped in column K, show whole: every
    // word, in its order, above the row of task 2.
    if (!taskPages.empty()) {
        const TPage& p = *taskPages.front();
        const std::optional<TWord> first = p.Find(QStringLiteral("T001")), second = p.Find(QStringLiteral("T002"));
        const std::optional<TWord> heading = p.Find(getUIT(1419)); // K12: Invalid Task Details
        const std::optional<TWord> above = p.Find(getUIT(1393));   // A11: Filter Details
        ASSERT_TRUE(first && second && heading && above);
        double left = 0; // the right end of the headings of row 12 left of column K
        for (const TWord& w : p.Words)
            if (Middle(w) > Middle(*above) + 3 && Middle(w) < first->Y0 && w.X1 < heading->X0)
                left = std::max(left, w.X1);
        QStringList words;
        for (const TWord& w : p.Words)
            if (w.X0 > left && Middle(w) > first->Y0 && Middle(w) < second->Y1) {
                words << w.Text;
                EXPECT_LE(w.Y1, second->Y0 + 0.5) << w.Text.toStdString() << ": cut by the next row";
            }
        EXPECT_EQ(words.join(QLatin1Char(' ')).toStdString(), details.simplified().toStdString());
    }

    // The Data Options of the Project Summary: every word of the text, in
    // its order, in the merged cells of row 9, none reaching the task
    // counts' captions in column F nor the rows above and below.
    const QString options = td->SCO()->getDataOptionsDesc();
    const std::vector<const TPage*> psPages = sheetPages(QStringLiteral("Project Summary"));
    ASSERT_FALSE(psPages.empty());
    const TPage* ps = psPages.front();
    const std::optional<TWord> above = ps->Find(getUIT(664)); // A8: Data Source File
    const std::optional<TWord> label = ps->Find(getUIT(665)); // A9: Data Options
    const std::optional<TWord> below = ps->Find(getUIT(666)); // A10: Quantity Options
    const std::optional<TWord> counts = ps->Find(getUIT(671)); // F9: Tasks: Ignored
    ASSERT_TRUE(above && label && below && counts);
    QStringList words;
    for (const TWord& w : ps->Words)
        if (Middle(w) > Middle(*above) && Middle(w) < Middle(*below) && w.X0 > label->X1 && w.X0 < counts->X0) {
            words << w.Text;
            EXPECT_LE(w.X1, counts->X0) << w.Text.toStdString();
            EXPECT_GE(w.Y0, above->Y1 - 0.5) << w.Text.toStdString() << ": cut by row 8";
            EXPECT_LE(w.Y1, below->Y0 + 0.5) << w.Text.toStdString() << ": cut by row 10";
        }
    EXPECT_EQ(words.join(QLatin1Char(' ')).toStdString(), options.toStdString());
}

// The charts and the print setup of the saved output, and of a template
// made from that output and of the output processed from that template.
TEST_F(ReportTest, ChartsAndPagesOfTheOutputAndOfATemplateMadeFromIt)
{
    UseDefaultTemplate(QStringLiteral("xlsx"));
    DialogLog log;
    ASSERT_TRUE(Process(log)) << log.IDs().join(' ').toStdString();
    Open(Output());
    const int last = 7 + Days();
    ASSERT_GT(last, 200);
    {
        SCOPED_TRACE("output");
        ExpectReadableCharts(Output(), last);
        ExpectReportPages(Output());
    }

    const QString first = dir.file(QStringLiteral("out/first.xlsx"));
    m_book->Close(XLVariant(false));
    m_book.reset();
    ASSERT_TRUE(QFile::rename(Output(), first));
    const QString made = dir.file(QStringLiteral("made.xlsx"));
    ASSERT_TRUE(process->CreateTF(1, made, first, QStringLiteral("Project Summary"), QStringLiteral("Task Summary"),
                                     QStringLiteral("Baseline Summary"), QStringLiteral("Target Summary"),
                                     QStringLiteral("Chart Data")))
        << log.IDs().join(' ').toStdString();
    {
        SCOPED_TRACE("template made from the output");
        ExpectReadableCharts(made, 9); // the two rows a template keeps
        ExpectReportPages(made);
        ExpectReportView(made);
    }
    td->SCF()->setTF_DrivePathFilenameExtn(made);
    ASSERT_TRUE(Process(log)) << log.IDs().join(' ').toStdString();
    {
        SCOPED_TRACE("output of the made template");
        ExpectReadableCharts(Output(), last);
        ExpectReportPages(Output());
        ExpectReportView(Output());
    }
}

// The same sample processed under the C locale and under a generated de_DE
// locale (the program and its office both under it): the Chart Data dates
// and the cut-off marker dates are date cells with equal values that show
// the same English text, and every other value of the table is equal too.
TEST_F(ReportTest, DatesAreTheSameDateCellsUnderEveryLocale)
{
    const QString run = qEnvironmentVariable("KL_LOCALE_RUN");
    if (!run.isEmpty()) {
        // A run under this process's locale, which the program reads at start-up.
        LoadFormatSettingsFromSystem();
        UseDefaultTemplate(QStringLiteral("xlsx"));
        td->SCF()->setOF_DrivePathFilenameExtn(run + QStringLiteral("/output.xlsx"));
        DialogLog log;
        ASSERT_TRUE(Process(log)) << log.IDs().join(' ').toStdString();
        QFile f(run + QStringLiteral("/month.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(UserFormatSettings().ShortMonthNames[11].toUtf8());
        return;
    }
    kltest::TempDir locales;
    const QString noLocale = kltest::GenerateLocale(locales.path(), QStringLiteral("de_DE"));
    ASSERT_TRUE(noLocale.isEmpty()) << noLocale.toStdString();
    const struct {
        const char* name;
        const char* locale;
        const char* december; // the short month name the run's program used
    } runs[] = {{"c", "C.UTF-8", "Dec"}, {"de", "de_DE.UTF-8", "Dez."}};
    for (const auto& r : runs) {
        SCOPED_TRACE(r.locale);
        const QString out = dir.file(QLatin1String(r.name));
        ASSERT_TRUE(QDir().mkpath(out));
        QProcessEnvironment env = kltest::TestProgramEnvironment();
        for (const QString& var : env.keys())
            if (var == QLatin1String("LANG") || var == QLatin1String("LANGUAGE") || var.startsWith(QLatin1String("LC_")))
                env.remove(var);
        env.insert(QStringLiteral("LC_ALL"), QLatin1String(r.locale));
        env.insert(QStringLiteral("LOCPATH"), locales.path());
        env.insert(QStringLiteral("KL_LOCALE_RUN"), out);
        const TRun child = RunTool(QCoreApplication::applicationFilePath(),
                                   {QStringLiteral("--gtest_filter=ReportTest.DatesAreTheSameDateCellsUnderEveryLocale")},
                                   600, env);
        ASSERT_EQ(child.Code, 0) << child.Out.toStdString();
        EXPECT_FALSE(child.Out.contains("Cannot set locale")) << child.Out.toStdString();
        QFile month(out + QStringLiteral("/month.txt"));
        ASSERT_TRUE(month.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(month.readAll()), QString::fromUtf8(r.december));
    }
    Open(dir.file(QStringLiteral("c/output.xlsx")));
    XLWorkbookPtr c = m_book;
    m_book.reset();
    Open(dir.file(QStringLiteral("de/output.xlsx")));
    XLWorkbookPtr de = m_book;
    const int last = 7 + Days();
    ASSERT_GT(last, 200);
    const QString table = QStringLiteral("DR%1").arg(last);
    for (const auto& [first, lastCell] : {std::pair{QStringLiteral("A8"), QStringLiteral("A%1").arg(last)},
                                          std::pair{QStringLiteral("I4"), QStringLiteral("I5")}}) {
        SCOPED_TRACE(first.toStdString());
        const XLVariant inC = c->Worksheets()->Item(XLVariant("Chart Data"))->Range(XLVariant(first), XLVariant(lastCell))->Value();
        const XLVariant inDe = de->Worksheets()->Item(XLVariant("Chart Data"))->Range(XLVariant(first), XLVariant(lastCell))->Value();
        EXPECT_EQ(inC, inDe);
        for (int i = 1; i <= inC.array().RowCount(); ++i)
            ASSERT_TRUE(inC.array().at(i, 1).isDate()) << i << ": " << inC.array().at(i, 1).debugString().toStdString();
    }
    for (const XLWorkbookPtr& book : {c, de}) {
        XLWorksheetPtr ws = book->Worksheets()->Item(XLVariant("Chart Data"));
        EXPECT_EQ(ws->Range(XLVariant("I4"))->Text(), QStringLiteral("01-Sep-2014"));
        EXPECT_EQ(ws->Range(XLVariant("A8"))->Text(), QStringLiteral("02-Jan-2014")); // the earliest start
    }
    EXPECT_EQ(c->Worksheets()->Item(XLVariant("Chart Data"))->Range(XLVariant("A8"), XLVariant(table))->Value2(),
              de->Worksheets()->Item(XLVariant("Chart Data"))->Range(XLVariant("A8"), XLVariant(table))->Value2());
    c->Close(XLVariant(false));
}
