// The progress window: numbered lines in the engine's formats, bars, status
// bar, widening, Cancel and the polling protocol of the long operations.
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestSupport.h"

#include "app/F_Progress.h"
#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/klAD.h"
#include "app/klMainHooks.h"
#include "app/klUIL.h"
#include "engine/klProcess.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Records what the window shows on the task bar.
class RecordingTaskbar : public TklTaskbarProgress {
public:
    explicit RecordingTaskbar(std::vector<std::pair<int, int>>* log) : m_log(log) {}
    void SetNoProgress() override { m_log->push_back({-1, -1}); }
    void SetProgress(int Done, int Total) override { m_log->push_back({Done, Total}); }
private:
    std::vector<std::pair<int, int>>* m_log;
};

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!objAD)
            ad.emplace(objAD, std::make_unique<TklAD>());
        objAD->MsgLines.clear();
        win = Progress();
        win->SetTaskbarProgress(std::make_unique<RecordingTaskbar>(&taskbar));
    }
    void TearDown() override
    {
        win->close();
        win->SetTaskbarProgress(nullptr);
    }
    // The start of a long operation.
    void Start(int total)
    {
        objProcess->SetLineFormats(total);
        win->ResetProgress();
        win->setWindowTitle(" Kelo TOV Vyn: Process ");
        win->SetTotal(total);
        win->SetCancelRequested(false);
        win->ShowStepBar(false);
        win->show();
    }
    TUF_Progress* win = nullptr;
    std::optional<kltest::ScopedGlobal<TklAD*>> ad;
    kltest::ScopedGlobal<TklProcess*> process{objProcess, std::make_unique<TklProcess>()};
    std::vector<std::pair<int, int>> taskbar;
};

TEST(ProcessLineFormats, WidthFollowsTheStepCount)
{
    struct Case { int steps; const char* step; const char* info; };
    const Case cases[] = {
        {0, " [%.1d] %s ", " [-] %s "},     {9, " [%.1d] %s ", " [-] %s "},
        {10, " [%.2d] %s ", " [--] %s "},   {99, " [%.2d] %s ", " [--] %s "},
        {100, " [%.3d] %s ", " [---] %s "}, {999, " [%.3d] %s ", " [---] %s "},
        {1000, " [%.2d] %s ", " [--] %s "},
    };
    TklProcess p;
    for (const Case& c : cases) {
        p.SetLineFormats(c.steps);
        EXPECT_EQ(p.StepLineFormat(), QString::fromLatin1(c.step)) << c.steps;
        EXPECT_EQ(p.InfoLineFormat(), QString::fromLatin1(c.info)) << c.steps;
    }
}

TEST_F(ProgressTest, TwelveStepsAreNumberedWithTwoDigits)
{
    Start(12);
    for (int i = 1; i <= 12; ++i) {
        win->AddStep(QString("Step %1...").arg(i));
        win->AppendToLast(getUIT(637));
    }
    win->AddInfo("Worksheet found.");
    const QStringList lines = win->Lines();
    ASSERT_EQ(lines.size(), 13);
    EXPECT_EQ(lines[0], QStringLiteral(" [01] Step 1... Complete. "));
    EXPECT_EQ(lines[8], QStringLiteral(" [09] Step 9... Complete. "));
    EXPECT_EQ(lines[11], QStringLiteral(" [12] Step 12... Complete. "));
    EXPECT_EQ(lines[12], QStringLiteral(" [--] Worksheet found. "));
    // The newest line is selected.
    EXPECT_EQ(win->LB_Progress->currentRow(), 12);
    // Status bar: " Step ", n, " of ", total.
    EXPECT_EQ(win->StatusText(0), QStringLiteral(" Step "));
    EXPECT_EQ(win->StatusText(1), QStringLiteral(" 12 "));
    EXPECT_EQ(win->StatusText(2), QStringLiteral(" of "));
    EXPECT_EQ(win->StatusText(3), QStringLiteral(" 12 "));
    EXPECT_EQ(win->PB_Total->value(), 12);
    EXPECT_EQ(win->PB_Total->maximum(), 12);
    EXPECT_EQ(win->StepCount, 12);
    ASSERT_FALSE(taskbar.empty());
    EXPECT_EQ(taskbar.back(), std::make_pair(12, 12));
}

