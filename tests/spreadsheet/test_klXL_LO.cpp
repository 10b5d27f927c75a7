// The spreadsheet façade driving real LibreOffice, on small workbooks the
// tests make: passwords, saving in both formats, preparing a worksheet, and
// quitting without leaving an office process behind, also after a hang.
#include "tests/spreadsheet/test_klXL_Fake.h"
#include "tests/spreadsheet/test_klXL_Support.h"

#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "spreadsheet/XLAuto_LO.h"
#include "spreadsheet/klXL.h"
#include "spreadsheet/klXL_Adapter.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Office processes started by this test program that still run (zombies,
// which are already ended, excluded).
QStringList OurOfficeProcesses()
{
    // Reads /proc, so it works on Linux only. Only direct children of this process are counted,
    // which leaves out offices that a user or another test program has running.
    QStringList found;
    const QString self = QString::number(getpid());
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f("/proc/" + pid + "/stat");
        // Entries that are not processes have no readable stat file, and a process can end between
        // the listing and this point; both are passed over.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString stat = QString::fromLocal8Bit(f.readAll());
        // pid (comm) state ppid ...
        const int close = stat.lastIndexOf(')');
        // The name in parentheses may itself contain spaces or ")", hence the search for the last
        // one. In "812 (soffice.bin) S 790 ..." the text after ") " splits into rest[0] = "S", the
        // state, and rest[1] = "790", the parent.
        const QStringList rest = stat.mid(close + 2).split(' ');
        const QString comm = stat.mid(stat.indexOf('(') + 1, close - stat.indexOf('(') - 1);
        if (rest.size() > 1 && rest[1] == self && comm.contains("soffice") && rest[0] != "Z")
            found << pid + " " + comm;
    }
    return found;
}

// A process that has ended but was not yet waited for still has a stat file with state Z; it
// counts as not running.
bool ProcessRuns(pid_t pid)
{
    QFile f(QString("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QString stat = QString::fromLocal8Bit(f.readAll());
    return stat.mid(stat.lastIndexOf(')') + 2, 1) != "Z";
}

// Each test gets its own settings store, folder and façade, and TearDown checks that no office
// process outlives it.
class XLOnOffice : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before MakeXL, which builds the façade on the store as it stands.
        store.SetInstalled(QStringLiteral("Excel.Application.14"));
        klfake::MakeXL(xl);
        objXL->setFileLabel("Data Source File");
        objXL->setWSLabel("Task Worksheet");
    }
    void TearDown() override
    {
        // A test may end with the office open, closed or broken. An error from closing is
        // swallowed here so that the guard is still released and the process check still runs.
        try {
            objXL->CloseXL();
        } catch (...) {
        }
        // From here on objXL is the earlier façade again, so the close above has to come first.
        xl.reset();
        EXPECT_EQ(OurOfficeProcesses(), QStringList());
    }

    // A workbook with "Alpha" in A1 and 12.5 in B2 of its worksheet "Tasks".
    QString MakeWorkbook(const QString& name, const QString& password = QString())
    {
        const QString path = dir.file(name);
        // Works on the automation layer directly, in an office of its own that is quit before the
        // façade opens the file.
        XLApplicationPtr app = CreateXLApplication();
        XLWorkbookPtr wb = app->Workbooks()->Add();
        // The worksheet keeps the name it was created with. The tests find it as Sheet1 and use
        // "Tasks" as a name that is not there.
        XLWorksheetPtr ws = wb->Worksheets()->Item(1);
        ws->Range("A1")->setValue(XLVariant("Alpha"));
        ws->Range("B2")->setValue(XLVariant(12.5));
        const bool xls = name.endsWith(".xls", Qt::CaseInsensitive);
        // The format is passed explicitly and chosen from the extension in any case, so "a.XLS"
        // would also be written as xlExcel8.
        wb->SaveAs(path, XLVariant(xls ? xlExcel8 : xlOpenXMLWorkbook),
                   password.isEmpty() ? XLVariant::Missing() : XLVariant(password));
        wb->Close(false);
        app->Quit();
        return path;
    }

    // Gives access to the automation objects behind the façade; the tests use it after OpenXL.
    TklXL_Adapter& adapter() { return *objXL->CurrentAdapter(); }

    klfake::Store store;
    kltest::TempDir dir;
    klfake::XLGuard xl;
};

