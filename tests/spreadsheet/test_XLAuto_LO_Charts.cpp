// The charts of a worksheet through the automation layer: where each series
// takes its cells, read and set as series formulas, on a line chart with
// categories and on the scatter charts of the default template; the office
// keeps what was set through a save in .xlsx and .xls. Each chart is found,
// and stays where it stands as it is freed from its cell, however the
// office makes and destroys the objects of its drawing shape meanwhile.
// Each test starts its own office.
#include "spreadsheet/XLAuto_LO.h"
#include "spreadsheet/XLRef.h"
#include "tests/spreadsheet/test_klXL_Support.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <thread>

#include <cppuhelper/bootstrap.hxx>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/drawing/XDrawPages.hpp>
#include <com/sun/star/drawing/XDrawPagesSupplier.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/table/XTableCharts.hpp>
#include <com/sun/star/table/XTableChartsSupplier.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

namespace {

namespace css = com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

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

rtl::OUString ToO(const QString& S)
{
    return rtl::OUString(reinterpret_cast<const sal_Unicode*>(S.utf16()), S.size());
}

// A second connection to the office of an application of the layer, as
// another program would make one, to the worksheet Sheet of the office's
// one open workbook.
class SecondClient {
public:
    SecondClient(XLApplication* App, const QString& Sheet)
    {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(XLOfficeProcessId(App)));
        if (!cmdline.open(QIODevice::ReadOnly))
            throw std::runtime_error("the office's command line cannot be read");
        QString accept;
        for (const QByteArray& arg : cmdline.readAll().split('\0'))
            if (arg.startsWith("--accept="))
                accept = QString::fromUtf8(arg.mid(9));
        setenv("URE_BOOTSTRAP", "vnd.sun.star.pathname:" LO_PROGRAM_DIR "/fundamentalrc", 1);
        const Reference<css::uno::XComponentContext> local =
            cppu::defaultBootstrap_InitialComponentContext(ToO(QStringLiteral("file://" LO_PROGRAM_DIR "/unorc")));
        const Reference<css::uno::XComponentContext> remote(
            css::bridge::UnoUrlResolver::create(local)->resolve(ToO(QStringLiteral("uno:") + accept)), UNO_QUERY_THROW);
        const Reference<css::container::XEnumeration> docs =
            css::frame::Desktop::create(remote)->getComponents()->createEnumeration();
        while (docs->hasMoreElements() && !m_book.is())
            m_book.set(docs->nextElement(), UNO_QUERY);
        if (!m_book.is())
            throw std::runtime_error("the office holds no workbook");
        m_sheet.set(m_book->getSheets()->getByName(ToO(Sheet)), UNO_QUERY_THROW);
    }
    Reference<css::container::XIndexAccess> DrawPage() const
    {
        const sal_Int16 index = Reference<css::sheet::XCellRangeAddressable>(m_sheet, UNO_QUERY_THROW)->getRangeAddress().Sheet;
        return Reference<css::container::XIndexAccess>(
            Reference<css::drawing::XDrawPagesSupplier>(m_book, UNO_QUERY_THROW)->getDrawPages()->getByIndex(index),
            UNO_QUERY_THROW);
    }
    Reference<css::table::XTableCharts> Charts() const
    {
        return Reference<css::table::XTableChartsSupplier>(m_sheet, UNO_QUERY_THROW)->getCharts();
    }

private:
    Reference<css::sheet::XSpreadsheetDocument> m_book;
    Reference<css::sheet::XSpreadsheet> m_sheet;
};

// While it lives, a thread of its own takes each shape of a drawing page in
// turn and drops it at once, as fast as the office answers. The office makes
// the object of a shape anew whenever it is asked for one no one holds, and
// destroys a dropped one on a thread of its own: so it makes and destroys
// the objects of the page's shapes all the time, as it does, less often, as
// one client alone looks at a chart again and again.
class ShapeChurn {
public:
    explicit ShapeChurn(Reference<css::container::XIndexAccess> Page)
        : m_thread([this, page = std::move(Page)] {
              try {
                  const sal_Int32 count = page->getCount();
                  while (!m_stop)
                      for (sal_Int32 i = 0; i < count && !m_stop; ++i) {
                          Reference<css::uno::XInterface> shape(page->getByIndex(i), UNO_QUERY);
                          ++m_taken;
                      }
              } catch (const css::uno::Exception&) {
                  // The office went: the test's own calls say so.
              }
          })
    {
    }
    ~ShapeChurn()
    {
        m_stop = true;
        m_thread.join();
    }
    ShapeChurn(const ShapeChurn&) = delete;
    ShapeChurn& operator=(const ShapeChurn&) = delete;
    long Taken() const { return m_taken; }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_taken{0};
    std::thread m_thread;
};

const char* const kTemplateXlsx = KL_BUILD_DIR "/Templates/Kelo_TOV_Vyn_Template.xlsx";

} // namespace

// The six charts of the default template's Project Summary, anchored to
// their cells as the office reads the .xlsx template, freed from them one by
// one as a run frees them, and again, while another client of the office
// takes and drops their shapes: each is found at every look, free floating
// once freed, and where it stood. A chart removed from the worksheet
// meanwhile is named as not found.
TEST(XLAutoLOProcess, ChartsAreFoundAndStayWhereTheyStandWhileTheirShapesComeAndGo)
{
    XLApplicationPtr app = CreateXLApplication_LO();
    XLWorkbookPtr wb = app->Workbooks()->Open(QString::fromUtf8(kTemplateXlsx), false, true);
    XLWorksheetPtr ws = wb->Worksheets()->Item(XLVariant("Project Summary"));
    XLChartObjectsPtr charts = ws->ChartObjects();
    ASSERT_EQ(charts->Count(), 6);
    std::vector<double> tops;
    for (int c = 1; c <= 6; ++c)
        tops.push_back(charts->Item(XLVariant(c))->Top());
    ASSERT_GT(tops.back(), tops.front()) << "the lower chart of the third block stands below the top one";

    {
        const SecondClient other(app.get(), QStringLiteral("Project Summary"));
        {
            const ShapeChurn churn(other.DrawPage());
            // Each round looks at each chart as a run does (a new item, its
            // placement, freed when it is not yet) and frees it again.
            for (int round = 0; round < 60 && !testing::Test::HasFailure(); ++round) {
                SCOPED_TRACE(round);
                for (int c = 1; c <= 6; ++c) {
                    XLChartObjectPtr chart = charts->Item(XLVariant(c));
                    EXPECT_EQ(chart->Placement(), round == 0 ? xlMove : xlFreeFloating) << c;
                    chart->setPlacement(xlFreeFloating);
                    EXPECT_EQ(chart->Placement(), xlFreeFloating) << c;
                    EXPECT_NEAR(chart->Top(), tops[size_t(c - 1)], 0.01) << c;
                }
            }
            EXPECT_GT(churn.Taken(), 0);
        }

        XLChartObjectPtr first = charts->Item(XLVariant(1));
        other.Charts()->removeByName(ToO(QStringLiteral("Object 1")));
        const std::function<void()> looks[] = {[&] { first->Top(); }, [&] { first->Placement(); },
                                               [&] { first->setPlacement(xlFreeFloating); }};
        for (const auto& look : looks)
            EXPECT_EQ(klxltest::MessageOf(look),
                      "The chart 'Object 1' was not found on the worksheet 'Project Summary'.");
        EXPECT_NEAR(charts->Item(XLVariant(1))->Top(), tops[1], 0.01) << "the charts after it come forward";
    }
    wb->Close(false);
    app->Quit();
}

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
