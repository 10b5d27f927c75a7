// The page protocol of the main window, the Home tab and the S Curve Files
// tab on real widgets: what marks the data file modified and what does not,
// the extension fixes, the caches that edits drop, the Open and Browse
// buttons and the status images.
#include "tests/ui/test_F_Main_Support.h"

#include "app/F_StdDlg.h"
#include "app/klUP.h"
#include "model/klDF.h"
#include "model/klDV.h"
#include "model/klPD.h"
#include "model/klSCF.h"
#include "model/klSCO.h"
#include "model/klTD.h"
#include "ui/F_BrowseWS.h"
#include "ui/F_Main_SCF.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>

using kluitest::Key;
using kluitest::MainTest;

namespace {

// Receives the documents the desktop is asked to open, so that no viewer starts.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    UrlCatcher() { QDesktopServices::setUrlHandler("file", this, "open"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler("file"); }
    QStringList files;
public slots:
    void open(const QUrl& url) { files << url.toLocalFile(); }
};

class MainPagesTest : public MainTest {
protected:
    TUF_Main* m = nullptr;
    TklTD* td = nullptr;

    void Start()
    {
        StartUp();
        m = UF_Main;
        td = objTDs->getItems(objTDs->ActiveTD());
    }
    // A file that exists, for the checks that look for one.
    QString Touch(const QString& Name)
    {
        const QString path = store.file(Name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        return path;
    }
    QString Text(const char* Box) const { return m->LineEdit(Box)->text(); }
    // Shows the page as a tab change does; the file starts unmodified.
    void Show(int Page)
    {
        objDF->setModified(false);
        m->UpdateStatusBar();
        m->GoToPage(Page);
    }
    // Leaves an edit box as the focus moving elsewhere does.
    void Leave(const char* Box)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(m->LineEdit(Box), &out);
    }
    int Tag(const char* Image) const { return m->Control(Image)->property("Tag").toInt(); }
};

} // namespace

TEST_F(MainPagesTest, ShowingATabFixesStoredWorkbookExtensionsAndMarksTheFile)
{
    Start();
    const QString def = objUP->getDefaultXLExtnWithDot();
    struct TCase {
        const char *DSF, *TF, *OF;
        QString WantDSF, WantOF;
        bool Modified;
    };
    const TCase cases[] = {
        {"/d/tasks.xlsx", "/t/report.xlsx", "/o/out.xls", "/d/tasks.xlsx", "/o/out.xlsx", true},
        {"/d/tasks", "/t/report.xls", "/o/out.xls", "/d/tasks" + def, "/o/out.xls", true},
        {"/d/tasks.xls", "", "/o/out.csv", "/d/tasks.xls", "/o/out" + def, true},
        {"/d/tasks.xls", "/t/report.xls", "/o/out.xls", "/d/tasks.xls", "/o/out.xls", false},
    };
    for (int page : {TUF_Main::pgPD, TUF_Main::pgSCF})
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::to_string(page) + " " + c.DSF + " " + c.OF);
            m->GoToPage(TUF_Main::pgDSM);
            td->SCF()->setDSF_DrivePathFilenameExtn(c.DSF);
            td->SCF()->setTF_DrivePathFilenameExtn(c.TF);
            td->SCF()->setOF_DrivePathFilenameExtn(c.OF);
            Show(page);
            EXPECT_EQ(td->SCF()->getDSF_DrivePathFilenameExtn().toStdString(), c.WantDSF.toStdString());
            EXPECT_EQ(td->SCF()->getOF_DrivePathFilenameExtn().toStdString(), c.WantOF.toStdString());
            EXPECT_EQ(objDF->Modified(), c.Modified);
            EXPECT_EQ(m->SB_Panels[0]->isEnabled(), c.Modified) << "the status bar shows it";
        }
    EXPECT_EQ(Text("TB_SCF_OF_DrivePathFilenameExtn"), "/o/out.xls");
}

