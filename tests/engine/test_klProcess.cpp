// The run frame of the engine: step plans and line formats, the workbook
// checks against a real LibreOffice, cancelling at every step, and the
// output file checks with their questions.
#include "app/klClock.h"
#include "spreadsheet/XLAuto_LO.h"
#include "spreadsheet/klXL_Adapter.h"
#include "tests/engine/test_Engine_Support.h"

#include <QFileInfo>
#include <QTimer>

#include <csignal>

#include <map>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace klengtest;

namespace {

// The real office, with the programs started and the workbooks opened (by
// file name) counted.
struct OfficeCounts {
    int Started = 0;
    std::map<std::string, int> Opened;
};

class CountingBooks : public XLWorkbooks {
public:
    CountingBooks(XLWorkbooksPtr Books, OfficeCounts& Counts) : m_books(std::move(Books)), m_counts(Counts) {}
    int Count() override { return m_books->Count(); }
    XLWorkbookPtr Item(const XLVariant& Index) override { return m_books->Item(Index); }
    XLWorkbookPtr Add() override { return m_books->Add(); }
    XLWorkbookPtr Open(const XLVariant& FileName, const XLVariant& UpdateLinks, const XLVariant& ReadOnly,
                       const XLVariant& Format, const XLVariant& Password, const XLVariant& WriteResPassword,
                       const XLVariant& IgnoreReadOnlyRecommended, const XLVariant& Origin, const XLVariant& Delimiter,
                       const XLVariant& Editable, const XLVariant& Notify, const XLVariant& Converter,
                       const XLVariant& AddToMru, const XLVariant& Local, const XLVariant& CorruptLoad) override
    {
        ++m_counts.Opened[QFileInfo(FileName.toText()).fileName().toStdString()];
        return m_books->Open(FileName, UpdateLinks, ReadOnly, Format, Password, WriteResPassword,
                             IgnoreReadOnlyRecommended, Origin, Delimiter, Editable, Notify, Converter, AddToMru,
                             Local, CorruptLoad);
    }

private:
    XLWorkbooksPtr m_books;
    OfficeCounts& m_counts;
};

class CountingApp : public XLApplication {
public:
    explicit CountingApp(OfficeCounts& Counts) : m_app(CreateXLApplication_LO()), m_counts(Counts)
    {
        ++m_counts.Started;
    }
    bool Visible() override { return m_app->Visible(); }
    void setVisible(bool Value) override { m_app->setVisible(Value); }
    bool DisplayAlerts() override { return m_app->DisplayAlerts(); }
    void setDisplayAlerts(bool Value) override { m_app->setDisplayAlerts(Value); }
    XLWorkbooksPtr Workbooks() override { return std::make_shared<CountingBooks>(m_app->Workbooks(), m_counts); }
    XLWorkbookPtr ActiveWorkbook() override { return m_app->ActiveWorkbook(); }
    XLWindowPtr ActiveWindow() override { return m_app->ActiveWindow(); }
    XLRangePtr Range(const XLVariant& Cell1, const XLVariant& Cell2) override { return m_app->Range(Cell1, Cell2); }
    void Quit() override { m_app->Quit(); }

private:
    XLApplicationPtr m_app;
    OfficeCounts& m_counts;
};

struct PlanCase {
    const char* name;
    bool bl, ebl, lbl, act, tgt, etgt, ltgt, psc, phg, tpd, mh, cost, filter;
    int preview, process, datePreview;
};

} // namespace

// The plans of the computed entry points follow the options.
TEST_F(EngineTest, StepPlansFollowTheOptions)
{
    const PlanCase cases[] = {
        {"baseline only", true, false, false, false, false, false, false, false, false, false, false, false, false,
         22, 53, 13},
        {"baseline with man hours", true, false, false, false, false, false, false, false, false, false, true, false,
         false, 26, 57, 13},
        {"everything", true, true, true, true, true, true, true, true, true, true, true, true, true, 88, 181, 27},
        // Variants without their series count nothing.
        {"variants alone", false, true, true, true, false, true, true, false, false, false, false, false, false,
         23, 54, 13},
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.name);
        ApplyOptions(c);
        process->InitRun(1);
        EXPECT_EQ(process->PreviewStepCount(), c.preview);
        EXPECT_EQ(process->ProcessStepCount(), c.process);
        EXPECT_EQ(process->DatePreviewStepCount(), c.datePreview);
        EXPECT_EQ(process->DSFPreviewStepCount(), c.filter ? 9 : 7);
    }
}

