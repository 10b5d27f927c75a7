// The long texts of the report worksheets fitted into the default templates
// through the façade, against a real LibreOffice: below a Task Summary whose
// task rows reach the last rows of its format, a text keeps the lines the
// worksheet has rows for and the fitting says which texts will not print
// whole; and texts that all fit their rows cost no more than one look at
// their rows' height (and, below a summary's table, one at its page breaks).
#include "engine/RF_PS_Consts.h"
#include "engine/RF_TS_Consts.h"
#include "engine/klRF.h"
#include "engine/klReportCells.h"
#include "engine/klReportTexts.h"
#include "spreadsheet/XLAuto_LO.h"
#include "spreadsheet/klXL_Adapter.h"
#include "tests/engine/test_Sample_Support.h"
#include "tests/spreadsheet/HostileWorkbooks.h"
#include "tests/support/RunReports.h"


using namespace klengtest;

namespace {

QString FilterLine(int Line) { return QStringLiteral("Filter line %1").arg(Line, 3, 10, QLatin1Char('0')); }

QString Filter(int Lines)
{
    QStringList lines;
    for (int i = 1; i <= Lines; ++i)
        lines << FilterLine(i);
    return lines.join(QLatin1Char('\n'));
}

class ReportTexts : public SampleRunTest {
protected:
    void SetUp() override
    {
        SampleRunTest::SetUp();
        process->InitRun(1);
        for (TklRFs* rfs : {kltest::RunRFs_PS(*process), kltest::RunRFs_TS(*process)})
            rfs->ClearValues();
    }
    // The default template of Ext opened through the façade, as the output
    // of the same format, on worksheet Sheet.
    void OpenTemplate(const QString& Ext, const QString& Sheet)
    {
        xl->OpenXL(false);
        xl->OpenWorkbook(dir.file(QStringLiteral("template.") + Ext), QString(), QString(), true);
        xl->setFileLabel(QStringLiteral("Output File"));
        xl->setFilePath(dir.file(QStringLiteral("out/output.") + Ext));
        ASSERT_TRUE(xl->WSExists(Sheet));
        xl->InitWS();
    }
    // The raw values of rows First..Last of column Col.
    QStringList Texts(const QString& Col, int First, int Last)
    {
        xl->ExtractRawValues(Col, First, Last);
        QStringList texts;
        for (int r = 1; r <= Last - First + 1; ++r)
            texts << xl->ExtractedValues.array()(r, 1).toText();
        xl->ExtractedValues = XLVariant();
        return texts;
    }
    // Keeps the output in KL_KEEP_REPORTS when that is set, for a person to
    // look at.
    static void Keep(const QString& Path)
    {
        const QString keep = qEnvironmentVariable("KL_KEEP_REPORTS");
        if (keep.isEmpty())
            return;
        QDir().mkpath(keep);
        const QString to = keep + QLatin1Char('/') + QFileInfo(Path).fileName();
        QFile::remove(to);
        QFile::copy(Path, to);
    }
    // The calls Work makes into the office.
    long CallsOf(const std::function<void()>& Work)
    {
        const long before = XLCallCount(xl->CurrentAdapter()->XLApp.get());
        Work();
        return XLCallCount(xl->CurrentAdapter()->XLApp.get()) - before;
    }
};

} // namespace

