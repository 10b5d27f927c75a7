// A Process run whose workbook (the task workbook or the template) takes
// the office past the memory budget sized from what the count found it to
// unpack to: the run ends with a message that names the workbook, whether
// the office's watch or the address-space limit the budget set stopped it;
// the office is gone, nothing is written, and the office's memory, as /proc
// shows it, stayed within the limit the budget set. A cancel still ends such
// a run, and a run that fails for a reason of its own keeps its message.
#include "tests/engine/test_Sample_Support.h"
#include "tests/spreadsheet/HostileWorkbooks.h"
#include "tests/support/OfficePeaks.h"

#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <optional>

using namespace klengtest;

namespace {

// The limit every office starts under: half the machine's memory, at least 3 GiB.
long long MachineLimit()
{
    const long long half = sysconf(_SC_PHYS_PAGES) / 2 * sysconf(_SC_PAGESIZE);
    return std::max(half, 3LL << 30);
}

// What a run of a case of the tables below needs: its task workbook and
// template (none: the sample's and the default .xlsx template), what the
// count is made to find the workbooks unpack to (none: it counts them), the
// resident memory of the office at which the user presses Cancel (0: never),
// the open password the definition gives, and the run's dialog and the
// pattern of its details line (none for a cancelled run), which is given the
// paths of the run's workbooks and the budget its office had.
struct Workbooks {
    QString tasks, tmpl;
    long long budget = 0;
};
struct RunCase {
    const char* name;
    QByteArray tasks, tmpl;
    std::optional<long long> countedAs;
    long long cancelAt;
    QString password;
    const char* id;
    std::function<QRegularExpression(const Workbooks&)> details;
};

// A details line as it stands.
QRegularExpression Line(const QString& Text)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(QRegularExpression::escape(Text)));
}

// The details of a run whose workbook took its office past its budget, or
// had it refused memory under the limit the budget set: which of the two
// depends on the processors (each widens the limit) and on how the office's
// memory grows; the office's own tests tell them apart.
QRegularExpression OverBudget(const QString& Path, long long Budget)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(QStringLiteral("Details: The workbook '%1' unpacks to more than it declares: ")
                                       .arg(Path)) +
        QStringLiteral("LibreOffice (went past the %1 MB of memory it may take for it|was refused memory for it while "
                       "it held \\d+ MB of the %1 MB it may take,) and has been stopped\\.")
            .arg(Budget >> 20)));
}

class BudgetRuns : public SampleRunTest {
protected:
    // A run of the case that fails: the dialog and its details line, no
    // output, no office left, and the office within the address space the
    // kernel held it to. Ext: the extension of its task workbook.
    void RunFailing(const QString& Ext, const RunCase& c);
};

void BudgetRuns::RunFailing(const QString& Ext, const RunCase& c)
{
    SCOPED_TRACE(c.name);
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    };
    Workbooks books{dir.file(QStringLiteral("tasks.xlsx")), dir.file(QStringLiteral("template.xlsx"))};
    if (!c.tasks.isEmpty()) {
        books.tasks = dir.file(QStringLiteral("misjudged.") + Ext);
        write(books.tasks, c.tasks);
    }
    if (!c.tmpl.isEmpty()) {
        books.tmpl = dir.file(QStringLiteral("matrix.xlsx"));
        write(books.tmpl, c.tmpl);
    }
    td->SCF()->setDSF_DrivePathFilenameExtn(books.tasks);
    td->SCF()->setDSF_OpenPassword(c.password);
    td->SCF()->setTF_DrivePathFilenameExtn(books.tmpl);
    QFile::remove(Output());
    const std::optional<long long> countedAs = c.countedAs;
    const XLCountSeam before = SetXLCountSeam([&](const QString&) { return countedAs; });
    kltest::OfficePeaks peaks(WorkbookMaker::Get().Pid());
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        if (peaks.Largest().resident > c.cancelAt) {
            cancel.stop();
            Progress()->CancelClick();
        }
    });
    if (c.cancelAt > 0)
        cancel.start(20);
    XLTakeLargestMemoryBudget();
    DialogLog log;
    EXPECT_FALSE(Process(log));
    cancel.stop();
    SetXLCountSeam(before);
    books.budget = XLTakeLargestMemoryBudget();
    const kltest::OfficePeaks::Peak peak = peaks.Largest();

    ASSERT_EQ(log.IDs(), QStringList{QLatin1String(c.id)});
    const QStringList& lines = log.Shown[0].Lines;
    if (c.details) {
        const QRegularExpression details = c.details(books);
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const QString& line) { return details.match(line).hasMatch(); }))
            << lines.join(QLatin1Char('\n')).toStdString();
    } else {
        EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QLatin1String("Details:")))
            << lines.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_FALSE(QFile::exists(Output()));
    EXPECT_TRUE(QDir(dir.file(QStringLiteral("out"))).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_EQ(LiveChildren(), 0);
    // The run's office stayed within the address space the kernel held it
    // to, which the budget had lowered from the machine's limit.
    EXPECT_LE(peak.address, peak.limit);
    EXPECT_LE(peak.resident, peak.limit);
    if (c.countedAs) {
        EXPECT_GT(peak.limit, kOfficeMemoryBase + kOfficeMemoryPerByte * *c.countedAs);
        EXPECT_LT(peak.limit, MachineLimit());
    }
}