TEST_F(EngineTest, LineFormatsGiveOneWidthPerPlan)
{
    const struct {
        int steps;
        const char* step;
        const char* info;
    } cases[] = {{9, " [7] Go ", " [-] Go "},       {10, " [07] Go ", " [--] Go "},
                 {181, " [007] Go ", " [---] Go "}, {999, " [007] Go ", " [---] Go "},
                 {1000, " [07] Go ", " [--] Go "}};
    for (const auto& c : cases) {
        process->SetLineFormats(c.steps);
        EXPECT_EQ(Format(process->StepLineFormat(), {7, "Go"}), QString::fromLatin1(c.step)) << c.steps;
        EXPECT_EQ(Format(process->InfoLineFormat(), {"Go"}), QString::fromLatin1(c.info)) << c.steps;
    }
}

TEST_F(EngineTest, SnapshotCopiesTheDefinitionAndItsLabels)
{
    const TklFixedDate Fixed(QDate(2026, 3, 14));
    td->SCO()->setCutOffDate(41650.75);
    td->SCO()->setMHPPPD(7.5);
    td->SCF()->setDSF_OpenPassword(QStringLiteral("se cret"));
    process->InitRun(1);
    const TklRunSnapshot& r = process->Run();
    EXPECT_EQ(r.TDIndex, 1);
    EXPECT_EQ(r.CutOffDate, 41650);
    EXPECT_EQ(r.Today, 46095);
    EXPECT_EQ(r.MHPPPD, 7.5);
    EXPECT_EQ(r.DSF_OpenPassword, QStringLiteral("se cret"));
    EXPECT_EQ(r.DSF_Label, QStringLiteral("Data Source File"));
    EXPECT_EQ(r.TF_ChartDataWSLabel, QStringLiteral("Chart Data Worksheet"));
    EXPECT_EQ(r.OF_ChartDataWS, QStringLiteral("Chart Data"));
    EXPECT_EQ(r.OF_DrivePath, dir.file(QStringLiteral("out/")));
    // An early or late variant stored on under a series that is off is off.
    td->SCO()->setGenerateBL(false);
    td->SCO()->setGenerateEarlyBL(true);
    td->SCO()->setGenerateTGT(true);
    td->SCO()->setGenerateLateTGT(true);
    process->InitRun(1);
    EXPECT_FALSE(process->Run().GenerateEarlyBL);
    EXPECT_TRUE(process->Run().GenerateLateTGT);
    td->SCO()->setGenerateTGT(false);
    process->InitRun(1);
    EXPECT_FALSE(process->Run().GenerateLateTGT);
    // A second snapshot after a change works from the new value.
    td->SCO()->setCutOffDate(41700);
    process->InitRun(1);
    EXPECT_EQ(process->Run().CutOffDate, 41700);
}

// ---------------------------------------------------------------------------
// Runs against LibreOffice
// ---------------------------------------------------------------------------

TEST_F(EngineTest, ProcessWithEveryOptionNumbersItsLinesWithThreeDigits)
{
    MakeWorkbooks();
    EveryOption();
    MapEveryRow();
    DialogLog log;
    ProgressLog progress;
    EXPECT_TRUE(process->ProcessTD(1)) << log.IDs().join(",").toStdString();
    ASSERT_GE(progress.Lines.size(), 11);
    EXPECT_EQ(progress.Total, 181);
    EXPECT_EQ(progress.Steps, progress.Total);
    EXPECT_EQ(progress.Lines.first(), QStringLiteral(" [001] Opening MS Excel... Complete. "));
    EXPECT_EQ(progress.Lines[10], QStringLiteral(" [011] Closing the Template File... Complete. "));
    // The series without valid tasks are reported on the way; the run goes on.
    ASSERT_FALSE(log.Shown.empty());
    EXPECT_FALSE(log.IDs().contains(QStringLiteral("UP004")));
    EXPECT_TRUE(QFileInfo::exists(process->Run().OF_DrivePathFilenameExtn));
    EXPECT_EQ(LiveChildren(), 0);
    EXPECT_FALSE(Progress()->isVisible());
}

