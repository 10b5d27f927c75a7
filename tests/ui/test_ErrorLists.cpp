// The two error lists: their design sizes, the columns sized to their
// content, Auto Size and the sizing rules, the empty list, the hooks of the
// validation and the jump to a configuration error.
#include "tests/ui/test_ui_Support.h"

#include "app/F_StdDlg.h"
#include "app/Utils.h"
#include "app/klMainHooks.h"
#include "app/Utils_UIMetrics.h"
#include "tests/support/ScopedGlobal.h"
#include "ui/F_CfgErr.h"
#include "ui/F_DFVErr.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

namespace {

using kluitest::WindowTest;

QStringList Numbers(int n)
{
    QStringList items;
    for (int k = 1; k <= n; ++k)
        items << QString::number(k);
    return items;
}

class CfgErrTest : public WindowTest {
protected:
    // n configuration errors, listed as the validation lists them.
    void AddErrors(int n)
    {
        for (int k = 1; k <= n; ++k)
            dv.AddCfgErr("S Curve Files", "Data Source File", QStringLiteral("The Data Source File %1 cannot be found.").arg(k),
                         QStringLiteral("/home/planner/projects/site-%1.xlsx").arg(k), 1, 2, 0);
        ASSERT_TRUE(dv.OnCfgErrListFilled);
        dv.OnCfgErrListFilled(Numbers(n), n > 0 ? 0 : -1);
    }
};

QStringList HeaderTexts(const QHeaderView* hc)
{
    QStringList texts;
    for (int i = 0; i < hc->count(); ++i)
        texts << hc->model()->headerData(i, Qt::Horizontal).toString();
    return texts;
}

TEST_F(CfgErrTest, ControlsTakeTheirSizesFromTheFontMeasures)
{
    TUF_CfgErr w;
    EXPECT_EQ(w.windowTitle(), " Kelo TOV Vyn: Configuration Errors ");
    EXPECT_EQ(w.HC->height(), 21);
    EXPECT_EQ(w.ItemHeight(), 16);
    EXPECT_EQ(w.SBtn_AutoSize->size(), QSize(80, 24));
    EXPECT_EQ(w.BBtn_Close->size(), QSize(80, 24));
    EXPECT_EQ(w.Pnl_BBtn->height(), 36);
    EXPECT_EQ(w.SB->height(), 21);
    // Header, three rows, button panel, status bar and the list's frame,
    // inside the caption and frame; two buttons with their three margins.
    const int frameW = w.OuterWidth(0), frameH = w.OuterHeight(0);
    EXPECT_EQ(w.MinHeight(), frameH + 21 + 3 * 16 + 36 + 21 + 4);
    EXPECT_EQ(w.MinWidth(), frameW + 80 + 80 + 3 * 8);
    // The buttons sit 6 below the panel's top, 8 from its edges.
    EXPECT_EQ(w.SBtn_AutoSize->pos(), QPoint(8, 6));
    EXPECT_EQ(w.BBtn_Close->x() + w.BBtn_Close->width(), w.Pnl_BBtn->width() - 8);
    EXPECT_EQ(w.BBtn_Close->y(), 6);
}

TEST_F(CfgErrTest, TheStatusBarKeepsItsFramedPanelsWholeWhenTheTextIsTallerThanItsMeasure)
{
    // The text height measured from the font's letters may be less than the
    // height its lines take in a framed panel.
    kltest::ScopedGlobal<int> th(intTextHeight, 9);
    TUF_CfgErr w;
    AddErrors(1);
    w.RefreshList();
    w.show();
    QCoreApplication::processEvents();
    EXPECT_GE(w.SB->height(), w.SB->minimumSizeHint().height());
    for (QLabel* panel : w.StatusPanels) {
        EXPECT_TRUE(w.SB->rect().contains(panel->geometry())) << panel->y() << "+" << panel->height();
        EXPECT_GE(panel->height(), panel->minimumSizeHint().height());
    }
    w.done(mrClose);
}

TEST_F(CfgErrTest, OneErrorWithAutoSizeShowsThreeRowsAndColumnsSizedToTheirContent)
{
    TUF_CfgErr w;
    AddErrors(1);
    w.RefreshList();
    w.show();
    EXPECT_EQ(HeaderTexts(w.HC), QStringList({" ID ", " Tab ", " Field ", " Details ", " Field Value "}));
    EXPECT_TRUE(w.SBtn_AutoSize->isChecked());
    EXPECT_EQ(w.LB_CfgErr->height(), 3 * 16 + 4);
    EXPECT_EQ(w.StatusPanels[0]->text(), " Total Configuration Errors ");
    EXPECT_EQ(w.StatusPanels[1]->text(), " 1 ");

    const QFontMetrics hfm(w.HC->font()), lfm(w.LB->font());
    const QString values[] = {" 1 ", " S Curve Files ", " Data Source File ",
                              " The Data Source File 1 cannot be found. ", " /home/planner/projects/site-1.xlsx "};
    int columns = 0;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(w.CellText(1, i), values[i]);
        const int caption = hfm.horizontalAdvance(HeaderTexts(w.HC)[i]) + 12;
        EXPECT_EQ(w.SectionMinWidth(i), caption);
        EXPECT_EQ(w.HC->sectionSize(i), std::max(caption, lfm.horizontalAdvance(values[i]) + 12));
        columns += w.HC->sectionSize(i);
    }
    // The ID column: its caption is wider than " 1 ".
    EXPECT_EQ(w.HC->sectionSize(0), hfm.horizontalAdvance(" ID ") + 12);

