// Whole Process runs of the sample project against a real LibreOffice: the
// sample task workbook and the default template as the build makes them,
// processed into an output workbook that is read back from the saved file,
// a template made from that output and processed again, and saves that fail
// part way.
#include "engine/klReportCells.h"
#include "spreadsheet/klXL_Adapter.h"
#include "tests/engine/test_Sample_Support.h"
#include "tests/spreadsheet/HostileWorkbooks.h"
#include "tests/support/RunReports.h"

#include <QProcess>
#include <QRegularExpression>
#include <csignal>
#include <sys/mount.h>

using namespace klengtest;

namespace {

const char* const ReportSheets[] = {"Project Summary", "Task Summary", "Baseline Summary", "Target Summary",
                                    "Chart Data"};

// What a summary field item's cell holds once written: its value as a number
// or text, "No Data" or "N/A" by its state.
XLVariant Written(const TklRF& Item)
{
    switch (Item.ValueState()) {
    case rfvsNoData: return XLVariant("No Data");
    case rfvsNA: return XLVariant("N/A");
    case rfvsValue: break;
    }
    switch (Item.ValueKind()) {
    case rfvkText: return Item.StrValue().isEmpty() ? XLVariant() : XLVariant(Item.StrValue());
    case rfvkInteger: return XLVariant(double(Item.IntValue()));
    case rfvkFloat: return XLVariant(Item.FloatValue());
    case rfvkDate: return XLVariant(std::floor(Item.DateValue()));
    }
    return {};
}

// Equal values, numbers to the fifteen digits a saved workbook keeps.
void ExpectSame(const XLVariant& Saved, const XLVariant& Expected)
{
    if (Saved.isNumber() && Expected.isNumber())
        EXPECT_NEAR(Saved.toNumber(), Expected.toNumber(), 1e-13 * std::max(1.0, std::abs(Expected.toNumber())));
    else
        EXPECT_EQ(Saved, Expected);
}

// The cells of the three summary worksheets the run of engine P writes, with
// their contents.
using TSummaryCells = std::vector<std::tuple<QString, QString, XLVariant>>;
TSummaryCells SummaryCells(TklProcess& P)
{
    TSummaryCells cells;
    const std::pair<const char*, TklRFs*> lists[] = {
        {"Project Summary", kltest::RunRFs_PS(P)}, {"Baseline Summary", kltest::RunRFs_BLS(P)}, {"Target Summary", kltest::RunRFs_TGTS(P)}};
    for (const auto& [sheet, rfs] : lists)
        for (int i = 1; i <= rfs->Count(); ++i)
            cells.emplace_back(QString::fromLatin1(sheet), rfs->getItems(i)->Cell(), Written(*rfs->getItems(i)));
    return cells;
}

// A tiny file system mounted over a folder for the life of the object, or
// nothing when this process may not mount one.
class TinyDisk {
public:
    TinyDisk(const QString& Folder, const char* Size) : m_folder(Folder)
    {
        QDir().mkpath(Folder);
        const QByteArray options = QByteArray("size=") + Size;
        m_mounted = ::mount("tmpfs", QFile::encodeName(Folder).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~TinyDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    TinyDisk(const TinyDisk&) = delete;
    TinyDisk& operator=(const TinyDisk&) = delete;
    bool Mounted() const { return m_mounted; }

private:
    QString m_folder;
    bool m_mounted = false;
};

class OutputRunTest : public SampleRunTest {
protected:
    // The number of Chart Data rows from row 8 on whose column A holds a day
    // as a date cell, each the day after the one above (a fault adds a failure).
    int ChartDays()
    {
        const XLVariant a = m_book->Worksheets()->Item(XLVariant("Chart Data"))->Range(XLVariant("A8"), XLVariant("A3000"))->Value();
        int n = 0;
        for (int r = 1; r <= a.array().RowCount() && !a.array().at(r, 1).isEmpty(); ++r, ++n) {
            const XLVariant& d = a.array().at(r, 1);
            EXPECT_TRUE(d.isDate()) << d.debugString().toStdString();
            if (r > 1) {
                EXPECT_EQ(d.toNumber() - a.array().at(r - 1, 1).toNumber(), 1) << "row " << 7 + r;
            }
        }
        return n;
    }
    // The last rows of every cell range the charts of the saved output read
    // from its Chart Data worksheet.
    std::set<int> ChartRangeEnds(const QString& Path)
    {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), Path, QStringLiteral("xl/charts/chart*.xml")});
        EXPECT_TRUE(unzip.waitForFinished(-1));
        const QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
        std::set<int> ends;
        static const QRegularExpression range(QStringLiteral("\\$([A-Z]+)\\$8:\\$\\1\\$(\\d+)"));
        for (auto it = range.globalMatch(xml); it.hasNext();)
            ends.insert(it.next().captured(2).toInt());
        return ends;
    }
};

} // namespace

