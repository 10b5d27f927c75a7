// Auto Size on a desktop whose window manager frames the windows: moving a
// window that shows all its content keeps Auto Size on, whatever frame the
// window was sized with before the manager framed it; moving one that had to
// be made smaller than its content asks switches it off; the manager's moves
// of a window it is framing, before the window shows, are not the user's.
#include "tests/desktop/test_Desktop_Support.h"
#include "tests/ui/test_F_Main_Support.h"

#include "app/F_StdDlg.h"
#include "app/klUP.h"
#include "app/klWindowFrame.h"
#include "engine/klProcess.h"
#include "engine/klProcess_UI.h"
#include "model/klDF.h"
#include "model/klDV.h"
#include "model/klTD.h"
#include "ui/F_BrowseFile.h"
#include "ui/F_BrowseFld.h"
#include "ui/F_BrowseVal.h"
#include "ui/F_BrowseWS.h"
#include "ui/F_CfgErr.h"
#include "ui/F_DFVErr.h"
#include "ui/F_PreviewDSF.h"
#include "ui/F_Summary.h"
#include "ui/klBrowseWindow.h"

#include <QToolButton>

#include <xcb/xcb.h>

namespace {

std::string Show(const QRect& R)
{
    return QStringLiteral("%1,%2 %3x%4").arg(R.x()).arg(R.y()).arg(R.width()).arg(R.height()).toStdString();
}

// Where W stands and the size its automatic sizing wanted, for a failure.
std::string Where(const TklForm* W)
{
    const QSize a = W->AutoSize();
    return "at " + Show(kldesk::Outer(W)) +
           QStringLiteral(", auto size %1x%2").arg(a.width()).arg(a.height()).toStdString();
}

TklTD* ActiveTD()
{
    return objTDs->getItems(objTDs->ActiveTD());
}

// Each window filled as the program fills it before showing it.
TklForm* CfgErr()
{
    objDV->ClearCfgErr();
    objDV->AddCfgErr("S Curve Files", "Data Source File", "The Data Source File cannot be found.",
                     "/data/tasks.xlsx", 1, 1504, 0);
    UF_CfgErr->FillList({QStringLiteral("1")}, 0);
    UF_CfgErr->RefreshList();
    return UF_CfgErr;
}

TklForm* DFVErr()
{
    objDV->ClearDFVErr();
    objDV->AddDFVErr(1, "Project Name", "The Project Name was too long and has been cut.");
    objDV->AddDFVErr(1, "Output File",
                     "The Output File Folder is undefined. Changed to the default Output File Folder.");
    UF_DFVErr->FillList(2);
    UF_DFVErr->RefreshList();
    return UF_DFVErr;
}

TklForm* BrowseFile()
{
    objDF->setFL_Count(2);
    objDF->setDFL_DPFE(1, "/data/north/Sample.tovx");
    objDF->setDFL_DPFE(2, "/data/south/Sample.tovx");
    UF_BrowseFile->Setup();
    return UF_BrowseFile;
}

TklForm* BrowseFld()
{
    TklTD* td = ActiveTD();
    td->setFL_Count(2);
    for (int k = 1; k <= 2; ++k) {
        td->setFL_TaskFld(k, QString(QChar('A' + k - 1)));
        td->setFL_TaskFldDesc(k, QStringLiteral("Heading %1").arg(k));
    }
    td->setFL_Loaded(true);
    UF_BrowseFld->Setup("Select Data Source Map Task Field: Task ID", 1, "Task ID Task Field", TklBrowseAnchor());
    return UF_BrowseFld;
}

TklForm* BrowseVal()
{
    TklTD* td = ActiveTD();
    td->setVL_Count(1);
    td->setVL_TaskFld(1, "C");
    td->setVL_TaskFldValCount(1, 2);
    td->setVL_TaskFldValue(1, 1, "Civil");
    td->setVL_TaskFldValTaskCount(1, 1, 12);
    td->setVL_TaskFldValue(1, 2, "Electrical");
    td->setVL_TaskFldValTaskCount(1, 2, 7);
    td->setVL_TaskCount(19);
    td->setVL_Loaded(1, true);
    UF_BrowseVal->Setup(1, TklBrowseAnchor());
    return UF_BrowseVal;
}

// The worksheets of the data source, the window aligned below an anchor at
// Top (none: the top of the work area).
TklForm* BrowseWSBelow(int Sheets, const TklBrowseAnchor& Anchor)
{
    TklTD* td = ActiveTD();
    td->setWSL_Count(1, Sheets);
    for (int k = 1; k <= Sheets; ++k)
        td->setWSL_WS(1, k, QStringLiteral("Tasks %1").arg(k));
    td->setWSL_Loaded(1, true);
    UF_BrowseWS->Setup("Data Source File", "Task Worksheet", 1, Anchor);
    return UF_BrowseWS;
}

TklForm* BrowseWS()
{
    return BrowseWSBelow(2, TklBrowseAnchor());
}

// Forty worksheets below a box 250 pixels above the bottom of the work area:
// the window is cut to the room below the box.
TklForm* BrowseWSCutShort()
{
    TklBrowseAnchor a;
    a.Valid = true;
    a.Top = kldesk::WorkArea().bottom() + 1 - 250;
    a.Right = kldesk::WorkArea().center().x();
    return BrowseWSBelow(40, a);
}

TklForm* Summary()
{
    return UF_Summary;
}

TklForm* PreviewDSF()
{
    TklDSFPreviewData d;
    d.DSF = " /data/tasks.xlsx ";
    d.DataOptions = d.QtyOptions = d.FilterDetails = " Area = Civil ";
    d.TotalTasks = d.TasksEQFilter = " 2 ";
    d.IgnoredTasks = d.TasksNEFilter = " - ";
    d.Cols = {{{}, clBtnText, haLeft, {}}, {{}, clBtnText, haLeft, {}}, {" Area ", clBlue, haLeft, {}}};
    d.Rows.resize(3);
    for (auto& c : d.Cols)
        c.Cells.assign(3, " Civil ");
    for (int r = 1; r <= 2; ++r)
        d.Rows[size_t(r)].GutterText = QStringLiteral(" %1 ").arg(r);
    objProcess->WindowsUI().FillDSFPreview(d);
    return UF_PreviewDSF;
}

using AutoSizeTest = kluitest::MainTest;

// Each window with an Auto Size toggle, on the default preferences, is moved
// by the user through the window manager. Each opens before any other window
// of the program is framed, as a list opened at start-up does, and so is
// sized with a frame guessed in place of the one the window manager then
// gives it. Auto Size stays on, and so does its preference, unless the
// window had to be made lower than its list asks: a browse window opened
// from the main window below a box near the bottom of the screen.
TEST_F(AutoSizeTest, MovingAWindowKeepsAutoSizeUnlessTheWindowIsSmallerThanItsContent)
{
    struct TCase {
        const char* Window;
        TklForm* (*Open)();
        bool (TklUP::*Pref)() const;
        bool OverMain;
        bool StaysOn;
    };
    const TCase cases[] = {
        {"configuration errors", CfgErr, &TklUP::AutoSizeCfgErr, false, true},
        {"data file validation errors", DFVErr, &TklUP::AutoSizeDFVErr, false, true},
        {"data file choice", BrowseFile, &TklUP::AutoSizeBrowseFile, false, true},
        {"task fields", BrowseFld, &TklUP::AutoSizeBrowseFld, false, true},
        {"task field values", BrowseVal, &TklUP::AutoSizeBrowseVal, false, true},
        {"worksheets", BrowseWS, &TklUP::AutoSizeBrowseWS, false, true},
        {"run summary", Summary, &TklUP::AutoSizeSummary, false, true},
        {"filter preview", PreviewDSF, &TklUP::AutoSizePreviewDSF, false, true},
        {"worksheets cut short below their box", BrowseWSCutShort, &TklUP::AutoSizeBrowseWS, true, false},
    };
    const QRect wa = kldesk::WorkArea();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Window);
        StartUp();
        ASSERT_TRUE((objUP->*c.Pref)()) << "on by default";
        if (c.OverMain) {
            ASSERT_TRUE(kldesk::ShowFramed(UF_Main));
        }
        TklForm* w = c.Open();
        ASSERT_TRUE(kldesk::ShowFramed(w));
        auto* toggle = w->findChild<QToolButton*>("SBtn_AutoSize");
        ASSERT_TRUE(toggle);
        ASSERT_TRUE(toggle->isChecked()) << Where(w);
        const QRect outer = kldesk::Outer(w);
        ASSERT_TRUE(wa.contains(outer)) << "at " << Show(outer);
        // Moved as the user drags it by its caption, wholly on the screen.
        const QPoint to =
            InsideWorkArea(outer.translated(outer.left() - wa.left() >= 40 ? -40 : 40,
                                            outer.top() - wa.top() >= 30 ? -30 : 30), wa).topLeft();
        ASSERT_NE(to, outer.topLeft());
        ASSERT_TRUE(kldesk::MoveFrameTo(w, to));
        EXPECT_TRUE(kldesk::WaitFor([&] { return kldesk::Outer(w).topLeft() == to; }))
            << Where(w) << ", moved to " << to.x() << "," << to.y();
        EXPECT_EQ(kldesk::Outer(w).size(), outer.size());
        EXPECT_EQ(toggle->isChecked(), c.StaysOn) << Where(w);
        w->done(mrCancel);
        EXPECT_EQ((objUP->*c.Pref)(), c.StaysOn);
        TklUP stored;
        stored.Load();
        EXPECT_EQ((stored.*c.Pref)(), c.StaysOn);
        Forget();
    }
}