TEST_F(ProgressTest, AddStepLineAnswersTheIndexForAppendToLine)
{
    Start(3);
    win->AddStep("Opening MS Excel...");
    const int index = win->AddStepLine("Reading rows...");
    win->AddStep("Closing...");
    EXPECT_EQ(index, 1);
    win->AppendToLine("Done.", index);
    win->AppendToLine("Lost.", 3);   // beyond the list: nothing
    win->AppendToLine("Lost.", -1);
    EXPECT_EQ(win->Lines(), QStringList({" [1] Opening MS Excel... ", " [2] Reading rows... Done. ", " [3] Closing... "}));
}

TEST_F(ProgressTest, SubStepsCountUpOnTheStepBar)
{
    Start(2);
    // Replacing or appending on an empty list changes nothing.
    win->ReplaceLastStep("nothing");
    win->AppendToLast("nothing");
    EXPECT_TRUE(win->Lines().isEmpty());
    EXPECT_FALSE(win->PB_Step->isVisibleTo(win));

    win->StartStepBar(3);
    EXPECT_TRUE(win->PB_Step->isVisibleTo(win));
    EXPECT_TRUE(win->Lbl_Step->isVisibleTo(win));
    win->AddStep(Format(getUIT(2510), {0, 3}));
    for (int i = 1; i <= 3; ++i)
        win->ReplaceLastStep(Format(getUIT(2510), {i, 3}));
    EXPECT_EQ(win->Lines(), QStringList({" [1] " + Format(getUIT(2510), {3, 3}) + " "}));
    EXPECT_EQ(win->StepCount, 1);
    // The bar stands at the last sub-step when the step ends.
    win->ShowStepBar(false);
    EXPECT_EQ(win->PB_Step->value(), 3);
    EXPECT_FALSE(win->PB_Step->isVisibleTo(win));
}

// A loop replaces its line for every item; the window shows the replacements
// at a limited rate, but whatever ends the step shows the last one given.
TEST_F(ProgressTest, AStepEndsOnItsLastReplacementHoweverFastTheyCome)
{
    const struct {
        const char* name;
        std::function<void(TUF_Progress*)> end;
        QString shown; // the loop's line as the step end leaves it
    } ends[] = {
        {"next step", [](TUF_Progress* w) { w->AddStep("Next."); }, " [1] Item 5000 of 5000 "},
        {"info line", [](TUF_Progress* w) { w->AddInfo("Note."); }, " [1] Item 5000 of 5000 "},
        {"appended", [](TUF_Progress* w) { w->AppendToLast("Complete."); }, " [1] Item 5000 of 5000 Complete. "},
        {"appended to the line", [](TUF_Progress* w) { w->AppendToLine("Complete.", 0); },
         " [1] Item 5000 of 5000 Complete. "},
        {"bar hidden", [](TUF_Progress* w) { w->ShowStepBar(false); }, " [1] Item 5000 of 5000 "},
    };
    for (const auto& c : ends) {
        SCOPED_TRACE(c.name);
        Start(3);
        win->show();
        win->StartStepBar(5000);
        win->AddStep("Item 0 of 5000");
        for (int i = 1; i <= 5000; ++i)
            win->ReplaceLastStep(Format("Item %d of %d", {i, 5000}));
        // Callers see the last replacement before the window shows it.
        EXPECT_EQ(win->Lines().first(), " [1] Item 5000 of 5000 ");
        c.end(win);
        EXPECT_EQ(win->LB_Progress->item(0)->text(), c.shown);
        EXPECT_EQ(win->PB_Step->value(), 5000);
        QApplication::processEvents();
        EXPECT_EQ(win->LB_Progress->item(0)->text(), c.shown);
        win->close();
    }
}

