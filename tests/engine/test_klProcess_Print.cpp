// The Project Summary of a run whose filter runs to hundreds of lines,
// printed to PDF as a user prints it: its charts stand where the template
// puts them and print whole, and every line of the filter prints, in .xlsx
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

// A case: the filter's lines, the format of the template and the output,
// and the template.
enum TFrom { fromDefault, fromOutput, fromEarlier };
struct TCase {
    int Lines;
    const char* Ext;
    TFrom From;
};
const char* const FromNames[] = {"Default", "MadeFromOutput", "MadeByEarlierEdition"};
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
// rows below its table), and from a template an earlier edition made from
// the output of a long filter (row 11 tall with the charts below it): the
// PDF of the output shows every line of the filter once, on a page of the
// Project Summary and above its footer, the table whole on its first page
// with its "Filter Details" caption, and each chart whole on one page (its
// title with its date axis title and its legend below it), the charts on two
// pages as the template places them: four on the first, two on the next,
// each pair one above the other from the top of the page.
TEST_P(LongFilterPrint, EveryLineAndEveryChartPrintsWhole)
{
    if (!HaveTool(QStringLiteral("pdftotext")))
        GTEST_FAIL() << "pdftotext is missing: tools/install-deps.sh installs poppler-utils";
    const TCase& c = GetParam();
    LongFilter(c.Lines);
    UseDefaultTemplate(QLatin1String(c.Ext));
    DialogLog log;
    const QString made = dir.file(QStringLiteral("made.") + QLatin1String(c.Ext));
    if (c.From == fromOutput) {
        ASSERT_TRUE(Process(log)) << log.IDs().join(' ').toStdString();
        ASSERT_TRUE(MakeTemplate(log, Output(), made)) << log.IDs().join(' ').toStdString();
        // The rows the run wrote below the table are not part of the template.
        Open(made);
        EXPECT_EQ(Sheet(QStringLiteral("Project Summary"))->UsedRange()->Rows()->Count(), 44);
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
    // The Project Summary prints first, on 11 pages at most.
    const QString pdf = ExportPdf(Output(), QStringLiteral("1-16"));
    Keep({Output(), pdf});

    std::vector<TPage> ps;
    for (const TPage& p : PdfPages(pdf))
        if (p.Footer().startsWith(QLatin1String("Project Summary")))
            ps.push_back(p);
    ASSERT_GE(ps.size(), 3u);
    // Every line once, above the footer of its page.
    static const QRegularExpression line(QStringLiteral("^Filter line (\\d{3})"));
    std::map<int, int> printed; // line -> times
    for (size_t i = 0; i < ps.size(); ++i) {
        const TWord* footer = ps[i].PageWord();
        for (size_t w = 0; w < ps[i].Words.size(); ++w) {
            QStringList three;
            for (size_t k = w; k < std::min(w + 3, ps[i].Words.size()); ++k)
                three << ps[i].Words[k].Text;
            const QRegularExpressionMatch m = line.match(three.join(QLatin1Char(' ')));
            if (!m.hasMatch())
                continue;
            ++printed[m.captured(1).toInt()];
            EXPECT_LT(ps[i].Words[w].Y1, footer->Y0) << m.captured(0).toStdString() << " over the footer";
        }
    }
    for (int i = 1; i <= c.Lines; ++i)
        EXPECT_EQ(printed[i], 1) << FilterLine(i).toStdString();
    EXPECT_EQ(int(printed.size()), c.Lines);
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
                                           TCase{300, "xlsx", fromOutput}, TCase{150, "xlsx", fromEarlier}),
                         [](const ::testing::TestParamInfo<TCase>& Info) {
                             return QStringLiteral("Lines%1_%2_%3")
                                 .arg(Info.param.Lines)
                                 .arg(QLatin1String(Info.param.Ext), QLatin1String(FromNames[Info.param.From]))
                                 .toStdString();
                         });
