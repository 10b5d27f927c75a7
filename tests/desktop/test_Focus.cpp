// Where the focus of the main window goes, on a desktop whose window manager
// activates the window again after a dialog of it closes, in its own time: a
// control that a command gives the focus after its dialog has closed keeps
// it and takes what is typed next, while the user's coming back to the
// window from another one puts the focus on the tabs.
#include "tests/desktop/test_Desktop_Support.h"
#include "tests/ui/test_F_Main_Support.h"

#include "app/F_StdDlg.h"
#include "app/klUIL.h"
#include "controls/klGrid.h"
#include "model/klDSF.h"
#include "model/klSCF.h"
#include "model/klTD.h"
#include "ui/F_BrowseVal.h"
#include "ui/F_Main_DSF.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace {

class FocusTest : public kluitest::MainTest {
protected:
    TUF_Main* m = nullptr;
    TklGrid* grid = nullptr;
    QPushButton* clear = nullptr;
    kltest::ModalRecorder rec;
    // The caption of the button that the next message is answered with.
    QString answer = QStringLiteral("Yes");

    void SetUp() override
    {
        MainTest::SetUp();
        StartUp();
        m = UF_Main;
        m->LeaveBusy();
        ASSERT_TRUE(kldesk::ShowFramed(m));
        ASSERT_TRUE(kldesk::WaitFor([this] { return m->isActiveWindow(); })) << "the window manager activates it";
        // A data source whose values of column B are known already.
        const QString source = store.file(QStringLiteral("Tasks.xlsx"));
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        TklTD* td = objTDs->getItems(objTDs->ActiveTD());
        td->DSF()->setEnabled(true);
        td->SCF()->setDSF_DrivePathFilenameExtn(source);
        td->SCF()->setDSF_TaskWS(QStringLiteral("Tasks"));
        td->setVL_Count(1);
        td->setVL_TaskFld(1, QStringLiteral("B"));
        td->setVL_TaskFldValCount(1, 2);
        td->setVL_TaskFldValue(1, 1, QStringLiteral("Civil"));
        td->setVL_TaskFldValue(1, 2, QStringLiteral("Piping"));
        td->setVL_Loaded(1, true);
        m->GoToPage(TUF_Main::pgDSF);
        grid = m->TS_DSF->SG_DSF;
        clear = qobject_cast<QPushButton*>(m->Control(QStringLiteral("BBtn_DSF_Clear")));
        ASSERT_TRUE(grid->Enabled());
        ASSERT_TRUE(clear);
        // Each dialog is shown for real and answered once the window manager
        // has framed and activated it, as the user answers it: a message
        // with its button captioned answer, the value list by choosing the
        // value answer.
        rec.answer = [this](QDialog* d) {
            QTimer::singleShot(0, d, [this, d] {
                const bool shown = kldesk::ShowFramed(d) && kldesk::WaitFor([d] { return d->isActiveWindow(); });
                EXPECT_TRUE(shown) << "the dialog is shown and active";
                if (auto* dlg = qobject_cast<TUF_StdDlg*>(d)) {
                    for (QPushButton* b : {dlg->BBtn_L, dlg->BBtn_M, dlg->BBtn_R})
                        if (b->isVisible() && b->text().remove(QLatin1Char('&')) == answer) {
                            b->click();
                            return;
                        }
                } else if (auto* val = qobject_cast<TUF_BrowseVal*>(d)) {
                    const QList<QListWidgetItem*> items = val->LB_BrowseVal->findItems(answer, Qt::MatchExactly);
                    if (!items.isEmpty()) {
                        val->LB_BrowseVal->setCurrentItem(items.first());
                        val->BBtn_Select->click();
                        return;
                    }
                }
                ADD_FAILURE() << "no way to answer " << d->objectName().toStdString() << " with "
                              << answer.toStdString();
                d->reject();
            });
            return d->exec();
        };
    }

    // A filter row, so that Clear asks first.
    void FillRow() const
    {
        grid->setCells(2, 1, QStringLiteral("B"));
        grid->setCells(5, 1, QStringLiteral("Civil"));
    }

    // Waits until the window manager has activated the main window again
    // after its dialog closed.
    bool BackInMain() const
    {
        return kldesk::WaitFor([this] { return m->isActiveWindow() && !QApplication::activeModalWidget(); });
    }

