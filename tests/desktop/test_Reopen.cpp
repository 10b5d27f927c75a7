// The windows whose placement the program keeps reopen where they were left,
// frame included, restart after restart: the program is quit as the user
// quits it and started again on the same settings, on a desktop whose window
// manager frames the windows.
#include "tests/desktop/test_Desktop_Support.h"
#include "tests/ui/test_F_Main_Support.h"

#include "app/F_StdDlg.h"
#include "app/klUP.h"
#include "app/klWM.h"
#include "model/klDV.h"
#include "ui/F_CfgErr.h"
#include "ui/F_DFVErr.h"
#include "ui/F_Summary.h"


// Points shown as x,y in the failures.
static void PrintTo(const QPoint& P, std::ostream* Os)
{
    *Os << P.x() << ',' << P.y();
}

namespace {

std::string Show(const QPoint& P)
{
    return QStringLiteral("%1,%2").arg(P.x()).arg(P.y()).toStdString();
}

class ReopenTest : public kluitest::MainTest {
protected:
    // Quits as the user does (the main window closes and keeps its
    // placement) and starts the program again on the same settings.
    void Restart()
    {
        UF_Main->LeaveBusy();
        ASSERT_TRUE(UF_Main->close());
        FreeWindows();
        FreeOnDemandWindows();
        delete UF_Splash;
        UF_Splash = nullptr;
        FreeGlobalObjects();
        StartUp();
    }

    // Waits until the frame of W stands still at At; answers where it stands.
    static QPoint SettlesAt(const QWidget* W, const QPoint& At)
    {
        kldesk::WaitFor([&] { return kldesk::Outer(W).topLeft() == At; });
        // Once there, it stays there.
        QRect last;
        int still = 0;
        kldesk::WaitFor([&] {
            const QRect now = kldesk::Outer(W);
            still = now == last ? still + 1 : 0;
            last = now;
            return still >= 5;
        });
        return kldesk::Outer(W).topLeft();
    }

    // Whether W is maximized and framed as such: its frame fills the work area.
    static bool Maximized(const QWidget* W)
    {
        return W->isMaximized() && kldesk::Framed(W) && kldesk::Outer(W) == kldesk::WorkArea();
    }

    // Maximizes the shown W as the user does.
    static bool Maximize(QWidget* W)
    {
        W->showMaximized();
        return kldesk::WaitFor([W] { return Maximized(W); });
    }

    // Moves the shown W as the user does, its frame's top-left to At.
    static void MoveTo(QWidget* W, const QPoint& At)
    {
        ASSERT_TRUE(kldesk::MoveFrameTo(W, At));
        ASSERT_EQ(SettlesAt(W, At), At);
    }

    static QPoint Stored(int Slot)
    {
        const TklWM* wm = objWMs->getItems(Slot);
        return QPoint(wm->Left(), wm->Top());
    }

    // Shows the configuration errors window with one error in it.
    static TklForm* ShowCfgErr()
    {
        objDV->ClearCfgErr();
        objDV->AddCfgErr("S Curve Files", "Data Source File", "The Data Source File cannot be found.",
                         "/data/tasks.xlsx", 1, 1504, 0);
        UF_CfgErr->FillList({QStringLiteral("1")}, 0);
        UF_CfgErr->RefreshList();
        return kldesk::ShowFramed(UF_CfgErr) ? UF_CfgErr : nullptr;
    }

    // Shows the data file validation errors window with one repair in it.
    static TklForm* ShowDFVErr()
    {
        objDV->ClearDFVErr();
        objDV->AddDFVErr(1, "Project Name", "The Project Name was too long and has been cut.");
        UF_DFVErr->FillList(1);
        UF_DFVErr->RefreshList();
        return kldesk::ShowFramed(UF_DFVErr) ? UF_DFVErr : nullptr;
    }

