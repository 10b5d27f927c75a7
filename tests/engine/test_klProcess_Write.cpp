// The output workbook writers, the save and the template file made from an
// output file, against a real LibreOffice: each worksheet is written into a
// small template, saved, and read back from the saved file.
#include "engine/RF_CD_Consts.h"
#include "engine/RF_PS_Consts.h"
#include "engine/klRF.h"
#include "engine/klReportCells.h"
#include "spreadsheet/XLAuto_LO.h"
#include "spreadsheet/klXL_Adapter.h"
#include "tests/engine/test_Engine_Support.h"
#include "tests/support/RunReports.h"

#include <QDate>
#include <QProcess>
#include <QRegularExpression>

#include <map>

using namespace klengtest;

namespace {

// A template of the five report worksheets: each with its caption in A1, the
// Task Summary's table in rows 13 to TSLast and the Chart Data table in rows
// 8 to CDLast, each last row marked "end" in a column the writers never touch.
std::vector<Sheet> ReportTemplate(int TSLast = 14, int CDLast = 9, bool WithBaselineSummary = true)
{
    std::vector<Sheet> s;
    for (const char* name : {"Project Summary", "Task Summary", "Baseline Summary", "Target Summary", "Chart Data"}) {
        if (!WithBaselineSummary && QLatin1String(name) == QLatin1String("Baseline Summary"))
            continue;
        s.push_back({QString::fromLatin1(name), {{T(QString::fromLatin1(name))}}, {}, {}});
    }
    auto mark = [](Sheet& sheet, int Row, int Col) {
        sheet.Rows.resize(size_t(Row));
        sheet.Rows[size_t(Row - 1)].resize(size_t(Col));
        sheet.Rows[size_t(Row - 1)][size_t(Col - 1)] = T("end");
    };
    mark(s[1], TSLast, 19);                    // column S
    mark(s[WithBaselineSummary ? 4 : 3], CDLast, 124); // column DT
    return s;
}

class WriterTest : public EngineTest {
protected:
    static void SetUpTestSuite()
    {
        QString details;
        ASSERT_TRUE(InitReportHeaders(details)) << details.toStdString();
        ASSERT_TRUE(InitReportFields(details)) << details.toStdString();
    }
    static void TearDownTestSuite() { FreeReportLists(); }

    // Every status in every column of the first N tasks, changing from task
    // to task and from column to column.
    void MixStatuses(int N)
    {
        const std::vector<TTaskSummaryFldValueType> all = {tsfvtData,    tsfvtNA,      tsfvtNEFilter, tsfvtUndefined,
                                                           tsfvtInvalid, tsfvtWarning, tsfvtNoData};
        TklTaskTable& t = process->TaskTable();
        for (int i = 1; i <= N; ++i)
            for (int col = 1; col <= TaskSummaryColCount; ++col)
                t.TaskStatus[size_t(i)][size_t(col)] = all[size_t(i + col) % all.size()];
    }

    void SetUp() override
    {
        EngineTest::SetUp();
        process->InitRun(1);
        kltest::RunRFs_PS(*process)->ClearValues();
        kltest::RunRFs_TS(*process)->ClearValues();
        kltest::RunRFs_BLS(*process)->ClearValues();
        kltest::RunRFs_TGTS(*process)->ClearValues();
        kltest::RunRFs_CD(*process)->ClearValues();
    }
    void TearDown() override
    {
        if (m_book)
            m_book->Close(XLVariant(false));
        m_book.reset();
        EngineTest::TearDown();
    }

    QString Template() const { return dir.file(QStringLiteral("template.xlsx")); }
    QString Output() const { return process->Run().OF_DrivePathFilenameExtn; }