    static std::string FocusName()
    {
        QWidget* f = QApplication::focusWidget();
        return f ? (f->objectName().isEmpty() ? f->metaObject()->className() : f->objectName().toStdString())
                 : std::string("nothing");
    }
};

// A command that gives the filter grid the focus after its dialog closed
// leaves it there, and the next letter typed goes into the grid: Clear
// answered Yes empties the filter and starts it anew in the first cell,
// where the letter names a task field; a value chosen in the value list
// goes into the row. Clear answered No leaves the filter as it was, and the
// window's activation puts the focus on the tabs.
TEST_F(FocusTest, AFocusThatACommandSetsAfterItsDialogClosedHolds)
{
    struct TCase {
        const char* Button;
        const char* Answer;
        bool GridFocused;
        // Typed once the dialog has closed, when the grid has the focus.
        const char* Typed;
        QStringList Row;
    };
    const TCase cases[] = {
        {"BBtn_DSF_Clear", "Yes", true, "a", {"", "A", "", "Equals", ""}},
        {"BBtn_DSF_Clear", "No", false, "", {"", "B", "", "", "Civil"}},
        {"BBtn_DSF_TaskFldValue_Browse", "Piping", true, "", {"", "B", "", "", "Piping"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Button) + " answered " + c.Answer);
        FillRow();
        grid->MoveToCell(5, 1);
        answer = QString::fromLatin1(c.Answer);
        auto* button = qobject_cast<QPushButton*>(m->Control(QString::fromLatin1(c.Button)));
        ASSERT_TRUE(button);
        button->setFocus();
        const int shown = rec.dialogCount;
        button->click();
        ASSERT_EQ(rec.dialogCount, shown + 1) << "the command shows its dialog";
        ASSERT_TRUE(BackInMain());
        QWidget* const wanted = c.GridFocused ? static_cast<QWidget*>(grid) : m->PC_Main;
        EXPECT_TRUE(wanted->hasFocus()) << "focus on " << FocusName();
        const QString typed = QString::fromLatin1(c.Typed);
        if (!typed.isEmpty()) {
            ASSERT_TRUE(kldesk::TypeToFocus(typed));
            EXPECT_TRUE(kldesk::WaitFor([this] { return grid->getCells(2, 1) == "A"; }))
                << "the letter reaches the grid; focus on " << FocusName();
        }
        QStringList row;
        for (int col = 1; col <= 5; ++col)
            row << grid->getCells(col, 1);
        EXPECT_EQ(row, c.Row);
        grid->ClearCells();
    }
}

// The user coming back to the main window from another window finds the
// focus on the tabs, also after a command put it in the grid after its
// message.
TEST_F(FocusTest, ComingBackFromAnotherWindowPutsTheFocusOnTheTabs)
{
    FillRow();
    clear->click();
    ASSERT_TRUE(BackInMain());
    ASSERT_TRUE(grid->hasFocus()) << "focus on " << FocusName();

    QWidget other;
    other.setWindowTitle(QStringLiteral("Another window"));
    other.resize(300, 200);
    ASSERT_TRUE(kldesk::ShowFramed(&other));
    ASSERT_TRUE(kldesk::ActivateAsUser(&other));
    ASSERT_TRUE(kldesk::WaitFor([&] { return other.isActiveWindow(); }));
    ASSERT_TRUE(kldesk::ActivateAsUser(m));
    ASSERT_TRUE(kldesk::WaitFor([this] { return m->isActiveWindow(); }));
    EXPECT_TRUE(m->PC_Main->hasFocus()) << "focus on " << FocusName();
}

// A message shown while the window is busy with a piece of work leaves it
// busy when it closes and the window is activated again: dropped files stay
// refused until the work ends.
TEST_F(FocusTest, AMessageOfBusyWorkLeavesTheWindowBusy)
{
    {
        const TklBusy busy(m);
        answer = QStringLiteral("Close");
        ShowClose(dkInformation, QStringLiteral("MF006"), {getUIT(2275)}, 2070);
        ASSERT_TRUE(BackInMain());
        EXPECT_TRUE(m->blnBusy);
        EXPECT_FALSE(m->AcceptsDrops());
    }
    EXPECT_FALSE(m->blnBusy);
    EXPECT_TRUE(m->AcceptsDrops());
}

} // namespace