TEST_F(MainPagesTest, LoadingAnotherDefinitionDoesNotMarkTheFileButTypingDoes)
{
    Start();
    td->PD()->setProjectTitle("First");
    const int second = objTDs->Add();
    objTDs->getItems(second)->PD()->setProjectTitle("Second");
    objTDs->getItems(second)->SCF()->setDSF_DrivePathFilenameExtn("/d/other.xls");
    objTDs->setActiveTD(1);
    for (int page : {TUF_Main::pgPD, TUF_Main::pgSCF}) {
        Show(page);
        // Selecting another definition: store, switch, load and refresh.
        m->StorePage(page);
        objTDs->setActiveTD(second);
        m->LoadPage(page);
        m->RefreshPage(page);
        EXPECT_FALSE(objDF->Modified()) << page;
        objTDs->setActiveTD(1);
        m->LoadPage(page);
    }
    m->StorePage(m->intCurrentPage);
    objTDs->setActiveTD(second);
    m->LoadPage(m->intCurrentPage);
    Show(TUF_Main::pgPD);
    EXPECT_EQ(Text("TB_PD_ProjectTitle"), "Second");
    EXPECT_FALSE(objDF->Modified());
    Key(m->LineEdit("TB_PD_ProjectTitle"), Qt::Key_X, "x");
    EXPECT_TRUE(objDF->Modified());
    // Leaving the tab stores the typed title.
    m->GoToPage(TUF_Main::pgSCF);
    EXPECT_EQ(objTDs->getItems(second)->PD()->getProjectTitle(), "Secondx");
    EXPECT_EQ(Text("TB_SCF_DSF_DrivePathFilenameExtn"), "/d/other.xls");
}

TEST_F(MainPagesTest, TheHomeTabStoresTrimmedDetailsAndThePickedCutOffDate)
{
    Start();
    td->SCO()->setGenerateBL(true);
    Show(TUF_Main::pgPD);
    m->LineEdit("TB_PD_ProjectClient")->setText("  Kelo  ");
    Leave("TB_PD_ProjectClient");
    EXPECT_EQ(Text("TB_PD_ProjectClient"), "Kelo");
    auto* dtp = qobject_cast<QDateEdit*>(m->Control("DTP_PD_CutOffDate"));
    objDF->setModified(false);
    dtp->setDate(QDate(2026, 3, 14));
    EXPECT_TRUE(objDF->Modified());
    m->GoToPage(TUF_Main::pgDSM);
    EXPECT_EQ(td->PD()->getProjectClient(), "Kelo");
    EXPECT_EQ(TUF_Main::DateOfDay(td->SCO()->CutOffDate()), QDate(2026, 3, 14));
    // The date preview reads the stored definition: the tab stores its edits first.
    m->LineEdit("TB_PD_ProjectClient")->setText("Vyn");
    {
        kltest::ModalRecorder rec;
        qobject_cast<QPushButton*>(m->Control("BBtn_PD_PreviewCOD"))->click();
    }
    EXPECT_EQ(td->PD()->getProjectClient(), "Vyn");
    // No data generated: the cut-off group is off.
    td->SCO()->setGenerateBL(false);
    Show(TUF_Main::pgPD);
    EXPECT_FALSE(dtp->isEnabled());
    EXPECT_FALSE(m->Control("BBtn_PD_PreviewCOD")->isEnabled());
}

TEST_F(MainPagesTest, StatusImagesShowTheFailedCheckAndJumpToTheirField)
{
    Start();
    m->show();
    td->SCF()->setDSF_DrivePathFilenameExtn("/d/tasks.xls");
    td->SCF()->setTF_DrivePathFilenameExtn("/D/TASKS.xls");
    td->SCF()->setOF_DrivePathFilenameExtn("/o/out.xls");
    Show(TUF_Main::pgPD);
    EXPECT_EQ(Tag("Img_PD_DSF_DrivePathFilenameExtn"), 2);
    EXPECT_EQ(Tag("Img_PD_TF_DrivePathFilenameExtn"), 1);
    EXPECT_EQ(m->Control("Img_PD_TF_DrivePathFilenameExtn")->toolTip(),
              "The Template File is the same as the Data Source File.");
    EXPECT_EQ(Tag("Img_PD_DataOptions"), 1) << "no data option chosen";
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(m->Control("Img_PD_OF_DrivePathFilenameExtn"), &dbl);
    EXPECT_EQ(m->PC_Main->currentIndex(), TUF_Main::pgSCF);
    EXPECT_EQ(m->intCurrentPage, TUF_Main::pgSCF);
    EXPECT_EQ(QApplication::focusWidget(), m->LineEdit("TB_SCF_OF_DrivePathFilenameExtn"));
    // The S Curve Files tab judges the worksheet names as typed.
    m->LineEdit("TB_SCF_TF_ProjectSummaryWS")->setText("Summary");
    m->LineEdit("TB_SCF_TF_BaselineSummaryWS")->setText("SUMMARY");
    EXPECT_EQ(Tag("Img_SCF_TF_ProjectSummaryWS"), 2);
    EXPECT_EQ(Tag("Img_SCF_TF_BaselineSummaryWS"), 1);
    QApplication::sendEvent(m->Control("Img_PD_FilterDetails"), &dbl);
    EXPECT_EQ(m->intCurrentPage, TUF_Main::pgDSF);
    // The quantities wait for a data option: the jump lands on the first one.
    m->GoToPage(TUF_Main::pgPD);
    QApplication::sendEvent(m->Control("Img_PD_QtyOptions"), &dbl);
    EXPECT_EQ(m->intCurrentPage, TUF_Main::pgSCO);
    EXPECT_EQ(QApplication::focusWidget(), m->Control("CB_SCO_GenerateBL"));
}