TEST_F(OutputRunTest, ProcessOfTheSampleWritesEveryDayChartedAndThePreviewsSummary)
{
    DialogLog log;
    ASSERT_TRUE(process->PreviewTD(1)) << log.IDs().join(' ').toStdString();
    const TSummaryCells preview = SummaryCells(*process);
    ASSERT_TRUE(Process(log)) << log.IDs().join(' ').toStdString();
    EXPECT_EQ(LiveChildren(), 0);
    ASSERT_TRUE(QFile::exists(Output()));

    Open(Output());
    EXPECT_EQ(m_book->Worksheets()->Item(XLVariant(1))->Name(), QStringLiteral("Project Summary"));
    const int days = ChartDays();
    EXPECT_GT(days, 200); // the sample spans most of a year
    EXPECT_EQ(ChartRangeEnds(Output()), std::set<int>{7 + days});
    for (const auto& [sheet, cell, value] : preview) {
        SCOPED_TRACE((sheet + QLatin1Char('!') + cell).toStdString());
        ExpectSame(Value(sheet, cell), value);
    }
    // The slippage of each task's start shows in its row: the worked-to
    // (Target) start against the Baseline start of the task workbook.
    const XLVariant slip = m_book->Worksheets()->Item(XLVariant("Task Summary"))->Range(XLVariant("P13"), XLVariant("P312"))->Value2();
    XLWorkbookPtr tasks = WorkbookMaker::Get().Open(dir.file(QStringLiteral("tasks.xlsx")));
    const XLVariant starts = tasks->Worksheets()->Item(XLVariant(1))->Range(XLVariant("C2"), XLVariant("K301"))->Value2();
    tasks->Close(XLVariant(false));
    int late = 0;
    for (int i = 1; i <= 300; ++i) {
        SCOPED_TRACE(i);
        const double expected = starts.array().at(i, 9).toNumber() - starts.array().at(i, 1).toNumber();
        EXPECT_EQ(slip.array().at(i, 1), XLVariant(expected));
        late += expected > 0;
    }
    EXPECT_GT(late, 0);
}

TEST_F(OutputRunTest, TemplateFromTheOutputResetsTheTablesAndProcessesToTheSameValues)
{
    DialogLog log;
    ASSERT_TRUE(Process(log)) << log.IDs().join(' ').toStdString();
    const QString first = dir.file(QStringLiteral("out/first.xlsx"));
    ASSERT_TRUE(QFile::rename(Output(), first));

    const QString tf = dir.file(QStringLiteral("made/template.xlsx"));
    QDir().mkpath(dir.file(QStringLiteral("made")));
    ASSERT_TRUE(process->CreateTF(1, tf, first, QStringLiteral("Project Summary"), QStringLiteral("Task Summary"),
                                     QStringLiteral("Baseline Summary"), QStringLiteral("Target Summary"),
                                     QStringLiteral("Chart Data")))
        << log.IDs().join(' ').toStdString();
    Open(tf);
    // Two table rows each: the Task Summary's 13 and 14, the Chart Data's 8 and 9.
    EXPECT_TRUE(Value(QStringLiteral("Task Summary"), QStringLiteral("C13")).isEmpty());
    EXPECT_TRUE(Value(QStringLiteral("Task Summary"), QStringLiteral("A15")).isEmpty());
    EXPECT_EQ(m_book->Worksheets()->Item(XLVariant("Task Summary"))->UsedRange()->Rows()->Count(), 14);
    EXPECT_EQ(m_book->Worksheets()->Item(XLVariant("Chart Data"))->UsedRange()->Rows()->Count(), 9);
    EXPECT_EQ(ChartRangeEnds(tf), std::set<int>{9});

    td->SCF()->setTF_DrivePathFilenameExtn(tf);
    ASSERT_TRUE(Process(log)) << log.IDs().join(' ').toStdString();
    EXPECT_EQ(LiveChildren(), 0);
    XLWorkbookPtr again = WorkbookMaker::Get().Open(Output());
    Open(first);
    for (const char* sheet : ReportSheets) {
        SCOPED_TRACE(sheet);
        EXPECT_EQ(again->Worksheets()->Item(XLVariant(sheet))->UsedRange()->Value2(), UsedValues(QLatin1String(sheet)));
    }
    again->Close(XLVariant(false));
}