// A window of a browse list the window manager moves before it shows it on
// the screen, as it does in the steps of framing it (the window at the
// frame's corner, the frame not yet at its place): the move is not the
// user's, and both Auto Size and Auto Align stay on, even for a window
// smaller than its list asks, which a move of the user's would switch off.
TEST_F(AutoSizeTest, TheWindowManagersMovesOfAWindowNotYetShownAreNotTheUsers)
{
    StartUp();
    ASSERT_TRUE(kldesk::ShowFramed(UF_Main));
    TklForm* w = BrowseWSCutShort();
    ASSERT_TRUE(kldesk::ShowFramed(w));
    ASSERT_TRUE(UF_BrowseWS->SBtn_AutoSize->isChecked());
    ASSERT_TRUE(UF_BrowseWS->SBtn_AutoAlign->isChecked());
    ASSERT_TRUE(w->SmallerThanAutoSize());

    // The window taken off the screen (the manager lets it go) and moved to
    // the screen's corner while it is off.
    xcb_connection_t* c = kldesk::Connection();
    ASSERT_TRUE(c);
    const xcb_window_t id = xcb_window_t(w->winId());
    xcb_unmap_window(c, id);
    xcb_flush(c);
    ASSERT_TRUE(kldesk::WaitFor([w] { return !w->windowHandle()->isExposed(); }));
    const quint32 corner[] = {0, 0};
    xcb_configure_window(c, id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, corner);
    xcb_flush(c);
    ASSERT_TRUE(kldesk::WaitFor([w] { return w->geometry().topLeft() == QPoint(0, 0); }));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(UF_BrowseWS->SBtn_AutoSize->isChecked());
    EXPECT_TRUE(UF_BrowseWS->SBtn_AutoAlign->isChecked());
    w->done(mrCancel);
    EXPECT_TRUE(objUP->AutoSizeBrowseWS());
    EXPECT_TRUE(objUP->AutoAlignBrowseWS());
}

} // namespace