// A workbook that takes the office past the memory budget sized from what
// the count found it to unpack to ends the run with a message that names it,
// whatever stops the office: its watch, once its resident memory is past the
// budget, or the address-space limit the budget set, which refuses the
// office a block of memory before its resident memory gets there (the
// office then gives up the load, or ends). A cancel still ends such a run,
// and a task list whose texts would take the office past its limit as it
// gathers them is refused by its cells before it is asked to.
struct PastBudgetCase {
    const char* name;
    RunCase (*run)();
};
class BudgetRunsPastTheBudget : public BudgetRuns, public ::testing::WithParamInterface<PastBudgetCase> {};

TEST_P(BudgetRunsPastTheBudget, EndTheRunWithTheWorkbooksNameWhateverStopsTheOffice)
{
    RunFailing(QStringLiteral("xlsx"), GetParam().run());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BudgetRunsPastTheBudget,
    ::testing::Values(
        PastBudgetCase{"FormulasStoppedByTheWatch",
                       [] {
                           return RunCase{"sixty array formulas of 32 MB matrices the count takes as 1 MB: the "
                                          "watch stops the office",
                                          hostile::Matrices(60, 2000), {}, 1 << 20, 0, {}, "UP004",
                                          [](const Workbooks& b) {
                                              return OverBudget(b.tasks, kOfficeMemoryBase +
                                                                             kOfficeMemoryPerByte * (1 << 20));
                                          }};
                       }},
        PastBudgetCase{"FormulasCancelledWhileLoading",
                       [] {
                           return RunCase{"six million formulas the count takes as 1 MB, cancelled while the office "
                                          "loads them",
                                          hostile::Formulas(600000), {}, 1 << 20, 300LL << 20, {}, "UP003", nullptr};
                       }},
        // Counted as what it is (a kilobyte), the template's matrix asks for
        // blocks it doubles, and the limit refuses the one of 1.5 GB while
        // the office holds some 850 MB of its 1 GB budget. (The limit holds
        // 128 MB for each processor: with more than about 14, it grants the
        // block, and the watch stops the office; the verdict is the same.)
        PastBudgetCase{"TemplateMatrixStoppedByTheLimit",
                       [] {
                           return RunCase{"a template whose added sheet calculates a matrix of 23,000 by 23,000: the "
                                          "limit stops the office",
                                          {}, hostile::Matrix(23000), std::nullopt, 0, {}, "UP004",
                                          [](const Workbooks& b) { return OverBudget(b.tmpl, b.budget); }};
                       }},
        // Names of 1.3 billion characters in all, which the office would
        // put together in a block past its limit: the program measures the
        // texts before it asks for them, and refuses the read by its cells
        // before the office is asked to gather them.
        PastBudgetCase{"LongSharedNamesRefusedByTheirCells",
                       [] {
                           return RunCase{
                               "40,000 tasks named by one shared text of 32,767 characters: the read is refused by "
                               "its cells",
                               hostile::SharedName(40000, 32767), {}, std::nullopt, 0, {}, "UP004",
                               [](const Workbooks& b) {
                                   return Line(QStringLiteral(
                                                   "Details: The workbook '%1' shows too much text to be read: the "
                                                   "cells B2:B40001 of its worksheet 'Tasks' show more than the 256 "
                                                   "MB of text one read may take.")
                                                   .arg(b.tasks));
                               }};
                       }}),
    [](const ::testing::TestParamInfo<PastBudgetCase>& Info) { return std::string(Info.param.name); });