TEST_F(MainPagesTest, WithoutDefinitionsEveryPageIsDisabledEmptyAndNeutral)
{
    Start();
    td->SCF()->setOF_DrivePathFilenameExtn("/o/out.csv");
    Show(TUF_Main::pgSCF);
    objTDs->Delete(1);
    objTDs->setActiveTD(0);
    m->ClearPages();
    m->InitPages();
    objDF->setModified(false);
    EXPECT_FALSE(m->BBtn_Process->isEnabled());
    for (const char* box : {"TB_SCF_DSF_DrivePathFilenameExtn", "TB_SCF_OF_DrivePathFilenameExtn", "TB_PD_ProjectTitle"}) {
        EXPECT_FALSE(m->LineEdit(box)->isEnabled()) << box;
        EXPECT_TRUE(m->LineEdit(box)->text().isEmpty()) << box;
    }
    int images = 0;
    QStringList names;
    for (QLabel* img : m->findChildren<QLabel*>())
        if (img->objectName().startsWith("Img_SCF_") || img->objectName().startsWith("Img_PD_")) {
            ++images;
            names << img->objectName();
            EXPECT_EQ(img->property("Tag").toInt(), 2) << img->objectName().toStdString();
        }
    EXPECT_EQ(images, 16) << names.join(",").toStdString();
    // A disabled page stores nothing.
    m->GoToPage(TUF_Main::pgPD);
    EXPECT_FALSE(objDF->Modified());
}

TEST_F(MainPagesTest, LeavingAPathBoxFixesItsExtensionAndTheOutputFollowsTheTemplate)
{
    Start();
    td->SCF()->setTF_DrivePathFilenameExtn("/t/report.xls");
    td->SCF()->setOF_DrivePathFilenameExtn("/o/out.xls");
    Show(TUF_Main::pgSCF);
    m->LineEdit("TB_SCF_TF_DrivePathFilenameExtn")->setText("/t/report.xlsx");
    objDF->setModified(false);
    Leave("TB_SCF_TF_DrivePathFilenameExtn");
    EXPECT_EQ(Text("TB_SCF_OF_DrivePathFilenameExtn"), "/o/out.xlsx");
    EXPECT_TRUE(objDF->Modified());
    m->LineEdit("TB_SCF_OF_DrivePathFilenameExtn")->setText("/o/out.csv");
    Leave("TB_SCF_OF_DrivePathFilenameExtn");
    EXPECT_EQ(Text("TB_SCF_OF_DrivePathFilenameExtn"), "/o/out.xlsx");
    m->LineEdit("TB_SCF_TF_DrivePathFilenameExtn")->clear();
    m->LineEdit("TB_SCF_OF_DrivePathFilenameExtn")->setText("/o/out.csv");
    Leave("TB_SCF_OF_DrivePathFilenameExtn");
    EXPECT_EQ(Text("TB_SCF_OF_DrivePathFilenameExtn"), "/o/out" + objUP->getDefaultXLExtnWithDot());
    // Store applies the same fixes to what was typed.
    m->LineEdit("TB_SCF_DSF_DrivePathFilenameExtn")->setText("/d/tasks.txt");
    m->GoToPage(TUF_Main::pgDSM);
    EXPECT_EQ(td->SCF()->getDSF_DrivePathFilenameExtn(), "/d/tasks" + objUP->getDefaultXLExtnWithDot());
}

