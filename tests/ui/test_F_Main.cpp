// The program's start-up and shutdown and the main window, on real widgets:
// every test runs the start-up's creation steps and windows for itself.
#include "ui/F_Main.h"
#include "tests/ui/test_F_Main_Support.h"

#include "app/F_Progress.h"
#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/Splash.h"
#include "app/UIL_EN.h"
#include "app/Utils_Instance.h"
#include "app/klMRU.h"
#include "app/klUIL.h"
#include "app/klWM.h"
#include "model/klDF.h"
#include "model/klDF_UI.h"
#include "model/klTD.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestSupport.h"
#include "ui/F_DFVErr.h"
#include "ui/F_Main_SCF.h"
#include "ui/klStartUp.h"

#include "app/Utils.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QApplication>
#include <QDialog>
#include <QLocalSocket>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QtEndian>
#include <QPointer>
#include <QProcess>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class MainWindowTest : public kluitest::MainTest {
protected:
    // Saves the open data file as Path through a stand-in of the save dialog.
    static void SaveAs(const QString& Path) { kluitest::SaveDataFileAs(Path); }

    // Handles events until the open of an accepted hand-over, which follows
    // its answer, has run.
    static void FinishHandOver()
    {
        QElapsedTimer timer;
        timer.start();
        do
            QCoreApplication::processEvents();
        while (objDF && objDF->SecondInstancePending() && timer.elapsed() < 60000);
    }
};

// A second start on a thread of its own: it hands Paths over to the program
// listening in Dir and keeps the answer.
class SecondStart {
public:
    SecondStart(const QString& Dir, const QStringList& Paths)
        : m_thread([this, Dir, Paths] {
              if (auto s = FindRunningInstance(Dir))
                  m_reply = SendCommandLine(*s, Paths);
              m_done = true;
          })
    {
    }
    ~SecondStart() { m_thread.join(); }
    SecondStart(const SecondStart&) = delete;
    SecondStart& operator=(const SecondStart&) = delete;

    // Handles events until the second start has ended, or at most Limit ms
    // (far above what a loaded machine needs); answers whether it ended.
    bool Ended(int Limit = 60000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!m_done && timer.elapsed() < Limit)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return m_done;
    }
    // The answer it had: 0 for none.
    std::uint32_t Reply() const { return m_reply; }

private:
    std::atomic<bool> m_done{false};
    std::atomic<std::uint32_t> m_reply{0};
    std::thread m_thread; // last: it starts once the rest is made
};

QString Pad(int Id)
{
    return QStringLiteral(" %1 ").arg(getUIT(Id));
}

// A copy of the sample data file at Path, its folders made.
void CopySampleTo(const QString& Path)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(Path).absolutePath()));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KL_BUILD_DIR "/Samples/Sample.tovx"), Path));
}

} // namespace

TEST_F(MainWindowTest, TheStartUpNamesEveryStepOnTheSplashInOrder)
{
    QStringList lines;
    SplashLineObserver() = [&](const QString& Line) { lines << Line; };
    ASSERT_TRUE(CreateGlobalObjects({}));
    CreateWindows();
    FinishSplash();
    EXPECT_FALSE(UF_Splash);
    std::vector<int> ids = {7, 18, 11, 9, 16, 10, 17, 15, 8, 12, 13, 14, 19};
    // The dialogs follow the main window in their creation order; the ones
    // listed as present must be there, the others may be.
    const std::vector<int> creationOrder = {20, 21, 22, 24, 25, 23, 26, 27, 28, 30, 31, 32};
    const std::vector<int> present = {22, 24, 25, 23, 26, 27, 28, 30, 31, 32};
    int at = int(ids.size());
    int rank = -1;
    while (at < lines.size() && lines[at] != Pad(33)) {
        const auto it = std::find_if(creationOrder.begin(), creationOrder.end(),
                                     [&](int id) { return Pad(id) == lines[at]; });
        ASSERT_NE(it, creationOrder.end()) << lines[at].toStdString();
        EXPECT_GT(int(it - creationOrder.begin()), rank) << lines[at].toStdString();
        rank = int(it - creationOrder.begin());
        ids.push_back(*it);
        ++at;
    }
    for (int id : present)
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    // The progress window, the standard dialog and the run summary window.
    for (int id : {33, 35, 36, 38})
        ids.push_back(id);
    QStringList expected;
    for (int id : ids)
        expected << Pad(id);
    EXPECT_EQ(lines.join('|').toStdString(), expected.join('|').toStdString());
}

