// The Project and Task Summaries of a run whose filter runs to hundreds of
// lines, printed to PDF as a user prints them: the Project Summary's charts
// stand where the template puts them and print whole, the Task Summary's
// task rows all print, and every line of the filter prints on each, in .xlsx
// and .xls, from the default templates and from templates made from outputs.
#include "tests/engine/test_Print_Support.h"

#include <QRegularExpression>

#include <map>

using namespace klengtest;

namespace {

// The six charts of the default templates as they print, two pages of them:
// each block of columns holds two, one above the other.
const char* const ChartTitles[] = {"Man Hours S Curves", "Man Hours per Day", "Cost S Curves", "Cost per Day",
                                   "Man Hours % S Curves (Baseline = 100%)", "Tasks Finished"};

QString FilterLine(int Line) { return QStringLiteral("Filter line %1").arg(Line, 3, 10, QLatin1Char('0')); }

// The ID of the sample's task Task (1 to 300): fifty tasks to each area.
QString SampleTaskID(int Task)
{
    static const char* const areas[] = {"CIV", "STR", "MEC", "PIP", "ELE", "INS"};
    return QStringLiteral("%1-%2").arg(QLatin1String(areas[(Task - 1) / 50])).arg(Task, 4, 10, QLatin1Char('0'));
}
constexpr int SampleTasks = 300;

// The pages of a worksheet: those whose footer begins with its name.
std::vector<TPage> SheetPages(const std::vector<TPage>& Pages, const QString& Sheet)
{
    std::vector<TPage> own;
    for (const TPage& p : Pages)
        if (p.Footer().startsWith(Sheet))
            own.push_back(p);
    return own;
}

// How many times each line of the filter prints on Pages, each expected
// above the footer of its page.
std::map<int, int> PrintedLines(const std::vector<TPage>& Pages)
{
    static const QRegularExpression line(QStringLiteral("^Filter line (\\d{3})"));
    std::map<int, int> printed; // line -> times
    for (const TPage& p : Pages) {
        const TWord* footer = p.PageWord();
        for (size_t w = 0; w < p.Words.size(); ++w) {
            QStringList three;
            for (size_t k = w; k < std::min(w + 3, p.Words.size()); ++k)
                three << p.Words[k].Text;
            const QRegularExpressionMatch m = line.match(three.join(QLatin1Char(' ')));
            if (!m.hasMatch())
                continue;
            ++printed[m.captured(1).toInt()];
            EXPECT_LT(p.Words[w].Y1, footer->Y0) << m.captured(0).toStdString() << " over the footer";
        }
    }
    return printed;
}

// Every line of a filter of Lines lines printed once.
void ExpectEveryLineOnce(const std::map<int, int>& Printed, int Lines)
{
    for (int i = 1; i <= Lines; ++i) {
        const auto it = Printed.find(i);
        EXPECT_EQ(it == Printed.end() ? 0 : it->second, 1) << FilterLine(i).toStdString();
    }
    EXPECT_EQ(int(Printed.size()), Lines);
}

// A case: the filter's lines, the format of the template and the output,
// and the template.
enum TFrom { fromDefault, fromOutput, fromEarlier, fromRun };
struct TCase {
    int Lines;
    const char* Ext;
    TFrom From;
};
const char* const FromNames[] = {"Default", "MadeFromOutput", "MadeByEarlierEdition", "EarlierOutput"};
void PrintTo(const TCase& C, std::ostream* Out)
{
    *Out << C.Lines << " lines, ." << C.Ext << ", " << FromNames[C.From];
}

class LongFilterPrint : public PrintTest, public ::testing::WithParamInterface<TCase> {
protected:
    // A filter of Count lines on the sample's Area column that every task
    // passes.
    void LongFilter(int Count)
    {
        TklDSF& dsf = *td->DSF();
        dsf.Clear();
        dsf.setEnabled(true);
        TklDSFx& row = *dsf.getItems(dsf.Add());
        row.setTaskFld(QStringLiteral("T"));
        row.setTaskFldDesc(QStringLiteral("Area"));
        row.setFilterOperator(FilterOp::DoesNotContain);
        QStringList lines;
        for (int i = 1; i <= Count; ++i)
            lines << FilterLine(i);
        row.setTaskFldValue(lines.join(QLatin1Char('\n')));
    }
    // A template as an earlier edition made it, saved as Path: from the
    // output of a long filter, in which row 11 grew to the filter and the
    // charts anchored to their cells below it moved down with it, the filter
    // emptied and the row left as tall.
    void EarlierTemplate(const QString& Path)
    {
        const QString output = dir.file(QStringLiteral("earlier-output.xlsx"));
        XLWorkbookPtr book = WorkbookMaker::Get().Open(dir.file(QStringLiteral("template.xlsx")));
        XLWorksheetPtr ps = book->Worksheets()->Item(XLVariant("Project Summary"));
        QStringList lines;
        for (int i = 1; i <= 150; ++i)
            lines << FilterLine(i);
        ps->Range(XLVariant("B11"))->setValue(XLVariant(lines.join(QLatin1Char('\n'))));
        ps->Range(XLVariant("A11"))->EntireRow()->AutoFit();
        book->SaveAs(XLVariant(output));
        book->Close(XLVariant(false));
        book = WorkbookMaker::Get().Open(output);
        book->Worksheets()->Item(XLVariant("Project Summary"))->Range(XLVariant("B11"))->setValue(XLVariant(QString()));
        book->SaveAs(XLVariant(Path));
        book->Close(XLVariant(false));
    }
    bool MakeTemplate(DialogLog& Log, const QString& From, const QString& To)
    {
        Log.Answers.push_back({mrYes, false}); // overwrite an earlier one
        return process->CreateTF(1, To, From, QStringLiteral("Project Summary"), QStringLiteral("Task Summary"),
                                 QStringLiteral("Baseline Summary"), QStringLiteral("Target Summary"),
                                 QStringLiteral("Chart Data"));
    }
};

} // namespace