TEST_F(MainPagesTest, EditsDropWhatTheyMakeStale)
{
    Start();
    Show(TUF_Main::pgSCF);
    const auto load = [&] {
        td->setWSL_Loaded(1, true);
        td->setWSL_Loaded(2, true);
        td->setFL_Loaded(true);
        objTDs->setPreviewDateLoaded(true);
        objDF->setModified(false);
    };
    struct TCase {
        const char* Box;
        bool WSL1, WSL2, FL, Preview;
    };
    const TCase cases[] = {
        {"TB_SCF_DSF_OpenPassword", true, true, true, true},
        {"TB_SCF_DSF_DrivePathFilenameExtn", false, true, false, false},
        {"TB_SCF_DSF_TaskWS", true, true, false, false},
        {"TB_SCF_DSF_THR", true, true, false, false},
        {"TB_SCF_TF_DrivePathFilenameExtn", true, false, true, true},
        {"TB_SCF_TF_ChartDataWS", true, true, true, true},
    };
    for (const TCase& c : cases) {
        load();
        Key(m->LineEdit(c.Box), Qt::Key_5, "5");
        EXPECT_TRUE(objDF->Modified()) << c.Box;
        EXPECT_EQ(td->getWSL_Loaded(1), c.WSL1) << c.Box;
        EXPECT_EQ(td->getWSL_Loaded(2), c.WSL2) << c.Box;
        EXPECT_EQ(td->FL_Loaded(), c.FL) << c.Box;
        EXPECT_EQ(objTDs->PreviewDateLoaded(), c.Preview) << c.Box;
    }
}

TEST_F(MainPagesTest, OpenButtonsCheckTheFileAndHandItToTheDesktop)
{
    Start();
    UrlCatcher desktop;
    kltest::ModalRecorder rec;
    const QString tasks = Touch("tasks.xls");
    td->SCF()->setDSF_DrivePathFilenameExtn(tasks);
    td->SCF()->setTF_DrivePathFilenameExtn(store.file("missing.xls"));
    td->SCF()->setOF_DrivePathFilenameExtn("");
    Show(TUF_Main::pgPD);
    EXPECT_FALSE(m->Control("BBtn_PD_OF_DrivePathFilenameExtn_Open")->isEnabled()) << "empty path";
    td->setWSL_Loaded(1, true);
    objTDs->setPreviewDSFLoaded(true);
    qobject_cast<QPushButton*>(m->Control("BBtn_PD_DSF_DrivePathFilenameExtn_Open"))->click();
    EXPECT_EQ(desktop.files, QStringList{tasks});
    EXPECT_FALSE(td->getWSL_Loaded(1));
    EXPECT_FALSE(objTDs->PreviewDSFLoaded());
    EXPECT_EQ(rec.dialogCount, 0);
    qobject_cast<QPushButton*>(m->Control("BBtn_PD_TF_DrivePathFilenameExtn_Open"))->click();
    EXPECT_EQ(rec.dialogCount, 1) << "the missing file is reported";
    EXPECT_EQ(desktop.files.size(), 1);
    // The S Curve Files tab opens what its box holds.
    Show(TUF_Main::pgSCF);
    m->LineEdit("TB_SCF_TF_DrivePathFilenameExtn")->setText(tasks);
    objDF->setModified(false);
    qobject_cast<QPushButton*>(m->Control("BBtn_SCF_TF_DrivePathFilenameExtn_Open"))->click();
    EXPECT_EQ(desktop.files.size(), 2);
    EXPECT_FALSE(objDF->Modified());
}

TEST_F(MainPagesTest, BrowsingForAWorkbookTakesTheChoiceAndFixesItsExtension)
{
    Start();
    const QString tasks = Touch("tasks.xls");
    td->SCF()->setDSF_DrivePathFilenameExtn(tasks);
    td->SCF()->setTF_DrivePathFilenameExtn("/t/report.xlsx");
    Show(TUF_Main::pgSCF);
    kltest::ModalRecorder rec;
    QString choose;
    QString title, start;
    rec.answer = [&](QDialog* d) {
        auto* dlg = qobject_cast<QFileDialog*>(d);
        if (!dlg)
            return int(mrClose);
        title = dlg->windowTitle();
        start = dlg->directory().absolutePath();
        dlg->selectFile(choose);
        return int(QDialog::Accepted);
    };
    // The file already entered changes nothing.
    choose = tasks;
    objDF->setModified(false);
    qobject_cast<QPushButton*>(m->Control("BBtn_SCF_DSF_DrivePathFilenameExtn_Browse"))->click();
    EXPECT_EQ(title, " Select MS Excel Data Source File... ");
    EXPECT_EQ(start, QDir(store.path()).absolutePath());
    EXPECT_FALSE(objDF->Modified());
    EXPECT_EQ(Text("TB_SCF_DSF_DrivePathFilenameExtn"), tasks);
    // A name in other letters is another file here.
    td->setWSL_Loaded(1, true);
    choose = Touch("TASKS.xls");
    qobject_cast<QPushButton*>(m->Control("BBtn_SCF_DSF_DrivePathFilenameExtn_Browse"))->click();
    EXPECT_EQ(Text("TB_SCF_DSF_DrivePathFilenameExtn"), choose);
    EXPECT_FALSE(td->getWSL_Loaded(1));
    EXPECT_TRUE(objDF->Modified());
    objDF->setModified(false);
    // An output chosen without extension takes the template's.
    choose = store.file("result");
    qobject_cast<QPushButton*>(m->Control("BBtn_SCF_OF_DrivePathFilenameExtn_Browse"))->click();
    EXPECT_EQ(Text("TB_SCF_OF_DrivePathFilenameExtn"), store.file("result.xlsx"));
    EXPECT_TRUE(objDF->Modified());
    // Another kind of file is refused with its message.
    const int before = rec.dialogCount;
    choose = Touch("notes.txt");
    qobject_cast<QPushButton*>(m->Control("BBtn_SCF_TF_DrivePathFilenameExtn_Browse"))->click();
    EXPECT_EQ(rec.dialogCount, before + 2) << "the file dialog, then the refusal";
    EXPECT_EQ(Text("TB_SCF_TF_DrivePathFilenameExtn"), "/t/report.xlsx");
}

