// Process runs over a task list whose cells show far more text than its
// file holds (one shared text of 32,767 characters in every row of a column
// no map names) and whose man hours column holds error cells, whose
// displayed texts the run reads: the program reads the texts of the cells it
// needs alone, so its memory and what its office writes to the temporary
// folder do not grow with that column; a read that passes what one read may
// take ends the run with a message that names the workbook. Task lists whose
// number formats or long texts make a column show more than one read may
// take end the run with that message, whatever column it is and however far
// past the bound it goes, before any large export is written or any large
// block of texts fetched; one within the bound is read a part at a time, and
// one whose number format shows nothing for a text counts nothing for it.
#include "tests/engine/test_Sample_Support.h"
#include "tests/spreadsheet/HostileWorkbooks.h"
#include "tests/support/ProgramPeaks.h"

using namespace klengtest;

namespace {

class ShownRuns : public SampleRunTest {};

TEST_F(ShownRuns, ATaskListThatShowsMoreThanItHoldsIsReadWithinTheProgramsMemory)
{
    const int rows = 5000;
    const struct {
        const char* name;
        int errors;
        // The most characters one read may answer (0: as set).
        long long limit;
        // The run's detail line for the workbook's path; none for a run that processes.
        std::function<QString(const QString&)> details;
    } cases[] = {
        {"without error cells", 0, 0, nullptr},
        {"with 80 #N/A cells in the man hours column", 80, 0, nullptr},
        // The task IDs read as shown take 35,000 characters.
        {"the same, with one read allowed 20,000 characters", 80, 20000,
         [](const QString& path) {
             return QStringLiteral("Details: The workbook '%1' shows too much text to be read: the cells A2:A5001 of "
                                   "its worksheet 'Tasks' show more than the 1 MB of text one read may take.")
                 .arg(path);
         }},
    };
    const QString tasks = dir.file(QStringLiteral("shown.xlsx"));
    td->SCF()->setDSF_DrivePathFilenameExtn(tasks);
    long long plainPeak = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            QFile f(tasks);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            const QByteArray file = hostile::SharedTextTasks(rows, c.errors);
            ASSERT_EQ(f.write(file), file.size());
        }
        QFile::remove(Output());
        const long long limit = XLSetShownTextLimit(c.limit);
        const long long temporary = kltest::OfficeFolderBytes::Now();
        ASSERT_TRUE(kltest::ResetProgramPeak());
        long long peak = 0, written = 0;
        DialogLog log;
        {
            kltest::OfficeFolderBytes watch;
            const bool processed = Process(log);
            peak = kltest::ProgramPeak();
            written = watch.Largest() - temporary;
            EXPECT_EQ(processed, !c.details);
        }
        XLSetShownTextLimit(limit);
        if (c.details) {
            ASSERT_EQ(log.IDs(), QStringList{QStringLiteral("UP004")});
            const QStringList& lines = log.Shown[0].Lines;
            EXPECT_TRUE(lines.contains(c.details(tasks))) << lines.join(QLatin1Char('\n')).toStdString();
            EXPECT_FALSE(QFile::exists(Output()));
        } else {
            EXPECT_TRUE(log.IDs().isEmpty()) << log.IDs().join(' ').toStdString();
            EXPECT_TRUE(QFile::exists(Output()));
        }
        EXPECT_EQ(LiveChildren(), 0);
        // A whole-sheet text export would take 491 MB of the temporary
        // folder, and three times that of the program's memory.
        EXPECT_LT(written, 64LL << 20) << written;
        if (c.errors == 0)
            plainPeak = peak;
        else
            EXPECT_LE(peak, 2 * plainPeak) << "peak " << (peak >> 20) << " MB, without error cells "
                                           << (plainPeak >> 20) << " MB";
    }
}

struct ShownColumnCase {
    const char* name;
    int rows;
    QString (*idFormat)(), (*notesFormat)();
    // The column of the notes (Z) as what it is read for: a filter on it,
    // or the Task Name.
    bool filter, names;
    // The cells named; none for a run that processes.
    const char* cells;
    // The filter's operator.
    std::uint8_t op = FilterOp::IsNotBlank;
};
class ShownColumnRuns : public ShownRuns, public ::testing::WithParamInterface<ShownColumnCase> {};