// A filter of 150 lines keeps about 30 of them in C11 and the others go on
// in rows below the Task Summary's last task row, after an empty row. Where
// the worksheet's last row (65,536 in ".xls", 1,048,576 in ".xlsx") comes
// first, the rows up to it hold the lines that come next, in order, the last
// of them ending with a line that says the rest is left out, and the fitting
// answers the filter's caption; where it has no row left, C11 keeps the
// lines it holds that leave room in its row for that line.
TEST_F(ReportTexts, BelowTasksThatReachTheLastRowsATextKeepsWhatTheRowsLeftHold)
{
    const struct {
        const char* Ext;
        int TableEnd; // the last task row
        bool Whole;   // every line has a row
    } cases[] = {
        {"xls", 65000, true},  {"xls", 65533, false},     {"xls", 65534, false},
        {"xls", 65535, false}, {"xls", 65536, false},     {"xlsx", 1048573, false},
        {"xlsx", 1048576, false},
    };
    const TklRHs& rhs = *kltest::RunRHs_TS(*process);
    TklRFs& rfs = *kltest::RunRFs_TS(*process);
    TklRF& filter = *rfs.getItems(SummaryItem::FilterDetails);
    filter.setStrValue(Filter(150));
    filter.setValueState(rfvsValue);
    const QString col = filter.CellColLetters();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Ext << ", tasks to row " << c.TableEnd);
        OpenTemplate(QLatin1String(c.Ext), QStringLiteral("Task Summary"));
        const int maxRow = xl->MaxRows();
        WriteFieldValues(*xl, rfs, TSItem::GrowthCost);
        xl->AutoFitRows(1, TS_FirstTaskRow - 1);
        QStringList unprinted;
        ASSERT_NO_THROW(unprinted = FitLongTexts(*xl, rhs, rfs, c.TableEnd));
        EXPECT_EQ(unprinted, c.Whole ? QStringList() : QStringList{getUIT(1393)});
        // The lines as the cells hold them: C11's, then those of the rows
        // below the empty row after the table, each row captioned as A11.
        QStringList shown = Texts(col, filter.Row(), filter.Row());
        const int first = c.TableEnd + 2;
        if (first <= maxRow) {
            const int last = std::min(maxRow, first + 20);
            const QStringList below = Texts(col, first, last), captions = Texts(QStringLiteral("A"), first, last);
            for (int i = 0; i < below.size() && !below[i].isEmpty(); ++i) {
                EXPECT_EQ(captions[i], getUIT(1393)) << "row " << first + i;
                shown << below[i];
            }
            EXPECT_EQ(Texts(col, c.TableEnd + 1, c.TableEnd + 1), QStringList{QString()}) << "the empty row";
            if (!c.Whole) {
                EXPECT_EQ(shown.size(), 1 + maxRow - first + 1) << "every row to the last one used";
            }
        }
        QStringList lines = shown.join(QLatin1Char('\n')).split(QLatin1Char('\n'));
        if (!c.Whole) {
            EXPECT_EQ(lines.takeLast(), getUIT(2585)) << "the last kept row ends saying that the rest is left out";
        }
        ASSERT_GE(lines.size(), 20) << "C11 keeps the lines that fit its row";
        for (int i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i], FilterLine(i + 1));
        EXPECT_EQ(lines.size() == 150, c.Whole) << lines.size() << " lines";
        xl->CloseWorkbook(false);
        xl->CloseXL();
    }
    EXPECT_EQ(LiveChildren(), 0);
}

// Texts that all fit their rows (each merged text of the head written short)
// cost the fitting one look at the height of their rows on the Task
// Summary, and that and one look at the page breaks on the Project Summary.
TEST_F(ReportTexts, TextsThatFitTheirRowsCostOneLook)
{
    const struct {
        const char* Sheet;
        bool GrowingTable;
    } cases[] = {{"Project Summary", false}, {"Task Summary", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Sheet);
        const bool ps = !c.GrowingTable;
        const TklRHs& rhs = ps ? *kltest::RunRHs_PS(*process) : *kltest::RunRHs_TS(*process);
        TklRFs& rfs = ps ? *kltest::RunRFs_PS(*process) : *kltest::RunRFs_TS(*process);
        int texts = 0;
        for (int i = 1; i <= rfs.Count(); ++i) {
            TklRF& f = *rfs.getItems(i);
            if (f.Merge() && f.ValueKind() == rfvkText) {
                f.setStrValue(QStringLiteral("Short text %1").arg(i));
                f.setValueState(rfvsValue);
                ++texts;
            }
        }
        ASSERT_GE(texts, 5);
        OpenTemplate(QStringLiteral("xlsx"), QString::fromLatin1(c.Sheet));
        WriteFieldValues(*xl, rfs, ps ? 0 : TSItem::GrowthCost);
        xl->AutoFitRows(1, ps ? LastItemRow(rhs, rfs) : TS_FirstTaskRow - 1);
        const long height = CallsOf([&] { xl->RowsHeight(3, 11); });
        const long breaks = CallsOf([&] { xl->RowPageBreaks(); });
        QStringList unprinted;
        const long calls =
            CallsOf([&] { unprinted = FitLongTexts(*xl, rhs, rfs, ps ? 0 : TS_FirstTaskRow + 1); });
        EXPECT_TRUE(unprinted.isEmpty());
        EXPECT_LE(calls, height + (ps ? breaks : 0)) << "one height " << height << ", page breaks " << breaks;
        xl->CloseWorkbook(false);
        xl->CloseXL();
    }
}

