// What a save of the automation layer leaves behind when it fails: an office
// that dies while writing, leftovers of programs that ended during a save;
// and the window a saved workbook opens with. Each test starts its own office.
#include "spreadsheet/XLAuto_LO.h"
#include "tests/spreadsheet/OfficeProcess.h"
#include "tests/spreadsheet/XlsxWriter.h"
#include "tests/spreadsheet/test_klXL_Support.h"
#include "tests/support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// A workbook whose save takes long enough to be interrupted.
QString BigWorkbook(const kltest::TempDir& dir)
{
    xlsxgen::Book book;
    QByteArray rows;
    for (int r = 1; r <= 150000; ++r)
        rows += xlsxgen::Row(r, xlsxgen::NumberCell("A" + QByteArray::number(r), r) +
                                    xlsxgen::TextCell("B" + QByteArray::number(r), QStringLiteral("Task %1").arg(r)));
    book.rows = rows;
    const QString path = dir.file(QStringLiteral("big.xlsx"));
    return book.Save(path) ? path : QString();
}

// Every file below a folder, hidden ones too.
QStringList FilesBelow(const QString& dir)
{
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next().mid(dir.size() + 1);
    files.sort();
    return files;
}

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The id of a process that has ended.
pid_t EndedProcess()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

// A member of an ".xlsx" workbook.
QString XlsxMember(const QString& Path, const QString& Member)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), Path, Member});
    p.waitForFinished(-1);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The window an ".xlsx" workbook opens with: the number of its active
// worksheet (from 1) and, for each worksheet, the cell shown top left, the
// cell its panes are frozen at ("" for none) and the cells selected in the
// pane that is active.
struct TView {
    int Active = 0;
    QStringList TopLeft, Frozen, Selected;
};

TView ViewOf(const QString& Path)
{
    TView v;
    static const QRegularExpression tab(QStringLiteral("activeTab=\"(\\d+)\""));
    v.Active = tab.match(XlsxMember(Path, QStringLiteral("xl/workbook.xml"))).captured(1).toInt() + 1;
    static const QRegularExpression pane(QStringLiteral("<pane [^>]*topLeftCell=\"(\\w+)\" activePane=\"(\\w+)\" state=\"frozen\""));
    static const QRegularExpression selection(QStringLiteral("<selection pane=\"(\\w+)\"[^>]* sqref=\"([^\"]*)\""));
    for (int n = 1;; ++n) {
        const QString xml = XlsxMember(Path, QStringLiteral("xl/worksheets/sheet%1.xml").arg(n));
        if (xml.isEmpty())
            break;
        static const QRegularExpression top(QStringLiteral("<sheetView [^>]*topLeftCell=\"(\\w+)\""));
        v.TopLeft << top.match(xml).captured(1);
        const QRegularExpressionMatch frozen = pane.match(xml);
        v.Frozen << frozen.captured(1);
        const QString active = frozen.hasMatch() ? frozen.captured(2) : QStringLiteral("topLeft");
        QString selected;
        for (auto it = selection.globalMatch(xml); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (m.captured(1) == active)
                selected = m.captured(2);
        }
        v.Selected << selected;
    }
    return v;
}