    const QRect outer = w.OuterRect();
    EXPECT_EQ(outer.width(), w.OuterWidth(std::max({columns, CaptionWidth(w.windowTitle(), true, true), 184})));
    EXPECT_EQ(outer.height(), w.OuterHeight(21 + 52 + 36 + 21));
    EXPECT_TRUE(QRect(0, 0, 1280, 1024).contains(outer));
    EXPECT_EQ(w.AutoSize(), outer.size());
    w.done(mrClose);
}

TEST_F(CfgErrTest, ManyErrorsGrowTheWindowUpToTheWorkArea)
{
    struct Case { int errors; QRect wa; bool fillsHeight; };
    const Case cases[] = {
        {40, QRect(0, 0, 1280, 1024), false},
        {200, QRect(0, 0, 1280, 1024), true},
        {200, QRect(100, 50, 800, 600), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errors);
        dv.ClearCfgErr();
        SetWMWorkAreaOverride(c.wa);
        TUF_CfgErr w;
        AddErrors(c.errors);
        w.RefreshList();
        w.show();
        const QRect outer = w.OuterRect();
        EXPECT_TRUE(c.wa.contains(outer)) << outer.x() << "," << outer.y() << " " << outer.width() << "x"
                                          << outer.height();
        if (c.fillsHeight)
            EXPECT_EQ(outer.height(), c.wa.height());
        else
            EXPECT_EQ(w.LB->height(), c.errors * 16 + 4);
        w.done(mrClose);
    }
}