// Counts the paintings of a widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int count = 0;
protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// Steps that follow each other faster than the eye are painted at most every
// PaintInterval from the polls between them, yet whatever lets events through
// elsewhere (the spreadsheet layer before each of its calls) paints the newest
// step at once, and every step leaves its line, bars and status as ever.
TEST_F(ProgressTest, BriefStepsArePaintedAtARateTheEyeCanFollow)
{
    Start(200);
    win->show();
    QApplication::processEvents();
    PaintCounter list(win->LB_Progress->viewport()), bar(win->PB_Total);
    QElapsedTimer t;
    t.start();
    const int steps = 60;
    for (int i = 1; i <= steps; ++i) {
        win->PollCancel();
        win->StartStepBar(10);
        win->AddStep(QString("Step %1...").arg(i));
        for (int k = 1; k <= 10; ++k)
            win->ReplaceLastStep(QString("Step %1: %2 of 10...").arg(i).arg(k));
        win->PollCancel();
        win->AppendToLast(getUIT(637));
        win->ShowStepBar(false);
    }
    // At most one painting per interval (each interval may start with a
    // step's own painting and end with a poll's), whatever the machine's speed.
    const qint64 intervals = t.elapsed() / TUF_Progress::PaintInterval + 1;
    EXPECT_LE(list.count, 2 * intervals) << t.elapsed() << " ms";
    EXPECT_LE(bar.count, 2 * intervals) << t.elapsed() << " ms";
    EXPECT_EQ(win->Lines().last(), QStringLiteral(" [060] Step 60: 10 of 10... Complete. "));
    EXPECT_EQ(win->PB_Total->value(), steps);
    EXPECT_EQ(win->PB_Step->value(), 10);
    EXPECT_EQ(win->StatusText(1), QStringLiteral(" 60 "));

    // The next step is painted by the first events let through outside the
    // polls, however soon after the last painting it comes.
    win->PollCancel();
    const int before = list.count;
    win->AddStep("Writing the workbook...");
    QCoreApplication::processEvents();
    EXPECT_GT(list.count, before);
    EXPECT_EQ(win->StatusText(1), QStringLiteral(" 61 "));
}

// A loop that only replaces its line (it polls no cancel) still lets a
// Cancel click through, and the next poll turns it into the silent abort.
TEST_F(ProgressTest, CancelDuringALoopOfReplacementsIsSeen)
{
    Start(2);
    win->show();
    win->StartStepBar(1000000);
    win->AddStep("Item 0");
    QMetaObject::invokeMethod(win->BBtn_Cancel, "click", Qt::QueuedConnection);
    QElapsedTimer t;
    t.start();
    int i = 0;
    while (!win->CancelRequested && t.elapsed() < 60000)
        win->ReplaceLastStep(Format("Item %d", {++i}));
    EXPECT_TRUE(win->CancelRequested);
    // The window emptied itself; later replacements change nothing.
    win->ReplaceLastStep("Item late");
    EXPECT_TRUE(win->Lines().isEmpty());
    EXPECT_THROW(win->PollCancel(), EAbort);
}

TEST_F(ProgressTest, CancelTwiceReportsOnceAndEmptiesTheWindow)
{
    Start(5);
    win->StartStepBar(10);
    win->AddStep("Opening MS Excel...");
    win->BBtn_Cancel->click();
    // Esc presses Cancel as well.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(win, &esc);
    EXPECT_EQ(objAD->MsgLines, QStringList({getUIT(2313), QString()}));
    EXPECT_EQ(objAD->MsgLines[0], QStringLiteral("The current operation has been cancelled by the user."));
    EXPECT_TRUE(win->CancelRequested);
    // Emptied before the operation notices the flag.
    EXPECT_TRUE(win->Lines().isEmpty());
    EXPECT_EQ(win->PB_Total->value(), 0);
    EXPECT_EQ(win->PB_Step->value(), 0);
    EXPECT_FALSE(win->PB_Step->isVisibleTo(win));
    EXPECT_EQ(win->StatusText(1), QStringLiteral(" 0 "));
    EXPECT_EQ(taskbar.back(), std::make_pair(-1, -1));

    // Closing clears the flag; the next showing reports a cancel again.
    win->close();
    EXPECT_FALSE(win->CancelRequested);
    Start(5);
    win->BBtn_Cancel->click();
    EXPECT_EQ(objAD->MsgLines.size(), 4);
}

