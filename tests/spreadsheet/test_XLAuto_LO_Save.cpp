// What a save of the automation layer leaves behind when it fails: an office
// that dies while writing, leftovers of programs that ended during a save.
// Each test starts its own office.
#include "spreadsheet/XLAuto_LO.h"
#include "tests/spreadsheet/XlsxWriter.h"
#include "tests/support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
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

// The office's work folder (the parent of the temporary folder it was given).
QString WorkFolderOf(pid_t pid)
{
    QFile f(QStringLiteral("/proc/%1/environ").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    for (const QByteArray& e : f.readAll().split('\0'))
        if (e.startsWith("TMPDIR="))
            return QFileInfo(QString::fromLocal8Bit(e.mid(7))).absolutePath();
    return QString();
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
        XLSetCallTimeout(app.get(), 1000);
        const QString work = WorkFolderOf(pid);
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
                    ::kill(-pid, sig);
                    signalled = true;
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
