// The Create Template File window: its field checks and status images, the
// checks of Create before its question, the template made by the engine
// from a real output workbook, the Enter chain, the typing checks and the
// extension fixes on leaving a path box.
#include "tests/engine/test_Engine_Support.h"

#include "ui/F_BrowseWS.h"
#include "ui/F_CreateTF.h"
#include "ui/klTypingGuard.h"

#include "app/klUP.h"
#include "tests/support/ScopedGlobal.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using klengtest::DialogLog;

void Type(QWidget* W, int Key, const QString& Text = QString(), Qt::KeyboardModifiers Mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, Key, Mods, Text);
    QApplication::sendEvent(W, &press);
    QKeyEvent release(QEvent::KeyRelease, Key, Mods, Text);
    QApplication::sendEvent(W, &release);
}

class CreateTFTest : public klengtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The window works with the program's objects, and runs the
        // program's engine, which works with them too.
        m_xlSwap.emplace(objXL, xl.get());
        m_dvSwap.emplace(objDV, dv.get());
        m_tdsSwap.emplace(objTDs, tds.get());
        m_processSwap.emplace(objProcess, std::make_unique<TklProcess>());
        output = dir.file(QStringLiteral("out/output.xlsx"));
        w = std::make_unique<TUF_CreateTF>();
        w->Prefill();
    }
    void TearDown() override
    {
        w.reset();
        EngineTest::TearDown();
    }
    // An output file that exists, for the checks that only look for it.
    void TouchOutput(const QString& Path = QString())
    {
        QFile f(Path.isEmpty() ? output : Path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    QString output;
    std::unique_ptr<TUF_CreateTF> w;

private:
    std::optional<kltest::ScopedGlobal<TklXL*>> m_xlSwap;
    std::optional<kltest::ScopedGlobal<TklDV*>> m_dvSwap;
    std::optional<kltest::ScopedGlobal<TklTDs*>> m_tdsSwap;
    std::optional<kltest::ScopedGlobal<TklProcess*>> m_processSwap;
};

TEST_F(CreateTFTest, PrefillTakesTheActiveDefinitionAndEveryFieldIsChecked)
{
    TouchOutput();
    w->Prefill();
    EXPECT_EQ(w->Box(TUF_CreateTF::fOF)->text(), output);
    EXPECT_EQ(w->Box(TUF_CreateTF::fCD)->text(), "Chart Data");
    EXPECT_EQ(w->Box(TUF_CreateTF::fTF)->text(), dir.file("template.xlsx"));
    EXPECT_TRUE(w->Image(TUF_CreateTF::fTF)->toolTip().isEmpty());

    struct Case {
        int field;
        QString text;
        int failing;   // the field whose image shows the error
        QString hint;
    };
    const Case cases[] = {
        {TUF_CreateTF::fTS, "project summary", TUF_CreateTF::fTS,
         "The Task Summary Worksheet is the same as the Project Summary Worksheet."},
        {TUF_CreateTF::fCD, "Target Summary", TUF_CreateTF::fCD,
         "The Chart Data Worksheet is the same as the Target Summary Worksheet."},
        {TUF_CreateTF::fBLS, "", TUF_CreateTF::fBLS, "The Baseline Summary Worksheet is undefined."},
        {TUF_CreateTF::fTF, output.toUpper(), TUF_CreateTF::fTF,
         "The Template File is the same as the Output File."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        w->Prefill();
        w->Box(c.field)->setText(c.text);
        for (int f = 0; f < TUF_CreateTF::FieldCount; ++f)
            EXPECT_EQ(w->Image(f)->toolTip(), f == c.failing ? c.hint : QString());
    }
}

TEST_F(CreateTFTest, CreateStopsAtTheFirstFailingCheckBeforeItsQuestion)
{
    TouchOutput();
    struct Case {
        const char* name;
        int field;
        QString text;
        QString msg;
    };
    const Case cases[] = {
        {"duplicate sheet name", TUF_CreateTF::fTGTS, "BASELINE SUMMARY", "UDV035"},
        {"sheet name with a colon", TUF_CreateTF::fPS, "Project:Summary", "UDV018"},
        {"template equal to the output", TUF_CreateTF::fTF, output, "UDV035"},
        {"no output file", TUF_CreateTF::fOF, dir.file("out/missing.xlsx"), "UDV004"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->Prefill();
        w->Box(c.field)->setText(c.text);
        DialogLog log;
        EXPECT_FALSE(w->CreateTemplate());
        EXPECT_EQ(log.IDs(), QStringList{c.msg}) << "no CTFF001 question";
    }
}

TEST_F(CreateTFTest, AMissingOutputFileShowsTheErrorImageWithItsReason)
{
    ASSERT_FALSE(QFile::exists(output));
    EXPECT_EQ(w->Image(TUF_CreateTF::fOF)->toolTip(), "The Output File cannot be found.");
    TouchOutput();
    w->Box(TUF_CreateTF::fOF)->setText(output + " ");
    EXPECT_EQ(w->Image(TUF_CreateTF::fOF)->toolTip(), "");
}

TEST_F(CreateTFTest, TheDefaultTemplatesAreNeverWrittenAndArePrefilledAsAPathInTheUsersFolder)
{
    TouchOutput();
    TklUP up;
    up.setDefaultOFFolderDDLItemIndex(3);
    up.setDefaultOFFolderOther(dir.file("mine"));
    kltest::ScopedGlobal<TklUP*> upSwap(objUP, &up);
    const QString refused =
        "The Default Template File exists, and is read-only. Unable to overwrite existing Default Template File.";
    const QString xlsx = up.getDefaultTF_XLSX();
    const QString xls = up.getDefaultTF_XLS();
    // The same file named another way is the same default template.
    const QString roundabout = QFileInfo(xlsx).path() + "/../" + QFileInfo(QFileInfo(xlsx).path()).fileName() + "/" +
                               QFileInfo(xlsx).fileName();
    for (const QString& tf : {xlsx, xls, roundabout}) {
        SCOPED_TRACE(tf.toStdString());
        w->Box(TUF_CreateTF::fOF)->setText(tf.endsWith(".xls") ? output.chopped(1) : output);
        if (tf.endsWith(".xls"))
            TouchOutput(output.chopped(1));
        w->Box(TUF_CreateTF::fTF)->setText(tf);
        EXPECT_EQ(w->Image(TUF_CreateTF::fTF)->toolTip().toStdString(), refused.toStdString());
        DialogLog log;
        EXPECT_FALSE(w->CreateTemplate());
        ASSERT_EQ(log.IDs(), QStringList{"CTFF003"}) << "refused before the question";
        EXPECT_EQ(log.Shown[0].Lines[0].toStdString(), refused.toStdString());
        EXPECT_EQ(log.Shown[0].Lines[2].toStdString(), ("Template File: " + tf).toStdString());
    }

    // A definition that names a default template pre-fills the user's folder in its place.
    td->SCF()->setTF_DrivePathFilenameExtn(xlsx);
    w->Prefill();
    EXPECT_EQ(w->Box(TUF_CreateTF::fTF)->text().toStdString(), (up.getDefaultOFFolder() + QFileInfo(xlsx).fileName()).toStdString());
    EXPECT_EQ(w->Image(TUF_CreateTF::fTF)->toolTip(), "");
    // Any other template is pre-filled as it stands.
    td->SCF()->setTF_DrivePathFilenameExtn(dir.file("plant.xlsx"));
    w->Prefill();
    EXPECT_EQ(w->Box(TUF_CreateTF::fTF)->text(), dir.file("plant.xlsx"));
}

TEST_F(CreateTFTest, CreateMakesTheTemplateAndTheWindowStaysOpen)
{
    klengtest::WorkbookMaker::Get().Make(output, klengtest::TemplateSheets());
    const QString tf = dir.file(QStringLiteral("made/new template.xlsx"));
    QDir().mkpath(dir.file(QStringLiteral("made")));
    w->Box(TUF_CreateTF::fTF)->setText(tf);
    w->show();
    DialogLog log;
    log.Answers.push_back({mrYes, false});
    w->BBtn_Create->click();
    EXPECT_EQ(log.IDs(), (QStringList{"CTFF001", "CTFF002"}));
    EXPECT_EQ(log.Shown[0].Lines[2], "Template File: " + tf);
    EXPECT_EQ(log.Shown[0].Lines[4], "Output File: " + output);
    EXPECT_TRUE(QFile::exists(tf));
    EXPECT_TRUE(w->isVisible()) << "the window stays open after CTFF002";
    EXPECT_EQ(w->Box(TUF_CreateTF::fTF)->text(), tf);

    // Create again asks again; No stops there.
    log.Shown.clear();
    log.Answers.push_back({mrNo, false});
    w->BBtn_Create->click();
    EXPECT_EQ(log.IDs(), QStringList{"CTFF001"});
    w->BBtn_Close->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), mrCancel);
    EXPECT_EQ(klengtest::LiveChildren(), 0);
}

TEST_F(CreateTFTest, TheWorksheetBrowseReadsTheOutputWorkbookOnce)
{
    klengtest::WorkbookMaker::Get().Make(output, klengtest::TemplateSheets());
    TUF_BrowseWS browse;
    int showings = 0;
    kltest::ModalRecorder rec;
    rec.answer = [&](QDialog* d) {
        if (d != &browse)
            return int(mrClose);
        ++showings;
        EXPECT_EQ(browse.LB->count(), 5);
        EXPECT_EQ(browse.windowTitle(), " Select Output File Chart Data Worksheet ");
        browse.LB->setCurrentRow(2);
        browse.BBtn_Select->click();
        return browse.result();
    };
    w->BrowseButton(TUF_CreateTF::fCD)->click();
    EXPECT_EQ(showings, 1);
    EXPECT_EQ(w->Box(TUF_CreateTF::fCD)->text(), "Baseline Summary");
    EXPECT_TRUE(td->getWSL_Loaded(3));
    // Changing the output path empties the list, so that the next browse reads it again.
    w->Box(TUF_CreateTF::fOF)->setText(output + " ");
    EXPECT_FALSE(td->getWSL_Loaded(3));
}

TEST_F(CreateTFTest, EnterWalksTheFieldsAndTypingIsChecked)
{
    w->show();
    QLineEdit* of = w->Box(TUF_CreateTF::fOF);
    of->setFocus();
    Type(of, Qt::Key_Return, "\r", Qt::ShiftModifier);
    EXPECT_TRUE(of->hasFocus()) << "Shift+Enter in the output box stays there";
    QLineEdit* cd = w->Box(TUF_CreateTF::fCD);
    cd->setFocus();
    Type(cd, Qt::Key_Return, "\r");
    EXPECT_TRUE(w->Box(TUF_CreateTF::fTF)->hasFocus());
    Type(w->Box(TUF_CreateTF::fTF), Qt::Key_Return, "\r");
    EXPECT_TRUE(w->BBtn_Create->hasFocus());
    Type(w->Box(TUF_CreateTF::fTF), Qt::Key_Return, "\r", Qt::ShiftModifier);
    EXPECT_TRUE(cd->hasFocus());

    cd->setText(QString(31, 'c'));
    cd->setCursorPosition(31);
    Type(cd, Qt::Key_D, "d");
    EXPECT_EQ(cd->text().size(), 31);
    EXPECT_EQ(w->Guard()->BalloonText(), "The maximum length for this Field is 31 characters.");
    Type(cd, Qt::Key_Backspace);
    Type(cd, Qt::Key_Colon, ":");
    EXPECT_EQ(cd->text(), QString(30, 'c'));
    EXPECT_EQ(w->Guard()->BalloonText(), "The following characters cannot be used:\n\\ / : * ? [ ]");
    w->BBtn_Close->click();
}

TEST_F(CreateTFTest, FullPosixPathsTypedIntoBothPathBoxesAreKept)
{
    w->show();
    for (const auto& [field, path] : {std::pair{int(TUF_CreateTF::fOF), QString("/home/me/out/plant-2014.xlsx")},
                                      std::pair{int(TUF_CreateTF::fTF), QString("/home/me/templates/plant.xlsx")}}) {
        QLineEdit* box = w->Box(field);
        box->clear();
        box->setFocus();
        for (QChar ch : path)
            Type(box, Qt::Key_unknown, QString(ch));
        EXPECT_EQ(box->text().toStdString(), path.toStdString());
        EXPECT_EQ(w->Guard()->BalloonText(), "");
    }
    w->BBtn_Close->click();
}

TEST_F(CreateTFTest, LeavingAPathBoxFixesItsExtension)
{
    w->show();
    QLineEdit* of = w->Box(TUF_CreateTF::fOF);
    QLineEdit* tf = w->Box(TUF_CreateTF::fTF);
    tf->setText(dir.file("template.xls"));
    of->setFocus();
    of->setText(dir.file("out/report"));
    tf->setFocus(); // leaves the output box
    const QString extn = ExtractExtension(of->text(), true);
    EXPECT_TRUE(extn == ".xls" || extn == ".xlsx") << of->text().toStdString();
    EXPECT_EQ(ExtractExtension(tf->text(), true), extn) << "the template follows the output's extension";

    of->setText(dir.file("out/report.xlsx"));
    tf->setText(dir.file("template.xls"));
    tf->setFocus();
    of->setFocus(); // leaves the template box
    EXPECT_EQ(tf->text(), dir.file("template.xlsx"));

    QLineEdit* ps = w->Box(TUF_CreateTF::fPS);
    ps->setFocus();
    Type(ps, Qt::Key_X, "x");
    EXPECT_TRUE(ps->isUndoAvailable());
    of->setFocus();
    EXPECT_FALSE(ps->isUndoAvailable()) << "leaving a field empties its undo buffer";
    EXPECT_EQ(ps->text(), "Project Summaryx");
    w->BBtn_Close->click();
}

} // namespace
