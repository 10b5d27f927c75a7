// What the print of a worksheet rests on, through the automation layer: the
// heights of rows, the rows the office begins its printed pages at, copies
// of cells with their formats and merged blocks, and charts that keep their
// place whatever the rows under them do, also once saved in .xlsx and .xls.
// Each test starts its own office.
#include "spreadsheet/XLAuto_LO.h"
#include "tests/spreadsheet/test_klXL_Support.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using klxltest::FailureCode;

const char* const kTemplateXlsx = KL_BUILD_DIR "/Templates/Kelo_TOV_Vyn_Template.xlsx";
const char* const kTemplateXls = KL_BUILD_DIR "/Templates/Kelo_TOV_Vyn_Template.xls";

// A text of Lines lines.
QString Lines(int Count)
{
    QStringList lines;
    for (int i = 1; i <= Count; ++i)
        lines << QStringLiteral("Line %1").arg(i);
    return lines.join(QLatin1Char('\n'));
}

double RowHeight(XLWorksheet& Ws, int Row)
{
    return Ws.Range(XLVariant(QStringLiteral("A%1").arg(Row)))->EntireRow()->Height();
}

// Row 11 of the Project Summary given a text of Count lines and fitted to
// it; answers how much taller it grew.
double GrowRow11(XLWorksheet& Ws, int Count)
{
    const double before = RowHeight(Ws, 11);
    Ws.Range(XLVariant("B11"))->setValue(XLVariant(Lines(Count)));
    Ws.Range(XLVariant("A11"))->EntireRow()->AutoFit();
    return RowHeight(Ws, 11) - before;
}

std::vector<double> Tops(XLWorksheet& Ws)
{
    std::vector<double> tops;
    XLChartObjectsPtr charts = Ws.ChartObjects();
    for (int i = 1; i <= charts->Count(); ++i)
        tops.push_back(charts->Item(XLVariant(i))->Top());
    return tops;
}

// A member of an ".xlsx" workbook.
QString XlsxPart(const QString& Path, const QString& Member)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), Path, Member});
    p.waitForFinished(-1);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// The six charts of the default templates' Project Summary, as the office
// reads them: anchored to their cells in the .xlsx template (the office
// writes every chart of an .xlsx workbook so) and to the worksheet in the
// .xls template. A chart anchored to its cell moves down as a row above it
// grows; once free floating it stays where it stood, and a workbook saved so
// in .xlsx or .xls opens with it there.
TEST(XLAutoLOProcess, FreeFloatingChartsStayWhateverTheRowsAboveThemDo)
{
    kltest::TempDir dir;
    XLApplicationPtr app = CreateXLApplication_LO();
    const struct {
        const char* path;
        int placement; // as the office reads the template
        bool floating; // made free floating before row 11 grows
    } cases[] = {
        {kTemplateXlsx, xlMove, false},
        {kTemplateXlsx, xlMove, true},
        {kTemplateXls, xlFreeFloating, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.floating ? " made free floating" : ""));
        XLWorkbookPtr wb = app->Workbooks()->Open(QString::fromUtf8(c.path), false, true);
        XLWorksheetPtr ws = wb->Worksheets()->Item(XLVariant("Project Summary"));
        XLChartObjectsPtr charts = ws->ChartObjects();
        ASSERT_EQ(charts->Count(), 6);
        const std::vector<double> tops = Tops(*ws);
        const double row11 = ws->Range(XLVariant("A1"), XLVariant("A10"))->EntireRow()->Height(); // its top
        int below = 0; // the charts that stand below the top of row 11
        for (int i = 1; i <= 6; ++i) {
            XLChartObjectPtr chart = charts->Item(XLVariant(i));
            EXPECT_EQ(chart->Placement(), c.placement) << i;
            below += tops[size_t(i - 1)] > row11;
            if (c.floating) {
                EXPECT_EQ(FailureCode([&] { chart->setPlacement(xlMove); }), XL_E_FAILED);
                chart->setPlacement(xlFreeFloating);
                EXPECT_EQ(chart->Placement(), xlFreeFloating) << i;
            }
        }
        EXPECT_EQ(below, 3) << "the lower chart of each block";
        EXPECT_EQ(Tops(*ws), tops) << "made free floating where it stood";
        const double growth = GrowRow11(*ws, 60);
        ASSERT_GT(growth, 500);
        const bool moves = c.placement != xlFreeFloating && !c.floating;
        const std::vector<double> after = Tops(*ws);
        for (size_t i = 0; i < tops.size(); ++i)
            EXPECT_NEAR(after[i], tops[i] + (moves && tops[i] > row11 ? growth : 0), 0.5) << i;
        if (!moves) {
            for (const char* ext : {"xlsx", "xls"}) {
                SCOPED_TRACE(ext);
                const QString saved = dir.file(QStringLiteral("saved.") + QLatin1String(ext));
                QFile::remove(saved);
                wb->SaveAs(XLVariant(saved));
                XLWorkbookPtr back = app->Workbooks()->Open(saved, false, true);
                const std::vector<double> reopened = Tops(*back->Worksheets()->Item(XLVariant("Project Summary")));
                ASSERT_EQ(reopened.size(), tops.size());
                for (size_t i = 0; i < tops.size(); ++i)
                    EXPECT_NEAR(reopened[i], tops[i], 1) << i;
                back->Close(false);
            }
        }
        wb->Close(false);
    }
    app->Quit();
}