TEST_F(MainPagesTest, TheWorksheetBrowseTakesTheChoiceAndShowsAgainAfterRefresh)
{
    Start();
    m->show();
    td->SCF()->setDSF_DrivePathFilenameExtn(Touch("tasks.xls"));
    td->setWSL_Count(1, 2);
    td->setWSL_WS(1, 1, "Tasks");
    td->setWSL_WS(1, 2, "Notes");
    td->setWSL_Loaded(1, true);
    Show(TUF_Main::pgSCF);
    kltest::ModalRecorder rec;
    std::vector<int> answers;
    QStringList shownWith;
    const TklPage_SCF::TShowBrowseWS window = m->TS_SCF->ShowBrowseWS;
    m->TS_SCF->ShowBrowseWS = [&](QString& WS, const QString& FileLabel, const QString& FieldLabel, int List, int Anchor,
                          QLineEdit*, QWidget*) {
        shownWith << QStringLiteral("%1|%2|%3|%4|%5").arg(WS, FileLabel, FieldLabel).arg(List).arg(Anchor);
        const int a = answers.front();
        answers.erase(answers.begin());
        if (a == mrOk)
            WS = "Tasks";
        return a;
    };
    QLineEdit* box = m->LineEdit("TB_SCF_DSF_TaskWS");
    box->setText("Old");
    answers = {mrRetry, mrCancel};
    objDF->setModified(false);
    qobject_cast<QPushButton*>(m->Control("BBtn_SCF_DSF_TaskWS_Browse"))->click();
    EXPECT_EQ(shownWith, (QStringList{"Old|Data Source File|Task Worksheet|1|1", "Old|Data Source File|Task Worksheet|1|1"}));
    EXPECT_EQ(box->text(), "Old");
    EXPECT_EQ(box->selectedText(), "Old");
    EXPECT_FALSE(objDF->Modified());
    // Choosing a name, even the same again, counts as an edit.
    td->setFL_Loaded(true);
    box->setText("Tasks");
    objDF->setModified(false);
    answers = {mrOk};
    qobject_cast<QPushButton*>(m->Control("BBtn_SCF_DSF_TaskWS_Browse"))->click();
    EXPECT_EQ(box->text(), "Tasks");
    EXPECT_TRUE(objDF->Modified());
    EXPECT_FALSE(td->FL_Loaded());
    EXPECT_EQ(rec.dialogCount, 0);
    // The worksheet window itself: the current name preselected, another chosen.
    m->TS_SCF->ShowBrowseWS = window;
    QString preselected;
    rec.answer = [&](QDialog* d) {
        auto* ws = qobject_cast<TUF_BrowseWS*>(d);
        if (!ws)
            return int(mrClose);
        preselected = ws->LB_BrowseWS->currentItem() ? ws->LB_BrowseWS->currentItem()->text() : QString();
        ws->LB_BrowseWS->setCurrentRow(1);
        ws->BBtn_Select->click();
        return ws->result();
    };
    qobject_cast<QPushButton*>(m->Control("BBtn_SCF_DSF_TaskWS_Browse"))->click();
    EXPECT_EQ(rec.dialogCount, 1);
    EXPECT_EQ(preselected, "Tasks");
    EXPECT_EQ(box->text(), "Notes");
}

#include "test_F_Main_Pages.moc"