// A save that fails part way (the output folder gone when the save starts, or
// a disk that fills up) ends the run with the failure's details, and leaves
// neither an output file, nor a part of one, nor an office running.
TEST_F(OutputRunTest, FailedSaveReportsItsDetailsAndLeavesNothingBehind)
{
    for (const bool vanish : {true, false}) {
        SCOPED_TRACE(vanish ? "vanished folder" : "full disk");
        const QString folder = dir.file(vanish ? QStringLiteral("gone") : QStringLiteral("tiny"));
        QDir().mkpath(folder);
        std::unique_ptr<TinyDisk> disk;
        if (!vanish) {
            disk = std::make_unique<TinyDisk>(folder, "48k");
            if (!disk->Mounted()) {
                std::fprintf(stderr, "no tiny disk can be mounted here; the full disk case is left out\n");
                continue;
            }
        }
        td->SCF()->setOF_DrivePathFilenameExtn(folder + QStringLiteral("/output.xlsx"));
        // The folder goes once the save step has begun, after its checks.
        auto* model = Progress()->LB_Progress->model();
        const QMetaObject::Connection c = QObject::connect(model, &QAbstractItemModel::rowsInserted, Progress(), [&] {
            if (vanish && Progress()->Lines().last().contains(QLatin1String("Saving the")))
                QDir(folder).removeRecursively();
        });
        DialogLog log;
        EXPECT_FALSE(process->ProcessTD(1));
        QObject::disconnect(c);
        ASSERT_EQ(log.IDs(), QStringList{QStringLiteral("UP004")});
        const QString details = log.Shown[0].Lines.join(QLatin1Char('\n'));
        EXPECT_TRUE(details.contains(QLatin1String("Details: "))) << details.toStdString();
        EXPECT_TRUE(details.contains(QDir::toNativeSeparators(folder + QStringLiteral("/output.xlsx"))))
            << details.toStdString();
        if (!vanish) {
            EXPECT_TRUE(details.contains(QLatin1String("No space left on device"))) << details.toStdString();
        }
        EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/output.xlsx")));
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
        EXPECT_EQ(LiveChildren(), 0);
    }
}

// An office that dies while the output workbook is being written, or saved:
// the lines name the output file, and the template file only as the source
// of the save.
TEST_F(OutputRunTest, AnOfficeThatDiesWhileTheOutputIsWrittenNamesTheOutputFile)
{
    const struct {
        const char* step;
        const char* firstLine;
    } cases[] = {
        {"Inserting Data in the Task Summary", "Unable to insert "},
        {"Saving the Template File as the Output File", "Unable to save the Template File as the Output File."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        auto* model = Progress()->LB_Progress->model();
        const QMetaObject::Connection k = QObject::connect(model, &QAbstractItemModel::rowsInserted, Progress(), [&] {
            if (Progress()->Lines().last().contains(QLatin1String(c.step)))
                if (const pid_t pid = XLOfficeProcessId(xl->CurrentAdapter()->XLApp.get()); pid > 0)
                    ::kill(-pid, SIGKILL);
        });
        DialogLog log;
        EXPECT_FALSE(Process(log));
        QObject::disconnect(k);
        ASSERT_EQ(log.IDs(), QStringList{QStringLiteral("UP004")});
        const QString lines = log.Shown[0].Lines.join(QLatin1Char('\n'));
        EXPECT_TRUE(lines.contains(QLatin1String(c.firstLine))) << lines.toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("Output File: ") + Output())) << lines.toStdString();
        EXPECT_TRUE(lines.contains(QLatin1String("Details: LibreOffice stopped unexpectedly."))) << lines.toStdString();
        if (QLatin1String(c.step).startsWith(QLatin1String("Inserting"))) {
            EXPECT_FALSE(lines.contains(QLatin1String("Template File"))) << lines.toStdString();
        }
        EXPECT_FALSE(QFile::exists(Output()));
        EXPECT_EQ(LiveChildren(), 0);
    }
}

