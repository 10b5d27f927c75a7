// Where the windows open on a desktop whose window manager frames them: each
// lies wholly inside the work area, frame included; the fixed dialogs open
// centred over the main window; a browse window stands right below its box;
// the data file dialogs belong to the main window and open over it.
#include "tests/desktop/test_Desktop_Support.h"
#include "tests/ui/test_F_Main_Support.h"

#include "app/klUP.h"
#include "app/klWM.h"
#include "app/klWindowFrame.h"
#include "engine/klProcess.h"
#include "engine/klProcess_UI.h"
#include "model/klDF.h"
#include "model/klDV.h"
#include "model/klTD.h"
#include "ui/F_About.h"
#include "ui/F_AddRenameCopy.h"
#include "ui/F_BrowseWS.h"
#include "ui/F_CfgErr.h"
#include "ui/F_CreateTF.h"
#include "ui/F_Options.h"
#include "ui/F_PreviewDSF.h"
#include "ui/klBrowseWindow.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <xcb/xcb.h>

namespace {

std::string Show(const QRect& R)
{
    return QStringLiteral("%1,%2 %3x%4").arg(R.x()).arg(R.y()).arg(R.width()).arg(R.height()).toStdString();
}

class PlacementTest : public kluitest::MainTest {
protected:
    void ExpectInsideWorkArea(const QWidget* W)
    {
        const QRect outer = kldesk::Outer(W);
        EXPECT_TRUE(kldesk::WorkArea().contains(outer))
            << W->objectName().toStdString() << " at " << Show(outer) << " in " << Show(kldesk::WorkArea());
    }
    // Shows the main window with its outer top-left at At (framed and settled).
    void ShowMainAt(const QPoint& At)
    {
        ASSERT_TRUE(kldesk::ShowFramed(UF_Main));
        UF_Main->move(At);
        QRect last;
        ASSERT_TRUE(kldesk::WaitFor([&] {
            const QRect now = kldesk::Outer(UF_Main);
            const bool still = now == last;
            last = now;
            return still && now.topLeft() == At;
        }));
    }
};

TEST_F(PlacementTest, TheMainWindowLiesInsideTheWorkAreaWhereverItWasLeft)
{
    StartUp();
    // Left last near the bottom-right corner of the screen.
    TklWM* slot = objWMs->getItems(wmMain);
    slot->setLeft(kldesk::WorkArea().right() - 300);
    slot->setTop(kldesk::WorkArea().bottom() - 200);
    slot->Restore(UF_Main, true);
    ASSERT_TRUE(kldesk::ShowFramed(UF_Main));
    ExpectInsideWorkArea(UF_Main);
}

TEST_F(PlacementTest, FixedDialogsOpenCentredOverTheMainWindowAndInsideTheWorkArea)
{
    StartUp();
    const QPoint corners[] = {kldesk::WorkArea().topLeft() + QPoint(150, 100), kldesk::WorkArea().topLeft()};
    for (const QPoint& at : corners) {
        ShowMainAt(at);
        const QRect main = kldesk::Outer(UF_Main);
        for (QWidget* dialog : std::initializer_list<QWidget*>{UF_Options, UF_CreateTF, UF_About, UF_AddRenameCopy}) {
            SCOPED_TRACE(dialog->objectName().toStdString() + " over the main window at " + Show(main));
            ASSERT_TRUE(kldesk::ShowFramed(dialog));
            QRect outer;
            QRect centred;
            // Centred over the main window, as far as the work area lets it;
            // the window is moved to its place once the window manager has
            // framed it, so wait (generously) for that move.
            auto place = [&] {
                outer = kldesk::Outer(dialog);
                centred = QRect(QPoint(), outer.size());
                centred.moveCenter(main.center());
                centred.moveLeft(std::clamp(centred.left(), kldesk::WorkArea().left(),
                                            kldesk::WorkArea().right() + 1 - centred.width()));
                centred.moveTop(std::clamp(centred.top(), kldesk::WorkArea().top(),
                                           kldesk::WorkArea().bottom() + 1 - centred.height()));
                return (outer.topLeft() - centred.topLeft()).manhattanLength() <= 2;
            };
            kldesk::WaitFor(place);
            ExpectInsideWorkArea(dialog);
            EXPECT_LE((outer.topLeft() - centred.topLeft()).manhattanLength(), 2)
                << "at " << Show(outer) << ", centred " << Show(centred);
            dialog->hide();
        }
    }
}

// What a window manager's first steps in framing a window leave for a
// moment: the window inside a frame window, at the frame's corner, before the
// manager has moved it to its place in the frame and said what the frame is.
class THalfFramed {
public:
    THalfFramed(QWidget* Window, const QSize& Extra) : FWindow(xcb_window_t(Window->winId()))
    {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        FConnection = x11 ? x11->connection() : nullptr;
        if (!FConnection)
            return;
        FRoot = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
        FFrame = xcb_generate_id(FConnection);
        const QRect g = Window->geometry();
        const quint32 overrideRedirect = 1; // the manager leaves the stand-in frame alone
        xcb_create_window(FConnection, XCB_COPY_FROM_PARENT, FFrame, FRoot, int16_t(g.x()), int16_t(g.y()),
                          uint16_t(g.width() + Extra.width()), uint16_t(g.height() + Extra.height()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
                          &overrideRedirect);
        xcb_reparent_window(FConnection, FWindow, FFrame, 2, 2);
        // The manager's move of the window tells the toolkit that the frame changed.
        const quint32 place[] = {0, 0};
        xcb_configure_window(FConnection, FWindow, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
        xcb_flush(FConnection);
    }
    ~THalfFramed()
    {
        if (!FConnection)
            return;
        xcb_reparent_window(FConnection, FWindow, FRoot, 0, 0);
        xcb_destroy_window(FConnection, FFrame);
        xcb_flush(FConnection);
    }
    bool Made() const { return FConnection != nullptr; }

private:
    xcb_connection_t* FConnection = nullptr;
    xcb_window_t FWindow;
    xcb_window_t FRoot = 0;
    xcb_window_t FFrame = 0;
};

// A window placed while the window manager is half way through framing it
// (as on a busy machine) is placed with the frame of the program's framed
// windows, not with what the toolkit measures of the half-made frame, and
// stands where it was put once framed.
TEST_F(PlacementTest, AWindowPlacedHalfWayThroughItsFramingStandsWhereItWasPut)
{
    StartUp();
    ShowMainAt(kldesk::WorkArea().topLeft() + QPoint(150, 100));
    const QMargins mainFrame = UF_Main->windowHandle()->frameMargins();
    ASSERT_FALSE(mainFrame.isNull());
    QWidget window;
    window.setGeometry(300, 250, 300, 200);
    window.winId();
    const QRect asked(QPoint(400, 300), QSize(360, 260));
    {
        THalfFramed half(&window, QSize(8, 30));
        ASSERT_TRUE(half.Made());
        // The toolkit has seen the window move into the frame.
        ASSERT_TRUE(kldesk::WaitFor([&] {
            QCoreApplication::processEvents();
            return !window.windowHandle()->frameMargins().isNull();
        }));
        const TklFrameExtents f = WindowFrame(&window);
        EXPECT_EQ(QMargins(f.left, f.top, f.right, f.bottom), mainFrame);
        SetOuterGeometry(&window, asked);
    }
    ASSERT_TRUE(kldesk::ShowFramed(&window));
    QRect outer;
    kldesk::WaitFor([&] {
        outer = kldesk::Outer(&window);
        return outer == asked;
    });
    EXPECT_EQ(Show(outer), Show(asked));
}

TEST_F(PlacementTest, ListWindowsThatSizeThemselvesStayInsideTheWorkArea)
{
    StartUp();
    ASSERT_TRUE(kldesk::ShowFramed(UF_Main));
    // Configuration errors wider and taller than the screen.
    objDV->ClearCfgErr();
    QStringList items;
    for (int i = 1; i <= 80; ++i) {
        objDV->AddCfgErr("S Curve Files", "Data Source File", "The Data Source File cannot be found.",
                         "/data/" + QString(240, QChar('a' + i % 26)) + ".xlsx", 99, 1504, 0);
        items << QString::number(i);
    }
    UF_CfgErr->FillList(items, 0);
    UF_CfgErr->RefreshList();
    ASSERT_TRUE(kldesk::ShowFramed(UF_CfgErr));
    ExpectInsideWorkArea(UF_CfgErr);
    UF_CfgErr->hide();

    // A filter preview of many tasks and a long path.
    TklDSFPreviewData d;
    d.DSF = " /data/" + QString(200, 'b') + ".xlsx ";
    d.DataOptions = d.QtyOptions = d.FilterDetails = d.TotalTasks = d.IgnoredTasks = d.TasksNEFilter =
        d.TasksEQFilter = " 1 ";
    d.Cols = {{{}, clBtnText, haLeft, {}}, {{}, clBtnText, haLeft, {}}, {" Area ", clBlue, haLeft, {}}};
    d.Rows.resize(201);
    for (auto& c : d.Cols)
        c.Cells.assign(201, " " + QString(120, 'c') + " ");
    for (int r = 1; r <= 200; ++r)
        d.Rows[size_t(r)].GutterText = QStringLiteral(" %1 ").arg(r);
    objProcess->WindowsUI().FillDSFPreview(d);
    ASSERT_TRUE(kldesk::ShowFramed(UF_PreviewDSF));
    ExpectInsideWorkArea(UF_PreviewDSF);
    UF_PreviewDSF->hide();
}

TEST_F(PlacementTest, AnAlignedBrowseWindowStandsRightBelowItsBox)
{
    StartUp();
    ShowMainAt(kldesk::WorkArea().topLeft() + QPoint(150, 60));
    UF_Main->GoToPage(TUF_Main::pgSCF);
    QCoreApplication::processEvents();
    QLineEdit* box = UF_Main->LineEdit("TB_SCF_DSF_TaskWS");
    auto* button = UF_Main->findChild<QPushButton*>("BBtn_SCF_DSF_TaskWS_Browse");
    TklTD* td = objTDs->getItems(objTDs->ActiveTD());
    td->setWSL_Count(1, 2);
    td->setWSL_WS(1, 1, "Tasks");
    td->setWSL_WS(1, 2, "Resources");
    td->setWSL_Loaded(1, true);
    objUP->setAutoAlignBrowseWS(true);
    UF_BrowseWS->Setup("Data Source File", "Task Worksheet", 1, BrowseAnchor(box, button));
    ASSERT_TRUE(kldesk::ShowFramed(UF_BrowseWS));
    const QRect outer = kldesk::Outer(UF_BrowseWS);
    const QPoint boxBottom = box->mapToGlobal(QPoint(0, box->height()));
    const QPoint buttonRight = button->mapToGlobal(QPoint(button->width(), 0));
    EXPECT_EQ(outer.top(), boxBottom.y()) << "the frame's top at the box's bottom, at " << Show(outer);
    EXPECT_EQ(outer.right() + 1, buttonRight.x()) << "the frame's right at the button's right, at " << Show(outer);
    ExpectInsideWorkArea(UF_BrowseWS);
    UF_BrowseWS->hide();
}

TEST_F(PlacementTest, TheDataFileDialogBelongsToTheMainWindowAndOpensOverIt)
{
    StartUp();
    UF_Main->LeaveBusy();
    ASSERT_TRUE(kldesk::ShowFramed(UF_Main));
    const QRect wa = kldesk::WorkArea();
    const QSize mainSize = kldesk::Outer(UF_Main).size();
    // The main window moved to the top-left and to the bottom-right corner.
    const QPoint corners[] = {wa.topLeft(), wa.bottomRight() - QPoint(mainSize.width(), mainSize.height()) + QPoint(1, 1)};
    for (const QPoint& at : corners) {
        ShowMainAt(at);
        const QRect main = kldesk::Outer(UF_Main);
        SCOPED_TRACE("the main window at " + Show(main));
        const QString mainId = QStringLiteral("0x%1").arg(UF_Main->winId(), 0, 16);
        struct {
            bool Shown = false;
            QWidget* Parent = nullptr;
            bool Modal = false;
            QString TransientFor;
            QRect Outer;
        } seen;
        kltest::ModalRecorder rec;
        rec.answer = [&](QDialog* d) {
            if (!qobject_cast<QFileDialog*>(d))
                return int(QDialog::Rejected);
            // Looked at once the dialog runs as the program runs it.
            QTimer::singleShot(0, d, [&seen, d] {
                seen.Shown = kldesk::ShowFramed(d);
                seen.Parent = d->parentWidget();
                seen.Modal = QApplication::activeModalWidget() == d;
                seen.TransientFor = kldesk::WindowProperty(d, QStringLiteral("WM_TRANSIENT_FOR"));
                seen.Outer = kldesk::Outer(d);
                d->reject();
            });
            return d->exec();
        };
        EXPECT_FALSE(objDF->SaveAs());
        ASSERT_TRUE(seen.Shown);
        EXPECT_EQ(seen.Parent, UF_Main);
        EXPECT_TRUE(seen.Modal);
        EXPECT_TRUE(seen.TransientFor.endsWith(mainId)) << seen.TransientFor.toStdString() << ", main " << mainId.toStdString();
        // Over the main window and about its centre (the toolkit centres it on the client area).
        EXPECT_TRUE(main.contains(seen.Outer)) << "at " << Show(seen.Outer);
        EXPECT_LE((seen.Outer.center() - main.center()).manhattanLength(), 40) << "at " << Show(seen.Outer);
    }
}

} // namespace