// A run that fails for a reason of its own, its office under a budget, keeps
// the message of that reason.
TEST_F(BudgetRuns, AnHonestFailureKeepsItsOwnMessage)
{
    // Its plain end record names a worksheet of 1.5 GB that its zip64 one
    // hides: the count, reading what the office reads, refuses it.
    RunFailing(QStringLiteral("xlsx"),
               {"two zip directories, the office's of 1.5 GB", hostile::TwoDirectories(1500LL << 20), {}, std::nullopt,
                0, {}, "UP004", [](const Workbooks& b) {
                    return Line(QStringLiteral("Details: The file '%1' is damaged: its zip end records disagree; it "
                                               "was not opened.")
                                    .arg(b.tasks));
                }});
    // A workbook whose zip is whole but whose workbook part is cut short:
    // the office fails to load it.
    xlsxgen::Book book;
    book.rows = xlsxgen::Row(1, xlsxgen::TextCell("A1", QStringLiteral("ID")));
    std::vector<std::pair<QByteArray, QByteArray>> files = book.Files();
    for (auto& [name, data] : files)
        if (name == "xl/workbook.xml")
            data.truncate(data.size() / 2);
    RunFailing(QStringLiteral("xlsx"),
               {"a workbook the office cannot read", zipforge::Write(zipforge::Entries(files)), {}, std::nullopt, 0, {},
                "UP004", [](const Workbooks& b) {
                    return Line(
                        QStringLiteral("Details: The file '%1' is not a workbook that can be opened.").arg(b.tasks));
                }});
    // An .xls workbook's password is checked by the office itself.
    const QString xls = dir.file(QStringLiteral("protected.xls"));
    {
        XLWorkbookPtr wb = WorkbookMaker::Get().Open(dir.file(QStringLiteral("tasks.xlsx")));
        wb->SaveAs(XLVariant(xls), XLVariant(xlExcel8), XLVariant(QStringLiteral("right")));
        wb->Close(XLVariant(false));
    }
    QFile f(xls);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    RunFailing(QStringLiteral("xls"),
               {"a wrong password", f.readAll(), {}, std::nullopt, 0, QStringLiteral("wrong"), "UP004",
                [](const Workbooks& b) {
                    return Line(QStringLiteral("Details: The password given for the workbook '%1' is not correct.")
                                    .arg(b.tasks));
                }});
}

// What the program writes is its own: a run over a long span, whose Chart
// Data holds a row for each of its days, stays within its budget, in .xlsx
// and .xls.
class BudgetRunsOverACentury : public BudgetRuns, public ::testing::WithParamInterface<const char*> {};

TEST_P(BudgetRunsOverACentury, IsWithinItsBudget)
{
    const char* ext = GetParam();
    klengtest::Sheet tasks{QStringLiteral("Tasks"),
                           {{T("ID"), T("Name"), T("BL Start"), T("BL Finish"), T("BL Early Start"),
                             T("BL Early Finish"), T("BL Late Start"), T("BL Late Finish"), T("BL MH"), T("BL Cost"),
                             T("Start"), T("Finish"), T("Early Start"), T("Early Finish"), T("Late Start"),
                             T("Late Finish"), T("MH"), T("Cost"), T("% Complete")}},
                           {},
                           {}};
    // 300 tasks, one every 146 days from 1920: some 43,600 days in all.
    for (int i = 0; i < 300; ++i) {
        const QDate start = QDate(1920, 1, 5).addDays(146 * i);
        auto day = [&](int d) { return Cell::Date(start.addDays(d).toString(Qt::ISODate)); };
        tasks.Rows.push_back({T(QStringLiteral("T%1").arg(i, 3, 10, QLatin1Char('0'))), T(QStringLiteral("Task %1").arg(i)),
                              day(0), day(30), day(0), day(25), day(5), day(30), Cell::Num(80), Cell::Num(800), day(3),
                              day(35), day(3), day(30), day(8), day(35), Cell::Num(88), Cell::Num(880),
                              Cell::Pct(start < QDate(2014, 1, 1) ? 1 : 0)});
    }
    WorkbookMaker::Get().Make(dir.file(QStringLiteral("tasks.xlsx")), {tasks});
    UseDefaultTemplate(QLatin1String(ext));
    QFile::remove(Output());
    DialogLog log;
    EXPECT_TRUE(Process(log)) << log.IDs().join(' ').toStdString();
    EXPECT_TRUE(QFile::exists(Output()));
    EXPECT_EQ(LiveChildren(), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, BudgetRunsOverACentury, ::testing::Values("xlsx", "xls"),
                         [](const ::testing::TestParamInfo<const char*>& Info) { return std::string(Info.param); });

} // namespace