// An office that is killed, or stops answering, while it writes the workbook
// leaves nothing in the target's folder, and the old file there is kept.
TEST(XLAutoLOProcess, AnOfficeThatDiesDuringTheSaveLeavesNothingInTheFolder)
{
    kltest::TempDir dir;
    const QString big = BigWorkbook(dir);
    ASSERT_FALSE(big.isEmpty());
    const QString out = dir.file(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out));
    const QString target = out + QStringLiteral("/result.xlsx");
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the earlier output");
    }
    for (int sig : {SIGKILL, SIGSTOP}) {
        SCOPED_TRACE(sig);
        XLApplicationPtr app = CreateXLApplication_LO();
        const pid_t pid = XLOfficeProcessId(app.get());
        ASSERT_GT(pid, 0);
        const QString work = officeproc::OfficeWorkFolder(pid);
        ASSERT_FALSE(work.isEmpty());
        XLWorkbookPtr wb = app->Workbooks()->Open(big);
        const QStringList outBefore = FilesBelow(out);
        const QStringList workBefore = FilesBelow(work);
        // The signal goes once the office has started to write the workbook,
        // wherever it writes it.
        auto writing = [&] {
            if (FilesBelow(out) != outBefore)
                return true;
            for (const QString& f : FilesBelow(work))
                if (!workBefore.contains(f) && (f.endsWith(QLatin1String(".tmp")) || f.contains(QLatin1String("/save."))))
                    return true;
            return false;
        };
        std::atomic<bool> saveEnded{false};
        std::atomic<bool> signalled{false};
        std::thread stopper([&] {
            while (!saveEnded) {
                if (writing()) {
                    // A killed office ends the save at once. A stopped one is
                    // found out by the watchdog, soon with a short call
                    // timeout, given once the office is stopped: until then
                    // the calls have the usual one, which no load of the
                    // machine can outlast.
                    if (sig == SIGSTOP) {
                        signalled = klxltest::StopOffice(pid);
                        XLSetCallTimeout(app.get(), 1000);
                    } else {
                        signalled = ::kill(-pid, sig) == 0;
                    }
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        EOleException failure(0);
        try {
            wb->SaveAs(target);
        } catch (const EOleException& e) {
            failure = e;
        }
        saveEnded = true;
        stopper.join();
        ASSERT_TRUE(signalled) << "the save ended before the office was seen writing";
        EXPECT_TRUE(failure.ErrorCode == RPC_S_SERVER_UNAVAILABLE || failure.ErrorCode == RPC_S_CALL_FAILED)
            << failure.Message.toStdString();
        app->Quit();
        EXPECT_EQ(FilesBelow(out), QStringList{QStringLiteral("result.xlsx")});
        EXPECT_EQ(Bytes(target), QByteArray("the earlier output"));
    }
}

// A save removes the temporary files that saves of ended programs of this
// user on this machine left in the folder; those of running programs, of
// other machines and of other programs stay.
TEST(XLAutoLOProcess, ASaveRemovesWhatSavesOfEndedProgramsLeftInTheFolder)
{
    kltest::TempDir dir;
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    const QString machine =
        QString::fromLatin1(QCryptographicHash::hash(QByteArray(host), QCryptographicHash::Sha1).toHex().left(8));
    const QString ended = QString::number(EndedProcess());
    const QString running = QString::number(getppid());
    const QStringList leftovers = {
        QStringLiteral(".~kl-%1-%2-0123abcd.xlsx").arg(machine, ended),
        QStringLiteral(".~kl-%1-%2-89abcdef.xls").arg(machine, ended),
    };
    const QStringList kept = {
        QStringLiteral(".~kl-%1-%2-0123abcd.xlsx").arg(machine, running),
        QStringLiteral(".~kl-0badf00d-%1-0123abcd.xlsx").arg(ended),
        QStringLiteral(".~lock.other.xlsx#"),
        QStringLiteral("other.xlsx"),
    };
    for (const QString& name : leftovers + kept) {
        QFile f(dir.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("partly written");
    }
    XLApplicationPtr app = CreateXLApplication_LO();
    XLWorkbookPtr wb = app->Workbooks()->Add();
    wb->Worksheets()->Item(1)->Range("A1")->setValue(XLVariant("saved"));
    wb->SaveAs(dir.file(QStringLiteral("result.xlsx")));
    app->Quit();
    QStringList expected = kept;
    expected << QStringLiteral("result.xlsx");
    expected.sort();
    EXPECT_EQ(FilesBelow(dir.path()), expected);
}

} // namespace

// A saved workbook opens as its window was left: on the worksheet that was
// active, each worksheet at its top with its frozen panes and the cell last
// selected on it alone, also when another workbook was opened after it; an
// ".xls" file as well (read back by saving it again as ".xlsx").
TEST(XLAutoLOProcess, ASavedWorkbookOpensAsItsWindowWasLeft)
{
    kltest::TempDir dir;
    XLApplicationPtr app = CreateXLApplication_LO();
    XLWorkbookPtr wb = app->Workbooks()->Open(QStringLiteral(KL_FIXTURES_DIR "/spreadsheet/xlauto_features.xlsx"),
                                              false, true);
    XLWorksheetPtr data = wb->Worksheets()->Item("Data");
    XLWorksheetPtr split = wb->Worksheets()->Item("Split");
    split->Activate();
    app->ActiveWindow()->setSplit(false);
    app->Range("C4", "C4")->Select();
    app->ActiveWindow()->setFreezePanes(true);
    app->Range("D6", "D6")->Select();
    data->Activate();
    app->Range("B3", "B3")->Select();
    // Another workbook, opened later, with a window of its own.
    XLWorkbookPtr other = app->Workbooks()->Add();
    other->Activate();
    app->Range("E9", "E9")->Select();
    const QString xlsx = dir.file(QStringLiteral("view.xlsx"));
    const QString xls = dir.file(QStringLiteral("view.xls"));
    wb->SaveAs(XLVariant(xlsx));
    wb->SaveAs(XLVariant(xls));
    wb->Close(XLVariant(false));
    other->Close(XLVariant(false));
    XLWorkbookPtr again = app->Workbooks()->Open(xls, false, true);
    const QString fromXls = dir.file(QStringLiteral("from-xls.xlsx"));
    again->SaveAs(XLVariant(fromXls));
    again->Close(XLVariant(false));
    app->Quit();

    for (const QString& path : {xlsx, fromXls}) {
        SCOPED_TRACE(path.toStdString());
        const TView v = ViewOf(path);
        EXPECT_EQ(v.Active, 1);
        EXPECT_EQ(v.TopLeft, (QStringList{QStringLiteral("A1"), QStringLiteral("A1")}));
        EXPECT_EQ(v.Frozen, (QStringList{QStringLiteral("B2"), QStringLiteral("C4")}));
        EXPECT_EQ(v.Selected, (QStringList{QStringLiteral("B3"), QStringLiteral("D6")}));
    }
}