TEST_F(XLOnOffice, ProtectedWorkbooksOpenOnlyWithTheirPassword)
{
    for (const char* name : {"protected.xlsx", "protected.xls"}) {
        SCOPED_TRACE(name);
        const QString path = MakeWorkbook(QString::fromLatin1(name), "S3cret pw");
        objXL->OpenXL(false);
        objXL->OpenWorkbook(path, "S3cret pw", "", true);
        EXPECT_TRUE(objXL->WSExists("SHEET1"));
        objXL->InitWS();
        // A1 and B2 are the only filled cells, so the used range spans rows 1 to 2 and columns 1
        // to 2.
        EXPECT_EQ(objXL->UsedRows(), 2);
        EXPECT_EQ(objXL->UsedCols(), 2);
        objXL->CloseWorkbook(false);

        // Tries a wrong password and none at all. Both must fail with a message about the password
        // that does not reveal the right one.
        for (const char* wrong : {"wrong", ""}) {
            QString message;
            try {
                objXL->OpenWorkbook(path, QString::fromLatin1(wrong), "", true);
                ADD_FAILURE() << "opened with the password '" << wrong << "'";
            } catch (const Exception& e) {
                message = e.Message;
            }
            EXPECT_TRUE(message.contains("password", Qt::CaseInsensitive)) << message.toStdString();
            EXPECT_FALSE(message.contains("S3cret"));
            EXPECT_EQ(objXL->ErrorLines,
                      (QStringList{"Unable to open the Data Source File.", "", "Data Source File: " + path, ""}));
        }
        objXL->CloseXL();
    }
}

TEST_F(XLOnOffice, AWorkbookSavedAsXlsAndAsXlsxReopens)
{
    const QString source = MakeWorkbook("source.xlsx");
    for (const char* name : {"copy.xls", "copy.XLSX"}) {
        SCOPED_TRACE(name);
        const QString out = dir.file(QString::fromLatin1(name));
        // Set again on each pass, because SaveWorkbookAs in the pass before has left the label at
        // "Output File".
        objXL->setFileLabel("Template File");
        objXL->OpenXL(false);
        objXL->OpenWorkbook(source, "", "", true);
        ASSERT_TRUE(objXL->WSExists("Sheet1"));
        objXL->InitWS();
        objXL->SelectCell("B2");
        objXL->SaveWorkbookAs("Output File", out);
        // After a successful save the façade goes on with the new file, so label and path now name
        // the output and no longer the source.
        EXPECT_EQ(objXL->FileLabel(), "Output File");
        EXPECT_EQ(objXL->FilePath(), out);
        objXL->CloseWorkbook(false);
        objXL->CloseXL();

        // The format follows the extension: a compound document or a zip.
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray head = f.read(4);
        if (out.endsWith(".xls"))
            EXPECT_EQ(head, QByteArray::fromHex("d0cf11e0"));
        else
            EXPECT_EQ(head.left(2), QByteArray("PK"));

        objXL->OpenXL(false);
        objXL->OpenWorkbook(out, "", "", true);
        // Stops the test when the worksheet is missing, since the next lines go through XLWS.
        ASSERT_TRUE(objXL->WSExists("sheet1"));
        EXPECT_EQ(adapter().XLWS->Range("A1")->Value(), XLVariant("Alpha"));
        EXPECT_EQ(adapter().XLWS->Range("B2")->Value(), XLVariant(12.5));
        objXL->CloseWorkbook(false);
        objXL->CloseXL();
    }
    // The source stays as it was.
    objXL->OpenXL(false);
    objXL->OpenWorkbook(source, "", "", true);
    EXPECT_TRUE(objXL->WSExists("Sheet1"));
    objXL->CloseWorkbook(false);
}

TEST_F(XLOnOffice, AMissingWorksheetAndAMissingFolderAreReported)
{
    const QString path = MakeWorkbook("a.xlsx");
    objXL->OpenXL(false);
    objXL->OpenWorkbook(path, "", "", true);
    EXPECT_FALSE(objXL->WSExists("Tasks"));
    // The name asked for is kept even though the worksheet was not found, and InitWS then fails in
    // place of working on another worksheet.
    EXPECT_EQ(objXL->WSName(), "Tasks");
    EXPECT_THROW(objXL->InitWS(), EOleException);
    EXPECT_EQ(objXL->ErrorLines.value(0), "Unable to initialise the Task Worksheet in the Data Source File.");
    ASSERT_TRUE(objXL->WSExists("Sheet1"));
    const QString out = dir.file("no such folder/out.xlsx");
    EXPECT_THROW(objXL->SaveWorkbookAs("Output File", out), Exception);
    // Names the source with its label and path and the target with its own. The label is still
    // "Data Source File", as a failed save does not switch it.
    EXPECT_EQ(objXL->ErrorLines,
              (QStringList{"Unable to save the Data Source File as the Output File.", "", "Data Source File: " + path,
                           "", "Output File: " + out, ""}));
    // The failed save must not have created the missing folder.
    EXPECT_FALSE(QDir(dir.file("no such folder")).exists());
}