TEST_F(MainWindowTest, AFailingStepShowsTheFatalBoxFreesWhatExistsAndMakesNoWindow)
{
    kltest::ModalRecorder rec;
    QStringList freed;
    StartUpHooks().BeforeStep = [](const QString& Step) {
        if (Step == QStringLiteral("InitXL"))
            throw Exception(QStringLiteral("no office"));
    };
    StartUpHooks().OnFree = [&](const QString& Global) { freed << Global; };
    EXPECT_FALSE(CreateGlobalObjects({}));
    ASSERT_EQ(rec.plainBoxes.size(), 1u);
    EXPECT_EQ(rec.plainBoxes[0].text, QStringLiteral("Kelo TOV Vyn: An error has occurred.\n\n"
                                                     " Unable to initialise XL. \n\n"
                                                     " Details: no office \n\n"
                                                     " This is a fatal error. Unable to continue. "));
    EXPECT_EQ(freed, (QStringList{"objAD", "objUILs"}));
    EXPECT_FALSE(UF_Splash);
    EXPECT_FALSE(UF_Main);
    EXPECT_FALSE(objXL);
}

TEST_F(MainWindowTest, AStandardDialogMadeByAFailingStepIsFreedWithTheRest)
{
    kltest::ModalRecorder rec;
    QPointer<TUF_StdDlg> shown;
    StartUpHooks().BeforeStep = [&](const QString& Step) {
        if (Step != QStringLiteral("InitDataValidation"))
            return;
        // A step's warning makes the standard dialog before the windows exist.
        shown = StdDlg();
        throw Exception(QStringLiteral("no validator"));
    };
    EXPECT_FALSE(CreateGlobalObjects({}));
    EXPECT_EQ(rec.plainBoxes.size(), 1u);
    EXPECT_TRUE(shown.isNull());
    EXPECT_FALSE(UF_StdDlg);
}

TEST_F(MainWindowTest, TheWindowsTakeOverWindowsMadeOnDemandAndTheShutdownFreesThem)
{
    ASSERT_TRUE(CreateGlobalObjects({}));
    const QPointer<TUF_StdDlg> early = StdDlg();
    CreateWindows();
    delete UF_Splash;
    UF_Splash = nullptr;
    EXPECT_EQ(UF_StdDlg, early.data()) << "one standard dialog";
    ASSERT_TRUE(UF_Progress);
    const QPointer<TUF_Progress> progress = UF_Progress;
    FreeWindows();
    EXPECT_TRUE(early.isNull());
    EXPECT_TRUE(progress.isNull());
    // A message shown while the services went is freed last.
    const QPointer<TUF_StdDlg> late = StdDlg();
    const QPointer<TUF_Progress> lateProgress = Progress();
    FreeOnDemandWindows();
    EXPECT_TRUE(late.isNull());
    EXPECT_TRUE(lateProgress.isNull());
    EXPECT_FALSE(UF_StdDlg);
    EXPECT_FALSE(UF_Progress);
}