// The heights of rows, the rows that begin printed pages, and copies of
// cells, on the Project Summary of the default template: its table prints on
// its first page until a text makes one of its rows taller than a page; a
// copy of a row's caption and merged cells keeps them.
TEST(XLAutoLOProcess, RowHeightsPageBreaksAndCopiesOfCells)
{
    kltest::TempDir dir;
    XLApplicationPtr app = CreateXLApplication_LO();
    XLWorkbookPtr wb = app->Workbooks()->Open(QString::fromUtf8(kTemplateXlsx), false, true);
    XLWorksheetPtr ws = wb->Worksheets()->Item(XLVariant("Project Summary"));
    const double three = ws->Range(XLVariant("A1"), XLVariant("A3"))->EntireRow()->Height();
    EXPECT_NEAR(three, RowHeight(*ws, 1) + RowHeight(*ws, 2) + RowHeight(*ws, 3), 0.1);
    EXPECT_GT(RowHeight(*ws, 1), 10);
    EXPECT_LT(RowHeight(*ws, 1), 20);
    auto firstBreak = [&] {
        const std::vector<int> rows = ws->RowPageBreaks();
        EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
        return rows.empty() ? 0 : rows.front();
    };
    EXPECT_TRUE(firstBreak() == 0 || firstBreak() > 44) << firstBreak();
    // A row taller than a page prints on a page of its own.
    EXPECT_GT(GrowRow11(*ws, 100), 1000);
    EXPECT_EQ(firstBreak(), 11);
    GrowRow11(*ws, 3);
    EXPECT_TRUE(firstBreak() == 0 || firstBreak() > 44) << firstBreak();

    ws->Range(XLVariant("A11"), XLVariant("E11"))->Copy(XLVariant("A50"));
    EXPECT_EQ(ws->Range(XLVariant("A50"))->Value2(), XLVariant("Filter Details"));
    EXPECT_EQ(ws->Range(XLVariant("B50"))->Value2(), XLVariant(Lines(3)));
    EXPECT_TRUE(ws->Range(XLVariant("B50"))->WrapText());
    EXPECT_EQ(FailureCode([&] { ws->Range(XLVariant("A11"), XLVariant("E11"))->Copy(XLVariant("XFA50")); }),
              XL_E_FAILED);
    EXPECT_EQ(FailureCode([&] { ws->Range(XLVariant("A11"))->Copy(XLVariant(50)); }), XL_E_FAILED);
    const QString saved = dir.file(QStringLiteral("copied.xlsx"));
    wb->SaveAs(XLVariant(saved));
    wb->Close(false);
    app->Quit();
    const QString sheet = XlsxPart(saved, QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(sheet.contains(QLatin1String("<mergeCell ref=\"B50:E50\"/>"))) << "the merged block copied";
    EXPECT_TRUE(sheet.contains(QLatin1String("<mergeCell ref=\"B11:E11\"/>")));
}