// A Process of 65,522 tasks into the default ".xls" template, whose filter
// of 150 lines finds one row left below the tasks (row 65,536): the run
// writes its output, with every task row and the filter's lines as far as
// that row, the last of them saying that the rest is left out, and then
// warns that part of the filter will not print, naming the worksheet, the
// text and the output.
TEST_F(ReportTexts, AProcessWhoseTasksLeaveTooFewRowsWarnsThatPartOfATextWillNotPrint)
{
    const int tasks = 65522;
    const QString data = dir.file(QStringLiteral("many.xlsx"));
    {
        QFile f(data);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray file = hostile::SharedTextTasks(tasks, 0);
        ASSERT_EQ(f.write(file), file.size());
    }
    td->SCF()->setDSF_DrivePathFilenameExtn(data);
    // The Baseline alone, read from the columns it needs.
    TklSCO& o = *td->SCO();
    for (auto set : {&TklSCO::setGenerateEarlyBL, &TklSCO::setGenerateLateBL, &TklSCO::setGenerateACT,
                     &TklSCO::setGenerateTGT, &TklSCO::setGenerateEarlyTGT, &TklSCO::setGenerateLateTGT,
                     &TklSCO::setGeneratePSC, &TklSCO::setGeneratePHG, &TklSCO::setGenerateTPD, &TklSCO::setGraphCost})
        (o.*set)(false);
    Require();
    // A filter that every task passes.
    TklDSF& dsf = *td->DSF();
    dsf.Clear();
    dsf.setEnabled(true);
    TklDSFx& row = *dsf.getItems(dsf.Add());
    row.setTaskFld(QStringLiteral("B"));
    row.setTaskFldDesc(QStringLiteral("Name"));
    row.setFilterOperator(FilterOp::DoesNotContain);
    row.setTaskFldValue(Filter(150));
    UseDefaultTemplate(QStringLiteral("xls"));
    DialogLog log;
    ASSERT_TRUE(Process(log)) << log.IDs().join(' ').toStdString();
    ASSERT_EQ(log.IDs(), QStringList{QStringLiteral("UP050")});
    const QStringList& lines = log.Shown[0].Lines;
    for (const QString& line :
         {Format(getUIT(2580), {QStringLiteral("Task Summary Worksheet")}), QStringLiteral("Task Summary Worksheet: Task Summary"),
          getUIT(1393), QStringLiteral("Output File: ") + Output(), getUIT(2581)})
        EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\n" << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(LiveChildren(), 0);

    Open(Output());
    XLWorksheetPtr ts = Sheet(QStringLiteral("Task Summary"));
    EXPECT_EQ(ts->UsedRange()->Rows()->Count(), 65536);
    const XLVariant last = ts->Range(XLVariant(QStringLiteral("A65534:C65536")))->Value2();
    EXPECT_EQ(last.array()(1, 2).toText(), QStringLiteral("T%1").arg(tasks, 6, 10, QLatin1Char('0'))) << "the last task";
    EXPECT_EQ(last.array()(2, 3).toText(), QString()) << "the empty row";
    // Row 65,536 goes on with the lines after those C11 keeps, and ends
    // saying that the rest is left out.
    EXPECT_EQ(last.array()(3, 1).toText(), getUIT(1393));
    const QString c11 = ts->Range(XLVariant(QStringLiteral("C11")))->Value2().toText();
    const int kept = int(c11.count(QLatin1Char('\n'))) + 1;
    EXPECT_GE(kept, 20);
    EXPECT_TRUE(c11.endsWith(QLatin1Char('\n') + FilterLine(kept))) << c11.right(40).toStdString();
    QStringList rest = last.array()(3, 3).toText().split(QLatin1Char('\n'));
    EXPECT_EQ(rest.takeLast(), QStringLiteral("... (the rest of this text is left out)"));
    ASSERT_FALSE(rest.isEmpty());
    for (int i = 0; i < rest.size(); ++i)
        EXPECT_EQ(rest[i], FilterLine(kept + 1 + i));
    EXPECT_LT(kept + rest.size(), 150);
    Keep(Output());
}