TEST_F(MainWindowTest, TheShutdownFreesTheWindowsThenTheServicesInReverse)
{
    StartUp();
    QStringList freed;
    StartUpHooks().OnFree = [&](const QString& Global) {
        EXPECT_FALSE(UF_StdDlg) << "windows go before the services";
        freed << Global;
    };
    FreeWindows();
    EXPECT_EQ(freed, (QStringList{"objRHs_CD", "objRHs_TGTS", "objRHs_BLS", "objRHs_TS", "objRHs_PS", "objRFs_CD",
                                  "objRFs_TGTS", "objRFs_BLS", "objRFs_TS", "objRFs_PS", "objProcess", "objDV", "objDF",
                                  "objTDs", "objMRUs", "objWMs", "objUP", "objOCP", "objXL", "objAD", "objUILs"}));
    EXPECT_FALSE(UF_Main);
}

TEST_F(MainWindowTest, CaptionsComeFromTheCatalogue)
{
    StartUp();
    TUF_Main* m = UF_Main;
    QStringList tabs;
    for (int i = 0; i < m->PC_Main->count(); ++i)
        tabs << m->PC_Main->tabText(i);
    EXPECT_EQ(tabs, (QStringList{" Home ", " S Curve Files ", " S Curve Options ", " Data Source Map ",
                                 " Data Source Filter "}));
    EXPECT_EQ(m->BBtn_Validate->text(), " Val&idate ");
    EXPECT_EQ(m->BBtn_Preview->text(), " Previe&w ");
    EXPECT_EQ(m->BBtn_Process->text(), " &Process ");
    EXPECT_EQ(m->MT_Help->title(), "&Help");
    EXPECT_EQ(m->MI_Help_About->text(), "&About Kelo TOV Vyn...");
    EXPECT_EQ(m->MI_MRU_Purge->text(), "Purge");
    EXPECT_EQ(qobject_cast<QLabel*>(m->Control("Pnl_PD_T"))->text(), "  Project Details ");
    EXPECT_EQ(qobject_cast<QPushButton*>(m->Control("BBtn_DSF_Insert"))->text(), " In&sert Row ");
    EXPECT_EQ(m->BBtn_Validate->toolTip(), "Validate the selected TOV Definition.\r\nShortcut: (Alt-I)");
    EXPECT_EQ(m->TBtn_Edit_Cut->toolTip().split("\r\n").last(), "Shortcut:");
    EXPECT_EQ(m->Control("TB_SCF_DSF_THR")->toolTip().split("\r\n"),
              (QStringList{"Enter the Task Header Row.",
                           "This is the row in the Task Worksheet containing the Task Field Descriptions.",
                           "Valid Range (.xls Data Source File): 1..65535",
                           "Valid Range (.xlsx Data Source File): 1..1048575"}));
    EXPECT_EQ(m->windowTitle(), " Kelo TOV Vyn ");
}