TEST_F(ProgressTest, PollingTurnsACancelIntoTheSilentAbort)
{
    Start(2);
    EXPECT_NO_THROW(win->PollCancel());
    // A click that arrives while the operation lets events through.
    QMetaObject::invokeMethod(win->BBtn_Cancel, "click", Qt::QueuedConnection);
    EXPECT_THROW(win->PollCancel(), EAbort);
    EXPECT_FALSE(win->CancelRequested);
    EXPECT_NO_THROW(win->PollCancel());
}

TEST_F(ProgressTest, LongTextsWidenTheWindowUpToTheWorkArea)
{
    Start(3);
    const int before = win->width();
    win->AddStep("Short.");
    EXPECT_EQ(win->width(), before);
    const QString wide = QString("Reading the task worksheet of a rather long file name ").repeated(3);
    win->AddStep(wide);
    const int widened = win->width();
    EXPECT_GT(widened, before);
    EXPECT_GE(widened, win->LB_Progress->fontMetrics().horizontalAdvance(" " + wide + " "));
    EXPECT_GE(win->x(), 0);
    // Both bars end 8 pixels before the panel's edge; Cancel sits 8 from the right.
    EXPECT_EQ(win->PB_Total->geometry().right() + 1 + 8, win->Pnl_Progress_PB->width());
    EXPECT_EQ(win->BBtn_Cancel->geometry().right() + 1 + 8, win->Pnl_Progress_BBtn->width());
    // A shorter text does not narrow it; a huge one stops at the work area.
    win->AddStep("Short again.");
    EXPECT_EQ(win->width(), widened);
    win->AddInfo(QString("x").repeated(2000));
    EXPECT_LE(win->width(), win->screen()->availableGeometry().width());
}

TEST_F(ProgressTest, TextsAndSizesOfTheWindow)
{
    EXPECT_EQ(win->Lbl_Total->text(), QStringLiteral(" Total Progress "));
    EXPECT_EQ(win->Lbl_Step->text(), QStringLiteral(" Step Progress "));
    EXPECT_EQ(win->BBtn_Cancel->text(), QStringLiteral(" Cancel "));
    EXPECT_EQ(win->BBtn_Cancel->toolTip(), QStringLiteral("Cancel the current process.\nShortcut: (Esc)"));
    EXPECT_EQ(win->BBtn_Cancel->size(), QSize(80, 24));
    EXPECT_EQ(win->PB_Total->height(), 14);
    EXPECT_EQ(win->Pnl_Progress_PB->height(), 46);
    EXPECT_EQ(win->Pnl_Progress_BBtn->height(), 36);
    // Room for fifteen lines and for the widest progress text.
    EXPECT_GE(win->LB_Progress->height(), 15 * win->LB_Progress->fontMetrics().height());
    const QFontMetrics fm = win->LB_Progress->fontMetrics();
    for (int id = 478; id <= 637; ++id)
        EXPECT_GE(win->width(), fm.horizontalAdvance(" [888] " + UILTextOrEmpty(id))) << id;
    // Labels centred on their bars, the step bar 6 below the total bar.
    EXPECT_EQ(win->PB_Step->y(), win->PB_Total->y() + win->PB_Total->height() + 6);
    EXPECT_EQ(win->PB_Total->x(), win->PB_Step->x());
    EXPECT_GE(win->PB_Total->x(), 8 + std::max(win->Lbl_Total->width(), win->Lbl_Step->width()) + 8);
}

TEST_F(ProgressTest, ShowingAndClosingBringTheMainWindowBack)
{
    int restored = 0;
    kl::SetRestoreMainWindow([&] { ++restored; });
    Start(1);
    EXPECT_EQ(restored, 1);
    win->close();
    EXPECT_EQ(restored, 2);
    kl::SetRestoreMainWindow(nullptr);
}

} // namespace