TEST_P(ShownColumnRuns, ThatShowMoreThanOneReadMayTakeEndNamingTheirCells)
{
    const ShownColumnCase& c = GetParam();
    const QString tasks = dir.file(QStringLiteral("shown.xlsx"));
    td->SCF()->setDSF_DrivePathFilenameExtn(tasks);
    {
        QFile f(tasks);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray file = hostile::SharedTextTasks(c.rows, 0, c.idFormat ? c.idFormat() : QString(),
                                                         c.notesFormat ? c.notesFormat() : QString());
        ASSERT_EQ(f.write(file), file.size());
    }
    td->DSM()->getItems(DSMRow::TaskName)->setTaskFld(c.names ? QStringLiteral("Z") : QStringLiteral("B"));
    TklDSF& dsf = *td->DSF();
    while (dsf.Count() > 0)
        dsf.Delete(1);
    dsf.setEnabled(c.filter);
    if (c.filter) {
        TklDSFx& x = *dsf.getItems(dsf.Add());
        x.setTaskFld(QStringLiteral("Z"));
        x.setFilterOperator(c.op);
    }
    QFile::remove(Output());
    XLTakeShownParts();
    const long long temporary = kltest::OfficeFolderBytes::Now();
    long long written = 0;
    DialogLog log;
    {
        kltest::OfficeFolderBytes watch;
        EXPECT_EQ(Process(log), !c.cells);
        written = watch.Largest() - temporary;
    }
    const XLShownParts parts = XLTakeShownParts();
    EXPECT_LE(parts.exportBytes, 12LL << 20);
    EXPECT_LE(parts.fetchUnits, 4LL << 20);
    EXPECT_LT(written, 64LL << 20) << written;
    EXPECT_EQ(LiveChildren(), 0);
    if (!c.cells) {
        EXPECT_TRUE(log.IDs().isEmpty()) << log.IDs().join(' ').toStdString();
        EXPECT_TRUE(QFile::exists(Output()));
        EXPECT_EQ(process->TaskTable().EQFilterTaskCount, c.rows) << "every task passes the filter";
        return;
    }
    ASSERT_EQ(log.Shown.size(), 1u) << log.IDs().join(' ').toStdString();
    const QStringList& lines = log.Shown[0].Lines;
    const QString details =
        QStringLiteral("The workbook '%1' shows too much text to be read: the cells %2 of its worksheet 'Tasks' "
                       "show more than the 256 MB of text one read may take.")
            .arg(tasks, QLatin1String(c.cells));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(details); }))
        << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(QFile::exists(Output()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShownColumnRuns,
    ::testing::Values(
        // Task IDs shown through a literal of 30,000 characters.
        ShownColumnCase{"IDsThroughALongLiteral", 5000,
                        [] { return QLatin1Char('"') + QString(30000, QLatin1Char('x')) + QStringLiteral("\"0"); },
                        nullptr, false, false, "A2:A5001"},
        ShownColumnCase{"AFilterOnLongNotes", 5000, nullptr, nullptr, true, false, "Z2:Z5001"},
        ShownColumnCase{"AFilterOnNotesThroughAHundredAt", 50, nullptr,
                        [] { return QString(100, QLatin1Char('@')); }, true, false, "Z2:Z51"},
        ShownColumnCase{"LongTaskNames", 5000, nullptr, nullptr, false, true, "Z2:Z5001"},
        ShownColumnCase{"AFilterOnLongNotesWithinTheBound", 1000, nullptr, nullptr, true, false, nullptr},
        // ";;;" shows nothing for a text: the notes show nothing, however long.
        ShownColumnCase{"AFilterOnLongNotesThatShowNothing", 5000, nullptr, [] { return QStringLiteral(";;;"); }, true,
                        false, nullptr, FilterOp::IsBlank}),
    [](const ::testing::TestParamInfo<ShownColumnCase>& Info) { return std::string(Info.param.name); });

// Task IDs, names and a filtered field that hold tabs, with and without
// line breaks (the office keeps a text with a line break as paragraphs, and
// gives its tabs to a read of many cells as U+0001), texts that hold U+0001
// of their own, and one that begins with an apostrophe: a Process into each
// kind of output gives each Task Summary cell its task's text, with a CR
// LF, or a lone CR, as the line feed the office keeps of a text it is given,
// and the filter, which reads the displayed texts, sees the tabs.
TEST_F(ShownRuns, TabsInTextsReachTheTaskSummaryAsTheyAre)
{
    const QStringList texts = {QStringLiteral("tab\tand line feed\nnext"), QStringLiteral("tab\tand CR LF\r\nnext"),
                               QStringLiteral("tab\tand lone CR\rnext"),   QStringLiteral("a tab\talone"),
                               QStringLiteral("\tfirst\nthen"),            QStringLiteral("last\nthen\t"),
                               QStringLiteral("\tat both ends\t"),         QStringLiteral("several\t\ttabs\n\tin\t"),
                               QStringLiteral("one\x01of its own"),        QStringLiteral("one\x01and\ta tab\nnext"),
                               QStringLiteral("'quoted\ttab\nnext")};
    const int rows = 2 * static_cast<int>(texts.size());
    const QString tasks = dir.file(QStringLiteral("tabs.xlsx"));
    {
        QFile f(tasks);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray file = hostile::SharedTextTasks(rows, 0, {}, {}, texts);
        ASSERT_EQ(f.write(file), file.size());
    }
    td->SCF()->setDSF_DrivePathFilenameExtn(tasks);
    // The notes (Z) show a tab, or are the text of its own U+0001 alone.
    TklDSF& dsf = *td->DSF();
    while (dsf.Count() > 0)
        dsf.Delete(1);
    dsf.setEnabled(true);
    const std::pair<std::uint8_t, QString> criteria[] = {{FilterOp::Contains, QStringLiteral("\t")},
                                                         {FilterOp::Equals, texts[8]}};
    for (const auto& [op, value] : criteria) {
        TklDSFx& x = *dsf.getItems(dsf.Add());
        x.setAndFlag(false);
        x.setTaskFld(QStringLiteral("Z"));
        x.setFilterOperator(op);
        x.setTaskFldValue(value);
    }
    for (const char* ext : {"xlsx", "xls"}) {
        SCOPED_TRACE(ext);
        UseDefaultTemplate(QLatin1String(ext));
        QFile::remove(Output());
        DialogLog log;
        ASSERT_TRUE(Process(log)) << log.IDs().join(' ').toStdString();
        EXPECT_TRUE(log.IDs().isEmpty()) << log.IDs().join(' ').toStdString();
        Open(Output());
        // The task's number, ID and name, and the first column of its figures.
        const XLVariant got = Sheet(QStringLiteral("Task Summary"))
                                  ->Range(XLVariant("A13"), XLVariant(QStringLiteral("D%1").arg(12 + rows)))
                                  ->Value2();
        ASSERT_TRUE(got.isArray());
        for (int i = 1; i <= rows; ++i) {
            QString text = texts[(i - 1) % texts.size()];
            text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
            SCOPED_TRACE(text.toStdString());
            EXPECT_EQ(got.array()(i, 2), XLVariant(text));
            EXPECT_EQ(got.array()(i, 3), XLVariant(text));
            EXPECT_NE(got.array()(i, 4), XLVariant(getUIT(1638))) << "the task passes the filter";
        }
        m_book->Close(XLVariant(false));
        m_book.reset();
    }
    EXPECT_EQ(LiveChildren(), 0);
}

} // namespace

