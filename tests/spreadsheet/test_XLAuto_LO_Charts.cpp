// The charts of a worksheet through the automation layer: where each series
// takes its cells, read and set as series formulas, on a line chart with
// categories and on the scatter charts of the default template; the office
// keeps what was set through a save in .xlsx and .xls. Starts its own office.
#include "spreadsheet/XLAuto_LO.h"
#include "spreadsheet/XLRef.h"
#include "tests/spreadsheet/test_klXL_Support.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using klxltest::FailureCode;

// The cell references of the chart parts of a saved ".xlsx" workbook and the
// point counts of their cached values.
QString ChartParts(const QString& Path)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), Path, QStringLiteral("xl/charts/chart*.xml")});
    p.waitForFinished(-1);
    QString text = QString::fromUtf8(p.readAllStandardOutput()).replace(QLatin1String("&apos;"), QLatin1String("'"));
    QStringList found;
    static const QRegularExpression bits(QStringLiteral("<c:f>[^<]*</c:f>|<c:ptCount val=\"\\d+\"/>"));
    for (auto m = bits.globalMatch(text); m.hasNext();)
        found << m.next().captured(0);
    return found.join(QLatin1Char(' '));
}

} // namespace

TEST(XLAutoLOProcess, ChartSeriesTakeTheCellsTheirFormulasName)
{
    kltest::TempDir dir;
    XLApplicationPtr app = CreateXLApplication_LO();
    const struct {
        const char* path;  // the workbook
        const char* sheet; // the worksheet that holds the charts
        int charts;
        int series; // of the first chart
        const char* formula; // of its first series
        const char* set;     // set as that series' formula
        const char* last;    // the formula of its last series, which stays
        int points;          // of the series set, as the saved chart caches them
    } cases[] = {
        // A line chart over one row: its categories and its values.
        {KL_FIXTURES_DIR "/spreadsheet/line_chart.xlsx", "Charts", 1, 1, "=SERIES(Data!$B$1,Data!$A$2,Data!$B$2,1)",
         "=SERIES(Data!$B$1,Data!$A$2:$A$4,Data!$B$2:$B$4,1)", nullptr, 3},
        // Scatter charts over two rows: the x values and the values of each
        // series; the last series is the cut-off marker.
        {KL_BUILD_DIR "/Templates/Kelo_TOV_Vyn_Template.xlsx", "Project Summary", 6, 8,
         "=SERIES('Chart Data'!$B$7,'Chart Data'!$A$8:$A$9,'Chart Data'!$B$8:$B$9,1)",
         "=SERIES('Chart Data'!$B$7,'Chart Data'!$A$8:$A$20,'Chart Data'!$B$8:$B$20,1)",
         "=SERIES('Chart Data'!$I$3,'Chart Data'!$I$4:$I$5,'Chart Data'!$J$4:$J$5,8)", 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const QString set = QString::fromUtf8(c.set);
        XLWorkbookPtr wb = app->Workbooks()->Open(QString::fromUtf8(c.path), false, true);
        XLChartObjectsPtr charts = wb->Worksheets()->Item(XLVariant(QString::fromUtf8(c.sheet)))->ChartObjects();
        ASSERT_EQ(charts->Count(), c.charts);
        EXPECT_EQ(FailureCode([&] { charts->Item(XLVariant(c.charts + 1)); }), DISP_E_BADINDEX);
        XLSeriesCollectionPtr series = charts->Item(XLVariant(1))->Chart()->SeriesCollection();
        ASSERT_EQ(series->Count(), c.series);
        EXPECT_EQ(FailureCode([&] { series->Item(XLVariant(0)); }), DISP_E_BADINDEX);
        XLSeriesPtr first = series->Item(XLVariant(1));
        EXPECT_EQ(first->Formula(), QString::fromUtf8(c.formula));
        EXPECT_EQ(FailureCode([&] { first->setFormula(QStringLiteral("=SUM(A1)")); }), XL_E_FAILED);
        first->setFormula(set);
        EXPECT_EQ(first->Formula(), set);
        if (c.last) {
            EXPECT_EQ(series->Item(XLVariant(c.series))->Formula(), QString::fromUtf8(c.last));
        }

        // Saved as .xlsx, and as .xls read back into an .xlsx copy: the chart
        // takes its cells, and its points, from the formula set.
        const QString xlsx = dir.file(QStringLiteral("set.xlsx")), xls = dir.file(QStringLiteral("set.xls"));
        const QString copy = dir.file(QStringLiteral("copy.xlsx"));
        for (const QString& f : {xlsx, xls, copy})
            QFile::remove(f);
        wb->SaveAs(XLVariant(xlsx));
        wb->SaveAs(XLVariant(xls));
        wb->Close(false);
        XLWorkbookPtr back = app->Workbooks()->Open(xls, false, true);
        back->SaveAs(XLVariant(copy));
        back->Close(false);
        QStringList args;
        ASSERT_TRUE(XLRef::SeriesArgs(set, args));
        for (const QString& saved : {xlsx, copy}) {
            SCOPED_TRACE(saved.toStdString());
            const QString parts = ChartParts(saved);
            for (int i = 1; i <= 2; ++i)
                EXPECT_TRUE(parts.contains(QStringLiteral("<c:f>") + args[i] + QStringLiteral("</c:f>")))
                    << args[i].toStdString() << "\n" << parts.left(1500).toStdString();
            EXPECT_TRUE(parts.contains(QStringLiteral("<c:ptCount val=\"%1\"/>").arg(c.points)));
        }
    }
    app->Quit();
}