TEST_F(CfgErrTest, AnEmptyListClosesAtOnceWithCancel)
{
    TUF_CfgErr w;
    EXPECT_EQ(kluitest::RunModal(w), mrCancel);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(CfgErrTest, CloseAndEscCloseTheList)
{
    TUF_CfgErr w;
    AddErrors(2);
    w.RefreshList();
    EXPECT_EQ(kluitest::RunModal(w, [&w] { w.BBtn_Close->click(); }), mrClose);
    AddErrors(2);
    EXPECT_EQ(kluitest::RunModal(w, [&w] { w.reject(); }), mrClose);
    // Closing empties the list.
    EXPECT_EQ(w.LB->count(), 0);
}

TEST_F(CfgErrTest, DoubleClickShowsTheErrorOnTheMainWindowAndStaysOpen)
{
    std::vector<int> shown;
    kl::SetGoToConfigError([&shown](int Index) { shown.push_back(Index); });
    TUF_CfgErr w;
    AddErrors(3);
    w.RefreshList();
    w.show();
    kluitest::DoubleClickRow(w.LB, 1);
    kluitest::DoubleClickRow(w.LB, 2);
    EXPECT_EQ(shown, std::vector<int>({2, 3}));
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    w.done(mrClose);
    kl::SetGoToConfigError(nullptr);
    // Without a main window the double-click does nothing.
    AddErrors(1);
    w.show();
    kluitest::DoubleClickRow(w.LB, 0);
    EXPECT_TRUE(w.isVisible());
    w.done(mrClose);
}

TEST_F(CfgErrTest, SizingByHandSwitchesAutoSizeOffAndStoresThePreferenceAtOnce)
{
    TUF_CfgErr w;
    AddErrors(1);
    w.show();
    ASSERT_TRUE(w.SBtn_AutoSize->isChecked());
    w.resize(w.width() + 60, w.height() + 40);
    EXPECT_FALSE(w.SBtn_AutoSize->isChecked());
    EXPECT_FALSE(up.AutoSizeCfgErr());
    TklUP stored;
    stored.Load();
    EXPECT_FALSE(stored.AutoSizeCfgErr());
    const QSize made = w.size();
    w.done(mrClose);
    // Reopened, the window keeps the size the user made.
    TUF_CfgErr again;
    EXPECT_FALSE(again.SBtn_AutoSize->isChecked());
    EXPECT_EQ(again.size(), made);
}

TEST_F(CfgErrTest, MovingAWindowOfItsComputedSizeKeepsAutoSize)
{
    TUF_CfgErr w;
    AddErrors(1);
    w.show();
    ASSERT_TRUE(w.SBtn_AutoSize->isChecked());
    w.move(w.x() + 10, w.y() + 10);
    EXPECT_TRUE(w.SBtn_AutoSize->isChecked());
    w.done(mrClose);
    EXPECT_TRUE(up.AutoSizeCfgErr());
}

TEST_F(CfgErrTest, MaximizingDisablesAutoSizeAndRestoringSizesAgain)
{
    TUF_CfgErr w;
    AddErrors(1);
    w.show();
    const QRect fitted = w.OuterRect();
    w.showMaximized();
    EXPECT_FALSE(w.SBtn_AutoSize->isEnabled());
    w.showNormal();
    QApplication::processEvents();
    EXPECT_TRUE(w.SBtn_AutoSize->isEnabled());
    EXPECT_TRUE(w.SBtn_AutoSize->isChecked());
    EXPECT_EQ(w.OuterRect().size(), fitted.size());
    w.done(mrClose);
}

TEST_F(CfgErrTest, AfterAResetOfThePlacementsTheWindowIsCentred)
{
    TUF_CfgErr w;
    AddErrors(1);
    up.setAutoSizeCfgErr(false);
    w.move(5, 7);
    wms.getItems(wmCfgErr)->setFormPositionReset(true);
    w.show();
    EXPECT_EQ(w.OuterRect().topLeft(), CentrePos(w.OuterRect().size(), QRect(0, 0, 1280, 1024)));
    EXPECT_FALSE(wms.getItems(wmCfgErr)->FormPositionReset());
    w.done(mrClose);
}

TEST_F(CfgErrTest, ClosingStoresTheToggleAndThePlacement)
{
    TUF_CfgErr w;
    AddErrors(1);
    w.show();
    w.SBtn_AutoSize->click(); // up
    EXPECT_TRUE(up.AutoSizeCfgErr()) << "written only when the window closes";
    const QPoint at = w.OuterRect().topLeft();
    w.done(mrClose);
    EXPECT_FALSE(up.AutoSizeCfgErr());
    EXPECT_EQ(wms.getItems(wmCfgErr)->Left(), at.x());
    EXPECT_EQ(wms.getItems(wmCfgErr)->Width(), w.width());
}

TEST_F(CfgErrTest, TheWindowInstallsAndRemovesTheValidationHook)
{
    {
        TUF_CfgErr w;
        AddErrors(3);
        EXPECT_EQ(w.LB_CfgErr->count(), 3);
        EXPECT_EQ(w.LB_CfgErr->currentRow(), 0);
        dv.OnCfgErrListFilled(QStringList(), -1);
        EXPECT_EQ(w.LB_CfgErr->count(), 0);
    }
    EXPECT_FALSE(dv.OnCfgErrListFilled);
}

TEST_F(WindowTest, DataFileErrorsListTheRepairsOfTheLoad)
{
    TUF_DFVErr w;
    tds.Add();
    tds.getItems(1)->setDescription("Site works");
    dv.AddDFVErr(1, "Cut Off Date", "The Cut Off Date is invalid.");
    dv.AddDFVErr(1, "Output File", "The Output File Extension is invalid.");
    ASSERT_TRUE(tds.OnDFVErrListFilled);
    tds.OnDFVErrListFilled(2);
    EXPECT_EQ(w.LB_DFVErr->count(), 2);
    EXPECT_EQ(w.LB_DFVErr->currentRow(), 0);
    w.RefreshList();
    w.show();
    EXPECT_EQ(w.windowTitle(), " Kelo TOV Vyn: Data File Validation Errors ");
    EXPECT_EQ(HeaderTexts(w.HC), QStringList({" ID ", " TOV Definition ", " Field ", " Details "}));
    EXPECT_EQ(w.CellText(2, 1), " Site works ");
    EXPECT_EQ(w.CellText(2, 3), " The Output File Extension is invalid. ");
    EXPECT_EQ(w.StatusPanels[1]->text(), " 2 ");
    EXPECT_EQ(w.LB->height(), 3 * 16 + 4);
    // A double-click only selects.
    bool jumped = false;
    kl::SetGoToConfigError([&jumped](int) { jumped = true; });
    kluitest::DoubleClickRow(w.LB, 1);
    kl::SetGoToConfigError(nullptr);
    EXPECT_FALSE(jumped);
    EXPECT_TRUE(w.isVisible());
    w.done(mrClose);
    EXPECT_EQ(kluitest::RunModal(w), mrCancel) << "an empty list";
}

} // namespace