    // Opens the template workbook as the façade's and initialises Sheet.
    void OpenSheet(const QString& Sheet)
    {
        xl->OpenXL(false);
        xl->OpenWorkbook(Template(), QString(), QString(), true);
        ASSERT_TRUE(xl->WSExists(Sheet));
        xl->InitWS();
    }
    // Saves the façade's workbook as the output, quits, and opens the output.
    void SaveAndRead(const QString& Sheet)
    {
        xl->SaveWorkbookAs(QStringLiteral("Output File"), Output());
        xl->CloseWorkbook(false);
        xl->CloseXL();
        ReadSheet(Output(), Sheet);
    }
    void ReadSheet(const QString& Path, const QString& Sheet)
    {
        if (m_book)
            m_book->Close(XLVariant(false));
        m_book = WorkbookMaker::Get().Open(Path);
        m_ws = m_book->Worksheets()->Item(XLVariant(Sheet));
    }
    XLVariant Value(const QString& Cell) { return m_ws->Range(XLVariant(Cell))->Value2(); }
    int Font(const QString& Cell) { return m_ws->Range(XLVariant(Cell))->Font()->Color(); }
    int Fill(const QString& Cell) { return m_ws->Range(XLVariant(Cell))->Interior()->Color(); }
    bool Hidden(const QString& Col) { return m_ws->Range(XLVariant(Col + "1"))->EntireColumn()->Hidden(); }
    void UseSheet(const QString& Sheet) { m_ws = m_book->Worksheets()->Item(XLVariant(Sheet)); }
    // The cell references of the charts of the saved workbook Path: the
    // ranges that begin at row 8 (the day rows) counted by their last row,
    // the other references (the series' names, the cut-off marker) counted
    // as they stand, and the chart parts read. The charts of an ".xls"
    // workbook are read from a copy the reading office saves as ".xlsx".
    struct TChartRefs {
        std::map<int, int> Ends;
        std::map<QString, int> Others;
        QString Parts;
    };
    TChartRefs ChartRefs(const QString& Path)
    {
        QString xlsx = Path;
        if (Path.endsWith(QLatin1String(".xls"))) {
            xlsx = dir.file(QStringLiteral("charts.xlsx"));
            QFile::remove(xlsx);
            XLWorkbookPtr book = WorkbookMaker::Get().Open(Path);
            book->SaveAs(XLVariant(xlsx));
            book->Close(XLVariant(false));
        }
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/charts/chart*.xml")});
        EXPECT_TRUE(unzip.waitForFinished(-1));
        TChartRefs refs;
        refs.Parts = QString::fromUtf8(unzip.readAllStandardOutput());
        static const QRegularExpression ref(QStringLiteral("<c:f>([^<]*)</c:f>"));
        static const QRegularExpression days(QStringLiteral("!\\$[A-Z]+\\$8:\\$[A-Z]+\\$(\\d+)$"));
        for (auto m = ref.globalMatch(refs.Parts); m.hasNext();) {
            QString f = m.next().captured(1).replace(QLatin1String("&apos;"), QLatin1String("'"));
            const QRegularExpressionMatch day = days.match(f);
            if (day.hasMatch()) {
                ++refs.Ends[day.captured(1).toInt()];
            } else {
                // A range of one cell names that cell: the office writes it
                // either way once a worksheet has come and gone in the workbook.
                static const QRegularExpression single(QStringLiteral("!(\\$[A-Z]+\\$\\d+):\\1$"));
                f.replace(single, QStringLiteral("!\\1"));
                ++refs.Others[f];
            }
        }
        return refs;
    }

    // A run of Count tasks that all take part, every series generated but the
    // early and late Baseline; task i in worksheet row 100 + i.
    void Tasks(int Count)
    {
        TklRunSnapshot& r = process->RunState();
        r.GenerateBL = r.GenerateACT = r.GenerateTGT = r.GenerateEarlyTGT = r.GenerateLateTGT = true;
        TklTaskTable& t = process->TaskTable();
        t.Size(Count);
        t.TaskCount = Count;
        m_texts.assign(size_t(Count) + 1, QStringLiteral("Valid"));
        m_growth.assign(size_t(Count) + 1, 0.0);
        for (int i = 1; i <= Count; ++i) {
            t.TaskRows[size_t(i)] = 100 + i;
            t.TaskIDs[size_t(i)] = QStringLiteral("T%1").arg(i);
            t.TaskNames[size_t(i)] = QStringLiteral("Task %1").arg(i);
            t.TaskStatus[size_t(i)].fill(tsfvtData);
            t.TaskStatus[size_t(i)][0] = tsfvtNA;
            t.TaskStatus[size_t(i)][4] = tsfvtNA;
            t.TaskStatus[size_t(i)][6] = tsfvtNA;
            m_growth[size_t(i)] = i * 1.25;
        }
        TklReportRows& rows = process->ReportRows;
        for (auto& s : rows.StatusTexts)
            s = m_texts;
        rows.TaskErrors = m_texts;
        rows.Growth[1] = m_growth;
    }
    // A day axis of Count days from 6-Jan-2014 (day 41645), chart column B
    // holding 0 on every second day and the day number otherwise.
    void Days(int Count)
    {
        m_days.assign(size_t(Count) + 1, 0.0);
        m_colB.assign(size_t(Count) + 1, 0.0);
        for (int d = 1; d <= Count; ++d) {
            m_days[size_t(d)] = 41644 + d;
            m_colB[size_t(d)] = d % 2 ? 0.0 : d + 0.5;
        }
        TklReportRows& rows = process->ReportRows;
        rows.DayCount = Count;
        rows.DayDates = m_days;
        rows.ChartCols[2] = m_colB;
    }

    std::vector<QString> m_texts;
    std::vector<double> m_growth, m_days, m_colB;
    XLWorkbookPtr m_book;
    XLWorksheetPtr m_ws;
};

// The calls made into the office of façade XL so far.
long OfficeCalls(TklXL& XL) { return XLCallCount(XL.CurrentAdapter()->XLApp.get()); }

// A WriterTest run once for each case of a table, each case a test of its
// own; a case's name names its test.
template <class Case>
class WriterCases : public WriterTest, public ::testing::WithParamInterface<Case> {};

template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& Info)
{
    return Info.param.name;
}

double FirstOfThisMonth()
{
    const QDate today = SerialToDate(TklSCO::Today());
    return DateToSerial(QDate(today.year(), today.month(), 1));
}

struct TaskRowsCase {
    const char* name;
    int usedRows, tasks, endRow;
};
using WriterTaskRows = WriterCases<TaskRowsCase>;