TEST_F(XLOnOffice, ARefusedSaveTargetGivesTheUsualLinesAndTheReason)
{
    const QString path = MakeWorkbook("a.xlsx");
    const QString out = dir.file("read-only.xlsx");
    ASSERT_TRUE(QFile::copy(path, out));
    // The target already exists and is left with read permission only, so the save has to be
    // refused instead of replacing it.
    ASSERT_TRUE(QFile::setPermissions(out, QFileDevice::ReadOwner));
    objXL->OpenXL(false);
    objXL->OpenWorkbook(path, "", "", true);
    ASSERT_TRUE(objXL->WSExists("Sheet1"));
    QString message;
    try {
        objXL->SaveWorkbookAs("Output File", out);
        ADD_FAILURE() << "saved over a read-only file";
    } catch (const Exception& e) {
        message = e.Message;
    }
    EXPECT_TRUE(message.contains("read-only")) << message.toStdString();
    EXPECT_EQ(objXL->ErrorLines,
              (QStringList{"Unable to save the Data Source File as the Output File.", "", "Data Source File: " + path,
                           "", "Output File: " + out, ""}));
    // The office is still there for the next call.
    EXPECT_TRUE(objXL->WSExists("Sheet1"));
    objXL->CloseWorkbook(false);
    QFile::setPermissions(out, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(XLOnOffice, QuittingLeavesNoOfficeProcess)
{
    objXL->OpenXL(false);
    // Taken while the application is held, as after CloseXL there is no application left to ask.
    const pid_t pid = XLOfficeProcessId(adapter().XLApp.get());
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(ProcessRuns(pid));
    objXL->CloseXL();
    EXPECT_FALSE(ProcessRuns(pid));
    EXPECT_EQ(OurOfficeProcesses(), QStringList());
    // A second start lets an office still held go as well.
    objXL->OpenXL(false);
    const pid_t first = XLOfficeProcessId(adapter().XLApp.get());
    // Opens again without a close in between; the first process must be gone when this returns.
    objXL->OpenXL(false);
    EXPECT_FALSE(ProcessRuns(first));
    objXL->CloseXL();
    EXPECT_EQ(OurOfficeProcesses(), QStringList());
}

TEST_F(XLOnOffice, QuittingAHungOfficeLeavesNoProcess)
{
    const QString path = MakeWorkbook("a.xlsx");
    objXL->OpenXL(false);
    objXL->OpenWorkbook(path, "", "", true);
    const pid_t pid = XLOfficeProcessId(adapter().XLApp.get());
    ASSERT_GT(pid, 0);
    // Set while the office still answers; it limits how long the close waits for a process that
    // has been stopped.
    XLSetCallTimeout(adapter().XLApp.get(), 1500);
    // The office has stopped answering before the close starts.
    ASSERT_TRUE(klxltest::StopOffice(pid));
    kltest::ModalRecorder rec;
    // Answers any dialog shown during the close with Cancel, so the test does not wait for a user.
    rec.answer = [](QDialog*) { return int(mrCancel); };
    // Closing may succeed or throw. Either is accepted, but an error has to come with the usual
    // first line, of which the first 17 characters are compared.
    try {
        objXL->CloseXL();
    } catch (const Exception&) {
        EXPECT_EQ(objXL->ErrorLines.value(0).left(17), "Unable to close M");
    }
    // A negative number addresses the whole process group, so anything still stopped there can run
    // on. If the group has already gone, the call just fails and its result is not used.
    kill(-pid, SIGCONT);
    EXPECT_FALSE(ProcessRuns(pid));
    EXPECT_EQ(OurOfficeProcesses(), QStringList());
    // The next piece of work starts afresh.
    objXL->OpenXL(false);
    // Opening the same file again shows that neither the façade nor the workbook is still tied up
    // by the office that hung.
    objXL->OpenWorkbook(path, "", "", true);
    EXPECT_TRUE(objXL->WSExists("Sheet1"));
    objXL->CloseXL();
}

} // namespace