    // Shows the run summary window.
    static TklForm* ShowSummary() { return kldesk::ShowFramed(UF_Summary) ? UF_Summary : nullptr; }
};

TEST_F(ReopenTest, TheMainWindowReopensWhereItWasLeftRestartAfterRestart)
{
    // Left in its normal state, and left maximized from there.
    for (const bool maximized : {false, true}) {
        SCOPED_TRACE(maximized ? "maximized" : "normal");
        StartUp();
        ASSERT_TRUE(kldesk::ShowFramed(UF_Main));
        const QPoint left = kldesk::WorkArea().topLeft() + QPoint(225, 209);
        MoveTo(UF_Main, left);
        if (maximized) {
            ASSERT_TRUE(Maximize(UF_Main));
        }
        for (int restart = 1; restart <= 3; ++restart) {
            SCOPED_TRACE("restart " + std::to_string(restart));
            Restart();
            EXPECT_EQ(Stored(wmMain), left) << "kept at " << Show(Stored(wmMain));
            ASSERT_TRUE(kldesk::ShowFramed(UF_Main));
            if (maximized) {
                EXPECT_TRUE(kldesk::WaitFor([] { return Maximized(UF_Main); }));
            } else {
                EXPECT_FALSE(UF_Main->isMaximized());
                EXPECT_EQ(SettlesAt(UF_Main, left), left);
            }
        }
        if (maximized) {
            // Back in its normal state, it stands where it was left.
            UF_Main->showNormal();
            ASSERT_TRUE(kldesk::WaitFor([] { return !UF_Main->isMaximized(); }));
            EXPECT_EQ(SettlesAt(UF_Main, left), left);
        }
        Restart();
        EXPECT_EQ(Stored(wmMain), left) << "kept at " << Show(Stored(wmMain));
        Forget();
    }
}

// A window reopens where it was left, whether it sizes itself to its content
// (its Auto Size toggle down, as a new user has it) or keeps the size it was
// left with, and whatever the state of the main window it opens over.
TEST_F(ReopenTest, AWindowReopensWhereItWasLeftWithOrWithoutAutoSize)
{
    struct TCase {
        const char* Window;
        TklForm* (*Show)();
        int Slot;
        void (TklUP::*SetAutoSize)(bool);
        bool AutoSize;
        bool MainMaximized;
        QPoint At;
    };
    const QPoint low(150, 600);
    const TCase cases[] = {
        {"configuration errors", ShowCfgErr, wmCfgErr, &TklUP::setAutoSizeCfgErr, true, false, low},
        {"configuration errors", ShowCfgErr, wmCfgErr, &TklUP::setAutoSizeCfgErr, true, true, low},
        {"configuration errors", ShowCfgErr, wmCfgErr, &TklUP::setAutoSizeCfgErr, false, false, low},
        {"configuration errors", ShowCfgErr, wmCfgErr, &TklUP::setAutoSizeCfgErr, false, true, low},
        {"data file validation errors", ShowDFVErr, wmDFVErr, &TklUP::setAutoSizeDFVErr, true, false, low},
        {"data file validation errors", ShowDFVErr, wmDFVErr, &TklUP::setAutoSizeDFVErr, false, true, low},
        {"run summary", ShowSummary, wmSummary, &TklUP::setAutoSizeSummary, true, false, QPoint(120, 80)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Window) + (c.AutoSize ? ", auto size on" : ", auto size off")
                     + (c.MainMaximized ? ", over the maximized main window" : ", over the main window"));
        StartUp();
        (objUP->*c.SetAutoSize)(c.AutoSize);
        objUP->Save();
        const QPoint left = kldesk::WorkArea().topLeft() + c.At;
        for (int restart = 0; restart <= 3; ++restart) {
            SCOPED_TRACE("restart " + std::to_string(restart));
            if (restart > 0)
                Restart();
            ASSERT_TRUE(kldesk::ShowFramed(UF_Main));
            if (c.MainMaximized) {
                ASSERT_TRUE(Maximize(UF_Main));
            }
            TklForm* w = c.Show();
            ASSERT_TRUE(w);
            if (restart == 0) {
                MoveTo(w, left);
            } else {
                EXPECT_EQ(SettlesAt(w, left), left);
            }
            w->done(mrCancel);
            EXPECT_EQ(Stored(c.Slot), left) << "kept at " << Show(Stored(c.Slot));
        }
        Forget();
    }
}

} // namespace