TEST_P(WriterTaskRows, GrowFromTheFirstRowAndKeepTheLastTemplateRowLast)
{
    const TaskRowsCase& c = GetParam();
    WorkbookMaker::Get().Make(Template(), ReportTemplate(c.usedRows));
    Tasks(c.tasks);
    OpenSheet(QStringLiteral("Task Summary"));
    process->ClearTSWS();
    process->InsertTSData();
    process->FormatTSWS();
    SaveAndRead(QStringLiteral("Task Summary"));
    EXPECT_EQ(Value(QStringLiteral("S%1").arg(c.endRow)), XLVariant("end"));
    for (int i = 1; i <= c.tasks; ++i) {
        const QString row = QString::number(12 + i);
        EXPECT_EQ(Value("A" + row), XLVariant(100.0 + i));
        EXPECT_EQ(Value("B" + row), XLVariant(QStringLiteral("T%1").arg(i)));
        EXPECT_EQ(Value("E" + row), XLVariant("Valid"));
        EXPECT_EQ(Value("D" + row), XLVariant("N/A"));
        EXPECT_EQ(Value("N" + row), XLVariant(i * 1.25));
    }
    if (c.tasks == 1) {
        EXPECT_TRUE(Value("A14").isEmpty());
        EXPECT_EQ(Fill("A14"), 0xFFFFFF);
    }
    EXPECT_TRUE(Hidden("D"));
    EXPECT_TRUE(Hidden("F"));
    EXPECT_FALSE(Hidden("H"));
    EXPECT_EQ(Fill("D13"), 0xC0C0C0);
}

INSTANTIATE_TEST_SUITE_P(Cases, WriterTaskRows,
                         ::testing::Values(
                             // nothing deleted or inserted; row 14 blanked
                             TaskRowsCase{"Used14Tasks1", 14, 1, 14}, TaskRowsCase{"Used14Tasks2", 14, 2, 14},
                             // three rows inserted at row 14
                             TaskRowsCase{"Used14Tasks5", 14, 5, 17},
                             // rows 14 to 39 deleted first
                             TaskRowsCase{"Used40Tasks5", 40, 5, 17}),
                         CaseName<TaskRowsCase>);