TEST_F(MainWindowTest, TheLayoutFollowsTheFontAndKeepsItsMinimum)
{
    StartUp();
    TUF_Main* m = UF_Main;
    m->show();
    QCoreApplication::processEvents();
    // At the nominal measures the list is 80 + 100 wide and the buttons 24 high.
    EXPECT_EQ(m->ListWidth(), 180);
    EXPECT_EQ(m->BBtn_TDs_Add->height(), 24);
    EXPECT_EQ(m->Control("BBtn_SCF_DSF_DrivePathFilenameExtn_Browse")->size(), QSize(26, 21));
    EXPECT_GE(m->width(), m->minimumWidth());
    EXPECT_GE(m->height(), m->minimumHeight());
    EXPECT_EQ(objWMs->getItems(wmMain)->DefaultSplitterLeft(), 180);
    // The Process button and the status images follow the right edge.
    m->resize(m->width() + 100, m->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(m->BBtn_Process->x() + m->BBtn_Process->width(), m->Pnl_Main_BBtn->width() - 8);
    QWidget* img = m->Control("Img_SCF_DSF_DrivePathFilenameExtn");
    EXPECT_EQ(img->x(), m->TS_SCF->width() - 22 - 8);
    // Edit boxes of the S Curve Files tab line up at the widest label + 16.
    int widest = 0;
    for (const char* l : {"Lbl_SCF_DSF_DrivePathFilenameExtn", "Lbl_SCF_DSF_OpenPassword", "Lbl_SCF_DSF_TaskWS",
                          "Lbl_SCF_DSF_THR", "Lbl_SCF_TF_DrivePathFilenameExtn", "Lbl_SCF_TF_OpenPassword",
                          "Lbl_SCF_OF_DrivePathFilenameExtn"})
        widest = std::max(widest, m->Control(l)->width());
    EXPECT_EQ(m->Control("TB_SCF_DSF_OpenPassword")->x(), widest + 16);
}

TEST_F(MainWindowTest, DroppedFilesAreRefusedWhileBusyAndOpenedAfterTheDrop)
{
    StartUp();
    TUF_Main* m = UF_Main;
    const QString path = store.file("Dropped.tovx");
    SaveAs(path);
    ASSERT_TRUE(objDF->New());
    m->LeaveBusy();

    m->EnterBusy();
    EXPECT_FALSE(m->DropFiles({path}));
    m->LeaveBusy();
    QCoreApplication::processEvents();
    EXPECT_EQ(objDF->getDPFE(), "Untitled.tovx");

    ASSERT_TRUE(m->DropFiles({path}));
    EXPECT_EQ(objDF->getDPFE(), "Untitled.tovx") << "the open waits until the drop has finished";
    QCoreApplication::processEvents();
    EXPECT_EQ(objDF->getDPFE(), path);
    EXPECT_EQ(m->LB_TDs->count(), 1);
    EXPECT_FALSE(m->blnBusy);
}

TEST_F(MainWindowTest, ClosingWithAModifiedFileAsksToSaveAndKeepsThePlacement)
{
    StartUp();
    TUF_Main* m = UF_Main;
    m->show();
    QCoreApplication::processEvents();
    m->LeaveBusy();
    objDF->setModified(true);
    kltest::ModalRecorder rec;
    rec.answer = [](QDialog*) { return int(mrCancel); };
    EXPECT_FALSE(m->close());
    EXPECT_EQ(rec.dialogCount, 1);
    EXPECT_TRUE(m->isVisible());

    m->resize(m->width() + 40, m->height() + 30);
    QCoreApplication::processEvents();
    rec.answer = [](QDialog*) { return int(mrNo); };
    EXPECT_TRUE(m->close());
    EXPECT_EQ(rec.dialogCount, 2);
    EXPECT_EQ(objWMs->getItems(wmMain)->Width(), m->width());
    EXPECT_EQ(objWMs->getItems(wmMain)->SplitterLeft(), m->Pnl_TDs->width());
}

TEST_F(MainWindowTest, ASecondStartIsAnsweredBusyOrOpensWhatItHandsOver)
{
    StartUp();
    TUF_Main* m = UF_Main;
    const QString path = store.file("Handed.tovx");
    SaveAs(path);
    ASSERT_TRUE(objDF->New());
    m->LeaveBusy();
    kltest::ShortTempDir dir;
    ASSERT_TRUE(m->ListenForHandOver(dir.path()));

    // Hold: how long the running program leaves its events alone after the
    // second start began, as a loaded machine may make it.
    const auto send = [&](const QStringList& Args, std::chrono::milliseconds Hold = {}) {
        std::uint32_t reply = 0;
        std::atomic<bool> done{false};
        std::thread t([&] {
            if (auto s = FindRunningInstance(dir.path()))
                reply = SendCommandLine(*s, Args);
            done = true;
        });
        std::this_thread::sleep_for(Hold);
        QElapsedTimer timer;
        timer.start();
        while (!done && timer.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        t.join();
        FinishHandOver();
        return reply;
    };

    m->EnterBusy();
    EXPECT_EQ(send({path}), HandOverBusy);
    m->LeaveBusy();
    EXPECT_EQ(objDF->getDPFE(), "Untitled.tovx");

    // A dialog of the program is showing: busy at once, and the dialog stays.
    {
        QDialog dlg(m);
        std::uint32_t reply = 0;
        bool stayed = false;
        QTimer::singleShot(0, &dlg, [&] {
            reply = send({path});
            stayed = dlg.isVisible();
            dlg.reject();
        });
        dlg.exec();
        EXPECT_EQ(reply, HandOverBusy);
        EXPECT_TRUE(stayed);
    }
    EXPECT_EQ(objDF->getDPFE(), "Untitled.tovx");

    EXPECT_EQ(send({}), HandOverAccepted);
    EXPECT_EQ(objDF->getDPFE(), "Untitled.tovx");

    EXPECT_EQ(send({path}), HandOverAccepted);
    EXPECT_EQ(objDF->getDPFE(), path);
    EXPECT_FALSE(objDF->SecondInstancePending());
    EXPECT_FALSE(m->blnBusy);

    // A program that answers a second late still gets the file.
    ASSERT_TRUE(objDF->New());
    EXPECT_EQ(send({path}, std::chrono::seconds(1)), HandOverAccepted);
    EXPECT_EQ(objDF->getDPFE(), path);
}

// A file named relative to the working folder of the start is opened, shown
// in the status bar and kept in the recently used list with its full path,
// whatever the working folder is afterwards.
TEST_F(MainWindowTest, AFileNamedOnTheCommandLineIsKeptWithItsFullPath)
{
    const QString path = store.file("Start/Sub/Sample.tovx");
    CopySampleTo(path);
    {
        kltest::WorkingFolder start(store.file("Start"));
        StartUp(StartArguments({"./Sub/../Sub/Sample.tovx"}));
    }
    TUF_Main* m = UF_Main;
    // The first showing opens the file named on the command line; the
    // sample's output file, named without a folder, is reported as repaired.
    kltest::ModalRecorder rec;
    m->show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(objDF->CmdLineOpenPending());
    EXPECT_EQ(objDF->getDPFE(), path);
    EXPECT_EQ(m->SB_Panels[2]->text(), QStringLiteral(" %1 ").arg(path));
    EXPECT_EQ(objMRUs->getItems(1)->DPFE(), path);
}

// A second start, a process of its own in another working folder, names a
// file relative to its folder, through a linked folder and a ".." after it;
// the running program opens the file the second start meant: not the one of
// the same relative name in its own folder, nor the one beside the link.
TEST_F(MainWindowTest, ASecondStartFromAnotherFolderHandsOverTheFileItNamed)
{
    StartUp();
    TUF_Main* m = UF_Main;
    const QString meant = store.file("Second/Sub/Handed.tovx");
    ASSERT_TRUE(QDir().mkpath(store.file("Second/Sub/Deeper")));
    SaveAs(meant);
    ASSERT_TRUE(QFile::exists(meant));
    ASSERT_TRUE(QFile::link(store.file("Second/Sub/Deeper"), store.file("Second/Link")));
    CopySampleTo(store.file("Second/Handed.tovx"));
    ASSERT_TRUE(QDir().mkpath(store.file("Running/Sub/Deeper")));
    ASSERT_TRUE(QFile::link(store.file("Running/Sub/Deeper"), store.file("Running/Link")));
    CopySampleTo(store.file("Running/Sub/Handed.tovx"));
    ASSERT_TRUE(objDF->New());
    m->LeaveBusy();
    kltest::WorkingFolder running(store.file("Running"));
    kltest::ShortTempDir dir;
    std::unique_ptr<TklInstanceLock> lock;
    ASSERT_FALSE(SingleInstanceGuard(dir.path(), {}, lock));
    ASSERT_TRUE(m->ListenForHandOver(dir.path()));

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KL_INSTANCE_DIR"), dir.path());
    second.setProcessEnvironment(env);
    second.setWorkingDirectory(store.file("Second"));
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(QStringLiteral(KL_BUILD_DIR "/kelo-tov-vyn"), {QStringLiteral("Link/../Handed.tovx")});
    ASSERT_TRUE(second.waitForStarted());
    QElapsedTimer timer;
    timer.start();
    while (second.state() != QProcess::NotRunning && timer.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(second.state(), QProcess::NotRunning) << "the second start did not end";
    FinishHandOver();
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << "the running program did not take the file";
    EXPECT_EQ(objDF->getDPFE(), meant);
    EXPECT_EQ(m->SB_Panels[2]->text(), QStringLiteral(" %1 ").arg(meant));
    EXPECT_EQ(objMRUs->getItems(1)->DPFE(), meant);
}

// A program that cannot listen for second starts gives its lock up, so that
// a later start opens a window of its own instead of waiting on it in vain.
TEST_F(MainWindowTest, AProgramThatCannotListenForSecondStartsLeavesTheLockToTheNext)
{
    StartUp();
    kltest::ShortTempDir dir;
    std::unique_ptr<TklInstanceLock> lock;
    ASSERT_FALSE(SingleInstanceGuard(dir.path(), {}, lock));
    ASSERT_TRUE(lock);
    // A folder in the socket's place: no listener can be made there.
    ASSERT_TRUE(QDir().mkpath(InstanceSocketPath(dir.path())));
    ListenForSecondStarts(dir.path(), lock);
    EXPECT_FALSE(lock);
    std::unique_ptr<TklInstanceLock> next;
    EXPECT_FALSE(SingleInstanceGuard(dir.path(), {}, next, nullptr, 1000));
    EXPECT_TRUE(next);
}

// A second start has its answer at once, while the open of the file it
// handed over asks the user or shows what it found, and the file opens once
// the user has answered: the second start never waits on the user.
TEST_F(MainWindowTest, ASecondStartHasItsAnswerBeforeTheOpenAsksOrShowsAnything)
{
    StartUp();
    TUF_Main* m = UF_Main;
    const QString handed = store.file("Handed.tovx");
    const QString kept = store.file("Kept.tovx");
    SaveAs(handed);
    SaveAs(kept);
    // The sample's output file, named without a folder, is reported as repaired.
    const QString repaired = store.file("Repaired/Sample.tovx");
    CopySampleTo(repaired);
    m->LeaveBusy();
    kltest::ShortTempDir dir;
    ASSERT_TRUE(m->ListenForHandOver(dir.path()));

    const struct {
        const char* what;
        QString open;  // the file open when the second start comes
        bool modified; // with changes
        QString handed;
        QString shown; // the first window of the open
        int answer;    // the user's answer to it
        QString after; // the file open in the end
    } cases[] = {
        {"the question to save the changes", kept, true, handed, "UDF022", mrNo, handed},
        {"the question to reopen the file", handed, false, handed, "UDF024", mrYes, handed},
        {"the data file validation errors", kept, false, repaired, "UF_DFVErr", mrClose, repaired},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            kltest::ModalRecorder setup;
            objDF->setModified(false);
            if (objDF->getDPFE() != c.open) {
                ASSERT_TRUE(objDF->OpenDropFiles(c.open));
            }
            objDF->setModified(c.modified);
        }
        kltest::ModalRecorder rec;
        QStringList shown;
        std::unique_ptr<SecondStart> second;
        bool endedWhileShown = false;
        std::uint32_t reply = 0;
        rec.answer = [&](QDialog* d) {
            auto* dlg = qobject_cast<TUF_StdDlg*>(d);
            shown << (dlg ? dlg->MsgID() : d == UF_DFVErr ? QStringLiteral("UF_DFVErr") : d->objectName());
            if (shown.size() == 1) {
                endedWhileShown = second->Ended(30000);
                reply = second->Reply();
            }
            return c.answer;
        };
        second = std::make_unique<SecondStart>(dir.path(), QStringList{c.handed});
        ASSERT_TRUE(second->Ended());
        FinishHandOver();
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.first(), c.shown);
        EXPECT_TRUE(endedWhileShown) << "the second start waited for the user";
        EXPECT_EQ(reply, HandOverAccepted);
        EXPECT_EQ(second->Reply(), HandOverAccepted);
        EXPECT_EQ(objDF->getDPFE(), c.after);
        EXPECT_FALSE(objDF->SecondInstancePending());
        EXPECT_FALSE(m->blnBusy);
        second.reset();
    }
}

// A second start, a process of its own, hands over a broken data file. It has
// its answer, and ends, while the running program shows that the file is
// invalid. The running program lives on once the user closes the message,
// keeps its file, frees the connection, and takes the next hand-over.
TEST_F(MainWindowTest, ASecondStartEndsWhileTheProgramShowsThatItsFileIsInvalid)
{
    StartUp();
    TUF_Main* m = UF_Main;
    const QString kept = store.file("Kept.tovx");
    SaveAs(kept);
    m->LeaveBusy();
    const QString broken = store.file("Broken.tovx");
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a data file\r\n");
    }
    kltest::ShortTempDir dir;
    ASSERT_TRUE(m->ListenForHandOver(dir.path()));
    const QByteArray socketPath = QFile::encodeName(InstanceSocketPath(dir.path()));
    const auto U32 = [](std::uint32_t V) {
        QByteArray b(4, '\0');
        qToLittleEndian(V, b.data());
        return b;
    };
    const QByteArray block = EncodeHandOverBlock({broken});
    const QByteArray hello = U32(intInstanceMsg);
    const QByteArray handOver = U32(HandOverMsg) + U32(TAG_TOVX) + U32(std::uint32_t(block.size())) + block;

    // The second start: ends with 0 once it has an accepted answer.
    const pid_t peer = ::fork();
    ASSERT_GE(peer, 0);
    if (peer == 0) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, socketPath.constData(), size_t(socketPath.size()));
        char answer[4];
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
            || ::write(fd, hello.constData(), 4) != 4 || ::read(fd, answer, 4) != 4
            || ::write(fd, handOver.constData(), size_t(handOver.size())) != handOver.size()
            || ::read(fd, answer, 4) != 4)
            ::_exit(1);
        std::uint32_t reply = 0;
        std::memcpy(&reply, answer, 4);
        ::_exit(qFromLittleEndian(reply) == HandOverAccepted ? 0 : 2);
    }
    // Handles events until the second start has ended, or at most Limit ms.
    int status = -1;
    const auto peerEnded = [&](int Limit) {
        QElapsedTimer timer;
        timer.start();
        while (status < 0 && timer.elapsed() < Limit) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            // The events may have run a window that saw it end.
            int s = 0;
            if (status < 0 && ::waitpid(peer, &s, WNOHANG) == peer)
                status = s;
        }
        return status >= 0;
    };

    kltest::ModalRecorder rec;
    QStringList ids;
    bool endedWhileShown = false;
    rec.answer = [&](QDialog* d) {
        if (auto* dlg = qobject_cast<TUF_StdDlg*>(d))
            ids << dlg->MsgID();
        endedWhileShown = peerEnded(30000);
        return int(mrClose);
    };
    const bool ended = peerEnded(60000);
    if (!ended) {
        ::kill(peer, SIGKILL);
        ::waitpid(peer, &status, 0);
        FAIL() << "the hand-over did not end";
    }
    FinishHandOver();
    EXPECT_TRUE(endedWhileShown) << "the second start waited for the user";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "not accepted";
    EXPECT_EQ(ids, QStringList{"UDF016"});
    EXPECT_EQ(objDF->getDPFE(), kept);
    EXPECT_FALSE(objDF->SecondInstancePending());
    EXPECT_FALSE(m->blnBusy);
    // The connection of the second start is freed once it has gone.
    QElapsedTimer timer;
    timer.start();
    while (!m->findChildren<QLocalSocket*>().isEmpty() && timer.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(m->findChildren<QLocalSocket*>().isEmpty()) << "the connection outlived its peer";

    // The next second start is answered as ever.
    SecondStart next(dir.path(), {});
    ASSERT_TRUE(next.Ended());
    EXPECT_EQ(next.Reply(), HandOverAccepted);
}
