// The input guards of the main window on real widgets: keys refused with a
// balloon at the caret, the editing keys that always pass, Ctrl+A and the
// Enter chain of the Home and S Curve Files tabs.
#include "tests/ui/test_F_Main_Support.h"

#include "model/klSCF.h"
#include "model/klSCO.h"
#include "model/klTD.h"

#include "ui/klBalloonHint.h"

#include <QLineEdit>
#include <QTabWidget>

using kluitest::MainTest;
using kluitest::Key;

namespace {

class MainGuardsTest : public MainTest {};

} // namespace

TEST_F(MainGuardsTest, AFullBoxRefusesTypingButNotTheEditingKeys)
{
    StartUp();
    TUF_Main* m = UF_Main;
    m->show();
    m->GoToPage(TUF_Main::pgSCF);
    QCoreApplication::processEvents();
    QLineEdit* e = m->LineEdit("TB_SCF_DSF_DrivePathFilenameExtn");
    e->setText("/" + QString(259, 'a'));
    e->selectAll();
    // Even a key that would replace the selection is swallowed.
    Key(e, Qt::Key_B, "b");
    EXPECT_EQ(e->text().size(), 260);
    EXPECT_TRUE(m->BH_Main->Showing());
    EXPECT_EQ(m->BH_Main->ShownText(), "The maximum length for this Field is 260 characters.");
    // The balloon points at the box.
    EXPECT_TRUE(QRect(e->mapToGlobal(QPoint(0, 0)), e->size()).adjusted(-1, -1, 1, 1).contains(
        m->BH_Main->Target().bottomLeft()));
    e->setCursorPosition(260);
    Key(e, Qt::Key_Backspace);
    EXPECT_EQ(e->text().size(), 259);
    EXPECT_FALSE(m->BH_Main->Showing()) << "every key handler hides the balloon first";
}

TEST_F(MainGuardsTest, CharacterFiltersRefuseWhatTheFieldCannotHold)
{
    StartUp();
    TUF_Main* m = UF_Main;
    m->GoToPage(TUF_Main::pgSCF);
    struct TCase {
        const char* Box;
        QString Typed;
        bool Refused;
        QString Balloon;
    };
    const QString cannot = "The following characters cannot be used:\n";
    const TCase cases[] = {
        {"TB_SCF_TF_ProjectSummaryWS", ":", true, cannot + "\\ / : * ? [ ]"},
        {"TB_SCF_DSF_TaskWS", "[", true, cannot + "\\ / : * ? [ ]"},
        {"TB_SCF_DSF_TaskWS", "x", false, ""},
        {"TB_SCF_DSF_TaskWS", QString(QChar(0x0416)), false, ""},
        {"TB_SCF_DSF_DrivePathFilenameExtn", ":", false, ""},
        {"TB_SCF_DSF_DrivePathFilenameExtn", "\\", false, ""},
        {"TB_SCF_DSF_DrivePathFilenameExtn", "|", true, cannot + "* ? \" < > |"},
        {"TB_SCF_OF_DrivePathFilenameExtn", "\"", true, cannot + "* ? \" < > |"},
        {"TB_SCF_TF_DrivePathFilenameExtn", "*", true, cannot + "* ? \" < > |"},
        {"TB_SCF_DSF_DrivePathFilenameExtn", QString(QChar(0x0416)), false, ""},
        {"TB_SCF_DSF_THR", "7", false, ""},
        {"TB_SCF_DSF_THR", "a", true, "Please enter a numeric value.\nValid Range: 1..65535"},
        {"TB_SCF_DSF_THR", QString(QChar(0x0663)), true, "Please enter a numeric value.\nValid Range: 1..65535"},
        {"TB_SCF_DSF_OpenPassword", ":", false, ""},
        {"TB_SCO_MHPPPD", ",", false, ""},
        {"TB_SCO_MHPPPD", ".", false, ""},
        {"TB_SCO_MHPPPD", "-", true, "Please enter a numeric value.\nValid Range: 0..24"},
    };
    // The man hours box takes typing while a series graphs man hours.
    m->ActiveTDef()->SCO()->setGenerateACT(true);
    m->ActiveTDef()->SCO()->setGraphMH(true);
    m->GoToPage(TUF_Main::pgSCO);
    m->GoToPage(TUF_Main::pgSCF);
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Box) + " " + c.Typed.toStdString());
        // The header row's range follows the data source's extension.
        m->LineEdit("TB_SCF_DSF_DrivePathFilenameExtn")->setText("/data/tasks.xls");
        QLineEdit* e = m->LineEdit(c.Box);
        e->setEnabled(true);
        e->setText(QString());
        m->HideBalloon();
        Key(e, Qt::Key_unknown, c.Typed);
        EXPECT_EQ(e->text(), c.Refused ? QString() : c.Typed);
        EXPECT_EQ(m->BH_Main->ShownText().toStdString(), c.Balloon.toStdString());
    }
}