TEST_F(WriterTest, TaskStatusesChooseTextAndColours)
{
    WorkbookMaker::Get().Make(Template(), ReportTemplate());
    Tasks(4);
    TklTaskTable& t = process->TaskTable();
    t.TaskStatus[1].fill(tsfvtNEFilter);
    t.TaskStatus[2][5] = tsfvtInvalid;
    t.TaskStatus[2][7] = tsfvtWarning;
    t.TaskStatus[3].fill(tsfvtUndefined);
    t.TaskStatus[3][5] = tsfvtNoData;
    t.TaskStatus[4][13] = tsfvtNoData;
    t.TaskStatus[4][14] = tsfvtNA;
    OpenSheet(QStringLiteral("Task Summary"));
    process->ClearTSWS();
    process->InsertTSData();
    process->FormatTSWS();
    SaveAndRead(QStringLiteral("Task Summary"));
    const struct {
        const char* cell;
        XLVariant value;
        int font, fill;
    } cases[] = {
        {"A13", XLVariant(101.0), 0x000000, 0xC0C0C0}, // excluded by the filter: all black on silver
        {"B13", XLVariant("T1"), 0x000000, 0xC0C0C0},
        {"E13", XLVariant("<> Filter"), 0x000000, 0xC0C0C0},
        {"K13", XLVariant(), 0x000000, 0xC0C0C0},
        {"E14", XLVariant("Invalid"), 0xFFFFFF, 0x808080},
        {"G14", XLVariant("Valid"), 0x000000, 0x00FFFF},
        {"B15", XLVariant(), 0x000000, 0xC0C0C0}, // blank task row
        {"E15", XLVariant("No Data"), 0x0000FF, 0xC0C0C0},
        {"M16", XLVariant("No Data"), 0x0000FF, 0xC0C0C0},
        {"N16", XLVariant("N/A"), 0x000000, 0xC0C0C0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(Value(c.cell), c.value);
        EXPECT_EQ(Font(c.cell), c.font);
        EXPECT_EQ(Fill(c.cell), c.fill);
    }
}

// Every cell of a Task Summary whose statuses change from task to task in
// every column, so that no two neighbours share a write or a colour run and
// the cells a status leaves alone split the column: each cell reads back with
// the content and colours its own status gives it.
TEST_F(WriterTest, TaskSummaryReadsBackCellForCell)
{
    const int n = 7;
    WorkbookMaker::Get().Make(Template(), ReportTemplate());
    Tasks(n);
    std::vector<QString> errors(size_t(n) + 1);
    for (int i = 1; i <= n; ++i)
        errors[size_t(i)] = QStringLiteral("E%1").arg(i);
    process->ReportRows.TaskErrors = errors;
    process->ReportRows.TaskWarnings = errors;
    for (auto& g : process->ReportRows.Growth)
        g = m_growth;
    // The statuses each kind of column takes, the ones it never takes last
    // (their cells stay as the clear step left them: empty, black on white
    // until coloured).
    MixStatuses(n);
    const TklTaskTable& t = process->TaskTable();
    OpenSheet(QStringLiteral("Task Summary"));
    process->ClearTSWS();
    process->InsertTSData();
    process->FormatTSWS();
    SaveAndRead(QStringLiteral("Task Summary"));

    for (int i = 1; i <= n; ++i)
        for (int col = 1; col <= TaskSummaryColCount; ++col) {
            const TTaskSummaryFldValueType s = t.TaskStatus[size_t(i)][size_t(col)];
            const TklRF& item = *kltest::RunRFs_TS(*process)->getItems(17 + col);
            const QString cell = item.CellColLetters() + QString::number(12 + i);
            SCOPED_TRACE(cell.toStdString() + " status " + std::to_string(int(s)));
            XLVariant value;
            if (col == 1)
                value = XLVariant(100.0 + i);
            else if (s == tsfvtNEFilter && col >= 4 && col <= 10)
                value = XLVariant("<> Filter");
            else if (s == tsfvtInvalid && col >= 4 && col <= 10)
                value = XLVariant("Invalid");
            else if (s == tsfvtNoData && col >= 4 && col != 11 && col != 12)
                value = XLVariant("No Data");
            else if (s == tsfvtNA && col >= 13)
                value = XLVariant("N/A");
            else if (s == tsfvtNA && col >= 4 && col <= 10)
                value = XLVariant("N/A");
            else if (s == tsfvtData || s == tsfvtNA || (s == tsfvtNEFilter && col <= 3) ||
                     (s == tsfvtWarning && col >= 4 && col <= 10)) {
                if (col == 2)
                    value = XLVariant(QStringLiteral("T%1").arg(i));
                else if (col == 3)
                    value = XLVariant(QStringLiteral("Task %1").arg(i));
                else if (col <= 10)
                    value = XLVariant("Valid");
                else if (col <= 12)
                    value = XLVariant(QStringLiteral("E%1").arg(i));
                else if (s == tsfvtData)
                    value = XLVariant(i * 1.25);
            }
            EXPECT_EQ(Value(cell), value);
            int font = 0x000000, fill = 0xC0C0C0;
            switch (s) {
            case tsfvtInvalid: font = 0xFFFFFF, fill = 0x808080; break;
            case tsfvtWarning: fill = 0x00FFFF; break;
            case tsfvtNoData: font = 0x0000FF; break;
            case tsfvtData: font = WorkbookColor(item.FontColor()), fill = WorkbookColor(item.CellColor()); break;
            default: break;
            }
            EXPECT_EQ(Font(cell), font);
            EXPECT_EQ(Fill(cell), fill);
        }
    // The row below the table stays the template's last row.
    EXPECT_EQ(Value(QStringLiteral("S%1").arg(12 + n)), XLVariant("end"));
}

// Cells that form rectangles go into one block each, whatever the order
// they come in.
TEST(ReportBlocks, RunsOfRowsJoinTheSameRowsOfTheColumnToTheLeft)
{
    const struct {
        std::vector<std::pair<int, int>> cells; // (column, row)
        QStringList blocks;
    } cases[] = {
        {{}, {}},
        {{{1, 5}}, {"A5"}},
        {{{3, 4}, {2, 3}, {2, 4}, {3, 3}, {5, 3}}, {"B3:C4", "E3"}},
        {{{1, 1}, {1, 2}, {2, 2}, {2, 3}}, {"A1:A2", "B2:B3"}},
        {{{1, 1}, {1, 3}, {2, 1}, {2, 3}}, {"A1:B1", "A3:B3"}},
        {{{1, 1}, {3, 1}}, {"A1", "C1"}},
        {{{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}}, {"A1:B2", "C1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blocks.join(",").toStdString());
        TklBlocks blocks;
        blocks.AddCells(c.cells);
        EXPECT_EQ(blocks.References(), c.blocks);
    }
}

// The Task Summary and the Chart Data reach the office in a number of calls
// that does not grow with their tasks, days or colour runs: statuses that
// change from task to task in every column of 600 tasks, and 1,500 days.
TEST_F(WriterTest, TablesAreWrittenInAFewCallsWhateverTheirSize)
{
    const int n = 600, days = 1500;
    WorkbookMaker::Get().Make(Template(), ReportTemplate());
    Tasks(n);
    Days(days);
    MixStatuses(n);
    OpenSheet(QStringLiteral("Task Summary"));
    long before = OfficeCalls(*xl);
    process->ClearTSWS();
    process->InsertTSData();
    process->FormatTSWS();
    const long taskSummary = OfficeCalls(*xl) - before;
    ASSERT_TRUE(xl->WSExists(QStringLiteral("Chart Data")));
    xl->InitWS();
    before = OfficeCalls(*xl);
    process->ClearCDWS();
    process->InsertCDData();
    process->FormatCDWS();
    const long chartData = OfficeCalls(*xl) - before;
    // A call per column (122 in the Chart Data), or per run of equal cells,
    // would be hundreds or thousands.
    EXPECT_LT(taskSummary, 250);
    EXPECT_LT(chartData, 150);
    SaveAndRead(QStringLiteral("Task Summary"));
    EXPECT_EQ(Value(QStringLiteral("A%1").arg(12 + n)), XLVariant(100.0 + n));
    UseSheet(QStringLiteral("Chart Data"));
    EXPECT_EQ(Value(QStringLiteral("B%1").arg(7 + days)), XLVariant(days + 0.5));
}

// endRow: where the template's last table row (marked "end") ends up; 0 when
// it goes, because one day keeps the first table row alone.
struct DayRowsCase {
    const char* name;
    int usedRows, days, endRow;
};
using WriterDayRows = WriterCases<DayRowsCase>;

TEST_P(WriterDayRows, ChartDataRowsFollowTheDayAxis)
{
    const DayRowsCase& c = GetParam();
    WorkbookMaker::Get().Make(Template(), ReportTemplate(14, c.usedRows));
    Days(c.days);
    kltest::RunRFs_CD(*process)->getItems(2)->setDateValue(41650);
    kltest::RunRFs_CD(*process)->getItems(5)->setIntValue(1);
    OpenSheet(QStringLiteral("Chart Data"));
    process->ClearCDWS();
    process->InsertCDData();
    process->FormatCDWS();
    SaveAndRead(QStringLiteral("Chart Data"));
    if (c.endRow > 0) {
        EXPECT_EQ(Value(QStringLiteral("DT%1").arg(c.endRow)), XLVariant("end"));
    }
    // The days are date cells.
    EXPECT_EQ(m_ws->Range(XLVariant("A8"))->Value(), XLVariant::Date(41645));
    EXPECT_EQ(m_ws->Range(XLVariant("A8"))->Text(), QStringLiteral("06-Jan-2014"));
    EXPECT_TRUE(Value("B8").isEmpty()); // a zero leaves the cell empty
    if (c.days >= 2) {
        EXPECT_EQ(Value("B9"), XLVariant(2.5));
    }
    if (c.days >= 3) {
        EXPECT_EQ(m_ws->Range(XLVariant("A10"))->Value(), XLVariant::Date(41647));
    }
    // Nothing below the last day: no placeholder date; one day leaves
    // not even a blanked row below it.
    const int below = 8 + c.days;
    for (const char* col : {"A", "B", "DT"})
        EXPECT_TRUE(Value(QStringLiteral("%1%2").arg(QLatin1String(col)).arg(below)).isEmpty()) << col;
    if (c.days == 1) {
        const XLRangePtr used = m_ws->UsedRange();
        EXPECT_EQ(used->Row() + used->Rows()->Count() - 1, 8);
    }
    EXPECT_EQ(m_ws->Range(XLVariant("I4"))->Value(), XLVariant::Date(41650));
    EXPECT_EQ(m_ws->Range(XLVariant("I4"))->Text(), QStringLiteral("11-Jan-2014"));
    EXPECT_EQ(Value("J5"), XLVariant(1.0));
}

INSTANTIATE_TEST_SUITE_P(Cases, WriterDayRows,
                         ::testing::Values(DayRowsCase{"Used9Days3", 9, 3, 10}, DayRowsCase{"Used9Days2", 9, 2, 9},
                                           DayRowsCase{"Used9Days1", 9, 1, 0}, DayRowsCase{"Used30Days1", 30, 1, 0},
                                           DayRowsCase{"Used8Days1", 8, 1, 8}, DayRowsCase{"Used30Days4", 30, 4, 11}),
                         CaseName<DayRowsCase>);

TEST_F(WriterTest, SummaryValuesByStateAndKindWithRedFigures)
{
    WorkbookMaker::Get().Make(Template(), ReportTemplate());
    TklRFs& f = *kltest::RunRFs_PS(*process);
    kltest::RunRHs_PS(*process)->getItems(1)->setCaption(QStringLiteral("Run title"));
    // Find one item of each kind among the first items of the layout.
    int text = 0, date = 0, flt = 0;
    for (int i = 1; i <= f.Count() && !(text && date && flt); ++i) {
        if (!text && f.getItems(i)->ValueKind() == rfvkText)
            text = i;
        if (!date && f.getItems(i)->ValueKind() == rfvkDate)
            date = i;
        if (!flt && f.getItems(i)->ValueKind() == rfvkFloat && i != 169)
            flt = i;
    }
    ASSERT_TRUE(text && date && flt);
    f.getItems(text)->setValueState(rfvsNoData);
    f.getItems(date)->setDateValue(41650);
    f.getItems(flt)->setFloatValue(1.0 / 3);
    f.getItems(22)->setIntValue(3);   // red figure
    f.getItems(24)->setIntValue(0);   // zero stays in the template's colour
    f.getItems(169)->setFloatValue(0.5);
    f.getItems(26)->setValueState(rfvsNA);
    OpenSheet(QStringLiteral("Project Summary"));
    process->InsertPSData();
    process->FormatPSWS();
    SaveAndRead(QStringLiteral("Project Summary"));
    EXPECT_EQ(Value(kltest::RunRHs_PS(*process)->getItems(1)->Cell()), XLVariant("Run title"));
    const QString t = f.getItems(text)->Cell();
    EXPECT_EQ(Value(t), XLVariant("No Data"));
    EXPECT_EQ(Font(t), 0x0000FF);
    EXPECT_EQ(Fill(t), 0xC0C0C0);
    EXPECT_EQ(Value(f.getItems(date)->Cell()), XLVariant(41650.0));
    EXPECT_NEAR(Value(f.getItems(flt)->Cell()).toNumber(), 1.0 / 3, 1e-14); // not its two-decimal display
    EXPECT_EQ(Font(f.getItems(22)->Cell()), 0x0000FF);
    EXPECT_EQ(Font(f.getItems(24)->Cell()), 0x000000);
    EXPECT_EQ(Font(f.getItems(169)->Cell()), 0x0000FF);
    EXPECT_EQ(Value(f.getItems(26)->Cell()), XLVariant("N/A"));
    EXPECT_EQ(Fill(f.getItems(26)->Cell()), 0xC0C0C0);
    EXPECT_EQ(Font(f.getItems(26)->Cell()), 0x000000);
}

TEST_F(WriterTest, OutputIsSavedInTheFormatOfItsExtension)
{
    for (const char* name : {"out/output.xls", "out/output.xlsx"}) {
        SCOPED_TRACE(name);
        td->SCF()->setOF_DrivePathFilenameExtn(dir.file(QString::fromLatin1(name)));
        process->InitRun(1);
        process->OFOverwriteConfirmed = true;
        WorkbookMaker::Get().Make(Template(), ReportTemplate());
        Tasks(2);
        Days(3);
        DialogLog log;
        ProgressLog progress;
        Progress()->ResetProgress();
        Progress()->SetTotal(40);
        process->WriteReportWSs();
        process->SaveOF();
        EXPECT_EQ(LiveChildren(), 0);
        QFile f(Output());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray head = f.read(4);
        EXPECT_EQ(head, QString::fromLatin1(name).endsWith(QLatin1String(".xls")) ? QByteArray("\xD0\xCF\x11\xE0", 4)
                                                                                   : QByteArray("PK\x03\x04", 4));
        EXPECT_TRUE(log.Shown.empty());
        EXPECT_EQ(progress.Lines.last(), QStringLiteral(" [%1] Closing MS Excel... Complete. ").arg(progress.Steps));
        ReadSheet(Output(), QStringLiteral("Task Summary"));
        EXPECT_EQ(Value("C14"), XLVariant("Task 2"));
        EXPECT_EQ(m_book->Worksheets()->Item(XLVariant(1))->Name(), QStringLiteral("Project Summary"));
    }
}

TEST_F(WriterTest, MissingReportWorksheetFailsBeforeAnythingIsSaved)
{
    WorkbookMaker::Get().Make(Template(), ReportTemplate(14, 9, false));
    Tasks(2);
    Days(2);
    DialogLog log;
    const QString message = [&] {
        try {
            process->WriteReportWSs();
        } catch (const Exception& e) {
            return e.Message;
        }
        return QString();
    }();
    EXPECT_EQ(message.split(QStringLiteral("\r\n\r\n")),
              (QStringList{QStringLiteral("The Baseline Summary Worksheet was not found in the Template File."),
                           QStringLiteral("Baseline Summary Worksheet: Baseline Summary"),
                           QStringLiteral("Template File: ") + Template()}));
    EXPECT_FALSE(QFile::exists(Output()));
    EXPECT_EQ(LiveChildren(), 0);
}

TEST_F(WriterTest, SaveIntoAVanishedFolderFailsWithoutAFile)
{
    WorkbookMaker::Get().Make(Template(), ReportTemplate());
    Tasks(2);
    Days(2);
    process->OFOverwriteConfirmed = true;
    process->WriteReportWSs();
    QDir(dir.file(QStringLiteral("out"))).removeRecursively();
    DialogLog log;
    log.Answers.push_back({mrNo, false}); // do not create the folder again
    EXPECT_THROW(process->SaveOF(), Exception);
    xl->CloseXL();
    EXPECT_EQ(log.IDs().size(), 1);
    EXPECT_FALSE(QFile::exists(Output()));
    EXPECT_TRUE(QDir(dir.file(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(LiveChildren(), 0);
}

TEST_F(WriterTest, TemplateFromOutputResetsEveryRunWrittenCell)
{
    // An output of 5 tasks and 4 days, written with "No Data" marks.
    WorkbookMaker::Get().Make(Template(), ReportTemplate(14, 9));
    Tasks(5);
    Days(4);
    process->OFOverwriteConfirmed = true;
    const int item = 3;
    kltest::RunRFs_PS(*process)->getItems(item)->setValueState(rfvsNoData);
    process->WriteReportWSs();
    process->SaveOF();

    const QString tf = dir.file(QStringLiteral("new/template.xls"));
    QDir().mkpath(dir.file(QStringLiteral("new")));
    DialogLog log;
    ProgressLog progress;
    ASSERT_TRUE(process->CreateTF(1, tf, Output(), QStringLiteral("Project Summary"),
                                     QStringLiteral("Task Summary"), QStringLiteral("Baseline Summary"),
                                     QStringLiteral("Target Summary"), QStringLiteral("Chart Data")));
    EXPECT_TRUE(log.Shown.empty());
    EXPECT_EQ(progress.Total, 20);
    EXPECT_EQ(progress.Steps, 20);
    EXPECT_EQ(LiveChildren(), 0);

    ReadSheet(tf, QStringLiteral("Project Summary"));
    EXPECT_EQ(Value("A1"), XLVariant(QString::fromLatin1(RH_ProductTitle)));
    const TklRF& ps = *kltest::RunRFs_PS(*process)->getItems(item);
    EXPECT_TRUE(Value(ps.Cell()).isEmpty());
    EXPECT_EQ(Font(ps.Cell()), WorkbookColor(ps.FontColor()));
    EXPECT_EQ(Fill(ps.Cell()), WorkbookColor(ps.CellColor()));

    UseSheet(QStringLiteral("Task Summary"));
    EXPECT_EQ(Value("S14"), XLVariant("end")); // the former last row is row 14 again
    EXPECT_TRUE(Value("A13").isEmpty());
    EXPECT_TRUE(Value("C14").isEmpty());
    EXPECT_FALSE(Hidden("D"));
    EXPECT_FALSE(Hidden("F"));

    const double p = FirstOfThisMonth();
    UseSheet(QStringLiteral("Chart Data"));
    EXPECT_EQ(Value("DT9"), XLVariant("end"));
    EXPECT_EQ(Value("A8"), XLVariant(p));
    EXPECT_EQ(Value("A9"), XLVariant(p + 1));
    EXPECT_TRUE(Value("B9").isEmpty());
    EXPECT_EQ(Value("I4"), XLVariant(p));
    EXPECT_EQ(Value("I5"), XLVariant(p));
    EXPECT_EQ(Value("J4"), XLVariant(0.0));
    EXPECT_EQ(Value("J5"), XLVariant(1.0));
    EXPECT_TRUE(Value("J1").isEmpty());
}

TEST_F(WriterTest, TemplateFromOutputWithoutAWorksheetNamesIt)
{
    WorkbookMaker::Get().Make(Template(), ReportTemplate());
    const QString tf = dir.file(QStringLiteral("new.xlsx"));
    DialogLog log;
    EXPECT_FALSE(process->CreateTF(1, tf, Template(), QStringLiteral("Project Summary"),
                                      QStringLiteral("Tasks Summary"), QStringLiteral("Baseline Summary"),
                                      QStringLiteral("Target Summary"), QStringLiteral("Chart Data")));
    ASSERT_EQ(log.IDs(), QStringList{QStringLiteral("UP049")});
    const QString details = log.Shown[0].Lines.filter(QStringLiteral("Details: ")).value(0);
    EXPECT_TRUE(details.contains(QStringLiteral("The Task Summary Worksheet was not found in the Output File.")))
        << details.toStdString();
    EXPECT_TRUE(details.contains(QStringLiteral("Task Summary Worksheet: Tasks Summary")));
    EXPECT_FALSE(QFile::exists(tf));
    EXPECT_EQ(LiveChildren(), 0);
}

// The default templates as the build makes them: their charts take in every
// data row the writer writes and no row more, their Chart Data table holds
// exactly the days of the run, and their task table starts with the two rows
// the writers grow from. Read back from the saved output; the charts of an
// ".xls" output are read from a copy the reading office saves as ".xlsx".
struct DefaultChartsCase {
    const char* name;
    const char* ext;
    int days;
};
using WriterDefaultCharts = WriterCases<DefaultChartsCase>;

TEST_P(WriterDefaultCharts, CoverEveryWrittenDay)
{
    const DefaultChartsCase& c = GetParam();
    const QString ext = QString::fromLatin1(c.ext);
    const QString made = QStringLiteral(KL_BUILD_DIR "/Templates/Kelo_TOV_Vyn_Template.") + ext;
    ASSERT_TRUE(QFile::exists(made));
    const QString tf = dir.file(QStringLiteral("default.") + ext);
    QFile::remove(tf);
    ASSERT_TRUE(QFile::copy(made, tf));
    td->SCF()->setTF_DrivePathFilenameExtn(tf);
    td->SCF()->setOF_DrivePathFilenameExtn(dir.file(QStringLiteral("out/output.") + ext));
    process->InitRun(1);
    xl->OpenXL(false);
    xl->OpenWorkbook(tf, QString(), QString(), true);
    ASSERT_TRUE(xl->WSExists(QStringLiteral("Chart Data")));
    xl->InitWS();
    EXPECT_EQ(xl->UsedRows(), 9);
    xl->CloseWorkbook(false);
    xl->CloseXL();

    Tasks(3);
    Days(c.days);
    process->OFOverwriteConfirmed = true;
    process->WriteReportWSs();
    process->SaveOF();

    const int last = 8 + c.days - 1;
    ReadSheet(Output(), QStringLiteral("Chart Data"));
    for (int row = 8; row <= last; ++row)
        EXPECT_FALSE(Value(QStringLiteral("A%1").arg(row)).isEmpty()) << row;
    for (int row = last + 1; row <= 10; ++row)
        for (const char* col : {"A", "B", "DR"})
            EXPECT_TRUE(Value(QStringLiteral("%1%2").arg(QLatin1String(col)).arg(row)).isEmpty()) << col << row;
    const XLRangePtr used = m_ws->UsedRange();
    EXPECT_EQ(used->Row() + used->Rows()->Count() - 1, last);

    const TChartRefs refs = ChartRefs(Output());
    // Every data range of the six charts (the values and the dates of
    // seven series each, six on the task chart) runs from row 8 to the
    // last day's row.
    EXPECT_EQ(refs.Ends, (std::map<int, int>{{last, 82}})) << refs.Parts.left(2000).toStdString();

    ReadSheet(Output(), QStringLiteral("Task Summary"));
    EXPECT_EQ(Value("C15"), XLVariant("Task 3"));
    EXPECT_EQ(Value("A1"), XLVariant(kltest::RunRHs_TS(*process)->getItems(1)->Caption()));
}

INSTANTIATE_TEST_SUITE_P(Cases, WriterDefaultCharts,
                         ::testing::Values(DefaultChartsCase{"xlsx_1day", "xlsx", 1}, DefaultChartsCase{"xls_1day", "xls", 1},
                                           DefaultChartsCase{"xlsx_2days", "xlsx", 2},
                                           DefaultChartsCase{"xls_5days", "xls", 5}),
                         CaseName<DefaultChartsCase>);

// A later run of several days charts every day from a template whose charts
// read the first day row alone: the output of a one-day run used as the
// template, and a template made from that output (which reads both of its
// rows again); in .xlsx and .xls. The series' names and the cut-off marker
// keep the cells they read in the default template.
struct OneDayCase {
    const char* name;
    const char* ext;
    bool made; // a template made from the one-day output, else that output
};
using WriterOneDayTemplate = WriterCases<OneDayCase>;

TEST_P(WriterOneDayTemplate, ALaterRunChartsEveryDay)
{
    const OneDayCase& c = GetParam();
    const QString ext = QString::fromLatin1(c.ext);
    const QString tf = dir.file(QStringLiteral("default.") + ext);
    QFile::remove(tf);
    ASSERT_TRUE(QFile::copy(QStringLiteral(KL_BUILD_DIR "/Templates/Kelo_TOV_Vyn_Template.") + ext, tf));
    const std::map<QString, int> others = ChartRefs(tf).Others;
    EXPECT_EQ(others.at(QStringLiteral("'Chart Data'!$I$4:$I$5")), 6);
    EXPECT_EQ(others.at(QStringLiteral("'Chart Data'!$J$4:$J$5")), 6);

    const QString oneDay = dir.file(QStringLiteral("out/one-day.") + ext);
    td->SCF()->setTF_DrivePathFilenameExtn(tf);
    td->SCF()->setOF_DrivePathFilenameExtn(oneDay);
    process->InitRun(1);
    Tasks(3);
    Days(1);
    process->OFOverwriteConfirmed = true;
    process->WriteReportWSs();
    process->SaveOF();
    ASSERT_EQ(ChartRefs(oneDay).Ends, (std::map<int, int>{{8, 82}}));

    QString later = oneDay;
    if (c.made) {
        later = dir.file(QStringLiteral("made.") + ext);
        QFile::remove(later);
        DialogLog log;
        ASSERT_TRUE(process->CreateTF(1, later, oneDay, QStringLiteral("Project Summary"),
                                         QStringLiteral("Task Summary"), QStringLiteral("Baseline Summary"),
                                         QStringLiteral("Target Summary"), QStringLiteral("Chart Data")))
            << log.IDs().join(' ').toStdString();
        const TChartRefs refs = ChartRefs(later);
        EXPECT_EQ(refs.Ends, (std::map<int, int>{{9, 82}})) << "the template's two rows";
        EXPECT_EQ(refs.Others, others);
    }

    td->SCF()->setTF_DrivePathFilenameExtn(later);
    td->SCF()->setOF_DrivePathFilenameExtn(dir.file(QStringLiteral("out/later.") + ext));
    process->InitRun(1);
    Tasks(3);
    Days(5);
    process->OFOverwriteConfirmed = true;
    process->WriteReportWSs();
    process->SaveOF();
    const TChartRefs refs = ChartRefs(Output());
    EXPECT_EQ(refs.Ends, (std::map<int, int>{{12, 82}})) << "every day charted";
    EXPECT_EQ(refs.Others, others);
    ReadSheet(Output(), QStringLiteral("Chart Data"));
    EXPECT_EQ(m_ws->Range(XLVariant("A12"))->Value(), XLVariant::Date(41649));
    EXPECT_TRUE(Value("A13").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, WriterOneDayTemplate,
                         ::testing::Values(OneDayCase{"xlsx_MadeFromOutput", "xlsx", true},
                                           OneDayCase{"xls_MadeFromOutput", "xls", true},
                                           OneDayCase{"xlsx_Output", "xlsx", false}, OneDayCase{"xls_Output", "xls", false}),
                         CaseName<OneDayCase>);

} // namespace