// Filters of 150 and 300 lines, each line a row of the Filter Details (B11),
// which at 70% fill two or more pages. From the default templates, from a
// template made from an output of the same filter (which the run left with
// rows below its tables), from a template an earlier edition made from the
// output of a long filter (row 11 tall with the charts below it), and from
// the output of an earlier run of the same filter, its rows below the
// tables and all, used as the template: the
// PDF of the output shows every line of the filter once on the pages of the
// Project Summary and once on those of the Task Summary, above their
// footers. On the Project Summary, the table whole on its first page with
// its "Filter Details" caption, and each chart whole on one page (its title
// with its date axis title and its legend below it), the charts on two pages
// as the template places them: four on the first, two on the next, each
// pair one above the other from the top of the page. On the Task Summary,
// the caption beside the first line and every task's row; the rows of its
// filter in the saved workbook no taller than 409 points.
TEST_P(LongFilterPrint, EveryLineAndEveryChartPrintsWhole)
{
    if (!HaveTool(QStringLiteral("pdftotext")))
        GTEST_FAIL() << "pdftotext is missing: tools/install-deps.sh installs poppler-utils";
    const TCase& c = GetParam();
    LongFilter(c.Lines);
    UseDefaultTemplate(QLatin1String(c.Ext));
    DialogLog log;
    QString made = dir.file(QStringLiteral("made.") + QLatin1String(c.Ext));
    if (c.From == fromRun) {
        ASSERT_TRUE(Process(log)) << log.IDs().join(' ').toStdString();
        made = Output();
    } else if (c.From == fromOutput) {
        ASSERT_TRUE(Process(log)) << log.IDs().join(' ').toStdString();
        ASSERT_TRUE(MakeTemplate(log, Output(), made)) << log.IDs().join(' ').toStdString();
        // The rows the run wrote below the tables are not part of the
        // template: the Project Summary ends with its table, the Task
        // Summary at the latest with the two task rows a template keeps.
        Open(made);
        EXPECT_EQ(Sheet(QStringLiteral("Project Summary"))->UsedRange()->Rows()->Count(), 44);
        EXPECT_LE(Sheet(QStringLiteral("Task Summary"))->UsedRange()->Rows()->Count(), 14);
        m_book->Close(XLVariant(false));
        m_book.reset();
    } else if (c.From == fromEarlier) {
        EarlierTemplate(made);
    }
    if (c.From != fromDefault)
        td->SCF()->setTF_DrivePathFilenameExtn(made);
    td->SCF()->setOF_DrivePathFilenameExtn(
        dir.file(QStringLiteral("out/filter%1_%2.%3")
                     .arg(c.Lines)
                     .arg(QLatin1String(FromNames[c.From]), QLatin1String(c.Ext))));
    ASSERT_TRUE(Process(log)) << log.IDs().join(' ').toStdString();
    // The rows of the Task Summary's filter as the saved workbook holds
    // them: row 11 and those below the tasks that go on with it, none taller
    // than the 409 points a row may hold.
    {
        Open(Output());
        XLWorksheetPtr ts = Sheet(QStringLiteral("Task Summary"));
        const int used = ts->UsedRange()->Rows()->Count();
        const XLVariant captions = ts->Range(XLVariant(QStringLiteral("A1:A%1").arg(used)))->Value2();
        int rows = 0;
        for (int r = 1; r <= used; ++r) {
            const XLVariant& v = captions.array()(r, 1);
            if (!v.isText() || v.text() != getUIT(1393))
                continue;
            ++rows;
            EXPECT_LE(ts->Range(XLVariant(QStringLiteral("A%1").arg(r)))->EntireRow()->Height(), 409.5) << "row " << r;
        }
        EXPECT_GE(rows, 2) << "row 11 and the rows that go on with it";
        m_book->Close(XLVariant(false));
        m_book.reset();
    }
    // The Project Summary prints first, on 11 pages at most, then the Task
    // Summary, then the Baseline Summary.
    const QString pdf = ExportPdf(Output(), QStringLiteral("1-50"));
    Keep({Output(), pdf});
    const std::vector<TPage> pages = PdfPages(pdf);
    ASSERT_FALSE(SheetPages(pages, QStringLiteral("Baseline Summary")).empty()) << "the Task Summary printed whole";

    // The Task Summary: every line of its filter once, above the footer of
    // its page, the first beside the "Filter Details" caption; and every task
    // row.
    {
        SCOPED_TRACE("Task Summary");
        const std::vector<TPage> ts = SheetPages(pages, QStringLiteral("Task Summary"));
        ExpectEveryLineOnce(PrintedLines(ts), c.Lines);
        bool captioned = false;
        for (const TPage& p : ts) {
            const std::optional<TWord> caption = p.Find(getUIT(1393)), first = p.Find(FilterLine(1));
            if (caption && first) {
                captioned = true;
                EXPECT_LT(caption->X1, first->X0);
                EXPECT_LT(caption->Y1, p.PageWord()->Y0) << "A11 over the footer";
            }
        }
        EXPECT_TRUE(captioned) << "A11 beside the first line of C11";
        for (int task = 1; task <= SampleTasks; ++task) {
            const QString id = SampleTaskID(task);
            EXPECT_TRUE(std::any_of(ts.begin(), ts.end(), [&](const TPage& p) {
                const std::optional<TWord> found = p.Find(id);
                return found && found->Y1 < p.PageWord()->Y0;
            })) << id.toStdString();
        }
    }

    const std::vector<TPage> ps = SheetPages(pages, QStringLiteral("Project Summary"));
    ASSERT_GE(ps.size(), 3u);
    // Every line once, above the footer of its page.
    ExpectEveryLineOnce(PrintedLines(ps), c.Lines);
    // The table whole on the first page, with the caption of the filter
    // beside its first line.
    const std::optional<TWord> caption = ps[0].Find(getUIT(667)), first = ps[0].Find(FilterLine(1));
    ASSERT_TRUE(caption && first) << "A11 and B11 on the first page";
    EXPECT_LT(caption->X1, first->X0);
    for (int id : {659, 680, 733, 741}) // A3, G12, A44, E44
        EXPECT_TRUE(ps[0].Find(getUIT(id))) << getUIT(id).toStdString();
    // Each chart whole on one page, in its place.
    std::map<QString, std::pair<size_t, TWord>> titles;
    for (const char* t : ChartTitles) {
        const QString title = QString::fromUtf8(t);
        SCOPED_TRACE(t);
        int pages = 0;
        for (size_t i = 0; i < ps.size(); ++i) {
            const std::optional<TWord> found = ps[i].Find(title);
            if (!found)
                continue;
            ++pages;
            titles[title] = {i, *found};
            // Below the title, within the chart's 8 cm printed at 70%
            // (159 points) and across its width: its date axis title
            // "Date" and its legend's entry "Cut Off Date".
            auto below = [&](const char* Text) {
                return std::count_if(ps[i].Words.begin(), ps[i].Words.end(), [&](const TWord& w) {
                    return w.Text == QLatin1String(Text) && w.Y0 > found->Y1 && w.Y1 < found->Y0 + 165 &&
                           w.X0 > found->X0 - 150 && w.X1 < found->X1 + 150;
                });
            };
            EXPECT_EQ(below("Date"), 2) << "the date axis title and the legend";
            EXPECT_EQ(below("Off"), 1) << "the legend";
        }
        EXPECT_EQ(pages, 1);
    }
    ASSERT_EQ(titles.size(), 6u);
    const size_t chartPage = titles[QString::fromUtf8(ChartTitles[0])].first;
    for (size_t k = 0; k < 6; k += 2) {
        const auto& upper = titles[QString::fromUtf8(ChartTitles[k])];
        const auto& lower = titles[QString::fromUtf8(ChartTitles[k + 1])];
        EXPECT_EQ(upper.first, chartPage + (k == 4)) << ChartTitles[k];
        EXPECT_EQ(lower.first, upper.first) << ChartTitles[k + 1];
        EXPECT_LT(upper.second.Y0, 60) << ChartTitles[k] << " at the top of its page";
        // 8.4 cm apart on the worksheet, printed at 70%.
        EXPECT_NEAR(lower.second.Y0 - upper.second.Y0, 8.4 / 2.54 * 72 * 0.7, 8) << ChartTitles[k + 1];
    }
}

INSTANTIATE_TEST_SUITE_P(Filters, LongFilterPrint,
                         ::testing::Values(TCase{150, "xlsx", fromDefault}, TCase{150, "xls", fromDefault},
                                           TCase{300, "xlsx", fromDefault}, TCase{300, "xls", fromDefault},
                                           TCase{300, "xlsx", fromOutput}, TCase{150, "xls", fromOutput},
                                           TCase{150, "xlsx", fromEarlier}, TCase{150, "xlsx", fromRun}),
                         [](const ::testing::TestParamInfo<TCase>& Info) {
                             return QStringLiteral("Lines%1_%2_%3")
                                 .arg(Info.param.Lines)
                                 .arg(QLatin1String(Info.param.Ext), QLatin1String(FromNames[Info.param.From]))
                                 .toStdString();
                         });