TEST_F(MainGuardsTest, AFullPosixPathTypedIntoAPathBoxIsKeptAndStored)
{
    StartUp();
    TUF_Main* m = UF_Main;
    m->GoToPage(TUF_Main::pgSCF);
    struct TCase {
        const char* Box;
        QString Path;
        QString (TklSCF::*Stored)() const;
    };
    const TCase cases[] = {
        {"TB_SCF_DSF_DrivePathFilenameExtn", "/home/me/tasks.xlsx", &TklSCF::getDSF_DrivePathFilenameExtn},
        {"TB_SCF_TF_DrivePathFilenameExtn", "/home/me/my templates/plant.xlsx", &TklSCF::getTF_DrivePathFilenameExtn},
        {"TB_SCF_OF_DrivePathFilenameExtn", "/home/me/out/plant-2014.xlsx", &TklSCF::getOF_DrivePathFilenameExtn},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Box);
        QLineEdit* e = m->LineEdit(c.Box);
        e->clear();
        for (QChar ch : c.Path)
            Key(e, Qt::Key_unknown, QString(ch));
        EXPECT_EQ(e->text().toStdString(), c.Path.toStdString());
        EXPECT_FALSE(m->BH_Main->Showing()) << m->BH_Main->ShownText().toStdString();
    }
    m->StorePage(TUF_Main::pgSCF);
    for (const TCase& c : cases)
        EXPECT_EQ((m->ActiveTDef()->SCF()->*c.Stored)().toStdString(), c.Path.toStdString()) << c.Box;
}

TEST_F(MainGuardsTest, TheHeaderRowRangeFollowsAWorkbookOfTheNewKind)
{
    StartUp();
    TUF_Main* m = UF_Main;
    m->GoToPage(TUF_Main::pgSCF);
    m->LineEdit("TB_SCF_DSF_DrivePathFilenameExtn")->setText("/data/tasks.xlsx");
    Key(m->LineEdit("TB_SCF_DSF_THR"), Qt::Key_Minus, "-");
    EXPECT_EQ(m->BH_Main->ShownText(), "Please enter a numeric value.\nValid Range: 1..1048575");
}

TEST_F(MainGuardsTest, ReadOnlyBoxesPassNoGuardButSelectAllWithCtrlA)
{
    StartUp();
    TUF_Main* m = UF_Main;
    QLineEdit* e = m->LineEdit("TB_PD_DataOptions");
    ASSERT_TRUE(e->isReadOnly());
    e->setText(QString(300, 'x'));
    Key(e, Qt::Key_Y, "y");
    EXPECT_FALSE(m->BH_Main->Showing());
    struct TCase {
        Qt::KeyboardModifiers Mods;
        bool Selects;
    };
    for (const TCase& c : {TCase{Qt::ControlModifier, true}, TCase{Qt::ControlModifier | Qt::ShiftModifier, true},
                           TCase{Qt::AltModifier, false}}) {
        e->deselect();
        Key(e, Qt::Key_A, QString(), c.Mods);
        EXPECT_EQ(e->selectedText().size(), c.Selects ? 300 : 0) << int(c.Mods);
    }
}

TEST_F(MainGuardsTest, EnterAndShiftEnterMoveAlongTheTabAndStopAtItsEnds)
{
    StartUp();
    TUF_Main* m = UF_Main;
    m->show();
    m->GoToPage(TUF_Main::pgSCF);
    struct TCase {
        const char* From;
        bool Back;
        const char* To;
    };
    const TCase cases[] = {
        {"TB_SCF_DSF_TaskWS", true, "TB_SCF_DSF_OpenPassword"},
        {"TB_SCF_DSF_THR", false, "TB_SCF_TF_DrivePathFilenameExtn"},
        {"TB_SCF_OF_DrivePathFilenameExtn", false, "TB_SCF_OF_DrivePathFilenameExtn"},
        {"TB_SCF_DSF_DrivePathFilenameExtn", true, "TB_SCF_DSF_DrivePathFilenameExtn"},
    };
    for (const TCase& c : cases) {
        m->LineEdit(c.From)->setFocus();
        Key(m->LineEdit(c.From), Qt::Key_Return, "\r", c.Back ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(QApplication::focusWidget(), m->LineEdit(c.To)) << c.From;
    }
    m->GoToPage(TUF_Main::pgPD);
    m->LineEdit("TB_PD_ProjectClient")->setFocus();
    Key(m->LineEdit("TB_PD_ProjectClient"), Qt::Key_Enter, "\r");
    EXPECT_EQ(QApplication::focusWidget(), m->LineEdit("TB_PD_DSF_DrivePathFilenameExtn"));
}