// A run starts one office and opens each workbook once: the workbook checks
// leave the data source and the template open for the reading and the
// writing, and the office of the reading stays for the writing.
TEST_F(EngineTest, ARunStartsOneOfficeAndOpensEachWorkbookOnce)
{
    MakeWorkbooks();
    td->SCO()->setGenerateBL(true);
    MapEveryRow();
    OfficeCounts counts;
    SetXLApplicationFactory([&counts]() -> XLApplicationPtr { return std::make_shared<CountingApp>(counts); });
    struct Case {
        const char* name;
        std::function<bool()> run;
        std::map<std::string, int> opened;
    };
    const Case cases[] = {
        {"process", [this] { return process->ProcessTD(1); }, {{"tasks.xlsx", 1}, {"template.xlsx", 1}}},
        {"preview", [this] { return process->PreviewTD(1); }, {{"tasks.xlsx", 1}}},
        {"date preview", [this] { return process->DatePreview(1); }, {{"tasks.xlsx", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(td->SCF()->getOF_DrivePathFilenameExtn());
        counts = OfficeCounts();
        DialogLog log;
        ProgressLog progress;
        EXPECT_TRUE(c.run()) << log.IDs().join(",").toStdString();
        EXPECT_EQ(counts.Started, 1);
        EXPECT_EQ(counts.Opened, c.opened);
        EXPECT_EQ(progress.Steps, progress.Total);
        EXPECT_EQ(LiveChildren(), 0);
    }
    SetXLApplicationFactory({});
}

TEST_F(EngineTest, TemplateWithoutChartDataFailsProcessButNotPreview)
{
    MakeWorkbooks(/*WithChartData=*/false);
    td->SCO()->setGenerateBL(true);
    MapEveryRow();
    {
        DialogLog log;
        ProgressLog progress;
        EXPECT_FALSE(process->ProcessTD(1));
        ASSERT_EQ(log.IDs(), QStringList{QStringLiteral("UP004")});
        const QString tf = dir.file(QStringLiteral("template.xlsx"));
        EXPECT_EQ(log.Shown[0].Lines.last(),
                  "Details: The Chart Data Worksheet was not found in the Template File.\r\n\r\n"
                  "Chart Data Worksheet: Chart Data\r\n\r\nTemplate File: "
                      + tf);
        // The first four report worksheets were verified.
        EXPECT_EQ(progress.Lines.filter(QStringLiteral("Verifying")).size(), 6);
        EXPECT_EQ(LiveChildren(), 0);
    }
    {
        DialogLog log;
        // Preview checks no template: it runs the whole pipeline.
        EXPECT_TRUE(process->PreviewTD(1));
        EXPECT_TRUE(log.IDs().isEmpty());
        EXPECT_EQ(LiveChildren(), 0);
    }
}

TEST_F(EngineTest, MissingTaskWorksheetNamesItAndTheFile)
{
    MakeWorkbooks();
    td->SCF()->setDSF_TaskWS(QStringLiteral("Nowhere"));
    td->SCO()->setGenerateBL(true);
    DialogLog log;
    EXPECT_FALSE(process->PreviewTD(1));
    ASSERT_EQ(log.IDs(), QStringList{QStringLiteral("UP002")});
    EXPECT_EQ(log.Shown[0].Lines.last(),
              "Details: The Task Worksheet was not found in the Data Source File.\r\n\r\n"
              "Task Worksheet: Nowhere\r\n\r\nData Source File: "
                  + dir.file(QStringLiteral("tasks.xlsx")));
    EXPECT_EQ(LiveChildren(), 0);
}

// A run is cancelled at each step in turn; the steps are shared out over
// four tests, each a CTest entry of its own, so that no entry runs long.
constexpr int kCancelShares = 4;

class EngineCancelTest : public EngineTest, public ::testing::WithParamInterface<int> {};

TEST_P(EngineCancelTest, CancelAtAnyStepReportsTheCancelAndQuitsTheOffice)
{
    MakeWorkbooks();
    td->SCO()->setGenerateBL(true);
    MapEveryRow();
    // The steps up to the end of the compute pipeline (the writer's steps
    // have their own tests).
    int steps = 0;
    {
        DialogLog log;
        ProgressLog progress;
        EXPECT_TRUE(process->ProcessTD(1));
        for (const QString& line : progress.Lines) {
            ++steps;
            if (line.contains(getUIT(528)))
                break;
        }
    }
    ASSERT_GE(steps, 16); // the workbook checks and the reading step
    const QStringList expected{getUIT(2391), "", "Engine test", "", getUIT(2313), ""};
    for (int step = 1 + GetParam(); step <= steps; step += kCancelShares) {
        SCOPED_TRACE(step);
        // No output file, so no run asks to overwrite it.
        QFile::remove(process->Run().OF_DrivePathFilenameExtn);
        CancelAtStep(step);
        DialogLog log;
        EXPECT_FALSE(process->ProcessTD(1));
        ASSERT_EQ(log.IDs(), QStringList{QStringLiteral("UP003")});
        EXPECT_EQ(log.Shown[0].Lines, expected);
        EXPECT_EQ(LiveChildren(), 0);
        EXPECT_FALSE(Progress()->CancelRequested);
    }
    NoCancelHook();
}

INSTANTIATE_TEST_SUITE_P(EveryStep, EngineCancelTest, ::testing::Range(0, kCancelShares));

// A cancel pressed while the office works on one long call (here: an office
// that has stopped answering while it opens the task workbook, or while it
// saves) stops the office and ends the run as cancelled; the output of an
// earlier run stays as it was, and nothing of the run is left.
TEST_F(EngineTest, CancelDuringALongCallStopsTheOfficeAndKeepsTheEarlierOutput)
{
    MakeWorkbooks();
    td->SCO()->setGenerateBL(true);
    MapEveryRow();
    const QString output = td->SCF()->getOF_DrivePathFilenameExtn();
    QFile::remove(output);
    {
        DialogLog log;
        ASSERT_TRUE(process->ProcessTD(1)) << log.IDs().join(",").toStdString();
    }
    auto bytes = [&] {
        QFile f(output);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    ASSERT_FALSE(before.isEmpty());
    const QStringList expected{getUIT(2391), "", "Engine test", "", getUIT(2313), ""};
    for (const QString& step : {Format(getUIT(628), {getUIT(1504)}), getUIT(634).section(QLatin1Char('%'), 0, 0)}) {
        SCOPED_TRACE(step.toStdString());
        bool stopped = false;
        const QMetaObject::Connection c =
            QObject::connect(Progress()->LB_Progress->model(), &QAbstractItemModel::rowsInserted, Progress(), [&] {
                if (stopped || !Progress()->Lines().last().contains(step))
                    return;
                stopped = true;
                ::kill(XLOfficeProcessId(xl->CurrentAdapter()->XLApp.get()), SIGSTOP);
                QTimer::singleShot(300, Progress(), [] { Progress()->CancelClick(); });
            });
        DialogLog log;
        log.Answers.push_back({mrYes, false}); // replace the earlier output
        EXPECT_FALSE(process->ProcessTD(1));
        QObject::disconnect(c);
        EXPECT_TRUE(stopped);
        ASSERT_EQ(log.IDs(), (QStringList{"UP028", "UP003"}));
        EXPECT_EQ(log.Shown.back().Lines, expected);
        EXPECT_EQ(bytes(), before);
        EXPECT_EQ(QDir(QFileInfo(output).path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QFileInfo(output).fileName()});
        EXPECT_EQ(LiveChildren(), 0);
        EXPECT_FALSE(Progress()->CancelRequested);
    }
}

// ---------------------------------------------------------------------------
// Output checks (a run that passes them stops at the missing data source)
// ---------------------------------------------------------------------------

class OutputChecks : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        up = std::make_unique<TklUP>();
        MakeEngine();
        QDir().mkpath(dir.file(QStringLiteral("out")));
        of = dir.file(QStringLiteral("out/output.xlsx"));
    }
    void WriteOF()
    {
        QFile f(of);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    QString Details(const DialogLog& log) const { return log.Shown.back().Lines.last(); }
    QString of;
};

TEST_F(OutputChecks, ExistingFileIsAskedOnceAndNoEndsTheRun)
{
    WriteOF();
    DialogLog log;
    log.Answers = {{mrNo, false}};
    EXPECT_FALSE(process->ProcessTD(1));
    EXPECT_EQ(log.IDs(), (QStringList{"UP028", "UP004"}));
    EXPECT_EQ(log.Shown[0].Lines,
              (QStringList{"The following Output File already exists.", "", of, "",
                           "Do you wish to overwrite the existing Output File?"}));
    EXPECT_EQ(Details(log), "Details: The following Output File already exists.\r\n\r\n" + of);
    EXPECT_FALSE(process->OFOverwriteConfirmed);
    // The run ended before the progress window was planned.
    EXPECT_EQ(Progress()->TotalSteps, 0);
    EXPECT_EQ(LiveChildren(), 0);
}

TEST_F(OutputChecks, YesIsNotAskedAgainBeforeTheSave)
{
    WriteOF();
    DialogLog log;
    log.Answers = {{mrYes, false}};
    process->ProcessTD(1); // goes on and fails at the missing data source
    EXPECT_EQ(log.IDs(), (QStringList{"UP028", "UP004"}));
    EXPECT_TRUE(process->OFOverwriteConfirmed);
    // The checks before the save: folder, read-only, in use; no question.
    DialogLog again;
    process->CheckOF(false);
    EXPECT_TRUE(again.Shown.empty());
    EXPECT_EQ(LiveChildren(), 0);
}

TEST_F(OutputChecks, TheCheckBoxSwitchesTheQuestionOffForLaterRuns)
{
    WriteOF();
    {
        DialogLog log;
        log.Answers = {{mrNo, true}};
        process->ProcessTD(1);
        EXPECT_EQ(log.IDs().first(), "UP028");
        EXPECT_FALSE(up->PromptOnOverwriteOF());
    }
    DialogLog log;
    process->ProcessTD(1);
    EXPECT_EQ(log.IDs(), QStringList{"UP004"}); // no question; the data source is missing
}

TEST_F(OutputChecks, ReadOnlyFileFailsWithoutAQuestion)
{
    WriteOF();
    QFile::setPermissions(of, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    DialogLog log;
    EXPECT_FALSE(process->ProcessTD(1));
    EXPECT_EQ(log.IDs(), QStringList{"UP004"});
    EXPECT_EQ(Details(log), "Details: The following Output File exists, and is read-only.\r\n\r\n" + of
                                + "\r\n\r\nUnable to overwrite the existing Output File.");
}

// A folder this user cannot write into: its write permission removed, and
// where that does not hold (root) a read-only mount of it; none when this
// process may not mount either.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& Folder) : m_folder(QFile::encodeName(Folder))
    {
        QDir().mkpath(Folder);
        ::chmod(m_folder.constData(), 0555);
        if (Writable())
            m_mounted = ::mount(m_folder.constData(), m_folder.constData(), nullptr, MS_BIND, nullptr) == 0 &&
                        ::mount(nullptr, m_folder.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }
    ~ReadOnlyFolder()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
        ::chmod(m_folder.constData(), 0755);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    bool Writable() const { return ::access(m_folder.constData(), W_OK) == 0; }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

// An output folder that cannot be written to ends the run at the start
// checks, before any work, as does the folder of a template file to make.
TEST_F(OutputChecks, AFolderThatCannotBeWrittenEndsTheRunAtTheStart)
{
    const QString folder = dir.file(QStringLiteral("out"));
    ReadOnlyFolder readOnly(folder);
    if (readOnly.Writable())
        GTEST_SKIP() << "no folder can be made read-only for this user here";
    DialogLog log;
    EXPECT_FALSE(process->ProcessTD(1));
    EXPECT_EQ(log.IDs(), QStringList{"UP004"});
    EXPECT_EQ(Details(log), "Details: The following Output File Folder cannot be written to.\r\n\r\n" + folder
                                + "/\r\n\r\nUnable to save the Output File in the Output File Folder.");
    EXPECT_EQ(Progress()->TotalSteps, 0);
    EXPECT_EQ(LiveChildren(), 0);

    process->InitRun(1);
    try {
        process->CheckTFFile(folder + QStringLiteral("/template.xlsx"));
        ADD_FAILURE() << "the template file's folder was taken";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "The following Template File Folder cannot be written to.\r\n\r\n" + folder
                                 + "\r\n\r\nUnable to save the Template File in the Template File Folder.");
    }
}

TEST_F(OutputChecks, FileInUseAsksUntilClosedOrRefused)
{
    WriteOF();
    const QString lock = dir.file(QStringLiteral("out/.~lock.output.xlsx#"));
    QFile(lock).open(QIODevice::WriteOnly);
    {
        DialogLog log;
        log.Answers = {{mrYes, false}, {mrNo, false}};
        EXPECT_FALSE(process->ProcessTD(1));
        EXPECT_EQ(log.IDs(), (QStringList{"UP027", "UP027", "UP004"}));
        EXPECT_EQ(log.Shown[0].Lines.last(), "Do you wish to continue?");
        EXPECT_EQ(Details(log), "Details: The following Output File already exists, and is open.\r\n\r\n" + of
                                    + "\r\n\r\nPlease close the Output File and try again.");
    }
    // Closed while the question is shown: Yes goes on to the overwrite question.
    DialogLog log;
    log.Answers = {{mrYes, false}, {mrNo, false}};
    log.OnAnswer = [lock] { QFile::remove(lock); };
    process->ProcessTD(1);
    EXPECT_EQ(log.IDs(), (QStringList{"UP027", "UP028", "UP004"}));
}

TEST_F(OutputChecks, MissingFolderIsCreatedOnYesOrWithoutPrompt)
{
    td->SCF()->setOF_DrivePathFilenameExtn(dir.file(QStringLiteral("new/sub/output.xlsx")));
    {
        DialogLog log;
        log.Answers = {{mrNo, false}};
        EXPECT_FALSE(process->ProcessTD(1));
        EXPECT_EQ(log.IDs(), (QStringList{"UP026", "UP004"}));
        EXPECT_TRUE(Details(log).startsWith("Details: The following Output File Folder does not exist."));
        EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("new"))));
    }
    up->setPromptOnCreateOFFolder(false);
    DialogLog log;
    process->ProcessTD(1);
    EXPECT_EQ(log.IDs(), QStringList{"UP004"});
    EXPECT_TRUE(QFileInfo(dir.file(QStringLiteral("new/sub"))).isDir());
}

TEST_F(OutputChecks, TemplateFileChecksAskWithoutCheckBoxOrPreferences)
{
    up->setPromptOnOverwriteOF(false);
    up->setPromptOnCreateOFFolder(false);
    process->InitRun(1);
    const QString tf = dir.file(QStringLiteral("new/template.xlsx"));
    {
        DialogLog log;
        log.Answers = {{mrNo, false}};
        const QString message = [&] {
            try {
                process->CheckTFFile(tf);
            } catch (const Exception& e) {
                return e.Message;
            }
            return QString();
        }();
        EXPECT_EQ(log.IDs(), QStringList{"UP029"});
        EXPECT_TRUE(message.startsWith("The following Template File Folder does not exist."));
    }
    DialogLog log;
    log.Answers = {{mrYes, false}};
    process->CheckTFFile(tf); // the folder is created on Yes
    EXPECT_TRUE(QFileInfo(dir.file(QStringLiteral("new"))).isDir());
    QFile f(tf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    log.Answers = {{mrNo, false}};
    EXPECT_THROW(process->CheckTFFile(tf), Exception);
    EXPECT_EQ(log.IDs(), (QStringList{"UP029", "UP031"}));
    EXPECT_EQ(log.Shown.back().Lines.first(), "The following Template File already exists.");
    EXPECT_FALSE(StdDlg()->CB_StdDlg->isVisibleTo(StdDlg()));
}