// A task worksheet whose used range reaches further than the output's Task
// Summary can hold ends the run as soon as the used range is known, with
// both numbers and what to do: where a stray cell far below the tasks makes
// it so, clear the cells below the last Task; where the Tasks go on past the
// rows the Task Summary holds (65,525 of them into an ".xls" output, or the
// sample's tasks again at the end of an ".xlsx" task worksheet), how many an
// ".xls" template holds and that an ".xlsx" one holds more, or, in an
// ".xlsx" one already, to process fewer.
namespace {

// The rows an .xls and an .xlsx Task Summary hold from its first task row, 13.
constexpr int kXlsRoom = 65536 - 13 + 1, kXlsxRoom = 1048576 - 13 + 1;

struct TooManyRowsCase {
    const char* name;
    const char* ext;
    int strayRow; // a stray cell in the sample's task worksheet, or
    int copyTo;   // the sample's tasks copied to the rows ending here, or
    int tasks;    // a task list of so many tasks
    int lastRow;
    int room;
    enum { clearBelow, useXlsx, processFewer } cause;
};
class OutputRunTooManyRows : public OutputRunTest, public ::testing::WithParamInterface<TooManyRowsCase> {};

} // namespace

TEST_P(OutputRunTooManyRows, EndTheRunAtOnce)
{
    const TooManyRowsCase& c = GetParam();
    const QString cause =
        c.cause == TooManyRowsCase::clearBelow
            ? QStringLiteral("Its last used row is row %1: please clear any cells below the last Task.").arg(c.lastRow)
        : c.cause == TooManyRowsCase::useXlsx
            ? QStringLiteral("An .xls Template File holds at most %1 Tasks in its Task Summary Worksheet, an .xlsx one "
                             "up to %2: please use an .xlsx Template File, or process fewer Tasks.")
                  .arg(kXlsRoom)
                  .arg(kXlsxRoom)
            : QStringLiteral("Please process fewer Tasks.");
    const QString data = dir.file(QStringLiteral("data.xlsx"));
    QFile::remove(data);
    if (c.tasks > 0) {
        QFile f(data);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray file = hostile::SharedTextTasks(c.tasks, 0);
        ASSERT_EQ(f.write(file), file.size());
    } else {
        XLWorkbookPtr tasks = WorkbookMaker::Get().Open(dir.file(QStringLiteral("tasks.xlsx")));
        XLWorksheetPtr ws = tasks->Worksheets()->Item(XLVariant(1));
        if (c.strayRow > 0)
            ws->Range(XLVariant(QStringLiteral("F%1").arg(c.strayRow)))->setValue(XLVariant("stray"));
        else
            ws->Range(XLVariant(QStringLiteral("A%1:S%2").arg(c.copyTo - 299).arg(c.copyTo)))
                ->setValue2(ws->Range(XLVariant(QStringLiteral("A2:S301")))->Value2());
        tasks->SaveAs(XLVariant(data));
        tasks->Close(XLVariant(false));
    }
    td->SCF()->setDSF_DrivePathFilenameExtn(data);
    UseDefaultTemplate(QLatin1String(c.ext));
    DialogLog log;
    EXPECT_FALSE(Process(log));
    ASSERT_EQ(log.IDs(), QStringList{QStringLiteral("UP004")});
    const QString details = log.Shown[0].Lines.last();
    EXPECT_EQ(details.toStdString(),
              (QStringLiteral("Details: The Task Worksheet holds %1 Task rows, more than the %2 Tasks that "
                              "the Task Summary Worksheet can hold.\r\n\r\nTask Worksheet: Tasks\r\n\r\n")
                   .arg(c.lastRow - 1)
                   .arg(c.room) +
               cause)
                  .toStdString());
    // Nothing was read past the used range.
    for (const QString& line : Progress()->Lines())
        EXPECT_FALSE(line.contains(QLatin1String("Extracting"))) << line.toStdString();
    EXPECT_EQ(LiveChildren(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputRunTooManyRows,
    ::testing::Values(
        TooManyRowsCase{"StrayCellInTheLastRow_xlsx", "xlsx", 1048576, 0, 0, 1048576, kXlsxRoom,
                        TooManyRowsCase::clearBelow},
        TooManyRowsCase{"StrayCellPastTheRoom_xls", "xls", 70000, 0, 0, 70000, kXlsRoom, TooManyRowsCase::clearBelow},
        TooManyRowsCase{"TasksPastTheRoom_xls", "xls", 0, 0, kXlsRoom + 1, kXlsRoom + 2, kXlsRoom,
                        TooManyRowsCase::useXlsx},
        TooManyRowsCase{"TasksToTheLastRow_xlsx", "xlsx", 0, 1048576, 0, 1048576, kXlsxRoom,
                        TooManyRowsCase::processFewer}),
    [](const ::testing::TestParamInfo<TooManyRowsCase>& Info) { return std::string(Info.param.name); });