// A read that passes what one read may take gives the same reason, naming
// the workbook, the worksheet and the cells, whether a Process, a Preview or
// a Date Preview reads the column or the value list of a definition does;
// the value list's message keeps its own lines (the column, the worksheet,
// the workbook) before it.
TEST_F(ShownRuns, AReadPastItsBoundGivesItsReasonInEveryRunThatReadsTheColumn)
{
    const QString tasks = dir.file(QStringLiteral("shown.xlsx"));
    {
        QFile f(tasks);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray file = hostile::SharedTextTasks(200, 0);
        ASSERT_EQ(f.write(file), file.size());
    }
    td->SCF()->setDSF_DrivePathFilenameExtn(tasks);
    // The task IDs of column A, shown, take 1,400 characters.
    const QString reason =
        QStringLiteral("Details: The workbook '%1' shows too much text to be read: the cells A2:A201 of its worksheet "
                       "'Tasks' show more than the 1 MB of text one read may take.")
            .arg(tasks);
    const struct {
        const char* name;
        QString id;
        QStringList before; // lines the message shows before the reason
        std::function<bool()> run;
    } cases[] = {
        {"Process", QStringLiteral("UP004"), {}, [&] { return process->ProcessTD(1); }},
        {"Preview", QStringLiteral("UP002"), {}, [&] { return process->PreviewTD(1); }},
        {"Date Preview", QStringLiteral("UP044"), {}, [&] { return process->DatePreview(1); }},
        {"value list",
         QStringLiteral("UP042"),
         {Format(getUIT(2503), {QStringLiteral("A")}), QStringLiteral("Task Worksheet: Tasks"),
          QStringLiteral("Data Source File: %1").arg(tasks)},
         [&] {
             td->setVL_Count(1);
             return process->ExtractTaskFldValues(*td, QStringLiteral("Data Source File"), tasks, QString(),
                                                  QStringLiteral("Task Worksheet"), QStringLiteral("Tasks"),
                                                  QStringLiteral("A"), 1, QStringLiteral("Header Row"), 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogLog log;
        log.Answers.push_back({mrYes, false}); // overwrite an earlier output
        const long long limit = XLSetShownTextLimit(1000);
        const bool done = c.run();
        XLSetShownTextLimit(limit);
        EXPECT_FALSE(done);
        ASSERT_EQ(log.IDs(), QStringList{c.id});
        const QStringList& lines = log.Shown[0].Lines;
        const QString text = lines.join(QLatin1Char('\n'));
        const qsizetype at = lines.indexOf(reason);
        EXPECT_GE(at, 0) << text.toStdString();
        for (const QString& line : c.before) {
            const qsizetype own = lines.indexOf(line);
            EXPECT_GE(own, 0) << line.toStdString() << "\n" << text.toStdString();
            EXPECT_LT(own, at) << line.toStdString();
        }
        EXPECT_EQ(LiveChildren(), 0);
    }
}
